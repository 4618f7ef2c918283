// 1-D encoders: every symbology of the table is encoded and read back by
// zxing-cpp, or (for the symbologies zxing cannot read) compared with the
// module strings built from the published pattern tables.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>

#include "barcode/BarcodeEncoders.h"
#include "barcode/BarcodeText.h"
#include "barcode/Symbology.h"
#include "barcode/tests/SymbolRaster.h"

using namespace BarcodeLib;
using tarnok::barcode::FindSymbology1D;
using tarnok::barcode::Layout1D;
using tarnok::barcode::Symbologies1D;
using tarnok::barcode::Symbology1D;
using ZXing::BarcodeFormat;
namespace bt = barcode_test;

namespace {

struct Case {
    std::u16string text;
    bool addCheck;
    std::u16string expectedText;  // the text after Encode (check characters, padding)
    std::string decoded;          // what zxing reads; empty: compare modules instead
    std::u16string modules;       // expected symbol string when zxing cannot read it
    const char* why;
};

BarcodeFormat FormatOf(const std::u16string& name) {
    static const std::map<std::u16string, BarcodeFormat> formats = {
        {u"Codabar", BarcodeFormat::Codabar},
        {u"Code 39", BarcodeFormat::Code39},
        {u"Code 39 Extended", BarcodeFormat::Code39},
        {u"Code 93", BarcodeFormat::Code93},
        {u"Code 93 Extended", BarcodeFormat::Code93},
        {u"Code 128", BarcodeFormat::Code128},
        {u"Code 128 A", BarcodeFormat::Code128},
        {u"Code 128 B", BarcodeFormat::Code128},
        {u"Code 128 C", BarcodeFormat::Code128},
        {u"EAN 8", BarcodeFormat::EAN8},
        {u"EAN 13", BarcodeFormat::EAN13},
        {u"UPC A", BarcodeFormat::UPCA},
        {u"UPC E", BarcodeFormat::UPCE},
        {u"Interleaved 2 of 5", BarcodeFormat::ITF},
    };
    auto it = formats.find(name);
    return it == formats.end() ? BarcodeFormat::None : it->second;
}

// Published patterns of the symbologies zxing cannot read, to spell out
// expected module strings independently of the encoder tables.
std::u16string Code11(std::u16string_view chars) {
    static const std::map<char16_t, std::u16string> p = {
        {u'0', u"101011"},  {u'1', u"1101011"}, {u'2', u"1001011"}, {u'3', u"1100101"},
        {u'4', u"1011011"}, {u'5', u"1101101"}, {u'6', u"1001101"}, {u'7', u"1010011"},
        {u'8', u"1101001"}, {u'9', u"110101"},  {u'-', u"101101"}};
    std::u16string out =
        u"1011001"
        u"0";
    for (char16_t c : chars) out += p.at(c) + u"0";
    return out + u"1011001";
}

std::u16string Msi(std::u16string_view digits) {
    std::u16string out = u"110";
    for (char16_t c : digits)
        for (int bit = 3; bit >= 0; --bit) out += ((c - u'0') >> bit) & 1 ? u"110" : u"100";
    return out + u"1001";
}

const std::map<std::u16string, std::vector<Case>>& Cases() {
    static const std::map<std::u16string, std::vector<Case>> cases = {
        {u"Codabar", {{u"1234-$:/.+5", false, u"1234-$:/.+5", "1234-$:/.+5", {}, "all data characters"}}},
        {u"Code 11",
         {{u"123-45", true, u"123-455", {}, Code11(u"123-455"), "one check character below 10 characters"},
          {u"123456789", true, u"12345678903", {}, Code11(u"12345678903"), "C and K from 10 characters on"}}},
        {u"Code 39",
         {{u"CODE39", true, u"CODE39W", "CODE39W", {}, "check W: sum 75 mod 43 = 32"},
          {u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
           false,
           u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
           "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
           {},
           "all 43 characters"}}},
        {u"Code 39 Extended",
         {{u"Hello, world! ~\x01",
           true,
           u"",
           "Hello, world! ~\x01",
           {},
           "full ASCII with a check character"}}},
        {u"Code 93",
         {{u"TEST93", true, u"TEST93+6", "TEST93", {}, "C = 41 (+), K = 6"},
          {u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
           true,
           u"",
           "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
           {},
           "all 43 data characters"}}},
        {u"Code 93 Extended",
         {{u"Mixed: a~z{|}\x7f\x01", true, u"", "Mixed: a~z{|}\x7f\x01", {}, "full ASCII through the shifts"},
          {u"\xb9"
           u"A",
           true,
           u"",
           "\x01",
           {},
           "a shift code point passes through unchanged"}}},
        {u"Code 128",
         {{u"123456", true, u"123456", "123456", {}, "set C throughout"},
          {u"12AB", true, u"12AB", "12AB", {}, "C then B"},
          {u"A12B", true, u"A12B", "A12B", {}, "B, C, B"},
          {u"\tabc", true, u"\tabc", "\tabc", {}, "control code starts in A, switches to B"},
          {u"x\x7f\x1f"
           u"99y",
           true,
           u"x\x7f\x1f"
           u"99y",
           "x\x7f\x1f"
           "99y",
           {},
           "B, A, C, B"}}},
        {u"Code 128 A", {{u"HELLO\x01 12", true, u"HELLO\x01 12", "HELLO\x01 12", {}, "codes below 96"}}},
        {u"Code 128 B", {{u"Hello ~12", true, u"Hello ~12", "Hello ~12", {}, "codes 32 to 127"}}},
        {u"Code 128 C", {{u"00123456", true, u"00123456", "00123456", {}, "digit pairs"}}},
        {u"EAN 8",
         {{u"1234567", true, u"12345670", "12345670", {}, "check digit 0"},
          {u"12345670", false, u"12345670", "12345670", {}, "given check digit"}}},
        {u"EAN 13",
         {{u"123456789012", true, u"1234567890128", "1234567890128", {}, "check digit 8"},
          {u"4006381333931", false, u"4006381333931", "4006381333931", {}, "first-digit parity 4"}}},
        {u"UPC A", {{u"01234567890", true, u"012345678905", "012345678905", {}, "check digit 5"}}},
        {u"UPC E",
         {{u"0123456", true, u"01234565", "01234565", {}, "through the UPC A form with d6 = 6"},
          {u"1123450", true, u"11234502", "11234502", {}, "number system 1 inverts the parity row"}}},
        {u"Interleaved 2 of 5",
         {{u"1234", true, u"012348", "012348", {}, "check 8 (weight 3 at the right), then a leading zero"},
          {u"12345", false, u"012345", "012345", {}, "odd count padded, no digit dropped"},
          {u"12345670", false, u"12345670", "12345670", {}, "even count unchanged"}}},
        {u"Standard 2 of 5",
         {{u"12",
           false,
           u"12",
           {},
           u"101000"
           u"1000000010"
           u"0010000010"
           u"10001",
           "bars wide/narrow, narrow spaces"},
          {u"1234", true, u"12348", {}, {}, "check 8: 4*3 + 3 + 2*3 + 1 = 22"}}},
        {u"Plessey",
         {{u"1234", true, u"12344", {}, Msi(u"12344"), "check digit 4"},
          {u"1234567", true, u"12345674", {}, Msi(u"12345674"), "check digit 4 (Luhn)"}}},
        {u"Postnet",
         {{u"1234",
           true,
           u"12340",
           {},
           u"1"
           u"00011"
           u"00101"
           u"00110"
           u"01001"
           u"11000"
           u"1",
           "digit sum 10, check 0"},
          {u"1235", true, u"12359", {}, {}, "check 9"}}},
    };
    return cases;
}

bt::Raster Render(const Symbology1D& s, const std::u16string& symbol) {
    return s.layout == Layout1D::WideNarrow ? bt::RasterElements(symbol) : bt::RasterModules(symbol);
}

}  // namespace

