// The 1-D layouts' geometry: bar rectangles, sizes and text placement.

#include <gtest/gtest.h>

#include <thread>

#include "barcode/BarcodeFront.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/tests/PathProbe.h"

using namespace tarnok::barcode;
using barcode_test::GlyphBounds;
using barcode_test::IntRect;
using barcode_test::RectanglesOf;

namespace {

LayoutInput Input(std::u16string symbol, int w, int barHeight, bool showText, std::u16string text = u"AB") {
    LayoutInput in;
    in.symbol = std::move(symbol);
    in.text = std::move(text);
    in.narrowWidth = w;
    in.barHeight = barHeight;
    in.showText = showText;
    return in;
}

}  // namespace

TEST(BarcodeLayout, ModuleBarsAreRaisedToTheTextHeight) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    ASSERT_TRUE(BuildModulePath(path, size, Input(u"11011001100", 2, 10, false)));
    EXPECT_EQ(size, Gdiplus::Size(22, 18));
    std::vector<IntRect> expected;
    for (int x : {0, 2, 6, 8, 14, 16}) expected.push_back({x, 0, 2, 18});
    EXPECT_EQ(RectanglesOf(path), expected);
    Gdiplus::RectF glyphs;
    EXPECT_FALSE(GlyphBounds(path, glyphs));
}

TEST(BarcodeLayout, TextOnTopMovesTheBarsDown) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    auto in = Input(u"11011001100", 2, 10, true);
    in.textOnTop = true;
    ASSERT_TRUE(BuildModulePath(path, size, in));
    EXPECT_EQ(size, Gdiplus::Size(22, 36));
    for (const auto& r : RectanglesOf(path)) EXPECT_EQ(r.y, 18);
    Gdiplus::RectF glyphs;
    ASSERT_TRUE(GlyphBounds(path, glyphs));
    EXPECT_GE(glyphs.Y, 0.0f);
    EXPECT_LE(glyphs.Y + glyphs.Height, 18.5f);
}

TEST(BarcodeLayout, TextHeightFollowsTheFontWithinItsRange) {
    win::LOGFONTW font;
    win::SetFaceName(font, u"Arial");
    LayoutInput in = Input(u"1", 3, 0, true);
    in.font = &font;
    struct Row {
        int height, expected;
    } rows[] = {{12, 36}, {30, 27}, {7, 21}, {20, 60}, {6, 27}, {-12, 27}};
    for (const auto& r : rows) {
        font.lfHeight = r.height;
        EXPECT_EQ(TextHeightOf(in, false), r.expected) << r.height;
        EXPECT_EQ(TextHeightOf(in, true), 27) << "EAN and UPC always use 9";
    }
    in.font = nullptr;
    EXPECT_EQ(TextHeightOf(in, false), 27);
}

TEST(BarcodeLayout, WideElementsRoundHalfAwayFromZero) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    auto in = Input(u"10101", 3, 40, false);  // wide bar, narrow space, wide bar, narrow space, wide bar
    in.wideRatio = 2.5;
    ASSERT_TRUE(BuildWideNarrowPath(path, size, in));
    EXPECT_EQ(size.Width, 8 + 3 + 8 + 3 + 8);
    EXPECT_EQ(RectanglesOf(path), (std::vector<IntRect>{{0, 0, 8, 40}, {11, 0, 8, 40}, {22, 0, 8, 40}}));
}

