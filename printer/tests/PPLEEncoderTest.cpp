// PPLE jobs: native commands against hand-written golden jobs (unturned and
// turned pages), escaping and code-page checks of data, RFID writing, and
// the GW graphics decoded back (barcodes read with zxing-cpp).

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "platform/win/CodePage.h"
#include "printer/PPLEEncoder.h"
#include "printer/tests/EncoderTestSupport.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

// At 254 dpi a label unit (0.01 mm) is a tenth of a dot.
constexpr int kDpi = 254;

// Drives PPLEEncoder end to end: each test builds a paper and label elements through these
// helpers, encodes them with Encode, and then either compares the bytes with a golden job or
// splits them with Parse into command lines and GW graphics. Graphics are checked by their
// position, size and ink, and barcodes among them are read back through ReadCode. The Unwritten
// list is checked alongside the bytes, so an element or RFID value that cannot go into the job
// must show up as a report. Positions handed to the helpers are label units, so 100 units land at
// 10 dots.
vmq::PaperBlock PaperRecord(int rotation = 0) { return testing::MakePaperRecord(kDpi, "PPLE", rotation); }

std::unique_ptr<KPaper> MakePaper(const vmq::PaperBlock& block) { return testing::MakePaper(kDpi, block); }

// Coordinates, width and dash are label units passed straight through, so a width of 20 is a 2-dot
// line.
std::unique_ptr<KLine> Line(int x, int y, int x2, int y2, int width, int dash = 0) {
    return testing::MakeLine(kDpi, x, y, x2, y2, width, dash);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen) {
    return testing::MakeBox(kDpi, x, y, w, h, pen);
}

// The barcode always gets a 2000 x 1200 unit frame, a narrow bar of 2 and a symbol height of 1000
// units. The B lines expected below carry 2 and 100 because of these values. The record is built
// against an unturned paper whatever paper the job later uses.
std::unique_ptr<KBarcode> Code1D(const char* symbology, const std::string& content, int x, int y,
                                 int angle = 0) {
    vmq::Barcode1DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = x, r.y = y, r.width = 2000, r.height = 1200, r.angle = angle;
    r.narrowWidth = 2;
    r.symbolHeight = 1000;  // 100 dots
    return std::make_unique<KBarcode>(kDpi, r, PaperRecord());
}

// module sets both magnifications, so a 2D symbol always has square modules inside a fixed 400 x
// 400 unit frame.
std::unique_ptr<KBarcode2D> Code2D(const char* symbology, const std::string& content, int x, int y,
                                   int module, int angle = 0) {
    vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = x, r.y = y, r.width = 400, r.height = 400, r.angle = angle;
    r.magnificationX = r.magnificationY = module;
    return std::make_unique<KBarcode2D>(kDpi, r, PaperRecord());
}

std::unique_ptr<KLabel> Text(const char* content, int x, int y) {
    return testing::MakeTextRecord(kDpi, content, x, y);  // 15 dots high
}

// What one encoding produced: the job bytes and the elements or RFID data the encoder reported as
// not written.
struct Job {
    std::string bytes;
    std::vector<UnwrittenElement> unwritten;
};

// Calls run in the encoder's order: Begin, then the optional RFID write, then each element in list
// order, then End, and only then the output is collected. RFID lines therefore come after the
// header and before the element commands.
Job Encode(const KPaper& paper, const std::vector<KElement*>& elements, int copies = 1,
           const RfidSpec* rfid = nullptr, const std::string& rfidValue = {},
           const std::string& password = PPLEEncoder::kDefaultLockPassword) {
    PPLEEncoder encoder(&paper, copies, 0, password);
    encoder.Begin();
    if (rfid) encoder.WriteRfid(rfid, rfidValue);
    for (KElement* e : elements) encoder.DrawElement(e);
    encoder.End();
    // out starts non-empty, so the header checks that expect N as the first line also cover
    // GetOutput replacing, not appending to, what the vector held.
    std::vector<char> out{'x'};
    encoder.GetOutput(out);
    return Job{std::string(out.begin(), out.end()), encoder.Unwritten()};
}

