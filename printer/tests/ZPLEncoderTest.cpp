// ZPL output: the set-up and quantity lines, native fields for lines, boxes,
// ellipses, borders and codes, download graphics for the rest (decoded back
// and, for codes, read with a real barcode reader), field data that cannot
// turn into commands, RFID, and byte-exact jobs under testdata/printer/zpl.
// Most fixtures use 254 dpi, where ten hundredths of a millimetre are a dot.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
#include "printer/ZPLEncoder.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

using testing::DecodeZpl;
using testing::ZplGraphic;

const char kLead[] = "\xEF\xBB\xBF\x10";
const std::string kShortSetUp = "CT~~CD,~CC^~CT~\r\n^XA^LH0,0^JUS^LRN^XZ\r\n^XA\r\n^MMT\r\n";

std::unique_ptr<KPaper> MakePaper(int widthDots, int heightDots, int rotation = 0, int dpi = 254) {
    vmq::PaperBlock b;
    b.dpi = dpi;
    b.labelWidth = widthDots * 10;
    b.labelHeight = heightDots * 10;
    b.rows = b.columns = 1;
    b.rotation = rotation;
    auto p = std::make_unique<KPaper>();
    p->InitFromHeader(dpi, b);
    return p;
}

// One job as the print context drives it, one label cell.
struct Job {
    std::string all;   // every byte
    std::string body;  // between the set-up text and the quantity line
    std::vector<UnwrittenElement> unwritten;
};

Job Encode(const KPaper& paper, const std::vector<KElement*>& elements, int copies = 1) {
    ZPLEncoder encoder(&paper, copies, 0);
    encoder.Begin();
    const size_t head = encoder.output.size();
    for (KElement* e : elements) encoder.DrawElement(e);
    const size_t tail = encoder.output.size();
    encoder.End();
    std::vector<char> out;
    encoder.GetOutput(out);
    Job job;
    job.all.assign(out.begin(), out.end());
    job.body = job.all.substr(head, tail - head);
    job.unwritten = encoder.Unwritten();
    return job;
}

// The first download in a job and the recall field that follows it.
struct Placed {
    ZplGraphic graphic;
    std::string recall;
};

Placed FirstGraphic(const std::string& body) {
    const size_t at = body.find("~DGR:");
    if (at == std::string::npos) throw std::runtime_error("no graphic in: " + body);
    Placed p;
    p.graphic = DecodeZpl(body.substr(at));
    const size_t recall = at + p.graphic.consumed;
    p.recall = body.substr(recall, body.find("\r\n", recall) + 2 - recall);
    return p;
}

std::string ReadCode(const ZplGraphic& g, ZXing::BarcodeFormat format) {
    testing::GreyImage img =
        testing::BitsToGrey(g.data.data(), g.bytesPerRow, g.bytesPerRow * 8, g.Rows(), true);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    ZXing::ImageView view(img.pixels.data(), img.width, img.height, ZXing::ImageFormat::Lum);
    ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? r.text() : "<unread>";
}

int Ink(const ZplGraphic& g) {
    int n = 0;
    for (int y = 0; y < g.Rows(); ++y)
        for (int x = 0; x < g.bytesPerRow * 8; ++x) n += g.Dot(x, y);
    return n;
}

// ---- element builders (lengths in dots at 254 dpi) ----

std::unique_ptr<KLine> Line(int x1, int y1, int x2, int y2, int pen, int dash = 0) {
    vmq::LineRecord r;
    r.x = x1 * 10, r.y = y1 * 10, r.x2 = x2 * 10, r.y2 = y2 * 10;
    r.lineWidth = pen * 10;
    r.dashStyle = dash;
    return std::make_unique<KLine>(254, r);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen, int fill = -1, int dash = 0, int radius = 0,
                          int angle = 0) {
    vmq::RectangleRecord r;
    r.x = x * 10, r.y = y * 10, r.width = w * 10, r.height = h * 10;
    r.lineWidth = pen * 10;
    r.fillColor = fill;
    r.dashStyle = dash;
    r.cornerRadius = radius * 10;
    r.angle = angle;
    return std::make_unique<KBox>(254, r);
}

vmq::ShapeRecord Shape(int x, int y, int w, int h, int pen, int fill = -1, int dash = 0, int angle = 0) {
    vmq::ShapeRecord r;
    r.x = x * 10, r.y = y * 10, r.width = w * 10, r.height = h * 10;
    r.lineWidth = pen * 10;
    r.fillColor = fill;
    r.dashStyle = dash;
    r.angle = angle;
    return r;
}

vmq::PaperBlock DesignPaper() {
    vmq::PaperBlock b;
    b.dpi = 254;
    return b;
}

std::unique_ptr<KBarcode> Code1D(const char* symbology, const char* content, int x = 10, int y = 20,
                                 int angle = 0) {
    vmq::Barcode1DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = x * 10, r.y = y * 10;
    r.width = 600, r.height = 700;  // 60 x 70 dots
    r.narrowWidth = 2;
    r.symbolHeight = 500;  // 50 dots
    r.showText = true;
    r.textOnTop = true;
    r.angle = angle;
    return std::make_unique<KBarcode>(254, r, DesignPaper());
}

