// PPLB job layout, native commands against a hand-written golden job, and the
// elements that must print as stored PCX graphics (decoded back, barcodes read
// with zxing-cpp).

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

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
#include "printer/PPLBEncoder.h"
#include "printer/tests/EncoderTestSupport.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

// Every fixture is laid out at 254 dpi, so a label unit (0.01 mm) is a tenth of a dot.
constexpr int kDpi = 254;

// A PPLB paper block at 254 dpi from the shared support, turned by the given rotation. At this
// pitch 10 label units make one dot.
vmq::PaperBlock PaperRecord(int rotation = 0) { return testing::MakePaperRecord(kDpi, "PPLB", rotation); }

std::unique_ptr<KPaper> MakePaper(const vmq::PaperBlock& block) { return testing::MakePaper(kDpi, block); }

// Positions and pen are in label units, so (100, 200) becomes (10, 20) in dots and a pen of 20
// becomes 2 dots.
std::unique_ptr<KLine> Line(int x, int y, int x2, int y2, int width, int dash = 0) {
    return testing::MakeLine(kDpi, x, y, x2, y2, width, dash);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen) {
    return testing::MakeBox(kDpi, x, y, w, h, pen);
}

// Bars 100 dots high with a 2-dot narrow module. The angle is the element's own turn, which the
// turn test checks against the B command's rotation field.
std::unique_ptr<KBarcode> Code1D(const char* symbology, const char* content, int x, int y, int w, int h,
                                 int angle = 0) {
    vmq::Barcode1DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = x, r.y = y, r.width = w, r.height = h, r.angle = angle;
    r.narrowWidth = 2;
    r.symbolHeight = 1000;  // 100 dots
    return std::make_unique<KBarcode>(kDpi, r, PaperRecord());
}

// A 400 x 400-unit code whose module, magnificationX and magnificationY, appears as the s field of
// the b command.
std::unique_ptr<KBarcode2D> Code2D(const char* symbology, const char* content, int x, int y, int module = 4) {
    vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = x, r.y = y, r.width = 400, r.height = 400;
    r.magnificationX = r.magnificationY = module;
    return std::make_unique<KBarcode2D>(kDpi, r, PaperRecord());
}

std::unique_ptr<KLabel> Text(const char* content, int x, int y) {
    return testing::MakeTextRecord(kDpi, content, x, y);  // 15 dots high
}

// The encoder lives only inside this call, so its Unwritten list is copied out on request. Copies
// are passed through to the print line.
std::string Encode(const KPaper& paper, const std::vector<KElement*>& elements, int copies = 1,
                   std::vector<UnwrittenElement>* unwritten = nullptr) {
    PPLBEncoder encoder(&paper, copies, 0);
    std::string out = testing::Encode(encoder, elements);
    if (unwritten) *unwritten = encoder.Unwritten();
    return out;
}

// A PCX graphic stored in the job: GM"name"<count> LF <count bytes>.
struct StoredGraphic {
    std::string name;
    std::string pcx;
};

// Each stored graphic is the GM header, a decimal byte count, LF, then that many raw bytes. The
// scan resumes after those bytes, so PCX data containing GM" is never read as another header.
std::vector<StoredGraphic> StoredGraphics(const std::string& job) {
    std::vector<StoredGraphic> found;
    size_t at = 0;
    while ((at = job.find("GM\"", at)) != std::string::npos) {
        const size_t close = job.find('"', at + 3);
        const size_t lf = job.find('\n', close);
        StoredGraphic g;
        g.name = job.substr(at + 3, close - at - 3);
        const size_t count = std::stoul(job.substr(close + 1, lf - close - 1));
        g.pcx = job.substr(lf + 1, count);
        found.push_back(g);
        at = lf + 1 + count;
    }
    return found;
}

// One-bit PCX back to dots (true = ink; PPLB graphics keep ink as 0).
struct Dots {
    int width = 0, height = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
    int Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), true)); }
};