// One GW graphic: position, size and its raw rows (ink as 0 bits).
struct GwGraphic {
    // x and y are in dots; each row is bytesPerRow bytes, and rows is the number of rows.
    int x = 0, y = 0, bytesPerRow = 0, rows = 0;
    std::string data;
    // Bit 7 of each byte is the leftmost pixel and a zero bit is ink. For example, px 10 reads
    // byte 1 of the row with mask 0x20.
    bool Ink(int px, int py) const {
        return (static_cast<uint8_t>(data[static_cast<size_t>(py) * bytesPerRow + px / 8]) &
                (0x80 >> (px % 8))) == 0;
    }
};

// Splits a job into its command lines and GW graphics (whose raw rows may hold CR LF).
void Parse(const std::string& job, std::vector<std::string>& lines, std::vector<GwGraphic>& graphics) {
    // at always points at the start of the next command. An ASSERT failure returns from Parse
    // early, leaving lines and graphics partly filled.
    size_t at = 0;
    while (at < job.size()) {
        // A GW header is read with %n to find where its raw data starts. The data is then taken by
        // its length, bytesPerRow * rows, not up to a line end, because raw rows may contain CR LF
        // bytes.
        if (job.compare(at, 2, "GW") == 0) {
            GwGraphic g;
            int used = 0;
            ASSERT_EQ(
                std::sscanf(job.c_str() + at, "GW%d,%d,%d,%d,%n", &g.x, &g.y, &g.bytesPerRow, &g.rows, &used),
                4);
            const size_t size = static_cast<size_t>(g.bytesPerRow) * g.rows;
            g.data = job.substr(at + used, size);
            // The raw data must be followed directly by CR LF; a wrong size in the header makes
            // this check fail instead of misreading the next command.
            ASSERT_EQ(job.compare(at + used + size, 2, "\r\n"), 0);
            // A placeholder line keeps line counts and indexes the same whether an element came
            // out as a command or a graphic.
            lines.push_back("GW");
            graphics.push_back(g);
            at += used + size + 2;
            continue;
        }
        // Every other command must end in CR LF; on failure the rest of the job is printed.
        const size_t end = job.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << job.substr(at);
        lines.push_back(job.substr(at, end - at));
        at = end + 2;
    }
}

// The image is bytesPerRow * 8 pixels wide, so padding bits at the end of a row are part of it.
// tryRotate lets graphics from turned pages read without undoing the turn.
std::string ReadCode(const GwGraphic& g, ZXing::BarcodeFormat format) {
    return testing::ReadCode(testing::BitsToGrey(reinterpret_cast<const uint8_t*>(g.data.data()),
                                                 g.bytesPerRow, g.bytesPerRow * 8, g.rows, false),
                             format, {.tryRotate = true, .bytes = true});
}

// type 1 makes the definition write; the last check in RfidWriteAndLock shows that type 0 writes
// nothing.
RfidSpec Rfid(int hex, int areaType, int readonly) {
    RfidSpec spec;
    spec.valid = true;
    spec.type = 1;
    spec.hex = hex;
    spec.areaType = areaType;
    spec.readonly = readonly;
    return spec;
}

// The kinds PPLE always rasterises, each at (10, 10) in dots.
using testing::RasterKind;

std::vector<RasterKind> RasterKinds(int angle) { return testing::RasterKinds(kDpi, angle); }

