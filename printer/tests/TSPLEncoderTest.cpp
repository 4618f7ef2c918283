// TSPL and its maker variants: byte-exact golden jobs (every native kind,
// turned pages, a 2 x 2 sheet with copies), the set-up block in whole
// millimetres, the quoted-field escapes, and the graphic path read back:
// BITMAP rows decoded and read by zxing-cpp.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "printer/TSPLEncoder.h"
#include "printer/tests/EncoderTestSupport.h"
#include "printer/tests/GraphicDecoders.h"

using namespace tarnok;

namespace {

namespace support = tarnok::testing;

// Records read at 2540 dpi keep their numbers as dots.
constexpr int kDots = 2540;

// A 60 x 40 mm label of 480 x 320 dots, vertical print offset 2.0 mm.
std::unique_ptr<KPaper> Paper(int rotation = 0) {
    // Only these fields are set here; the tests change offsets, gaps and sheet fields afterwards
    // as each one needs.
    auto p = std::make_unique<KPaper>();
    p->labelWidth = 600, p->labelHeight = 400;
    p->labelWidthDots = 480, p->labelHeightDots = 320;
    p->offsetVertical = 20;
    p->rotation = rotation;
    return p;
}

std::unique_ptr<KLine> Line(int x1, int y1, int x2, int y2, int pen, int dash = 0) {
    return support::MakeLine(kDots, x1, y1, x2, y2, pen, dash);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen) {
    return support::MakeBox(kDots, x, y, w, h, pen);
}

// Built from a ShapeRecord at kDots, so its numbers are dots, like the numbers passed to the
// support helpers.
std::unique_ptr<KEllipse> Ellipse(int x, int y, int w, int h, int pen) {
    vmq::ShapeRecord r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.lineWidth = pen;
    return std::make_unique<KEllipse>(kDots, r);
}

std::unique_ptr<KLabel> Text(int x, int y, int height, const char16_t* text) {
    return support::MakeText(kDots, x, y, height, text);
}

std::unique_ptr<KBarcode> Code1D(const char16_t* symbology, const char16_t* value, int x, int y,
                                 int angle = 0) {
    return support::MakeCode1D(kDots, symbology, value, x, y, angle);
}

std::unique_ptr<KBarcode2D> Code2D(const char16_t* symbology, const char16_t* value, int x, int y,
                                   int angle = 0) {
    return support::MakeCode2D(kDots, symbology, value, x, y, angle);
}

using support::Encode;

// Follows SIZE and GAP in every job, as the set-up test expects: fixed speed, density and
// direction, then a clear.
constexpr const char* kSetUp = "SPEED 4\r\nDENSITY 8\r\nDIRECTION 1\r\nCLS\r\n";

// One BITMAP read back (mode 0 rows, dark as 0).
struct Bitmap {
    // Position in dots, row width in bytes and the number of rows; bytes holds bytesPerRow * rows
    // raw bytes.
    int x = 0, y = 0, bytesPerRow = 0, rows = 0;
    std::vector<uint8_t> bytes;
};

// Walks the output from one BITMAP command to the next, reading each header with sscanf and then
// taking exactly the number of bytes it announces. The next search starts after those bytes, so
// raw data that happens to contain CR LF followed by BITMAP is not taken for a command.
std::vector<Bitmap> ParseBitmaps(const std::string& out) {
    std::vector<Bitmap> found;
    // Commands start a line; raw rows may hold any byte, so each bitmap is
    // skipped by its own size.
    size_t at = out.rfind("BITMAP ", 0) == 0 ? 0 : out.find("\r\nBITMAP ");
    while (at != std::string::npos) {
        // A match found after a CR LF points at the CR, so the command starts two bytes further
        // on.
        if (out[at] == '\r') at += 2;
        Bitmap b;
        int used = 0;
        // Only mode 0 headers match. %n records how far the header reached and is not counted, so
        // a full match returns 4; anything else ends the walk.
        if (std::sscanf(out.c_str() + at, "BITMAP %d,%d,%d,%d,0,%n", &b.x, &b.y, &b.bytesPerRow, &b.rows,
                        &used) != 4)
            break;
        const size_t dataAt = at + static_cast<size_t>(used),
                     count = static_cast<size_t>(b.bytesPerRow) * b.rows;
        b.bytes.assign(out.begin() + dataAt, out.begin() + dataAt + count);
        // Each bitmap's rows must be followed directly by CR LF.
        EXPECT_EQ(out.substr(dataAt + count, 2), "\r\n");
        found.push_back(std::move(b));
        at = out.find("\r\nBITMAP ", dataAt + count);
    }
    return found;
}

// The rows are turned into a grey image bytesPerRow * 8 dots wide, padding bits included, and read
// for one format only.
std::string ReadCode(const Bitmap& b, ZXing::BarcodeFormat format) {
    return support::ReadCode(
        support::BitsToGrey(b.bytes.data(), b.bytesPerRow, b.bytesPerRow * 8, b.rows, false), format);
}

}  // namespace

