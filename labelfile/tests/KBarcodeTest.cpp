// Print-side codes: dot conversion from the design dpi, symbols drawn and
// rendered at 203 and 300 dpi read back by zxing-cpp, colour and monochrome
// rules, and rotation about the designer's pivot inside the caller's transform.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "barcode/Symbology.h"
#include "core/DBarcode.h"
#include "core/DPaper.h"
#include "labelfile/KBarcode.h"

using namespace tarnok;

namespace {

constexpr uint32_t kGrey = 0x808080;

struct Canvas {
    explicit Canvas(int w, int h, uint32_t background = 0xFFFFFF)
        : bmp(w, h, Gdiplus::PixelFormat24bppRGB), g(&bmp) {
        g.Clear(Gdiplus::Color(0xFF000000 | background));
    }
    uint32_t At(int x, int y) {
        Gdiplus::Color c;
        bmp.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
    Gdiplus::Bitmap bmp;
    Gdiplus::Graphics g;
};

uint32_t PixelOf(Gdiplus::Bitmap* b, int x, int y) {
    Gdiplus::Color c;
    b->GetPixel(x, y, &c);
    return c.GetValue() & 0xFFFFFF;
}

// Reads a bitmap with zxing-cpp inside a white margin; dark-on-light unless
// told that the symbol is reversed.
std::string Read(Gdiplus::Bitmap* b, ZXing::BarcodeFormat format, bool reversed = false) {
    const int margin = 20;
    const int w = static_cast<int>(b->GetWidth()), h = static_cast<int>(b->GetHeight());
    const int W = w + 2 * margin, H = h + 2 * margin;
    std::vector<uint8_t> lum(static_cast<size_t>(W) * H, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = PixelOf(b, x, y);
            int v = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3;
            lum[static_cast<size_t>(y + margin) * W + x + margin] =
                static_cast<uint8_t>(reversed ? 255 - v : v);
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    ZXing::ImageView view(lum.data(), W, H, ZXing::ImageFormat::Lum);
    ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? r.text() : "<unread: " + ZXing::ToString(r.error()) + ">";
}

vmq::PaperBlock Paper(int designDpi) {
    vmq::PaperBlock p;
    p.dpi = designDpi;
    return p;
}

vmq::Barcode1DRecord Code128(const char* content) {
    vmq::Barcode1DRecord r;
    r.symbology = "Code 128";
    r.content = content;
    r.narrowWidth = 2;
    r.symbolHeight = 1000;  // 10 mm
    r.showText = true;
    r.textAlign = 1;
    return r;
}

vmq::Barcode2DRecord Code2D(const char* symbology, const char* content, int module) {
    vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = content;
    r.magnificationX = module;
    r.magnificationY = symbology == std::string("PDF 417") ? 3 * module : module;
    r.qrLevel = 1;
    return r;
}

}  // namespace

TEST(KBarcode, DesignDotsScaleToTheTargetDpi) {
    struct Case {
        int dots, dpi, designDpi, expected;
        const char* why;
    } cases[] = {
        {2, 300, 203, 3, "600 / 203 = 2.96 rounds to 3"},
        {2, 600, 203, 6, "1200 / 203 = 5.91"},
        {3, 203, 300, 2, "609 / 300 = 2.03"},
        {1, 100, 203, 1, "0.49 rounds to 0, never below 1"},
        {0, 203, 203, 0, "at the design dpi the stored value is kept, even 0"},
        {4, 203, 0, 1, "a damaged design dpi of 0 still gives a usable dot"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleDesignDots(c.dots, c.dpi, c.designDpi), c.expected) << c.why;

    auto r1 = Code128("A1");
    r1.narrowWidth = 2;
    EXPECT_EQ(KBarcode(300, r1, Paper(203)).narrowWidth, 3);
    auto r2 = Code2D("QR Code", "A1", 3);
    r2.magnificationY = 1;
    KBarcode2D k2(203, r2, Paper(300));
    EXPECT_EQ(k2.moduleWidth, 2);
    EXPECT_EQ(k2.moduleHeight, 1);
}

TEST(KBarcode, ConstructionKeepsTenthsDotsAndRecordTexts) {
    auto r = Code128("12345");
    r.x = 1000;
    r.y = -15;
    r.width = 4000;
    r.height = 1500;
    r.symbolHeight = 1000;
    r.quietZone = 200;
    r.angle = -90;
    r.color = 0x0000FF;
    r.backgroundColor = 0xFFFFFF;
    r.dataSource = "货号";
    r.format = "{货号}-A";
    r.formatType = 0;
    r.keyField = true;
    KBarcode at203(203, r, Paper(203));
    EXPECT_EQ(at203.x, 100);
    EXPECT_EQ(at203.y, -2);  // -1.5 away from zero
    EXPECT_EQ(at203.xDots, 80);
    EXPECT_EQ(at203.barHeight, 80);
    EXPECT_EQ(at203.barHeight10, 100);
    EXPECT_EQ(at203.quietZone, 16);
    EXPECT_EQ(at203.angle, 270);
    EXPECT_EQ(at203.value, u"12345");
    EXPECT_EQ(at203.defaultContent, u"12345");
    EXPECT_EQ(at203.dataSource, u"货号");
    EXPECT_EQ(at203.format, u"{货号}-A");
    EXPECT_TRUE(at203.keyField);
    win::RECT rc;
    at203.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{80, -1, 80 + 320, -1 + 120}));  // the box, not the symbol
    at203.Offset(10, 20);
    at203.GetDotRect(&rc);
    EXPECT_EQ(rc.left, 90);
    at203.GetRect(&rc);
    EXPECT_EQ(rc.left, 100);  // tenths stay
    EXPECT_EQ(KBarcode(300, r, Paper(203)).quietZone, 24);