std::unique_ptr<KBarcode2D> Code2D(const char* symbology, const char* content, int level = 1, int angle = 0) {
    vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.x = 100, r.y = 200;
    r.magnificationX = 4;
    r.magnificationY = symbology == std::string("PDF 417") ? 12 : 4;
    r.qrLevel = level;
    r.angle = angle;
    return std::make_unique<KBarcode2D>(254, r, DesignPaper());
}

std::unique_ptr<KLabel> Text(const char* text, int x, int y, int w, int h, bool reverse = false,
                             int angle = 0) {
    vmq::TextRecord r;
    r.content = text;
    r.x = x * 10, r.y = y * 10, r.width = w * 10, r.height = h * 10;
    r.font.lfHeight = 240;  // 24 dots
    win::SetFaceName(r.font, u"宋体");
    r.inverse = reverse;
    r.fillBox = reverse;  // reversed: the whole box dark
    r.angle = angle;
    return std::make_unique<KLabel>(254, r);
}

// ---- set-up and quantity ----

TEST(ZPLEncoderTest, SetUpFollowsTheTurnAndTheFullSetUpFlag) {
    // 100 x 60 mm at 203 dpi: 799 x 480 dots; offsets 2 mm across (16 dots), 1 mm down (8 dots).
    struct Case {
        int rotation, fullSetup;
        std::string setUp;
    } cases[] = {
        {0, 0, kShortSetUp + "^PW799\r\n^LL0480\r\n"},
        {180, 0, kShortSetUp + "^PW799\r\n^LL0480\r\n"},
        {90, 0, kShortSetUp + "^PW480\r\n^LL0799\r\n"},
        {-90, 0, kShortSetUp + "^PW799\r\n^LL0480\r\n"},  // not a turn, as the points are not mapped
        {0, 1,
         "CT~~CD,~CC^~CT~\r\n^XA~TA000~JSN^LT8^MNW^MTT^PON^PMN^LH0,0^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ\r\n"
         "^XA\r\n^MMT\r\n^PW799\r\n^LL0480\r\n^LS-16\r\n"},
        {270, 1,
         "CT~~CD,~CC^~CT~\r\n^XA~TA000~JSN^LT-16^MNW^MTT^PON^PMN^LH0,0^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ\r\n"
         "^XA\r\n^MMT\r\n^PW480\r\n^LL0799\r\n^LS8\r\n"},
    };
    for (const Case& c : cases) {
        vmq::PaperBlock b;
        b.labelWidth = 10000;
        b.labelHeight = 6000;
        b.rotation = c.rotation;
        b.offsetHorizontal = 200;
        b.offsetVertical = 100;
        KPaper paper;
        paper.InitFromHeader(203, b);
        ZPLEncoder encoder(&paper, 1, c.fullSetup);
        encoder.Begin();
        EXPECT_EQ(std::string(encoder.output.begin(), encoder.output.end()), kLead + c.setUp)
            << c.rotation << " " << c.fullSetup;
    }
}

TEST(ZPLEncoderTest, QuantityLine) {
    auto paper = MakePaper(100, 60);
    struct Case {
        int copies;
        const char* tail;
    } cases[] = {{0, "^PQ1,0,1,Y^XZ\r\n"},
                 {1, "^PQ1,0,1,Y^XZ\r\n"},
                 {-3, "^PQ1,0,1,Y^XZ\r\n"},
                 {12, "^PQ12,0,1,Y^XZ\r\n"}};
    for (const Case& c : cases) {
        const Job job = Encode(*paper, {}, c.copies);
        EXPECT_EQ(job.all.substr(job.all.size() - std::string(c.tail).size()), c.tail) << c.copies;
        EXPECT_EQ(job.body, "");
    }
}

// ---- lines, boxes, ellipses ----

TEST(ZPLEncoderTest, SolidLinesAreMappedBoxFields) {
    struct Case {
        int rotation;
        int x1, y1, x2, y2, pen;
        const char* field;
    } cases[] = {
        // The pen is centred on the line, as the designer draws it: the field
        // starts half a pen (rounded down) across the line.
        {0, 10, 20, 110, 20, 3, "^FO10,19^GB100,0,3^FS\r\n"},
        {0, 110, 20, 10, 20, 3, "^FO10,19^GB100,0,3^FS\r\n"},   // either direction
        {90, 10, 20, 110, 20, 3, "^FO38,10^GB0,100,3^FS\r\n"},  // rows 19-21 become columns 38-40
        {0, 30, 45, 30, 5, 2, "^FO29,5^GB0,40,2^FS\r\n"},
        {0, 30, 45, 30, 5, 8, "^FO26,5^GB0,40,8^FS\r\n"},
        {180, 30, 5, 30, 45, 2, "^FO69,15^GB0,40,2^FS\r\n"},
        {270, 30, 5, 30, 45, 2, "^FO5,69^GB40,0,2^FS\r\n"},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(100, 60, c.rotation);
        auto line = Line(c.x1, c.y1, c.x2, c.y2, c.pen);
        EXPECT_EQ(Encode(*paper, {line.get()}).body, c.field) << c.rotation;
    }
}

