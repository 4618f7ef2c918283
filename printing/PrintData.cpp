#include "printing/PrintData.h"

#include <algorithm>
#include <exception>
#include <list>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "labelfile/VMQFormat.h"
#include "printing/DBFlowHelper.h"
#include "printing/PrintHost.h"

namespace tarnok {
namespace {

constexpr int kMaxCopiesFromRule = 10000;
constexpr int kMaxSerialRepeats = 10000;

// The shared part of the three bindable element kinds.
struct Bound {
    const std::string* field;
    bool key, input, serial;
    const std::string* serialId;
    const std::optional<std::string>* format;
    int formatType;
    int inputType;
    std::u16string options;
};

bool BoundOf(const vmq::Record& r, Bound& b) {
    if (const auto* t = std::get_if<vmq::TextRecord>(&r.body)) {
        b = {&t->dataSource,
             t->keyField,
             t->formInput,
             t->serialFactor,
             &t->serialFactorId,
             &t->format,
             t->formatType,
             t->singleLine ? t->inputType : -1,
             t->singleLine && t->inputDefinition ? Utf8StringToWide(*t->inputDefinition) : u""};
        return true;
    }
    if (const auto* c = std::get_if<vmq::Barcode1DRecord>(&r.body)) {
        b = {&c->dataSource, c->keyField, c->formInput, c->serialFactor, &c->serialFactorId, &c->format,
             c->formatType,  0,           u""};
        return true;
    }
    if (const auto* q = std::get_if<vmq::Barcode2DRecord>(&r.body)) {
        b = {&q->dataSource, q->keyField, q->formInput, q->serialFactor, &q->serialFactorId, &q->format,
             q->formatType,  -1,          u""};
        return true;
    }
    return false;
}

// A rule's result read as a whole number; false when the rule fails or the text is not one.
bool RuleNumber(const LabelBindings::Format& rule, const char16_t* field, const Json::Value& record,
                int& out) {
    std::u16string text;
    if (!FormatFieldValue(false, rule.formatType, rule.text.c_str(), field, record, text)) return false;
    return ParseIntWide(text, &out);
}

// What one copy of a value takes once loaded, roughly: a node (and its map entry) per value,
// plus its texts. Copies of a record share nothing, so this times the copies is what a load takes.
constexpr size_t kBytesPerValue = 96;

size_t LoadedBytes(const Json::Value& value) {
    size_t bytes = kBytesPerValue;
    switch (value.type()) {
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (value.getString(&begin, &end)) bytes += static_cast<size_t>(end - begin);
            break;
        }
        case Json::arrayValue:
            for (const Json::Value& item : value) bytes += LoadedBytes(item);
            break;
        case Json::objectValue:
            for (auto it = value.begin(); it != value.end(); ++it) {
                const char* end = nullptr;
                const char* name = it.memberName(&end);
                bytes += static_cast<size_t>(end - name) + LoadedBytes(*it);
            }
            break;
        default:
            break;
    }
    return bytes;
}

std::u16string Printf(const char16_t* prefix, long long n, const char16_t* suffix) {
    return std::u16string(prefix) + Utf8StringToWide(std::to_string(n)) + suffix;
}

}  // namespace

PrintPageList::PrintPageList(PrintHost* host) : host_(host) {}

PrintPageList::~PrintPageList() = default;

DBFlowHelper* PrintPageList::FlowStore() const {
    return flowStore_ ? flowStore_ : DBFlowHelper::GetInstance();
}

void PrintPageList::SetStatus(const std::u16string& text) {
    if (host_) host_->SetStatus(text);
}

int PrintPageList::Fail(int code, const char16_t* text) {
    SetStatus(text);
    return code;
}

void PrintPageList::Reset() {
    ClearItems();
    bindings_.Clear();
    labelBytes_.clear();
    loaded_ = false;
}

void PrintPageList::ClearItems() { items_.clear(); }

