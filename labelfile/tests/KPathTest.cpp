// Print-side icon paths and word art: the icon's stretch onto its box, damaged
// points, monochrome ink, and both kinds turned about the designer's pivot
// inside the caller's transform.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/DIconPath.h"
#include "core/DPaper.h"
#include "core/DWordArt.h"
#include "labelfile/KPath.h"
#include "labelfile/KWordArt.h"

using namespace tarnok;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

struct Canvas {
    explicit Canvas(int w = 200, int h = 200) : bmp(w, h, Gdiplus::PixelFormat24bppRGB), g(&bmp) {
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
    }
    uint32_t At(int x, int y) {
        Gdiplus::Color c;
        bmp.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
    bool Blank() {
        for (int y = 0; y < static_cast<int>(bmp.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(bmp.GetWidth()); ++x)
                if (At(x, y) != kWhite) return false;
        return true;
    }
    Gdiplus::Bitmap bmp;
    Gdiplus::Graphics g;
};

constexpr uint8_t kStart = 0, kLine = 1, kBezier = 3, kClose = 0x80;

// A closed square from (a, a) to (b, b) in the icon's own coordinates.
std::vector<vmq::PathPoint> Square(float a, float b) {
    return {{kStart, a, a}, {kLine, b, a}, {kLine, b, b}, {static_cast<uint8_t>(kLine | kClose), a, b}};
}

// An icon box at (x, y) with side `side`, all in dots at 254 dpi (10 units a dot).
vmq::IconPathRecord Icon(int x, int y, int side, std::vector<vmq::PathPoint> points) {
    vmq::IconPathRecord r;
    r.x = 10 * x;
    r.y = 10 * y;
    r.width = r.height = 10 * side;
    r.fillColor = 0x0000FF;  // red
    r.points = std::move(points);
    return r;
}

// Word art "I" (a bar in the mapped Arial face) stretched over its box: the box
// itself is inked, which makes its placement easy to probe.
vmq::WordArtRecord Bar(int x, int y, int w, int h) {
    vmq::WordArtRecord r;
    r.x = 10 * x;
    r.y = 10 * y;
    r.width = 10 * w;
    r.height = 10 * h;
    r.style = 0;
    r.color = 0x0000FF;
    r.font.lfHeight = 300;
    win::SetFaceName(r.font, u"Arial");
    r.text = "I";
    return r;
}

}  // namespace

// ---------------------------------------------------------------- icon path

TEST(KPath, UnitsAndTheIconBoxAt203Dpi) {
    vmq::IconPathRecord r;
    r.x = 500;
    r.y = 500;
    r.width = r.height = 1000;  // 10 mm = 80 dots at 203
    r.angle = -90;
    r.fillColor = 0x0000FF;
    r.points = Square(0, 24);
    KPath k(203, r);
    EXPECT_EQ(k.widthDots, 80);
    EXPECT_EQ(k.xDots, 40);
    EXPECT_EQ(k.width, 100);
    EXPECT_EQ(k.angle, 270);
    ASSERT_EQ(k.points.size(), 4u);
    EXPECT_EQ(k.points[3].type, kLine | kClose);
    EXPECT_FLOAT_EQ(k.points[2].x, 24);
    win::RECT rc;
    k.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{40, 40, 120, 120}));
    k.Offset(3, 4);
    k.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{43, 44, 123, 124}));
    k.GetRect(&rc);
    EXPECT_EQ(rc, (win::RECT{50, 50, 150, 150}));

    // A 24 x 24 design fills the whole 80-dot box: 80 / 24 times larger.
    k.angle = 0;
    Canvas c;
    k.Draw(0, &c.g);
    EXPECT_EQ(c.At(44, 45), 0xFF0000u);
    EXPECT_EQ(c.At(121, 122), 0xFF0000u);
    EXPECT_EQ(c.At(41, 60), kWhite);
    EXPECT_EQ(c.At(125, 60), kWhite);
}

