// IPL jobs: the set-up and trailer bytes, every element as one STX/ETX framed
// packed graphic at its own dot position (decoded back here; barcodes read
// with zxing-cpp), and the elements a job has to go without.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/tests/GoldenFile.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "printer/IPLEncoder.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

// At 254 dpi a label unit (0.01 mm) is a tenth of a dot, so positions read plainly.
constexpr int kDpi = 254;

vmq::PaperBlock PaperRecord(int rotation = 0) {
    vmq::PaperBlock p;
    p.dpi = kDpi;
    p.labelWidth = 8000;   // 800 dots
    p.labelHeight = 5000;  // 500 dots
    p.rows = p.columns = 1;
    p.rotation = rotation;
    p.offsetHorizontal = 200;  // 20 dots
    p.offsetVertical = 300;    // 30 dots
    p.language = "IPL";
    return p;
}

std::unique_ptr<KPaper> MakePaper(const vmq::PaperBlock& block) {
    auto paper = std::make_unique<KPaper>();
    paper->InitFromHeader(kDpi, block);
    return paper;
}

win::LOGFONTW Font(int heightUnits) {
    win::LOGFONTW f;
    f.lfHeight = heightUnits;
    f.lfWeight = 400;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), f.lfFaceName);
    return f;
}

// ---- the job as frames, the graphics as dots ----

std::vector<std::string> Frames(const std::vector<char>& job) {
    std::vector<std::string> frames;
    size_t i = 0;
    while (i < job.size()) {
        if (job[i] != 0x02) throw std::runtime_error("byte outside a frame");
        const size_t end = std::string(job.begin(), job.end()).find('\x03', i);
        if (end == std::string::npos) throw std::runtime_error("frame without ETX");
        frames.emplace_back(job.begin() + static_cast<long>(i) + 1, job.begin() + static_cast<long>(end));
        i = end + 1;
    }
    return frames;
}

std::vector<std::string> Graphics(const std::vector<char>& job) {
    std::vector<std::string> out;
    for (const std::string& f : Frames(job))
        if (!f.empty() && f[0] == '!') out.push_back(f);
    return out;
}

// "!" x, bottom, '"', then one column per record, bottom dot first.
struct IplDots {
    int x = 0, bottom = 0;
    std::vector<std::vector<bool>> columns;
    int Width() const { return static_cast<int>(columns.size()); }
    // Ink rows: the padding to a multiple of 8 lies below the raster.
    int Lowest() const {
        int low = -1;
        for (const auto& c : columns)
            for (size_t r = 0; r < c.size(); ++r)
                if (c[r] && (low < 0 || static_cast<int>(r) < low)) low = static_cast<int>(r);
        return low;
    }
    int Highest() const {
        int high = -1;
        for (const auto& c : columns)
            for (size_t r = 0; r < c.size(); ++r)
                if (c[r]) high = std::max(high, static_cast<int>(r));
        return high;
    }
    int Height() const { return Highest() < 0 ? 0 : Highest() - Lowest() + 1; }
    int Top() const { return bottom - 1 - Highest(); }
    // Dot at page position (px, py).
    bool At(int px, int py) const {
        const int c = px - x, r = bottom - 1 - py;
        if (c < 0 || c >= Width() || r < 0) return false;
        return static_cast<size_t>(r) < columns[c].size() && columns[c][r];
    }
};

// The shared decoder wants the padded height; any height above the tallest
// graphic decodes the same dots.
IplDots DecodeIplGraphic(const std::string& in) {
    const testing::IplImage img = testing::DecodeIpl(std::vector<char>(in.begin(), in.end()), 2048);
    IplDots g;
    g.x = img.x;
    g.bottom = img.bottom;
    for (const auto& column : img.columns) g.columns.emplace_back(column.begin(), column.end());
    return g;
}

std::string ReadCode(const IplDots& g, ZXing::BarcodeFormat format) {
    const int margin = 20, width = g.Width(), height = g.Height(), top = g.Top();
    const int w = width + 2 * margin, h = height + 2 * margin;
    std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (g.At(g.x + x, top + y)) lum[static_cast<size_t>(y + margin) * w + x + margin] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result r =
        ZXing::ReadBarcode(ZXing::ImageView(lum.data(), w, h, ZXing::ImageFormat::Lum), hints);
    return r.isValid() ? r.text() : "<unread>";
}

