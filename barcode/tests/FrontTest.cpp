// The front end: every symbology drawn as a path, filled into a bitmap and read
// back by zxing-cpp; content checks agree with drawing; 2-D geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "barcode/BarcodeFront.h"
#include "barcode/DataMatrixEncoder.h"
#include "barcode/QrCodeEncoder.h"
#include "barcode/Symbology.h"
#include "barcode/tests/PathProbe.h"

using namespace tarnok;
using barcode::Layout1D;
using barcode::Symbologies1D;
using barcode::Symbology1D;
using ZXing::BarcodeFormat;
namespace bt = barcode_test;

namespace {

BarcodeFormat ReaderFormat(const std::u16string& name) {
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

// What a reader gives back for content drawn with the check flag: the text with
// the check characters the symbology shows (Code 93 and Code 128 readers strip
// theirs; Code 39 Extended is read with its check validated and stripped).
std::string ExpectedRead(const Symbology1D& s, const std::u16string& text, bool check) {
    std::u16string t = text, out;
    const std::u16string name = s.name;
    if (name == u"Code 39 Extended" || s.layout == Layout1D::Module || name == u"Codabar")
        return bt::ToUtf8(text);
    s.encode(t, out, check || s.alwaysCheck);
    return bt::ToUtf8(t);
}

struct Drawn {
    bool ok = false;
    Gdiplus::Size size;
    bt::Decoded read;
};

Drawn Draw1D(const Symbology1D& s, const std::u16string& text, bool check, bool showText = true) {
    Drawn d;
    Gdiplus::GraphicsPath path;
    d.ok = DrawBarcode1D(&path, &d.size, s.name, text.c_str(), 2, 60, 1, check, false, showText, false, 2.5f,
                         nullptr);
    BarcodeFormat f = ReaderFormat(s.name);
    if (d.ok && f != BarcodeFormat::None) {
        bt::DecodeOptions o;
        o.code39Extended = std::u16string(s.name) == u"Code 39 Extended";
        o.validateCode39Check = o.code39Extended && check;
        d.read = bt::Decode(bt::RasterPath(path, d.size, 30), f, o);
    }
    return d;
}

}  // namespace

TEST(BarcodeFront, EverySampleDrawsAndReadsBack) {
    for (const Symbology1D& s : Symbologies1D()) {
        for (bool check : {false, true}) {
            const char16_t* sample = GetSampleBarcodeText(check, s.name);
            SCOPED_TRACE(bt::ToUtf8(s.name) + (check ? " with check " : " ") + bt::ToUtf8(sample));
            EXPECT_TRUE(IsValidBarcodeText(check, s.name, sample));
            Drawn d = Draw1D(s, sample, check);
            ASSERT_TRUE(d.ok);
            EXPECT_GT(d.size.Width, 0);
            EXPECT_GT(d.size.Height, 0);
            if (ReaderFormat(s.name) == BarcodeFormat::None) continue;
            ASSERT_TRUE(d.read.ok) << d.read.error;
            EXPECT_EQ(d.read.text, ExpectedRead(s, sample, check));
        }
    }
}

// The bars handed out are the path's own rectangles: without text the path
// is exactly AddRectangles of them (so a caller may leave it to be made from
// them, as barsOnly does), and with text they are its rectangles after the
// glyphs.
TEST(BarcodeFront, HandedOutBarsAreThePathsRectangles) {
    for (const Symbology1D& s : Symbologies1D()) {
        for (bool text : {false, true}) {
            for (int narrow : {1, 3}) {
                SCOPED_TRACE(bt::ToUtf8(s.name) + (text ? " with text, " : ", ") + std::to_string(narrow));
                const char16_t* sample = GetSampleBarcodeText(true, s.name);
                Gdiplus::GraphicsPath path, alone;
                Gdiplus::Size size, aloneSize;
                std::vector<Gdiplus::Rect> bars, aloneBars;
                ASSERT_TRUE(DrawBarcode1D(&path, &size, s.name, sample, narrow, 40, 1, true, false, text,
                                          false, 2.5f, nullptr, &bars));
                ASSERT_FALSE(bars.empty());
                Gdiplus::GraphicsPath made;
                made.AddRectangles(bars.data(), static_cast<int>(bars.size()));
                const size_t tail = made.Points().size();
                ASSERT_LE(tail, path.Points().size());
                if (!text || s.layout == Layout1D::Postnet) EXPECT_EQ(tail, path.Points().size());
                EXPECT_EQ(path.GetFillMode(), made.GetFillMode());
                EXPECT_TRUE(std::equal(made.Types().begin(), made.Types().end(), path.Types().end() - tail));
                for (size_t i = 0; i < tail; ++i) {
                    const Gdiplus::PointF& p = path.Points()[path.Points().size() - tail + i];
                    EXPECT_TRUE(p.X == made.Points()[i].X && p.Y == made.Points()[i].Y) << i;
                }
                // Bars only: the same bars and size, the path left empty when no text is shown.
                alone.AddRectangle(Gdiplus::Rect(0, 0, 1, 1));
                ASSERT_TRUE(DrawBarcode1D(&alone, &aloneSize, s.name, sample, narrow, 40, 1, true, false,
                                          text, false, 2.5f, nullptr, &aloneBars, true));
                EXPECT_EQ(aloneBars, bars);
                EXPECT_TRUE(aloneSize.Width == size.Width && aloneSize.Height == size.Height);
                if (!text || s.layout == Layout1D::Postnet)
                    EXPECT_TRUE(alone.Points().empty());
                else
                    EXPECT_EQ(alone.Points(), path.Points());
            }
        }
    }
}

TEST(BarcodeFront, EveryValidatedTextDraws) {
    // Random texts from a pool of valid, borderline and foreign characters: a
    // text the content check accepts must draw and, where a reader exists, read
    // back. A label must never print without its barcode.
    std::mt19937 rng(20261213);
    const std::u16string pool =
        u"0123456789012345678901234567890123456789ABCDEFXYZ abcxyz-.$/+%:&'()*,\t\x01\x1f\x7f\u00e9\u7684";
    int accepted = 0;
    for (const Symbology1D& s : Symbologies1D()) {
        for (int round = 0; round < 150; ++round) {
            bool check = rng() % 2;
            int length = s.lengthWithoutCheck
                             ? (check ? s.lengthWithCheck : s.lengthWithoutCheck) - (rng() % 3 == 0)
                             : 1 + static_cast<int>(rng() % 14);
            std::u16string text;
            bool digitsOnly = rng() % 2;
            for (int i = 0; i < length; ++i)
                text += digitsOnly ? char16_t(u'0' + rng() % 10) : pool[rng() % pool.size()];
            if (!IsValidBarcodeText(check, s.name, text.c_str())) continue;
            ++accepted;
            SCOPED_TRACE(bt::ToUtf8(s.name) + (check ? " with check: " : ": ") + bt::ToUtf8(text));
            for (size_t i = 0; i < text.size(); ++i)
                EXPECT_TRUE(IsValidBarcodeChar(check, s.name, static_cast<int>(i), text[i]));
            Drawn d = Draw1D(s, text, check);
            ASSERT_TRUE(d.ok);
            if (ReaderFormat(s.name) == BarcodeFormat::None) continue;
            // Below the shortest symbols zxing reads: ITF 6 digits, Codabar 2 characters.
            const std::u16string name = s.name;
            if (name == u"Interleaved 2 of 5" && text.size() + check < 6) continue;
            if (name == u"Codabar" && text.size() < 2) continue;
            ASSERT_TRUE(d.read.ok) << d.read.error;
            EXPECT_EQ(d.read.text, ExpectedRead(s, text, check));
        }
    }
    EXPECT_GT(accepted, 18 * 20);
}

TEST(BarcodeFront, ContentChecksAgreeWithTheEncoders) {
    struct Row {
        bool check;
        const char16_t* name;
        const char16_t* text;
        bool valid;
        const char* why;
    } rows[] = {
        {false, u"EAN 8", u"12345678", false, "wrong check digit (0 is right)"},
        {false, u"EAN 8", u"12345670", true, "right check digit"},
        {true, u"EAN 8", u"12345678", false, "7 digits expected with the check flag"},
        {false, u"EAN 13", u"1234567890127", false, "wrong check digit"},
        {false, u"UPC A", u"012345678905", true, "right check digit"},
        {false, u"UPC E", u"01234565", true, "right check digit"},
        {true, u"UPC E", u"2123456", false, "number system 2 does not exist in UPC E"},
        {false, u"Code 93", u"A&B", false, "the encoder has no &"},
        {false, u"Code 128 C", u"123", false, "odd length cannot be paired"},
        {false, u"Interleaved 2 of 5", u"123", true, "padded with a leading zero"},
        {false, u"Codabar", u"A123B", false, "start/stop letters are not data"},
        {false, u"Code 39", u"code", false, "lower case"},
        {false, u"code 128", u"abc", true, "names in any case"},
        {false, u"No Such Code", u"123", false, "cannot be drawn"},
        {false, u"QR Code", u"any text", true, "2-D names take any text"},
        {false, u"", u"123", false, "empty name"},
        {false, u"Code 128", u"", false, "empty text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(IsValidBarcodeText(r.check, r.name, r.text), r.valid);
        if (!barcode::FindSymbology1D(r.name)) continue;
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        EXPECT_EQ(
            DrawBarcode1D(&path, &size, r.name, r.text, 1, 30, 1, r.check, false, true, false, 2.0f, nullptr),
            r.valid);
    }
    EXPECT_FALSE(IsValidBarcodeText(false, nullptr, u"1"));
    EXPECT_FALSE(IsValidBarcodeText(false, u"Code 128", nullptr));
    EXPECT_FALSE(IsValidBarcodeChar(false, u"No Such Code", 0, u'1'));
    EXPECT_FALSE(IsValidBarcodeChar(false, u"", 0, u'1'));
    EXPECT_TRUE(IsValidBarcodeChar(true, u"EAN 13", 11, u'5'));
    EXPECT_FALSE(IsValidBarcodeChar(true, u"EAN 13", 12, u'5'));
    EXPECT_TRUE(IsValidBarcodeChar(false, u"EAN 13", 12, u'5'));
    EXPECT_FALSE(IsValidBarcodeChar(false, u"Code 93", 0, u'&'));
    EXPECT_EQ(std::u16string(GetSampleBarcodeText(false, u"No Such Code")), u"123456");
    EXPECT_EQ(std::u16string(GetSampleBarcodeText(false, nullptr)), u"");
    EXPECT_EQ(std::u16string(GetSampleBarcodeText(true, u"upc a")), u"01234567890");
}

TEST(BarcodeFront, RefusalsNameTheirReason) {
    // Every refused row above has a message, and a valid text has none.
    EXPECT_EQ(BarcodeTextError(false, u"Code 128 C", u"123"), u"[Code128C] Invalid text length.");
    EXPECT_EQ(BarcodeTextError(false, u"Code 39", u"code"), u"[Code39] The text contains unsuported chars.");
    EXPECT_EQ(BarcodeTextError(false, u"Code 128 B", u"A\nB"),
              u"[Code128B] The text contains not suported chars.");
    EXPECT_EQ(BarcodeTextError(false, u"No Such Code", u"1"), u"Parser Error");
    EXPECT_EQ(BarcodeTextError(false, u"Code 128", u"ok"), u"");
    EXPECT_EQ(BarcodeTextError(true, u"EAN 13", u"123456789012"), u"");
    EXPECT_FALSE(BarcodeTextError(false, u"EAN 13", u"1234567890127").empty());
}

TEST(BarcodeFront, FailuresLeaveThePathUntouched) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size(5, 7);
    path.AddRectangle(Gdiplus::Rect(1, 2, 3, 4));
    EXPECT_FALSE(
        DrawBarcode1D(&path, &size, u"Code 128 C", u"123", 2, 40, 1, false, false, true, false, 2, nullptr));
    EXPECT_FALSE(
        DrawBarcode1D(&path, &size, u"Nope", u"123", 2, 40, 1, false, false, true, false, 2, nullptr));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"QR Code", u"", 2, 2, 1, 0, true, -1));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"Data Matrix", u"", 2, 2, 1, 0, true, -1));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"PDF 417", u"", 2, 2, 1, 0, true, -1));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"QR Code", u"abc", 2, 2, 7, 0, true, -1));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"Aztec", u"abc", 2, 2, 1, 0, true, -1));
    // Geometry no reader could use, or whose extent would overflow.
    EXPECT_FALSE(
        DrawBarcode1D(&path, &size, u"Code 39", u"AB", 2, 40, 1, false, false, true, false, 1.2f, nullptr));
    EXPECT_FALSE(
        DrawBarcode1D(&path, &size, u"Code 39", u"AB", 2, 40, 1, false, false, true, false, NAN, nullptr));
    EXPECT_FALSE(
        DrawBarcode1D(&path, &size, u"Code 128", u"AB", 0, 40, 1, false, false, true, false, 2, nullptr));
    EXPECT_FALSE(DrawBarcode1D(&path, &size, u"Code 128", u"AB", 1 << 28, 40, 1, false, false, true, false, 2,
                               nullptr));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"QR Code", u"abc", 1 << 28, 1, 1, 0, true, -1));
    for (int barHeight : {kMaxBarHeight + 1, INT_MAX})  // with the text it once wrapped negative
        EXPECT_FALSE(DrawBarcode1D(&path, &size, u"Code 128", u"AB", 2, barHeight, 1, false, false, true,
                                   false, 2, nullptr));
    EXPECT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(size, Gdiplus::Size(5, 7));

    // The tallest bar still draws, text below it.
    Gdiplus::GraphicsPath tall;
    ASSERT_TRUE(DrawBarcode1D(&tall, &size, u"Code 128", u"AB", 2, kMaxBarHeight, 1, false, false, true,
                              false, 2, nullptr));
    EXPECT_EQ(size.Height, kMaxBarHeight + 18);
}

