// CPCL and its maker variants: byte-exact golden pages (every native kind,
// turned pages, a 2 x 2 sheet with copies), the printer-font tables of each
// maker, and the graphic path read back: EG rows decoded into a raster whose
// barcodes zxing-cpp reads. Data never turns into commands: CR/LF and
// characters the code page cannot hold send the element down the graphic path.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "printer/CPCLEncoder.h"
#include "printer/tests/EncoderTestSupport.h"
#include "printer/tests/GraphicDecoders.h"

using namespace tarnok;

namespace {

namespace support = tarnok::testing;

// Records read at 2540 dpi keep their numbers as dots, so fixtures are written
// in dots directly.
constexpr int kDots = 2540;

std::unique_ptr<KPaper> Paper(int width, int height, int rotation = 0) {
    auto p = std::make_unique<KPaper>();
    p->labelWidthDots = width;
    p->labelHeightDots = height;
    p->rotation = rotation;
    p->designDpi = 203;
    return p;
}

std::unique_ptr<KLine> Line(int x1, int y1, int x2, int y2, int pen, int dash = 0) {
    return support::MakeLine(kDots, x1, y1, x2, y2, pen, dash);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen) {
    return support::MakeBox(kDots, x, y, w, h, pen);
}

std::unique_ptr<KLabel> Text(int x, int y, int height, const char16_t* text, bool bold = false) {
    return support::MakeText(kDots, x, y, height, text, bold ? 700 : 400);
}

std::unique_ptr<KBarcode> Code1D(const char16_t* symbology, const char16_t* value, int x, int y,
                                 int angle = 0) {
    return support::MakeCode1D(kDots, symbology, value, x, y, angle);
}

std::unique_ptr<KBarcode2D> Code2D(const char16_t* symbology, const char16_t* value, int x, int y,
                                   int angle = 0) {
    return support::MakeCode2D(kDots, symbology, value, x, y, angle);
}

std::unique_ptr<KTable> Table2x2(int x, int y) {
    vmq::TableRecord r;
    r.x = x, r.y = y, r.rows = 2, r.columns = 2, r.lineWidth = 2;
    r.rowHeights = {20, 30};
    r.columnWidths = {50, 60};
    return std::make_unique<KTable>(kDots, r);
}

using support::Encode;

std::string Readable(const std::string& bytes) { return support::WithoutCr(bytes); }

// One EG graphic read back: its place and its dots (dark is 1 in CPCL).
struct EgGraphic {
    int bytesPerRow = 0, rows = 0, x = 0, y = 0;
    std::vector<uint8_t> bytes;
    bool Dark(int col, int row) const { return bytes[row * bytesPerRow + col / 8] & (0x80 >> (col % 8)); }
};

std::vector<EgGraphic> ParseEg(const std::string& out) {
    std::vector<EgGraphic> found;
    for (size_t at = out.find("EG "); at != std::string::npos; at = out.find("\nEG ", at + 1)) {
        if (out[at] == '\n') ++at;
        EgGraphic g;
        int used = 0;
        if (std::sscanf(out.c_str() + at, "EG %d %d %d %d %n", &g.bytesPerRow, &g.rows, &g.x, &g.y, &used) !=
            4)
            break;
        const size_t hexAt = at + static_cast<size_t>(used);
        const size_t count = static_cast<size_t>(g.bytesPerRow) * g.rows;
        for (size_t i = 0; i < count; ++i)
            g.bytes.push_back(std::stoi(out.substr(hexAt + 2 * i, 2), nullptr, 16));
        EXPECT_EQ(out.substr(hexAt + 2 * count, 2), "\r\n");
        found.push_back(std::move(g));
    }
    return found;
}

std::string ReadCode(const EgGraphic& g, ZXing::BarcodeFormat format) {
    return support::ReadCode(
        support::BitsToGrey(g.bytes.data(), g.bytesPerRow, g.bytesPerRow * 8, g.rows, true), format);
}

bool AnyDark(const EgGraphic& g) {
    for (uint8_t b : g.bytes)
        if (b) return true;
    return false;
}

// A 4 x 4 black PNG.
const std::vector<uint8_t> kBlackPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x26, 0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x60, 0x20, 0x1d, 0x00, 0x00, 0x00, 0x34, 0x00, 0x01, 0x76, 0x5e, 0xae,
    0xc3, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

TEST(CPCLEncoder, PageHeaderCarriesDesignDpiCopiesAndTurnedSize) {
    struct Row {
        int rotation, copies;
        const char* expected;
    } rows[] = {
        {0, 2, "! 0 203 203 320 2\r\nPW 480\r\nFORM\r\nPRINT\r\n"},
        {90, 2, "! 0 203 203 480 2\r\nPW 320\r\nFORM\r\nPRINT\r\n"},
        {180, 1, "! 0 203 203 320 1\r\nPW 480\r\nFORM\r\nPRINT\r\n"},
        {270, 1, "! 0 203 203 480 1\r\nPW 320\r\nFORM\r\nPRINT\r\n"},
    };
    for (const Row& row : rows) {
        auto paper = Paper(480, 320, row.rotation);
        CPCLEncoder e(paper.get(), row.copies, 1);
        EXPECT_EQ(Encode(e, {}), row.expected) << "rotation " << row.rotation;
    }
    auto paper = Paper(480, 320);
    paper->designDpi = 300;
    CPCLEncoder e(paper.get(), 1, 0);
    EXPECT_EQ(Encode(e, {}).substr(0, 19), "! 0 300 300 320 1\r\n");
}

// Lines, a box, a printer-font text, Code 39 upright, QR with its own
// error-correction level, PDF417 with its designed columns and a table, all
// native; Code 128 (the printer would choose its subsets) and a code at 90
// degrees (VBARCODE turns the other way) as graphics.
TEST(CPCLEncoder, NativeKindsMatchTheGoldenPage) {
    auto paper = Paper(480, 320);
    auto solid = Line(10, 20, 200, 20, 3);
    auto oblique = Line(10, 30, 100, 90, 2);
    auto box = Box(20, 40, 100, 50, 4);
    auto text = Text(40, 150, 48, u"Hello", true);
    auto c128 = Code1D(u"Code 128", u"ABC123", 30, 100);
    auto c39 = Code1D(u"Code 39", u"CODE39", 30, 200, 90);
    auto c39up = Code1D(u"Code 39", u"CODE39", 200, 250);
    auto qr = Code2D(u"QR Code", u"hello", 300, 40);
    qr->qrLevel = 3;
    auto pdf = Code2D(u"PDF 417", u"PDF data", 300, 200);
    pdf->moduleWidth = 2, pdf->moduleHeight = 6;
    auto table = Table2x2(10, 250);
    CPCLEncoderHPRT e(paper.get(), 1, 0);
    const std::string out = Encode(e, {solid.get(), oblique.get(), box.get(), text.get(), c128.get(),
                                       c39.get(), c39up.get(), qr.get(), pdf.get(), table.get()});
    support::ExpectGolden("printer/cpcl/native_r0.cpcl", out);
    EXPECT_TRUE(e.Unwritten().empty());
}

// On a turned page every native position is mapped and the printer-font text
// turns with the page.
TEST(CPCLEncoder, TurnedPagesMatchTheirGoldens) {
    for (int rotation : {90, 180, 270}) {
        auto paper = Paper(480, 320, rotation);
        auto line = Line(10, 20, 200, 20, 3);
        auto box = Box(20, 40, 100, 50, 4);
        auto text = Text(40, 150, 24, u"Hi");
        CPCLEncoderHPRT e(paper.get(), 1, 0);
        const std::string out = Encode(e, {line.get(), box.get(), text.get()});
        support::ExpectGolden("printer/cpcl/turned_r" + std::to_string(rotation) + ".cpcl", out);
    }
}

// Four records on a 2 x 2 sheet, driven as the print context drives cells:
// each element moved by its cell offset, drawn, moved back.
TEST(CPCLEncoder, TwoByTwoSheetWithCopiesMatchesTheGolden) {
    auto paper = Paper(200, 100);
    paper->rows = paper->columns = 2;
    paper->columnGapDots = 10, paper->rowGapDots = 8;
    paper->marginLeftDots = 5, paper->marginTopDots = 6;
    auto box = Box(10, 10, 50, 20, 2);
    auto code = Code1D(u"Code 39", u"", 20, 40);
    code->barHeight = 30;
    CPCLEncoder e(paper.get(), 3, 0);
    e.Begin();
    for (int i = 0; i < 4; ++i) {
        const int dx = (i % 2) * (10 + 200) + 5, dy = (i / 2) * (8 + 100) + 6;
        code->value = u"CELL" + std::u16string(1, u'0' + i);
        for (KElement* element : std::vector<KElement*>{box.get(), code.get()}) {
            element->Offset(dx, dy);
            e.DrawElement(element);
            element->Offset(-dx, -dy);
        }
    }
    e.End();
    std::vector<char> out;
    e.GetOutput(out);
    support::ExpectGolden("printer/cpcl/multiup_2x2.cpcl", std::string(out.begin(), out.end()));
}

TEST(CPCLEncoder, MakerFontTables) {
    struct Row {
        const char* maker;
        int height;
        bool bold, underline;
        const char* expected;
        const char* why;
    } rows[] = {
        {"HPRT", 16, false, false, "SETMAG 1 1\r\nTEXT 55 0 40 50 Ab\r\n", "16 and below: font 55"},
        {"HPRT", 24, false, false, "SETMAG 1 1\r\nTEXT 8 0 40 50 Ab\r\n",
         "24 mod 16 above 24 mod 24: font 8"},
        {"HPRT", 32, false, false, "SETMAG 1 1\r\nTEXT 4 0 40 50 Ab\r\n",
         "16-dot rule gives 2, even: font 4 at 1"},
        {"HPRT", 48, true, false,
         "SETBOLD 1\r\nSETMAG 3 3\r\nTEXT 55 0 40 50 Ab\r\nSETMAG 1 1\r\nSETBOLD 0\r\n",
         "16-dot rule gives 3, odd: font 55, reset after"},
        {"HPRT", 60, false, false, "SETMAG 2 2\r\nTEXT 4 0 40 50 Ab\r\nSETMAG 1 1\r\n",
         "remainders equal (12): 16-dot rule rounds to 4, even: font 4 at 2"},
        {"A300S", 16, true, false, "SETBOLD 1\r\nTEXT 20 0 40 50 Ab\r\nSETBOLD 0\r\n",
         "16 and below: font 20"},
        {"A300S", 22, false, false, "TEXT 3 0 40 50 Ab\r\n", "tie between 20 and 24 takes 20: font 3"},
        {"A300S", 25, false, false, "TEXT 5 0 40 50 Ab\r\n", "nearest 24: font 5"},
        {"A300S", 40, false, false, "TEXT 4 0 40 50 Ab\r\n", "32 and above: font 4"},
        {"SPRT", 20, false, false, "TEXT 55 0 40 50 Ab\r\n", "tie between 16 and 24 takes 16"},
        {"SPRT", 70, true, false, "SETBOLD 1\r\nTEXT 24 22 40 50 Ab\r\nSETBOLD 0\r\n", "nearest 72"},
        {"SPRT", 120, false, false, "TEXT 24 33 40 50 Ab\r\n", "96 and above: last row"},
        {"ZICOX", 40, false, false, "SETMAG 0 0\r\nTEXT 56 32 40 50 Ab\r\n", "h' = 34, nearest 32"},
        {"ZICOX", 60, true, true,
         "SETBOLD 1\r\nUNDERLINE ON\r\nSETMAG 2 2\r\nTEXT 24 48 40 50 Ab\r\nUNDERLINE OFF\r\nSETBOLD 0\r\n",
         "h' = 51, nearest 48"},
        {"ZICOX", 200, false, false, "SETMAG 7 7\r\nTEXT 24 168 40 50 Ab\r\n",
         "h' = 170 above 96: 170 mod 16 = 10 above 170 mod 24 = 2, font 24, m = 7"},
        {"ZICOX", 240, false, false, "SETMAG 12 12\r\nTEXT 55 192 40 50 Ab\r\n",
         "h' = 204: 204 mod 16 = 12 not above 204 mod 24 = 12, font 55, m = 12"},
    };
    for (const Row& row : rows) {
        auto paper = Paper(480, 320);
        // A box wide enough for the text at every height: a printer font gets what shows.
        auto text = support::MakeText(kDots, 40, 50, row.height, u"Ab", row.bold ? 700 : 400, 1000);
        text->font.lfUnderline = row.underline;
        std::unique_ptr<CPCLEncoder> e;
        const std::string maker = row.maker;
        if (maker == "HPRT") e = std::make_unique<CPCLEncoderHPRT>(paper.get(), 1, 0);
        if (maker == "A300S") e = std::make_unique<CPCLEncoderHPRT_A300S>(paper.get(), 1, 0);
        if (maker == "SPRT") e = std::make_unique<CPCLEncoderSPRT>(paper.get(), 1, 0);
        if (maker == "ZICOX") e = std::make_unique<CPCLEncoderZICOX>(paper.get(), 1, 0);
        e->Begin();
        e->output.clear();
        EXPECT_TRUE(e->NativeText(text.get())) << row.why;
        EXPECT_EQ(std::string(e->output.begin(), e->output.end()), row.expected)
            << row.maker << " " << row.height << ": " << row.why;
    }
}

// A text a printer font cannot carry is rasterised, and a maker variant that
// declines writes none of its SETBOLD, SETMAG or UNDERLINE commands first.
TEST(CPCLEncoder, DeclinedTextsAreGraphicsWithNoFontCommandsLeftBehind) {
    struct Row {
        const char* why;
        std::function<void(KLabel&)> change;
    } rows[] = {
        {"angle 45", [](KLabel& t) { t.angle = 45; }},
        {"multi-line", [](KLabel& t) { t.singleLine = 0; }},
        {"auto size and shrink to fit", [](KLabel& t) { t.autoSize = 1, t.shrinkToFit = 1; }},
        {"reversed: white on black needs its box", [](KLabel& t) { t.reverse = 1; }},
        {"CR LF in the data", [](KLabel& t) { t.text = u"A\r\nPRINT"; }},
        {"outside the code page", [](KLabel& t) { t.text = u"A\U0001F600"; }},
    };
    for (const Row& row : rows) {
        auto paper = Paper(480, 320);
        auto text = Text(40, 50, 48, u"Abc", true);
        text->font.lfUnderline = 1;
        row.change(*text);
        CPCLEncoderHPRT hprt(paper.get(), 1, 0);
        CPCLEncoderZICOX zicox(paper.get(), 1, 0);
        for (CPCLEncoder* e : std::vector<CPCLEncoder*>{&hprt, &zicox}) {
            const std::string out = Encode(*e, {text.get()});
            EXPECT_EQ(out.find("SETBOLD"), std::string::npos) << row.why;
            EXPECT_EQ(out.find("SETMAG"), std::string::npos) << row.why;
            EXPECT_EQ(out.find("UNDERLINE"), std::string::npos) << row.why;
            EXPECT_EQ(out.find("TEXT"), std::string::npos) << row.why;
            EXPECT_EQ(ParseEg(out).size(), 1u) << row.why;
            EXPECT_EQ(out.substr(out.size() - 13), "FORM\r\nPRINT\r\n") << row.why;
            EXPECT_EQ(out.find("PRINT"), out.size() - 7) << row.why;
        }
    }
    // The plain encoder has no printer font at all.
    auto paper = Paper(480, 320);
    auto text = Text(40, 50, 24, u"Abc");
    CPCLEncoder plain(paper.get(), 1, 0);
    const std::string out = Encode(plain, {text.get()});
    ASSERT_EQ(ParseEg(out).size(), 1u);
    EXPECT_EQ(out.find("TEXT"), std::string::npos);
}

// Codes CPCL cannot write natively come out as EG graphics that still read as
// the same data.
TEST(CPCLEncoder, CodesWithoutANativeFormReadBackFromTheirGraphic) {
    struct Row {
        const char* why;
        std::function<std::unique_ptr<KElement>()> make;
        ZXing::BarcodeFormat format;
        const char* expected;
    } rows[] = {
        {"1-D at 180 degrees", [] { return Code1D(u"Code 128", u"TURNED", 20, 20, 180); },
         ZXing::BarcodeFormat::Code128, "TURNED"},
        {"print as graphic",
         [] {
             auto c = Code1D(u"EAN 13", u"6901234567892", 20, 20);
             c->printAsGraphic = true;
             return c;
         },
         ZXing::BarcodeFormat::EAN13, "6901234567892"},
        {"symbology without a command", [] { return Code1D(u"Code 128 B", u"Bee", 20, 20); },
         ZXing::BarcodeFormat::Code128, "Bee"},
        {"Data Matrix", [] { return Code2D(u"Data Matrix", u"DM-42", 20, 20); },
         ZXing::BarcodeFormat::DataMatrix, "DM-42"},
        {"CR LF in QR data would end the command",
         [] { return Code2D(u"QR Code", u"one\r\nENDQR\r\nPRINT", 20, 20); }, ZXing::BarcodeFormat::QRCode,
         "one\r\nENDQR\r\nPRINT"},
        {"QR data outside the code page", [] { return Code2D(u"QR Code", u"smile \U0001F600", 20, 20); },
         ZXing::BarcodeFormat::QRCode, "smile \xF0\x9F\x98\x80"},
        {"1-D data with a line break", [] { return Code1D(u"Code 128", u"A\nB", 20, 20); },
         ZXing::BarcodeFormat::Code128, "A\nB"},
        {"QR data holding ESC and NUL", [] { return Code2D(u"QR Code", u"A\x1b!R\x01", 20, 20); },
         ZXing::BarcodeFormat::QRCode, "A\x1b!R\x01"},
    };
    for (const Row& row : rows) {
        auto paper = Paper(480, 320);
        auto element = row.make();
        CPCLEncoder e(paper.get(), 1, 0);
        const std::string out = Encode(e, {element.get()});
        EXPECT_EQ(out.find("B "), std::string::npos) << row.why;
        EXPECT_EQ(out.find("ENDQR"), std::string::npos) << row.why;
        const std::vector<EgGraphic> graphics = ParseEg(out);
        ASSERT_EQ(graphics.size(), 1u) << row.why;
        EXPECT_EQ(ReadCode(graphics[0], row.format), row.expected) << row.why;
        EXPECT_TRUE(e.Unwritten().empty()) << row.why;
    }
}

TEST(CPCLEncoder, Code128IsNativeOnlyWhileItsDesignKeepsSubsetB) {
    // Any automatic subset choice stays in B without digit pairs; with them
    // the printer's choice could differ from the design's.
    for (auto [content, native] : {std::pair{u"LOT-A7", true}, {u"LOT1234", false}}) {
        auto paper = Paper(480, 320);
        auto code = Code1D(u"Code 128", content, 10, 20);
        CPCLEncoder e(paper.get(), 1, 0);
        const std::string out = Encode(e, {code.get()});
        EXPECT_EQ(out.find("B 128 2 20 60 10 20 LOT-A7\r\n") != std::string::npos, native) << out;
        EXPECT_EQ(out.find("EG ") != std::string::npos, !native) << out;
    }
}

TEST(CPCLEncoder, Code39RatioField) {
    // The ratio in tenths (20 to 30) that prints the designed wide bar.
    for (auto [ratio, field] : {std::pair{3.0f, " 30 "}, {2.5f, " 25 "}, {2.0f, " 20 "}}) {
        auto paper = Paper(480, 320);
        auto code = Code1D(u"Code 39", u"AB", 10, 20);
        code->wideRatio = ratio;
        CPCLEncoder e(paper.get(), 1, 0);
        const std::string out = Encode(e, {code.get()});
        EXPECT_NE(out.find(std::string("B 39 2") + field + "60 10 20 AB\r\n"), std::string::npos) << ratio;
    }
}

// A turned page has no native code at the element's own place: the code goes
// out as a graphic turned with the page, its box at the mapped corner.
TEST(CPCLEncoder, CodesOnATurnedPageTurnWithIt) {
    auto paper = Paper(480, 320, 90);
    auto code = Code1D(u"Code 128", u"PAGE90", 40, 30);
    CPCLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {code.get()});
    const std::vector<EgGraphic> graphics = ParseEg(out);
    ASSERT_EQ(graphics.size(), 1u);
    std::unique_ptr<Gdiplus::Bitmap> upright(code->RenderBitmap());
    // (40, 30) maps to (320 - 30, 40); a quarter turn clockwise hangs the
    // code to the left of that point.
    EXPECT_EQ(graphics[0].x, 290 - static_cast<int>(upright->GetHeight()));
    EXPECT_EQ(graphics[0].y, 40);
    EXPECT_EQ(graphics[0].rows, static_cast<int>(upright->GetWidth()));
    EXPECT_EQ(ReadCode(graphics[0], ZXing::BarcodeFormat::Code128), "PAGE90");
}