    // The print dialog writes the page fields itself: their stored format is dropped.
    r.dataSource = "$打印份数$";
    EXPECT_EQ(KBarcode(203, r, Paper(203)).format, u"");

    // An old record has no colours, quiet zone or format.
    r.version = 6;
    KBarcode old(203, r, Paper(203));
    EXPECT_EQ(old.color, 0);
    EXPECT_EQ(old.backgroundColor, -1);
    EXPECT_EQ(old.quietZone, 0);

    auto q = Code2D("QR Code", "{x}", 2);
    q.version = 6;
    q.contentIsFormat = true;
    q.dataSource = "x";
    q.angle = 450;
    KBarcode2D old2(203, q, Paper(203));
    EXPECT_EQ(old2.format, u"{x}");
    EXPECT_EQ(old2.angle, 90);
    EXPECT_FALSE(old2.fixedSize);
}

// Every symbology family, drawn onto a page and rendered for the encoders at
// both printer resolutions, reads back as the content.
TEST(KBarcode, DrawnAndRenderedCodesDecodeAt203And300Dpi) {
    struct Case {
        const char* symbology;
        const char* content;
        ZXing::BarcodeFormat format;
        bool check;
        const char* read;
    } oneD[] = {
        {"Code 128", "TARNOK-42", ZXing::BarcodeFormat::Code128, true, "TARNOK-42"},
        {"EAN 13", "690123456789", ZXing::BarcodeFormat::EAN13, true, "6901234567892"},
        {"Code 39", "LABEL 7", ZXing::BarcodeFormat::Code39, false, "LABEL 7"},
    };
    struct Case2 {
        const char* symbology;
        const char* content;
        ZXing::BarcodeFormat format;
    } twoD[] = {
        {"QR Code", "https://example.com/标签?id=42", ZXing::BarcodeFormat::QRCode},
        {"PDF 417", "PDF417 print side", ZXing::BarcodeFormat::PDF417},
        {"Data Matrix", "DM-0042", ZXing::BarcodeFormat::DataMatrix},
    };
    for (int dpi : {203, 300}) {
        for (const auto& c : oneD) {
            auto r = Code128(c.content);
            r.symbology = c.symbology;
            r.autoCheckDigit = c.check;
            r.x = r.y = 254;  // 20 dots at 203
            KBarcode k(dpi, r, Paper(203));
            std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
            ASSERT_TRUE(b) << c.symbology << " @" << dpi;
            EXPECT_EQ(Read(b.get(), c.format), c.read) << c.symbology << " rendered @" << dpi;
            Canvas page(static_cast<int>(b->GetWidth()) + 2 * k.xDots,
                        static_cast<int>(b->GetHeight()) + 2 * k.yDots);
            k.Draw(0, &page.g);
            EXPECT_EQ(Read(&page.bmp, c.format), c.read) << c.symbology << " drawn @" << dpi;
        }
        for (const auto& c : twoD) {
            auto r = Code2D(c.symbology, c.content, 3);
            r.quietZone = 100;
            r.x = r.y = 254;
            KBarcode2D k(dpi, r, Paper(203));
            std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
            ASSERT_TRUE(b) << c.symbology << " @" << dpi;
            EXPECT_EQ(Read(b.get(), c.format), c.content) << c.symbology << " rendered @" << dpi;
            Canvas page(static_cast<int>(b->GetWidth()) + 2 * k.xDots,
                        static_cast<int>(b->GetHeight()) + 2 * k.yDots);
            k.Draw(0, &page.g);
            EXPECT_EQ(Read(&page.bmp, c.format), c.content) << c.symbology << " drawn @" << dpi;
        }
    }
}

TEST(KBarcode, QuietZoneWidensTheRenderingOnEverySide) {
    auto r = Code128("QZ-1");
    KBarcode bare(203, r, Paper(203));
    r.quietZone = 200;  // 2 mm = 16 dots
    KBarcode zoned(203, r, Paper(203));
    std::unique_ptr<Gdiplus::Bitmap> a(bare.RenderBitmap()), b(zoned.RenderBitmap());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->GetWidth(), a->GetWidth() + 32);
    EXPECT_EQ(b->GetHeight(), a->GetHeight() + 32);
    // The first bar starts right after the quiet zone.
    int firstInk = -1;
    for (int x = 0; x < static_cast<int>(b->GetWidth()) && firstInk < 0; ++x) {
        if (PixelOf(b.get(), x, 16 + 5) == 0) firstInk = x;
    }
    EXPECT_EQ(firstInk, 16);
}

