#include "printing/PrintRows.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "printing/RecordKeys.h"

namespace {

// An integer member or a numeric text; false otherwise. Integral reals (5.0) do not count.
bool MemberInt(const Json::Value& record, const char* name, int& out) {
    if (!record.isObject() || !record.isMember(name)) return false;
    const Json::Value& v = record[name];
    if (v.type() == Json::intValue) {
        const Json::LargestInt n = v.asLargestInt();
        out = static_cast<int>(std::clamp<Json::LargestInt>(n, INT32_MIN, INT32_MAX));
        return true;
    }
    if (v.type() == Json::uintValue) {
        out = static_cast<int>(std::min<Json::LargestUInt>(v.asLargestUInt(), INT32_MAX));
        return true;
    }
    if (v.type() == Json::stringValue) return tarnok::ParseIntNarrow(v.asString(), &out);
    return false;
}

}  // namespace

int GetRecordCopies(const Json::Value& record) {
    if (!record.isObject() || !record.isMember(tarnok::kFieldCopies)) return 1;
    const Json::Value& v = record[tarnok::kFieldCopies];
    if (v.type() != Json::intValue && v.type() != Json::uintValue && v.type() != Json::stringValue) return 1;
    int n = 0;
    if (!MemberInt(record, tarnok::kFieldCopies, n)) return 1;
    return std::clamp(n, 1, tarnok::kMaxRecordCopies);
}

bool GetRecordSerialCopies(const Json::Value& record, int& out) {
    return MemberInt(record, tarnok::kFieldSerialCopies, out);
}

const Json::Value* PageRecord(const Json::Value& page, int subIndex) {
    if (page.isNull() || page.isObject()) return subIndex == 0 ? &page : nullptr;
    if (!page.isArray() || subIndex < 0 || static_cast<Json::ArrayIndex>(subIndex) >= page.size())
        return nullptr;
    const Json::Value& r = page[static_cast<Json::ArrayIndex>(subIndex)];
    return (r.isObject() || r.isNull()) ? &r : nullptr;
}

Json::Value* PageRecord(Json::Value& page, int subIndex) {
    return const_cast<Json::Value*>(PageRecord(static_cast<const Json::Value&>(page), subIndex));
}

int PageRecordCount(const Json::Value& page) {
    if (page.isNull() || page.isObject()) return 1;
    if (page.isArray()) return static_cast<int>(page.size());
    return 0;
}

bool GetRecordItemText(const Json::Value& page, int subIndex, const char16_t* field, std::string& out) {
    const Json::Value* r = PageRecord(page, subIndex);
    if (!r || !field) return false;
    const std::string name = tarnok::WideStringToUtf8(field);
    if (!r->isObject() || !r->isMember(name) || (*r)[name].isNull()) return false;
    return tarnok::JsonMemberToText(name.c_str(), *r, out);
}

bool GetRecordItemJson(const Json::Value& page, int subIndex, const char16_t* field, std::string& out) {
    const Json::Value* r = PageRecord(page, subIndex);
    if (!r || !field) return false;
    return tarnok::JsonGetArrayText(tarnok::WideStringToUtf8(field).c_str(), *r, out);
}

bool SetRecordItemText(Json::Value& page, int subIndex, const char16_t* field, const char* utf8Text) {
    Json::Value* r = PageRecord(page, subIndex);
    if (!r || !field) return false;
    (*r)[tarnok::WideStringToUtf8(field)] = Json::Value(utf8Text ? utf8Text : "");
    return true;
}

bool CollectRecordKeys(const Json::Value& page, const char16_t* keyField, std::list<std::string>& keys) {
    if (!keyField) return false;
    const std::string name = tarnok::WideStringToUtf8(keyField);
    std::string key;
    if (page.isNull() || page.isObject()) {
        if (!tarnok::RecordKeyText(page, name, key)) return false;
        keys.push_back(key);
        return true;
    }
    if (!page.isArray() || page.empty()) return false;
    for (const Json::Value& record : page) {
        if (!tarnok::RecordKeyText(record, name, key)) return false;
        keys.push_back(key);
    }
    return true;
}