TEST(CPCLEncoder, DashedLinesAreGraphicsAndSolidOnesStayLines) {
    auto paper = Paper(480, 320);
    auto dashedLevel = Line(100, 50, 20, 50, 3, 2);
    auto dashedOblique = Line(10, 10, 60, 90, 2, 1);
    auto solidOblique = Line(10, 10, 60, 90, 2);
    CPCLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {dashedLevel.get(), dashedOblique.get(), solidOblique.get()});
    const std::vector<EgGraphic> graphics = ParseEg(out);
    ASSERT_EQ(graphics.size(), 2u);
    // The level line runs 80 dots from its left end, one pen high.
    EXPECT_EQ(graphics[0].x, 20);
    EXPECT_EQ(graphics[0].y, 50);
    EXPECT_EQ(graphics[0].bytesPerRow, 10);
    EXPECT_EQ(graphics[0].rows, 3);
    EXPECT_EQ(graphics[1].x, 10);
    EXPECT_EQ(graphics[1].y, 10);
    EXPECT_NE(out.find("LINE 10 10 60 90 2\r\n"), std::string::npos);
    EXPECT_EQ(out.find("LINE 100"), std::string::npos);
}

// A damaged table whose columns run past int: every border ends at the limit
// instead of overflowing (found by fuzzing the print path).
TEST(CPCLEncoder, TableBordersPastIntEndAtTheLimit) {
    auto paper = Paper(480, 320);
    vmq::TableRecord r;
    r.rows = 1, r.columns = 3, r.lineWidth = 2;
    r.rowHeights = {20};
    r.columnWidths = {2000000000, 2000000000, 2000000000};  // each held at 10^9 dots
    auto table = std::make_unique<KTable>(kDots, r);
    CPCLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {table.get()});
    // The last cell's bottom border starts at 2 x 10^9 and runs 10^9 + pen.
    EXPECT_NE(out.find("LINE 2000000000 20 2147483647 20 2\r\n"), std::string::npos) << Readable(out);
    EXPECT_NE(out.find("LINE 2147483647 0 2147483647 22 2\r\n"), std::string::npos) << Readable(out);
}

