/*
 * Paints the splash into an off-screen 24-bit bitmap: first the artwork, then four text lines in
 * one font and colour. VersionLine and NoticeLine build their text from the version and year given
 * to the constructor; DescriptionLine and ClosingLine return fixed text. GetBitmap returns null
 * until OnInitDialog has succeeded.
 */
#include "app/WelcomeDlg.h"

#include <string>

#include "platform/gdiplus/GdiPlus.h"

namespace {

// Widens each byte to one char16_t, which is correct only for ASCII input such as the digits from
// to_string.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The artwork: a deep blue sky banded towards teal, a white label with a
// barcode and two text rules on it, and a pale footer that carries the text.
void DrawArtwork(Gdiplus::Graphics& g) {
    using namespace Gdiplus;
    const int bandHeight = 10;
    // There are 34 bands of 10 rows covering rows 0 to 339, each coloured from its top row. For y
    // = 170, t = 127 gives the colour (28, 94, 135).
    for (int y = 0; y < 340; y += bandHeight) {
        int t = y * 255 / 340;
        SolidBrush band(Color(static_cast<BYTE>(18 + t / 12), static_cast<BYTE>(52 + t / 3),
                              static_cast<BYTE>(110 + t / 5)));
        g.FillRectangle(&band, 0, y, CWelcomeDlg::kWidth, bandHeight);
    }
    SolidBrush footer(Color(244, 246, 248));
    // The footer fills rows 340 to 479; the accent then covers its top 4 rows.
    g.FillRectangle(&footer, 0, 340, CWelcomeDlg::kWidth, CWelcomeDlg::kHeight - 340);
    SolidBrush accent(Color(0, 150, 136));
    g.FillRectangle(&accent, 0, 340, CWelcomeDlg::kWidth, 4);

    // The label, with a shadow.
    SolidBrush shadow(Color(60, 0, 0, 0));
    // The shadow is offset 6 pixels right and down and drawn first, so the paper leaves only its
    // outer edge visible.
    g.FillRectangle(&shadow, 86, 96, 236, 160);
    SolidBrush paper(Color(255, 255, 255));
    g.FillRectangle(&paper, 80, 90, 236, 160);
    SolidBrush ink(Color(38, 38, 38));
    // Bars of varying width (a fixed pattern, not a real symbol).
    const int widths[] = {2, 1, 3, 1, 1, 2, 4, 1, 2, 1, 3, 2, 1, 1, 2, 3, 1, 2, 1, 4, 1, 2, 2, 1, 3, 1, 1, 2};
    // The bars alternate dark and light, starting dark, at 3 pixels per width unit. The 51 units
    // run from x 104 to 257, inside the label.
    int x = 104;
    bool dark = true;
    for (int w : widths) {
        if (dark) g.FillRectangle(&ink, x, 112, w * 3, 70);
        x += w * 3;
        dark = !dark;
    }
    SolidBrush rule(Color(180, 186, 192));
    g.FillRectangle(&rule, 104, 198, 188, 8);
    g.FillRectangle(&rule, 104, 216, 120, 8);
    g.FillEllipse(&accent, 268, 206, 24, 24);
}

}  // namespace

CWelcomeDlg::CWelcomeDlg(std::optional<ProgramVersion> version, int year) : version_(version), year_(year) {}

CWelcomeDlg::~CWelcomeDlg() = default;

std::u16string CWelcomeDlg::VersionLine() const {
    // Without a version, only the name is shown.
    if (!version_) return u"乔码森";
    // Version 3.2 build 105 gives "V3.2 Build 105" after the prefix.
    return u"乔码森专业版  V" + Ascii(std::to_string(version_->major)) + u"." +
           Ascii(std::to_string(version_->minor)) + u" Build " + Ascii(std::to_string(version_->build));
}

std::u16string CWelcomeDlg::NoticeLine() const { return u"版权所有 © 2015-" + Ascii(std::to_string(year_)); }

const char16_t* CWelcomeDlg::DescriptionLine() { return u"标签设计 · 批量打印 · 数据绑定"; }

const char16_t* CWelcomeDlg::ClosingLine() { return u"正在启动，请稍候……"; }

bool CWelcomeDlg::OnInitDialog() {
    using namespace Gdiplus;
    bitmap_ = std::make_unique<Bitmap>(kWidth, kHeight, PixelFormat24bppRGB);
    if (bitmap_->GetLastStatus() != Ok) {
        // The failed bitmap is released, so GetBitmap returns null.
        bitmap_.reset();
        return false;
    }
    Graphics g(bitmap_.get());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawArtwork(g);
    Font font(u"宋体", 14.0f, FontStyleRegular, UnitPixel);
    SolidBrush text(Color(0x26, 0x26, 0x26));
    auto draw = [&](const std::u16string& s, float x, float y) {
        g.DrawString(s.c_str(), static_cast<INT>(s.size()), &font, PointF(x, y), nullptr, &text);
    };
    // All the text lines sit in the footer, below row 340.
    draw(VersionLine(), 30, 373);
    draw(DescriptionLine(), 30, 393);
    draw(NoticeLine(), 30, 423);
    const std::u16string closing = ClosingLine();
    SizeF size;
    g.MeasureString(closing.c_str(), static_cast<INT>(closing.size()), &font, SizeF(10000, 1000), nullptr,
                    &size);
    // The measured width centres the closing line: x = (400 - width) / 2.
    draw(closing, (kWidth - size.Width) / 2, 455);
    return true;
}
