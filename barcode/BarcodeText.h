#pragma once
// Content checks and sample texts of the 1-D symbologies; the barcode editor's
// input filter, the designer's and the print context's content checks.

#include <string>

namespace tarnok {

// Whether text is acceptable content for the symbology: its character set and
// length rules, a given EAN/UPC check digit must be right, and the encoder must
// accept it, so that a text passed here always draws. Null or empty name or
// text: false. 2-D names take any non-empty text; an unknown name is refused
// (it could not be drawn).
bool IsValidBarcodeText(bool autoCheckDigit, const char16_t* symbology, const char16_t* text);

// Why IsValidBarcodeText refuses a text, in the symbology's own words (its
// encoder's message, e.g. "[Code128C] Invalid text length."), "Parser Error"
// where the encoder gives none; empty when the text is valid.
std::u16string BarcodeTextError(bool autoCheckDigit, const char16_t* symbology, const char16_t* text);

// Whether ch may stand at 0-based position in the content (the editor's input
// filter). Unknown or 2-D names: false.
bool IsValidBarcodeChar(bool autoCheckDigit, const char16_t* symbology, int position, char16_t ch);

// A constant text to preview a 1-D symbology with; every sample draws. Null or
// empty name: ""; a name outside the table: "123456".
const char16_t* GetSampleBarcodeText(bool autoCheckDigit, const char16_t* symbology);

}  // namespace tarnok
