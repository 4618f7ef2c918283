#pragma once
// Test helpers over built symbol paths: the rectangles among their figures, and
// a raster of the filled path for zxing-cpp.

#include <vector>

#include "barcode/tests/SymbolRaster.h"
#include "platform/gdiplus/GdiPlus.h"

namespace barcode_test {

struct IntRect {
    int x, y, w, h;
    bool operator==(const IntRect&) const = default;
};

// Figures of four axis-aligned points (the bars and modules), in path order.
std::vector<IntRect> RectanglesOf(const Gdiplus::GraphicsPath& path);
// Bounds of everything that is not such a rectangle (the glyphs); empty when none.
bool GlyphBounds(const Gdiplus::GraphicsPath& path, Gdiplus::RectF& bounds);

// Fills the path black on white into a 24-bit bitmap (smoothing off) with a
// quiet zone of `quiet` units, and returns it as a grey raster.
Raster RasterPath(const Gdiplus::GraphicsPath& path, const Gdiplus::Size& size, int quiet);

}  // namespace barcode_test