TEST(BarcodeFront, Code39StarsAndCheckCharacterInTheShownText) {
    auto glyphWidth = [](bool stars, bool check) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        EXPECT_TRUE(DrawBarcode1D(&path, &size, u"Code 39", u"CODE39", 2, 40, 0, check, stars, true, false,
                                  2.5f, nullptr));
        Gdiplus::RectF b;
        bt::GlyphBounds(path, b);
        return b.Width;
    };
    EXPECT_GT(glyphWidth(false, true), glyphWidth(false, false));
    EXPECT_GT(glyphWidth(true, false), glyphWidth(false, false));
}

TEST(BarcodeFront, ControlCharactersKeepTheTextOnOneLine) {
    // What is drawn stays inside the size returned: a CR LF from a record
    // must not push a second text line below it.
    for (const char16_t* text : {u"line1\r\nline2",
                                 u"A\tB\x1b"
                                 u"C",
                                 u"\nX"}) {
        SCOPED_TRACE(bt::ToUtf8(text));
        for (bool onTop : {false, true}) {
            Gdiplus::GraphicsPath path;
            Gdiplus::Size size;
            ASSERT_TRUE(DrawBarcode1D(&path, &size, u"Code 128", text, 2, 40, 1, false, false, true, onTop, 2,
                                      nullptr));
            Gdiplus::RectF b;
            path.GetBounds(&b);
            EXPECT_EQ(size.Height, 40 + 18);
            EXPECT_GE(b.Y, 0);
            EXPECT_LE(b.Y + b.Height, size.Height);
        }
    }
}

