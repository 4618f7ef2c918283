/*
 * Backs the serial-number definition dialogs: a list controller that loads definitions from the
 * local DBFlowHelper store or from DataService through RunWebCall, deletes one and remembers the
 * chosen one; an editor controller that keeps the controls' texts in FlowEditFields and turns them
 * into a FlowNO; and a date-format controller that checks strftime-style formats against the
 * current time. The editor's constructor copies a definition into the fields, Read rebuilds a
 * FlowNO from the fields over that copy, and Check must pass before Preview or Save use the
 * result. Reset periods are indices 0..5 in the editor and kResetTypes values in
 * FlowNO.FIndexType. Messages and tips go through the controllers' DialogService.
 */
#include "data/entry/FlowDialogs.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "core/TextHelpers.h"

namespace tarnok {

namespace {

// Takes long long so int fields and row numbers share one formatter.
std::u16string Dec(long long n) { return Utf8StringToWide(std::to_string(n)); }

// Formats into a 64-byte buffer that snprintf truncates; b is passed even when the format uses
// only one argument.
std::u16string Printf(const char* format, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return Utf8StringToWide(buf);
}

// The value of a spin from its edit text, kept within the spin's range; false for an empty or
// unreadable text.
bool SpinValue(const std::u16string& text, int lo, int hi, int& out) {
    int v = 0;
    if (text.empty() || !ParseIntWide(text, &v)) return false;
    // On a false return out is left as it was, so callers set their fallback in out beforehand.
    out = std::clamp(v, lo, hi);
    return true;
}

// Maps a reset index (the position in kFlowResetNames) to the FIndexType stored in FlowNO; index 0
// is 0, meaning no reset, so FIndexType 4 is index 3.
constexpr int kResetTypes[] = {0, 1, 2, 4, 8, 16};

// 10^n by repeated multiplication; callers keep n within 0..9, so the largest value, 10^9, still
// fits in an int.
int TenPower(int n) {
    int v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    return v;
}

}  // namespace

// Same order as the texts FlowRowTexts returns; the widths are in the list control's units.
const FlowListColumn kFlowListColumnTable[kFlowListColumns] = {
    {u"#", 50},         {u"名称", 100},     {u"前缀", 50},      {u"日期格式", 100},
    {u"日期偏移", 100}, {u"中缀", 50},      {u"当前流水", 100}, {u"流水长度", 60},
    {u"流水范围", 100}, {u"流水步进", 100}, {u"重置周期", 80},  {u"后缀", 50},
};

std::array<std::u16string, kFlowListColumns> FlowRowTexts(const FlowNO& f, int rowNumber) {
    // The offset shows only when it is nonzero and its unit is a valid index into kFlowUnitNames;
    // for example, offset -1 with type 2 reads "-1 日", and offset 3 with type 7 stays empty.
    std::u16string offset;
    if (f.FDateOffset != 0 && f.FDateOffsetType >= 0 && f.FDateOffsetType <= 4)
        offset = Dec(f.FDateOffset) + u" " + kFlowUnitNames[f.FDateOffsetType];
    // Starts at index 1 so any FIndexType outside kResetTypes shows as the "no reset" text.
    std::u16string reset = u"不重置";
    for (int i = 1; i < 6; ++i)
        if (f.FIndexType == kResetTypes[i]) reset = kFlowResetNames[i];
    return {Dec(rowNumber),
            f.FName,
            f.FPrefix,
            f.FDateFormat,
            offset,
            f.FInfix,
            Dec(f.FIndex),
            Dec(f.FIndexLength),
            Dec(f.FIndexMin) + u" - " + Dec(f.FIndexMax),
            Dec(f.FIndexStep),
            reset,
            f.FSuffix};
}

// The reply is expected to be an object with an int "ret" (0 for success), an optional "msg" and a
// "data" array of definitions.
void ReadFlowListReply(const std::string& reply, std::vector<FlowNO>& out, DialogService& prompter) {
    // Cleared first, so any failure below leaves out empty rather than stale.
    out.clear();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const bool parsed = reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors);
    // The short-circuit keeps isMember from running on arrays or scalars; an unparsed reply also
    // reaches the "ret" check below with a null root, so it shows both messages.
    if (!parsed || !(root.isNull() || root.isObject()) || !root.isMember("ret"))
        prompter.MessageBox(u"JSON格式不正确！");
    if (!parsed || !root.isObject()) root = Json::Value();
    // A non-object root yields the null value, which fails the isInt test and shows "msg" or the
    // default failure text.
    const Json::Value& ret = root.isObject() ? root["ret"] : Json::Value::nullSingleton();
    if (!ret.isInt() || ret.asInt() != 0) {
        std::u16string msg;
        prompter.MessageBox(GetJsonStringMember(root, "msg", msg) ? msg : u"获取流水因子列表失败！");
    }
    // Even with a nonzero "ret", a "data" array is still read; without one, out stays empty.
    if (!root.isObject() || !root.isMember("data") || !root["data"].isArray()) return;
    auto text = [](const Json::Value& v, const char* name) {
        std::u16string s;
        GetJsonStringMember(v, name, s);
        return s;
    };
    // Missing or non-int members, including values that are not ints, read as 0; items that are
    // not objects give all-zero numbers.
    auto number = [](const Json::Value& v, const char* name) {
        return v.isObject() && v[name].isInt() ? v[name].asInt() : 0;
    };
    // Each array item becomes one FlowNO in reply order, whatever its type; text members start
    // empty.
    for (const Json::Value& item : root["data"]) {
        FlowNO f;
        f.FID = text(item, "FID");
        f.FName = text(item, "FName");
        f.FPrefix = text(item, "FPrefix");
        f.FDateFormat = text(item, "FDateFormat");
        f.FInfix = text(item, "FInfix");
        f.FSuffix = text(item, "FSuffix");
        f.FUpdateTime = text(item, "FUpdateTime");
        f.FDateOffset = number(item, "FDateOffset");
        f.FDateOffsetType = number(item, "FDateOffsetType");
        f.FIndex = number(item, "FIndex");
        f.FIndexMin = number(item, "FIndexMin");
        f.FIndexMax = number(item, "FIndexMax");
        f.FIndexStep = number(item, "FIndexStep");
        f.FIndexLength = number(item, "FIndexLength");
        f.FIndexType = number(item, "FIndexType");
        out.push_back(std::move(f));
    }
}