// Nine elements, five copies and a locked hex EPC write in one job must match the golden job byte
// for byte, with nothing reported. The QR content holds a quote, a backslash and CR LF, so the
// golden job fixes how data is escaped.
TEST(PPLEEncoderTest, NativeElementsMatchTheGoldenJob) {
    auto paper = MakePaper(PaperRecord());
    auto h = Line(100, 200, 900, 200, 20);
    auto v = Line(50, 450, 50, 50, 30);
    auto oblique = Line(0, 1000, 1000, 0, 20);  // keeps its direction
    auto box = Box(100, 100, 300, 200, 20);
    auto c128 = Code1D("Code 128", "AB12", 400, 600);
    auto c39 = Code1D("Code 39", "CODE39", 100, 100, 90);
    c39->showText = false;
    auto qr = Code2D("QR Code", "a\"b\\c\r\n", 400, 600, 4);
    auto pdf = Code2D("PDF 417", "PDF", 100, 200, 2);
    auto dm = Code2D("Data Matrix", "DM", 100, 200, 3, 180);
    const RfidSpec rfid = Rfid(1, 0, 1);
    const Job job = Encode(
        *paper,
        {h.get(), v.get(), oblique.get(), box.get(), c128.get(), c39.get(), qr.get(), pdf.get(), dm.get()}, 5,
        &rfid, "DEADBEEF");
    testing::ExpectGolden("printer/pple/native_label.prn", job.bytes);
    EXPECT_TRUE(job.unwritten.empty());
}

// For each quarter turn, lines, the oblique line and the box stay native commands, each compared
// with its own golden job.
TEST(PPLEEncoderTest, TurnedPagesKeepLinesAndBoxesInPlace) {
    for (const int rotation : {90, 180, 270}) {
        auto paper = MakePaper(PaperRecord(rotation));
        auto h = Line(100, 200, 900, 200, 20);
        auto v = Line(50, 450, 50, 50, 30);
        auto oblique = Line(0, 400, 600, 0, 20);
        auto box = Box(100, 100, 300, 200, 20);
        const Job job = Encode(*paper, {h.get(), v.get(), oblique.get(), box.get()});
        testing::ExpectGolden("printer/pple/turned_" + std::to_string(rotation) + ".prn", job.bytes);
    }
}

// Only the gap line and the print line change. The gap is 2 mm (200 units) at the block's dpi
// unless a positive vertical offset replaces it, e.g. 300 units at 254 dpi gives 30.
TEST(PPLEEncoderTest, HeaderGapAndCopies) {
    struct Case {
        int designDpi, offsetVertical, copies;
        const char* gapLine;
        const char* printLine;
        const char* why;
    } cases[] = {
        {203, 0, 1, "Q50,16", "W1", "no offset: 2 mm at 203 dpi is MulDiv(200, 203, 2540) = 16"},
        {254, 0, 0, "Q50,20", "W1", "copies 0 print once"},
        {254, 300, 5, "Q50,30", "W5", "a vertical offset is the gap"},
        {254, -300, 2, "Q50,20", "W2", "a negative offset is no offset"},
    };
    for (const Case& c : cases) {
        vmq::PaperBlock block = PaperRecord();
        block.dpi = c.designDpi;
        block.offsetVertical = c.offsetVertical;
        auto paper = MakePaper(block);
        std::vector<std::string> lines;
        std::vector<GwGraphic> graphics;
        // With no elements the job is the header lines plus the print line, seven lines in all.
        Parse(Encode(*paper, {}, c.copies).bytes, lines, graphics);
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"N", "q100", c.gapLine, "I8,G", "R0,0", "ZT", c.printLine}))
            << c.why;
    }
}

// The wide bar is the ratio times the narrow bar of 2: 3.0 gives 6, 2.5 gives 5, 3.5 gives 7 and
// 2.0 gives 4.
TEST(PPLEEncoderTest, Code39WideBarFollowsTheRatio) {
    auto paper = MakePaper(PaperRecord());
    const struct {
        float ratio;
        const char* line;
    } cases[] = {{3.0f, "B10,10,0,3,2,6,100,N,\"A1\""},  // the designed wide bar, to the dot
                 {2.5f, "B10,10,0,3,2,5,100,N,\"A1\""},
                 {3.5f, "B10,10,0,3,2,7,100,N,\"A1\""},
                 {2.0f, "B10,10,0,3,2,4,100,N,\"A1\""}};
    for (const auto& c : cases) {
        auto code = Code1D("Code 39", "A1", 100, 100);
        code->wideRatio = c.ratio;
        code->showText = false;
        std::vector<std::string> lines;
        std::vector<GwGraphic> graphics;
        Parse(Encode(*paper, {code.get()}).bytes, lines, graphics);
        // Eight lines: six header lines, the B command at index 6, and W1.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[6], c.line) << c.ratio;
    }
}

