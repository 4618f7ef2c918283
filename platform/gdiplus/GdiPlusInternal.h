#pragma once
// Helpers shared by the core files of the drawing layer; not part of its API.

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

}  // namespace Gdiplus::internal