TEST(KPath, PointsAwayFromTheOriginKeepTheirScaledOffset) {
    // Spans (4, 4)-(20, 20): scaled by 80 / 16 = 5, so it starts 20 dots in.
    KPath k(254, Icon(10, 10, 80, Square(4, 20)));
    Canvas c;
    k.Draw(0, &c.g);
    EXPECT_EQ(c.At(28, 60), kWhite);
    EXPECT_EQ(c.At(32, 60), 0xFF0000u);
    EXPECT_EQ(c.At(108, 60), 0xFF0000u);
    EXPECT_EQ(c.At(112, 60), kWhite);
    EXPECT_EQ(c.At(60, 112), kWhite);

    Canvas mono;
    k.Draw(1, &mono.g);
    EXPECT_EQ(mono.At(60, 60), 0x000000u);

    std::string svg;
    k.WriteSvg(svg);
    EXPECT_EQ(svg,
              "<path d=\"M 30.000000 30.000000 L 110.000000,30.000000 L 110.000000,110.000000 L "
              "30.000000,110.000000 Z\" stroke=\"none\" fill=\"rgb(255,0,0)\"/>");
}

// The designer turns an icon about its box's top-left corner; the print side
// must put it in the same place, inside the caller's own transform.
TEST(KPath, RotationTurnsAboutTheTopLeftInsideTheCallersTransform) {
    auto r = Icon(20, 20, 40, Square(0, 10));
    r.angle = 90;
    KPath k(254, r);
    Canvas c(200, 120);
    c.g.TranslateTransform(100, 10);
    k.Draw(0, &c.g);
    // Box x 20..60, y 20..60 turned about (20, 20): x -20..20, y 20..60; moved by (100, 10).
    EXPECT_EQ(c.At(82, 32), 0xFF0000u);
    EXPECT_EQ(c.At(118, 68), 0xFF0000u);
    EXPECT_EQ(c.At(140, 50), kWhite);  // where the box would be unturned
    EXPECT_EQ(c.At(100, 75), kWhite);  // where a turn about the centre would reach
    Gdiplus::Matrix m;
    c.g.GetTransform(&m);
    EXPECT_FLOAT_EQ(m.OffsetX(), 100);

    std::string svg;
    k.WriteSvg(svg);
    EXPECT_NE(svg.find(" transform=\"rotate(90 20 20)\"/>"), std::string::npos) << svg;
}

TEST(KPath, PointsThatMakeNoStretchableShapeDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<vmq::PathPoint> points;
        const char* why;
    } cases[] = {
        {{}, "no points"},
        {{{kStart, 0, 5}, {kLine, 10, 5}, {kLine, 20, 5}},
         "all on one horizontal line: no height to divide by"},
        {{{kStart, 3, 0}, {kLine, 3, 9}}, "all on one vertical line"},
        {{{kStart, 0, 0}, {kLine, nan, 4}, {kLine, 4, 4}}, "a coordinate that is not a number"},
        {{{kStart, 0, 0}, {kLine, 1e30f, 4}, {kLine, 4, 0}}, "a coordinate far beyond any icon"},
        {{{kBezier, 0, 0}, {kBezier, 4, 4}, {kBezier, 8, 0}}, "a curve with no start point"},
        {{{kStart, 0, 0}, {kBezier, 4, 4}, {kLine, 8, 0}}, "a curve cut short"},
        {{{kStart, 0, 0}, {7, 4, 4}, {kLine, 8, 0}}, "an unknown point type"},
    };
    for (auto& c : cases) {
        KPath k(254, Icon(10, 10, 50, c.points));
        EXPECT_EQ(k.BuildPath(nullptr), nullptr) << c.why;
        Canvas page(80, 80);
        k.Draw(0, &page.g);
        EXPECT_TRUE(page.Blank()) << c.why;
        std::string svg;
        k.WriteSvg(svg);
        EXPECT_EQ(svg, "") << c.why;
    }
}

// ----------------------------------------------------------------- word art