TEST(ZPLEncoderTest, DashedAndObliqueLinesAreGraphics) {
    // Dashed: a pen-high strip of the line's length, broken into dashes.
    auto paper = MakePaper(100, 60);
    auto dashed = Line(10, 20, 110, 20, 3, 2);
    Placed p = FirstGraphic(Encode(*paper, {dashed.get()}).body);
    EXPECT_EQ(p.recall, "^FO10,20^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n");
    EXPECT_EQ(p.graphic.name, "TEMP.GRF");
    EXPECT_EQ(p.graphic.Rows(), 3);
    int dark = 0;
    for (int x = 0; x < 100; ++x) dark += p.graphic.Dot(x, 1);
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 90);  // gaps between the dots

    // On a page turned 90 the strip stands upright, its right edge on the mapped start.
    auto turned = MakePaper(100, 60, 90);
    p = FirstGraphic(Encode(*turned, {dashed.get()}).body);
    EXPECT_EQ(p.recall, "^FO37,10^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n");
    EXPECT_EQ(p.graphic.Rows(), 100);

    // Oblique: a graphic of the bounding box with ink on the diagonal only.
    auto oblique = Line(50, 40, 10, 20, 1);
    p = FirstGraphic(Encode(*paper, {oblique.get()}).body);
    EXPECT_EQ(p.recall, "^FO10,20^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n");
    EXPECT_EQ(p.graphic.Rows(), 20);
    EXPECT_TRUE(p.graphic.Dot(20, 10));
    EXPECT_FALSE(p.graphic.Dot(38, 1));
    EXPECT_FALSE(p.graphic.Dot(1, 18));

    // A single point prints nothing and is not a failure.
    auto point = Line(5, 5, 5, 5, 3);
    const Job job = Encode(*paper, {point.get()});
    EXPECT_EQ(job.body, "");
    EXPECT_TRUE(job.unwritten.empty());
}

TEST(ZPLEncoderTest, PlainBoxesAndEllipsesAreNative) {
    auto paper = MakePaper(100, 60);
    auto box = Box(10, 20, 40, 30, 4);
    KEllipse ellipse(254, Shape(10, 20, 40, 30, 5));
    // Pen 4: the outline starts 2 dots out and is 4 dots larger; pen 5: half is 2.
    EXPECT_EQ(Encode(*paper, {box.get(), &ellipse}).body,
              "^FO8,18^GB44,34,4,,0^FS\r\n"
              "^FO8,18^GE45,35,5,B^FS\r\n");

    auto turned = MakePaper(100, 60, 90);  // (x, y) -> (60 - y, x)
    EXPECT_EQ(Encode(*turned, {box.get()}).body, "^FO8,8^GB34,44,4,,0^FS\r\n");
}

TEST(ZPLEncoderTest, BoxesAndEllipsesThatZplCannotDrawAreGraphics) {
    auto paper = MakePaper(100, 60);
    struct Case {
        std::unique_ptr<KElement> element;
        const char* recall;
        const char* why;
    };
    Case cases[] = {
        {Box(10, 20, 40, 30, 4, 0), "^FO8,18^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n", "filled"},
        {Box(10, 20, 40, 30, 4, -1, 1), "^FO8,18^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n", "dashed"},
        {Box(10, 20, 40, 30, 4, -1, 0, 5), "^FO8,18^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n", "rounded"},
        // Turned 90 about its top-left: the 44 x 34 raster now lies left of the pivot.
        {Box(50, 10, 40, 30, 4, -1, 0, 0, 90), "^FO18,8^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n", "turned"},
        {std::make_unique<KEllipse>(254, Shape(10, 20, 40, 30, 4, 0)),
         "^FO8,18^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n", "filled ellipse"},
    };
    for (Case& c : cases) {
        Placed p = FirstGraphic(Encode(*paper, {c.element.get()}).body);
        EXPECT_EQ(p.recall, c.recall) << c.why;
        EXPECT_GT(Ink(p.graphic), 100) << c.why;
    }
    // The filled box is solid ink.
    auto filled = Box(10, 20, 40, 30, 4, 0);
    Placed p = FirstGraphic(Encode(*paper, {filled.get()}).body);
    EXPECT_EQ(p.graphic.Rows(), 34);
    EXPECT_TRUE(p.graphic.Dot(22, 17));
}

TEST(ZPLEncoderTest, DiamondsIconsWordArtAndPicturesAreGraphics) {
    auto paper = MakePaper(400, 300);
    KDiamond diamond(254, Shape(10, 20, 41, 31, 2));

    vmq::IconPathRecord icon;
    icon.x = 100, icon.y = 200, icon.width = 300, icon.height = 300;
    icon.points = {{0, 0, 0}, {1, 10, 0}, {0x81, 5, 10}};  // a closed triangle, point down
    KPath path(254, icon);

    vmq::WordArtRecord art;
    art.x = 100, art.y = 200, art.width = 1500, art.height = 500;
    art.text = "标签";
    art.font.lfHeight = 400;
    win::SetFaceName(art.font, u"宋体");
    KWordArt wordArt(254, art);

    struct Case {
        KElement* element;
        int x, y;    // a dot that must be dark (graphic coordinates)
        int cx, cy;  // a dot that must stay blank
        const char* why;
    } cases[] = {
        {&diamond, 20, 0, 1, 1, "diamond: top vertex inked, corner blank"},
        {&path, 15, 5, 1, 28, "icon: inside the triangle, below-left of it blank"},
    };
    for (const Case& c : cases) {
        Placed p = FirstGraphic(Encode(*paper, {c.element}).body);
        EXPECT_EQ(p.recall, "^FO10,20^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n") << c.why;
        EXPECT_TRUE(p.graphic.Dot(c.x, c.y)) << c.why;
        EXPECT_FALSE(p.graphic.Dot(c.cx, c.cy)) << c.why;
    }
    Placed w = FirstGraphic(Encode(*paper, {&wordArt}).body);
    EXPECT_EQ(w.graphic.Rows(), 50);
    EXPECT_GT(Ink(w.graphic), 200);

    // A picture whose bytes do not decode is recorded, not silently dropped.
    vmq::PictureRecord picture;
    picture.x = 100, picture.y = 200, picture.width = 200, picture.height = 200;
    picture.png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    KImage image(254, picture);
    const Job job = Encode(*paper, {&image});
    EXPECT_EQ(job.body, "");
    ASSERT_EQ(job.unwritten.size(), 1u);
    EXPECT_EQ(job.unwritten[0].elementType, KTypeImage);
    EXPECT_EQ(job.unwritten[0].reason, UnwrittenReason::NoGraphic);
}

