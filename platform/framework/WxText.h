#pragma once
// Model text (UTF-16) to and from the wide text of wx and the HTML engine (UTF-32 here).

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

namespace tarnok::framework {

// wchar_t holds code points on this platform (UTF-32); UTF-16 pairs become one.
inline std::wstring ToWide(const std::u16string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

inline std::u16string FromWide(const std::wstring& s) {
    std::u16string out;
    out.reserve(s.size());
    for (wchar_t w : s) {
        const auto c = static_cast<char32_t>(w);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace tarnok::framework
