#pragma once
// Model text (UTF-16) to and from widget text, at the widget boundary only.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

namespace tarnok::framework {

inline wxString ToWx(const std::u16string& text) {
    if (text.empty()) return wxString();
    return wxString(reinterpret_cast<const char*>(text.data()), wxMBConvUTF16(),
                    text.size() * sizeof(char16_t));
}

// wxString holds code points (UTF-32 on this platform); each becomes one or two UTF-16 units.
inline std::u16string FromWx(const wxString& text) {
    std::u16string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const unsigned long c = static_cast<unsigned long>((*it).GetValue());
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
