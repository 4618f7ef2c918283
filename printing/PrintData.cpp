#include "printing/PrintData.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void PrintPageList::GetSerialFactorFields(const std::u16string& id, std::vector<std::u16string>& out) const {
    out.clear();
    for (const auto& [field, boundId] : bindings_.fieldSerial)
        if (boundId == id) out.push_back(field);
}

namespace {

// The texts of the elements of a top-level JSON array, found without parsing them, so that rows
// are parsed one record at a time instead of all at once. False for anything but a plain array
// (another root, comments, text after it, an unclosed string): the caller then parses it whole.
bool SplitTopLevelArray(const char* p, const char* end,
                        std::vector<std::pair<const char*, const char*>>& out) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto skip = [&] {
        while (p < end && space(*p)) ++p;
    };
    skip();
    if (p == end || *p != '[') return false;
    ++p;
    skip();
    if (p < end && *p == ']') {
        ++p;
        skip();
        return p == end;
    }
    for (;;) {
        skip();
        const char* begin = p;
        int depth = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (c == '"') {
                for (++p; p < end && *p != '"'; ++p)
                    if (*p == '\\' && p + 1 < end) ++p;
                if (p == end) return false;
            } else if (c == '/') {
                return false;  // a comment: the reader knows them
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (p == end || *p == '}') return false;
        const char* last = p;
        while (last > begin && space(last[-1])) --last;
        if (last == begin) return false;
        out.emplace_back(begin, last);
        if (*p == ']') {
            ++p;
            skip();
            return p == end;
        }
        ++p;  // ','
    }
}

}  // namespace

// Numbers the records of a load in order and groups them into pages, one record at a time, so
// that only the page being built is ever expanded.
class PrintPageList::PageBuilder {
public:
    PageBuilder(PrintPageList& list, int total) : list_(list), total_(total) {
        list_.ClearItems();
        cells_ = list_.GroupsSheets() ? list_.bindings_.CellsPerSheet() : 1;
        list_.items_.reserve(static_cast<size_t>(total_ / cells_ + (total_ % cells_ != 0)));
        DBFlowHelper* store = list_.UsesSerialNumbers() ? list_.FlowStore() : nullptr;
        if (!store || total_ < 1) return;
        for (const std::u16string& id : list_.bindings_.serialFactors) {
            std::list<std::u16string> numbers;
            if (!store->TakeNumbers(false, id, total_, numbers)) continue;
            Preview preview;
            list_.GetSerialFactorFields(id, preview.fields);
            if (preview.fields.empty()) continue;
            preview.numbers = std::move(numbers);
            previews_.push_back(std::move(preview));
        }
    }

    void Add(Json::Value&& record) {
        if (record.isObject() || record.isNull()) {
            for (Preview& p : previews_) {
                if (p.numbers.empty()) continue;
                const std::string text = WideStringToUtf8(p.numbers.front());
                p.numbers.pop_front();  // freed as the pages take their place
                for (const std::u16string& f : p.fields) record[WideStringToUtf8(f)] = text;
            }
            // Numbers go into object records only; a null one becomes an object here, as the rows allow.
            record[kFieldPageNumber] = index_ + 1;
            record[kFieldPageCount] = Json::UInt(total_);
        }
        if (cells_ > 1) {
            if (index_ % cells_ == 0) sheet_ = Json::Value(Json::arrayValue);
            sheet_.append(std::move(record));
            if ((index_ + 1) % cells_ == 0 || index_ + 1 == total_) NewItem(sheet_);
        } else {
            NewItem(record);
        }
        ++index_;
    }

    // True when every page is one record numbered as it comes: nothing but the pseudo fields sets it
    // apart from its record, so AddText can take the record's text.
    bool Plain() const { return cells_ == 1 && previews_.empty(); }
    // The next page as a copy of a record's text (RecordTextWithoutPseudo); only when Plain().
    void AddText(std::string_view text, int serialCopies, int serialPage) {
        list_.items_.emplace_back().SetRecordPage(text, index_ + 1, total_, serialCopies, serialPage);
        ++index_;
    }

private:
    struct Preview {
        std::vector<std::u16string> fields;
        std::list<std::u16string> numbers;  // those not yet written into a record
    };
    void NewItem(const Json::Value& page) { list_.items_.emplace_back().SetPage(page); }

    PrintPageList& list_;
    int total_;
    int cells_ = 1;
    int index_ = 0;
    Json::Value sheet_;
    std::vector<Preview> previews_;
};

