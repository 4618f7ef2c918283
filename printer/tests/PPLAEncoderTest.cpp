// PPLA jobs: the set-up, format header and trailer, the native line, box, 1-D
// and QR records against hand-written expectations, the elements that fall
// back to PCX graphics (decoded back here, barcodes read with zxing-cpp), the
// printer's dot pitch for rasters, multi-up cells, and the elements a job has
// to go without.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tests/GoldenFile.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "printer/PPLAEncoder.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

// At 254 dpi a dot is a tenth of a millimetre, so records and rasters read alike.
constexpr int kDpi = 254;

// Builds a one-cell PPLA paper block in hundredths of a millimetre. The default 10000 x 6000 is
// 100 x 60 mm, which is 1000 x 600 tenths at 254 dpi. That is the 600-high sheet the line, box and
// barcode rows below are counted up from.
vmq::PaperBlock PaperRecord(int widthUnits = 10000, int heightUnits = 6000, int rotation = 0) {
    vmq::PaperBlock p;
    p.dpi = kDpi;
    p.labelWidth = widthUnits;
    p.labelHeight = heightUnits;
    p.rows = p.columns = 1;
    p.rotation = rotation;
    p.language = "PPLA";
    return p;
}

// The pitch passed here is what the raster and multi-up tests vary, while the block built by
// PaperRecord keeps kDpi. The paper's dot fields (labelWidthDots, marginLeftDots and so on) come
// from InitFromHeader at this pitch.
std::unique_ptr<KPaper> MakePaper(const vmq::PaperBlock& block, int dpi = kDpi) {
    auto paper = std::make_unique<KPaper>();
    paper->InitFromHeader(dpi, block);
    return paper;
}

// Only height, weight and face are set. The height is in the same label units as the element
// records, so Font(300) is 3 mm.
win::LOGFONTW Font(int heightUnits) {
    win::LOGFONTW f;
    f.lfHeight = heightUnits;
    f.lfWeight = 400;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), f.lfFaceName);
    return f;
}

// Takes its own dpi so the multi-up test can build the same line at each printer pitch. A dash of
// 0 is the solid line that PPLA can write natively.
std::unique_ptr<KLine> Line(int x, int y, int x2, int y2, int pen, int dash = 0, int dpi = kDpi) {
    vmq::LineRecord r;
    r.x = x, r.y = y, r.x2 = x2, r.y2 = y2, r.lineWidth = pen, r.dashStyle = dash;
    return std::make_unique<KLine>(dpi, r);
}

// Each optional argument left at its default (radius 0, fill -1, dash 0, angle 0) keeps the box a
// plain native record. The graphics test changes exactly one of them per case.
std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen, int radius = 0, int fill = -1, int dash = 0,
                          int angle = 0) {
    vmq::RectangleRecord r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.lineWidth = pen, r.cornerRadius = radius;
    r.fillColor = fill, r.dashStyle = dash, r.angle = angle;
    return std::make_unique<KBox>(kDpi, r);
}

// Every 1-D code sits at (1000, 1000), which is column 100 and a top 100 tenths down. With a
// symbol height of 800 its bars end at 180 tenths, so its row is 600 - 180 = 420, the 0420 in the
// expected records.
std::unique_ptr<KBarcode> Code1D(const char* symbology, const char* content, bool showText = true,
                                 bool check = false, int angle = 0, bool asGraphic = false) {
    vmq::Barcode1DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = 1000, r.y = 1000, r.width = 3000, r.height = 1000;
    r.narrowWidth = 2;
    r.symbolHeight = 800;  // 80 tenths
    r.showText = showText;
    r.autoCheckDigit = check;
    r.angle = angle;
    r.printAsGraphic = asGraphic;
    return std::make_unique<KBarcode>(kDpi, r, PaperRecord());
}

// Every 2-D code sits at column 100, row top 100 tenths, with a module of 4 dots in both
// directions. The expected QR record is derived from these values.
std::unique_ptr<KBarcode2D> Code2D(const char* symbology, const char* content, bool asGraphic = false) {
    vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = 1000, r.y = 1000, r.width = 1000, r.height = 1000;
    r.magnificationX = r.magnificationY = 4;
    r.qrLevel = 1;
    r.printAsGraphic = asGraphic;
    return std::make_unique<KBarcode2D>(kDpi, r, PaperRecord());
}

// Runs one whole job, Begin then the drawing then End, and returns the encoder's output as a
// string. The buffer is seeded with 'x', and no expected job starts with it, so GetOutput must
// replace the buffer's contents rather than append to them.
std::string Job(PPLAEncoder& e, const std::function<void(PPLAEncoder&)>& draw) {
    e.Begin();
    draw(e);
    e.End();
    std::vector<char> out{'x'};
    e.GetOutput(out);
    return std::string(out.begin(), out.end());
}

// The field records between the format header and the trailer.
std::string Records(const std::string& job) {
    // The marker "H08\r\nD11\r\n" is 10 characters long, hence the +10. rfind takes the last
    // trailer, so only the final "^01\r\n" ends the slice. A job without either marker throws,
    // which fails the calling test instead of comparing an empty string.
    const size_t from = job.find("H08\r\nD11\r\n");
    const size_t to = job.rfind("^01\r\n");
    if (from == std::string::npos || to == std::string::npos) throw std::runtime_error("no label format");
    return job.substr(from + 10, to - from - 10);
}