// Each row is an empty job, so the output is just SIZE, GAP, kSetUp and PRINT. Worked cases: 605
// tenths becomes 61 mm, 604 becomes 60 mm, and at 270 degrees a horizontal offset of 15 tenths
// rounds to 2 mm.
TEST(TSPLEncoder, SetUpBlockInWholeMillimetres) {
    struct Row {
        const char* why;
        int rotation, widthTenths, offsetH;
        bool gprt;
        const char* expected;
    } rows[] = {
        {"upright: width, height, vertical then horizontal offset", 0, 600, 0, false,
         "SIZE 60 mm,40 mm\r\nGAP 2 mm,0 mm\r\n"},
        {"turned 90: sizes and offsets change places", 90, 600, 0, false,
         "SIZE 40 mm,60 mm\r\nGAP 0 mm,2 mm\r\n"},
        {"turned 270 likewise", 270, 600, 15, false, "SIZE 40 mm,60 mm\r\nGAP 2 mm,2 mm\r\n"},
        {"180 stays upright", 180, 600, 0, false, "SIZE 60 mm,40 mm\r\nGAP 2 mm,0 mm\r\n"},
        {"605 tenths round half away to 61 mm", 0, 605, 0, false, "SIZE 61 mm,40 mm\r\nGAP 2 mm,0 mm\r\n"},
        {"604 tenths round down", 0, 604, 0, false, "SIZE 60 mm,40 mm\r\nGAP 2 mm,0 mm\r\n"},
        {"the GP-3120TU gap is fixed", 0, 600, 15, true, "SIZE 60 mm,40 mm\r\nGAP 3 mm,0 mm\r\n"},
        {"the GP-3120TU gap is fixed when turned", 90, 600, 15, true,
         "SIZE 40 mm,60 mm\r\nGAP 3 mm,0 mm\r\n"},
    };
    for (const Row& row : rows) {
        auto paper = Paper(row.rotation);
        paper->labelWidth = row.widthTenths;
        paper->offsetHorizontal = row.offsetH;
        // The GPRT variant writes a 3 mm gap whatever the offsets or turn. A count of 5 becomes
        // PRINT 5,1.
        std::unique_ptr<TSPLEncoder> e = row.gprt ? std::make_unique<TSPLEncoderGPRT>(paper.get(), 5, 0)
                                                  : std::make_unique<TSPLEncoder>(paper.get(), 5, 0);
        EXPECT_EQ(Encode(*e, {}), std::string(row.expected) + kSetUp + "PRINT 5,1\r\n") << row.why;
    }
}