TEST(Barcode1D, EverySymbologyOfTheTableEncodesAndReadsBack) {
    for (const Symbology1D& s : Symbologies1D()) {
        SCOPED_TRACE(bt::ToUtf8(s.name));
        auto it = Cases().find(s.name);
        ASSERT_NE(it, Cases().end()) << "symbology without an encoder case";
        for (const Case& c : it->second) {
            SCOPED_TRACE(c.why);
            std::u16string text = c.text, out;
            ASSERT_NO_THROW(s.encode(text, out, c.addCheck));
            if (!c.expectedText.empty()) EXPECT_EQ(bt::ToUtf8(text), bt::ToUtf8(c.expectedText));
            if (!c.modules.empty()) EXPECT_EQ(bt::ToUtf8(out), bt::ToUtf8(c.modules));
            if (!c.decoded.empty()) {
                bt::DecodeOptions o;
                o.code39Extended = s.name == std::u16string(u"Code 39 Extended");
                o.validateCode39Check = o.code39Extended;
                auto d = bt::Decode(Render(s, out), FormatOf(s.name), o);
                ASSERT_TRUE(d.ok) << d.error;
                EXPECT_EQ(d.text, c.decoded);
            }
        }
    }
}

TEST(Barcode1D, Code128ChoosesTheSetsOfTheRules) {
    // Symbol counts show the set switches: 11 modules per symbol, 13 for the stop.
    struct Row {
        std::u16string text;
        int symbols;  // start .. check
    } rows[] = {
        {u"123456", 5},  // start C, 12, 34, 56, check
        {u"12AB", 6},    // start C, 12, Code B, A, B, check
        {u"A12B", 7},    // start B, A, Code C, 12, Code B, B, check
        {u"\tabc", 7},   // start A, HT, Code B, a, b, c, check
    };
    for (const auto& r : rows) {
        std::u16string text = r.text, out;
        Code128Encoder().Encode(text, out, true);
        EXPECT_EQ(out.size(), static_cast<size_t>(r.symbols * 11 + 13)) << bt::ToUtf8(r.text);
        EXPECT_EQ(out.substr(out.size() - 13), u"1100011101011");
    }
}

