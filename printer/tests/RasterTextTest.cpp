// Text rasters with the project's fonts (FONTCONFIG_FILE): where the ink lands
// for each alignment, shrinking, reverse and line-spacing branch.

#include <gtest/gtest.h>

#include <string>

#include "printer/RasterText.h"

namespace tarnok {
namespace {

struct Ink {
    int width = 0, height = 0;
    int left = -1, right = -1, top = -1, bottom = -1;  // inclusive bounds of the dark pixels
    bool Any() const { return left >= 0; }
};

bool DarkAt(const BgrRaster& r, int x, int y) {
    const uint8_t* p = r.Row(y) + x * 3;
    return Luma(p[0], p[1], p[2]) < 128;
}

// Bounds of the ink; with `inverse`, of the white pixels (a reversed text's characters).
Ink InkOf(const BitmapPtr& b, bool inverse = false) {
    Ink ink;
    BgrRaster r;
    if (!b || !ReadPixels(b.get(), r)) return ink;
    ink.width = r.width;
    ink.height = r.height;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            if (DarkAt(r, x, y) == inverse) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

win::LOGFONTW Arial(int height) {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = win::FW_NORMAL;
    win::SetFaceName(lf, u"Arial");
    return lf;
}

BitmapPtr Single(const char16_t* text, int w, int h, int hAlign, int vAlign, bool reverse = false,
                 bool fillBox = false, bool shrink = false, int fontHeight = 30) {
    win::LOGFONTW lf = Arial(fontHeight);
    return RasterizeText(text, &lf, w, h, hAlign, vAlign, 0, false, true, reverse, fillBox, shrink);
}

TEST(RasterTextTest, SingleLineAlignments) {
    struct Case {
        int hAlign, vAlign;
        const char* where;
    } const cases[] = {{0, 0, "left top"}, {1, 1, "centre"}, {2, 2, "right bottom"}};
    for (const Case& c : cases) {
        Ink ink = InkOf(Single(u"HELLO", 300, 80, c.hAlign, c.vAlign));
        ASSERT_TRUE(ink.Any()) << c.where;
        EXPECT_EQ(ink.width, 300);
        EXPECT_EQ(ink.height, 80);
        const int inkMid = (ink.left + ink.right) / 2;
        const int inkMidY = (ink.top + ink.bottom) / 2;
        switch (c.hAlign) {
            case 0:
                EXPECT_LT(ink.left, 10) << c.where;
                EXPECT_LT(ink.top, 20) << c.where;
                break;
            case 1:
                EXPECT_NEAR(inkMid, 150, 10) << c.where;
                EXPECT_NEAR(inkMidY, 40, 10) << c.where;
                break;
            case 2:
                EXPECT_GT(ink.right, 285) << c.where;
                EXPECT_GT(ink.bottom, 60) << c.where;
                break;
        }
    }
}

TEST(RasterTextTest, AutoSizeRasterIsTheMeasuredText) {
    win::LOGFONTW lf = Arial(30);
    BitmapPtr b = RasterizeText(u"HELLO", &lf, 1, 1, 2, 2, 0, true, true, false, false, false);
    Ink ink = InkOf(b);
    ASSERT_TRUE(ink.Any());
    EXPECT_GT(ink.width, 60);
    EXPECT_LT(ink.width, 140);
    EXPECT_GE(ink.height, 25);
    EXPECT_LE(ink.height, 40);
    // A larger line height gives a taller raster.
    win::LOGFONTW big = Arial(60);
    Ink bigInk = InkOf(RasterizeText(u"HELLO", &big, 1, 1, 0, 0, 0, true, false, false, false, false));
    EXPECT_GT(bigInk.height, ink.height * 3 / 2);
}

TEST(RasterTextTest, ShrinkToFitSqueezesALongLineToTheBox) {
    Ink squeezed = InkOf(Single(u"WWWWWWWWWW", 120, 40, 0, 0, false, false, true));
    ASSERT_TRUE(squeezed.Any());
    EXPECT_LT(squeezed.left, 4);
    EXPECT_GT(squeezed.right, 114);
    Ink plain = InkOf(Single(u"WWWWWWWWWW", 120, 40, 0, 0));
    EXPECT_GE(squeezed.bottom - squeezed.top, plain.bottom - plain.top - 2) << "height is kept";

    // Centred vertically, the squeezed outlines stay inside the box.
    Ink centred = InkOf(Single(u"WWWWWWWWWW", 120, 60, 0, 1, false, false, true));
    EXPECT_GT(centred.top, 5);
    EXPECT_LT(centred.bottom, 55);
}

TEST(RasterTextTest, ReversedTextLeavesItsCharactersWhite) {
    // Right aligned: the white rectangle sits around the text at the right.
    BitmapPtr b = Single(u"AB", 300, 60, 2, 0, true);
    BgrRaster px;
    ASSERT_TRUE(ReadPixels(b.get(), px));
    EXPECT_TRUE(DarkAt(px, 2, 30)) << "the rest of the box is the negative's black";
    Ink white = InkOf(b, true);
    ASSERT_TRUE(white.Any());
    EXPECT_GT(white.left, 200);
    EXPECT_GT(white.right, 280);
    // The printed strip is the text's width and the box's whole height, as
    // the page draws the background (it was one line high).
    EXPECT_EQ(white.top, 0);
    EXPECT_EQ(white.bottom, 59);
    // With the background over the whole box it is drawn as plain text.
    Ink whole = InkOf(Single(u"AB", 300, 60, 2, 0, true, true));
    EXPECT_GT(whole.left, 200) << "black characters on white, nothing at the left";
}

// Reversed multi-line text is the page's negative in every branch: the box
// behind the text white in a black field (printed: the text's box inked, the
// rest of the element blank), or plain text when the background fills the box.
TEST(RasterTextTest, ReversedMultiLineIsTheNegativeInEveryBranch) {
    win::LOGFONTW lf = Arial(30);
    struct Case {
        int lineSpacing;
        bool shrink;
        const char* branch;
    } const cases[] = {{0, false, "normal"}, {0, true, "shrink to fit"}, {150, false, "line spacing"}};
    for (const Case& c : cases) {
        for (bool fillBox : {false, true}) {
            BitmapPtr b = RasterizeText(u"AB", &lf, 300, 200, 0, 0, c.lineSpacing, false, false, true,
                                        fillBox, c.shrink);
            BgrRaster px;
            ASSERT_TRUE(ReadPixels(b.get(), px)) << c.branch;
            EXPECT_EQ(DarkAt(px, 290, 190), !fillBox) << c.branch << " fillBox " << fillBox;
            Ink white = InkOf(b, true);
            ASSERT_TRUE(white.Any()) << c.branch;
            if (!fillBox) EXPECT_LT(white.right, 150) << c.branch << ": the white box is the text's own";
        }
    }
}

TEST(RasterTextTest, MultiLineShrinksUntilItFits) {
    win::LOGFONTW lf = Arial(40);
    const char16_t* text = u"ONE TWO THREE FOUR FIVE SIX";
    Ink unshrunk = InkOf(RasterizeText(text, &lf, 120, 60, 0, 0, 0, false, false, false, false, false));
    Ink shrunk = InkOf(RasterizeText(text, &lf, 120, 60, 0, 0, 0, false, false, false, false, true));
    ASSERT_TRUE(shrunk.Any());
    EXPECT_LT(shrunk.bottom, 60);
    EXPECT_GT(unshrunk.bottom, 55) << "without shrinking the wrapped text runs off the box";
    // Nothing fits: drawn at the smallest size, still something on the raster.
    Ink tiny = InkOf(RasterizeText(text, &lf, 40, 4, 0, 0, 0, false, false, false, false, true));
    EXPECT_TRUE(tiny.Any());
}

TEST(RasterTextTest, LineSpacingMovesTheSecondLineDown) {
    win::LOGFONTW lf = Arial(30);
    auto secondLineTop = [&lf](int spacing) {
        BitmapPtr b = RasterizeText(u"H\nH", &lf, 100, 200, 0, 0, spacing, false, false, false, false, false);
        BgrRaster px;
        EXPECT_TRUE(ReadPixels(b.get(), px));
        int firstBottom = -1;
        for (int y = 0; y < px.height; ++y) {
            bool ink = false;
            for (int x = 0; x < px.width && !ink; ++x) ink = DarkAt(px, x, y);
            if (ink && firstBottom >= 0 && y > firstBottom + 1) return y;
            if (ink) firstBottom = y;
        }
        return -1;
    };
    const int normal = secondLineTop(100);
    const int spread = secondLineTop(150);
    ASSERT_GT(normal, 0);
    EXPECT_EQ(secondLineTop(0), normal) << "0 means normal spacing";
    EXPECT_NEAR(spread, normal * 3 / 2, 4);
}

TEST(RasterTextTest, UnprintableTextGivesNoRaster) {
    win::LOGFONTW lf = Arial(30);
    EXPECT_EQ(RasterizeText(u"", &lf, 100, 40, 0, 0, 0, false, true, false, false, false), nullptr);
    EXPECT_EQ(RasterizeText(nullptr, &lf, 100, 40, 0, 0, 0, false, true, false, false, false), nullptr);
    win::LOGFONTW huge = Arial(1000000000);  // a damaged label
    EXPECT_EQ(RasterizeText(u"A", &huge, 100, 40, 0, 0, 0, true, true, false, false, false), nullptr);
}

// A damaged value prints like the page shows it: an unpaired surrogate is
// U+FFFD, with line spacing in force too (it used to drop the whole text).
TEST(RasterTextTest, UnpairedSurrogatePrintsAsReplacement) {
    win::LOGFONTW lf = Arial(30);
    const char16_t lone[] = {u'A', 0xD800, u'B', 0};
    for (int spacing : {150, 100}) {
        Ink broken =
            InkOf(RasterizeText(lone, &lf, 100, 40, 0, 0, spacing, false, false, false, false, false));
        Ink fixed =
            InkOf(RasterizeText(u"A\uFFFDB", &lf, 100, 40, 0, 0, spacing, false, false, false, false, false));
        ASSERT_TRUE(broken.Any()) << spacing;
        EXPECT_EQ(broken.right, fixed.right) << spacing;
        EXPECT_EQ(broken.bottom, fixed.bottom) << spacing;
    }
}

}  // namespace
}  // namespace tarnok