int PrintPageList::LoadLabel(const uint8_t* bytes, size_t length) {
    Reset();
    vmq::Image image;
    if (!bytes || vmq::ParseImage(bytes, length, image) != vmq::ParseStatus::Ok) return -1;
    labelBytes_.assign(bytes, bytes + length);
    loaded_ = true;

    LabelBindings& b = bindings_;
    b.labelId = Utf8StringToWide(image.paper.id);
    b.columns = std::max(1, image.paper.columns);
    b.rows = std::max(1, image.paper.rows);
    for (const vmq::Record& r : image.records) {
        Bound e{};
        if (!BoundOf(r, e) || e.field->empty()) continue;
        const std::u16string field = Utf8StringToWide(*e.field);
        if (e.key) b.keyFields.push_back(field);
        if (e.input) b.inputs.push_back({field, FormInput(e.inputType, e.options.c_str())});
        if (e.serial && !e.serialId->empty()) {
            const std::u16string id = Utf8StringToWide(*e.serialId);
            b.serialFactors.insert(id);
            b.fieldSerial.emplace(field, id);
        }
        if (e.format->has_value() && !(*e.format)->empty())
            b.fieldFormats.emplace(field, LabelBindings::Format{e.formatType, Utf8StringToWide(**e.format)});
    }
    return 0;
}

void PrintPageList::SetSerialCopies(int n) { serialCopies_ = std::clamp(n, 1, kMaxSerialRepeats); }

bool PrintPageList::FindFieldFormat(const std::u16string& field, int& formatType,
                                    std::u16string& format) const {
    auto it = bindings_.fieldFormats.find(field);
    if (it == bindings_.fieldFormats.end()) return false;
    formatType = it->second.formatType;
    format = it->second.text;
    return true;
}

void PrintPageList::GetSerialFactors(std::vector<std::u16string>& out) const {
    out.assign(bindings_.serialFactors.begin(), bindings_.serialFactors.end());
}

void PrintPageList::GetSerialFactorFields(const std::u16string& id, std::vector<std::u16string>& out) const {
    out.clear();
    for (const auto& [field, boundId] : bindings_.fieldSerial)
        if (boundId == id) out.push_back(field);
}

int PrintPageList::ParsePrintData(const char* utf8, int length) {
    if (host_) host_->EnablePrint(false);
    try {
        Json::Value root;
        if (!utf8 || length < 0 || !JsonParseInto(root, std::string(utf8, static_cast<size_t>(length))))
            return Fail(-1, kRowsBadFormat);
        if (!root.isNull() && !root.isArray()) return Fail(-2, kRowsBadFormat);
        if (root.empty()) return Fail(-3, kRowsEmpty);

        const auto copiesRule = bindings_.fieldFormats.find(kFieldCopiesW);
        if (copiesRule != bindings_.fieldFormats.end()) {
            for (Json::Value& record : root) {
                if (!record.isObject() && !record.isNull()) continue;
                int n = 0;
                if (RuleNumber(copiesRule->second, kFieldCopiesW, record, n) && n >= 1)
                    record[kFieldCopies] = std::min(n, kMaxCopiesFromRule);
            }
        }

        const auto serialRule = bindings_.fieldFormats.find(kFieldSerialCopiesW);
        // Counted before copying, so a huge expansion is refused before it takes the memory.
        long long total = 0;
        unsigned long long totalBytes = 0;
        std::vector<int> repeats;
        repeats.reserve(root.size());
        for (const Json::Value& record : root) {
            if (!record.isObject() && !record.isNull()) {
                repeats.push_back(0);
                continue;
            }
            int c = 0;
            const bool known = serialRule != bindings_.fieldFormats.end()
                                   ? RuleNumber(serialRule->second, kFieldSerialCopiesW, record, c)
                                   : GetRecordSerialCopies(record, c);
            int n = serialCopies_;
            if (known && c >= 1)
                n = static_cast<int>(
                    std::min<long long>(static_cast<long long>(c) * serialCopies_, kMaxSerialRepeats));
            repeats.push_back(n);
            total += n;
            if (total > kMaxLoadedRecords) {
                SetStatus(Printf(u"打印数据过多：最多", kMaxLoadedRecords, u"张标签！"));
                return kTooManyRecords;
            }
            // Big records repeated many times would take the memory of the machine: a few KB of
            // rows may ask for gigabytes.
            totalBytes += static_cast<unsigned long long>(n) * LoadedBytes(record);
            if (totalBytes > kMaxLoadedBytes) {
                SetStatus(Printf(u"打印数据过多：展开后超过", static_cast<long long>(kMaxLoadedBytes >> 20),
                                 u"MB！"));
                return kTooManyRecords;
            }
        }

        Json::Value result(Json::arrayValue);
        Json::ArrayIndex i = 0;
        for (Json::Value& record : root) {
            const int n = repeats[i++];
            if (n == 0) continue;
            record[kFieldSerialCopies] = n;
            for (int r = 1; r <= n; ++r) {
                record[kFieldSerialPage] = r;
                // The last repeat takes the record itself: most rows are not repeated at all.
                if (r == n)
                    result.append(std::move(record));
                else
                    result.append(record);
            }
        }
        if (result.empty()) return Fail(-4, kRowsEmpty);
        LoadRecords(result);
        return 0;
    } catch (const std::exception&) {
        return Fail(-1, kRowsLoadFault);
    }
}

