#pragma once
// The barcode elements' bridge to the symbology front end in barcode/: builds a
// symbol path for an element's settings and checks 1-D content.

#include <string>

#include "core/DElement.h"

namespace tarnok {

class DBarcode;
class DBarcode2D;

// The 1-D symbol in dots (bars and human-readable text); false when the
// symbology is unknown or refuses the content.
bool BuildBarcode1D(Gdiplus::GraphicsPath& path, int& columns, int& rows, const DBarcode& barcode,
                    int barHeight);
// The 2-D symbol in modules (one unit square per dark module).
bool BuildBarcode2D(Gdiplus::GraphicsPath& path, int& columns, int& rows, const DBarcode2D& barcode);
// Whether the text is acceptable 1-D content for the symbology.
bool CheckBarcodeText(bool autoCheckDigit, const std::u16string& symbology, const std::u16string& text);

}  // namespace tarnok