TEST(BarcodeLayout, AlignmentsPlaceTheText) {
    auto glyphsFor = [](int align, std::u16string text) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        auto in = Input(std::u16string(100, u'1'), 2, 40, true, std::move(text));
        in.textAlign = align;
        BuildModulePath(path, size, in);
        Gdiplus::RectF b;
        bool any = GlyphBounds(path, b);
        return std::make_tuple(any, b, size);
    };
    auto [l, left, s0] = glyphsFor(0, u"ABC");
    auto [c, centre, s1] = glyphsFor(1, u"ABC");
    auto [r, right, s2] = glyphsFor(2, u"ABC");
    ASSERT_TRUE(l && c && r);
    EXPECT_NEAR(left.X, 0.0f, 0.5f);
    EXPECT_NEAR(centre.X + centre.Width / 2, 100.0f, 0.5f);
    EXPECT_NEAR(right.X + right.Width, 200.0f, 0.5f);
    auto [sp, spread, s3] = glyphsFor(3, u"ABC");
    ASSERT_TRUE(sp);
    EXPECT_NEAR(spread.X, 0.0f, 1.0f);
    EXPECT_NEAR(spread.X + spread.Width, 200.0f, 1.5f);
    auto [one, single, s4] = glyphsFor(3, u"A");
    ASSERT_TRUE(one);
    EXPECT_NEAR(single.X + single.Width / 2, 100.0f, 0.5f) << "one character spread is centred";
    auto [none, nothing, s5] = glyphsFor(7, u"ABC");
    EXPECT_FALSE(none);
    EXPECT_EQ(s5.Height, 40 + 18) << "no text, but its height stays in the size";
}

TEST(BarcodeLayout, Ean13GuardsAndDigitBars) {
    const std::u16string modules =
        u"10100100110111101001110101100010000101001000100101001110010110011011011001001110100010101";
    // 95 modules of 1234567890128 (first digit 1); only the shape matters here.
    std::u16string symbol = modules;
    symbol.resize(95, u'1');
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    ASSERT_TRUE(BuildEan13Path(path, size, Input(symbol, 1, 50, true, u"1234567890128")));
    EXPECT_EQ(size, Gdiplus::Size(102, 55));
    for (const auto& r : RectanglesOf(path)) {
        int module = r.x - 7;
        bool guard = module <= 2 || (module >= 45 && module <= 49) || module >= 92;
        EXPECT_EQ(r.h, guard ? 50 : 45) << "module " << module;
        EXPECT_EQ(r.w, 1);
    }
    EXPECT_EQ(RectanglesOf(path).front().x, 7);
    Gdiplus::RectF glyphs;
    ASSERT_TRUE(GlyphBounds(path, glyphs));
    EXPECT_GE(glyphs.Y, 45.0f - 0.5f);
    EXPECT_LT(glyphs.X, 7.0f) << "the first digit stands left of the bars";

    ASSERT_TRUE(BuildEan13Path(path, size, Input(symbol, 1, 50, false, u"1234567890128")));
    EXPECT_EQ(size, Gdiplus::Size(95, 50));
    EXPECT_EQ(RectanglesOf(path).front().x, 0);
}

TEST(BarcodeLayout, UpcEOuterDigitsAreSmallerAndTheLastStandsRight) {
    const std::u16string symbol(51, u'1');
    auto glyphs = [&](std::u16string text) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        BuildUpcEPath(path, size, Input(symbol, 2, 60, true, std::move(text)));
        EXPECT_EQ(size, Gdiplus::Size(65 * 2, 60 + 9));
        Gdiplus::RectF b;
        EXPECT_TRUE(GlyphBounds(path, b));
        return b;
    };
    // Spaces blank the other boxes, leaving one digit's glyph.
    auto last = glyphs(u"       8");
    EXPECT_GE(last.X, 58.0f * 2);
    EXPECT_LE(last.X + last.Width, 65.0f * 2);
    auto first = glyphs(u"8       ");
    auto inner = glyphs(u" 8      ");
    EXPECT_LT(first.X + first.Width, 7.0f * 2);
    EXPECT_LT(first.Height, inner.Height * 0.9f) << "em size of 7 rather than 9 narrow widths";
    EXPECT_LT(last.Height, inner.Height * 0.9f);
}

TEST(BarcodeLayout, PostnetBarsShareTheBaseline) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    ASSERT_TRUE(BuildPostnetPath(path, size, Input(u"1010", 2, 99, true)));
    EXPECT_EQ(size, Gdiplus::Size(14, 18));
    EXPECT_EQ(RectanglesOf(path),
              (std::vector<IntRect>{{0, 0, 2, 18}, {4, 10, 2, 8}, {8, 0, 2, 18}, {12, 10, 2, 8}}));
}