TEST(KBarcode, FixedSize2DStretchesToItsBoxAndStillDecodes) {
    auto r = Code2D("QR Code", "FIXED", 1);
    r.fixedSize = true;
    r.width = r.height = 2540;  // 203 dots at 203
    r.quietZone = 127;          // 10 dots
    KBarcode2D k(203, r, Paper(203));
    std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetWidth(), 203u);
    EXPECT_EQ(b->GetHeight(), 203u);
    EXPECT_EQ(PixelOf(b.get(), 10, 10), 0u);  // finder pattern corner right after the quiet zone
    EXPECT_EQ(PixelOf(b.get(), 9, 9), 0xFFFFFFu);
    EXPECT_EQ(Read(b.get(), ZXing::BarcodeFormat::QRCode), "FIXED");

    // A box smaller than twice its quiet zone keeps only the background.
    r.quietZone = 1300;
    r.backgroundColor = 0x00FF00;
    KBarcode2D tight(203, r, Paper(203));
    Canvas page(220, 220, kGrey);
    tight.Draw(0, &page.g);
    EXPECT_EQ(page.At(100, 100), 0x00FF00u);
    EXPECT_EQ(page.At(10, 10), 0x00FF00u);
    std::unique_ptr<Gdiplus::Bitmap> blank(tight.RenderBitmap());
    ASSERT_TRUE(blank);
    EXPECT_EQ(PixelOf(blank.get(), 100, 100), 0xFFFFFFu);
}

TEST(KBarcode, NothingIsDrawnWithoutAUsableSymbol) {
    struct Case {
        const char* symbology;
        const char* content;
        int narrow;
        const char* why;
    } cases[] = {
        {"Code 128", "", 2, "empty content"},
        {"", "123", 2, "no symbology"},
        {"Code 128", "123", 0, "a stored width of 0 at the design dpi"},
        {"EAN 13", "ABC", 2, "content the symbology refuses"},
        {"No Such Code", "123", 2, "unknown symbology"},
    };
    for (const auto& c : cases) {
        auto r = Code128(c.content);
        r.symbology = c.symbology;
        r.narrowWidth = c.narrow;
        KBarcode k(203, r, Paper(203));
        std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
        EXPECT_FALSE(b) << c.why;
        Canvas page(100, 100, kGrey);
        k.Draw(0, &page.g);
        std::string svg;
        k.WriteSvg(svg);
        EXPECT_EQ(svg, "") << c.why;
        bool untouched = true;
        for (int y = 0; y < 100; y += 5)
            for (int x = 0; x < 100; x += 5) untouched = untouched && page.At(x, y) == kGrey;
        EXPECT_TRUE(untouched) << c.why;
    }
    auto q = Code2D("QR Code", "", 2);
    EXPECT_FALSE(std::unique_ptr<Gdiplus::Bitmap>(KBarcode2D(203, q, Paper(203)).RenderBitmap()));
}