// The downloaded graphics, by name, decoded.
struct Download {
    std::string name;
    testing::PcxImage pcx;
};
// Each download is "\x02IAP", the name up to CR, then raw PCX bytes. The search resumes after the
// bytes the decoder consumed, so image data that happens to contain the marker is never read as a
// second download.
std::vector<Download> Downloads(const std::string& job) {
    std::vector<Download> out;
    size_t at = 0;
    while ((at = job.find("\x02IAP", at)) != std::string::npos) {
        const size_t cr = job.find('\r', at);
        Download d;
        d.name = job.substr(at + 4, cr - at - 4);
        d.pcx = testing::DecodePcx(testing::Bytes(job.begin() + static_cast<long>(cr) + 1, job.end()));
        at = cr + 1 + d.pcx.consumed;
        out.push_back(std::move(d));
    }
    return out;
}

// PCX rows are dark as 0.
std::string ReadCode(const testing::PcxImage& p, ZXing::BarcodeFormat format) {
    // The false flag keeps the PCX sense, where 0 is dark. Try-harder gives the reader its best
    // chance on small rasters. A failed read returns "<unread>", so it shows up as a readable
    // mismatch in the assertion.
    const testing::GreyImage grey =
        testing::BitsToGrey(p.data.data(), p.bytesPerLine, p.width, p.height, false);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum), hints);
    return r.isValid() ? r.text() : "<unread>";
}

// The set-up block of the upright 100 x 50 mm case, holding length 0500 and width 1000. The turned
// case below spells its own block out with the two values swapped.
const std::string kSetUpUpright =
    "\x02m\r\n\x02KI70\r\n\x02V0\r\n\x02M0500\r\n\x02KW1000\r\n\x02xAG*\r\n\x02qB\r\n";

// A job with nothing drawn still writes the set-up, the format header and the trailer. Copies of 0
// become Q0001 and copies of 3 become Q0003.
TEST(PPLAEncoderTest, SetUpHeaderAndTrailer) {
    struct Case {
        int rotation, copies;
        std::string expected;
        const char* why;
    } cases[] = {
        {0, 0,
         kSetUpUpright + "\x01"
                         "D\r\n\x02L\r\nH08\r\nD11\r\n^01\r\nQ0001\r\nE\r\n",
         "100 x 50 mm upright: length 0500, width 1000; copies 0 print once"},
        {90, 3,
         "\x02m\r\n\x02KI70\r\n\x02V0\r\n\x02M1000\r\n\x02KW0500\r\n\x02xAG*\r\n\x02qB\r\n\x01"
         "D\r\n\x02L\r\n"
         "H08\r\nD11\r\n^01\r\nQ0003\r\nE\r\n",
         "turned by 90: length and width swap"},
    };
    for (const Case& c : cases) {
        // Both cases use a 10000 x 5000 sheet, so turning it by 90 is what swaps the two fields.
        auto paper = MakePaper(PaperRecord(10000, 5000, c.rotation));
        PPLAEncoder e(paper.get(), c.copies, 1);
        EXPECT_EQ(Job(e, [](PPLAEncoder&) {}), c.expected) << c.why;
    }
}

// Rows are counted up from the sheet's bottom edge. The horizontal line at y 50 tenths gets row
// 600 - 50 = 550. The vertical line ends lowest at y 250, giving row 350. The box's bottom edge is
// at 100 + 100 = 200, giving row 400. Lines are wrapped in A2/A1 and the box is not.
TEST(PPLAEncoderTest, NativeLinesAndBoxes) {
    struct Case {
        std::function<void(PPLAEncoder&)> draw;
        std::string expected;
        const char* why;
    };
    auto h = Line(1000, 500, 3000, 500, 30);
    auto v = Line(1000, 500, 1000, 2500, 30);
    auto box = Box(1000, 1000, 2000, 1000, 30);
    const Case cases[] = {
        {[&](PPLAEncoder& e) { e.DrawLine(h.get()); }, "A2\r\n1X1100005500100l02000003\r\nA1\r\n",
         "(100,50)-(300,50) pen 3 in a 600-high sheet: row 550, column 100, extents 200 and 3"},
        {[&](PPLAEncoder& e) { e.DrawLine(v.get()); }, "A2\r\n1X1100003500100l00030200\r\nA1\r\n",
         "vertical: row at its lower end, extents pen and length"},
        {[&](PPLAEncoder& e) { e.DrawBox(box.get()); }, "1X1100004000100b0200010000030003\r\nA1\r\n",
         "plain box: row of its bottom edge, both thicknesses the pen"},
    };
    // A fresh paper and encoder per case, so each job holds only its own record. None of these
    // shapes may fall back to a download.
    for (const Case& c : cases) {
        auto paper = MakePaper(PaperRecord());
        PPLAEncoder e(paper.get(), 1, 0);
        const std::string job = Job(e, c.draw);
        EXPECT_EQ(Records(job), c.expected) << c.why;
        EXPECT_TRUE(Downloads(job).empty()) << c.why;
    }
}