// The decoder must consume exactly the stored count, so a wrong count in the GM header fails here.
// Bits of 0 become ink.
Dots DecodePcx(const std::string& pcx) {
    const testing::PcxImage image = testing::DecodePcx(testing::Bytes(pcx.begin(), pcx.end()));
    EXPECT_EQ(image.consumed, pcx.size());
    Dots d;
    d.width = image.width;
    d.height = image.height;
    d.ink.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            d.ink[static_cast<size_t>(y) * d.width + x] =
                (image.data[static_cast<size_t>(y) * image.bytesPerLine + x / 8] & (0x80 >> (x % 8))) == 0;
    return d;
}

// The raster is copied onto a 20-pixel white border, with ink as 0 and paper as 255, so the reader
// sees blank space around the symbol. Bytes mode keeps CR LF in the decoded text.
std::string ReadCode(const Dots& d, ZXing::BarcodeFormat format) {
    const int margin = 20;
    testing::GreyImage lum;
    lum.width = d.width + 2 * margin;
    lum.height = d.height + 2 * margin;
    lum.pixels.assign(static_cast<size_t>(lum.width) * lum.height, 255);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (d.At(x, y)) lum.pixels[static_cast<size_t>(y + margin) * lum.width + x + margin] = 0;
    return testing::ReadCode(lum, format, {.bytes = true});
}