int PrintPageList::ParsePrintData(const char* utf8, int length) {
    if (host_) host_->EnablePrint(false);
    try {
        if (!utf8 || length < 0) return Fail(-1, kRowsBadFormat);
        // A plain array is read one record at a time, twice (to count, then to build the pages), so
        // that no more than one record is ever expanded; anything else is parsed whole and checked.
        struct TextRecords {
            PrintPageList& list;
            const char* utf8;
            int length;
            std::vector<std::pair<const char*, const char*>> spans;
            bool split = false;
            Json::Value root;
            size_t Count() const { return split ? spans.size() : root.size(); }
            // Record i as the rows give it, read into scratch (null when its text is not JSON), or
            // the parsed whole's own element.
            const Json::Value* At(size_t i, Json::Value& scratch) {
                if (split)
                    return JsonParseInto(scratch, spans[i].first, spans[i].second) ? &scratch : nullptr;
                return &root[static_cast<Json::ArrayIndex>(i)];
            }
            // The whole text decides what is wrong with a record that is not JSON: 0 when it parses
            // (the records are then taken from the whole), else the load's result.
            int Whole() {
                split = false;
                spans = {};
                if (!JsonParseInto(root, utf8, utf8 + length)) return list.Fail(-1, kRowsBadFormat);
                if (!root.isNull() && !root.isArray()) return list.Fail(-2, kRowsBadFormat);
                if (root.empty()) return list.Fail(-3, kRowsEmpty);
                return 0;
            }
            void Release(size_t i) {
                if (!split) root[static_cast<Json::ArrayIndex>(i)] = Json::Value();
            }
        } records{*this, utf8, length, {}, false, Json::Value()};
        records.split = SplitTopLevelArray(utf8, utf8 + length, records.spans);
        if (!records.split) {
            if (int rc = records.Whole()) return rc;
        } else if (records.spans.empty()) {
            return Fail(-3, kRowsEmpty);
        }
        return BuildPages(records);
    } catch (const std::exception&) {
        return Fail(-1, kRowsLoadFault);
    }
}

int PrintPageList::LoadPrintRows(const RecordTable& rows) {
    if (host_) host_->EnablePrint(false);
    try {
        if (rows.empty()) return Fail(-3, kRowsEmpty);
        // Each record is made from its row when it is needed, so only one is ever expanded.
        struct TableRecords {
            const RecordTable& rows;
            size_t Count() const { return rows.RowCount(); }
            const Json::Value* At(size_t i, Json::Value& scratch) {
                scratch = rows.Record(i);
                return &scratch;
            }
            int Whole() { return 0; }
            void Release(size_t) {}
        } records{rows};
        const std::vector<std::string>& names = rows.Names();
        const bool pseudo = std::any_of(names.begin(), names.end(), [](const std::string& name) {
            for (const char* field :
                 {kFieldPageNumber, kFieldPageCount, kFieldSerialCopies, kFieldSerialPage})
                if (name == field) return true;
            return false;
        });
        // Records that every page takes as they are, each repeated by the dialog's serial copies:
        // their page texts are written straight from the table. Anything else goes record by record.
        const bool plain = !GroupsSheets() && !UsesSerialNumbers() && !pseudo &&
                           bindings_.fieldFormats.count(kFieldCopiesW) == 0 &&
                           bindings_.fieldFormats.count(kFieldSerialCopiesW) == 0;
        if (!plain) return BuildPages(records);

        // The same bounds, with the same messages, as a load record by record.
        const size_t count = rows.RowCount();
        const int n = serialCopies_;
        size_t recordBytes = kBytesPerValue;
        for (size_t c : rows.Members()) recordBytes += kBytesPerValue + names[c].size();
        unsigned long long totalBytes = 0;
        for (size_t i = 0; i < count; ++i) {
            if (static_cast<long long>(i + 1) * n > kMaxLoadedRecords) {
                SetStatus(Printf(u"打印数据过多：最多", kMaxLoadedRecords, u"张标签！"));
                return kTooManyRecords;
            }
            totalBytes += static_cast<unsigned long long>(n) * (recordBytes + rows.RowTextBytes(i));
            if (totalBytes > kMaxLoadedBytes) {
                SetStatus(Printf(u"打印数据过多：展开后超过", static_cast<long long>(kMaxLoadedBytes >> 20),
                                 u"MB！"));
                return kTooManyRecords;
            }
        }
        PageBuilder pages(*this, static_cast<int>(count) * n);
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text.clear();
            rows.AppendRecordText(i, text);
            for (int r = 1; r <= n; ++r) pages.AddText(text, n, r);
        }
        LoadDone();
        return 0;
    } catch (const std::exception&) {
        return Fail(-1, kRowsLoadFault);
    }
}