// Each case differs from a plain box in exactly one way: radius, fill, dash or angle. Each time
// the box must become one download named IMG1 and a single 1Y record placing it.
TEST(PPLAEncoderTest, BoxesTheNativeRecordCannotSayAreGraphics) {
    struct Case {
        std::unique_ptr<KBox> box;
        const char* why;
    };
    Case cases[] = {
        {Box(3000, 1000, 2000, 1000, 30, 200), "rounded"},
        {Box(3000, 1000, 2000, 1000, 30, 0, 0x0000FF), "filled"},
        {Box(3000, 1000, 2000, 1000, 30, 0, -1, 2), "dashed"},
        {Box(3000, 1000, 2000, 1000, 30, 0, -1, 0, 90), "turned"},
    };
    for (Case& c : cases) {
        auto paper = MakePaper(PaperRecord());
        PPLAEncoder e(paper.get(), 1, 0);
        const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawBox(c.box.get()); });
        const std::vector<Download> d = Downloads(job);
        ASSERT_EQ(d.size(), 1u) << c.why;
        EXPECT_EQ(d[0].name, "IMG1");
        // The raster is 200 + 3 = 203 dots across and 100 + 3 = 103 down. Unturned, its lower-left
        // is at column 300 and row 600 - (100 + 103) = 397. Turned, it lies left of x: column 300
        // - 103 = 197, and its 203 rows give row 600 - (100 + 203) = 297.
        const bool turned = c.box->angle == 90;
        // The raster of (width + pen) x (height + pen) dots, lower-left on the record.
        EXPECT_EQ(d[0].pcx.width, turned ? 103 : 203) << c.why;
        EXPECT_EQ(d[0].pcx.height, turned ? 203 : 103) << c.why;
        // Turned by 90 about its top-left corner, the raster lies left of it.
        EXPECT_EQ(Records(job), turned ? "1Y1100002970197IMG1\r\n" : "1Y1100003970300IMG1\r\n") << c.why;
    }
}

// A dashed line keeps the row and column its solid record would have had (550 and 350, both at
// column 100). The record is a 1Y placement of a download, whose raster is the 200-long line by
// the 3-dot pen.
TEST(PPLAEncoderTest, DashedStraightLinesAreGraphicsWhereTheSolidRecordWouldBe) {
    auto paper = MakePaper(PaperRecord());
    PPLAEncoder e(paper.get(), 1, 0);
    auto h = Line(1000, 500, 3000, 500, 30, 2);
    auto v = Line(1000, 500, 1000, 2500, 30, 1);
    const std::string job = Job(e, [&](PPLAEncoder& enc) {
        enc.DrawLine(h.get());
        enc.DrawLine(v.get());
    });
    EXPECT_EQ(Records(job), "1Y1100005500100IMG1\r\n1Y1100003500100IMG2\r\n");
    const std::vector<Download> d = Downloads(job);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].pcx.width, 200);
    EXPECT_EQ(d[0].pcx.height, 3);
    EXPECT_EQ(d[1].pcx.width, 3);
    EXPECT_EQ(d[1].pcx.height, 200);
    // Counts the light samples (bit 1, since dark is 0) along the middle row of the 3-dot-high
    // dash raster. Between 20 and 180 of the 200 samples means the gaps exist but do not swallow
    // the line.
    int gaps = 0;
    for (int x = 0; x < 200; ++x)
        gaps += (d[0].pcx.data[1 * d[0].pcx.bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
    EXPECT_GT(gaps, 20) << "the dashes are kept";
    EXPECT_LT(gaps, 180) << "the line still prints";
}

// A native case gives the exact record line. A null expectation means the code must become one
// download placed by a 1Y record. The why strings give the reason each symbology or setting cannot
// use the printer's own command.
TEST(PPLAEncoderTest, OneDimensionalRecords) {
    struct Case {
        const char* symbology;
        const char* content;
        bool showText, check;
        int angle;
        bool asGraphic;
        const char* expected;  // nullptr: a graphic
        const char* why;
    } cases[] = {
        {"Code 39", "AB12", false, true, 0, false, "1a6208004200100AB12O",
         "row 600 - bottom of the bars 180, column 100, wide 6 and narrow 2 dots, height 80 tenths, the "
         "check character in the data"},
        {"Interleaved 2 of 5", "1234", false, true, 0, false, "1d6208004200100012348",
         "with its check digit and the leading zero the design pads with"},
        {"Code 93", "AB12", false, false, 0, false, "1o0208004200100AB12", "the printer adds the checks"},
        {"Code 128", "PPLA-42", false, false, 0, false, nullptr, "the printer would choose its own subsets"},
        {"UPC E", "0123456", true, true, 0, false, nullptr, "the design shortens the digit bars"},
        {"Codabar", "1234", true, false, 0, false, nullptr, "start and stop are the design's"},
        {"Code 39", "TURN", false, false, 270, false, nullptr, "a record turns about another corner"},
        {"Code 11", "12345", true, false, 0, false, nullptr,
         "no command for Code 11: a graphic, not nothing"},
        {"Code 39", "GRAPHIC", false, false, 0, true, nullptr, "print as graphic"},
        {"Code 39", "SLANT", false, false, 45, false, nullptr, "no rotation character for 45 degrees"},
    };
    // Every case, including the graphic fallbacks, must be written. No symbology here may land in
    // Unwritten.
    for (const Case& c : cases) {
        auto paper = MakePaper(PaperRecord());
        PPLAEncoder e(paper.get(), 1, 0);
        auto code = Code1D(c.symbology, c.content, c.showText, c.check, c.angle, c.asGraphic);
        const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawBarcode1D(code.get()); });
        EXPECT_TRUE(e.Unwritten().empty()) << c.why;
        // Only the seven-character prefix of a graphic's record is checked, because its row and
        // column depend on the raster's size.
        if (c.expected) {
            EXPECT_EQ(Records(job), std::string(c.expected) + "\r\n") << c.why;
        } else {
            EXPECT_EQ(Downloads(job).size(), 1u) << c.why;
            EXPECT_EQ(Records(job).substr(0, 7), "1Y11000") << c.why;
        }
    }
}

