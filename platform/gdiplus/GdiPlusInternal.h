#pragma once
// Helpers shared by the core files of the drawing layer; not part of its API.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace Gdiplus::internal {

// GDI+ row stride: rows padded to a multiple of 4 bytes.
INT StrideFor(INT width, PixelFormat format);
ARGB Premultiply(ARGB c);
ARGB Unpremultiply(ARGB c);
// How colours become one-bit pixels: luminance of at least half is white (1).
bool IsWhiteForOneBit(ARGB c);
// An affine matrix (m11, m12, m21, m22, dx, dy) cairo can invert.
inline bool Invertible(const double m[6]) {
    const double det = m[0] * m[3] - m[1] * m[2];
    return det != 0 && std::isfinite(det) && std::isfinite(m[4]) && std::isfinite(m[5]);
}

// The extent of path points as GetBounds measures it (curves by their own
// extremes), in double; n > 0. Extents of consecutive runs of whole figures
// combine by min and max into the extent of all of them.
struct Extents {
    double minX, maxX, minY, maxY;
    void Add(const Extents& o) {
        minX = std::min(minX, o.minX), maxX = std::max(maxX, o.maxX);
        minY = std::min(minY, o.minY), maxY = std::max(maxY, o.maxY);
    }
};
Extents ExtentsOf(const PointF* points, const BYTE* types, size_t n);
// The rectangle GetBounds reports for an extent.
RectF BoundsOf(const Extents& e);

}  // namespace Gdiplus::internal