// ---- 1-D codes ----

TEST(ZPLEncoderTest, OneDCommandsPrintTheDesignedBars) {
    // Narrow bar 2, bars 50 high, no human-readable line: the field after
    // ^FO10,20, or nothing when the printer's command would draw other bars
    // (the code then goes out as a graphic).
    struct Case {
        const char* symbology;
        const char* content;
        bool check;
        const char* field;  // null: a graphic
        const char* why;
    } cases[] = {
        {"Codabar", "123", false, "^BY2,3.0^BKN,N,50,N,N,A,B^FD123^FS", "the encoder's start A and stop B"},
        {"Code 11", "123", true, "^BY2,2.0^B1N,Y,50,N,N^FD123^FS", "one check digit, added by the printer"},
        {"Code 11", "123", false, nullptr, "the printer always adds a check digit"},
        {"Code 39", "CHECK-43", true, "^BY2,3.0^B3N,N,50,N,N^FDCHECK-43W^FS",
         "the check character in the data"},
        {"Code 39 Extended", "AB1", false, "^BY2,3.0^B3N,N,50,N,N^FDAB1^FS", "no full-ASCII pair"},
        {"Code 39 Extended", "ab1", false, nullptr, "full-ASCII pairs are the designer's own"},
        {"Code 93", "AB1", false, "^BY2^BAN,50,N,N,N^FDAB1^FS", "the printer adds both check characters"},
        {"Code 128", "ab12", false, "^BY2^BCN,50,N,N,N,N^FD>:ab>512^FS", "subset B, then C for the digits"},
        {"Code 128", "20261231000042", false, "^BY2^BCN,50,N,N,N,N^FD>;20261231000042^FS", "subset C"},
        {"Code 128", "A\tB", false, "^BY2^BCN,50,N,N,N,N^FD>:A>77334^FS", "subset A takes digit pairs"},
        {"Code 128", "a>^~", false, "^BY2^BCN,50,N,N,N,N^FD>:a>0><>=^FS", "invocation codes for > ^ ~"},
        {"Code 128 A", "AB", false, "^BY2^BCN,50,N,N,N,N^FD>93334^FS", "start A, digit pairs"},
        {"Code 128 B", "ab", false, "^BY2^BCN,50,N,N,N,N^FD>:ab^FS", "start B"},
        {"Code 128 C", "1234", false, "^BY2^BCN,50,N,N,N,N^FD>;1234^FS", "start C"},
        {"EAN 13", "690123456789", true, nullptr, "the design shortens the digit bars"},
        {"UPC A", "01234567890", true, nullptr, "the design shortens the digit bars"},
        {"Interleaved 2 of 5", "1234567", true, "^BY2,3.0^B2N,50,N,N,N^FD12345670^FS",
         "with its check digit"},
        {"Interleaved 2 of 5", "123", false, "^BY2,3.0^B2N,50,N,N,N^FD0123^FS", "padded as designed"},
        {"Standard 2 of 5", "1234", false, "^BY2,3.0^BJN,50,N,N^FD1234^FS", "no check parameter"},
        {"Plessey", "1234", true, "^BY2,2.0^BMN,A,50,N,N,N^FD12344^FS", "drawn as MSI, check in the data"},
        {"Postnet", "12345", false, nullptr, "no command"},
    };
    auto paper = MakePaper(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + ": " + c.why);
        auto code = Code1D(c.symbology, c.content);
        code->showText = false;
        code->autoCheckDigit = c.check;
        const Job job = Encode(*paper, {code.get()});
        EXPECT_TRUE(job.unwritten.empty());
        if (c.field) {
            EXPECT_EQ(job.body, std::string("^FO10,20") + c.field + "\r\n");
        } else {
            EXPECT_EQ(job.body.rfind("~DGR:TEMP.GRF,", 0), 0u) << job.body.substr(0, 40);
        }
    }
}

