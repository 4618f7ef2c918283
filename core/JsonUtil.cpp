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

// The styled writer of this jsoncpp escapes every non-ASCII character; label
// files have always carried such text as plain UTF-8, so the escapes of
// non-ASCII characters are turned back into UTF-8. Control characters, quotes
// and backslashes stay escaped; an unpaired surrogate stays as its escape.
std::string UnescapeNonAscii(const std::string& text) {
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

}  // namespace

std::string WriteStyledJson(const Json::Value& v) { return UnescapeNonAscii(StyledJsonText(v)); }

}  // namespace tarnok