// The command lines of a job that begin with prefix; stored PCX bytes are
// left out (the body's first line follows them directly).
std::vector<std::string> BodyLines(const std::string& job, const char* prefix) {
    std::string text = job;
    for (const StoredGraphic& g : StoredGraphics(job)) {
        const size_t at = text.find("GM\"" + g.name + "\"");
        text.replace(at, text.find('\n', at) + 1 + g.pcx.size() - at, "GM\"" + g.name + "\"\r\n");
    }
    std::vector<std::string> lines;
    for (const std::string& line : testing::CrLfLines(text))
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// The kinds PPLB always rasterises, each at (10, 10) in dots.
using testing::RasterKind;

// Kinds PPLB always rasterises, each with its expected width and height in dots, built at the
// given angle.
std::vector<RasterKind> RasterKinds(int angle) { return testing::RasterKinds(kDpi, angle); }

// Native lines, a box, Code 128, Code 39 and QR, plus EAN 13 and EAN 8 as graphics, at several
// angles with three copies. The expected content is the whole golden job, and nothing may be left
// unwritten.
TEST(PPLBEncoderTest, NativeElementsMatchTheGoldenJob) {
    auto paper = MakePaper(PaperRecord());
    auto h = Line(100, 200, 900, 200, 20);
    auto v = Line(50, 450, 50, 50, 30);  // drawn upwards: starts at the smaller y
    auto box = Box(100, 100, 300, 200, 20);
    auto c128 = Code1D("Code 128", "AB12", 400, 600, 2000, 1200);
    auto c39 = Code1D("Code 39", "CODE39", 100, 100, 2000, 1200, 90);
    c39->autoCheckDigit = true;
    c39->showText = false;
    auto ean13 = Code1D("EAN 13", "690123456789", 0, 0, 1000, 800, 180);
    auto ean8 = Code1D("EAN 8", "1234567", 200, 300, 600, 400, 270);
    // EAN and UPC print as graphics: the design shortens their digit bars.
    ean13->autoCheckDigit = ean8->autoCheckDigit = true;
    auto qr = Code2D("QR Code", "a\"b\\c", 400, 600);
    qr->qrLevel = 2;
    std::vector<UnwrittenElement> unwritten;
    const std::string job = Encode(
        *paper, {h.get(), v.get(), box.get(), c128.get(), c39.get(), ean13.get(), ean8.get(), qr.get()}, 3,
        &unwritten);
    testing::ExpectGolden("printer/pplb/native_label.prn", job);
    EXPECT_TRUE(unwritten.empty());
}

// Label sizes in dots: q is across, Q down. On the 2x2 sheet, 2 x 100 + gap 10 + margins 5 + 5 =
// 220 across and 2 x 50 + 8 + 3 + 3 = 114 down. A 90 or 270 turn swaps the two, and 450 reduces to
// 90. Copies below 1 give P1.
TEST(PPLBEncoderTest, PageSizeRotationAndCopies) {
    struct Case {
        int rotation, rows, columns, copies;
        const char* q;
        const char* Q;
        const char* print;
        const char* why;
    } cases[] = {
        {0, 1, 1, 1, "q100", "Q50,0", "P1", "one label"},
        {270, 1, 1, 0, "q50", "Q100,0", "P1", "270 swaps width and length; copies 0 print once"},
        {450, 1, 1, -3, "q50", "Q100,0", "P1", "450 is a quarter turn; negative copies print once"},
        {-90, 1, 1, 7, "q100", "Q50,0", "P7", "a negative remainder is no turn"},
        {0, 2, 2, 2, "q220", "Q114,0", "P2", "2x2 sheet: labels, one gap, both margins"},
        {90, 2, 2, 1, "q114", "Q220,0", "P1", "2x2 sheet on a turned page"},
        {0, 0, -1, 1, "q100", "Q50,0", "P1", "rows and columns below 1 count as 1"},
    };
    for (const Case& c : cases) {
        // The gaps and margins are set only for the 2x2 cases. The one-label cases keep the
        // block's own values.
        vmq::PaperBlock block = PaperRecord(c.rotation);
        block.rows = c.rows, block.columns = c.columns;
        if (c.rows == 2) {
            block.columnGap = 100, block.rowGap = 80;
            block.marginLeft = block.marginRight = 50;
            block.marginTop = block.marginBottom = 30;
        }
        auto paper = MakePaper(block);
        auto line = Line(100, 200, 900, 200, 20);
        const std::string job = Encode(*paper, {line.get()}, c.copies);
        EXPECT_EQ(BodyLines(job, "q"), std::vector<std::string>{c.q}) << c.why;
        EXPECT_EQ(BodyLines(job, "Q"), std::vector<std::string>{c.Q}) << c.why;
        EXPECT_EQ(BodyLines(job, "P"), std::vector<std::string>{c.print}) << c.why;
        // PPLB never maps: the line stays where the label puts it.
        EXPECT_EQ(BodyLines(job, "LO"), std::vector<std::string>{"LO10,20,80,2"}) << c.why;
    }
}

// Text is stored as PCX and recalled with GG at its position in dots: (100, 50) becomes (10, 5)
// and (300, 300) becomes (30, 30). The order checked is memory clear, then store, then both
// recalls in draw order, then the print line.
TEST(PPLBEncoderTest, TextIsStoredAsPcxAndRecalledBeforeThePrintLine) {
    auto paper = MakePaper(PaperRecord());
    auto first = Text("PPLB 42", 100, 50);
    auto second = Text("second", 300, 300);
    const std::string job = Encode(*paper, {first.get(), second.get()});

    const std::vector<StoredGraphic> stored = StoredGraphics(job);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "IMG1");
    EXPECT_EQ(stored[1].name, "IMG2");
    // Stored after the memory is cleared, recalled in the body in order, then printed.
    const size_t clear = job.find("GK*\r\n"), gm = job.find("GM\"IMG1\"");
    const size_t gg1 = job.find("GG10,5,\"IMG1\"\r\n"), gg2 = job.find("GG30,30,\"IMG2\"\r\n");
    const size_t print = job.find("P1\r\n");
    ASSERT_NE(gg1, std::string::npos) << job;
    ASSERT_NE(gg2, std::string::npos) << job;
    EXPECT_LT(clear, gm);
    EXPECT_LT(gm, gg1);
    EXPECT_LT(gg1, gg2);
    EXPECT_LT(gg2, print);

    // The raster keeps the full 60 x 20-dot text box. Between 30 dots and half the area may be
    // ink, so blank or solid output fails.
    const Dots d = DecodePcx(stored[0].pcx);
    EXPECT_EQ(d.width, 60);  // the text box, untrimmed in PCX
    EXPECT_EQ(d.height, 20);
    EXPECT_GT(d.Count(), 30);
    EXPECT_LT(d.Count(), d.width * d.height / 2);
}

