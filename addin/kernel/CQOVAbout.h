#pragma once
// The designer's about box "关于 乔码森", headless: the version line from the
// add-in program's own version information, the copyright line ending at the
// local year, and where the picture stands (centred at the top).

#include <string>

#include "platform/win/WinTypes.h"

namespace module {
struct ProductVersion;
}

namespace tarnok {

class CQOVAbout {
public:
    enum Id { IDD = 13200, IDC_VERSION = 14037, IDC_COPYRIGHT = 15324 };
    static constexpr int kBitmap = 13376;
    // The picture's background, drawn transparent.
    static constexpr win::COLORREF kTransparent = 0x00C8D0D4;  // RGB(212, 208, 200)

    // Reads the version of the module at modulePath (the program that holds the dialog); without
    // version information the version text keeps the dialog's own.
    void OnInitDialog(const std::string& modulePath, int year);

    std::u16string title = u"关于 乔码森";
    std::u16string versionText = u"乔码森设计器";
    std::u16string copyrightText;
};

// "乔码森设计器 a.b.c.d 版".
std::u16string DesignerVersionLine(const module::ProductVersion& version);
// The picture's left edge: half of what the client area is wider, rounded to the nearest pixel.
int CentredLeft(int clientWidth, int bitmapWidth);

}  // namespace tarnok