TEST(PPLEEncoderTest, ContentThatCannotGoIntoACommandPrintsAsAGraphic) {
    // Code page 936 gives the encoder GBK as the ANSI code page, which the first and third cases
    // depend on.
    win::SetAnsiCodePage(936);
    auto paper = MakePaper(PaperRecord());
    struct Case {
        std::unique_ptr<KElement> element;
        const char* native;  // the command line expected, or null for a graphic
        ZXing::BarcodeFormat format;
        const char* read;  // what the graphic reads as
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back({Code2D("QR Code", "标签", 100, 100, 3), nullptr, ZXing::BarcodeFormat::QRCode, "标签",
                     "the design encodes UTF-8, the command would carry GBK bytes: a graphic"});
    cases.push_back({Code2D("QR Code", "smile \xF0\x9F\x98\x80", 100, 100, 3), nullptr,
                     ZXing::BarcodeFormat::QRCode, "smile \xF0\x9F\x98\x80",
                     "not in the code page: a graphic, never '?'"});
    cases.push_back({Code2D("QR Code", "\xE4\xB9\x97", 100, 100, 3), nullptr, ZXing::BarcodeFormat::QRCode,
                     "\xE4\xB9\x97",
                     "GBK 81 5C ends in a backslash byte that would escape the closing quote"});
    cases.push_back({Code1D("Code 39 Extended", "ab", 100, 100), nullptr, ZXing::BarcodeFormat::Code39,
                     nullptr, "no PPLE code"});
    cases.push_back({Code2D("QR Code", "A\x1b!R\x03", 100, 100, 3), nullptr, ZXing::BarcodeFormat::QRCode,
                     "A\x1b!R\x03", "control bytes other than CR and LF have no escape"});
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        std::vector<GwGraphic> graphics;
        const Job job = Encode(*paper, {c.element.get()});
        Parse(job.bytes, lines, graphics);
        EXPECT_TRUE(job.unwritten.empty()) << c.why;
        // As with a native command, eight lines are expected, with the GW placeholder at index 6
        // in place of a command.
        ASSERT_EQ(lines.size(), 8u) << c.why;
        if (c.native) {
            EXPECT_EQ(lines[6], c.native) << c.why;
            continue;
        }
        ASSERT_EQ(graphics.size(), 1u) << c.why;
        // The Code 39 Extended case gives no text to read, so only the presence of one graphic is
        // checked for it.
        if (c.read) EXPECT_EQ(ReadCode(graphics[0], c.format), c.read) << c.why;
    }
}