template <class Records>
int PrintPageList::BuildPages(Records& records) {
    const auto copiesRule = bindings_.fieldFormats.find(kFieldCopiesW);
    const auto serialRule = bindings_.fieldFormats.find(kFieldSerialCopiesW);
    // A record's repeats: its serial copies times the dialog's.
    auto repeatsOf = [&](const Json::Value& record) {
        int c = 0;
        const bool known = serialRule != bindings_.fieldFormats.end()
                               ? RuleNumber(serialRule->second, kFieldSerialCopiesW, record, c)
                               : GetRecordSerialCopies(record, c);
        if (!known || c < 1) return serialCopies_;
        return static_cast<int>(
            std::min<long long>(static_cast<long long>(c) * serialCopies_, kMaxSerialRepeats));
    };
    // The copies rule written into the record; its repeats, 0 for an element that is no record.
    auto prepare = [&](Json::Value& record) {
        if (!record.isObject() && !record.isNull()) return 0;
        if (copiesRule != bindings_.fieldFormats.end()) {
            int n = 0;
            if (RuleNumber(copiesRule->second, kFieldCopiesW, record, n) && n >= 1)
                record[kFieldCopies] = std::min(n, kMaxCopiesFromRule);
        }
        return repeatsOf(record);
    };
    // Whether preparing or taking the pseudo fields out would change the record: only then is a
    // record that the source keeps copied before its page text is written.
    auto changes = [&](const Json::Value& record) {
        if (copiesRule != bindings_.fieldFormats.end() || !record.isObject()) return true;
        for (const char* name : {kFieldPageNumber, kFieldPageCount, kFieldSerialCopies, kFieldSerialPage})
            if (record.isMember(name)) return true;
        return false;
    };

    // When every page is one record numbered as it comes, a record's page text is made while it
    // is counted and shared by its copies, so it is neither parsed twice nor copied per page.
    const bool plain = !GroupsSheets() && !UsesSerialNumbers();
    std::vector<std::string> texts;

    // Counted before anything is copied, so a huge expansion is refused before it takes the memory.
    std::vector<int> repeats;
    long long total = 0;
    Json::Value record;
    for (bool counted = false; !counted;) {
        counted = true;
        const size_t count = records.Count();
        repeats.assign(count, 0);
        texts.assign(plain ? count : 0, std::string());
        total = 0;
        unsigned long long totalBytes = 0;
        for (size_t i = 0; i < count; ++i) {
            const Json::Value* at = records.At(i, record);
            if (!at) {
                if (int rc = records.Whole()) return rc;
                counted = false;
                break;
            }
            // A record the source keeps and that stays as it is is read in place, not copied.
            const bool inPlace = at != &record && !changes(*at);
            if (!inPlace && at != &record) record = *at;
            const Json::Value& rec = inPlace ? *at : record;
            const int n = repeats[i] = inPlace ? repeatsOf(rec) : prepare(record);
            total += n;
            if (total > kMaxLoadedRecords) {
                SetStatus(Printf(u"打印数据过多：最多", kMaxLoadedRecords, u"张标签！"));
                return kTooManyRecords;
            }
            // Big records repeated many times would take the memory of the machine: a few KB of
            // rows may ask for gigabytes.
            totalBytes += static_cast<unsigned long long>(n) * LoadedBytes(rec);
            if (totalBytes > kMaxLoadedBytes) {
                SetStatus(Printf(u"打印数据过多：展开后超过", static_cast<long long>(kMaxLoadedBytes >> 20),
                                 u"MB！"));
                return kTooManyRecords;
            }
            if (plain && n > 0) texts[i] = inPlace ? CompactJsonText(rec) : RecordTextWithoutPseudo(record);
        }
    }
    if (total == 0) return Fail(-4, kRowsEmpty);

    PageBuilder pages(*this, static_cast<int>(total));
    if (plain && pages.Plain()) {
        for (size_t i = 0; i < repeats.size(); ++i) {
            const int n = repeats[i];
            for (int r = 1; r <= n; ++r) pages.AddText(texts[i], n, r);
            std::string().swap(texts[i]);  // the pages hold it now
        }
        LoadDone();
        return 0;
    }
    for (size_t i = 0; i < repeats.size(); ++i) {
        const int n = repeats[i];
        if (n == 0) continue;
        const Json::Value* at = records.At(i, record);
        if (at != &record) record = *at;
        records.Release(i);
        prepare(record);
        record[kFieldSerialCopies] = n;
        for (int r = 1; r <= n; ++r) {
            Json::Value copy = r < n ? record : std::move(record);
            copy[kFieldSerialPage] = r;
            pages.Add(std::move(copy));
        }
    }
    LoadDone();
    return 0;
}