// ---------------------------------------------------------------- list

FlowListController::FlowListController(bool localMode, DBFlowHelper* store, DataService* service,
                                       DialogService& prompter, WaitRunner wait)
    : localMode_(localMode), store_(store), service_(service), prompter_(prompter), wait_(std::move(wait)) {}

// Local mode copies the store's list into rows_; a missing store or a failed GetAll keeps the
// previous rows.
void FlowListController::Load() {
    if (localMode_) {
        if (!store_) return;
        std::list<FlowNO> all;
        if (!store_->GetAll(all)) return;
        rows_.assign(all.begin(), all.end());
        return;
    }
    if (!service_) return;
    WebCallResult result;
    // A false return means the call did not complete; rows_ stays as it was.
    if (!RunWebCall(
            wait_, u"正在加载流水因子列表...", u"加载流水因子列表失败：网络异常！", service_,
            [service = service_](std::string& reply) { return service->GetFlows(reply); }, result))
        return;
    if (result.rc != 0) {
        prompter_.MessageBox(result.error);
        return;
    }
    // From here rows_ is replaced, so a malformed reply empties the list.
    ReadFlowListReply(result.reply, rows_, prompter_);
}

int FlowListController::ChooseRow(int selection, bool* usedOnlyRow) {
    if (usedOnlyRow) *usedOnlyRow = false;
    // A valid selection wins; with no valid selection and exactly one row, that row is used, so
    // selection -1 with one row gives 0.
    if (selection >= 0 && selection < static_cast<int>(rows_.size())) return selection;
    if (rows_.size() == 1) {
        if (usedOnlyRow) *usedOnlyRow = true;
        return 0;
    }
    prompter_.MessageBox(u"请选中一条记录！");
    return -1;
}

