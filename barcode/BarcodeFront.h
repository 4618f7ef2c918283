#pragma once
// The single entry into the barcode symbologies: check a text, encode it and
// build the symbol as a GDI+ path of filled rectangles (and, for 1-D symbols,
// the human-readable text as glyph outlines) with its extent. Nothing here
// paints; callers fill the path with their own brush and transform. The
// functions keep no state between calls and never throw.

#include <string>
#include <vector>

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
// content the encoder refuses. bars, when given, also receives the bar
// rectangles of the path; barsOnly with bars and no text shown leaves the path
// empty (AddRectangles of the bars makes the same path when it is needed).
bool DrawBarcode1D(Gdiplus::GraphicsPath* path, Gdiplus::Size* size, const char16_t* symbology,
                   const char16_t* text, int narrowWidth, int barHeight, int textAlign, bool autoCheckDigit,
                   bool showStars, bool showText, bool textOnTop, float wideRatio, const win::LOGFONTW* font,
                   std::vector<Gdiplus::Rect>* bars = nullptr, bool barsOnly = false);

// The content as the symbology's encoder leaves it (check characters added as
// DrawBarcode1D adds them, padding); false for an unknown name or refused
// content. A printer command that is to print the designed symbol sends this.
bool EncodedBarcodeText(const char16_t* symbology, const char16_t* text, bool autoCheckDigit,
                        std::u16string& out);

// The Code 128 symbol values that "Code 128" (automatic code sets) draws for
// text: start code, code-set switches and data, without checksum and stop.
bool Code128AutoValues(const char16_t* text, std::vector<int>& out);

// The shape of a 2-D symbol as DrawBarcode2D builds it, for the printer
// commands that must ask for the same one: modules across and down (PDF417:
// data columns and rows), the PDF417 error correction level, and for QR Code
// the version drawn and the smallest version the data fits at the level.
struct Symbol2DShape {
    int columns = 0, rows = 0;
    int pdfEccLevel = 0;
    int qrVersion = 0, qrSmallestVersion = 0;
};
bool Barcode2DShape(const char16_t* symbology, const char16_t* text, int qrLevel, int qrVersion,
                    bool qrAutoExtend, int qrMask, Symbol2DShape& out);

// Builds a "QR Code", "PDF 417" or "Data Matrix" symbol: one rectangle per dark
// module, row 0 at the top. Module sizes below 1 count as 1. qrLevel 0-3
// (L M Q H), qrVersion 0 (smallest) or 1-40, qrAutoExtend, qrMask -1 (best) or
// 0-7 are used for QR Code only. false, with path and size untouched, for an
// unknown name, a module size above 10000, or a failed encoding.
bool DrawBarcode2D(Gdiplus::GraphicsPath* path, Gdiplus::Size* size, const char16_t* symbology,
                   const char16_t* text, int moduleWidth, int moduleHeight, int qrLevel, int qrVersion,
                   bool qrAutoExtend, int qrMask);

}  // namespace tarnok