TEST(KWordArt, UnitsFontHeightAndText) {
    vmq::WordArtRecord r;
    r.x = 1000;
    r.width = 2000;
    r.height = 1000;
    r.outlineWidth = 10;
    r.font.lfHeight = 318;  // 9 pt
    r.angle = -90;
    r.angleStep = 20;
    r.style = 6;
    r.outline = true;
    r.text = "艺术字";
    KWordArt k(203, r);
    EXPECT_EQ(k.xDots, 80);
    EXPECT_EQ(k.widthDots, 160);
    EXPECT_EQ(k.font.lfHeight, 25);  // 25.4 dots
    EXPECT_EQ(k.fontHeight, 32);     // tenths
    EXPECT_EQ(k.outlineWidth, 1);
    EXPECT_EQ(k.outlineWidthDots, 1);
    EXPECT_EQ(k.angle, 270);
    EXPECT_EQ(k.text, u"艺术字");
    win::RECT rc;
    k.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{80, 0, 240, 80}));
}

// Per style: one glyph path per character for the ellipse and arcs, one for the
// whole text otherwise (unknown styles as 0); an empty text gives none.
TEST(KWordArt, EveryStyleBuildsItsGlyphPathsAndAnEmptyTextNone) {
    struct Case {
        int style;
        size_t paths;
    } cases[] = {{0, 1}, {1, 4}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 4}, {7, 4}, {9, 1}};
    for (const auto& c : cases) {
        auto r = Bar(10, 10, 120, 60);
        r.style = c.style;
        r.angleStep = 20;
        r.text = "WORD";
        KWordArt k(254, r);
        size_t n = 0;
        k.BuildPaths(k.xDots, k.yDots, [&n](const Gdiplus::GraphicsPath& p) { n += p.GetPointCount() > 0; });
        EXPECT_EQ(n, c.paths) << "style " << c.style;

        k.text.clear();
        Canvas page;
        k.Draw(0, &page.g);
        EXPECT_TRUE(page.Blank()) << "style " << c.style;
        std::string svg;
        k.WriteSvg(svg);
        EXPECT_EQ(svg, "") << "style " << c.style;
    }
}

TEST(KWordArt, EllipseStyleCentresTheMiddleCharactersOnTheTop) {
    auto centres = [](const char* text) {
        auto r = Bar(0, 0, 200, 100);
        r.style = 1;
        r.angleStep = 20;
        r.text = text;
        KWordArt k(254, r);
        std::vector<Gdiplus::RectF> out;
        k.BuildPaths(0, 0, [&out](const Gdiplus::GraphicsPath& p) {
            Gdiplus::RectF b;
            p.GetBounds(&b);
            out.push_back(b);
        });
        return out;
    };
    // Three: the middle one on top, unturned, on the vertical axis.
    auto three = centres("HHH");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NEAR(three[0].X + three[0].Width / 2, 100, 1.0);
    // Four: the middle pair mirror each other about the axis, 10 degrees off the top.
    auto four = centres("HHHH");
    ASSERT_EQ(four.size(), 4u);
    float left = 0, right = 0;
    for (const auto& b : four) {
        float cx = b.X + b.Width / 2;
        if (std::fabs(cx - 100) < 40) (cx < 100 ? left : right) = cx;
    }
    EXPECT_NEAR(left + right, 200, 1.0);
    EXPECT_GT(right - left, 10);
}

TEST(KWordArt, MonochromeInkIsBlackFilledOrOutlined) {
    struct Case {
        bool outline;
        int monochrome;
        uint32_t inside, edge;
    } cases[] = {
        {false, 0, 0xFF0000, 0xFF0000},
        {false, 1, 0x000000, 0x000000},
        {true, 1, kWhite, 0x000000},
        {true, 0, kWhite, 0xFF0000},
    };
    for (const auto& c : cases) {
        auto r = Bar(20, 20, 60, 40);
        r.outline = c.outline;
        r.outlineWidth = 40;  // 4 dots
        KWordArt k(254, r);
        Canvas page(120, 100);
        k.Draw(c.monochrome, &page.g);
        EXPECT_EQ(page.At(50, 40), c.inside) << c.outline << c.monochrome;
        EXPECT_EQ(page.At(21, 40), c.edge) << c.outline << c.monochrome;
    }
}