TEST(Barcode1D, RefusedContentThrowsTheSymbologysMessage) {
    struct Row {
        const char16_t* name;
        std::u16string text;
        bool addCheck;
        std::u16string message;
    } rows[] = {
        {u"Codabar", u"A123B", false, u"[Codabar] The text contains not suported chars."},
        {u"Code 11", u"12a", false, u"[Code11] The text contains not suported chars."},
        {u"Code 11", u"", false, u"[Code11] Invalid text length 0."},
        {u"Code 39", u"", true, u"[Code39] Invalid text length 0."},
        {u"Code 39", u"abc", false, u"[Code39] The text contains unsuported chars."},
        {u"Code 39 Extended", u"\u00e9", false, u"[Code39] The text contains unsuported chars."},
        {u"Code 39 Extended", u"\u7684", true, u"[Code39] The text contains unsuported chars."},
        {u"Code 93", u"A&B", true, u"[Code93] The text contains unsuported chars."},
        {u"Code 93 Extended", u"\u00e9", true, u"[Code93] The text contains unsuported chars."},
        {u"Code 128", u"", true, u"[Code128] Invalid text length 0."},
        {u"Code 128", u"ab\u00e9", true, u"[Code128B] The text contains not suported chars."},
        {u"Code 128 A", u"abc", true, u"[Code128A] The text contains not suported chars."},
        {u"Code 128 B", u"\t", true, u"[Code128B] The text contains not suported chars."},
        {u"Code 128 C", u"123", true, u"[Code128C] Invalid text length."},
        {u"Code 128 C", u"12AB", true, u"[Code128C] The text contains not suported chars."},
        {u"EAN 8", u"12345678", true, u"[EAN8] Invalid text length not equal 7."},
        {u"EAN 8", u"1234567", false, u"[EAN8] Invalid text length not equal 8."},
        {u"EAN 8", u"1234567A", false, u"[EAN8] Only numbers suported."},
        {u"EAN 8", u"12345678", false, u"[EAN8] Invalid check digit."},
        {u"EAN 8", u"123456A", true, u"Invalid number"},
        {u"EAN 13", u"123", true, u"[EAN13] Invalid text length ."},
        {u"EAN 13", u"1234567890127", false, u"[EAN13] Invalid check digit."},
        {u"UPC A", u"012345678901", false, u"[UPCA] Invalid check digit."},
        {u"UPC A", u"0123456789", true, u"[UPCA] Invalid text length."},
        {u"UPC E", u"012345", true, u"[UPCE] Invalid text length ."},
        {u"UPC E", u"012345X", true, u"[UPCE] O padrao suporta apenas numeros."},
        {u"UPC E", u"2123456", true, u"[UPCE] Invalid number system."},
        {u"UPC E", u"01234567", false, u"[UPCE] Invalid check digit."},
        {u"Interleaved 2 of 5", u"", false, u"[Interleaved2of5] Invalid text length 0."},
        {u"Interleaved 2 of 5", u"12a4", false, u"[Interleaved2of5] Only numbers suported."},
        {u"Standard 2 of 5", u"12a", false, u"[Standard2of5] Only numbers suported."},
        {u"Standard 2 of 5", u"12a", true, u"Invalid number"},
        {u"Plessey", u"", true, u"[MSIPlessey] Invalid text length ."},
        {u"Plessey", u"1x", false, u"[MSIPlessey] Only numbers suported."},
        {u"Postnet", u"", true, u"[PostNet] Tamanho de texto invalido 0."},
        {u"Postnet", u"12-3", false, u"[PostNet] O padrao suporta apenas numeros."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(bt::ToUtf8(r.name) + " / " + bt::ToUtf8(r.text));
        const auto* s = FindSymbology1D(r.name);
        ASSERT_NE(s, nullptr);
        std::u16string text = r.text, out;
        try {
            s->encode(text, out, r.addCheck);
            ADD_FAILURE() << "encoded";
        } catch (const EncodeError& e) {
            EXPECT_EQ(bt::ToUtf8(e.Message()), bt::ToUtf8(r.message));
        }
    }
}

TEST(Barcode1D, MsiCheckDigitOfLongTextsDoesNotOverflow) {
    // 40 digits: the odd-position number has 20 digits, beyond 64 bits. The
    // rule is Luhn's, computed here digit by digit from the right.
    std::u16string text = u"9999999999999999999999999999999999999998";
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int d = text[text.size() - 1 - i] - u'0';
        if (i % 2 == 0) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    EXPECT_EQ(MSIPlesseyEncoder().GetCheckText(text),
              std::u16string(1, char16_t(u'0' + (10 - sum % 10) % 10)));
}

TEST(Barcode1D, Code11WithCheckTurnsAnEmptyTextIntoItsCheckCharacter) {
    std::u16string text, out;
    Code11Encoder().Encode(text, out, true);
    EXPECT_EQ(text, u"0");
    EXPECT_EQ(out, Code11(u"0"));
}
