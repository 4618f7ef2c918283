#pragma once
// Helpers shared by the core files of the drawing layer; not part of its API.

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

}  // namespace Gdiplus::internal