// A box that is not plain goes out as a graphic placed like the native box:
// its outline centred on the edge.
TEST(CPCLEncoder, RasterBoxAndEllipseSitWhereTheNativeOutlineWould) {
    auto paper = Paper(480, 320);
    auto dashed = Box(20, 40, 100, 50, 4);
    dashed->dashStyle = 2;
    vmq::ShapeRecord er;
    er.x = 200, er.y = 60, er.width = 80, er.height = 40, er.lineWidth = 4;
    KEllipse ellipse(kDots, er);
    CPCLEncoder e(paper.get(), 1, 0);
    const std::vector<EgGraphic> graphics = ParseEg(Encode(e, {dashed.get(), &ellipse}));
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(graphics[0].x, 18);
    EXPECT_EQ(graphics[0].y, 38);
    EXPECT_EQ(graphics[0].rows, 54);
    EXPECT_EQ(graphics[1].x, 198);
    EXPECT_EQ(graphics[1].y, 58);
    EXPECT_EQ(graphics[1].rows, 44);
}

// On a turned page a box graphic turns with the page and covers what the
// native BOX of the turned golden covers (228, 18 to 282, 122).
TEST(CPCLEncoder, RasterBoxTurnsWithThePage) {
    auto paper = Paper(480, 320, 90);
    auto dashed = Box(20, 40, 100, 50, 4);
    dashed->dashStyle = 2;
    CPCLEncoder e(paper.get(), 1, 0);
    const std::vector<EgGraphic> g = ParseEg(Encode(e, {dashed.get()}));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].x, 228);
    EXPECT_EQ(g[0].y, 18);
    EXPECT_EQ(g[0].rows, 104);
    EXPECT_EQ(g[0].bytesPerRow, 7);  // 54 dots across
}