// Colour and monochrome: a light background is dropped in monochrome, a darker
// background prints reversed, and a background equal to the colour is no box.
TEST(KBarcode, ColourAndMonochromeRules) {
    struct Case {
        int color, background;
        int monochrome;
        uint32_t box, firstBar;  // pixel in the quiet zone, pixel on the first bar
        bool renderReversed;
        const char* why;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0, 0xFFFFFF, 0x000000, false, "white box under black bars"},
        {0x000000, 0xFFFFFF, 1, kGrey, 0x000000, false, "monochrome draws only the bars"},
        {0xFFFFFF, 0x000000, 1, 0x000000, 0xFFFFFF, true, "darker background prints reversed"},
        {0xFFFFFF, 0x000000, 0, 0x000000, 0xFFFFFF, true, "white bars on black in colour"},
        {0x0000FF, 0x0000FF, 0, kGrey, 0xFF0000, false, "same colours: only the symbol, ARGB red"},
        {0x0000FF, -1, 1, kGrey, 0x000000, false, "monochrome ink is black whatever the colour"},
    };
    for (const auto& c : cases) {
        auto r = Code128("MONO");
        r.x = r.y = 127;    // 10 dots at 203
        r.quietZone = 127;  // 10 dots
        r.color = c.color;
        r.backgroundColor = c.background;
        KBarcode k(203, r, Paper(203));
        Canvas page(400, 200, kGrey);
        k.Draw(c.monochrome, &page.g);
        EXPECT_EQ(page.At(15, 15), c.box) << c.why;
        EXPECT_EQ(page.At(20, 40), c.firstBar) << c.why;  // Code 128 starts with a bar
        std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
        ASSERT_TRUE(b);
        EXPECT_EQ(PixelOf(b.get(), 2, 2), c.renderReversed ? 0u : 0xFFFFFFu) << c.why;
        EXPECT_EQ(Read(b.get(), ZXing::BarcodeFormat::Code128, c.renderReversed), "MONO") << c.why;
    }
}

// The designer turns a code about its top-left corner, inside whatever
// transform the caller set (a cell offset, a page rotation).
TEST(KBarcode, RotationTurnsAboutTheTopLeftInsideTheCallersTransform) {
    auto r = Code2D("QR Code", "ROT", 2);
    r.fixedSize = true;
    r.x = 254;  // 20 dots at 203
    r.y = 254;
    r.width = 1016;     // 81 dots
    r.height = 508;     // 41 dots
    r.quietZone = 127;  // 10 dots of background round the modules
    r.backgroundColor = 0x00FF00;
    r.angle = 90;
    KBarcode2D k(203, r, Paper(203));
    Canvas page(300, 200, kGrey);
    page.g.TranslateTransform(100, 30);  // the caller's cell origin
    k.Draw(0, &page.g);
    // Turned by 90 degrees about (20, 20), then moved by (100, 30): the box spans
    // x from 100 + 20 - 41 to 100 + 20 and y from 30 + 20 to 30 + 20 + 81.
    EXPECT_EQ(page.At(100 + 20 - 2, 30 + 20 + 78), 0x00FF00u);
    EXPECT_EQ(page.At(100 + 20 - 39, 30 + 20 + 2), 0x00FF00u);
    EXPECT_EQ(page.At(100 + 20 + 2, 30 + 20 + 10), kGrey);  // the unturned box would be here
    EXPECT_EQ(page.At(100 + 20 - 20, 30 + 20 + 84), kGrey);
    // The caller's transform is back as it was.
    Gdiplus::Matrix m;
    page.g.GetTransform(&m);
    Gdiplus::REAL e[6];
    m.GetElements(e);
    EXPECT_FLOAT_EQ(e[0], 1);
    EXPECT_FLOAT_EQ(e[4], 100);

    // A rendering for the encoders is never turned.
    std::unique_ptr<Gdiplus::Bitmap> b(k.RenderBitmap());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetWidth(), 81u);
    EXPECT_EQ(b->GetHeight(), 41u);
}

TEST(KBarcode, SvgTurnsBackgroundAndSymbolTogether) {
    auto r = Code128("SVG");
    r.x = r.y = 127;
    r.backgroundColor = 0xFFFFFF;
    r.angle = -90;
    KBarcode k(203, r, Paper(203));
    std::string svg;
    k.WriteSvg(svg);
    ASSERT_EQ(svg.rfind("<rect x=\"10\" y=\"10\"", 0), 0u) << svg.substr(0, 80);
    EXPECT_NE(svg.find("fill=\"rgb(255,255,255)\" transform=\"rotate(270 10 10)\"/><path d=\"M "),
              std::string::npos);
    EXPECT_NE(svg.find("stroke=\"none\" fill=\"rgb(0,0,0)\" transform=\"rotate(270 10 10)\"/>"),
              std::string::npos);
}