bool FlowListController::Delete(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    // Copied, not referenced, because Load below reassigns rows_ and would leave a reference
    // dangling.
    const FlowNO flow = rows_[static_cast<size_t>(row)];
    if (prompter_.MessageBox(u"您确定要删除 " + flow.FName + u" ？", MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    if (localMode_) {
        if (!store_) return false;
        if (!store_->Delete(flow.FID)) {
            const std::u16string why = store_->GetLastError();
            // The store's error text is appended on a new line only when it has one.
            prompter_.MessageBox(why.empty() ? u"删除失败！" : u"删除失败！\r\n" + why);
            return false;
        }
        Load();
        return true;
    }
    if (!service_) return false;
    WebCallResult result;
    if (!RunWebCall(
            wait_, u"正在删除流水因子...", u"删除流水因子失败：网络异常！", service_,
            [service = service_, id = flow.FID](std::string& reply) {
                // The id is captured by value so the call does not depend on rows_ while the wait
                // dialog runs.
                return service->DeleteFlow(id, reply);
            },
            result))
        return false;
    if (result.rc != 0) {
        prompter_.MessageBox(result.error);
        return false;
    }
    Load();
    return true;
}

bool FlowListController::Accept(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    const FlowNO& flow = rows_[static_cast<size_t>(row)];
    std::list<std::u16string> numbers;
    // Generates one number from the row's definition only to show it as a sample; an empty result
    // leaves the sample empty.
    GenerateFlowNumbers(1, flow, numbers);
    chosenId_ = flow.FID;
    chosenName_ = flow.FName;
    chosenSample_ = numbers.empty() ? std::u16string() : numbers.front();
    return true;
}

// ---------------------------------------------------------------- editor

FlowEditController::FlowEditController(bool localMode, const FlowNO* existing, DBFlowHelper* store,
                                       DataService* service, DialogService& prompter, WaitRunner wait)
    : localMode_(localMode), store_(store), service_(service), prompter_(prompter), wait_(std::move(wait)) {
    // A copy keeps FID and FUpdateTime, which Read carries through to Save.
    if (existing) {
        flow_ = *existing;
    } else {
        // New definitions start as a 5-digit index 1..99999 counting by 1, date format
        // year-month-day, offset unit index 2 and FIndexType 4, which is reset index 3.
        flow_ = FlowNO{};
        flow_.FDateFormat = u"%Y%m%d";
        flow_.FDateOffset = 0;
        flow_.FDateOffsetType = 2;
        flow_.FIndex = 1;
        flow_.FIndexMin = 1;
        flow_.FIndexMax = 99999;
        flow_.FIndexStep = 1;
        flow_.FIndexLength = 5;
        flow_.FIndexType = 4;
    }
    fields_.name = flow_.FName;
    fields_.prefix = flow_.FPrefix;
    fields_.dateFormat = flow_.FDateFormat;
    fields_.infix = flow_.FInfix;
    fields_.suffix = flow_.FSuffix;
    // Each spin text is clamped to the range Read and Check use for that field, so stored values
    // outside those ranges show at their nearest bound.
    fields_.dateOffset = Dec(std::clamp(flow_.FDateOffset, -999999999, 999999999));
    fields_.index = Dec(std::clamp(flow_.FIndex, 1, 999999999));
    fields_.length = Dec(std::clamp(flow_.FIndexLength, 0, 9));
    fields_.minimum = Dec(std::clamp(flow_.FIndexMin, 0, 999999999));
    fields_.maximum = Dec(std::clamp(flow_.FIndexMax, 0, 999999999));
    fields_.step = Dec(std::clamp(flow_.FIndexStep, -1000, 1000));
    // An out-of-range unit falls back to index 2, the same as FlowEditFields' default.
    fields_.unitIndex = flow_.FDateOffsetType >= 0 && flow_.FDateOffsetType <= 4 ? flow_.FDateOffsetType : 2;
    // Any FIndexType not in kResetTypes shows as index 0, "no reset".
    fields_.resetIndex = 0;
    for (int i = 0; i < 6; ++i)
        if (flow_.FIndexType == kResetTypes[i]) fields_.resetIndex = i;
}

// An unreadable length counts as 0. Example: length "4" with delta +1 gives "5", minimum "1" and
// maximum "99999"; stepping down to 0 gives "0" and "0".
void FlowEditController::StepLength(int delta) {
    int length = 0;
    SpinValue(fields_.length, 0, 9, length);
    length = std::clamp(length + delta, 0, 9);
    fields_.length = Dec(length);
    fields_.minimum = length >= 1 ? u"1" : u"0";
    fields_.maximum = length >= 1 ? Dec(TenPower(length) - 1) : u"0";
}

// Starts from flow_ so fields without controls, such as FID, survive; each spin that cannot be
// read gets a fixed fallback, and a value outside its range is clamped as Check would read it.
FlowNO FlowEditController::Read() const {
    FlowNO f = flow_;
    f.FName = fields_.name;
    f.FPrefix = fields_.prefix;
    f.FDateFormat = fields_.dateFormat;
    f.FInfix = fields_.infix;
    f.FSuffix = fields_.suffix;
    int v = 0;
    f.FDateOffset = SpinValue(fields_.dateOffset, -999999999, 999999999, v) ? v : 0;
    f.FDateOffsetType = fields_.unitIndex;
    f.FIndex = SpinValue(fields_.index, 1, 999999999, v) ? v : 1;
    f.FIndexMin = SpinValue(fields_.minimum, 0, 999999999, v) ? v : 0;
    f.FIndexMax = SpinValue(fields_.maximum, 0, 999999999, v) ? v : 0;
    f.FIndexStep = SpinValue(fields_.step, -1000, 1000, v) ? v : 0;
    f.FIndexLength = SpinValue(fields_.length, 0, 9, v) ? v : 0;
    // A reset index of -1 (nothing selected) stores 0.
    f.FIndexType = fields_.resetIndex >= 0 && fields_.resetIndex < 6 ? kResetTypes[fields_.resetIndex] : 0;
    return f;
}

// Checks run in control order and stop at the first failure, whose tip goes to that control.
bool FlowEditController::Check(bool withName) {
    // The dialog service shows a message box where a tip cannot show.
    auto refuse = [&](int control, const std::u16string& text) {
        prompter_.BalloonTip(control, text);
        return false;
    };
    if (withName && fields_.name.empty()) return refuse(kFlowEditName, u"名称不能为空！");
    int index = 0, length = 0, lo = 0, hi = 0;
    if (!SpinValue(fields_.index, 1, 999999999, index)) return refuse(kFlowEditIndex, u"当前流水不能为空！");
    if (!SpinValue(fields_.length, 0, 9, length)) return refuse(kFlowEditLength, u"流水长度不能为空！");
    if (!SpinValue(fields_.minimum, 0, 999999999, lo)) return refuse(kFlowEditMin, u"流水最小值不能为空！");
    if (!SpinValue(fields_.maximum, 0, 999999999, hi)) return refuse(kFlowEditMax, u"流水最大值不能为空！");
    // Range checks apply only for lengths 1..9; with length 3 the limit is 1000, so a minimum of 1
    // with a maximum of 1000 is refused, and a current value of 0 is refused because it is below
    // the minimum.
    if (length >= 1) {
        const int limit = TenPower(length);
        // Either bound reaching the limit points the tip at the minimum control with this one
        // message.
        if (lo >= limit || hi >= limit) return refuse(kFlowEditMin, Printf("流水最小值不能大于%d！", limit));
        if (hi < lo) return refuse(kFlowEditMin, u"流水最小值不能超过最大值！");
        if (index < lo || index > hi) return refuse(kFlowEditIndex, u"当前流水超出范围！");
    }
    if (fields_.resetIndex < 0 || fields_.resetIndex >= 6) {
        prompter_.MessageBox(u"请选择重置周期！");
        return false;
    }
    return true;
}

bool FlowEditController::Preview(std::u16string& text) {
    // The name is not required for a preview.
    if (!Check(false)) return false;
    FlowNO f = Read();
    // Reset type 0 is the "no reset" entry of kResetTypes; the five numbers come from the checked
    // fields on a copy, so nothing is saved.
    f.FIndexType = 0;
    std::list<std::u16string> numbers;
    GenerateFlowNumbers(5, f, numbers);
    text.clear();
    for (const std::u16string& n : numbers) text += n + u"\r\n";
    return true;
}

bool FlowEditController::Save() {
    if (!Check(true)) return false;
    FlowNO f = Read();
    if (localMode_) {
        if (!store_) return false;
        // An FID, either copied in the constructor or set by an earlier insert, means update
        // rather than insert.
        if (!f.FID.empty()) {
            const bool ok = store_->Update(f);
            prompter_.MessageBox(ok ? u"保存成功！" : u"保存失败！");
            return ok;
        }
        // A new GUID becomes the FID before insert.
        if (!NewGuidStringW(f.FID)) {
            prompter_.MessageBox(u"新建失败！");
            return false;
        }
        const bool ok = store_->Insert(f);
        prompter_.MessageBox(ok ? u"新建成功！" : u"新建失败！");
        // Storing the new FID in flow_ makes a later Save in the same dialog update this record
        // instead of inserting another.
        if (ok) flow_.FID = f.FID;
        return ok;
    }
    if (!service_) return false;
    WebCallResult result;
    if (!RunWebCall(
            wait_, u"正在保存流水因子...", u"保存失败：网络异常！", service_,
            [service = service_, f](std::string& reply) {
                return service->SaveFlow(f.FID, f.FName, f.FPrefix, f.FDateFormat, f.FDateOffset,
                                         f.FDateOffsetType, f.FInfix, f.FIndex, f.FIndexMin, f.FIndexMax,
                                         f.FIndexStep, f.FIndexLength, f.FIndexType, f.FSuffix, reply);
            },
            result))
        return false;
    if (result.rc != 0) {
        prompter_.MessageBox(result.error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- date format

bool IsKnownTimeFormat(const std::u16string& format) {
    // The search below uses length(), which excludes the terminator, so a NUL after '%' is not
    // accepted.
    static const char16_t kConversions[] = u"aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') continue;
        if (i + 1 >= format.size()) return false;
        // Skips the conversion character, so "%%" is consumed as a pair and "%%Y" is a literal
        // percent sign followed by 'Y'; "%Y%m%d" passes, while "%Q" or a trailing '%' fails.
        const char16_t c = format[++i];
        if (std::char_traits<char16_t>::find(kConversions, std::char_traits<char16_t>::length(kConversions),
                                             c) == nullptr)
            return false;
    }
    return true;
}

bool FlowDateController::Check(time64_t now) {
    if (format_.empty()) {
        prompter_.BalloonTip(kEdit, u"请输入格式串！");
        return false;
    }
    std::u16string out;
    // The format must pass the conversion check and also format the given time; result_ is set
    // only on success, so a failure keeps the last good preview.
    if (!IsKnownTimeFormat(format_) || !FormatTime(now, out, format_.c_str())) {
        prompter_.MessageBox(u"日期格式不正确！");
        return false;
    }
    result_ = out;
    return true;
}

std::u16string FlowDateController::HelpText() {
    static const char16_t* const kLines[][2] = {
        {u"%a", u"星期（缩写英文），如Fri； "},
        {u"%A", u"星期（全写英文），如Friday"},
        {u"%b", u"月份（缩写英文），如Oct"},
        {u"%B", u"月份（全写英文），如 October"},
        {u"%c", u"月/日/年 时:分:秒，如 10/13/06 19:17:17"},
        {u"%d", u"日期（1 ~31）"},
        {u"%H", u"时（24小时制）（0 ~23）"},
        {u"%I", u"时（12小时制）（0 ~12）"},
        {u"%j", u"一年当中的第几天，（1 ~366）"},
        {u"%m", u"月份（数字 1 ~12）"},
        {u"%M", u"分（0 ~59）"},
        {u"%p", u"12小时中的AM/PM指示，或者AM，或者PM"},
        {u"%S", u"秒（0 ~59）"},
        {u"%U", u"一年中的第几周，星期日作为每周的第一天（0 ~53）"},
        {u"%w", u"星期（数字表示，0 ~6，0代表星期日）"},
        {u"%W", u"一年中的第几周，星期一作为每周的第一天（0 ~53）"},
        {u"%x", u"月/日/年，%c的前半段"},
    };
    std::u16string text;
    // Lines are joined with CRLF and have no trailing line break; each reads token, a dash
    // separator, then its description.
    for (const auto& line : kLines) {
        if (!text.empty()) text += u"\r\n";
        text += std::u16string(line[0]) + u" —— " + line[1];
    }
    return text;
}

}  // namespace tarnok