TEST(BarcodeFront, EncodedTextCarriesTheCheckCharactersDrawn) {
    struct Row {
        const char16_t* name;
        const char16_t* text;
        bool check;
        const char16_t* encoded;
    } rows[] = {
        {u"Code 39", u"CHECK-43", true, u"CHECK-43W"},
        {u"Interleaved 2 of 5", u"1234567", true, u"12345670"},
        {u"Interleaved 2 of 5", u"123", false, u"0123"},
        {u"Code 128", u"ABC", false, u"ABC"},
    };
    for (const Row& r : rows) {
        std::u16string out;
        ASSERT_TRUE(EncodedBarcodeText(r.name, r.text, r.check, out));
        EXPECT_EQ(out, r.encoded);
    }
    std::u16string out;
    EXPECT_FALSE(EncodedBarcodeText(u"Code 39", u"lower", false, out));
    EXPECT_FALSE(EncodedBarcodeText(u"No Such Code", u"1", false, out));
    std::vector<int> values;
    ASSERT_TRUE(Code128AutoValues(u"AB1234", values));
    EXPECT_EQ(values, (std::vector<int>{104, 33, 34, 99, 12, 34}));  // start B, A, B, code C, 12, 34
    EXPECT_FALSE(Code128AutoValues(u"", values));
}