// In the first RF field after RF1, hex decides 0 or 1, and the fourth field follows the data
// length: 4 for DEADBEEF read as hex bytes, 4 for the text AB-1, 6 for a, quote, CR, LF, W and 9.
// A lock password is uppercased, e.g. 0badc0de becomes 0BADC0DE. A bad password still lets the RF
// line through but drops RZ3 and files a report.
TEST(PPLEEncoderTest, RfidWriteAndLock) {
    auto paper = MakePaper(PaperRecord());
    struct Case {
        int hex, areaType, readonly;
        std::string value, password;
        std::vector<std::string> lines;  // between ZT and W1
        bool reported;
        const char* why;
    } cases[] = {
        {1,
         0,
         1,
         "DEADBEEF",
         "A4D20C96",
         {"RF1,0,2,4,1,\"DEADBEEF\"", "RZ3,2,\"A4D20C96\""},
         false,
         "hex, EPC"},
        {0, 1, 0, "AB-1", "A4D20C96", {"RF1,1,0,4,3,\"AB-1\""}, false, "text, user area, not locked"},
        {0,
         1,
         1,
         "x",
         "0badc0de",
         {"RF1,1,0,1,3,\"x\"", "RZ3,4,\"0BADC0DE\""},
         false,
         "password from the settings"},
        {0,
         0,
         0,
         "a\"\r\nW9",
         "A4D20C96",
         {"RF1,1,2,6,1,\"a\\\"\\r\\nW9\""},
         false,
         "record data stays data"},
        {1, 0, 0, "12\"W9", "A4D20C96", {}, true, "not hexadecimal: nothing written"},
        {1, 0, 0, "ABC", "A4D20C96", {}, true, "half a byte"},
        {0, 0, 0, "a\x1b!R\x02", "A4D20C96", {}, true, "control bytes have no escape: refused"},
        {0, 0, 1, "x", "12\"\r\nW9", {"RF1,1,2,1,1,\"x\""}, true, "a bad password never reaches the job"},
    };
    for (const Case& c : cases) {
        const RfidSpec spec = Rfid(c.hex, c.areaType, c.readonly);
        const Job job = Encode(*paper, {}, 1, &spec, c.value, c.password);
        std::vector<std::string> lines;
        std::vector<GwGraphic> graphics;
        Parse(job.bytes, lines, graphics);
        // At least seven lines makes the range from index 6 up to, but not including, the final
        // print line valid even when no RFID lines were written.
        ASSERT_GE(lines.size(), 7u) << c.why;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end() - 1), c.lines) << c.why;
        // A refused value or password gives exactly one report, filed against the paper with
        // detail RFID; accepted data gives none.
        ASSERT_EQ(job.unwritten.size(), c.reported ? 1u : 0u) << c.why;
        if (c.reported) {
            EXPECT_EQ(job.unwritten[0].elementType, KTypePaper) << c.why;
            EXPECT_EQ(job.unwritten[0].detail, "RFID") << c.why;
        }
    }
    // A definition of type 0 writes nothing.
    RfidSpec off = Rfid(1, 0, 1);
    // The spec is otherwise the locked hex case that writes both lines, so only type differs.
    off.type = 0;
    const Job job = Encode(*paper, {}, 1, &off, "DEADBEEF");
    EXPECT_EQ(job.bytes.find("RF1"), std::string::npos);
    EXPECT_EQ(job.bytes.find("RZ3"), std::string::npos);
}

TEST(PPLEEncoderTest, GraphicsTurnWithThePageAndStayInPlace) {
    // The same text on an unturned and a quarter-turned page: the turned
    // graphic is the unturned one turned clockwise, at the mapped corner.
    auto flat = MakePaper(PaperRecord(0));
    auto turned = MakePaper(PaperRecord(90));
    auto text = Text("PPLE 7", 100, 50);
    std::vector<std::string> lines;
    std::vector<GwGraphic> a, b;
    // lines is shared by both parses and only collects; the checks use the graphics alone.
    Parse(Encode(*flat, {text.get()}).bytes, lines, a);
    Parse(Encode(*turned, {text.get()}).bytes, lines, b);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].x, 10);
    EXPECT_EQ(a[0].y, 5);
    // The text is trimmed to its ink before the turn: the turned rows are its width.
    const int w = b[0].rows, h = a[0].rows;
    EXPECT_LT(w, 60);
    EXPECT_EQ(a[0].bytesPerRow, (w + 7) / 8);
    EXPECT_EQ(b[0].bytesPerRow, (h + 7) / 8);
    // (10, 5) maps to (50 - 5, 10); the turned raster lies left of it.
    EXPECT_EQ(b[0].x, 45 - h);
    EXPECT_EQ(b[0].y, 10);
    int differing = 0, ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ink += a[0].Ink(x, y);
            // Turning clockwise sends unturned pixel (x, y) to (h - 1 - y, x) in the turned
            // raster, so every pixel must agree under that mapping.
            differing += a[0].Ink(x, y) != b[0].Ink(h - 1 - y, x);
        }
    // More than 20 ink pixels make sure the comparison is not passing on an empty raster.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(differing, 0);

    // A filled box is a graphic even when plain, and turns with the page too.
    auto box = Box(100, 100, 300, 200, 20);
    // fillColor 0 makes a plain box come out as a graphic instead of the box command seen in the
    // earlier tests.
    box->fillColor = 0;
    std::vector<GwGraphic> boxes;
    Parse(Encode(*turned, {box.get()}).bytes, lines, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    // 32 x 22 raster from (10, 10): mapped to (40, 10), turned offset (-22, 0).
    EXPECT_EQ(boxes[0].x, 18);
    EXPECT_EQ(boxes[0].y, 10);
    EXPECT_EQ(boxes[0].rows, 32);
    EXPECT_EQ(boxes[0].bytesPerRow, 3);
}

