// The GDI-style device context: exact pixels of fills, frames, lines and
// copies, the clip, alpha blending and text extents.

#include <gtest/gtest.h>

#include "platform/gdiplus/GdiDC.h"

using gdi::CDC;
using win::RECT;

namespace {

win::COLORREF At(CDC& dc, int x, int y) {
    Gdiplus::Color c;
    dc.GetBitmap()->GetPixel(x, y, &c);
    return c.ToCOLORREF();
}

}  // namespace

TEST(GdiDC, FillsFramesAndLinesCoverExactPixels) {
    CDC dc(40, 40);
    EXPECT_EQ(At(dc, 0, 0), 0xFFFFFFu) << "a new memory context is white";
    dc.FillSolidRect(RECT{2, 2, 5, 5}, 0x0000FF);
    EXPECT_EQ(At(dc, 2, 2), 0x0000FFu);
    EXPECT_EQ(At(dc, 4, 4), 0x0000FFu);
    EXPECT_EQ(At(dc, 5, 4), 0xFFFFFFu) << "right edge excluded";
    dc.FrameRect(RECT{10, 10, 20, 20}, 0x00FF00, 2);
    EXPECT_EQ(At(dc, 10, 15), 0x00FF00u);
    EXPECT_EQ(At(dc, 11, 15), 0x00FF00u);
    EXPECT_EQ(At(dc, 12, 15), 0xFFFFFFu) << "hollow inside";
    EXPECT_EQ(At(dc, 19, 19), 0x00FF00u) << "the pen stays inside the rectangle";
    EXPECT_EQ(At(dc, 20, 19), 0xFFFFFFu);
    dc.SelectPen(0, 1);
    dc.MoveTo(30, 5);
    dc.LineTo(30, 10);
    EXPECT_EQ(At(dc, 30, 5), 0u);
    EXPECT_EQ(At(dc, 30, 9), 0u);
    EXPECT_EQ(At(dc, 30, 10), 0xFFFFFFu) << "the end pixel is not drawn";
}

TEST(GdiDC, ClipLimitsEveryKindOfPainting) {
    CDC src(10, 10);
    src.FillSolidRect(RECT{0, 0, 10, 10}, 0xFF0000);
    CDC dc(30, 30);
    dc.SaveClip();
    dc.IntersectClipRect(RECT{0, 0, 5, 30});
    dc.FillSolidRect(RECT{0, 0, 10, 5}, 0);
    dc.BitBlt(0, 10, 10, 10, &src, 0, 0);
    dc.SetTextColor(0);
    dc.TextOut(0, 20, u"WWWW");
    dc.RestoreClip();
    EXPECT_EQ(At(dc, 4, 2), 0u);
    EXPECT_EQ(At(dc, 5, 2), 0xFFFFFFu);
    EXPECT_EQ(At(dc, 4, 15), 0xFF0000u);
    EXPECT_EQ(At(dc, 5, 15), 0xFFFFFFu);
    for (int y = 20; y < 30; ++y)
        for (int x = 5; x < 30; ++x) ASSERT_EQ(At(dc, x, y), 0xFFFFFFu) << x << "," << y;
    dc.FillSolidRect(RECT{5, 0, 6, 1}, 0);
    EXPECT_EQ(At(dc, 5, 0), 0u) << "restored";
}

TEST(GdiDC, BlitsCopyStretchAndBlend) {
    CDC dc(20, 20);
    for (int x = 0; x < 4; ++x) dc.FillSolidRect(RECT{x, 0, x + 1, 1}, win::RGB(win::BYTE(x * 60), 0, 0));
    // An overlapping copy onto itself reads the source before writing.
    dc.BitBlt(1, 0, 4, 1, &dc, 0, 0);
    EXPECT_EQ(At(dc, 1, 0), win::RGB(0, 0, 0));
    EXPECT_EQ(At(dc, 4, 0), win::RGB(180, 0, 0));
    // Stretch by nearest pixel: each source pixel becomes a 3 x 3 block.
    dc.StretchBlt(0, 5, 12, 3, &dc, 1, 0, 4, 1);
    EXPECT_EQ(At(dc, 2, 6), win::RGB(0, 0, 0));
    EXPECT_EQ(At(dc, 3, 6), win::RGB(60, 0, 0));
    EXPECT_EQ(At(dc, 8, 7), win::RGB(120, 0, 0));
    EXPECT_EQ(At(dc, 11, 5), win::RGB(180, 0, 0));
    // Constant alpha 0x80 of black over white, the source's own alpha ignored.
    Gdiplus::Bitmap transparent(4, 4, Gdiplus::PixelFormat32bppARGB);  // alpha 0 everywhere
    CDC ghost(&transparent);
    CDC over(10, 10);
    over.AlphaBlend(0, 0, 4, 4, &ghost, 0, 0, 4, 4, 0x80);
    Gdiplus::Color c;
    over.GetBitmap()->GetPixel(1, 1, &c);
    EXPECT_NEAR(c.GetR(), 127, 1);
    EXPECT_EQ(At(over, 5, 5), 0xFFFFFFu);
}

TEST(GdiDC, TextExtentAndDrawTextPlacement) {
    CDC dc(200, 60);
    win::LOGFONTW lf = gdi::DefaultDCFont();
    lf.lfHeight = 20;
    win::LOGFONTW old = dc.SelectFont(lf);
    EXPECT_EQ(old.lfHeight, 14) << "the default font is 14 high";
    win::SIZE one = dc.GetTextExtent(u"W");
    win::SIZE two = dc.GetTextExtent(u"WW");
    EXPECT_EQ(one.cy, 20) << "a positive height is the cell height";
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    EXPECT_EQ(dc.GetTextExtent(u"WW").cx, two.cx) << "measured again from the cache";
    RECT calc{10, 10, 10, 10};
    dc.DrawText(u"WW", -1, &calc, gdi::DT_CALCRECT);
    EXPECT_EQ(calc, (RECT{10, 10, 10 + two.cx, 30}));
    RECT box{0, 0, 200, 60};
    dc.DrawText(u"WW", -1, &box, gdi::DT_SINGLELINE | gdi::DT_RIGHT | gdi::DT_BOTTOM);
    EXPECT_EQ(At(dc, 2, 2), 0xFFFFFFu);
    bool inkBottomRight = false;
    for (int y = 40; y < 60; ++y)
        for (int x = 200 - two.cx; x < 200; ++x) inkBottomRight |= At(dc, x, y) != 0xFFFFFFu;
    EXPECT_TRUE(inkBottomRight);
}

TEST(GdiDC, UndrawableTargetsDrawNothing) {
    Gdiplus::Bitmap bilevel(8, 8, Gdiplus::PixelFormat1bppIndexed);
    CDC dc(&bilevel);
    EXPECT_FALSE(dc.IsValid());
    dc.FillSolidRect(RECT{0, 0, 8, 8}, 0xFFFFFF);  // no crash, no effect
    CDC other(4, 4);
    EXPECT_FALSE(other.BitBlt(0, 0, 4, 4, &dc, 0, 0));
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &other, 0, 0));
    EXPECT_EQ(dc.GetTextExtent(u"x").cx >= 0, true);
    CDC null(nullptr);
    EXPECT_FALSE(null.IsValid());
}