TEST(BarcodeFront, TwoDimensionalSymbolsReadBack) {
    struct Row {
        const char16_t* name;
        BarcodeFormat format;
        const char16_t* text;
        int mw, mh;
    } rows[] = {
        {u"QR Code", BarcodeFormat::QRCode, u"https://example.com/label?id=42", 3, 3},
        {u"QR Code", BarcodeFormat::QRCode, u"的的", 4, 4},
        {u"PDF 417", BarcodeFormat::PDF417, u"PDF417 from the front end 1234567890123", 2, 6},
        {u"PDF 417", BarcodeFormat::PDF417, u"中文标签", 2, 6},
        {u"Data Matrix", BarcodeFormat::DataMatrix, u"Data Matrix 2026", 4, 4},
        {u"data matrix", BarcodeFormat::DataMatrix, u"中文", 4, 4},
        {u"Data Matrix", BarcodeFormat::DataMatrix, u"DM-0042-XYZ", 4, 4},  // a 32 x 8 rectangle
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(bt::ToUtf8(r.name) + " " + bt::ToUtf8(r.text));
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        ASSERT_TRUE(DrawBarcode2D(&path, &size, r.name, r.text, r.mw, r.mh, 1, 0, false, -1));
        auto d = bt::Decode(bt::RasterPath(path, size, 16), r.format);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, bt::ToUtf8(r.text));
    }
}