void PrintPageList::LoadRecords(Json::Value& records) {
    ClearItems();
    const int n = records.isArray() ? static_cast<int>(records.size()) : 0;

    DBFlowHelper* store = UsesSerialNumbers() ? FlowStore() : nullptr;
    if (store && n > 0) {
        std::vector<std::u16string> fields;
        for (const std::u16string& id : bindings_.serialFactors) {
            std::list<std::u16string> numbers;
            if (!store->TakeNumbers(false, id, n, numbers)) continue;
            GetSerialFactorFields(id, fields);
            if (fields.empty()) continue;
            auto next = numbers.begin();
            for (Json::Value& record : records) {
                if (!record.isObject() && !record.isNull()) continue;
                if (next == numbers.end()) break;
                const std::string text = WideStringToUtf8(*next++);
                for (const std::u16string& f : fields) record[WideStringToUtf8(f)] = text;
            }
        }
    }

    const bool multi = bindings_.MultiLabel();
    const int cells = bindings_.CellsPerSheet();
    items_.reserve(multi ? static_cast<size_t>((n + cells - 1) / cells) : static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Json::Value& record = records[static_cast<Json::ArrayIndex>(i)];
        // Numbers go into object records only; a null one becomes an object here, as the rows allow.
        if (record.isObject() || record.isNull()) {
            record[kFieldPageNumber] = i + 1;
            record[kFieldPageCount] = Json::UInt(n);
        }
        if (multi) {
            if (i % cells == 0) {
                items_.push_back(std::make_unique<PrintItem>());
                items_.back()->page = Json::Value(Json::arrayValue);
            }
            items_.back()->page.append(std::move(record));
        } else {
            items_.push_back(std::make_unique<PrintItem>());
            items_.back()->page = std::move(record);
        }
    }

    if (host_) {
        host_->SetTotalText(Printf(u"总计：", static_cast<long long>(items_.size()), u" 张标签"));
        host_->ItemsChanged();
        host_->EnablePrint(true);
    }
    SetStatus(kRowsLoaded);
}

int PrintPageList::FillSerialNumbers(PrintItem& item, std::u16string& message) {
    message.clear();
    if (!UsesSerialNumbers()) return 0;
    DBFlowHelper* store = FlowStore();
    if (!store) {
        message = u"流水号库不可用，本页未打印！";
        return DBFlowHelper::kStoreFailed;
    }
    Json::Value& page = item.page;
    const int count = page.isArray() ? static_cast<int>(page.size()) : 1;
    std::vector<std::u16string> fields;
    for (const std::u16string& id : bindings_.serialFactors) {
        GetSerialFactorFields(id, fields);
        if (fields.empty() || count < 1) continue;
        std::list<std::u16string> numbers;
        const int rc = store->CommitNumbers(id, count, numbers, message);
        if (rc != DBFlowHelper::kOk) return rc;
        auto next = numbers.begin();
        for (int i = 0; i < count && next != numbers.end(); ++i) {
            const std::string text = WideStringToUtf8(*next++);
            Json::Value* record = PageRecord(page, i);
            if (!record) continue;
            for (const std::u16string& f : fields) (*record)[WideStringToUtf8(f)] = text;
        }
    }
    return 0;
}