TEST(ZPLEncoderTest, OneDWideToNarrowRatio) {
    // The printer multiplies the narrow bar by the ratio in tenths from 2.0
    // to 3.0: the ratio sent gives the designed wide bar to the dot.
    struct Case {
        int narrow;
        float ratio;
        const char* by;  // null: a graphic
    } cases[] = {
        {2, 2.0f, "^BY2,2.0"}, {2, 2.5f, "^BY2,2.5"}, {3, 2.5f, "^BY3,2.7"},  // wide 8 = round(7.5)
        {3, 2.2f, "^BY3,2.4"},  // wide 7: 2.3 gives 6.9, which a truncating printer makes 6
        {2, 3.5f, nullptr},     // beyond 3.0
        {8, 2.1f, nullptr},     // wide 17: 2.2 gives 17.6
    };
    auto paper = MakePaper(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.narrow) + " x " + std::to_string(c.ratio));
        auto code = Code1D("Code 39", "AB");
        code->showText = false;
        code->narrowWidth = c.narrow;
        code->wideRatio = c.ratio;
        const std::string body = Encode(*paper, {code.get()}).body;
        if (c.by) {
            EXPECT_EQ(body.substr(0, 8 + std::strlen(c.by) + 3), std::string("^FO10,20") + c.by + "^B3");
        } else {
            EXPECT_EQ(body.rfind("~DGR:", 0), 0u);
        }
    }
}

TEST(ZPLEncoderTest, OneDHumanReadableLineIsTheDesignedText) {
    auto paper = MakePaper(400, 300);
    // Text on top: the bars sit one text height (9 narrow bars) down; the
    // printer draws no line of its own, the designed one follows as a graphic.
    auto code = Code1D("Code 128", "12");
    const Job job = Encode(*paper, {code.get()});
    const std::string field = "^FO10,38^BY2^BCN,50,N,N,N,N^FD>;12^FS\r\n";
    ASSERT_EQ(job.body.substr(0, field.size()), field);
    Placed text = FirstGraphic(job.body.substr(field.size()));
    EXPECT_EQ(text.recall, "^FO10,20^BY1,,10^XGR:TEMP.GRF,1,1^FS\r\n");
    // The text rows carry ink, the bar rows none.
    int textInk = 0, barInk = 0;
    for (int y = 0; y < text.graphic.Rows(); ++y)
        for (int x = 0; x < text.graphic.bytesPerRow * 8; ++x)
            (y < 18 ? textInk : barInk) += text.graphic.Dot(x, y);
    EXPECT_GT(textInk, 20);
    EXPECT_EQ(barInk, 0);
}

TEST(ZPLEncoderTest, OneDOrientationAndPlacement) {
    // The field origin is the top-left of the turned bars (92 x 50 for "12"),
    // whatever size the element box was designed at.
    struct Case {
        int pageRotation, angle;
        const char* head;
    } cases[] = {
        {0, 90, "^FO50,100^BY2^BCR,"},   {0, 180, "^FO8,50^BY2^BCI,"}, {0, 270, "^FO100,8^BY2^BCB,"},
        {90, 90, "^FO108,50^BY2^BCI,"},  // page 90: pivot (100, 100) maps to (200, 100)
        {270, 0, "^FO100,208^BY2^BCB,"},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(400, 300, c.pageRotation);
        auto code = Code1D("Code 128", "12", 100, 100, c.angle);
        code->showText = false;
        const std::string body = Encode(*paper, {code.get()}).body;
        EXPECT_EQ(body.substr(0, std::string(c.head).size()), c.head) << c.pageRotation << "/" << c.angle;
    }
    // A quiet zone moves the bars in from the pivot, turned with them.
    auto paper = MakePaper(400, 300);
    for (auto [angle, head] : {std::pair{0, "^FO108,108^"}, {90, "^FO42,108^"}}) {
        auto code = Code1D("Code 128", "12", 100, 100, angle);
        code->showText = false;
        code->quietZone = 8;
        EXPECT_EQ(Encode(*paper, {code.get()}).body.substr(0, std::strlen(head)), head) << angle;
    }
}

TEST(ZPLEncoderTest, OneDGraphicsReadBack) {
    auto paper = MakePaper(400, 300);
    struct Case {
        const char* symbology;
        const char* content;
        int angle;
        bool asGraphic;
        ZXing::BarcodeFormat format;
    } cases[] = {
        {"Code 128", "TARNOK-42", 0, true, ZXing::BarcodeFormat::Code128},
        {"Code 128", "TARNOK-42", 270, true, ZXing::BarcodeFormat::Code128},
        {"Code 39", "AB12", 0, true, ZXing::BarcodeFormat::Code39},
    };
    for (const Case& c : cases) {
        auto code = Code1D(c.symbology, c.content, 100, 100, c.angle);
        code->printAsGraphic = c.asGraphic;
        const Job job = Encode(*paper, {code.get()});
        Placed p = FirstGraphic(job.body);
        EXPECT_EQ(ReadCode(p.graphic, c.format), c.content) << c.symbology << " " << c.angle;
        EXPECT_TRUE(job.unwritten.empty());
    }
    // ZPL has no 45 degrees: the code goes out as a graphic of its turned box.
    auto slanted = Code1D("Code 128", "TARNOK-42", 100, 100, 45);
    const Job job = Encode(*paper, {slanted.get()});
    EXPECT_EQ(job.body.find("^BC"), std::string::npos);
    Placed p = FirstGraphic(job.body);
    EXPECT_GT(p.graphic.Rows(), 100);
    EXPECT_GT(Ink(p.graphic), 1000);
}