TEST(KWordArt, RotationTurnsAboutTheTopLeftInsideTheCallersTransform) {
    auto r = Bar(20, 20, 60, 40);
    r.angle = 90;
    KWordArt k(254, r);
    Canvas c(220, 120);
    c.g.TranslateTransform(100, 10);
    k.Draw(0, &c.g);
    // Box x 20..80, y 20..60 turned about (20, 20): x -20..20, y 20..80; moved by (100, 10).
    EXPECT_EQ(c.At(100, 60), 0xFF0000u);
    EXPECT_EQ(c.At(150, 50), kWhite);
    Gdiplus::Matrix m;
    c.g.GetTransform(&m);
    EXPECT_FLOAT_EQ(m.OffsetX(), 100);

    std::string svg;
    k.WriteSvg(svg);
    EXPECT_EQ(
        svg.rfind("<g stroke=\"none\" fill=\"rgb(255,0,0)\" transform=\"rotate(90 20 20)\"><path d=\"M ", 0),
        0u)
        << svg.substr(0, 120);
    EXPECT_EQ(svg.substr(svg.size() - 7), "\"/></g>");
}

// ------------------------------------------------------ designer agreement

namespace {
// Pixels that differ between two canvases of the same size.
int Differences(Canvas& a, Canvas& b) {
    int n = 0;
    for (int y = 0; y < static_cast<int>(a.bmp.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(a.bmp.GetWidth()); ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

// The caller's transform of a multi-up cell: the element must be drawn inside it.
void CellTransform(Gdiplus::Graphics& g) {
    g.TranslateTransform(37, 11);
    g.RotateTransform(5);
}
}  // namespace

// At 254 dpi one dot is ten label units, so the designer at scale 0.1 and the
// print side must ink exactly the same pixels, turned and inside a cell.
TEST(KDesignerAgreement, IconsAndWordArtDrawWhatTheDesignerShows) {
    DPaper paper;
    paper.dpi = 254;
    const float s = 0.1f;

    for (int angle : {0, 30, 90, 200}) {
        auto r = Icon(40, 30, 60,
                      {{kStart, 2, 3},
                       {kLine, 20, 1},
                       {kBezier, 26, 10},
                       {kBezier, 14, 30},
                       {kBezier, 5, 22},
                       {static_cast<uint8_t>(kLine | kClose), 2, 12}});
        r.angle = angle;
        KPath print(254, r);
        DPath designer(&paper, POINT{r.x, r.y});
        designer.width = r.width;
        designer.height = r.height;
        designer.angle = angle;
        designer.fillColor = r.fillColor;
        Gdiplus::Rect unused;
        designer.path = std::shared_ptr<Gdiplus::GraphicsPath>(print.BuildPath(&unused).release());
        Canvas a(200, 160), b(200, 160);
        CellTransform(a.g);
        CellTransform(b.g);
        designer.Draw(a.g, false, s);
        print.Draw(0, &b.g);
        EXPECT_FALSE(a.Blank()) << "icon " << angle;
        EXPECT_EQ(Differences(a, b), 0) << "icon " << angle;
    }

    for (int style = 0; style <= 7; ++style) {
        for (bool outline : {false, true}) {
            auto r = Bar(30, 20, 120, 60);
            r.style = style;
            r.angle = 30;
            r.angleStep = 25;
            r.outline = outline;
            r.outlineWidth = 20;
            r.text = "Ab标签";
            KWordArt print(254, r);
            DWordArt designer(&paper);
            designer.x = r.x;
            designer.y = r.y;
            designer.width = r.width;
            designer.height = r.height;
            designer.angle = r.angle;
            designer.style = r.style;
            designer.angleStep = r.angleStep;
            designer.outline = r.outline;
            designer.outlineWidth = r.outlineWidth;
            designer.color = r.color;
            designer.font = r.font;
            designer.text = u"Ab标签";
            Canvas a(220, 160), b(220, 160);
            CellTransform(a.g);
            CellTransform(b.g);
            designer.Draw(a.g, false, s);
            print.Draw(0, &b.g);
            EXPECT_FALSE(a.Blank()) << "style " << style;
            EXPECT_EQ(Differences(a, b), 0) << "style " << style << " outline " << outline;
        }
    }
}