// ---- form inputs ----

void PrintPageList::FillInputs(const Json::Value& page, int subIndex, FormInputMap* out) const {
    for (const LabelBindings::Input& def : bindings_.inputs) {
        if (out->inputs.count(def.field)) continue;  // the first element of a field gives its input
        auto* input = new FormInput(def.definition.inputType, def.definition.options.c_str());
        std::string text;
        if (GetRecordItemText(page, subIndex, def.field.c_str(), text)) input->value = Utf8StringToWide(text);
        out->inputs.emplace(def.field, input);
    }
}

// Writes the values that differ from the record's text; the count written, -1 when the record
// cannot be addressed. Untouched members keep their type (a number stays a number).
int PrintPageList::ApplyInputs(Json::Value& page, int subIndex, const FormInputMap& in) {
    if (!PageRecord(page, subIndex)) return -1;
    int written = 0;
    for (const auto& [field, input] : in.inputs) {
        if (!input) continue;
        std::string current;
        GetRecordItemText(page, subIndex, field.c_str(), current);
        const std::string value = WideStringToUtf8(input->value);
        if (value == current) continue;
        if (SetRecordItemText(page, subIndex, field.c_str(), value.c_str())) ++written;
    }
    return written;
}

void PrintPageList::FillFormInputMap(int itemIndex, int subIndex, FormInputMap* out) const {
    (void)subIndex;  // the single-record form always edits the page's first record
    if (!out) return;
    out->Clear();
    if (bindings_.inputs.empty()) return;
    static const Json::Value kNone(Json::arrayValue);  // addresses nothing: every value empty
    const bool valid = itemIndex >= 0 && static_cast<size_t>(itemIndex) < items_.size();
    FillInputs(valid ? items_[static_cast<size_t>(itemIndex)]->page : kNone, 0, out);
}

bool PrintPageList::ApplyFormInputMap(int itemIndex, int subIndex, FormInputMap* in) {
    (void)subIndex;
    if (!in || bindings_.inputs.empty() || itemIndex < 0 || static_cast<size_t>(itemIndex) >= items_.size())
        return false;
    return ApplyInputs(items_[static_cast<size_t>(itemIndex)]->page, 0, *in) > 0;
}

void PrintPageList::FillFormInputMapArray(int itemIndex, FormInputMapArray* out) const {
    if (!out || bindings_.inputs.empty() || itemIndex < 0 || static_cast<size_t>(itemIndex) >= items_.size())
        return;
    const Json::Value& page = items_[static_cast<size_t>(itemIndex)]->page;
    const int records = PageRecordCount(page);
    for (int i = 0; i < records; ++i) {
        auto* map = new FormInputMap();
        map->recordIndex = itemIndex;
        map->subIndex = i;
        FillInputs(page, i, map);
        out->maps.push_back(map);
    }
}

void PrintPageList::FillAllFormInputs(FormInputMapArray* out) const {
    if (!out || bindings_.inputs.empty()) return;
    for (size_t i = 0; i < items_.size(); ++i) FillFormInputMapArray(static_cast<int>(i), out);
}

bool PrintPageList::ApplyFormInputMapArray(FormInputMapArray* in) {
    if (!in || bindings_.inputs.empty() || in->maps.empty()) return false;
    bool any = false;
    for (const FormInputMap* map : in->maps) {
        if (!map || map->recordIndex < 0 || static_cast<size_t>(map->recordIndex) >= items_.size()) continue;
        if (ApplyInputs(items_[static_cast<size_t>(map->recordIndex)]->page, map->subIndex, *map) > 0)
            any = true;
    }
    return any;
}

}  // namespace tarnok