// ---- elements (label units: hundredths of a millimetre) ----

std::unique_ptr<KLine> Line(int x, int y, int x2, int y2, int pen, int dash = 0) {
    vmq::LineRecord r;
    r.x = x, r.y = y, r.x2 = x2, r.y2 = y2, r.lineWidth = pen, r.dashStyle = dash;
    return std::make_unique<KLine>(kDpi, r);
}

std::unique_ptr<KBox> Box(int x, int y, int w, int h, int pen, int fill = -1) {
    vmq::RectangleRecord r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.lineWidth = pen, r.fillColor = fill;
    return std::make_unique<KBox>(kDpi, r);
}

std::unique_ptr<KTable> Table(int x, int y, std::vector<int> heights, std::vector<int> widths, int pen,
                              bool allMerged = false) {
    vmq::TableRecord r;
    r.x = x, r.y = y, r.lineWidth = pen;
    r.rows = static_cast<int>(heights.size());
    r.columns = static_cast<int>(widths.size());
    r.rowHeights = heights;
    r.columnWidths = widths;
    r.cells.assign(heights.size() * widths.size(), vmq::TableCell{});
    if (allMerged)
        for (auto& c : r.cells) c.merged = true;
    return std::make_unique<KTable>(kDpi, r);
}

std::unique_ptr<KLabel> Text(const char* content, int x, int y, int w, int h, int angle = 0) {
    vmq::TextRecord r;
    r.content = content;
    r.x = x, r.y = y, r.width = w, r.height = h, r.angle = angle;
    r.font = Font(400);  // 40 dots
    return std::make_unique<KLabel>(kDpi, r);
}

std::unique_ptr<KBarcode> Code128(const char* content, int x, int y) {
    vmq::Barcode1DRecord r;
    r.symbology = "Code 128";
    r.content = content;
    r.x = x, r.y = y, r.width = 3000, r.height = 1000;
    r.narrowWidth = 2;
    r.symbolHeight = 800;
    r.showText = false;
    return std::make_unique<KBarcode>(kDpi, r, PaperRecord());
}

std::unique_ptr<KBarcode2D> Qr(const char* content, int x, int y) {
    vmq::Barcode2DRecord r;
    r.symbology = "QR Code";
    r.content = content;
    r.x = x, r.y = y, r.width = 1000, r.height = 1000;
    r.magnificationX = r.magnificationY = 4;
    r.qrLevel = 1;
    return std::make_unique<KBarcode2D>(kDpi, r, PaperRecord());
}

std::vector<char> Job(IPLEncoder& e, const std::function<void(IPLEncoder&)>& draw) {
    e.Begin();
    draw(e);
    e.End();
    std::vector<char> out{'x'};
    e.GetOutput(out);
    return out;
}

const std::string kFixed = std::string(
                               "\x02\x1bP\x03\x02"
                               "E1;F1\x03\x02"
                               "D0\x03\x02R\x03\x02\x1b"
                               "E1\x03") +
                           "\x02\x18\x03\x02\x1bg0\x03";

TEST(IPLEncoderTest, SetUpAndTrailerBytes) {
    const std::string fullUpright = std::string(
                                        "\x02\x0f"
                                        "F30\x03\x02\x0fS15\x03\x02\x0f"
                                        "d10\x03\x02\x0fT1\x03") +
                                    "\x02\x0f"
                                    "c0\x03\x02\x0ft0\x03\x02\x0fg1,567\x03";
    const std::string fullTurned = std::string(
                                       "\x02\x0f"
                                       "F20\x03\x02\x0fS15\x03\x02\x0f"
                                       "d10\x03\x02\x0fT1\x03") +
                                   "\x02\x0f"
                                   "c0\x03\x02\x0ft0\x03\x02\x0fg0,420\x03";
    const std::string head =
        "\x02R\x03\x02\x1b"
        "C\x03";
    struct Case {
        int fullSetup, rotation, copies;
        std::string expected;
        const char* why;
    } cases[] = {
        {0, 0, 1,
         head + "\x02\x0fW800\x03\x02\x0fL500\x03" + kFixed +
             "\x02(\x03\x02\x1e"
             "1\x17\x03",
         "no set-up: the W and L commands and the seven fixed ones"},
        {1, 0, 0,
         head + fullUpright + "\x02\x0fW800\x03\x02\x0fL500\x03" + kFixed +
             "\x02(\x03\x02\x1e"
             "1\x17\x03",
         "upright set-up takes the vertical offset; copies 0 print once"},
        {1, 270, 25,
         head + fullTurned + "\x02\x0fW500\x03\x02\x0fL800\x03" + kFixed +
             "\x02(\x03\x02\x1e"
             "25\x17\x03",
         "a page turned by 270 swaps W and L and takes the horizontal offset"},
        {0, 450, 2,
         head + "\x02\x0fW500\x03\x02\x0fL800\x03" + kFixed +
             "\x02(\x03\x02\x1e"
             "2\x17\x03",
         "450 degrees is a quarter turn"},
        {0, -90, 1,
         head + "\x02\x0fW800\x03\x02\x0fL500\x03" + kFixed +
             "\x02(\x03\x02\x1e"
             "1\x17\x03",
         "-90 leaves the page upright"},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(PaperRecord(c.rotation));
        IPLEncoder e(paper.get(), c.copies, c.fullSetup);
        const std::vector<char> job = Job(e, [](IPLEncoder&) {});
        EXPECT_EQ(std::string(job.begin(), job.end()), c.expected) << c.why;
    }
}