TEST(ZPLEncoderTest, OneDWithoutAZplCommand) {
    auto paper = MakePaper(400, 300);
    // Postnet has no command here: it goes out as a graphic instead of vanishing.
    auto postnet = Code1D("Postnet", "12345");
    Job job = Encode(*paper, {postnet.get()});
    EXPECT_NE(job.body.find("~DGR:TEMP.GRF,"), std::string::npos);
    EXPECT_TRUE(job.unwritten.empty());

    // Beyond ASCII the printer would read other data: never a native field;
    // this content cannot be drawn either, so the job says so.
    auto accented = Code1D("Code 128", "Caf\xC3\xA9");
    job = Encode(*paper, {accented.get()});
    EXPECT_EQ(job.body, "");
    ASSERT_EQ(job.unwritten.size(), 1u);
    EXPECT_EQ(job.unwritten[0].reason, UnwrittenReason::NoGraphic);

    // A name nothing knows: no bytes, and the job says so.
    auto unknown = Code1D("Bogus 9", "12345");
    job = Encode(*paper, {unknown.get()});
    EXPECT_EQ(job.body, "");
    ASSERT_EQ(job.unwritten.size(), 1u);
    EXPECT_EQ(job.unwritten[0].elementType, KTypeBarcode);
    EXPECT_EQ(job.unwritten[0].reason, UnwrittenReason::UnknownSymbology);
    EXPECT_EQ(job.unwritten[0].detail, "Bogus 9");
}

TEST(ZPLEncoderTest, FieldDataNeverBecomesCommands) {
    std::string escaped;
    EXPECT_FALSE(ZPLEncoder::EscapeFieldData("plain 123", escaped));
    EXPECT_EQ(escaped, "plain 123");
    EXPECT_TRUE(ZPLEncoder::EscapeFieldData("^XZ~JR_", escaped));
    EXPECT_EQ(escaped, "_5EXZ_7EJR_5F");
    EXPECT_TRUE(ZPLEncoder::EscapeFieldData("L1\r\nL2", escaped));
    EXPECT_EQ(escaped, "L1_0D_0AL2");

    auto paper = MakePaper(400, 300);
    auto code = Code1D("Code 128", "A^B~C_D>E");
    code->showText = false;
    // ^ > ~ are the invocation codes of their values, which switch nothing.
    EXPECT_EQ(Encode(*paper, {code.get()}).body, "^FO10,20^BY2^BCN,50,N,N,N,N^FH_^FD>:A><B>=C_5FD>0E^FS\r\n");

    auto qr = Code2D("QR Code", "x^XZ^XA");
    EXPECT_EQ(Encode(*paper, {qr.get()}).body, "^FO10,10^BY4,,10^BQN,2,4,M^FH_^FDMA,x_5EXZ_5EXA^FS\r\n");
}

// ---- 2-D codes ----

TEST(ZPLEncoderTest, TwoDCommands) {
    auto paper = MakePaper(400, 300);
    auto qr = Code2D("QR Code", "hello", 3);
    auto dm = Code2D("Data Matrix", "hello");
    auto pdf = Code2D("PDF 417", "hello");
    EXPECT_EQ(Encode(*paper, {qr.get(), dm.get(), pdf.get()}).body,
              // ^BQ lowers the symbol by the ^BY bar height, pinned to 10 and taken off ^FO
              "^FO10,10^BY4,,10^BQN,2,4,H^FDHA,hello^FS\r\n"
              // columns and rows of the designed symbol
              "^FO10,20^BXN,4,200,12,12^FDhello^FS\r\n"
              // row height, security level, data columns and rows of the designed symbol
              "^FO10,20^BY4^B7N,12,2,1,12^FDhello^FS\r\n");
    // Automatic input cannot carry UTF-8: manual byte mode with the count.
    auto utf8 = Code2D("QR Code", "标签", 0);
    EXPECT_EQ(Encode(*paper, {utf8.get()}).body, "^FO10,10^BY4,,10^BQN,2,4,L^FDLM,B0006标签^FS\r\n");
    auto rectangle = Code2D("Data Matrix", "DM-0042-XYZ");
    EXPECT_EQ(Encode(*paper, {rectangle.get()}).body, "^FO10,20^BXN,4,200,32,8^FDDM-0042-XYZ^FS\r\n");

    // What the commands cannot ask for prints as the designed symbol.
    struct Case {
        const char* why;
        void (*change)(KBarcode2D&);
    } graphics[] = {
        {"a version above the smallest", [](KBarcode2D& c) { c.qrVersion = 5; }},
        {"a pinned mask", [](KBarcode2D& c) { c.qrMask = 3; }},
        {"modules that are not square", [](KBarcode2D& c) { c.moduleHeight = 6; }},
        {"too near the top to lift", [](KBarcode2D& c) { c.yDots = 5; }},
        {"stretched to its box", [](KBarcode2D& c) { c.fixedSize = true; }},
    };
    for (const Case& c : graphics) {
        SCOPED_TRACE(c.why);
        auto code = Code2D("QR Code", "hello");
        code->widthDots = code->heightDots = 100;
        c.change(*code);
        const Job job = Encode(*paper, {code.get()});
        EXPECT_EQ(job.body.rfind("~DGR:", 0), 0u);
        EXPECT_TRUE(job.unwritten.empty());
    }
}