TEST(CPCLEncoder, ElementsWithoutAGraphicAreReported) {
    auto paper = Paper(480, 320);
    vmq::PictureRecord pr;
    pr.x = 10, pr.y = 10, pr.width = 50, pr.height = 50;
    pr.png = {0x89, 'P', 'N', 'G', 0, 1, 2};  // damaged
    KImage image(kDots, pr);
    auto qr = Code2D(u"QR Code", std::u16string(8000, u'9').c_str(), 10, 10);
    qr->printAsGraphic = true;  // too much data for any symbol
    CPCLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {&image, qr.get()});
    EXPECT_EQ(out, "! 0 203 203 320 1\r\nPW 480\r\nFORM\r\nPRINT\r\n");
    ASSERT_EQ(e.Unwritten().size(), 2u);
    EXPECT_EQ(e.Unwritten()[0].elementType, KTypeImage);
    EXPECT_EQ(e.Unwritten()[0].reason, UnwrittenReason::NoGraphic);
    EXPECT_EQ(e.Unwritten()[1].elementType, KTypeBarcode2D);
    EXPECT_EQ(e.Unwritten()[1].detail, "QR Code");
}

// Kinds CPCL has no command for are graphics at their box's top-left, turned
// by their own angle.
TEST(CPCLEncoder, RasterisedKindsSitAtTheirTopLeft) {
    vmq::ShapeRecord dr;
    dr.x = 10, dr.y = 10, dr.width = 40, dr.height = 30, dr.lineWidth = 2;
    KDiamond diamond(kDots, dr);
    vmq::IconPathRecord pr;
    pr.x = 60, pr.y = 10, pr.width = 30, pr.height = 30;
    pr.points = {{0, 0, 0}, {1, 10, 0}, {1, 10, 10}, {0x81, 0, 10}};
    KPath path(kDots, pr);
    vmq::PictureRecord ir;
    ir.x = 100, ir.y = 10, ir.width = 20, ir.height = 10, ir.angle = 90;
    ir.png = kBlackPng;
    KImage image(kDots, ir);
    vmq::WordArtRecord wr;
    wr.x = 150, wr.y = 10, wr.width = 80, wr.height = 50;
    wr.font.lfHeight = 40;
    win::SetFaceName(wr.font, u"Arial");
    wr.text = "AB";
    KWordArt wordArt(kDots, wr);
    auto paper = Paper(480, 320);
    CPCLEncoder e(paper.get(), 1, 0);
    const std::vector<EgGraphic> g = ParseEg(Encode(e, {&diamond, &path, &image, &wordArt}));
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(std::vector<int>({g[0].x, g[0].y, g[0].rows}), std::vector<int>({10, 10, 30}));
    EXPECT_EQ(std::vector<int>({g[1].x, g[1].y, g[1].rows}), std::vector<int>({60, 10, 30}));
    // 20 x 10 turned a quarter clockwise about (100, 10): 10 wide, 20 high,
    // hanging to the left of the pivot.
    EXPECT_EQ(std::vector<int>({g[2].x, g[2].y, g[2].rows, g[2].bytesPerRow}),
              std::vector<int>({90, 10, 20, 2}));
    EXPECT_EQ(std::vector<int>({g[3].x, g[3].y, g[3].rows}), std::vector<int>({150, 10, 50}));
    for (const EgGraphic& graphic : g) EXPECT_TRUE(AnyDark(graphic));
    EXPECT_TRUE(e.Unwritten().empty());
}