bool JsonParseInto(Json::Value& target, const char* begin, const char* end) {
    // One reader per thread: making one takes longer than parsing a short record.
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    Json::Value parsed;
    std::string errors;
    try {
        if (!reader->parse(begin, end, &parsed, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    target = std::move(parsed);
    return true;
}

bool JsonParseInto(Json::Value& target, const std::string& text) {
    return JsonParseInto(target, text.data(), text.data() + text.size());
}

std::string CompactJsonText(const Json::Value& value) {
    // Bytes of texts are written as they are (emitUTF8), so text that is not UTF-8 survives.
    thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    // One stream per thread as well: making one (its locale's facets) costs as much as writing a short
    // record.
    thread_local std::ostringstream out;
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return out.str();  // a copy the size of the text: the stream's buffer has room to spare
}

namespace {

// The pseudo fields a one-record page holds beside its text, each with the one type it is held in.
struct PseudoField {
    const char* name;
    Json::ValueType type;
};
constexpr PseudoField kPseudo[] = {
    {tarnok::kFieldPageNumber, Json::intValue},
    {tarnok::kFieldPageCount, Json::uintValue},
    {tarnok::kFieldSerialCopies, Json::intValue},
    {tarnok::kFieldSerialPage, Json::intValue},
};

}  // namespace

Json::Value PrintItem::Page() const {
    Json::Value page;
    if (textSize_ > 0) JsonParseInto(page, text_.get(), text_.get() + textSize_);
    for (int i = 0; i < kPseudoFields; ++i) {
        if (!(pseudoHeld_ & (1u << i))) continue;
        if (kPseudo[i].type == Json::uintValue)
            page[kPseudo[i].name] = static_cast<Json::LargestUInt>(pseudo_[i]);
        else
            page[kPseudo[i].name] = static_cast<Json::LargestInt>(pseudo_[i]);
    }
    return page;
}

void PrintItem::SetPage(const Json::Value& page) {
    pseudoHeld_ = 0;
    if (!page.isObject()) {
        SetText(page.isNull() ? std::string() : CompactJsonText(page));
        return;
    }
    // Only a member of exactly the type it comes back in is taken out, so the page reads back the same.
    Json::Value rest = page;
    static_assert(std::size(kPseudo) == kPseudoFields);
    for (int i = 0; i < kPseudoFields; ++i) {
        const Json::Value* v = rest.find(kPseudo[i].name, kPseudo[i].name + std::strlen(kPseudo[i].name));
        if (!v || v->type() != kPseudo[i].type) continue;
        const bool fits = kPseudo[i].type == Json::uintValue
                              ? v->asLargestUInt() <= INT32_MAX
                              : v->asLargestInt() >= INT32_MIN && v->asLargestInt() <= INT32_MAX;
        if (!fits) continue;  // held in the text as it is
        pseudo_[i] =
            static_cast<int32_t>(kPseudo[i].type == Json::uintValue ? v->asLargestUInt() : v->asLargestInt());
        rest.removeMember(kPseudo[i].name);
        pseudoHeld_ |= static_cast<uint8_t>(1u << i);
    }
    // An object left empty is written "{}" so that it reads back as an object.
    SetText(CompactJsonText(rest));
}

// A long list holds one of these per page.
static_assert(sizeof(PrintItem) <= 48);

void PrintItem::SetRecordPage(std::string_view text, int32_t pageNumber, int32_t pageCount,
                              int32_t serialCopies, int32_t serialPage) {
    // In kPseudo's order.
    pseudo_[0] = pageNumber;
    pseudo_[1] = pageCount;
    pseudo_[2] = serialCopies;
    pseudo_[3] = serialPage;
    pseudoHeld_ = (1u << kPseudoFields) - 1;
    SetText(text);
}

std::string RecordTextWithoutPseudo(Json::Value& record) {
    if (record.isNull()) record = Json::Value(Json::objectValue);
    for (const PseudoField& f : kPseudo) record.removeMember(f.name);
    return CompactJsonText(record);
}

void PrintItem::SetText(std::string_view text) {
    textSize_ = static_cast<uint32_t>(text.size());  // a page's text is far below 4 GB (the load caps it)
    text_.reset(textSize_ > 0 ? new char[textSize_] : nullptr);
    if (textSize_ > 0) std::memcpy(text_.get(), text.data(), textSize_);
}

std::string PageToStyledJson(const Json::Value& page) {
    return tarnok::UnescapeNonAsciiJson(tarnok::StyledJsonText(page));
}

namespace tarnok {

namespace {

// A text as CompactJsonText writes it: quoted, with the writer's escapes, every other byte as it is.
void AppendJsonString(std::string_view text, std::string& out) {
    out += '"';
    size_t plain = 0;  // start of the bytes not yet appended
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(escape, sizeof escape);
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

}  // namespace

RecordTable::RecordTable(std::vector<std::string> names) : names_(std::move(names)) {
    order_.resize(names_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Equal names keep their column order, so the last of them is the one written.
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return names_[a] < names_[b]; });
    std::vector<size_t> written;
    for (size_t i = 0; i < order_.size(); ++i)
        if (i + 1 == order_.size() || names_[order_[i + 1]] != names_[order_[i]])
            written.push_back(order_[i]);
    order_ = std::move(written);
}

void RecordTable::DropLastRow() {
    if (names_.empty() || ends_.empty()) return;
    const size_t partial = ends_.size() % names_.size();
    ends_.resize(ends_.size() - (partial ? partial : names_.size()));
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
}

size_t RecordTable::RowTextBytes(size_t row) const {
    size_t bytes = 0;
    for (size_t c : order_) bytes += Value(row, c).size();
    return bytes;
}

Json::Value RecordTable::Record(size_t row) const {
    Json::Value record(Json::objectValue);
    for (size_t c : order_) {
        const std::string_view v = Value(row, c);
        record[names_[c]] = Json::Value(v.data(), v.data() + v.size());
    }
    return record;
}

Json::Value RecordTable::ToJson() const {
    Json::Value rows(Json::arrayValue);
    const size_t n = RowCount();
    for (size_t r = 0; r < n; ++r) rows.append(Record(r));
    return rows;
}

void RecordTable::AppendRecordText(size_t row, std::string& out) const {
    out += '{';
    bool first = true;
    for (size_t c : order_) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(names_[c], out);
        out += ':';
        AppendJsonString(Value(row, c), out);
    }
    out += '}';
}

}  // namespace tarnok
