#include "core/ValueFormat.h"

#include <json/reader.h>
#include <json/writer.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

#include "core/LuaSandbox.h"
#include "core/TextHelpers.h"

namespace tarnok {
namespace {

constexpr char kGroupSeparator = '\x1D';

bool IsRecord(const Json::Value& value) { return value.isNull() || value.isObject(); }

std::string NameToUtf8(const char16_t* name) { return name ? WideCStrToUtf8(name) : std::string(); }

std::u16string_view TextView(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

const Json::Value* SelectRecord(const Json::Value& rows, unsigned index) {
    if (rows.isNull() || rows.isObject()) {
        return index == 0 ? &rows : nullptr;
    }
    if (rows.isArray()) {
        return index < rows.size() ? &rows[static_cast<Json::ArrayIndex>(index)] : nullptr;
    }
    return nullptr;
}

const Json::Value* FindMember(const char* name, const Json::Value& record) {
    if (!name || !IsRecord(record)) {
        return nullptr;
    }
    return record.find(name, name + std::strlen(name));
}

template <typename Number>
std::string NumberText(Number value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "%.7f" with the trailing zeros cut and one kept after the point. The text grows
// with the number (a 1e300 real has 300 digits), so it is never written into a
// buffer of fixed size.
std::string RealText(double value) {
    std::string text(48, '\0');
    for (;;) {
        const auto result =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 7);
        if (result.ec == std::errc()) {
            text.resize(static_cast<size_t>(result.ptr - text.data()));
            break;
        }
        text.resize(text.size() * 2);
    }
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text += '0';
        }
    }
    return text;
}

// ---- template placeholders ----
// Two patterns, matched as the ECMAScript expressions \{\s*?0\s*?\} and
// \{\s*"([^"]+?)"\s*?\} would match them over UTF-16 code units.

bool IsEcmaSpace(char16_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

size_t SkipSpaces(std::u16string_view text, size_t i) {
    while (i < text.size() && IsEcmaSpace(text[i])) {
        ++i;
    }
    return i;
}

struct Placeholder {
    size_t begin = 0;
    size_t end = 0;
    std::u16string_view name;  // empty for a position placeholder
};

constexpr size_t kNoMatch = std::u16string_view::npos;

// The end of a position placeholder starting at i, or kNoMatch.
size_t MatchPosition(std::u16string_view text, size_t i, std::u16string_view&) {
    if (text[i] != u'{') {
        return kNoMatch;
    }
    size_t j = SkipSpaces(text, i + 1);
    if (j >= text.size() || text[j] != u'0') {
        return kNoMatch;
    }
    j = SkipSpaces(text, j + 1);
    if (j >= text.size() || text[j] != u'}') {
        return kNoMatch;
    }
    return j + 1;
}

// The end of a name placeholder starting at i, or kNoMatch; the name between the
// quotes has at least one character and no quote.
size_t MatchName(std::u16string_view text, size_t i, std::u16string_view& name) {
    if (text[i] != u'{') {
        return kNoMatch;
    }
    const size_t open = SkipSpaces(text, i + 1);
    if (open >= text.size() || text[open] != u'"') {
        return kNoMatch;
    }
    const size_t close = text.find(u'"', open + 1);
    if (close == kNoMatch || close == open + 1) {
        return kNoMatch;
    }
    const size_t brace = SkipSpaces(text, close + 1);
    if (brace >= text.size() || text[brace] != u'}') {
        return kNoMatch;
    }
    name = text.substr(open + 1, close - open - 1);
    return brace + 1;
}

using Matcher = size_t (*)(std::u16string_view, size_t, std::u16string_view&);

// All non-overlapping matches, leftmost first, as a regex iterator yields them.
std::vector<Placeholder> FindAll(std::u16string_view text, Matcher match) {
    std::vector<Placeholder> found;
    size_t i = 0;
    while (i < text.size()) {
        std::u16string_view name;
        const size_t end = match(text, i, name);
        if (end == kNoMatch) {
            ++i;
            continue;
        }
        found.push_back({i, end, name});
        i = end;
    }
    return found;
}

// Each placeholder is replaced where it stands in the text being scanned; a value
// put in is never scanned again, so a value holding {"x"} stays as it is.
std::u16string ApplyTemplate(std::u16string_view format, std::u16string_view fieldName,
                             const Json::Value& record) {
    // {0} stands for the element's own field: it becomes {"field"} first.
    std::u16string text;
    const std::vector<Placeholder> positions = FindAll(format, MatchPosition);
    if (positions.empty()) {
        text.assign(format);
    } else {
        std::u16string own = u"{\"";
        own.append(fieldName);
        own += u"\"}";
        size_t at = 0;
        for (const Placeholder& p : positions) {
            text.append(format.substr(at, p.begin - at));
            text += own;
            at = p.end;
        }
        text.append(format.substr(at));
    }

    std::u16string out;
    std::string member;
    std::u16string value;
    size_t at = 0;
    for (const Placeholder& p : FindAll(text, MatchName)) {
        out.append(text, at, p.begin - at);
        if (JsonMemberToText(WideStringToUtf8(std::u16string(p.name)).c_str(), record, member)) {
            out += Utf8StringToWideInto(member, value);
        }
        at = p.end;
    }
    out.append(text, at, std::u16string::npos);
    return out;
}

std::string ApplyGs1(bool humanReadable, const std::vector<Gs1Item>& items, const Json::Value& record) {
    std::string text;
    std::string member;
    for (const Gs1Item& item : items) {
        if (humanReadable) {
            text += '(';
            text += item.code;
            text += ')';
        } else {
            text += kGroupSeparator;
            text += item.code;
        }
        if (item.type == 0) {
            text += item.value;
        } else if (JsonMemberToText(item.value.c_str(), record, member)) {
            text += member;
        }
    }
    return text;
}

// ---- styled text ----

bool AnyNameHoldsNul(const Json::Value& value) {
    if (value.isObject()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            if (std::memchr(name, 0, static_cast<size_t>(end - name)) || AnyNameHoldsNul(*it)) {
                return true;
            }
        }
    } else if (value.isArray()) {
        for (const Json::Value& item : value) {
            if (AnyNameHoldsNul(item)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape at text[i] (the backslash), or -1.
int EscapedUnit(const std::string& text, size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    int v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = HexValue(text[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// The styled writer of this jsoncpp escapes every non-ASCII character; label
// files have always carried such text as plain UTF-8, so the escapes of
// non-ASCII characters are turned back into UTF-8. Control characters, quotes
// and backslashes stay escaped; an unpaired surrogate stays as its escape.
std::string UnescapeNonAsciiJson(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            out += text[i++];
            continue;
        }
        int unit = EscapedUnit(text, i);
        if (unit < 0x80) {
            // Any other escape (or an ASCII \u escape) is copied whole.
            size_t n = unit >= 0 ? 6 : 2;
            out.append(text, i, n);
            i += n;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            int low = EscapedUnit(text, i + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<uint32_t>(low) - 0xDC00));
                i += 12;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.append(text, i, 6);
        } else {
            AppendUtf8(out, static_cast<uint32_t>(unit));
        }
        i += 6;
    }
    return out;
}

std::string StyledJsonText(const Json::Value& value) {
    if (!AnyNameHoldsNul(value)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::StyledWriter writer;
        return writer.write(value);
#pragma GCC diagnostic pop
    }
    // The stock styled writer cuts names at a NUL; the stream writer writes them whole, in the
    // same indent and escapes (its arrays take a line per element).
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, value) + "\n";
}

bool JsonMemberToText(const char* name, const Json::Value& record, std::string& out) {
    const Json::Value* member = FindMember(name, record);
    if (!member) {
        return false;
    }
    switch (member->type()) {
        case Json::nullValue:
            out.clear();
            return false;
        case Json::intValue:
            out = NumberText(member->asLargestInt());
            return true;
        case Json::uintValue:
            out = NumberText(member->asLargestUInt());
            return true;
        case Json::realValue:
            out = RealText(member->asDouble());
            return true;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (member->getString(&begin, &end)) {
                out.assign(begin, end);
            } else {
                out.clear();
            }
            return true;
        }
        case Json::booleanValue:
            out = member->asBool() ? "true" : "false";
            return true;
        case Json::arrayValue:
            out = "[JsonArray]";
            return true;
        case Json::objectValue:
            out = "[JsonObject]";
            return true;
    }
    return false;
}

bool JsonGetText(const Json::Value& record, const char16_t* name, std::string& out) {
    return JsonMemberToText(NameToUtf8(name).c_str(), record, out);
}

bool JsonGetTextWide(const Json::Value& record, const char16_t* name, std::u16string& out) {
    const std::string key = NameToUtf8(name);
    std::string text;
    const bool ok = JsonMemberToText(key.c_str(), record, text);
    if (ok || FindMember(key.c_str(), record)) {
        Utf8StringToWideInto(text, out);  // a null member empties, like the narrow form
    }
    return ok;
}

bool JsonRowGetText(const Json::Value& rows, unsigned index, const char16_t* name, std::string& out) {
    const Json::Value* record = SelectRecord(rows, index);
    return record && JsonGetText(*record, name, out);
}

bool JsonRowGetTextWide(const Json::Value& rows, unsigned index, const char16_t* name, std::u16string& out) {
    const Json::Value* record = SelectRecord(rows, index);
    return record && JsonGetTextWide(*record, name, out);
}

bool JsonGetArrayText(const char* name, const Json::Value& record, std::string& out) {
    const Json::Value* member = FindMember(name, record);
    if (!member || !(member->isNull() || member->isArray())) {
        return false;
    }
    out = member->toStyledString();
    return true;
}

bool JsonRowGetArrayText(const Json::Value& rows, unsigned index, const char16_t* name, std::string& out) {
    const Json::Value* record = SelectRecord(rows, index);
    return record && JsonGetArrayText(NameToUtf8(name).c_str(), *record, out);
}

bool FormatFieldValue(bool humanReadable, int formatType, const char16_t* format, const char16_t* fieldName,
                      const Json::Value& record, std::u16string& out) {
    if (!IsRecord(record)) {
        return false;
    }
    switch (formatType) {
        case FieldFormatLua: {
            std::string text;
            const bool ok = RunLuaFormatScript(NameToUtf8(format), record, text);
            Utf8StringToWideInto(text, out);
            return ok;
        }
        case FieldFormatGs1: {
            std::vector<Gs1Item> items;
            if (!ParseGs1Items(format, items)) {
                out.clear();  // never the record's JSON: it would be printed as the value
                return false;
            }
            Utf8StringToWideInto(ApplyGs1(humanReadable, items, record), out);
            return true;
        }
        default:
            out = ApplyTemplate(TextView(format), TextView(fieldName), record);
            return true;
    }
}

bool FormatFieldValueAt(bool humanReadable, int formatType, const char16_t* format, const char16_t* fieldName,
                        const Json::Value& rows, unsigned index, std::u16string& out) {
    const Json::Value* record = SelectRecord(rows, index);
    return record && FormatFieldValue(humanReadable, formatType, format, fieldName, *record, out);
}

bool ParseGs1Items(const char16_t* listJson, std::vector<Gs1Item>& out) {
    out.clear();
    if (!listJson) {
        return false;
    }
    const std::string text = WideCStrToUtf8(listJson);
    Json::Value root;
    try {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;  // nesting beyond the reader's limit
    }
    if (!root.isNull() && !root.isArray()) {
        return false;
    }
    for (const Json::Value& entry : root) {
        if (!entry.isObject()) {
            continue;
        }
        const Json::Value& code = entry["code"];
        const Json::Value& value = entry["value"];
        const Json::Value& type = entry["type"];
        // An integer is a number written without fraction or exponent; jsoncpp's
        // isInt() would also take 1.0.
        const bool integral = type.type() == Json::intValue || type.type() == Json::uintValue;
        if (!code.isString() || !value.isString() || !integral) {
            continue;
        }
        Gs1Item item;
        item.type = type.isInt() ? type.asInt() : 1;  // any non-zero type names a member
        item.code = code.asString();
        item.value = value.asString();
        out.push_back(std::move(item));
    }
    return !out.empty();
}

bool ValidateFieldFormat(int formatType, const char16_t* format) {
    switch (formatType) {
        case FieldFormatLua:
            return CheckLuaFormatScript(NameToUtf8(format));
        case FieldFormatGs1: {
            std::vector<Gs1Item> items;
            return ParseGs1Items(format, items);
        }
        default: {
            const std::u16string_view text = TextView(format);
            return !FindAll(text, MatchPosition).empty() || !FindAll(text, MatchName).empty();
        }
    }
}

bool ListFormatPlaceholders(const char16_t* format, std::vector<std::u16string>& out) {
    out.clear();
    const std::u16string_view text = TextView(format);
    for (Matcher match : {static_cast<Matcher>(MatchPosition), static_cast<Matcher>(MatchName)}) {
        for (const Placeholder& p : FindAll(text, match)) {
            out.emplace_back(text.substr(p.begin, p.end - p.begin));
        }
    }
    return !out.empty();
}

}  // namespace tarnok