// Bars, box, ellipse, printer-font text with quotes, Code 39 with its
// designed wide bars turned about its start, QR with its own level, Data
// Matrix with its rows and columns and a table native; Code 128 (its subsets
// are the printer's own in TSPL) and PDF417 (TSPL takes no rows and
// columns) as graphics.
TEST(TSPLEncoder, NativeKindsMatchTheGoldenJob) {
    auto paper = Paper();
    // This line and the next are given from right to left and from bottom to top, so the golden
    // also holds how the encoder orders their ends.
    auto level = Line(100, 50, 20, 50, 3);
    auto plumb = Line(30, 160, 30, 60, 2);
    auto box = Box(20, 40, 100, 50, 4);
    auto ellipse = Ellipse(250, 10, 100, 60, 2);
    auto text = Text(40, 150, 48, u"Say \"hi\"");
    auto c128 = Code1D(u"Code 128", u"ABC123", 30, 200);
    c128->showText = true, c128->textAlign = 1;
    auto c39 = Code1D(u"Code 39", u"A-B", 200, 200, 90);
    c39->barHeight = 50;
    auto qr = Code2D(u"QR Code", u"hello", 300, 40);
    qr->qrLevel = 2;
    auto pdf = Code2D(u"PDF 417", u"pdf", 300, 120);
    pdf->moduleWidth = 2, pdf->moduleHeight = 6;
    auto dm = Code2D(u"Data Matrix", u"DM1", 400, 200);
    dm->moduleWidth = dm->moduleHeight = 5;
    vmq::TableRecord tr;
    tr.x = 10, tr.y = 250, tr.rows = 1, tr.columns = 1, tr.lineWidth = 2, tr.rowHeights = {20},
    tr.columnWidths = {50};
    KTable table(kDots, tr);
    TSPLEncoderSPRT e(paper.get(), 2, 0);
    const std::string out = Encode(e, {level.get(), plumb.get(), box.get(), ellipse.get(), text.get(),
                                       c128.get(), c39.get(), qr.get(), pdf.get(), dm.get(), &table});
    // Compared byte for byte with a stored golden. An empty Unwritten list means no element was
    // dropped.
    support::ExpectGolden("printer/tspl/native_r0.tspl", out);
    EXPECT_TRUE(e.Unwritten().empty());
}

// Bars, boxes and printer-font texts are mapped onto the turned page; the text
// turns with it.
TEST(TSPLEncoder, TurnedPagesMatchTheirGoldens) {
    // One golden per turn, all made from the same line, box and text.
    for (int rotation : {90, 180, 270}) {
        auto paper = Paper(rotation);
        auto line = Line(100, 50, 20, 50, 3);
        auto box = Box(20, 40, 100, 50, 4);
        auto text = Text(40, 150, 24, u"Hi");
        TSPLEncoderSPRT e(paper.get(), 1, 0);
        const std::string out = Encode(e, {line.get(), box.get(), text.get()});
        support::ExpectGolden("printer/tspl/turned_r" + std::to_string(rotation) + ".tspl", out);
    }
}

// Drives the encoder by hand: Begin, then each element drawn once per cell at that cell's offset,
// then End, then the raw output.
TEST(TSPLEncoder, TwoByTwoSheetWithCopiesMatchesTheGolden) {
    auto paper = Paper();
    paper->rows = paper->columns = 2;
    paper->labelWidth = 250, paper->labelHeight = 125, paper->columnGap = 10, paper->rowGap = 5;
    paper->marginLeft = 5, paper->offsetVertical = 0;
    paper->labelWidthDots = 200, paper->labelHeightDots = 100;
    paper->columnGapDots = 10, paper->rowGapDots = 8, paper->marginLeftDots = 5, paper->marginTopDots = 6;
    auto line = Line(10, 10, 60, 10, 2);
    auto qr = Code2D(u"QR Code", u"", 20, 40);
    qr->moduleWidth = qr->moduleHeight = 3;
    TSPLEncoder e(paper.get(), 3, 0);
    e.Begin();
    for (int i = 0; i < 4; ++i) {
        // Cell origins come from the paper's dots: gap 10 plus width 200 across, gap 8 plus height
        // 100 down, with margins 5 and 6. Cell 3 therefore lands at (215, 114).
        const int dx = (i % 2) * (10 + 200) + 5, dy = (i / 2) * (8 + 100) + 6;
        // Each cell's QR Code holds C0 to C3, so the four cells can be told apart in the golden.
        qr->value = u"C" + std::u16string(1, u'0' + i);
        for (KElement* element : std::vector<KElement*>{line.get(), qr.get()}) {
            // Each element is shifted for drawing and shifted back, so every cell starts from the
            // designed position.
            element->Offset(dx, dy);
            e.DrawElement(element);
            element->Offset(-dx, -dy);
        }
    }
    e.End();
    std::vector<char> out;
    e.GetOutput(out);
    support::ExpectGolden("printer/tspl/multiup_2x2.tspl", std::string(out.begin(), out.end()));
}

