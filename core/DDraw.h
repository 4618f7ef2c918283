#pragma once
// Drawing helpers shared by the element kinds: opaque colours, outline pens
// with the five dash styles, the green selection frame, the rotation scope and
// fonts sized so that one text line is the LOGFONTW height.

#include <memory>
#include <vector>

#include "core/DElement.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

// A COLORREF as an opaque GDI+ colour.
Gdiplus::Color OpaqueColor(COLORREF c);
// The dash entries given to a pen of width w for dash style 1..4 (empty: solid).
// Every outline, drawn or rasterised, uses these.
std::vector<float> DashEntries(int dashStyle, float w);
// Outline pen of width w pixels with dash style 0..4 (others solid).
std::unique_ptr<Gdiplus::Pen> MakeOutlinePen(COLORREF color, float width, int dashStyle);
// The 1-pixel dashed frame of a selected element.
void DrawSelectionFrame(Gdiplus::Graphics& g, float x, float y, float w, float h);

// Saves the graphics state and puts a rotation about (cx, cy) in front of the
// world transform; restores the state when it goes out of scope. Does nothing
// for angle 0.
class RotationScope {
public:
    RotationScope(Gdiplus::Graphics& g, int angle, float cx, float cy);
    ~RotationScope();
    RotationScope(const RotationScope&) = delete;
    RotationScope& operator=(const RotationScope&) = delete;

private:
    Gdiplus::Graphics& g_;
    Gdiplus::GraphicsState state_ = 0;
    bool active_ = false;
};

// GDI+ font style bits of a LOGFONTW: bold from weight 700.
int FontStyleOf(const LOGFONTW& lf);
// The family of the face name (falls back to sans-serif inside the layer).
std::unique_ptr<Gdiplus::FontFamily> MakeFontFamily(const LOGFONTW& lf);
// Em size that makes one line lineHeight high: lineHeight x em height / line spacing.
float EmSizeForLineHeight(const Gdiplus::FontFamily& family, int style, float lineHeight);
// A pixel-unit font whose line is lineHeight pixels (or units) high.
std::unique_ptr<Gdiplus::Font> MakeLineFont(const LOGFONTW& lf, float lineHeight);

// The process's measuring graphics (screen-like, 96 dpi).
Gdiplus::Graphics& MeasuringGraphics();

}  // namespace tarnok