// With showText on, the bars still go out as the native record. The human-readable line is drawn
// by the design, so it becomes a separate download rather than printer text.
TEST(PPLAEncoderTest, OneDimensionalTextLineIsTheDesignedOne) {
    auto paper = MakePaper(PaperRecord());
    PPLAEncoder e(paper.get(), 1, 0);
    auto code = Code1D("Code 39", "AB12", true);
    const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawBarcode1D(code.get()); });
    // The record (lower case: no printer text) and the text line as a graphic.
    EXPECT_EQ(Records(job).substr(0, 21), "1a6208004200100AB12\r\n");
    EXPECT_EQ(Downloads(job).size(), 1u);
    EXPECT_TRUE(e.Unwritten().empty());
}

// Four codes in one job: one native QR and three graphics. Graphics are named in draw order, and
// the native QR takes no name, so the graphic QR is IMG1, the Data Matrix IMG2 and the QR with a
// line break IMG3.
TEST(PPLAEncoderTest, TwoDimensionalCodes) {
    auto paper = MakePaper(PaperRecord());
    PPLAEncoder e(paper.get(), 1, 0);
    auto qr = Code2D("QR Code", "https://tarnok.example/ppla");
    auto qrGraphic = Code2D("QR Code", "QR AS GRAPHIC", true);
    auto dm = Code2D("Data Matrix", "DM-0042");
    auto lines = Code2D("QR Code", "line 1\r\nline 2");
    const std::string job = Job(e, [&](PPLAEncoder& enc) {
        enc.DrawBarcode2D(qr.get());
        enc.DrawBarcode2D(qrGraphic.get());
        enc.DrawBarcode2D(dm.get());
        enc.DrawBarcode2D(lines.get());
    });
    const std::string records = Records(job);
    // Only the first record line is compared, because the graphic placements that follow depend on
    // raster sizes.
    EXPECT_EQ(records.substr(0, records.find('\n') + 1), "1W1d4400403840100https://tarnok.example/ppla\r\n")
        << "module 4 dots twice, then 004, row 600 - (100 + 116, the symbol's 29 modules), column 100";
    // The QR whose content has CR LF must not appear as a record at all. Its text is checked only
    // by decoding its raster.
    EXPECT_EQ(records.find("line 1"), std::string::npos) << "a line break would end the record early";
    const std::vector<Download> d = Downloads(job);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].name, "IMG1");
    EXPECT_EQ(d[1].name, "IMG2");
    EXPECT_EQ(d[2].name, "IMG3");
    EXPECT_EQ(ReadCode(d[0].pcx, ZXing::BarcodeFormat::QRCode), "QR AS GRAPHIC");
    EXPECT_EQ(ReadCode(d[1].pcx, ZXing::BarcodeFormat::DataMatrix), "DM-0042")
        << "Data Matrix has no command: it prints as a graphic";
    EXPECT_EQ(ReadCode(d[2].pcx, ZXing::BarcodeFormat::QRCode), "line 1\r\nline 2");

    // The next job numbers its graphics from 1 again.
    PPLAEncoder next(paper.get(), 1, 0);
    const std::string again = Job(next, [&](PPLAEncoder& enc) { enc.DrawBarcode2D(dm.get()); });
    ASSERT_EQ(Downloads(again).size(), 1u);
    EXPECT_EQ(Downloads(again)[0].name, "IMG1");
}

// At 203 dpi, 2000 units is 20 mm, which is 160 dots, and pen 25 rounds to 2 dots, so the raster
// is 162 x 82 dots. The record stays in tenths: 82 dots is 102.6 tenths, rounded to 103. The top
// at 100 tenths then gives row 600 - 203 = 397.
TEST(PPLAEncoderTest, RastersAreMadeAtThePrintersDotPitch) {
    // 203 dpi: a 20 x 10 mm ellipse is 160 x 80 dots, not 200 x 100 tenths.
    vmq::PaperBlock block = PaperRecord();
    auto paper = MakePaper(block, 203);
    vmq::ShapeRecord r;
    r.x = 1000, r.y = 1000, r.width = 2000, r.height = 1000, r.lineWidth = 25;  // pen 2 dots
    KEllipse ellipse(203, r);
    PPLAEncoder e(paper.get(), 1, 0);
    const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawEllipse(&ellipse); });
    const std::vector<Download> d = Downloads(job);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].pcx.width, 162);
    EXPECT_EQ(d[0].pcx.height, 82);
    // Lower-left at the element's left and top + 82 dots (102.6 tenths, 103).
    EXPECT_EQ(Records(job), "1Y1100003970100IMG1\r\n");
}

