#pragma once
// One unit rule for font sizes everywhere: an element's height h (0.01 mm) is
// round(h × 72 / 2540) points, and n points are stored as round(n × 2540 / 72).
// The font dialog works in pixels at the screen's DPI; its heights are
// converted with that same DPI both ways. Rounding is MulDiv's: to nearest,
// halves away from zero.

#include <string>

#include "platform/win/WinTypes.h"

namespace editors {

int HeightToPoints(int height);
int PointsToHeight(int points);
int PointsToPixels(int points, int dpi);
int PixelsToPoints(int pixels, int dpi);

// The font of a text dialog: the element's font record with its height as the
// font dialog keeps it (negative pixels at the screen DPI).
class DialogFont {
public:
    DialogFont(const win::LOGFONTW& elementFont, int screenDpi);
    // A new element's font: 9 points, weight 400, "宋体".
    static DialogFont Default(int screenDpi);

    const win::LOGFONTW& Dialog() const { return font_; }
    win::LOGFONTW& Dialog() { return font_; }
    int Points() const;
    // "%s(%dpt)": face and points; empty when the height is not a character height.
    std::u16string Caption() const;
    // The element's font record, its height in 0.01 mm.
    win::LOGFONTW ToElement() const;

private:
    win::LOGFONTW font_;
    int dpi_;
};

}  // namespace editors
