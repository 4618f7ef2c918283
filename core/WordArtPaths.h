#pragma once
// The word-art warp, written once for every renderer: the designer, the
// print-side element and the raster pipeline build their glyph paths here and
// only choose the box, the em size and how to paint.

#include <functional>
#include <string>
#include <vector>

#include "core/DDraw.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

// Where and how the text is laid out: the box and em size in the caller's
// device units (pixels at a zoom, or printer dots).
struct WordArtLayout {
    float x = 0, y = 0, width = 0, height = 0;
    float emSize = 0;
    int style = 0;  // 0..7; other values lay out as 0
    int angleStep = 0;
};

// The text split into characters; a surrogate pair stays one character.
std::vector<std::u16string> SplitWordArtCharacters(const std::u16string& text);

// Builds the glyph paths of the text in the layout's box, unrotated, and hands
// each to paint: one path per character for the ellipse and arc styles (1, 6,
// 7), one path for the whole warped text otherwise. An empty text, or a text
// whose outline has no area, paints nothing.
void BuildWordArtPaths(const std::u16string& text, const Gdiplus::FontFamily& family, int fontStyle,
                       const WordArtLayout& layout,
                       const std::function<void(const Gdiplus::GraphicsPath&)>& paint);

// The same from a LOGFONTW whose line is lineHeight device units high (the em
// size follows from the family's metrics; an uninstalled face falls back to
// the layer's sans-serif, metrics included). The box is x, y, width, height.
void BuildWordArtPaths(const std::u16string& text, const LOGFONTW& font, float lineHeight, float x, float y,
                       float width, float height, int style, int angleStep,
                       const std::function<void(const Gdiplus::GraphicsPath&)>& paint);

}  // namespace tarnok
