#pragma once
// Turns the members of a data record into the text of a bound element and applies
// the element's format rule (text template, GS1 element list or Lua script).
//
// A record is a Json::Value that is null or an object; print rows are one record
// or an array of records. Member names and member texts are UTF-8, model texts
// UTF-16. Every operation returns whether a value was produced and writes into a
// caller-owned string; none keeps state between calls, throws or locks.

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

// The kind of a bound element's format rule, stored as one byte with the element.
// Any value other than Lua and GS1 (0 as the designer writes it) is a text template.
enum FieldFormatType : uint8_t {
    FieldFormatTemplate = 0,
    FieldFormatLua = 1,
    FieldFormatGs1 = 2,
};

// One entry of a GS1 element list: type 0 takes `value` as a fixed text, any
// other type names the record member that supplies the value.
struct Gs1Item {
    int type = 0;
    std::string code;   // application identifier, e.g. "01"
    std::string value;  // fixed text or member name (UTF-8)
};

// ---- member text ----
// A member's text by its kind: integers in decimal, reals with up to seven
// decimals (trailing zeros cut, at least one kept), strings as they are,
// "true"/"false", "[JsonArray]", "[JsonObject]". False, out untouched, when the
// record is neither null nor an object or lacks the member; false with out
// emptied when the member is null.
bool JsonMemberToText(const char* name, const Json::Value& record, std::string& out);
bool JsonGetText(const Json::Value& record, const char16_t* name, std::string& out);
// The plain (unformatted) value of a bound element.
bool JsonGetTextWide(const Json::Value& record, const char16_t* name, std::u16string& out);

// Record selection: rows that are null or an object serve index 0 only, an array
// serves each index below its size; anything else, or a bad index, gives false
// with out untouched.
bool JsonRowGetText(const Json::Value& rows, unsigned index, const char16_t* name, std::string& out);
bool JsonRowGetTextWide(const Json::Value& rows, unsigned index, const char16_t* name, std::u16string& out);

// Grid data: the styled JSON text of a member that is null or an array.
bool JsonGetArrayText(const char* name, const Json::Value& record, std::string& out);
bool JsonRowGetArrayText(const Json::Value& rows, unsigned index, const char16_t* name, std::string& out);

// The styled JSON text of a value as jsoncpp's styled writer writes it (three
// blanks of indent, short arrays on one line, non-ASCII as \u escapes). That
// writer cuts a member name at a NUL, which can turn it into the name of another
// member: a value with such a name is written by the stream writer instead, with
// the same indent and escapes and every name whole.
std::string StyledJsonText(const Json::Value& value);
// JSON text with the \uXXXX escapes of non-ASCII characters written as UTF-8 (what
// WriteStyledJson does to the styled writer's text): the same JSON value, readable and
// searchable. Other escapes (controls, quotes, backslashes, lone surrogates) stay.
std::string UnescapeNonAsciiJson(const std::string& text);

// ---- format rules ----
// The value of a bound element under its rule. humanReadable only changes GS1
// lists: "(01)..." for people, GS + AI for the barcode encoders. False, out
// untouched, for a record that is neither null nor an object; false with out
// emptied when a Lua script or a GS1 list cannot be evaluated. A template never
// fails once the record is acceptable.
bool FormatFieldValue(bool humanReadable, int formatType, const char16_t* format, const char16_t* fieldName,
                      const Json::Value& record, std::u16string& out);
bool FormatFieldValueAt(bool humanReadable, int formatType, const char16_t* format, const char16_t* fieldName,
                        const Json::Value& rows, unsigned index, std::u16string& out);

// Parses the GS1 list JSON written by the GS1 format page. out is emptied first;
// entries that are not objects with string "code" and "value" and an integer
// "type" are skipped. True when at least one entry results.
bool ParseGs1Items(const char16_t* listJson, std::vector<Gs1Item>& out);

// Whether a rule is usable: a Lua script must load and run in a state without
// libraries and define a global `format`; a GS1 list must give an entry; a
// template must hold a {0} or {"name"} placeholder.
bool ValidateFieldFormat(int formatType, const char16_t* format);

// Every {0} placeholder, then every {"name"} placeholder of a template, each as
// written and in order of appearance. out is emptied first; true when any found.
bool ListFormatPlaceholders(const char16_t* format, std::vector<std::u16string>& out);

}  // namespace tarnok
