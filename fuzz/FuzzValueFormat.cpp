// libFuzzer target: the format rules of data-bound fields applied to records.
// Rules and records both come from outside (label files people exchange, print
// rows), so no rule on any record may crash, hang or blow up memory. A Lua
// script runs in the format worker process (stopped at its deadline whatever it
// does) and once more in this process, so that the fuzzer sees into the engine
// and its instruction and memory limits.
//
// Input: byte 0 picks the rule's kind and options, then the rule (UTF-8) up to
// the first NUL, then the rows JSON (one record or an array of records).

#include <json/reader.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/LuaSandbox.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

namespace {

using namespace tarnok;

bool ParseRows(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    // 0 template, 1 Lua, 2 GS1, 3 any other value (a template as well).
    static const int kTypes[] = {FieldFormatTemplate, FieldFormatLua, FieldFormatGs1, 7};
    const int formatType = kTypes[options & 3];
    const bool humanReadable = (options & 4) != 0;
    const unsigned index = (options >> 3) & 3;

    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t restSize = size - 1;
    const void* nul = std::memchr(rest, 0, restSize);
    const size_t ruleLen = nul ? static_cast<size_t>(static_cast<const char*>(nul) - rest) : restSize;
    const std::u16string rule = Utf8StringToWide(std::string(rest, ruleLen));
    const std::string rowsText = nul ? std::string(rest + ruleLen + 1, restSize - ruleLen - 1) : "null";

    Json::Value rows;
    if (!ParseRows(rowsText, rows)) rows = Json::Value();
    const std::u16string field = u"F";

    std::vector<std::u16string> placeholders;
    const bool hasPlaceholders = ListFormatPlaceholders(rule.c_str(), placeholders);
    for (const std::u16string& p : placeholders)
        if (p.size() < 3 || p.front() != u'{' || p.back() != u'}') std::abort();
    const bool valid = ValidateFieldFormat(formatType, rule.c_str());
    if ((formatType == FieldFormatTemplate || formatType == 7) && valid != hasPlaceholders) std::abort();

    std::u16string out;
    std::u16string atOut = u"untouched";
    const bool ok =
        FormatFieldValueAt(humanReadable, formatType, rule.c_str(), field.c_str(), rows, index, atOut);
    const Json::Value* record =
        rows.isArray() ? (index < rows.size() ? &rows[index] : nullptr) : (index == 0 ? &rows : nullptr);
    const bool isRecord = record && (record->isNull() || record->isObject());
    if (!isRecord && (ok || atOut != u"untouched")) std::abort();
    if (isRecord) {
        if (formatType != FieldFormatLua) {  // a script has run once on this record already
            FormatFieldValue(!humanReadable, formatType, rule.c_str(), field.c_str(), *record, out);
            if (!ok && formatType != FieldFormatGs1) std::abort();  // a template never fails
            // Without placeholders a template is its own value.
            if (formatType != FieldFormatGs1 && !hasPlaceholders && atOut != rule) std::abort();
        }
        if (formatType == FieldFormatLua) {
            std::string engineOut;
            if (!EvaluateLuaFormatScript(WideStringToUtf8(rule), *record, engineOut, LuaLimits{}) &&
                !engineOut.empty()) {
                std::abort();  // a failure leaves no text behind
            }
        }
        std::vector<Gs1Item> items;
        ParseGs1Items(rule.c_str(), items);

        std::string text;
        std::u16string wide;
        if (record->isObject()) {
            for (const std::string& name : record->getMemberNames()) {
                JsonMemberToText(name.c_str(), *record, text);
                JsonGetTextWide(*record, Utf8StringToWide(name).c_str(), wide);
                JsonGetArrayText(name.c_str(), *record, text);
            }
        }
    }
    std::string text;
    JsonRowGetText(rows, index, field.c_str(), text);
    JsonRowGetArrayText(rows, index, field.c_str(), text);
    return 0;
}