void PrintPageList::LoadRecords(Json::Value& records) {
    const int n = records.isArray() ? static_cast<int>(records.size()) : 0;
    PageBuilder pages(*this, n);
    for (int i = 0; i < n; ++i) pages.Add(std::move(records[static_cast<Json::ArrayIndex>(i)]));
    LoadDone();
}

void PrintPageList::LoadDone() {
#ifdef __GLIBC__
    // Loading leaves the heap full of small freed pieces (the previewed serial numbers, the records
    // expanded one at a time) that the allocator keeps in bins the pages' texts never reuse. Handing
    // them back keeps a long list's memory at what its pages take.
    malloc_trim(0);
#endif
    if (host_) {
        host_->SetTotalText(Printf(u"总计：", static_cast<long long>(items_.size()), u" 张标签"));
        host_->ItemsChanged();
        host_->EnablePrint(true);
    }
    SetStatus(kRowsLoaded);
}

int PrintPageList::FillSerialNumbers(PrintItem& item, std::u16string& message) {
    Json::Value page = item.Page();
    return FillSerialNumbers(item, page, message);
}

int PrintPageList::FillSerialNumbers(PrintItem& item, Json::Value& page, std::u16string& message) {
    message.clear();
    if (!UsesSerialNumbers()) return 0;
    DBFlowHelper* store = FlowStore();
    if (!store) {
        message = u"流水号库不可用，本页未打印！";
        return DBFlowHelper::kStoreFailed;
    }
    const int count = page.isArray() ? static_cast<int>(page.size()) : 1;
    std::vector<std::u16string> fields;
    bool written = false;
    for (const std::u16string& id : bindings_.serialFactors) {
        GetSerialFactorFields(id, fields);
        if (fields.empty() || count < 1) continue;
        std::list<std::u16string> numbers;
        const int rc = store->CommitNumbers(id, count, numbers, message);
        if (rc != DBFlowHelper::kOk) {
            if (written) item.SetPage(page);  // the numbers taken so far stay in the page
            return rc;
        }
        auto next = numbers.begin();
        for (int i = 0; i < count && next != numbers.end(); ++i) {
            const std::string text = WideStringToUtf8(*next++);
            Json::Value* record = PageRecord(page, i);
            if (!record) continue;
            for (const std::u16string& f : fields) (*record)[WideStringToUtf8(f)] = text;
            written = true;
        }
    }
    if (written) item.SetPage(page);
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
int PrintPageList::ApplyInputs(PrintItem& item, int subIndex, const FormInputMap& in) {
    Json::Value page = item.Page();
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
    if (written > 0) item.SetPage(page);
    return written;
}

void PrintPageList::FillFormInputMap(int itemIndex, int subIndex, FormInputMap* out) const {
    (void)subIndex;  // the single-record form always edits the page's first record
    if (!out) return;
    out->Clear();
    if (bindings_.inputs.empty()) return;
    static const Json::Value kNone(Json::arrayValue);  // addresses nothing: every value empty
    const bool valid = itemIndex >= 0 && static_cast<size_t>(itemIndex) < items_.size();
    FillInputs(valid ? items_[static_cast<size_t>(itemIndex)].Page() : kNone, 0, out);
}

bool PrintPageList::ApplyFormInputMap(int itemIndex, int subIndex, FormInputMap* in) {
    (void)subIndex;
    if (!in || bindings_.inputs.empty() || itemIndex < 0 || static_cast<size_t>(itemIndex) >= items_.size())
        return false;
    return ApplyInputs(items_[static_cast<size_t>(itemIndex)], 0, *in) > 0;
}

void PrintPageList::FillFormInputMapArray(int itemIndex, FormInputMapArray* out) const {
    if (!out || bindings_.inputs.empty() || itemIndex < 0 || static_cast<size_t>(itemIndex) >= items_.size())
        return;
    const Json::Value page = items_[static_cast<size_t>(itemIndex)].Page();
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
        if (ApplyInputs(items_[static_cast<size_t>(map->recordIndex)], map->subIndex, *map) > 0) any = true;
    }
    return any;
}

}  // namespace tarnok