// A damaged record must not make the encoders' rendering allocate gigabytes or
// overflow the box arithmetic; drawing it stays harmless.
TEST(KBarcode, DamagedSizesRenderNothing) {
    auto r = Code128("DAMAGED");
    r.symbolHeight = 2000000000;
    r.quietZone = 2000000000;
    r.wideRatio = std::numeric_limits<float>::quiet_NaN();
    KBarcode k(203, r, Paper(203));
    EXPECT_FALSE(std::unique_ptr<Gdiplus::Bitmap>(k.RenderBitmap()));
    Canvas page(50, 50);
    k.Draw(1, &page.g);

    auto q = Code2D("QR Code", "DAMAGED", 2);
    q.quietZone = -2000000000;
    EXPECT_FALSE(std::unique_ptr<Gdiplus::Bitmap>(KBarcode2D(203, q, Paper(203)).RenderBitmap()));
    q.quietZone = 0;
    q.fixedSize = true;
    q.width = q.height = 2000000000;
    EXPECT_FALSE(std::unique_ptr<Gdiplus::Bitmap>(KBarcode2D(203, q, Paper(203)).RenderBitmap()));
}

// At 254 dpi one dot is ten label units, so the designer at scale 0.1 and the
// print side must ink the same pixels: same symbol, same background box, same
// turn about the top-left corner, inside the caller's transform.
TEST(KDesignerAgreement, CodesDrawWhatTheDesignerShows) {
    DPaper paper;
    paper.dpi = 254;
    auto cell = [](Gdiplus::Graphics& g) {
        g.TranslateTransform(31, 17);
        g.RotateTransform(5);
    };
    auto differences = [](Canvas& a, Canvas& b) {
        int n = 0;
        for (int y = 0; y < static_cast<int>(a.bmp.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(a.bmp.GetWidth()); ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    };
    auto inked = [](Canvas& a) {
        int n = 0;
        for (int y = 0; y < static_cast<int>(a.bmp.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(a.bmp.GetWidth()); ++x) n += a.At(x, y) != 0xFFFFFF;
        return n;
    };
    for (int angle : {0, 30, 90, 270}) {
        auto r = Code128("AGREE-1");
        r.x = 600;
        r.y = 500;
        r.narrowWidth = 2;
        r.symbolHeight = 400;
        r.quietZone = 50;
        r.angle = angle;
        r.color = 0x800000;
        r.backgroundColor = 0x00FFFF;
        KBarcode print(254, r, Paper(254));
        DBarcode designer(&paper);
        designer.x = r.x;
        designer.y = r.y;
        designer.angle = angle;
        designer.color = r.color;
        designer.backgroundColor = r.backgroundColor;
        ASSERT_TRUE(designer.Configure(u"AGREE-1", u"Code 128", 2, 400, 50, 1, 3.0f, false, true, false,
                                       false, false, nullptr));
        Canvas a(300, 200), b(300, 200);
        cell(a.g);
        cell(b.g);
        designer.Draw(a.g, false, 0.1f);
        print.Draw(0, &b.g);
        EXPECT_GT(inked(b), 1000) << "1-D at " << angle;
        EXPECT_EQ(differences(a, b), 0) << "1-D at " << angle;

        auto q = Code2D("QR Code", "AGREE-2", 3);
        q.x = 700;
        q.y = 400;
        q.quietZone = 40;
        q.angle = angle;
        q.backgroundColor = 0xFFFF00;
        KBarcode2D print2(254, q, Paper(254));
        DBarcode2D designer2(&paper);
        designer2.x = q.x;
        designer2.y = q.y;
        designer2.angle = angle;
        designer2.symbology = u"QR Code";
        designer2.magnificationX = designer2.magnificationY = 3;
        designer2.qrLevel = q.qrLevel;
        designer2.quietZone = q.quietZone;
        designer2.backgroundColor = q.backgroundColor;
        ASSERT_TRUE(designer2.SetContent(u"AGREE-2"));
        Canvas c(300, 200), d(300, 200);
        cell(c.g);
        cell(d.g);
        designer2.Draw(c.g, false, 0.1f);
        print2.Draw(0, &d.g);
        EXPECT_GT(inked(d), 1000) << "2-D at " << angle;
        EXPECT_EQ(differences(c, d), 0) << "2-D at " << angle;
    }
}

namespace {

std::vector<uint8_t> BitmapBytes(Gdiplus::Bitmap* b) {
    if (!b) return {};
    cairo_surface_t* s = b->CairoSurface();
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    return std::vector<uint8_t>(
        data, data + static_cast<size_t>(cairo_image_surface_get_stride(s)) * b->GetHeight());
}

// What the encoders read of a code: its rendering, its text line and its bars.
std::string Drawn(const KBarcode& code) {
    std::unique_ptr<Gdiplus::Bitmap> full(code.RenderBitmap()), text(code.RenderTextBitmap());
    BarcodeBars bars;
    const bool hasBars = code.Bars(bars);
    std::string out;
    for (const auto& bytes : {BitmapBytes(full.get()), BitmapBytes(text.get())}) {
        out.append(bytes.begin(), bytes.end());
        out += '|';
    }
    if (hasBars) {
        for (int v : {bars.left, bars.top, bars.width, bars.height, bars.renderWidth, bars.renderHeight,
                      int{bars.text}, int{bars.textOnTop}, bars.wideDots})
            out += std::to_string(v) + ",";
    }
    return out;
}

}  // namespace

// A code keeps the symbol it made last for the next question about the same
// label; any field the symbol depends on must make it again.
TEST(KBarcode, TheKeptSymbolFollowsEveryFieldItIsMadeFrom) {
    KBarcode code(203, Code128("LBL-0001"), Paper(203));
    const std::vector<std::pair<const char*, std::function<void(KBarcode&)>>> steps = {
        {"first drawing", [](KBarcode&) {}},
        {"value", [](KBarcode& c) { c.value = u"LBL-0002"; }},
        {"narrow width", [](KBarcode& c) { c.narrowWidth = 3; }},
        {"bar height", [](KBarcode& c) { c.barHeight = 60; }},
        {"text alignment", [](KBarcode& c) { c.textAlign = 0; }},
        {"text on top", [](KBarcode& c) { c.textOnTop = true; }},
        {"own font", [](KBarcode& c) { c.customFont = true, c.font.lfHeight = 12; }},
        {"font height", [](KBarcode& c) { c.font.lfHeight = 7; }},
        {"font face", [](KBarcode& c) { win::SetFaceName(c.font, u"宋体"); }},
        {"no text", [](KBarcode& c) { c.showText = false; }},
        {"symbology", [](KBarcode& c) { c.symbology = u"Code 39", c.value = u"ABC-12", c.showText = true; }},
        {"wide ratio", [](KBarcode& c) { c.wideRatio = 2.5f; }},
        {"stars", [](KBarcode& c) { c.showStars = true; }},
        {"check digit", [](KBarcode& c) { c.autoCheckDigit = true; }},
        {"refused content", [](KBarcode& c) { c.value = u"abc~"; }},
        {"back to a former value", [](KBarcode& c) { c.value = u"ABC-12"; }},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        steps[k].second(code);
        KBarcode fresh(203, Code128("LBL-0001"), Paper(203));
        for (size_t i = 0; i <= k; ++i) steps[i].second(fresh);
        EXPECT_EQ(Drawn(code), Drawn(fresh)) << steps[k].first;
        EXPECT_EQ(Drawn(code), Drawn(fresh)) << steps[k].first << ", asked again";
    }
}

// The human-readable digits beside the bars come from masks kept per glyph:
// the same bytes as cairo's own fill, for every value and on every repeat.
TEST(KBarcode, TextFromKeptGlyphMasksIsCairosText) {
    for (const char* symbology : {"EAN 13", "UPC A", "EAN 8", "Code 128"}) {
        vmq::Barcode1DRecord r = Code128("0");
        r.symbology = symbology;
        r.autoCheckDigit = true;
        KBarcode code(203, r, Paper(203));
        for (int i = 0; i < 40; ++i) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%011d", 12345 + i * 7919137);
            code.value = std::u16string(digits, digits + (std::string(symbology) == "EAN 8" ? 7 : 11));
            if (std::string(symbology) == "EAN 13") code.value += u'5';
            Gdiplus::SetFigureMasksEnabled(false);
            const std::string cairo = Drawn(code);
            Gdiplus::SetFigureMasksEnabled(true);
            EXPECT_EQ(Drawn(code), cairo) << symbology << " " << digits;
        }
    }
}

// The text line the encoders send beside their own bar commands is filled
// without the bars when those stay in their rows: it must be the text line
// of the whole symbol as cairo fills it, the bars' rows cleared.
TEST(KBarcode, TextLineAloneIsTheWholeSymbolsTextLine) {
    struct Row {
        const char* symbology;
        const char* value;
        std::function<void(KBarcode&)> setup;
    };
    const std::vector<Row> rows = {
        {"Code 128", "LBL-2026-00012345678", nullptr},
        {"Code 128", "20261213000001", nullptr},
        {"Code 128", "ab-CD/12.x", [](KBarcode& c) { c.textOnTop = true; }},
        {"Code 128", "QZ-1234", [](KBarcode& c) { c.quietZone = 7; }},
        {"Code 128", "WHITE-ON-BLACK", [](KBarcode& c) { c.color = 0xFFFFFF, c.backgroundColor = 0; }},
        {"Code 128", "BIGGER", [](KBarcode& c) { c.customFont = true, c.font.lfHeight = 14; }},
        {"Code 39", "CODE-39 TEXT", [](KBarcode& c) { c.showStars = true; }},
        {"EAN 13", "690123456789", [](KBarcode& c) { c.autoCheckDigit = true; }},  // guards: filled whole
        {"Code 128", "-", nullptr},
        {"Code 128", "NARROW-1", [](KBarcode& c) { c.narrowWidth = 1, c.barHeight = 37; }},
        {"Code 128", "NARROW-3", [](KBarcode& c) { c.narrowWidth = 3, c.barHeight = 101; }},
        {"Code 93", "SMALL TEXT", [](KBarcode& c) { c.customFont = true, c.font.lfHeight = 5; }},
        {"Code 39", "RATIO 2.5", [](KBarcode& c) { c.wideRatio = 2.5f, c.textAlign = 2; }},
    };
    for (const Row& row : rows) {
        vmq::Barcode1DRecord r = Code128(row.value);
        r.symbology = row.symbology;
        KBarcode code(203, r, Paper(203));
        if (row.setup) row.setup(code);
        BarcodeBars bars;
        ASSERT_TRUE(code.Bars(bars) && bars.text) << row.value;
        Gdiplus::SetFigureMasksEnabled(false);
        std::unique_ptr<Gdiplus::Bitmap> whole(code.RenderBitmap());
        Gdiplus::SetFigureMasksEnabled(true);
        ASSERT_TRUE(whole) << row.value;
        {
            Gdiplus::Graphics g(whole.get());
            Gdiplus::SolidBrush paper(Gdiplus::Color(bars.reversed ? 0xFF000000 : 0xFFFFFFFF));
            g.FillRectangle(&paper, Gdiplus::Rect(0, bars.top, bars.renderWidth, bars.height));
        }
        for (int pass = 0; pass < 2; ++pass) {
            std::unique_ptr<Gdiplus::Bitmap> text(code.RenderTextBitmap());
            EXPECT_EQ(BitmapBytes(text.get()), BitmapBytes(whole.get())) << row.value << ", pass " << pass;
        }
    }
}

// RenderBitmap writes every row once over a bitmap it has not painted before:
// each byte must be what a bitmap of the paper colour with the code drawn over
// it holds, over every symbology and a seeded spread of the fields.
TEST(KBarcode, RenderBitmapIsThePaperWithTheCodeDrawnOver) {
    auto general = [](auto& code, Gdiplus::Bitmap& fast) {
        const bool reversed = code.backgroundColor == 0;
        Gdiplus::Bitmap b(static_cast<int>(fast.GetWidth()), static_cast<int>(fast.GetHeight()),
                          Gdiplus::PixelFormat24bppRGB, Gdiplus::Color(reversed ? 0xFF000000 : 0xFFFFFFFF));
        Gdiplus::Graphics g(&b);
        code.Draw(1, &g);  // at (0, 0), unturned: the paper box, then the symbol
        return BitmapBytes(&b);
    };
    std::mt19937 random(20261214);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int compared = 0;
    for (const barcode::Symbology1D& s : barcode::Symbologies1D()) {
        for (int round = 0; round < 8; ++round) {
            KBarcode code(203, Code128("1"), Paper(203));
            code.symbology = s.name;
            code.autoCheckDigit = pick(2) == 0;
            code.value = code.autoCheckDigit ? s.sampleWithCheck : s.sampleWithoutCheck;
            code.narrowWidth = 1 + pick(3);
            code.barHeight = 20 + pick(100);
            code.quietZone = std::vector<int>{0, 1, 6, 20}[pick(4)];
            code.showText = pick(2) == 0;
            code.textOnTop = pick(3) == 0;
            code.textAlign = pick(4);
            code.wideRatio = 2.0f + 0.5f * static_cast<float>(pick(3));
            if (pick(2) == 0) code.color = 0xFFFFFF, code.backgroundColor = 0;  // white on black
            const std::string name(s.name, s.name + std::char_traits<char16_t>::length(s.name));
            std::unique_ptr<Gdiplus::Bitmap> fast(code.RenderBitmap());
            ASSERT_TRUE(fast) << name << ", round " << round;
            EXPECT_EQ(BitmapBytes(fast.get()), general(code, *fast)) << name << ", round " << round;
            ++compared;
        }
    }
    for (const char* symbology : {"QR Code", "Data Matrix", "PDF 417"}) {
        for (int quiet : {0, 4}) {
            KBarcode2D code(203, Code2D(symbology, "https://labels.example.com/0123456789", 3), Paper(203));
            code.quietZone = quiet;
            if (quiet) code.color = 0xFFFFFF, code.backgroundColor = 0;
            std::unique_ptr<Gdiplus::Bitmap> fast(code.RenderBitmap());
            ASSERT_TRUE(fast) << symbology;
            EXPECT_EQ(BitmapBytes(fast.get()), general(code, *fast)) << symbology << ", quiet zone " << quiet;
            ++compared;
        }
    }
    EXPECT_EQ(compared, static_cast<int>(barcode::Symbologies1D().size()) * 8 + 6);
}

// A bitmap may be made over the pixels of one let go before on the same
// thread: symbols of other sizes and paper colours in a row must each be the
// bytes a thread that made nothing before gets.
TEST(KBarcode, RenderingsInARowEqualFreshOnes) {
    std::vector<std::function<Gdiplus::Bitmap*()>> codes;
    for (const char* value : {"LBL-2026-00012345678", "A1", "WHITE-ON-BLACK-0042"}) {
        codes.push_back([value] {
            KBarcode code(203, Code128(value), Paper(203));
            if (value[0] == 'W') code.color = 0xFFFFFF, code.backgroundColor = 0, code.quietZone = 5;
            return code.RenderBitmap();
        });
    }
    codes.push_back([] {
        KBarcode code(203, Code128("NO-TEXT-99"), Paper(203));
        code.showText = false;
        return code.RenderBitmap();
    });
    for (const char* symbology : {"QR Code", "Data Matrix"}) {
        codes.push_back([symbology] {
            KBarcode2D code(203, Code2D(symbology, "https://labels.example.com/0123456789", 4), Paper(203));
            if (symbology[0] == 'D') code.color = 0xFFFFFF, code.backgroundColor = 0;
            return code.RenderBitmap();
        });
    }
    std::vector<std::vector<uint8_t>> fresh(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        std::thread([&, i] {
            std::unique_ptr<Gdiplus::Bitmap> b(codes[i]());
            fresh[i] = BitmapBytes(b.get());
        }).join();
        ASSERT_FALSE(fresh[i].empty()) << i;
    }
    // Forward, backward and interleaved, each let go before the next.
    const std::vector<size_t> order = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 2, 5, 0, 4, 1, 3};
    for (size_t step = 0; step < order.size(); ++step) {
        std::unique_ptr<Gdiplus::Bitmap> b(codes[order[step]]());
        EXPECT_EQ(BitmapBytes(b.get()), fresh[order[step]]) << "code " << order[step] << ", step " << step;
    }
}

// The bars do not depend on the text beside them: a hyphen in the text (an
// outline that is a rectangle off the pixel grid) must not send the bars to
// one fill with the glyphs, which would change them.
TEST(KBarcode, BarsAreTheSameWithAndWithoutTheirText) {
    auto differing = [](KBarcode& code) {
        BarcodeBars bars;
        if (!code.Bars(bars)) return -1;
        std::unique_ptr<Gdiplus::Bitmap> with(code.RenderBitmap());
        code.showText = false;
        std::unique_ptr<Gdiplus::Bitmap> without(code.RenderBitmap());
        if (!with || !without || with->GetWidth() != without->GetWidth()) return -1;
        const int w = static_cast<int>(with->GetWidth());
        int differ = 0;
        for (int y = 0; y < bars.height; ++y)
            for (int x = 0; x < w; ++x)
                differ += PixelOf(with.get(), x, bars.top + y) != PixelOf(without.get(), x, y);
        return differ;
    };
    for (const char* value : {"LBL-2026-00012345678", "20261213000001", "A-B", "-"}) {
        for (const bool top : {false, true}) {
            KBarcode code(203, Code128(value), Paper(203));
            code.textOnTop = top;
            EXPECT_EQ(differing(code), 0) << value << (top ? ", text on top" : "");
        }
    }
    // Every code whose text sits beside its bars (EAN and UPC digits stand in
    // the bar rows by design), at one to three dots a narrow bar: text right
    // under or over one-dot bars must not close their spaces.
    for (const barcode::Symbology1D& s : barcode::Symbologies1D()) {
        using barcode::Layout1D;
        if (s.layout == Layout1D::Ean8 || s.layout == Layout1D::Ean13 || s.layout == Layout1D::UpcA ||
            s.layout == Layout1D::UpcE || s.layout == Layout1D::Postnet)
            continue;
        const std::string name(s.name, s.name + std::char_traits<char16_t>::length(s.name));
        for (int narrow : {1, 2, 3}) {
            for (const bool top : {false, true}) {
                KBarcode code(203, Code128("1"), Paper(203));
                code.symbology = s.name;
                code.value = s.sampleWithCheck;
                code.narrowWidth = narrow;
                code.textOnTop = top;
                EXPECT_EQ(differing(code), 0)
                    << name << ", narrow " << narrow << (top ? ", text on top" : "");
            }
        }
    }
}