namespace {

struct Built {
    bool ok = false;
    Gdiplus::Size size;
    std::vector<Gdiplus::PointF> points;
    std::vector<Gdiplus::BYTE> types;
};

struct SymbolCase {
    const char16_t* symbology;
    const char16_t* text;
    int narrowWidth, barHeight, align;
    const win::LOGFONTW* font;
};

Built Draw(const SymbolCase& c) {
    Gdiplus::GraphicsPath path;
    Built b;
    b.ok = tarnok::DrawBarcode1D(&path, &b.size, c.symbology, c.text, c.narrowWidth, c.barHeight, c.align,
                                 true, false, true, false, 2.5f, c.font);
    b.points = path.Points();
    b.types = path.Types();
    return b;
}

}  // namespace

// Glyph outlines are cached per thread, placed digits by layout: whatever came
// before, a symbol must come out point for point as it does from empty caches.
TEST(BarcodeLayout, WarmCachesGiveTheSamePathAsColdOnes) {
    win::LOGFONTW bold, song;
    win::SetFaceName(bold, u"Arial");
    bold.lfHeight = 12;
    bold.lfWeight = 700;
    win::SetFaceName(song, u"宋体");
    // Neighbours differ in one thing a cached placement depends on.
    const SymbolCase cases[] = {
        {u"EAN 13", u"123456789012", 2, 80, 1, nullptr},
        {u"EAN 13", u"999999999999", 2, 80, 1, nullptr},
        {u"EAN 13", u"123456789012", 2, 60, 1, nullptr},
        {u"EAN 13", u"123456789012", 3, 60, 1, nullptr},
        {u"EAN 13", u"123456789012", 3, 60, 1, &song},
        {u"UPC A", u"01234567890", 3, 60, 1, &song},
        {u"UPC E", u"0123456", 3, 60, 1, &song},
        {u"EAN 8", u"1234567", 3, 60, 1, &song},
        {u"Code 128", u"LBL-2026-00012345678", 2, 80, 1, nullptr},
        {u"Code 128", u"LBL-2026-00012345678", 2, 80, 3, nullptr},
        {u"Code 39", u"AB12", 2, 80, 0, &bold},
        {u"Codabar", u"123-45", 1, 40, 2, &bold},
    };
    std::vector<Built> cold;
    for (const auto& c : cases) {
        Built b;
        std::thread([&] { b = Draw(c); }).join();  // a new thread starts with empty caches
        ASSERT_TRUE(b.ok) << std::string(c.symbology, c.symbology + 4);
        cold.push_back(std::move(b));
    }
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < std::size(cases); ++i)
            for (int again = 0; again < 2; ++again) {
                Built warm = Draw(cases[i]);
                EXPECT_EQ(warm.size, cold[i].size) << "case " << i;
                EXPECT_TRUE(warm.types == cold[i].types) << "case " << i;
                EXPECT_TRUE(warm.points == cold[i].points) << "case " << i << ", pass " << pass;
            }
    // Thousands of different texts empty the cache for room; the digits placed
    // before must not be used from it afterwards.
    ASSERT_TRUE(Draw(cases[0]).ok);
    for (int i = 0; i < 2100; ++i) {
        const std::u16string text = u"T" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                    std::u16string(1, char16_t(u'A' + i / 26 % 26)) +
                                    std::u16string(1, char16_t(u'0' + i / 676));
        ASSERT_TRUE(Draw({u"Code 128", text.c_str(), 1, 20, 1, nullptr}).ok);
    }
    Built again = Draw(cases[0]);
    EXPECT_TRUE(again.points == cold[0].points && again.types == cold[0].types);
}

