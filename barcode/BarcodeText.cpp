#include "barcode/BarcodeText.h"

#include <string>

#include "barcode/BarcodeEncoders.h"
#include "barcode/Symbology.h"

namespace tarnok {

using barcode::FindSymbology1D;
using barcode::FindSymbology2D;
using barcode::IsCharInClass;

bool IsValidBarcodeText(bool autoCheckDigit, const char16_t* symbology, const char16_t* text) {
    if (!symbology || !*symbology || !text || !*text) return false;
    const auto* s = FindSymbology1D(symbology);
    if (!s) return FindSymbology2D(symbology) != nullptr;
    std::u16string content(text);
    for (char16_t c : content)
        if (!IsCharInClass(s->chars, c)) return false;
    int required = autoCheckDigit ? s->lengthWithCheck : s->lengthWithoutCheck;
    if (required && static_cast<int>(content.size()) != required) return false;
    if (s->evenLength && content.size() % 2 != 0) return false;
    // The encoder has the last word (check digits, number systems, pairs), so
    // that the check never accepts what drawing would refuse.
    try {
        std::u16string out;
        s->encode(content, out, autoCheckDigit || s->alwaysCheck);
        return !out.empty();
    } catch (const BarcodeLib::EncodeError&) {
        return false;
    }
}

std::u16string BarcodeTextError(bool autoCheckDigit, const char16_t* symbology, const char16_t* text) {
    if (IsValidBarcodeText(autoCheckDigit, symbology, text)) return {};
    const auto* s = symbology ? FindSymbology1D(symbology) : nullptr;
    if (s && text) {
        // The table refused first or the encoder did: either way the encoder
        // names what is wrong in most cases.
        try {
            std::u16string content(text), out;
            s->encode(content, out, autoCheckDigit || s->alwaysCheck);
        } catch (const BarcodeLib::EncodeError& e) {
            if (!e.Message().empty()) return e.Message();
        }
    }
    return u"Parser Error";
}

bool IsValidBarcodeChar(bool autoCheckDigit, const char16_t* symbology, int position, char16_t ch) {
    if (!symbology || !*symbology) return false;
    const auto* s = FindSymbology1D(symbology);
    if (!s || position < 0 || !IsCharInClass(s->chars, ch)) return false;
    int required = autoCheckDigit ? s->lengthWithCheck : s->lengthWithoutCheck;
    return required == 0 || position < required;
}

const char16_t* GetSampleBarcodeText(bool autoCheckDigit, const char16_t* symbology) {
    if (!symbology || !*symbology) return u"";
    const auto* s = FindSymbology1D(symbology);
    if (!s) return u"123456";
    return autoCheckDigit ? s->sampleWithCheck : s->sampleWithoutCheck;
}

}  // namespace tarnok
