// The toolbar buttons drawn into bitmaps and read back pixel by pixel, over the
// program's own two-frame images.
#include <gtest/gtest.h>

#include <memory>

#include "app/ToolTipCtrlEx.h"
#include "app/ToolbarButtons.h"

using Gdiplus::Bitmap;
using Gdiplus::Color;
using Gdiplus::Graphics;
using tarnok::CMFCToolTipCtrlEx;
using tarnok::CTIFBitmap;

namespace {

struct Canvas {
    Bitmap bitmap{40, 40};
    Graphics g{&bitmap};
    Canvas() {
        Gdiplus::SolidBrush white{Color(0xFFFFFFFF)};
        g.FillRectangle(&white, 0, 0, 40, 40);
    }
    uint32_t At(int x, int y) {
        g.Flush();
        Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
};

std::unique_ptr<CTIFBitmap> Image(unsigned id) {
    return std::unique_ptr<CTIFBitmap>(CTIFBitmap::LoadResource(id));
}

// One frame of an image drawn alone at (x, y), for comparison.
uint32_t FramePixel(unsigned id, int frame, int x, int y) {
    auto image = Image(id);
    Canvas c;
    image->SelectFrame(frame);
    image->Draw(c.g, Gdiplus::Rect(4, 4, 32, 32));
    return c.At(x, y);
}

constexpr win::RECT kButton{0, 0, 40, 40};

}  // namespace

TEST(ToolbarArtworkTest, EveryToolbarImageHasTwoFramesOfItsSize) {
    const unsigned big[] = {313, 314, 320, 316, 315, 329, 319, 326, 480, 481, 482, 322, 317, 324, 325,
                            323, 311, 321, 309, 312, 318, 453, 454, 455, 456, 460, 461, 462, 463, 464,
                            465, 441, 445, 447, 443, 442, 448, 449, 494, 444, 440, 446, 450, 435, 433,
                            430, 432, 431, 434, 492, 493, 488, 489, 490, 491, 478, 476, 479, 477};
    for (unsigned id : big) {
        auto image = Image(id);
        ASSERT_TRUE(image) << id;
        EXPECT_EQ(image->GetBitmap()->GetWidth(), 32u) << id;
        EXPECT_TRUE(image->SelectFrame(1)) << id;
        EXPECT_FALSE(image->SelectFrame(2)) << id;
    }
    for (unsigned id : {457u, 458u, 468u, 469u}) {
        auto image = Image(id);
        ASSERT_TRUE(image) << id;
        EXPECT_EQ(image->GetBitmap()->GetWidth(), 24u) << id;
        EXPECT_TRUE(image->SelectFrame(1)) << id;
    }
}

TEST(ToolbarButtonsTest, ImageButtonHighlightsAndShowsTheDisabledFrame) {
    CMFCToolBarEx bar;
    ASSERT_TRUE(bar.LoadImage(32830, 441));
    EXPECT_FALSE(bar.LoadImage(32999, 9999));  // no resource: no entry, the plain button is drawn
    EXPECT_EQ(bar.Image(32999), nullptr);
    {
        Canvas c;
        EXPECT_FALSE(bar.DrawButton(c.g, kButton, 32999, {}));
        EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);  // nothing drawn
    }
    {
        Canvas c;
        ASSERT_TRUE(bar.DrawButton(c.g, kButton, 32830, {.highlighted = true}));
        EXPECT_EQ(c.At(0, 0), 0x0A246Au);    // outline
        EXPECT_EQ(c.At(39, 39), 0x0A246Au);  // width - 1 by height - 1 covers the last pixels
        EXPECT_EQ(c.At(39, 20), 0x0A246Au);
        // The fill: 0x50 of 0x0A246A over white.
        const uint32_t p = c.At(1, 1);
        EXPECT_NEAR(int(p >> 16), 255 - (255 - 0x0A) * 0x50 / 255, 2);
        EXPECT_NEAR(int(p & 0xFF), 255 - (255 - 0x6A) * 0x50 / 255, 2);
    }
    // A disabled button shows frame 1 even when highlighted, without the highlight.
    Canvas c;
    ASSERT_TRUE(bar.DrawButton(c.g, kButton, 32830, {.highlighted = true, .disabled = true}));
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
    for (auto [x, y] : {std::pair{14, 14}, {14, 22}, {16, 24}}) {
        EXPECT_EQ(c.At(x, y), FramePixel(441, 1, x, y)) << x << "," << y;
        EXPECT_NE(c.At(x, y), FramePixel(441, 0, x, y)) << x << "," << y;
    }
}

