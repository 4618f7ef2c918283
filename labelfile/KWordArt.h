#pragma once
// Print-side word art: a short text drawn as glyph outlines, warped by one of
// eight styles with the designer's geometry (core/WordArtPaths.h), in dots.

#include <functional>
#include <string>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

class KWordArt : public KElement {
public:
    // Takes the record's text too.
    KWordArt(int dpi, const vmq::WordArtRecord& r);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    // The glyph paths of Draw in dots at (originX, originY), unrotated: what
    // Draw paints and what a rasteriser fills into its own bitmap.
    void BuildPaths(int originX, int originY,
                    const std::function<void(const Gdiplus::GraphicsPath&)>& paint) const;

    int x = 0, y = 0, width = 0, height = 0;  // tenths
    int outlineWidth = 0, fontHeight = 0;     // tenths
    bool outline = false;
    int xDots = 0, yDots = 0;
    int angle = 0;  // 0..359
    int widthDots = 0, heightDots = 0;
    int style = 0;
    int color = 0;
    int angleStep = 0;
    int outlineWidthDots = 0;
    win::LOGFONTW font;  // lfHeight in dots
    std::u16string text;
};

}  // namespace tarnok