// The same line is drawn in each of the four cells at four pitches. The offsets are computed in
// dots from the paper, but the expected records are identical at every pitch, so the encoder must
// convert dot positions back into tenths exactly enough to land on the same rows and columns.
TEST(PPLAEncoderTest, CellsOfAMultiUpSheetArePlacedApart) {
    // 2 x 2 labels of 40 x 30 mm, gaps 2 mm, left margin 1 mm, top margin 3 mm.
    vmq::PaperBlock block = PaperRecord(4000, 3000);
    block.columns = block.rows = 2;
    block.columnGap = block.rowGap = 200;
    block.marginLeft = 100;
    block.marginTop = 300;
    for (int dpi : {203, 254, 300, 600}) {
        auto paper = MakePaper(block, dpi);
        PPLAEncoder e(paper.get(), 1, 0);
        auto line = Line(500, 1000, 2500, 1000, 30, 0, dpi);
        const std::string job = Job(e, [&](PPLAEncoder& enc) {
            // Cells run left to right, then top to bottom: cell % 2 is the column and cell / 2 is
            // the row.
            for (int cell = 0; cell < 4; ++cell) {
                // As the print context moves an element into its cell.
                const int dx =
                    (cell % 2) * (paper->columnGapDots + paper->labelWidthDots) + paper->marginLeftDots;
                const int dy =
                    (cell / 2) * (paper->rowGapDots + paper->labelHeightDots) + paper->marginTopDots;
                // The offset is undone after each draw, so the same element serves the next cell
                // from its designed position.
                line->Offset(dx, dy);
                enc.DrawLine(line.get());
                line->Offset(-dx, -dy);
            }
        });
        // Sheet height 30 + 2 x 300 + 20 = 650 tenths; rows 650 - (30 + 100) and
        // 650 - (30 + 320 + 100); columns 10 + 50 and 10 + 420 + 50.
        EXPECT_EQ(Records(job),
                  "A2\r\n1X1100005200060l02000003\r\nA1\r\n"
                  "A2\r\n1X1100005200480l02000003\r\nA1\r\n"
                  "A2\r\n1X1100002000060l02000003\r\nA1\r\n"
                  "A2\r\n1X1100002000480l02000003\r\nA1\r\n")
            << dpi << " dpi";
    }
}

// A one-row, two-column table of 80 + 70 tenths by 50 with a 2-tenth pen. Each rule's extent adds
// the pen, so 150 becomes 152 and 50 becomes 52. Merged cells skip their own top and right rules.
TEST(PPLAEncoderTest, TableBorders) {
    auto table = [](bool allMerged) {
        vmq::TableRecord r;
        r.x = 1000, r.y = 1000, r.lineWidth = 20;
        r.rows = 1, r.columns = 2;
        r.rowHeights = {500};
        r.columnWidths = {800, 700};
        // Default cells are unmerged. The merged case sets both cells, leaving only the bottom and
        // left borders.
        r.cells.assign(2, vmq::TableCell{});
        if (allMerged) r.cells[0].merged = r.cells[1].merged = true;
        return std::make_unique<KTable>(kDpi, r);
    };
    struct Case {
        bool allMerged;
        const char* expected;
        const char* why;
    } cases[] = {
        {false,
         "A2\r\n1X1100004500100l01520002\r\nA1\r\n"   // bottom: row 600 - 100 - 50, length 150 + 2
         "A2\r\n1X1100004500100l00020052\r\nA1\r\n"   // left: length 50 + 2
         "A2\r\n1X1100005000100l00820002\r\nA1\r\n"   // cell 1 top: row 500, length 80 + 2
         "A2\r\n1X1100004500180l00020052\r\nA1\r\n"   // cell 1 right: column 180
         "A2\r\n1X1100005000180l00720002\r\nA1\r\n"   // cell 2 top
         "A2\r\n1X1100004500250l00020052\r\nA1\r\n",  // cell 2 right: column 250
         "bottom and left, then each cell's top and right"},
        {true,
         "A2\r\n1X1100004500100l01520002\r\nA1\r\n"
         "A2\r\n1X1100004500100l00020052\r\nA1\r\n",
         "all cells merged: the two outer borders only"},
    };
    // A fresh encoder per case, so the records compared are only this table's.
    for (const Case& c : cases) {
        auto paper = MakePaper(PaperRecord());
        PPLAEncoder e(paper.get(), 1, 0);
        auto t = table(c.allMerged);
        EXPECT_EQ(Records(Job(e, [&](PPLAEncoder& enc) { enc.DrawTable(t.get()); })), c.expected) << c.why;
    }
}