TEST(IPLEncoderTest, LinesAndBordersAreStrokesOfThePensWidth) {
    auto paper = MakePaper(PaperRecord());
    IPLEncoder e(paper.get(), 1, 0);
    auto solid = Line(1000, 1000, 3000, 1000, 30);
    auto dashed = Line(1000, 2000, 3000, 2000, 30, 2);
    auto vertical = Line(500, 3000, 500, 1000, 20);
    const std::vector<std::string> g = Graphics(Job(e, [&](IPLEncoder& enc) {
        enc.DrawLine(solid.get());
        enc.DrawLine(dashed.get());
        enc.DrawLine(vertical.get());
    }));
    ASSERT_EQ(g.size(), 3u);
    const IplDots h = DecodeIplGraphic(g[0]);
    EXPECT_EQ(h.x, 100);
    EXPECT_EQ(h.bottom, 100 + 8);  // 3 rows padded to 8
    EXPECT_EQ(h.Width(), 200);
    EXPECT_EQ(h.Height(), 3);
    for (int x = 100; x < 300; ++x) ASSERT_TRUE(h.At(x, 101)) << "a solid line has no gap at " << x;

    const IplDots d = DecodeIplGraphic(g[1]);
    int gaps = 0;
    for (int x = 100; x < 300; ++x) gaps += d.At(x, 201) ? 0 : 1;
    EXPECT_GT(gaps, 20) << "a dashed line keeps its dashes";
    EXPECT_LT(gaps, 180) << "a dashed line still prints";

    const IplDots v = DecodeIplGraphic(g[2]);
    EXPECT_EQ(v.x, 50);
    EXPECT_EQ(v.Width(), 2);
    EXPECT_EQ(v.Height(), 200);
    EXPECT_EQ(v.bottom, 100 + 200);
}

TEST(IPLEncoderTest, TableBordersAreOneGraphicEach) {
    struct Case {
        bool allMerged;
        size_t graphics;
        const char* why;
    } cases[] = {
        {false, 2 + 2 * 4, "top and left, then bottom and right of each of the four cells"},
        {true, 2, "all cells merged: only the top and left borders"},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(PaperRecord());
        IPLEncoder e(paper.get(), 1, 0);
        auto table = Table(1000, 1000, {500, 500}, {800, 800}, 20, c.allMerged);
        const std::vector<std::string> g =
            Graphics(Job(e, [&](IPLEncoder& enc) { enc.DrawTable(table.get()); }));
        ASSERT_EQ(g.size(), c.graphics) << c.why;
        const IplDots top = DecodeIplGraphic(g[0]), left = DecodeIplGraphic(g[1]);
        EXPECT_EQ(top.x, 100);
        EXPECT_EQ(top.Width(), 160);
        EXPECT_EQ(left.Height(), 100);
        EXPECT_TRUE(e.Unwritten().empty());
    }
}