TEST(TSPLEncoder, EscapesKeepDataInsideItsField) {
    struct Row {
        const char16_t* text;
        bool ok;
        const char* expected;
        const char* why;
    } rows[] = {
        {u"a\"b", true, "a\\[\"]b", "a quote would close the field"},
        {u"l1\r\nl2", true, "l1\\[R]\\[A]l2", "CR and LF"},
        {u"C:\\dir", true, "C:\\dir", "a backslash passes unchanged"},
        {u"\u4e2d\u6587", true, "\xd6\xd0\xce\xc4", "Chinese in the ANSI code page"},
        {u"x\\[R]y", false, "", "the printer would read the data's own \\[R] as a CR"},
        {u"smile \U0001F600", false, "", "outside the code page"},
        {u"A\x1b!RB", false, "", "ESC ! R resets the printer wherever it stands"},
        {u"tab\tstx\x02", false, "", "no control byte but CR and LF has an escape"},
    };
    for (const Row& row : rows) {
        std::string out;
        // Escaped reports whether the text can be written at all; a declined text leaves nothing
        // in out.
        EXPECT_EQ(TSPLEncoder::Escaped(row.text, out), row.ok) << row.why;
        EXPECT_EQ(out, row.expected) << row.why;
    }
}

// What TSPL cannot write natively comes out as a BITMAP that reads as the
// same data.
TEST(TSPLEncoder, Code128StaysNativeWhileItsDesignKeepsSubsetB) {
    // Code 128 data without digit runs stays a native BARCODE of the printer's 128 type. Compare
    // the LOT1234 row further on, which becomes a graphic.
    auto paper = Paper();
    auto plain = Code1D(u"Code 128", u"LOT-A7", 20, 20);
    plain->showText = false;
    TSPLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {plain.get()});
    EXPECT_NE(out.find("BARCODE 20,20,\"128\",60,0,0,2,2,\"LOT-A7\"\r\n"), std::string::npos) << out;
}

// Each row must leave no BARCODE, QRCODE or DMATRIX command and exactly one BITMAP, and that
// bitmap must decode to the data unchanged, escapes and characters outside the code page included.
TEST(TSPLEncoder, CodesWithoutANativeFormReadBackFromTheirGraphic) {
    struct Row {
        const char* why;
        std::function<std::unique_ptr<KElement>()> make;
        ZXing::BarcodeFormat format;
        const char* expected;
    } rows[] = {
        {"Code 128 B has no TSPL code", [] { return Code1D(u"Code 128 B", u"Bee", 20, 20); },
         ZXing::BarcodeFormat::Code128, "Bee"},
        {"Code 128 with digit pairs: the printer's subsets would differ",
         [] { return Code1D(u"Code 128", u"LOT1234", 20, 20); }, ZXing::BarcodeFormat::Code128, "LOT1234"},
        {"angle 45", [] { return Code2D(u"QR Code", u"SLANT", 60, 60, 45); }, ZXing::BarcodeFormat::QRCode,
         "SLANT"},
        {"Data Matrix turned: DMATRIX has no angle",
         [] { return Code2D(u"Data Matrix", u"DM-90", 20, 20, 90); }, ZXing::BarcodeFormat::DataMatrix,
         "DM-90"},
        {"QR data holding the printer's own escape", [] { return Code2D(u"QR Code", u"a\\[\"]b", 20, 20); },
         ZXing::BarcodeFormat::QRCode, "a\\[\"]b"},
        {"QR data outside the code page", [] { return Code2D(u"QR Code", u"smile \U0001F600", 20, 20); },
         ZXing::BarcodeFormat::QRCode, "smile \xF0\x9F\x98\x80"},
        {"Code 128 data holding ESC !", [] { return Code1D(u"Code 128", u"A\x1b!RB", 20, 20); },
         ZXing::BarcodeFormat::Code128, "A\x1b!RB"},
    };
    for (const Row& row : rows) {
        auto paper = Paper();
        auto element = row.make();
        TSPLEncoder e(paper.get(), 1, 0);
        const std::string out = Encode(e, {element.get()});
        EXPECT_EQ(out.find("BARCODE"), std::string::npos) << row.why;
        EXPECT_EQ(out.find("QRCODE"), std::string::npos) << row.why;
        EXPECT_EQ(out.find("DMATRIX"), std::string::npos) << row.why;
        const std::vector<Bitmap> bitmaps = ParseBitmaps(out);
        ASSERT_EQ(bitmaps.size(), 1u) << row.why;
        EXPECT_EQ(ReadCode(bitmaps[0], row.format), row.expected) << row.why;
    }
}