// Both boxes start at y 550 tenths and are 100 high, so their bottom edge at 650 lies below the
// 600-tenth sheet and the row would be negative. Native and graphic forms alike must be refused
// and reported as OutsideSheet with an empty detail, while the barcode drawn after them is still
// written.
TEST(PPLAEncoderTest, ElementsOutsideTheSheetAreReportedNotMisplaced) {
    auto paper = MakePaper(PaperRecord());
    PPLAEncoder e(paper.get(), 1, 0);
    auto below = Box(1000, 5500, 2000, 1000, 30);              // bottom edge under the sheet: row < 0
    auto belowGraphic = Box(1000, 5500, 2000, 1000, 30, 200);  // the same as a graphic
    auto code = Code1D("Code 39", "OK", false);
    const std::string job = Job(e, [&](PPLAEncoder& enc) {
        enc.DrawBox(below.get());
        enc.DrawBox(belowGraphic.get());
        enc.DrawBarcode1D(code.get());
    });
    EXPECT_EQ(Records(job), "1a6208004200100OK\r\n");
    ASSERT_EQ(e.Unwritten().size(), 2u);
    for (const UnwrittenElement& u : e.Unwritten()) {
        EXPECT_EQ(u.elementType, KTypeBox);
        EXPECT_EQ(u.reason, UnwrittenReason::OutsideSheet);
        EXPECT_EQ(u.detail, "");
    }
}

// A graphic reaching past the sheet's left edge (a turned element, a line
// starting left of it): the record cannot hold a column left of 0, so the
// graphic is cut at the edge and placed there; what
// lies inside is the same dots as the whole graphic shows, whichever way the
// chain made it (packed straight, through luma, turned by any angle).
TEST(PPLAEncoderTest, AGraphicPastTheLeftEdgeIsCutThere) {
    // Reads one pixel of a decoded PCX, where a 0 bit is ink.
    auto dark = [](const testing::PcxImage& p, int x, int y) {  // PCX dark is 0
        return (p.data[static_cast<size_t>(y) * p.bytesPerLine + x / 8] & (0x80 >> (x % 8))) == 0;
    };
    // A text element at a chosen left edge and angle, used to make turned rasters that reach left
    // of the sheet.
    auto text = [](int x, int angle) {
        vmq::TextRecord r;
        r.content = "Lot 42";
        r.x = x, r.y = 1000, r.width = 1200, r.height = 400, r.angle = angle;
        r.font = Font(300);
        return std::make_unique<KLabel>(kDpi, r);
    };
    struct Case {
        const char* why;
        std::function<std::unique_ptr<KElement>(int x)> make;
        int x;    // the element's left edge (hundredths of a millimetre): a turn carries the raster past 0
        int cut;  // dots (tenths at this pitch) cut off; -1: as the whole graphic shows
    };
    const Case cases[] = {
        // Turned by 90 about its top-left, the 103 dots of the raster lie left of it.
        {"box turned 90", [](int x) { return Box(x, 1000, 2000, 1000, 30, 200, -1, 0, 90); }, 400, 63},
        {"text turned 90", [&](int x) { return text(x, 90); }, 200, -1},
        {"box turned 45", [](int x) { return Box(x, 1000, 600, 600, 30, 0, 0x0000FF, 0, 45); }, 200, -1},
        {"slanted line", [](int x) { return Line(x, 1000, x + 1000, 1500, 20); }, -200, 20},
        {"dashed rule", [](int x) { return Line(x, 1000, x + 1000, 1000, 20, 1); }, -200, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto paper = MakePaper(PaperRecord());
        // Builds the element at x, encodes it as one job on the given encoder and requires that
        // nothing was left unwritten.
        auto draw = [&](int x, PPLAEncoder& e) {
            std::unique_ptr<KElement> element = c.make(x);
            const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawElement(element.get()); });
            EXPECT_TRUE(e.Unwritten().empty());
            return job;
        };
        PPLAEncoder inside(paper.get(), 1, 0), edge(paper.get(), 1, 0);
        // The whole version is the same element 3000 units (300 tenths) further right, where
        // nothing crosses the edge. It serves as the reference for what the cut version must show.
        const std::string wholeJob = draw(c.x + 3000, inside), cutJob = draw(c.x, edge);
        const std::vector<Download> whole = Downloads(wholeJob), cut = Downloads(cutJob);
        ASSERT_EQ(whole.size(), 1u);
        ASSERT_EQ(cut.size(), 1u);
        // 300 tenths further right, the whole raster starts as far right of 300
        // as it was cut left of 0.
        const std::string wholeRecord = Records(wholeJob);
        const int wholeColumn = std::stoi(wholeRecord.substr(11, 4));
        // For the 90-degree box, the whole raster starts at 340 - 103 = 237, so 300 - 237 = 63
        // dots must be missing from the cut one.
        const int cutDots = whole[0].pcx.width - cut[0].pcx.width;
        EXPECT_EQ(cutDots, 300 - wholeColumn);
        if (c.cut >= 0) EXPECT_EQ(cutDots, c.cut);
        ASSERT_GT(cutDots, 0);
        ASSERT_GT(cut[0].pcx.width, 0);
        // The cut placement keeps the whole record's first 11 characters and puts column 0000 and
        // the name after them.
        EXPECT_EQ(Records(cutJob), wholeRecord.substr(0, 11) + "0000IMG1\r\n");
        ASSERT_EQ(cut[0].pcx.height, whole[0].pcx.height);
        // Every cut pixel must match the whole raster shifted by the cut width, and some ink must
        // remain, so an all-blank cut raster cannot pass by matching blank.
        int differing = 0, ink = 0;
        for (int y = 0; y < cut[0].pcx.height; ++y)
            for (int x = 0; x < cut[0].pcx.width; ++x) {
                differing += dark(cut[0].pcx, x, y) != dark(whole[0].pcx, x + cutDots, y);
                ink += dark(cut[0].pcx, x, y);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, 0);
    }

    // Wholly left of the edge nothing of it would print: still refused, not moved in.
    auto paper = MakePaper(PaperRecord());
    PPLAEncoder e(paper.get(), 1, 0);
    // The raster lies wholly left of column 0, so nothing would show. The box is refused rather
    // than shifted onto the sheet.
    auto gone = Box(-3000, 1000, 2000, 1000, 30, 200, -1, 0, 90);
    Job(e, [&](PPLAEncoder& enc) { enc.DrawBox(gone.get()); });
    ASSERT_EQ(e.Unwritten().size(), 1u);
    EXPECT_EQ(e.Unwritten()[0].reason, UnwrittenReason::OutsideSheet);
}

