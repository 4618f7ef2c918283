#include <gtest/gtest.h>

#include "labelfile/KShapes.h"

using namespace tarnok;

namespace {
struct Canvas {
    explicit Canvas(int w = 200, int h = 200) : bmp(w, h, Gdiplus::PixelFormat24bppRGB), g(&bmp) {
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
    }
    uint32_t At(int x, int y) {
        Gdiplus::Color c;
        bmp.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
    Gdiplus::Bitmap bmp;
    Gdiplus::Graphics g;
};
}  // namespace

TEST(KShapes, LineUnitsAt300Dpi) {
    vmq::LineRecord r;
    r.x = 1000;
    r.y = 1000;
    r.x2 = 3540;
    r.y2 = 1000;
    r.lineWidth = 20;
    KLine line(300, r);
    EXPECT_EQ(line.xDots, 118);
    EXPECT_EQ(line.x2Dots, 418);
    EXPECT_EQ(line.yDots, 118);
    EXPECT_EQ(line.lineWidthDots, 2);
    EXPECT_EQ(line.x, 100);
    EXPECT_EQ(line.x2, 354);
    EXPECT_EQ(line.lineWidth, 2);
    win::RECT rc;
    line.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{118, 118, 418, 118}));
    line.Offset(5, 7);
    EXPECT_EQ(line.x2Dots, 423);
    EXPECT_EQ(line.x2, 354);  // tenths stay
}

TEST(KShapes, AnglesAreNormalisedForEveryKind) {
    vmq::PictureRecord pic;
    pic.angle = -90;
    EXPECT_EQ(KImage(203, pic).angle, 270);
    vmq::ShapeRecord e;
    e.angle = -450;
    EXPECT_EQ(KEllipse(203, e).angle, 270);
    vmq::RectangleRecord b;
    b.angle = 720;
    EXPECT_EQ(KBox(203, b).angle, 0);
}

TEST(KShapes, MonochromeEllipseDrawsOnlyABlackOutline) {
    vmq::ShapeRecord r;
    r.x = 254;  // 20 dots at 203... use 254 dpi for round numbers
    r.y = 254;
    r.width = 1524;
    r.height = 1524;
    r.lineWidth = 40;
    r.lineColor = 0xFF0000;  // blue (COLORREF)
    r.fillColor = 0x0000FF;  // red
    KEllipse e(254, r);      // 1 dot per 10 units
    Canvas c;
    e.Draw(1, &c.g);
    EXPECT_EQ(c.At(25 + 76, 25 + 76), 0xFFFFFFu);  // centre: no fill
    EXPECT_EQ(c.At(25 + 76, 25), 0x000000u);       // outline: black
    Canvas colour;
    e.Draw(0, &colour.g);
    EXPECT_EQ(colour.At(25 + 76, 25 + 76), 0xFF0000u);  // ARGB red
    EXPECT_EQ(colour.At(25 + 76, 25), 0x0000FFu);       // ARGB blue
}

TEST(KShapes, DiamondTopPointUsesTruncatedHalf) {
    vmq::ShapeRecord r;
    r.width = 50;  // 5 dots at 254 dpi
    r.height = 100;
    KDiamond d(254, r);
    std::string svg;
    d.WriteSvg(svg);
    EXPECT_NE(svg.find("points=\"0,5 3,0 5,5 3,10\""), std::string::npos) << svg;  // SVG halves round up
}

TEST(KShapes, BoxWithHalfHeightRadiusHasRoundEnds) {
    vmq::RectangleRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 1000;
    r.height = 400;
    r.cornerRadius = 200;
    r.lineWidth = 10;
    r.fillColor = 0;  // black fill
    KBox box(254, r);
    Canvas c;
    box.Draw(0, &c.g);
    EXPECT_EQ(c.At(11, 11), 0xFFFFFFu);  // the corner is cut away
    EXPECT_EQ(c.At(60, 30), 0x000000u);  // the middle is filled
    EXPECT_EQ(c.At(11, 30), 0x000000u);  // the semicircle's leftmost point
}

TEST(KShapes, PictureShowsStoredBoundOrNothing) {
    // A 2x2 black PNG made with the drawing layer.
    Gdiplus::Bitmap src(2, 2, Gdiplus::PixelFormat24bppRGB);
    std::vector<uint8_t> png;
    ASSERT_EQ(src.SaveToMemory(png, "image/png"), Gdiplus::Ok);

    vmq::PictureRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 200;
    r.height = 200;
    r.png = png;
    KImage img(254, r);
    Canvas c(60, 60);
    img.Draw(0, &c.g);
    EXPECT_EQ(c.At(15, 15), 0x000000u);

    img.ShowNothing();
    Canvas blank(60, 60);
    img.Draw(0, &blank.g);
    EXPECT_EQ(blank.At(15, 15), 0xFFFFFFu);

    img.ShowBoundPicture({'n', 'o', 't'});  // undecodable: nothing drawn, no crash
    img.Draw(1, &blank.g);
    EXPECT_EQ(blank.At(15, 15), 0xFFFFFFu);
}

TEST(KShapes, BoundPictureIsKeptByTheElementAfterItsSourceIsGone) {
    // The record's decoded bytes live in a buffer of the binding call; the
    // element must still show them when it is drawn later.
    vmq::PictureRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 200;
    r.height = 200;
    {
        Gdiplus::Bitmap black(2, 2, Gdiplus::PixelFormat24bppRGB);
        ASSERT_EQ(black.SaveToMemory(r.png, "image/png"), Gdiplus::Ok);
    }
    KImage img(254, r);
    {
        Gdiplus::Bitmap red(2, 2, Gdiplus::PixelFormat24bppRGB);
        Gdiplus::Graphics(&red).Clear(Gdiplus::Color(255, 255, 0, 0));
        std::vector<uint8_t> decoded;
        ASSERT_EQ(red.SaveToMemory(decoded, "image/png"), Gdiplus::Ok);
        img.ShowBoundPicture(decoded);
        std::fill(decoded.begin(), decoded.end(), 0);  // the caller reuses its buffer
    }
    Canvas bound(60, 60);
    img.Draw(0, &bound.g);
    EXPECT_EQ(bound.At(15, 15), 0xFF0000u);

    img.ShowStoredPicture();
    Canvas stored(60, 60);
    img.Draw(0, &stored.g);
    EXPECT_EQ(stored.At(15, 15), 0x000000u);
}