TEST(IPLEncoderTest, BarcodesPrintAsGraphicsThatDecode) {
    auto paper = MakePaper(PaperRecord());
    IPLEncoder e(paper.get(), 1, 0);
    auto code = Code128("IPL-42", 500, 500);
    auto qr = Qr("https://tarnok.example/ipl?q=标签", 4000, 500);
    const std::vector<std::string> g = Graphics(Job(e, [&](IPLEncoder& enc) {
        enc.DrawBarcode1D(code.get());
        enc.DrawBarcode2D(qr.get());
    }));
    ASSERT_EQ(g.size(), 2u);
    const IplDots c = DecodeIplGraphic(g[0]), q = DecodeIplGraphic(g[1]);
    EXPECT_EQ(c.x, 50);
    EXPECT_EQ(q.x, 400);
    EXPECT_EQ(ReadCode(c, ZXing::BarcodeFormat::Code128), "IPL-42");
    EXPECT_EQ(ReadCode(q, ZXing::BarcodeFormat::QRCode), "https://tarnok.example/ipl?q=标签");
}

TEST(IPLEncoderTest, GraphicsTurnByTheElementsAngleAloneAtTheirOwnPosition) {
    // The same text on an upright page and on a page turned by 270 degrees.
    std::vector<std::string> jobs[2];
    const int rotations[2] = {0, 270};
    for (int i = 0; i < 2; ++i) {
        auto paper = MakePaper(PaperRecord(rotations[i]));
        IPLEncoder e(paper.get(), 1, 0);
        auto upright = Text("TURN", 1000, 1000, 2000, 500);
        auto turned = Text("TURN", 1000, 1000, 2000, 500, 90);
        jobs[i] = Graphics(Job(e, [&](IPLEncoder& enc) {
            enc.DrawText(upright.get());
            enc.DrawText(turned.get());
        }));
        ASSERT_EQ(jobs[i].size(), 2u);
    }
    EXPECT_EQ(jobs[0], jobs[1]) << "the page rotation moves and turns nothing";
    const IplDots a = DecodeIplGraphic(jobs[0][0]), b = DecodeIplGraphic(jobs[0][1]);
    EXPECT_GE(a.x, 100);
    EXPECT_GT(a.Width(), a.Height());
    EXPECT_GT(b.Height(), b.Width()) << "turned by 90: the text runs down the page";
}

TEST(IPLEncoderTest, ElementsBeyondTheCountRangeAreReportedNotGarbled) {
    auto paper = MakePaper(PaperRecord());
    IPLEncoder e(paper.get(), 1, 0);
    auto inside = Box(1000, 1000, 500, 500, 20);
    auto far = Box(90000, 1000, 500, 500, 20);  // x 9000 dots: past the 8191 a count holds
    vmq::Barcode1DRecord bad;
    bad.symbology = "Code 128";
    bad.content = "";  // renders nothing
    KBarcode empty(kDpi, bad, PaperRecord());
    const std::vector<char> job = Job(e, [&](IPLEncoder& enc) {
        enc.DrawBox(far.get());
        enc.DrawBox(inside.get());
        enc.DrawBarcode1D(&empty);
    });
    EXPECT_EQ(Graphics(job).size(), 1u);
    ASSERT_EQ(e.Unwritten().size(), 2u);
    EXPECT_EQ(e.Unwritten()[0].elementType, KTypeBox);
    EXPECT_EQ(e.Unwritten()[0].reason, UnwrittenReason::NoGraphic);
    EXPECT_EQ(e.Unwritten()[1].elementType, KTypeBarcode);
    EXPECT_EQ(e.Unwritten()[1].reason, UnwrittenReason::NoGraphic);
}

TEST(IPLEncoderTest, RfidWritesNothing) {
    auto paper = MakePaper(PaperRecord());
    RfidSpec spec;
    IPLEncoder plain(paper.get(), 2, 1), withRfid(paper.get(), 2, 1);
    auto box = Box(1000, 1000, 500, 500, 20);
    const std::vector<char> a = Job(plain, [&](IPLEncoder& enc) { enc.DrawBox(box.get()); });
    withRfid.Begin();
    withRfid.WriteRfid(&spec, "A1B2");
    withRfid.DrawBox(box.get());
    withRfid.End();
    std::vector<char> b;
    withRfid.GetOutput(b);
    EXPECT_EQ(a, b);
}

// ---- the golden job: one label holding every element kind ----