// A damaged paper may claim billions of cells: finding an element's cell must
// not walk them (it once hung), and a huge cell pitch must not overflow.
TEST(PPLAEncoderTest, AHugeCellCountOrPitchFindsTheCellWithoutWalkingIt) {
    // A single row of 400 x 300 labels with 20-tenth gaps, a 10-tenth left margin and a 30-tenth
    // top margin. The line is offset into the second cell by hand, exactly as the multi-up test
    // does.
    vmq::PaperBlock block = PaperRecord(4000, 3000);
    block.rows = 1;
    block.columnGap = block.rowGap = 200;
    block.marginLeft = 100;
    block.marginTop = 300;
    auto line = Line(500, 1000, 2500, 1000, 30);
    // The line in the second cell across, as the print context moves it: the
    // same record on a sheet of two cells and on one claiming 2^31 - 1.
    auto secondCell = [&](int columns) {
        block.columns = columns;
        auto paper = MakePaper(block);
        PPLAEncoder e(paper.get(), 1, 0);
        const int dx = (paper->columnGapDots + paper->labelWidthDots) + paper->marginLeftDots;
        const int dy = paper->marginTopDots;
        const std::string job = Job(e, [&](PPLAEncoder& enc) {
            line->Offset(dx, dy);
            enc.DrawLine(line.get());
            line->Offset(-dx, -dy);
        });
        EXPECT_TRUE(e.Unwritten().empty()) << columns;
        return Records(job);
    };
    // Row 330 - (30 + 100), column 10 + 420 + 50.
    EXPECT_EQ(secondCell(2), "A2\r\n1X1100002000480l02000003\r\nA1\r\n");
    // Claiming 2^31 - 1 columns must give the same record as two columns. The cell is found
    // arithmetically and the count only bounds it.
    EXPECT_EQ(secondCell(2147483647), secondCell(2));

    block.columns = block.rows = 2;
    // Labels of 2^31 - 1 units make the cell pitch overflow int in both dots and tenths. The line
    // must then be refused as OutsideSheet, with no record and no crash.
    block.labelWidth = block.labelHeight = 2147483647;  // a pitch past int in dots and tenths
    auto huge = MakePaper(block, 203);
    PPLAEncoder h(huge.get(), 1, 0);
    const std::string hugeJob = Job(h, [&](PPLAEncoder& enc) { enc.DrawLine(line.get()); });
    EXPECT_EQ(Records(hugeJob), "");
    ASSERT_EQ(h.Unwritten().size(), 1u);
    EXPECT_EQ(h.Unwritten()[0].reason, UnwrittenReason::OutsideSheet);
}

// Column widths round as the grid draws them (MulDiv), not truncate: with 200
// tenths over three equal weights each column is 67, so the right rules stand
// at 67, 134 and 201 tenths from the grid's left (66, 132, 198 when truncated).
TEST(PPLAEncoderTest, GridColumnsRoundLikeTheSharedGridLayout) {
    // A three-column grid of 200 tenths with a 30-tenth row and a 1-tenth pen. Only rules 1 wide
    // and 30 high are collected, which are the plumb cell rules.
    auto paper = MakePaper(PaperRecord());
    vmq::GridRecord r;
    r.x = 1000, r.y = 1000, r.width = 2000, r.rowHeight = 300, r.lineWidth = 10;
    r.font = Font(200);
    r.columnsJson = R"([{"Name":"","Value":"","DataSource":"","Weight":1,"Align":0},)"
                    R"({"Name":"","Value":"","DataSource":"","Weight":1,"Align":0},)"
                    R"({"Name":"","Value":"","DataSource":"","Weight":1,"Align":0}])";
    KGrid grid(kDpi, r);
    PPLAEncoder e(paper.get(), 1, 0);
    const std::string job = Job(e, [&](PPLAEncoder& enc) { enc.DrawGrid(&grid); });
    std::vector<int> cellRules;  // columns of the plumb rules 1 wide and 30 high
    const std::string records = Records(job);
    // Each record after the prefix is row (4), column (4), 'l', then width and height. Stepping at
    // forward by one after a match lets the next find start past it.
    for (size_t at = 0; (at = records.find("1X11000", at)) != std::string::npos; ++at) {
        const std::string rec = records.substr(at + 7, 17);  // rrrr cccc l wwww hhhh
        if (rec[8] == 'l' && rec.substr(9, 8) == "00010030") cellRules.push_back(std::stoi(rec.substr(4, 4)));
    }
    // The left rule at 100, then 100 + 67, 100 + 134 and 100 + 201.
    EXPECT_EQ(cellRules, (std::vector<int>{100, 167, 234, 301})) << "the left rule, then each cell's right";
    EXPECT_TRUE(e.Unwritten().empty());
}