// Each case must yield one stored graphic and one GG recall, with no native B, b or X line. None
// may be left unwritten.
TEST(PPLBEncoderTest, WhatHasNoPlainCommandPrintsAsAGraphic) {
    auto paper = MakePaper(PaperRecord());
    struct Case {
        std::unique_ptr<KElement> element;
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back({Code1D("Code 11", "12345", 100, 100, 1500, 1200), "Code 11 has no PPLB code"});
    cases.push_back({Code1D("Plessey", "12345", 100, 100, 1500, 1200), "Plessey has no PPLB code"});
    cases.push_back({Code1D("Code 128", "AB12", 100, 100, 1500, 1200, 45), "oblique barcode"});
    cases.push_back({Code2D("PDF 417", "pdf", 100, 100, 2), "PDF 417 has no PPLB command"});
    {
        auto c = Code1D("Code 128", "AB12", 100, 100, 1500, 1200);
        c->printAsGraphic = true;
        cases.push_back({std::move(c), "print-as-graphic flag"});
    }
    {
        auto b = Box(100, 100, 300, 200, 20);
        b->fillColor = 0;
        cases.push_back({std::move(b), "a filled box is not a hollow X box"});
    }
    {
        auto b = Box(100, 100, 300, 200, 20);
        b->dashStyle = 2;
        cases.push_back({std::move(b), "a dashed box is not a solid X box"});
    }
    {
        auto b = Box(100, 100, 300, 200, 20);
        b->cornerRadiusDots = 5;
        cases.push_back({std::move(b), "rounded box"});
    }
    for (const Case& c : cases) {
        std::vector<UnwrittenElement> unwritten;
        const std::string job = Encode(*paper, {c.element.get()}, 1, &unwritten);
        EXPECT_EQ(StoredGraphics(job).size(), 1u) << c.why;
        EXPECT_EQ(BodyLines(job, "GG").size(), 1u) << c.why;
        EXPECT_TRUE(BodyLines(job, "B").empty() && BodyLines(job, "b").empty() && BodyLines(job, "X").empty())
            << c.why;
        EXPECT_TRUE(unwritten.empty()) << c.why;
    }
}

// Each fallback graphic must decode back to the element's data, line breaks included. Neither
// "P9\r\n" nor "line2" may appear anywhere outside the stored bytes.
TEST(PPLBEncoderTest, FallbackGraphicsCarryTheSameData) {
    auto paper = MakePaper(PaperRecord());
    struct Case {
        std::unique_ptr<KElement> element;
        ZXing::BarcodeFormat format;
        std::string expected;
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back({Code2D("Data Matrix", "DM-0042", 100, 100), ZXing::BarcodeFormat::DataMatrix, "DM-0042",
                     "no PPLB Data Matrix command"});
    cases.push_back({Code1D("Code 128", "AB\r\nP9", 100, 100, 2000, 1200), ZXing::BarcodeFormat::Code128,
                     "AB\r\nP9", "a line break cannot go into a quoted PPLB field"});
    cases.push_back({Code2D("QR Code", "line1\nline2", 100, 100), ZXing::BarcodeFormat::QRCode,
                     "line1\nline2", "nor into a QR field"});
    for (const Case& c : cases) {
        const std::string job = Encode(*paper, {c.element.get()});
        const std::vector<StoredGraphic> stored = StoredGraphics(job);
        ASSERT_EQ(stored.size(), 1u) << c.why;
        EXPECT_EQ(ReadCode(DecodePcx(stored[0].pcx), c.format), c.expected) << c.why;
        // Nothing of the data outside the stored graphic.
        EXPECT_EQ(job.find("P9\r\n"), std::string::npos) << c.why;
        EXPECT_EQ(job.find("line2"), std::string::npos) << c.why;
    }
}

// The position stays (40, 60) in dots for every angle. The turn field is the angle reduced into
// 0..359, then divided by 90: -90 becomes 270 and gives 3.
TEST(PPLBEncoderTest, CodesTurnAboutTheStartOfTheirBars) {
    // The design turns a code about its top-left corner; so does the printer
    // about the start point, which is that corner. -90 is 270.
    auto paper = MakePaper(PaperRecord());
    for (int angle : {0, 90, 180, 270, -90}) {
        auto code = Code1D("Code 39", "AB", 400, 600, 2000, 1200, angle);
        code->showText = false;
        const std::vector<std::string> lines = BodyLines(Encode(*paper, {code.get()}), "B");
        ASSERT_EQ(lines.size(), 1u) << angle;
        const int turn = ((angle % 360) + 360) % 360 / 90;
        EXPECT_EQ(lines[0].rfind("B40,60," + std::to_string(turn) + ",3,", 0), 0u) << lines[0];
    }
}

// qrLevel 0 to 3 selects eL, eM, eQ and eH. The position (100, 200) becomes b10,20, and module 3
// becomes s3.
TEST(PPLBEncoderTest, QrCodeCarriesTheElementsErrorCorrectionLevel) {
    auto paper = MakePaper(PaperRecord());
    const struct {
        int level;
        const char* line;
    } cases[] = {{0, "b10,20,Q,m1,s3,eL,iA,\"QR\""},
                 {1, "b10,20,Q,m1,s3,eM,iA,\"QR\""},
                 {2, "b10,20,Q,m1,s3,eQ,iA,\"QR\""},
                 {3, "b10,20,Q,m1,s3,eH,iA,\"QR\""}};
    for (const auto& c : cases) {
        auto qr = Code2D("QR Code", "QR", 100, 200, 3);
        qr->qrLevel = c.level;
        EXPECT_EQ(BodyLines(Encode(*paper, {qr.get()}), "b"), std::vector<std::string>{c.line}) << c.level;
    }
}

// The dashed line is recalled at its own start (10, 20) as an 80 x 3-dot raster. The oblique
// line's bounding box runs 50 dots by 30 from (10, 10). The zero-length line writes nothing and is
// not reported.
TEST(PPLBEncoderTest, LinesThatAreNotSolidAndStraightAreStoredWithoutOffset) {
    auto paper = MakePaper(PaperRecord());
    auto dashed = Line(100, 200, 900, 200, 30, 2);
    auto oblique = Line(600, 100, 100, 400, 20);  // bounding box top-left (10, 10)
    auto point = Line(300, 300, 300, 300, 20);    // nothing to print
    std::vector<UnwrittenElement> unwritten;
    const std::string job = Encode(*paper, {dashed.get(), oblique.get(), point.get()}, 1, &unwritten);
    EXPECT_EQ(BodyLines(job, "GG"), (std::vector<std::string>{"GG10,20,\"IMG1\"", "GG10,10,\"IMG2\""}));
    const std::vector<StoredGraphic> stored = StoredGraphics(job);
    ASSERT_EQ(stored.size(), 2u);
    const Dots dash = DecodePcx(stored[0].pcx), slope = DecodePcx(stored[1].pcx);
    EXPECT_EQ(dash.width, 80);
    EXPECT_EQ(dash.height, 3);
    EXPECT_EQ(slope.width, 50);
    EXPECT_EQ(slope.height, 30);
    // The slope runs from the top-right to the bottom-left corner.
    EXPECT_TRUE(slope.At(48, 1) || slope.At(49, 0));
    EXPECT_TRUE(slope.At(1, 28) || slope.At(0, 29));
    EXPECT_FALSE(slope.At(1, 1));
    EXPECT_TRUE(unwritten.empty());
}

// The header cell starts at (10, 10) dots. The 30-unit pen is 3 dots, so the text is recalled at y
// 13. The first LO is the grid's top rule, 60 dots long and 3 thick.
TEST(PPLBEncoderTest, GridTextSitsOnePenBelowTheRowTop) {
    auto paper = MakePaper(PaperRecord());
    vmq::GridRecord r;
    r.x = 100, r.y = 100, r.width = 600, r.rowHeight = 250, r.lineWidth = 30, r.rows = 0;
    r.columnsJson = R"([{"Name":"Qty","Weight":1,"Align":0,"DataSource":"","Value":""}])";
    r.font.lfHeight = 150;
    win::SetFaceName(r.font, u"Arial");
    KGrid grid(kDpi, r);
    const std::string job = Encode(*paper, {&grid});
    const std::vector<std::string> gg = BodyLines(job, "GG");
    ASSERT_EQ(gg.size(), 1u) << job;
    // The header cell starts at (10, 10); pen 3 moves the text to y 13 plus
    // its placement offset, which is (0, 0) for an unturned text.
    EXPECT_EQ(gg[0], "GG10,13,\"IMG1\"");
    EXPECT_EQ(BodyLines(job, "LO").front(), "LO10,10,60,3");
}

// A picture whose PNG cannot be decoded, and an EAN 13 with non-digit content forced to print as a
// graphic. Both are reported, in draw order, with no GG recall. The barcode's detail names its
// symbology.
TEST(PPLBEncoderTest, AnElementWithoutAGraphicIsReported) {
    auto paper = MakePaper(PaperRecord());
    vmq::PictureRecord r;
    r.x = 100, r.y = 100, r.width = 200, r.height = 200;
    r.png = {0x89, 'P', 'N', 'G', 1, 2, 3};  // damaged picture
    KImage image(kDpi, r);
    auto bad = Code1D("EAN 13", "not digits", 100, 100, 1500, 1200);
    bad->printAsGraphic = true;
    std::vector<UnwrittenElement> unwritten;
    const std::string job = Encode(*paper, {&image, bad.get()}, 1, &unwritten);
    ASSERT_EQ(unwritten.size(), 2u);
    EXPECT_EQ(unwritten[0].elementType, KTypeImage);
    EXPECT_EQ(unwritten[0].reason, UnwrittenReason::NoGraphic);
    EXPECT_EQ(unwritten[1].elementType, KTypeBarcode);
    EXPECT_EQ(unwritten[1].detail, "EAN 13");
    EXPECT_TRUE(BodyLines(job, "GG").empty());
}

// The page is turned by 90, yet only the element's own angle matters. At 90 the raster's sides
// swap and it lies left of the anchor, so the recall column is 10 minus the kind's height in dots.
TEST(PPLBEncoderTest, RasterisedKindsAreOneGraphicTurnedByTheirOwnAngle) {
    // A turned page changes nothing here: PPLB turns by the element's angle alone.
    auto paper = MakePaper(PaperRecord(90));
    for (const int angle : {0, 90}) {
        for (RasterKind& kind : RasterKinds(angle)) {
            std::vector<UnwrittenElement> unwritten;
            const std::string job = Encode(*paper, {kind.element.get()}, 1, &unwritten);
            const std::vector<StoredGraphic> stored = StoredGraphics(job);
            ASSERT_EQ(stored.size(), 1u) << kind.why << " " << angle;
            const Dots d = DecodePcx(stored[0].pcx);
            const bool turned = angle == 90;
            EXPECT_EQ(d.width, turned ? kind.height : kind.width) << kind.why << " " << angle;
            EXPECT_EQ(d.height, turned ? kind.width : kind.height) << kind.why << " " << angle;
            EXPECT_GT(d.Count(), 0) << kind.why;
            // A quarter turn about the top-left puts the raster to its left.
            const std::string at =
                turned ? "GG" + std::to_string(10 - kind.height) + ",10,\"IMG1\"" : "GG10,10,\"IMG1\"";
            EXPECT_EQ(BodyLines(job, "GG"), std::vector<std::string>{at}) << kind.why << " " << angle;
            EXPECT_TRUE(unwritten.empty()) << kind.why;
        }
    }
}

}  // namespace
}  // namespace tarnok