TEST(ZPLEncoderTest, TwoDGraphicsOnTurnedPagesAndAnglesReadBack) {
    struct Case {
        int pageRotation, angle;
        const char* symbology;
        ZXing::BarcodeFormat format;
    } cases[] = {
        {90, 0, "QR Code", ZXing::BarcodeFormat::QRCode},
        {0, 90, "QR Code", ZXing::BarcodeFormat::QRCode},
        {180, 0, "Data Matrix", ZXing::BarcodeFormat::DataMatrix},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(400, 300, c.pageRotation);
        auto code = Code2D(c.symbology, "LOT 7/2026", 1, c.angle);
        const Job job = Encode(*paper, {code.get()});
        EXPECT_EQ(job.body.find("^BQ"), std::string::npos);
        EXPECT_EQ(ReadCode(FirstGraphic(job.body).graphic, c.format), "LOT 7/2026") << c.pageRotation;
    }
    // An unknown 2-D name is recorded, not silently dropped.
    auto paper = MakePaper(400, 300);
    auto aztec = Code2D("Aztec", "x");
    const Job job = Encode(*paper, {aztec.get()});
    ASSERT_EQ(job.unwritten.size(), 1u);
    EXPECT_EQ(job.unwritten[0].elementType, KTypeBarcode2D);
}

// ---- texts, grids ----

TEST(ZPLEncoderTest, TextsAreGraphicsRecalledWithoutBarWidth) {
    auto paper = MakePaper(400, 300);
    auto text = Text("标签 Label", 10, 20, 200, 40);
    Placed p = FirstGraphic(Encode(*paper, {text.get()}).body);
    EXPECT_EQ(p.recall, "^FO10,20^XGR:TEMP.GRF,1,1^FS\r\n");
    EXPECT_EQ(p.graphic.Rows(), 40);
    const int plainInk = Ink(p.graphic);
    EXPECT_GT(plainInk, 100);

    // Reversed text prints the box dark around blank characters.
    auto reversed = Text("标签 Label", 10, 20, 200, 40, true);
    Placed r = FirstGraphic(Encode(*paper, {reversed.get()}).body);
    EXPECT_GT(Ink(r.graphic), 200 * 40 / 2);
    EXPECT_GT(Ink(r.graphic), plainInk);

    // On a page turned 90 the text turns with it.
    auto turned = MakePaper(400, 300, 90);
    Placed t = FirstGraphic(Encode(*turned, {text.get()}).body);
    EXPECT_EQ(t.graphic.Rows(), 200);
    EXPECT_EQ(t.recall, "^FO240,10^XGR:TEMP.GRF,1,1^FS\r\n");  // (300 - 20 - 40, 10)
}

TEST(ZPLEncoderTest, GridTextsSitOnePenBelowTheCellTop) {
    vmq::GridRecord r;
    r.x = 100, r.y = 200, r.width = 2000, r.rowHeight = 400, r.lineWidth = 20, r.rows = 1;
    r.font.lfHeight = 200;
    win::SetFaceName(r.font, u"宋体");
    r.columnsJson = R"([{"Name":"名称","Value":"","DataSource":"name","Align":0,"Weight":1}])";
    KGrid grid(254, r);
    grid.SetDataJson(R"([{"name":"螺丝"}])");
    auto paper = MakePaper(400, 300);
    const std::string body = Encode(*paper, {&grid}).body;
    // Borders with the pen centred on them, as the grid draws itself.
    EXPECT_EQ(body.rfind("^FO10,19^GB200,0,2^FS\r\n^FO9,20^GB0,80,2^FS\r\n", 0), 0u);
    // Header at (10, 20 + 2), the data cell one row lower.
    EXPECT_NE(body.find("^FO10,22^XGR:TEMP.GRF,1,1^FS\r\n"), std::string::npos);
    EXPECT_NE(body.find("^FO10,62^XGR:TEMP.GRF,1,1^FS\r\n"), std::string::npos);
}

// ---- RFID ----

TEST(ZPLEncoderTest, RfidWrites) {
    struct Case {
        int hex, area, readonly;
        std::string value;
        std::string expected;
    } cases[] = {
        {1, 0, 0, "112233445566778899AABBCC", "^RFW,H,2,12,1^FD112233445566778899AABBCC^FS\r\n"},
        {0, 1, 0, "A1B", "^RFW,A,0,3,3^FDA1B^FS\r\n"},
        {1, 0, 1, "ABCD", "^RFW,H,2,2,1^FDABCD^FS\r\n^RLM,,,P^FS\r\n"},
        {0, 2, 1, "x", "^RFW,A,0,1,3^FDx^FS\r\n^RLM,,,,P^FS\r\n"},
        {0, 1, 0, "a^b", "^RFW,A,0,3,3^FH_^FDa_5Eb^FS\r\n"},  // the tag still gets three bytes
    };
    auto paper = MakePaper(100, 60);
    for (const Case& c : cases) {
        RfidSpec spec;
        spec.type = 1;
        spec.hex = c.hex;
        spec.areaType = c.area;
        spec.readonly = c.readonly;
        ZPLEncoder encoder(paper.get(), 1, 0);
        encoder.Begin();
        const size_t head = encoder.output.size();
        encoder.WriteRfid(&spec, c.value);
        EXPECT_EQ(std::string(encoder.output.begin() + head, encoder.output.end()), c.expected) << c.value;
    }
    // No definition type: nothing. Hex that is not whole hex bytes: refused and recorded.
    RfidSpec none;
    ZPLEncoder a(paper.get(), 1, 0);
    a.Begin();
    const size_t head = a.output.size();
    a.WriteRfid(&none, "1234");
    RfidSpec hex;
    hex.type = 1;
    a.WriteRfid(&hex, "12^XZ");
    a.WriteRfid(&hex, "ABC");  // half a byte
    EXPECT_EQ(a.output.size(), head);
    ASSERT_EQ(a.Unwritten().size(), 2u);
    EXPECT_EQ(a.Unwritten()[0].reason, UnwrittenReason::ContentNotEncodable);
    EXPECT_EQ(a.Unwritten()[1].reason, UnwrittenReason::ContentNotEncodable);
}

