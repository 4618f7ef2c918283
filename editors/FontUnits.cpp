/*
 * Converts font heights between 0.01 mm, points and screen pixels, and wraps an element's font
 * record so the font dialog can edit it in pixels. DialogFont takes the element height in, Points
 * and Caption read it in pixels, and ToElement turns it back. Each round trip passes through whole
 * points.
 */
#include "editors/FontUnits.h"

#include <cstdio>

namespace editors {

namespace {
// A DPI of zero or less is treated as 96.
int Dpi(int dpi) { return dpi > 0 ? dpi : 96; }
}  // namespace

// Worked example: 317 × 72 / 2540 ≈ 8.99, which rounds to 9 points.
int HeightToPoints(int height) { return win::MulDiv(height, 72, 2540); }
// Worked example: 9 × 2540 / 72 = 317.5, which rounds to 318.
int PointsToHeight(int points) { return win::MulDiv(points, 2540, 72); }
int PointsToPixels(int points, int dpi) { return win::MulDiv(points, Dpi(dpi), 72); }
int PixelsToPoints(int pixels, int dpi) { return win::MulDiv(pixels, 72, Dpi(dpi)); }

DialogFont::DialogFont(const win::LOGFONTW& elementFont, int screenDpi)
    : font_(elementFont), dpi_(Dpi(screenDpi)) {
    // The stored height may have either sign; its size is taken as 0.01 mm.
    int h = elementFont.lfHeight < 0 ? -elementFont.lfHeight : elementFont.lfHeight;
    // The result is negative, which makes it a character height. Example: 318 becomes 9 pt, which
    // is -12 px at 96 DPI or -15 px at 120 DPI.
    font_.lfHeight = -PointsToPixels(HeightToPoints(h), dpi_);
}

DialogFont DialogFont::Default(int screenDpi) {
    win::LOGFONTW lf;
    lf.lfHeight = PointsToHeight(9);
    lf.lfWeight = win::FW_NORMAL;
    win::SetFaceName(lf, u"宋体");
    return DialogFont(lf, screenDpi);
}

int DialogFont::Points() const {
    int h = font_.lfHeight < 0 ? -font_.lfHeight : font_.lfHeight;
    return PixelsToPoints(h, dpi_);
}

std::u16string DialogFont::Caption() const {
    if (font_.lfHeight >= 0) return std::u16string();
    char buf[24];
    // The points are formatted as ASCII and widened one char at a time.
    std::snprintf(buf, sizeof buf, "(%dpt)", Points());
    std::u16string out = win::GetFaceName(font_);
    for (const char* p = buf; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    return out;
}

win::LOGFONTW DialogFont::ToElement() const {
    win::LOGFONTW lf = font_;
    // The height goes back through whole points. Example: -12 px at 96 DPI gives 9 pt, which gives
    // 318.
    lf.lfHeight = PointsToHeight(Points());
    return lf;
}

}  // namespace editors
