#pragma once
// The single entry into the barcode symbologies: check a text, encode it and
// build the symbol as a GDI+ path of filled rectangles (and, for 1-D symbols,
// the human-readable text as glyph outlines) with its extent. Nothing here
// paints; callers fill the path with their own brush and transform. The
// functions keep no state between calls and never throw.

#include "barcode/BarcodeText.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

// The tallest bar a 1-D symbol takes, in dots: a bar of 10 m (the longest
// length a label file holds) at 2400 dpi, far inside int with its text added.
inline constexpr int kMaxBarHeight = 1 << 20;

// Builds a 1-D symbol. size receives {width, height} in the unit of
// narrowWidth (printer dots). textAlign: 0 left, 1 centre, 2 right, 3 spread.
// font: a logical font or null (Arial, 9 narrow widths). false, with path and
// size untouched, for an unknown name, a null text, narrowWidth below 1 or
// above 10000, barHeight above kMaxBarHeight, a wide:narrow ratio that makes
// wide elements no wider than narrow ones (symbologies that use it), or
// content the encoder refuses.
bool DrawBarcode1D(Gdiplus::GraphicsPath* path, Gdiplus::Size* size, const char16_t* symbology,
                   const char16_t* text, int narrowWidth, int barHeight, int textAlign, bool autoCheckDigit,
                   bool showStars, bool showText, bool textOnTop, float wideRatio, const win::LOGFONTW* font);

// Builds a "QR Code", "PDF 417" or "Data Matrix" symbol: one rectangle per dark
// module, row 0 at the top. Module sizes below 1 count as 1. qrLevel 0-3
// (L M Q H), qrVersion 0 (smallest) or 1-40, qrAutoExtend, qrMask -1 (best) or
// 0-7 are used for QR Code only. false, with path and size untouched, for an
// unknown name, a module size above 10000, or a failed encoding.
bool DrawBarcode2D(Gdiplus::GraphicsPath* path, Gdiplus::Size* size, const char16_t* symbology,
                   const char16_t* text, int moduleWidth, int moduleHeight, int qrLevel, int qrVersion,
                   bool qrAutoExtend, int qrMask);

}  // namespace tarnok
