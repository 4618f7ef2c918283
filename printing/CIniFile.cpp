/*
 * Wraps a private-profile ini engine behind UTF-16 strings: each method converts its section, key,
 * value and the stored path to UTF-8, makes one win:: engine call, and converts any text result
 * back. The only state is path_ and the two section-list limits, so the methods can be called in
 * any order.
 */
#include "printing/CIniFile.h"

#include "core/TextHelpers.h"
#include "platform/win/IniEngine.h"

namespace tarnok {

uint32_t CIniFile::GetString(const std::u16string& section, const std::u16string& key,
                             std::u16string& out) const {
    // A missing key reads as the empty default, so out becomes "" and 0 is returned.
    out = Utf8StringToWide(win::GetPrivateProfileString(WideStringToUtf8(section), WideStringToUtf8(key), "",
                                                        WideStringToUtf8(path_)));
    // Example: a 300-unit value whose 259th unit is a lead surrogate is cut to 259 and then to
    // 258, so the returned length can be one less than kMaxValueChars.
    if (out.size() > kMaxValueChars) {
        out.resize(kMaxValueChars);
        // Never leave half of a surrogate pair behind.
        if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    }
    // The count is taken after the cut, so it is never above 259.
    return static_cast<uint32_t>(out.size());
}

int CIniFile::GetInt(const std::u16string& section, const std::u16string& key, int def) const {
    return win::GetPrivateProfileInt(WideStringToUtf8(section), WideStringToUtf8(key), def,
                                     WideStringToUtf8(path_));
}

bool CIniFile::WriteInt(const std::u16string& section, const std::u16string& key, int value) {
    return win::WritePrivateProfileValue(WideStringToUtf8(section), WideStringToUtf8(key),
                                         std::to_string(value), WideStringToUtf8(path_));
}

bool CIniFile::WriteString(const std::u16string& section, const std::u16string& key,
                           const std::u16string& value) {
    return win::WritePrivateProfileValue(WideStringToUtf8(section), WideStringToUtf8(key),
                                         WideStringToUtf8(value), WideStringToUtf8(path_));
}

bool CIniFile::WriteValues(const std::u16string& section,
                           const std::vector<std::pair<std::u16string, std::u16string>>& values) {
    std::vector<std::pair<std::string, std::string>> utf8;
    utf8.reserve(values.size());
    // Every pair is converted first, so the engine gets the whole set in one call.
    for (const auto& [key, value] : values) utf8.emplace_back(WideStringToUtf8(key), WideStringToUtf8(value));
    return win::WritePrivateProfileValues(WideStringToUtf8(section), utf8, WideStringToUtf8(path_));
}

bool CIniFile::DeleteKey(const std::u16string& section, const std::u16string& key) {
    return win::DeletePrivateProfileKey(WideStringToUtf8(section), WideStringToUtf8(key),
                                        WideStringToUtf8(path_));
}

bool CIniFile::DeleteSection(const std::u16string& section) {
    return win::DeletePrivateProfileSection(WideStringToUtf8(section), WideStringToUtf8(path_));
}

uint32_t CIniFile::GetSectionNames(std::vector<std::u16string>& out) const {
    out.clear();
    // 512 x 50 = 25600 characters of room; each name costs its length plus one for its terminator.
    const size_t capacity = static_cast<size_t>(sectionNameChars_) * static_cast<size_t>(maxSections_);
    size_t used = 0;
    for (const auto& name : win::GetPrivateProfileSectionNames(WideStringToUtf8(path_))) {
        std::u16string wide = Utf8StringToWide(name);
        // Names "A" and "Print" use 2 + 6 = 8. The first empty name, or the first name that would
        // pass 25600, ends the list, and no later name is tried even if it would fit.
        if (wide.empty() || used + wide.size() + 1 > capacity) break;
        used += wide.size() + 1;
        out.push_back(std::move(wide));
    }
    return static_cast<uint32_t>(used);
}

}  // namespace tarnok