// The GPRT printer font is scaled by a whole factor chosen from the text height: up to 36 gives 1,
// 37 to 60 gives 2, 61 to 84 gives 3, and 85 or more gives 4, as the row for 200 shows.
TEST(TSPLEncoder, PrinterFontMagnification) {
    struct Row {
        int height, expected;
    } rows[] = {{16, 1}, {24, 1}, {36, 1}, {37, 2}, {60, 2}, {61, 3}, {84, 3}, {85, 4}, {200, 4}};
    for (const Row& row : rows) {
        auto paper = Paper();
        auto text = Text(10, 20, row.height, u"T");
        TSPLEncoderGPRT e(paper.get(), 1, 0);
        const std::string out = Encode(e, {text.get()});
        char expected[64];
        std::snprintf(expected, sizeof expected, "TEXT 10,20,\"TSS24.BF2\",0,%d,%d,\"T\"\r\n", row.expected,
                      row.expected);
        EXPECT_NE(out.find(expected), std::string::npos) << "height " << row.height;
    }
}

// Each row must produce no TEXT command and exactly one BITMAP. The plain encoder declines even
// the unchanged text.
TEST(TSPLEncoder, DeclinedTextsAndThePlainEncoderRasterise) {
    struct Row {
        const char* why;
        bool sprt;
        std::function<void(KLabel&)> change;
    } rows[] = {
        {"plain TSPL has no printer font", false, [](KLabel&) {}},
        {"multi-line", true, [](KLabel& t) { t.singleLine = 0; }},
        {"auto size and shrink to fit", true, [](KLabel& t) { t.autoSize = 1, t.shrinkToFit = 1; }},
        {"angle 30", true, [](KLabel& t) { t.angle = 30; }},
        {"reversed: white on black needs its box", true, [](KLabel& t) { t.reverse = 1; }},
        {"outside the code page", true, [](KLabel& t) { t.text = u"A\U0001F600"; }},
    };
    for (const Row& row : rows) {
        auto paper = Paper();
        auto text = Text(10, 20, 24, u"Abc");
        row.change(*text);
        std::unique_ptr<TSPLEncoder> e = row.sprt ? std::make_unique<TSPLEncoderSPRT>(paper.get(), 1, 0)
                                                  : std::make_unique<TSPLEncoder>(paper.get(), 1, 0);
        const std::string out = Encode(*e, {text.get()});
        EXPECT_EQ(out.find("TEXT "), std::string::npos) << row.why;
        EXPECT_EQ(ParseBitmaps(out).size(), 1u) << row.why;
    }
}

// The native ellipse grows with its pen: 100, 50, 80 x 40 with pen 4 becomes 98, 48, 84 x 44.
// GPRT's bitmap takes the same origin and 44 rows.
TEST(TSPLEncoder, GprtRasterisesEvenAPlainEllipseWherePlainTsplDoesNot) {
    auto paper = Paper();
    auto ellipse = Ellipse(100, 50, 80, 40, 4);
    TSPLEncoder plain(paper.get(), 1, 0);
    EXPECT_NE(Encode(plain, {ellipse.get()}).find("ELLIPSE 98,48,84,44,4\r\n"), std::string::npos);
    TSPLEncoderGPRT gprt(paper.get(), 1, 0);
    const std::string out = Encode(gprt, {ellipse.get()});
    EXPECT_EQ(out.find("ELLIPSE"), std::string::npos);
    const std::vector<Bitmap> bitmaps = ParseBitmaps(out);
    ASSERT_EQ(bitmaps.size(), 1u);
    // Placed as the native outline would be: centred on the edge.
    EXPECT_EQ(bitmaps[0].x, 98);
    EXPECT_EQ(bitmaps[0].y, 48);
    EXPECT_EQ(bitmaps[0].rows, 44);
}