// On a 270 page both barcodes come out as graphics, in element order, and each must still read
// back to its content.
TEST(PPLEEncoderTest, BarcodesOnATurnedPagePrintAsTurnedGraphics) {
    auto turned = MakePaper(PaperRecord(270));
    auto code = Code1D("Code 128", "TURN-270", 100, 100);
    auto qr = Code2D("QR Code", "turned qr", 100, 100, 3);
    std::vector<std::string> lines;
    std::vector<GwGraphic> graphics;
    const Job job = Encode(*turned, {code.get(), qr.get()});
    Parse(job.bytes, lines, graphics);
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(ReadCode(graphics[0], ZXing::BarcodeFormat::Code128), "TURN-270");
    EXPECT_EQ(ReadCode(graphics[1], ZXing::BarcodeFormat::QRCode), "turned qr");
    // A 270 turn stands the bars up: taller than wide.
    EXPECT_GT(graphics[0].rows, graphics[0].bytesPerRow * 8);
    EXPECT_TRUE(job.unwritten.empty());
}

TEST(PPLEEncoderTest, AnElementWithoutAGraphicIsReported) {
    auto paper = MakePaper(PaperRecord());
    vmq::PictureRecord r;
    r.x = 100, r.y = 100, r.width = 200, r.height = 200;
    // The picture holds only a PNG-like header and three bytes, from which no graphic can be made.
    r.png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    KImage image(kDpi, r);
    auto code = Code1D("EAN 8", "letters", 100, 100);
    // Letters do not fit EAN 8, and printAsGraphic forces a graphic, so this element also yields
    // none.
    code->printAsGraphic = true;
    const Job job = Encode(*paper, {&image, code.get()});
    // Both elements are reported, in element order, and no GW command is written for either.
    ASSERT_EQ(job.unwritten.size(), 2u);
    EXPECT_EQ(job.unwritten[0].elementType, KTypeImage);
    EXPECT_EQ(job.unwritten[0].reason, UnwrittenReason::NoGraphic);
    EXPECT_EQ(job.unwritten[1].elementType, KTypeBarcode);
    EXPECT_EQ(job.unwritten[1].detail, "EAN 8");
    EXPECT_EQ(job.bytes.find("GW"), std::string::npos);
}

TEST(PPLEEncoderTest, RasterisedKindsTurnByTheirAngleAndThePage) {
    // Page 180 plus element 90 is a 270 turn; (10, 10) maps to (90, 40).
    auto paper = MakePaper(PaperRecord(180));
    // Each kind is drawn at (10, 10) with an element angle of 90, so together with the 180 page
    // every kind turns 270.
    for (RasterKind& kind : RasterKinds(90)) {
        const Job job = Encode(*paper, {kind.element.get()});
        std::vector<std::string> lines;
        std::vector<GwGraphic> graphics;
        Parse(job.bytes, lines, graphics);
        ASSERT_EQ(graphics.size(), 1u) << kind.why;
        const GwGraphic& g = graphics[0];
        // The 270 turn swaps the axes: rows follow the element's width and the row bytes its
        // height.
        EXPECT_EQ(g.rows, kind.width) << kind.why;
        EXPECT_EQ(g.bytesPerRow, (kind.height + 7) / 8) << kind.why;
        // Turned 270 about the pivot, the raster lies above it.
        EXPECT_EQ(g.x, 90) << kind.why;
        // After a 270 turn the raster extends upward from the pivot, so its top is its width above
        // y = 40.
        EXPECT_EQ(g.y, 40 - kind.width) << kind.why;
        int ink = 0;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < kind.height; ++x) ink += g.Ink(x, y);
        EXPECT_GT(ink, 0) << kind.why;
        EXPECT_TRUE(job.unwritten.empty()) << kind.why;
    }
}

}  // namespace
}  // namespace tarnok
