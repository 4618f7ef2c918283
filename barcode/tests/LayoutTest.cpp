// The 1-D layouts' geometry: bar rectangles, sizes and text placement.

#include <gtest/gtest.h>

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