// A few coordinates of whole symbols (Liberation Sans standing in for Arial),
// so that a faster path cannot move the text or the bars unnoticed.
TEST(BarcodeLayout, TextAndBarPointsStayPut) {
    struct Pin {
        int index;
        float x, y;
        int type;
    };
    struct Row {
        SymbolCase symbol;
        Gdiplus::Size size;
        size_t count;
        std::vector<Pin> pins;
    } rows[] = {
        {{u"EAN 13", u"123456789012", 2, 80, 1, nullptr},
         {204, 89},
         1452,
         {{0, 3.83949041f, 85.1707001f, 0},
          {100, 25.4598732f, 83.1643295f, 3},
          {726, 122.073883f, 84.1312103f, 3},
          {1448, 202, 0, 0},
          {1451, 202, 80, 0x81}}},
        // All twenty characters: the last one was once lost to cairo's culling
        // of glyphs far outside the surface an outline was built on.
        {{u"Code 128", u"LBL-2026-00012345678", 2, 80, 1, nullptr},
         {444, 98},
         2079,
         {{0, 138.550323f, 94.1707001f, 0}, {941, 247.612747f, 92.7108307f, 3}, {2078, 442, 80, 0x81}}},
        {{u"Code 39", u"AB12", 2, 80, 3, nullptr},
         {201, 98},
         481,
         {{3, 2.15286636f, 94.1707001f, 1},
          {50, 52.8063698f, 83.4012756f, 1},
          {240, 144.909561f, 93.0012741f, 3}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.symbol.symbology, r.symbol.symbology + 4));
        Built b = Draw(r.symbol);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.size, r.size);
        ASSERT_EQ(b.points.size(), r.count);
        for (const auto& p : r.pins) {
            EXPECT_NEAR(b.points[p.index].X, p.x, 1e-4) << p.index;
            EXPECT_NEAR(b.points[p.index].Y, p.y, 1e-4) << p.index;
            EXPECT_EQ(b.types[p.index], p.type) << p.index;
        }
    }
}

// The layouts lean on these two path operations being quick; they must still
// make the figures that adding rectangles one by one and copying point by
// point make.
TEST(BarcodeLayout, RectanglesAndAppendedPathsKeepTheirFigures) {
    const Gdiplus::Rect rects[] = {{1, 2, 3, 4}, {0, 0, 0, 5}, {7, 8, 9, 10}, {-2, 30, 4, 0}, {5, 5, 1, 1}};
    Gdiplus::GraphicsPath batch, single;
    for (auto* p : {&batch, &single}) p->AddLine(0, 0, 5, 5);  // an open figure before
    EXPECT_EQ(batch.AddRectangles(rects, 5), Gdiplus::Ok);
    for (const auto& r : rects) single.AddRectangle(r);
    for (auto* p : {&batch, &single}) p->AddLine(1, 1, 2, 2);  // starts a figure of its own
    EXPECT_EQ(batch.Types(), single.Types());
    EXPECT_TRUE(batch.Points() == single.Points());
    EXPECT_EQ(batch.GetPointCount(), 2 + 3 * 4 + 2) << "empty rectangles add nothing";
    EXPECT_EQ(batch.AddRectangles(rects, 0), Gdiplus::InvalidParameter);

    // Onto itself, and joined to an open figure.
    Gdiplus::GraphicsPath twice;
    twice.AddLine(0, 0, 1, 0);
    twice.AddPath(&twice, false);
    EXPECT_EQ(twice.Types(), (std::vector<Gdiplus::BYTE>{0, 1, 0, 1}));
    EXPECT_TRUE(twice.Points()[3] == Gdiplus::PointF(1, 0));
    Gdiplus::GraphicsPath joined;
    joined.AddLine(0, 0, 1, 0);
    joined.AddPath(&batch, true);
    ASSERT_EQ(joined.GetPointCount(), 2 + batch.GetPointCount());
    EXPECT_EQ(joined.Types()[2], Gdiplus::PathPointTypeLine);
    EXPECT_TRUE(std::equal(batch.Points().begin(), batch.Points().end(), joined.Points().begin() + 2));
}