// ---- byte-exact jobs ----

// The fixture label: every native kind plus a filled box (a graphic whose
// bytes do not depend on fonts).
struct FixtureLabel {
    std::unique_ptr<KLine> horizontal = Line(10, 10, 190, 10, 3);
    std::unique_ptr<KLine> vertical = Line(195, 10, 195, 110, 2);
    std::unique_ptr<KBox> box = Box(10, 20, 60, 40, 4);
    std::unique_ptr<KBox> filled = Box(80, 20, 20, 10, 1, 0);
    KEllipse ellipse{254, Shape(110, 20, 40, 30, 3)};
    std::unique_ptr<KTable> table;
    std::unique_ptr<KBarcode> code128 = Code1D("Code 128", "A-12", 10, 70);
    std::unique_ptr<KBarcode2D> qr = Code2D("QR Code", "TN1", 2);

    FixtureLabel() {
        vmq::TableRecord t;
        t.x = 1100, t.y = 600, t.rows = 2, t.columns = 2, t.lineWidth = 20;
        t.rowHeights = {150, 150};
        t.columnWidths = {300, 400};
        t.cells.assign(4, vmq::TableCell{});
        t.cells[0].colSpan = 2;
        t.cells[1].merged = true;
        table = std::make_unique<KTable>(254, t);
        qr->xDots = 160;
        qr->yDots = 60;
        // A code that fits the label: 30-dot bars, 60 x 45 with its text.
        code128->barHeight = 30;
        code128->heightDots = 45;
    }
    std::vector<KElement*> Elements() {
        return {horizontal.get(), vertical.get(), box.get(),     filled.get(),
                &ellipse,         table.get(),    code128.get(), qr.get()};
    }
};

struct GoldenCase {
    const char* file;
    int rotation, columns, rows, copies, fullSetup;
    bool rfid;
};

// Drives the encoder as the print context does, cell by cell.
std::string EncodeSheet(const GoldenCase& c) {
    vmq::PaperBlock b;
    b.dpi = 254;
    b.labelWidth = 2000, b.labelHeight = 1200;
    b.columns = c.columns, b.rows = c.rows;
    b.columnGap = 50, b.rowGap = 30, b.marginLeft = 20, b.marginTop = 10, b.marginRight = 20,
    b.marginBottom = 10;
    b.rotation = c.rotation;
    b.offsetHorizontal = 30, b.offsetVertical = 20;
    KPaper paper;
    paper.InitFromHeader(254, b);
    FixtureLabel label;
    ZPLEncoder encoder(&paper, c.copies, c.fullSetup);
    encoder.Begin();
    if (c.rfid) {
        RfidSpec spec;
        spec.type = 1;
        spec.hex = 1;
        spec.readonly = 1;
        encoder.WriteRfid(&spec, "E2801160600002054A6F5C31");
    }
    for (int i = 0; i < std::max(c.columns, 1) * std::max(c.rows, 1); ++i) {
        const int dx = (i % std::max(c.columns, 1)) * (paper.labelWidthDots + paper.columnGapDots) +
                       paper.marginLeftDots;
        const int dy =
            (i / std::max(c.columns, 1)) * (paper.labelHeightDots + paper.rowGapDots) + paper.marginTopDots;
        for (KElement* e : label.Elements()) {
            e->Offset(dx, dy);
            encoder.DrawElement(e);
            e->Offset(-dx, -dy);
        }
    }
    encoder.End();
    EXPECT_TRUE(encoder.Unwritten().empty()) << c.file;
    std::vector<char> out;
    encoder.GetOutput(out);
    return std::string(out.begin(), out.end());
}

TEST(ZPLEncoderTest, GoldenJobs) {
    const GoldenCase cases[] = {
        {"upright.zpl", 0, 1, 1, 1, 0, false},     {"turned90.zpl", 90, 1, 1, 1, 0, false},
        {"turned180.zpl", 180, 1, 1, 1, 0, false}, {"turned270.zpl", 270, 1, 1, 1, 1, false},
        {"multiup2x2.zpl", 0, 2, 2, 3, 1, false},  {"rfid.zpl", 0, 1, 1, 5, 0, true},
    };
    for (const GoldenCase& c : cases)
        testing::ExpectGolden(std::string("printer/zpl/") + c.file, EncodeSheet(c));
}

}  // namespace
}  // namespace tarnok