std::vector<uint8_t> SquarePng() {
    Gdiplus::Bitmap bmp(20, 20, Gdiplus::PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bmp);
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
        g.FillRectangle(&black, 5, 5, 10, 10);
    }
    std::vector<uint8_t> png;
    bmp.SaveToMemory(png, "image/png");
    return png;
}

TEST(IPLEncoderTest, EveryElementKindMatchesTheGoldenJob) {
    auto paper = MakePaper(PaperRecord());
    std::vector<std::unique_ptr<KElement>> elements;
    elements.push_back(Line(1000, 1000, 7000, 1000, 30));
    elements.push_back(Box(500, 1500, 2000, 1000, 30));
    {
        vmq::ShapeRecord r;
        r.x = 3000, r.y = 1500, r.width = 1500, r.height = 1000, r.lineWidth = 20;
        elements.push_back(std::make_unique<KEllipse>(kDpi, r));
        r.x = 4000, r.y = 3000, r.width = 800, r.height = 600;
        elements.push_back(std::make_unique<KDiamond>(kDpi, r));
    }
    elements.push_back(Text("Tarnok 标签", 500, 3000, 3000, 600));
    elements.push_back(Table(5000, 1500, {500, 500}, {800, 800}, 20));
    elements.push_back(Code128("IPL-42", 500, 3800));
    elements.push_back(Qr("GOLDEN", 6000, 3000));
    {
        vmq::IconPathRecord r;
        r.x = 7000, r.y = 4000, r.width = 600, r.height = 600;
        r.points = {{0, 0, 0}, {1, 10, 0}, {0x81, 5, 10}};
        auto path = std::make_unique<KPath>(kDpi, r);
        path->points = {{0, {}, 0, 0}, {1, {}, 10, 0}, {0x81, {}, 5, 10}};
        elements.push_back(std::move(path));
    }
    {
        vmq::WordArtRecord r;
        r.x = 5000, r.y = 4200, r.width = 1200, r.height = 600;
        r.font = Font(500);
        r.text = "WA";
        auto art = std::make_unique<KWordArt>(kDpi, r);
        art->text = u"WA";
        elements.push_back(std::move(art));
    }
    {
        vmq::PictureRecord r;
        r.x = 7000, r.y = 200, r.width = 400, r.height = 400;
        r.png = SquarePng();
        elements.push_back(std::make_unique<KImage>(kDpi, r));
    }
    {
        vmq::GridRecord r;
        r.x = 500, r.y = 4500, r.width = 3000, r.rowHeight = 400, r.rows = 1, r.rowsFollowData = 1;
        r.lineWidth = 20;
        r.font = Font(250);
        r.columnsJson = R"([{"Name":"Qty","Value":"","DataSource":"qty","Weight":1,"Align":2},)"
                        R"({"Name":"Item","Value":"笔","DataSource":"","Weight":2,"Align":0}])";
        auto grid = std::make_unique<KGrid>(kDpi, r);
        grid->SetDataJson(R"([{"qty":"2"}])");
        elements.push_back(std::move(grid));
    }

    IPLEncoder e(paper.get(), 3, 1);
    const std::vector<char> job = Job(e, [&](IPLEncoder& enc) {
        for (auto& el : elements) ASSERT_TRUE(enc.DrawElement(el.get()));
    });
    EXPECT_TRUE(e.Unwritten().empty());
    // Line, box, ellipse, diamond, text, 10 table borders, two codes, path,
    // word art, picture, grid: 2 outer borders, 2 per cell of the header and
    // the one data row, 4 cell texts.
    const std::vector<std::string> g = Graphics(job);
    ASSERT_EQ(g.size(), 1u + 1 + 1 + 1 + 1 + 10 + 2 + 1 + 1 + 1 + (2 + 4 + 4 + 4));
    // Spot checks against the elements' own dot positions.
    EXPECT_EQ(DecodeIplGraphic(g[0]).x, 100);  // the line
    EXPECT_EQ(DecodeIplGraphic(g[1]).x, 50);   // the box
    const IplDots picture = DecodeIplGraphic(g[19]);
    EXPECT_EQ(picture.x, 700);
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_TRUE(picture.At(720, 40)) << "the picture's black square";
    EXPECT_FALSE(picture.At(702, 22));

    testing::ExpectGolden("printer/ipl/every_kind.ipl", std::string_view(job.data(), job.size()));
}

}  // namespace
}  // namespace tarnok
