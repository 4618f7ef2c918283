#include "barcode/Symbology.h"

#include "barcode/BarcodeEncoders.h"

namespace tarnok::barcode {

namespace {

template <class Encoder>
void EncodeWith(std::u16string& text, std::u16string& out, bool addCheck) {
    Encoder encoder;
    encoder.Encode(text, out, addCheck);
}

using L = Layout1D;
using T = TextShown;
using C = CharClass;
using namespace BarcodeLib;

// Codabar's sample holds data characters only: the encoder adds its own start
// and stop characters, and a sample with letters would preview nothing.
constexpr Symbology1D kTable1D[] = {
    {u"Codabar", EncodeWith<CodabarEncoder>, L::WideNarrow, false, true, T::Caller, C::Codabar, 0, 0, false,
     false, u"123", u"123"},
    {u"Code 11", EncodeWith<Code11Encoder>, L::Module, false, false, T::WithCheck, C::Code11, 0, 0, false,
     false, u"0123456", u"0123456"},
    {u"Code 39", EncodeWith<Code39Encoder>, L::WideNarrow, false, true, T::WithCheckStars, C::Code39, 0, 0,
     false, false, u"0123456", u"0123456"},
    {u"Code 39 Extended", EncodeWith<Code39ExtEncoder>, L::WideNarrow, false, true, T::WithCheckStars,
     C::Below128, 0, 0, false, false, u"0123456", u"0123456"},
    {u"Code 93", EncodeWith<Code93Encoder>, L::Module, true, false, T::Caller, C::Code93, 0, 0, false, false,
     u"123456", u"123456"},
    {u"Code 93 Extended", EncodeWith<Code93ExtEncoder>, L::Module, true, false, T::Caller, C::Below128, 0, 0,
     false, false, u"123456", u"123456"},
    {u"Code 128", EncodeWith<Code128Encoder>, L::Module, true, false, T::Caller, C::Below128, 0, 0, false,
     false, u"123456", u"123456"},
    {u"Code 128 A", EncodeWith<Code128AEncoder>, L::Module, true, false, T::Caller, C::Below96, 0, 0, false,
     false, u"123456", u"123456"},
    {u"Code 128 B", EncodeWith<Code128BEncoder>, L::Module, true, false, T::Caller, C::From32To127, 0, 0,
     false, false, u"123456", u"123456"},
    {u"Code 128 C", EncodeWith<Code128CEncoder>, L::Module, true, false, T::Caller, C::Digit, 0, 0, true,
     false, u"123456", u"123456"},
    {u"EAN 8", EncodeWith<EAN8Encoder>, L::Ean8, false, false, T::WithCheck, C::Digit, 7, 8, false, true,
     u"12345670", u"1234567"},
    {u"EAN 13", EncodeWith<EAN13Encoder>, L::Ean13, false, false, T::WithCheck, C::Digit, 12, 13, false, true,
     u"1234567890128", u"123456789012"},
    {u"Interleaved 2 of 5", EncodeWith<Interleaved2of5Encoder>, L::WideNarrow, false, true, T::WithCheck,
     C::Digit, 0, 0, false, false, u"123456", u"123456"},
    {u"Standard 2 of 5", EncodeWith<Standard2of5Encoder>, L::WideNarrow, false, true, T::WithCheck, C::Digit,
     0, 0, false, false, u"123456", u"123456"},
    {u"Plessey", EncodeWith<MSIPlesseyEncoder>, L::Module, false, false, T::WithCheck, C::Digit, 0, 0, false,
     false, u"123456", u"123456"},
    {u"UPC A", EncodeWith<UPCAEncoder>, L::UpcA, false, false, T::WithCheck, C::Digit, 11, 12, false, true,
     u"012345678905", u"01234567890"},
    {u"UPC E", EncodeWith<UPCEEncoder>, L::UpcE, false, false, T::WithCheck, C::Digit, 7, 8, false, true,
     u"01234565", u"0123456"},
    {u"Postnet", EncodeWith<PostNetEncoder>, L::Postnet, true, false, T::None, C::Digit, 0, 0, false, false,
     u"123456", u"123456"},
};

constexpr Symbology2D kTable2D[] = {
    {u"QR Code", Symbology2DKind::QrCode},
    {u"PDF 417", Symbology2DKind::Pdf417},
    {u"Data Matrix", Symbology2DKind::DataMatrix},
};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

std::span<const Symbology1D> Symbologies1D() { return kTable1D; }
std::span<const Symbology2D> Symbologies2D() { return kTable2D; }

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

const Symbology1D* FindSymbology1D(std::u16string_view name) {
    for (const auto& s : kTable1D)
        if (NamesEqual(name, s.name)) return &s;
    return nullptr;
}

const Symbology2D* FindSymbology2D(std::u16string_view name) {
    for (const auto& s : kTable2D)
        if (NamesEqual(name, s.name)) return &s;
    return nullptr;
}

bool IsCharInClass(CharClass cls, char16_t ch) {
    const bool digit = ch >= u'0' && ch <= u'9';
    const bool upper = ch >= u'A' && ch <= u'Z';
    switch (cls) {
        case CharClass::Codabar:
            return digit || std::u16string_view(u"-$:/.+").find(ch) != std::u16string_view::npos;
        case CharClass::Code11:
            return digit || ch == u'-';
        case CharClass::Code39:
            return digit || upper || std::u16string_view(u" -.$/+%").find(ch) != std::u16string_view::npos;
        // The Code 93 encoder holds exactly these 43 data characters; & ' ( )
        // would pass a looser range check and then fail to encode.
        case CharClass::Code93:
            return digit || upper || std::u16string_view(u" -.$/+%").find(ch) != std::u16string_view::npos;
        case CharClass::Below128:
            return ch < 128;
        case CharClass::Below96:
            return ch < 96;
        case CharClass::From32To127:
            return ch >= 32 && ch <= 127;
        case CharClass::Digit:
            return digit;
    }
    return false;
}

}  // namespace tarnok::barcode
