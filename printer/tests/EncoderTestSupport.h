#pragma once
// Fixture code shared by the printer-language encoder tests: elements built
// from records, golden jobs compared with the test data (core/tests/GoldenFile.h),
// and codes read back from a graphic's dots with a real barcode reader.

#include <ZXing/BarcodeFormat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tests/GoldenFile.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KShapes.h"
#include "labelfile/KText.h"
#include "printer/BaseEncoder.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok::testing {

// ---- elements from records; numbers are label units read at `dpi` ----

std::unique_ptr<KLine> MakeLine(int dpi, int x1, int y1, int x2, int y2, int pen, int dash = 0);
std::unique_ptr<KBox> MakeBox(int dpi, int x, int y, int w, int h, int pen);
// Arial text of `height`, `width` wide; weight 0 leaves the record's default.
std::unique_ptr<KLabel> MakeText(int dpi, int x, int y, int height, const char16_t* text, int weight = 0,
                                 int width = 300);
// A text record with its content, 600 x 200 at a height of 150 (Arial).
std::unique_ptr<KLabel> MakeTextRecord(int dpi, const char* content, int x, int y);
// Codes set up after construction: narrow bar 2, 60 high, no human-readable line.
std::unique_ptr<KBarcode> MakeCode1D(int dpi, const char16_t* symbology, const char16_t* value, int x, int y,
                                     int angle);
// Modules of 4 x 4, QR level 1.
std::unique_ptr<KBarcode2D> MakeCode2D(int dpi, const char16_t* symbology, const char16_t* value, int x,
                                       int y, int angle);

// A one-label paper block of 1000 x 500 label units for `language`.
vmq::PaperBlock MakePaperRecord(int dpi, const char* language, int rotation);
std::unique_ptr<KPaper> MakePaper(int dpi, const vmq::PaperBlock& block);

// A w x h PNG, its left half black.
std::vector<uint8_t> HalfBlackPng(int w, int h);

// The kinds the row languages always rasterise, each at (10, 10) in dots.
struct RasterKind {
    std::unique_ptr<KElement> element;
    int width, height;  // the raster before any turn
    const char* why;
};
std::vector<RasterKind> RasterKinds(int dpi, int angle);

// ---- jobs ----

// Begin, every element, End; the output after a leading 'x' that must be kept.
std::string Encode(BaseEncoder& e, const std::vector<KElement*>& elements);
// CR LF shown as line ends, so a failing comparison reads as a page.
std::string WithoutCr(const std::string& bytes);
// The CR LF-ended lines of `text`; a last line without CR LF is left out.
std::vector<std::string> CrLfLines(const std::string& text);

// ---- codes ----

struct CodeReading {
    bool tryRotate = false;
    bool bytes = false;  // the raw bytes instead of the decoded text
};
// The content a barcode reader finds in `image`, or "<unread>".
std::string ReadCode(const GreyImage& image, ZXing::BarcodeFormat format, CodeReading how = {});

}  // namespace tarnok::testing