// Two bitmaps, not three. The dashed line spans 20 to 100, so its bitmap starts at x 20, holds 80
// dots in 10 bytes and has one row per dot of its 3-dot pen. The oblique line's bitmap starts at
// its top-left end. The dashed line of no length becomes a BAR.
TEST(TSPLEncoder, DashedAndObliqueLinesAreBitmaps) {
    auto paper = Paper();
    auto dashed = Line(100, 50, 20, 50, 3, 2);
    auto oblique = Line(10, 10, 60, 90, 2);
    auto dot = Line(5, 5, 5, 5, 3, 2);
    TSPLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {dashed.get(), oblique.get(), dot.get()});
    const std::vector<Bitmap> bitmaps = ParseBitmaps(out);
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0].x, 20);
    EXPECT_EQ(bitmaps[0].y, 50);
    EXPECT_EQ(bitmaps[0].bytesPerRow, 10);
    EXPECT_EQ(bitmaps[0].rows, 3);
    EXPECT_EQ(bitmaps[1].x, 10);
    EXPECT_EQ(bitmaps[1].y, 10);
    // A dashed line of no length prints as its dot.
    EXPECT_NE(out.find("BAR 5,5,3,0\r\n"), std::string::npos);
    EXPECT_TRUE(e.Unwritten().empty());
}

// A barcode that yields no graphic is left out of the output and listed in Unwritten with its
// kind, the reason NoGraphic and its symbology.
TEST(TSPLEncoder, ElementsWithoutAGraphicAreReported) {
    auto paper = Paper();
    auto code = Code1D(u"Code 128 B", u"123", 10, 10);
    code->narrowWidth = 0;  // no symbol can be drawn
    TSPLEncoder e(paper.get(), 1, 0);
    const std::string out = Encode(e, {code.get()});
    EXPECT_EQ(out.find("BITMAP"), std::string::npos);
    ASSERT_EQ(e.Unwritten().size(), 1u);
    EXPECT_EQ(e.Unwritten()[0].elementType, KTypeBarcode);
    EXPECT_EQ(e.Unwritten()[0].reason, UnwrittenReason::NoGraphic);
    EXPECT_EQ(e.Unwritten()[0].detail, "Code 128 B");
}

// Grid rules are bars; cell texts are bitmaps clear of the cell's top and left
// rules, upright on the label, so turned with a turned page.
TEST(TSPLEncoder, GridRulesAndCellTexts) {
    // The four BARs are the top, left, bottom and right rules of the grid's one 30-dot row. The
    // cell text follows at (12, 22), two dots in from the rules.
    vmq::GridRecord r;
    r.x = 10, r.y = 20, r.width = 100, r.rowHeight = 30, r.rows = 0, r.lineWidth = 2;
    r.font.lfHeight = 20;
    win::SetFaceName(r.font, u"Arial");
    r.columnsJson = R"([{"Name":"HEAD","Value":"","DataSource":"","Weight":1,"Align":0}])";
    KGrid grid(kDots, r);
    ASSERT_EQ(grid.columns.size(), 1u);
    auto paper = Paper();
    TSPLEncoder upright(paper.get(), 1, 0);
    const std::string out = Encode(upright, {&grid});
    EXPECT_NE(out.find("CLS\r\nBAR 10,20,100,2\r\nBAR 10,20,2,30\r\nBAR 10,50,100,2\r\nBAR "
                       "110,20,2,30\r\nBITMAP 12,22,"),
              std::string::npos);
    std::vector<Bitmap> b = ParseBitmaps(out);
    ASSERT_EQ(b.size(), 1u);
    // Upright, the text bitmap is wider than it is tall.
    EXPECT_GT(b[0].bytesPerRow * 8, b[0].rows);

    // On the page turned 90, x becomes 320 minus 22 (320 being the label's height in dots) and y
    // becomes 12.
    auto turnedPaper = Paper(90);
    TSPLEncoder turned(turnedPaper.get(), 1, 0);
    b = ParseBitmaps(Encode(turned, {&grid}));
    ASSERT_EQ(b.size(), 1u);
    // Turned 90, the text bitmap is taller than it is wide.
    EXPECT_LT(b[0].bytesPerRow * 8, b[0].rows);
    // (12, 22) maps to (298, 12); the turned text hangs to its left.
    EXPECT_EQ(b[0].y, 12);
    EXPECT_LT(b[0].x, 298);
}