// Grid rules are lines; cell texts are graphics one pen below the cell's top
// rule, upright on the label, so turned with a turned page.
TEST(CPCLEncoder, GridRulesAndCellTexts) {
    vmq::GridRecord r;
    r.x = 10, r.y = 20, r.width = 100, r.rowHeight = 30, r.rows = 0, r.lineWidth = 2;
    r.font.lfHeight = 20;
    win::SetFaceName(r.font, u"Arial");
    r.columnsJson = R"([{"Name":"HEAD","Value":"","DataSource":"","Weight":1,"Align":0}])";
    KGrid grid(kDots, r);
    ASSERT_EQ(grid.columns.size(), 1u);
    auto paper = Paper(480, 320);
    CPCLEncoder upright(paper.get(), 1, 0);
    const std::string out = Encode(upright, {&grid});
    EXPECT_NE(out.find("PW 480\r\nLINE 10 20 110 20 2\r\nLINE 10 20 10 50 2\r\nLINE 10 50 110 50 2\r\n"
                       "LINE 110 20 110 50 2\r\nEG "),
              std::string::npos);
    std::vector<EgGraphic> g = ParseEg(out);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].x, 10);
    EXPECT_EQ(g[0].y, 22);
    EXPECT_GT(g[0].bytesPerRow * 8, g[0].rows);

    auto turnedPaper = Paper(480, 320, 90);
    CPCLEncoder turned(turnedPaper.get(), 1, 0);
    g = ParseEg(Encode(turned, {&grid}));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_LT(g[0].bytesPerRow * 8, g[0].rows);
    // (10, 22) maps to (298, 10); the turned text hangs to its left.
    EXPECT_EQ(g[0].y, 10);
    EXPECT_LT(g[0].x, 298);
}