// ---- the golden job: one 203 dpi label holding every element kind ----

TEST(PPLAEncoderTest, EveryElementKindMatchesTheGoldenJob) {
    // One 80 x 50 mm label at 203 dpi with two copies, holding lines, shapes, text, a table, both
    // barcode families, a path, word art and a data-bound grid. The whole job is compared byte for
    // byte with the stored golden file.
    constexpr int dpi = 203;
    auto paper = MakePaper(PaperRecord(8000, 5000), dpi);
    std::vector<std::unique_ptr<KElement>> elements;
    elements.push_back(Line(1000, 1000, 7000, 1000, 30, 0, dpi));
    {
        vmq::RectangleRecord r;
        r.x = 500, r.y = 1500, r.width = 2000, r.height = 1000, r.lineWidth = 30;
        elements.push_back(std::make_unique<KBox>(dpi, r));
        vmq::ShapeRecord s;
        s.x = 3000, s.y = 1500, s.width = 1500, s.height = 1000, s.lineWidth = 20;
        elements.push_back(std::make_unique<KEllipse>(dpi, s));
        s.x = 4000, s.y = 3000, s.width = 800, s.height = 600;
        elements.push_back(std::make_unique<KDiamond>(dpi, s));
    }
    {
        vmq::TextRecord r;
        r.content = "Tarnok 标签";
        r.x = 500, r.y = 3000, r.width = 3000, r.height = 600;
        r.font = Font(400);
        elements.push_back(std::make_unique<KLabel>(dpi, r));
    }
    {
        vmq::TableRecord r;
        r.x = 5000, r.y = 1500, r.lineWidth = 20, r.rows = 2, r.columns = 2;
        r.rowHeights = {500, 500};
        r.columnWidths = {800, 800};
        r.cells.assign(4, vmq::TableCell{});
        elements.push_back(std::make_unique<KTable>(dpi, r));
    }
    {
        vmq::Barcode1DRecord r;
        r.symbology = "Code 128";
        r.content = "PPLA-42";
        r.x = 500, r.y = 3800, r.width = 3000, r.height = 1000, r.narrowWidth = 2, r.symbolHeight = 800;
        elements.push_back(std::make_unique<KBarcode>(dpi, r, PaperRecord()));
        vmq::Barcode2DRecord q;
        q.symbology = "QR Code";
        q.content = "GOLDEN";
        q.x = 6000, q.y = 3000, q.width = 1000, q.height = 1000, q.magnificationX = q.magnificationY = 4;
        elements.push_back(std::make_unique<KBarcode2D>(dpi, q, PaperRecord()));
    }
    {
        vmq::IconPathRecord r;
        r.x = 7000, r.y = 4000, r.width = 600, r.height = 600;
        auto path = std::make_unique<KPath>(dpi, r);
        path->points = {{0, {}, 0, 0}, {1, {}, 10, 0}, {0x81, {}, 5, 10}};
        elements.push_back(std::move(path));
        vmq::WordArtRecord w;
        w.x = 5000, w.y = 4200, w.width = 1200, w.height = 600;
        w.font = Font(500);
        auto art = std::make_unique<KWordArt>(dpi, w);
        art->text = u"WA";
        elements.push_back(std::move(art));
    }
    {
        vmq::GridRecord r;
        r.x = 500, r.y = 4000, r.width = 3000, r.rowHeight = 400, r.rows = 1, r.rowsFollowData = 1;
        r.lineWidth = 20;
        r.font = Font(250);
        r.columnsJson = R"([{"Name":"Qty","Value":"","DataSource":"qty","Weight":1,"Align":2},)"
                        R"({"Name":"Item","Value":"笔","DataSource":"","Weight":2,"Align":0}])";
        auto grid = std::make_unique<KGrid>(dpi, r);
        // One data row, so the grid's rowsFollowData setting prints a header row and one row with
        // qty 2.
        grid->SetDataJson(R"([{"qty":"2"}])");
        elements.push_back(std::move(grid));
    }
    PPLAEncoder e(paper.get(), 2, 0);
    const std::string job = Job(e, [&](PPLAEncoder& enc) {
        // DrawElement must report success for every kind, and the check after it requires that
        // none was left unwritten.
        for (auto& el : elements) ASSERT_TRUE(enc.DrawElement(el.get()));
    });
    EXPECT_TRUE(e.Unwritten().empty());
    // Ellipse, diamond, text, path, word art, the four grid texts and the
    // Code 128 (whose subsets a record cannot fix) are graphics.
    EXPECT_EQ(Downloads(job).size(), 10u);

    // Any change in command order, placement or raster bytes changes this comparison, so an
    // intended change means updating the golden file.
    testing::ExpectGolden("printer/ppla/every_kind.ppla", job);
}

}  // namespace
}  // namespace tarnok
