/*
 * Drives the field-format dialog and its helper dialogs without widgets. FormatDlgController opens
 * one of three pages by format kind: a text template with quoted-name placeholders, a Lua format
 * function, or a GS1 list of identifier rows, each row holding either fixed text or a variable
 * name. On OK the page of the current tab validates itself and produces the format text, and the
 * dialog adopts that page's kind, so Open must run first to fill the pages and choose the tab. The
 * variable and GS1 row editors offer the names of the given FormatVariables, and
 * LuaDebugController runs a script against a JSON record through FormatFieldValue.
 */
#include "data/entry/FormatDialogs.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <memory>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

namespace tarnok {

const char16_t* const kFormatTemplateHelpText =
    u"{0}：代表当前元素自身的数据源，用于组合字符串，如网址：\r\n"
    u"http://www.example.com/query?uid={0}\r\n\r\n"
    u"{\"名称\"}：取名称为“名称”的数据源的值，可以是其它元素的数据源，如：\r\n"
    u"条码：{0}\r\n品名：{\"品名\"}\r\n规格：{\"规格\"}";

const char16_t* const kFormatLuaHelpText =
    u"函数原型：\r\nfunction "
    u"format(data)\r\n\r\n参数说明：\r\ndata为Lua中的表类型，包含了单张标签数据的所有属性，"
    u"可通过属性名获取属性值，如：data[\"品名\"]\r\n\r\n返回值参数：\r\n函数应返回一个字符串类型(string)"
    u"的值，"
    u"如：return data[\"条码\"]";

const char16_t* const kFormatLuaSampleCode = u"function format(data)\r\n    return data[\"Name\"]\r\nend";

namespace {

// Shared by the template and Lua pages: an empty text or one ValidateFieldFormat rejects gets a
// tip on the page's edit control, and out is written only when both checks pass.
bool CheckRule(int kind, const std::u16string& text, int control, DialogService& prompter,
               std::u16string& out) {
    if (text.empty()) {
        prompter.BalloonTip(control, u"格式串不能为空！");
        return false;
    }
    if (!ValidateFieldFormat(kind, text.c_str())) {
        prompter.BalloonTip(control, u"格式串格式不正确！");
        return false;
    }
    out = text;
    return true;
}

// Names in the iteration order of variables; values are dropped.
std::vector<std::u16string> NamesOf(const FormatVariables& variables) {
    std::vector<std::u16string> names;
    for (const auto& [name, value] : variables) names.push_back(name);
    return names;
}

}  // namespace

// ---------------------------------------------------------------- template page

bool FormatTextPage::CheckAndRead(DialogService& prompter, std::u16string& out) const {
    return CheckRule(FieldFormatTemplate, text, kFormatTextEdit, prompter, out);
}

// Replaces the selection with the placeholder and returns the caret position after it.
// Out-of-range positions are clamped first. Example: text "ab", selection 1..1, name X gives
// a{"X"}b and returns 6.
size_t FormatTextPage::InsertVariable(const std::u16string& name, size_t selStart, size_t selEnd) {
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    const std::u16string placeholder = u"{\"" + name + u"\"}";
    text.replace(selStart, selEnd - selStart, placeholder);
    return selStart + placeholder.size();
}

void FormatTextPage::ListVariables(DialogService& prompter) const {
    if (text.empty()) {
        prompter.BalloonTip(kFormatTextEdit, u"格式串不能为空！");
        return;
    }
    std::vector<std::u16string> found;
    if (!ListFormatPlaceholders(text.c_str(), found)) {
        prompter.MessageBox(u"没有包含变量！");
        return;
    }
    std::u16string lines;
    // One placeholder per line, separated by CRLF.
    for (const std::u16string& p : found) lines += (lines.empty() ? u"" : u"\r\n") + p;
    prompter.MessageBox(lines);
}

VarEditController::VarEditController(const FormatVariables& variables) : names_(NamesOf(variables)) {}

bool VarEditController::Ok(DialogService& prompter) const {
    if (name.empty()) {
        prompter.MessageBox(u"请输入或选择数据源！");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Lua page

bool FormatLuaPage::CheckAndRead(DialogService& prompter, std::u16string& out) const {
    return CheckRule(FieldFormatLua, text, kFormatLuaEdit, prompter, out);
}

// Builds a sample record for the Lua debugger: one string member per variable, in styled JSON
// text.
std::u16string FormatLuaPage::DebugJson(const FormatVariables& variables) {
    Json::Value record(Json::objectValue);
    for (const auto& [name, value] : variables) record[WideStringToUtf8(name)] = WideStringToUtf8(value);
    return Utf8StringToWide(StyledJsonText(record));
}

bool LuaDebugController::Run(DialogService& prompter) {
    if (script.empty()) {
        prompter.BalloonTip(kLuaDebugScript, u"LUA不能为空！");
        return false;
    }
    if (!ValidateFieldFormat(FieldFormatLua, script.c_str())) {
        prompter.BalloonTip(kLuaDebugScript, u"LUA语法错误！");
        return false;
    }
    if (json.empty()) {
        prompter.BalloonTip(kLuaDebugJson, u"JSON不能为空！");
        return false;
    }
    const std::string utf8 = WideStringToUtf8(json);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value record;
    std::string errors;
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &record, &errors)) {
        prompter.BalloonTip(kLuaDebugJson, u"JSON格式不正确！");
        return false;
    }
    // A JSON null is accepted as an empty record; arrays and scalars are refused.
    if (!record.isNull() && !record.isObject()) {
        prompter.BalloonTip(kLuaDebugJson, u"JSON必须为一个对象！");
        return false;
    }
    std::u16string out;
    if (!FormatFieldValue(false, FieldFormatLua, script.c_str(), u"", record, out)) {
        prompter.MessageBox(u"调试出错！");
        return false;
    }
    // result changes only after a successful run.
    result = out;
    return true;
}

// ---------------------------------------------------------------- GS1 page

void FormatGsPage::Load(const std::u16string& listJson) {
    // Cleared first, so text that ParseGs1Items rejects leaves an empty list.
    rows.clear();
    std::vector<Gs1Item> items;
    if (!ParseGs1Items(listJson.c_str(), items)) return;
    for (const Gs1Item& item : items)
        rows.push_back({Utf8StringToWide(item.code), Utf8StringToWide(item.value), item.type});
}

std::u16string FormatGsPage::Preview() const {
    std::u16string text;
    for (const Gs1Row& row : rows) {
        text += u"(" + row.code + u")";
        // dataNumber 0 means value is fixed text; otherwise value names a variable, and an unknown
        // name adds only its "(code)". Example: a fixed row with code 01 and value 123 gives
        // "(01)123".
        if (row.dataNumber == 0) {
            text += row.value;
        } else if (auto it = variables_.find(row.value); it != variables_.end()) {
            text += it->second;
        }
    }
    return text;
}

void FormatGsPage::Append(const std::u16string& code, const std::u16string& fixedText,
                          const std::u16string& sourceName) {
    // A data-source name wins over fixed text, and such rows are stored with type 1.
    if (!sourceName.empty())
        rows.push_back({code, sourceName, 1});
    else
        rows.push_back({code, fixedText, 0});
}

bool FormatGsPage::Delete(int selection, DialogService& prompter) {
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        prompter.MessageBox(u"请选择中一条记录！");
        return false;
    }
    if (prompter.MessageBox(u"确定要删除标识【" + rows[static_cast<size_t>(selection)].code + u"】吗？",
                            MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    rows.erase(rows.begin() + selection);
    return true;
}

int FormatGsPage::MoveUp(int selection) {
    // Returns the new selection; the first row or an invalid selection is left where it is.
    if (selection <= 0 || selection >= static_cast<int>(rows.size())) return selection;
    std::swap(rows[static_cast<size_t>(selection)], rows[static_cast<size_t>(selection - 1)]);
    return selection - 1;
}

int FormatGsPage::MoveDown(int selection) {
    if (selection < 0 || selection + 1 >= static_cast<int>(rows.size())) return selection;
    std::swap(rows[static_cast<size_t>(selection)], rows[static_cast<size_t>(selection + 1)]);
    return selection + 1;
}

// Writes every row as an object with code, value and type, in list order; an empty list is
// refused.
bool FormatGsPage::CheckAndRead(DialogService& prompter, std::u16string& out) const {
    if (rows.empty()) {
        prompter.MessageBox(u"识别码列表不能为空！");
        return false;
    }
    Json::Value list(Json::arrayValue);
    for (const Gs1Row& row : rows) {
        Json::Value entry(Json::objectValue);
        entry["code"] = WideStringToUtf8(row.code);
        entry["value"] = WideStringToUtf8(row.value);
        entry["type"] = row.dataNumber;
        list.append(entry);
    }
    out = Utf8StringToWide(StyledJsonText(list));
    return true;
}

GsEditController::GsEditController(const FormatVariables& variables) : names_(NamesOf(variables)) {}

bool GsEditController::Ok(DialogService& prompter, std::u16string& code, std::u16string& fixed,
                          std::u16string& source) const {
    // selection indexes kGs1Identifiers, and out-of-range values are refused before the table is
    // read.
    if (selection < 0 || selection >= kGs1IdentifierCount) {
        prompter.MessageBox(u"请选择标识符！");
        return false;
    }
    // Fixed text takes priority when both options are checked; with a data source, fixed still
    // receives fixedText, but Append ignores it because source is non-empty.
    if (fixedChecked) {
        if (fixedText.empty()) {
            prompter.BalloonTip(kGsEditFixedText, u"内容不能为空！");
            return false;
        }
        code = kGs1Identifiers[selection].code;
        fixed = fixedText;
        source.clear();
        return true;
    }
    if (sourceChecked) {
        if (sourceName.empty()) {
            prompter.MessageBox(u"请输入或选择数据源！");
            return false;
        }
        code = kGs1Identifiers[selection].code;
        fixed = fixedText;
        source = sourceName;
        return true;
    }
    prompter.MessageBox(u"请选择数据类型！");
    return false;
}

// ---------------------------------------------------------------- dialog

FormatDlgController::FormatDlgController(int kind, std::u16string text)
    : kind_(kind), text_(std::move(text)) {}

// Any kind other than Lua or GS1 opens the template page; only the page matching the kind receives
// the text.
void FormatDlgController::Open() {
    if (kind_ == FieldFormatLua) {
        luaPage_.text = text_;
        tab_ = 1;
    } else if (kind_ == FieldFormatGs1) {
        gsPage_.Load(text_);
        tab_ = 2;
    } else {
        textPage_.text = text_;
        tab_ = 0;
    }
}

bool FormatDlgController::Ok(DialogService& prompter) {
    std::u16string text;
    int kind = FieldFormatTemplate;
    bool ok;
    // The kind follows the tab, not the kind passed to the constructor, so switching tabs changes
    // the stored kind; on failure kind_ and text_ keep their earlier values.
    if (tab_ == 1) {
        kind = FieldFormatLua;
        ok = luaPage_.CheckAndRead(prompter, text);
    } else if (tab_ == 2) {
        kind = FieldFormatGs1;
        ok = gsPage_.CheckAndRead(prompter, text);
    } else {
        ok = textPage_.CheckAndRead(prompter, text);
    }
    if (!ok) return false;
    kind_ = kind;
    text_ = text;
    return true;
}

}  // namespace tarnok
