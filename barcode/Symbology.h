#pragma once
// The one table of symbologies: dispatch, content checks, samples and the tests
// all read it. Names compare case-insensitively (ASCII).

#include <span>
#include <string>
#include <string_view>

namespace tarnok::barcode {

enum class Layout1D { Module, WideNarrow, Ean8, Ean13, UpcA, UpcE, Postnet };

// Which human-readable text the layout gets.
enum class TextShown {
    Caller,          // the caller's text as given
    WithCheck,       // the text as the encoder left it (check characters, padding)
    WithCheckStars,  // as WithCheck, enclosed in "*" when the caller asks for stars
    None,
};

// Character classes of the content check; each agrees with its encoder, so a
// text that passes always encodes.
enum class CharClass { Codabar, Code11, Code39, Code93, Below128, Below96, From32To127, Digit };

// Runs the symbology's encoder on text (which the encoder may extend) and writes
// the symbol string; throws BarcodeLib::EncodeError on refused content.
using EncodeFn = void (*)(std::u16string& text, std::u16string& out, bool addCheck);

struct Symbology1D {
    const char16_t* name;
    EncodeFn encode;
    Layout1D layout;
    bool alwaysCheck;  // the front end asks for the check whatever the caller passed
    bool usesRatio;
    TextShown shown;
    CharClass chars;
    int lengthWithCheck;      // required length with autoCheckDigit; 0 for any
    int lengthWithoutCheck;   // required length without; 0 for any
    bool evenLength;          // only pairs of digits can be encoded (Code 128 C)
    bool verifiesCheckDigit;  // a given check digit must be the right one (EAN/UPC)
    const char16_t* sampleWithoutCheck;
    const char16_t* sampleWithCheck;
};

enum class Symbology2DKind { QrCode, Pdf417, DataMatrix };

struct Symbology2D {
    const char16_t* name;
    Symbology2DKind kind;
};

std::span<const Symbology1D> Symbologies1D();
std::span<const Symbology2D> Symbologies2D();

bool NamesEqual(std::u16string_view a, std::u16string_view b);
const Symbology1D* FindSymbology1D(std::u16string_view name);
const Symbology2D* FindSymbology2D(std::u16string_view name);

bool IsCharInClass(CharClass cls, char16_t ch);

}  // namespace tarnok::barcode