TEST(BarcodeFront, TwoDimensionalGeometry) {
    // QR: column 0 at the left, row 0 at the top, one rectangle per dark module.
    QrCodeEncoder qr;
    const char* text = "geometry";
    ASSERT_TRUE(qr.Encode(2, 0, false, 3, reinterpret_cast<const uint8_t*>(text), 8));
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    ASSERT_TRUE(DrawBarcode2D(&path, &size, u"QR Code", u"geometry", 0, -5, 2, 0, false, 3));
    EXPECT_EQ(size, Gdiplus::Size(qr.symbolSize, qr.symbolSize)) << "module sizes below 1 count as 1";
    std::vector<bt::IntRect> expected;
    for (int x = 0; x < qr.symbolSize; ++x)
        for (int y = 0; y < qr.symbolSize; ++y)
            if (qr.IsDark(x, y)) expected.push_back({x, y, 1, 1});
    EXPECT_EQ(bt::RectanglesOf(path), expected);

    // Data Matrix: the library's first grid row is the bottom of the symbol.
    DataMatrixSymbol dm;
    ASSERT_TRUE(EncodeDataMatrix("geometry", dm));
    ASSERT_TRUE(DrawBarcode2D(&path, &size, u"Data Matrix", u"geometry", 2, 3, 0, 0, false, -1));
    EXPECT_EQ(size, Gdiplus::Size(2 * dm.width, 3 * dm.height));
    std::set<std::pair<int, int>> dark;
    for (const auto& r : bt::RectanglesOf(path)) dark.insert({r.x / 2, r.y / 3});
    for (int x = 0; x < dm.width; ++x)
        for (int r = 0; r < dm.height; ++r)
            EXPECT_EQ(dark.count({x, dm.height - 1 - r}) == 1, dm.grid[r * dm.width + x] != 0);

    // PDF417 refuses more than 5420 UTF-8 bytes; a QR version too small fails
    // without auto-extension.
    std::u16string big(5421, u'A');
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"PDF 417", big.c_str(), 1, 1, 0, 0, false, -1));
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"QR Code", big.c_str(), 1, 1, 1, 1, false, -1));
    std::u16string needs3(40, u'x');
    EXPECT_FALSE(DrawBarcode2D(&path, &size, u"QR Code", needs3.c_str(), 1, 1, 1, 1, false, -1));
    ASSERT_TRUE(DrawBarcode2D(&path, &size, u"QR Code", needs3.c_str(), 1, 1, 1, 1, true, -1));
    EXPECT_EQ(size.Width, 4 * 3 + 17);
}