TEST(ToolbarButtonsTest, ColourButtonStripShowsTheColourOrAnOutlineForNone) {
    auto image = Image(458);
    ASSERT_TRUE(image);
    CMFCColorMenuButtonEx button{.image = image.get(), .colour = -1};
    {
        Canvas c;
        ASSERT_TRUE(button.Draw(c.g, kButton, {}));
        // Strip at (3, 28), 22 x 6: black outline, empty inside.
        EXPECT_EQ(c.At(3, 28), 0u);
        EXPECT_EQ(c.At(25, 34), 0u);
        EXPECT_EQ(c.At(10, 31), 0xFFFFFFu);
    }
    {
        Canvas c;
        button.colour = 0x0000FF;  // red, Windows order
        ASSERT_TRUE(button.Draw(c.g, kButton, {}));
        EXPECT_EQ(c.At(10, 31), 0xFF0000u);
        EXPECT_EQ(c.At(3, 28), 0xFF0000u);
        // The arrow at the right: (31, 18), (36, 18), (33, 21).
        EXPECT_EQ(c.At(33, 19), 0u);
        EXPECT_EQ(c.At(33, 23), 0xFFFFFFu);
    }
    Canvas c;
    button.colour = 0;
    ASSERT_TRUE(button.Draw(c.g, kButton, {.highlighted = true}));
    EXPECT_EQ(c.At(28, 5), 0x0A246Au);  // the split line at right - 12
}

TEST(ToolbarButtonsTest, MenuButtonArrowFollowsTheOrientation) {
    auto image = Image(448);
    ASSERT_TRUE(image);
    const CMFCToolBarMenuButtonEx button{.image = image.get()};
    {
        Canvas c;
        ASSERT_TRUE(button.Draw(c.g, kButton, true, {}));
        EXPECT_EQ(c.At(33, 19), 0u);         // at the right
        EXPECT_EQ(c.At(19, 33), 0xFFFFFFu);  // nothing at the bottom
    }
    Canvas c;
    ASSERT_TRUE(button.Draw(c.g, kButton, false, {.highlighted = true}));
    // Bottom arrow: (18, 31), (21, 34), (18, 37); the split line at bottom - 12.
    EXPECT_EQ(c.At(19, 34), 0u);
    EXPECT_EQ(c.At(5, 28), 0x0A246Au);
    EXPECT_NE(c.At(33, 19), 0u);
}

TEST(ToolbarButtonsTest, PenWidthItemsDrawBarsOfOneToFivePixels) {
    for (int d = 1; d <= toolbar::kPenWidthCount; ++d) {
        for (bool selected : {false, true}) {
            Canvas c;
            toolbar::DrawPenWidthItem(c.g, win::RECT{0, 0, 40, 16}, d, selected, 0xFFFFFF);
            int rows = 0;
            for (int y = 0; y < 16; ++y) rows += c.At(20, y) == 0 ? 1 : 0;
            EXPECT_EQ(rows, d) << d;
            EXPECT_EQ(c.At(1, 0), selected ? 0xB4C9E9u : 0xFFFFFFu);  // 0xE9C9B4 in Windows order
            EXPECT_NE(c.At(1, 8), 0u);                                // bars keep 2 pixels free
            EXPECT_EQ(c.At(2, 8), 0u);
        }
    }
}

// The tooltip's picture: png 451, 32 x 32, drawn centred in the icon area at
// its own size (halves rounded down); without it the icon area stays empty.
TEST(ToolTipCtrlEx, PictureCentredInTheIconAreaAtItsOwnSize) {
    CMFCToolTipCtrlEx tip;
    Canvas empty;
    EXPECT_TRUE(tip.OnDrawIcon(empty.g, win::RECT{0, 0, 40, 40}));  // before creation: nothing to draw
    EXPECT_EQ(empty.At(20, 20), 0xFFFFFFu);

    tip.OnCreate();
    Gdiplus::Bitmap* picture = tip.Picture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 32u);
    Canvas c;
    EXPECT_TRUE(tip.OnDrawIcon(c.g, win::RECT{0, 0, 39, 37}));  // offset (3, 2): 7 / 2 and 5 / 2
    int compared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Color p;
            picture->GetPixel(x, y, &p);
            if (p.GetA() != 255) continue;  // opaque pixels show exactly
            EXPECT_EQ(c.At(x + 3, y + 2), p.GetValue() & 0xFFFFFF) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 500);
}

TEST(ToolTipCtrlEx, RenderedTipHoldsPictureTitleAndDescription) {
    CMFCToolTipCtrlEx tip;
    tip.OnCreate();
    auto plain = tip.Render(u"新建", u"");
    auto described = tip.Render(u"新建", u"创建新标签");
    ASSERT_TRUE(plain && described);
    EXPECT_EQ(plain->GetHeight(), 6u + 36u + 6u);  // one text line fits beside the icon area
    EXPECT_GT(described->GetWidth(), plain->GetWidth()) << "the description is wider than the title";
    // The picture sits in the icon area: its top-left pixel drawn at (6 + 2, (48 - 36) / 2 + 2).
    Color corner, drawn;
    tip.Picture()->GetPixel(16, 16, &corner);
    plain->GetPixel(6 + 2 + 16, 6 + 2 + 16, &drawn);
    EXPECT_EQ(drawn.GetValue() & 0xFFFFFF, corner.GetValue() & 0xFFFFFF);
    // Dark text right of the icon area.
    int ink = 0;
    for (int y = 0; y < static_cast<int>(plain->GetHeight()); ++y)
        for (int x = 48; x < static_cast<int>(plain->GetWidth()) - 1; ++x) {
            Color p;
            plain->GetPixel(x, y, &p);
            if (p.GetR() < 120) ++ink;
        }
    EXPECT_GT(ink, 10);
}
