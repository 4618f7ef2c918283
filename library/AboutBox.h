#pragma once
// The about box's texts, headless: the version line from the program file's
// own version information and the copyright line ending at the current year.
// The window (app/wx/AboutDlg) writes them into its page.

#include <string>

namespace module {
struct ProductVersion;
}

namespace about {
inline constexpr const char16_t* kTitle = u"关于乔码森";
inline constexpr const char* kChangeLogUrl = "https://tarnok.example.org/changelog";
inline constexpr const char* kWebSiteUrl = "https://tarnok.example.org/";
}  // namespace about

struct AboutTexts {
    std::u16string versionLine;  // empty: the page keeps its placeholder
    std::u16string copyrightLine;
};

// "乔码森－条码标签打印软件 V<major>.<minor> Build <build> 专业版"; the fourth number is not shown.
std::u16string AboutVersionLine(const module::ProductVersion& version);
// The copyright statement whose year range ends at year.
std::u16string AboutCopyrightLine(int year);
// Both lines for the program file at programPath in the given year.
AboutTexts MakeAboutTexts(const std::string& programPath, int year);
// The current local year.
int CurrentLocalYear();
