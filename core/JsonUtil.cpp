#include "core/JsonUtil.h"

#include <json/reader.h>
#include <json/writer.h>

#include "core/ValueFormat.h"

namespace tarnok {

bool IsJsonInteger(const Json::Value& v) {
    if (v.type() == Json::intValue) return true;
    return v.type() == Json::uintValue && v.isInt();
}

bool ParseJson(const std::string& text, Json::Value& out) {
    try {
        Json::Reader reader;
        return reader.parse(text, out, false);
    } catch (...) {
        // jsoncpp throws on pathological input such as excessive nesting.
        out = Json::Value();
        return false;
    }
}

std::string WriteStyledJson(const Json::Value& v) { return UnescapeNonAsciiJson(StyledJsonText(v)); }

}  // namespace tarnok
