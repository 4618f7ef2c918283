// Lines, pictures, shapes and icon paths.
#include <gtest/gtest.h>

#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DPaper.h"
#include "core/DShapes.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

TEST(ModelLine, ContainsWithinThreePixelsBetweenTheEnds) {
    DPaper paper;
    DLine line(&paper, {100, 100}, {100, 500});
    const float scale = 203.0f / 2540;  // 3 px = 37.5 units
    struct Case {
        POINT p;
        bool on;
        const char* why;
    } cases[] = {
        {{125, 300}, true, "2 px to the side at mid-height"},
        {{137, 300}, true, "just inside 3 px"},
        {{138, 300}, false, "just outside 3 px"},
        {{100, 100}, false, "an end itself is excluded"},
        {{100, 600}, false, "beyond the end, on the extension"},
        {{100, 50}, false, "before the start"},
    };
    for (const Case& c : cases) EXPECT_EQ(line.Contains(c.p, scale), c.on) << c.why;
    DLine dot(&paper, {10, 10}, {10, 10});
    EXPECT_FALSE(dot.Contains({10, 10}, scale));
}

TEST(ModelLine, EndsAreHandlesAndShiftKeepsTheLineStraight) {
    DPaper paper;
    DLine line(&paper, {100, 100}, {1000, 150});
    DHitInfo hit;
    ASSERT_TRUE(line.HitTestHandle({1010, 140}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleLineEnd);
    EXPECT_EQ(hit.index, 1);
    ASSERT_TRUE(line.HitTestHandle({100, 100}, &hit, 1.0f, false));
    EXPECT_EQ(hit.index, 0);

    RECT start = line.Rect();
    line.ResizeByHandle(kHandleLineEnd, 1, 0, 0, 0, 200, 300, true, start);  // nearly horizontal
    EXPECT_EQ(line.x2, 1200);
    EXPECT_EQ(line.y2, 100);

    DLine diag(&paper, {0, 0}, {500, 500});  // exactly 45 degrees counts as vertical
    start = diag.Rect();
    diag.ResizeByHandle(kHandleLineEnd, 1, 0, 0, 0, 100, 50, true, start);
    EXPECT_EQ(diag.x2, 0);
    EXPECT_EQ(diag.y2, 550);

    DLine free(&paper, {0, 0}, {500, 500});
    start = free.Rect();
    free.ResizeByHandle(kHandleLineEnd, 0, 0, 0, 0, -40, 30, false, start);
    EXPECT_EQ(free.x, -40);
    EXPECT_EQ(free.y, 30);
    EXPECT_EQ(free.x2, 500);
}

TEST(ModelLine, SetRectNormalisesAndOffsetMovesBothEnds) {
    DPaper paper;
    DLine line(&paper, {500, 100}, {100, 500});
    RECT r = line.Rect();
    EXPECT_EQ(r, (RECT{100, 100, 500, 500}));
    line.SetRect(&r);
    EXPECT_EQ(line.x, 100);
    EXPECT_EQ(line.y, 100);
    EXPECT_EQ(line.x2, 500);
    EXPECT_EQ(line.y2, 500);
    line.Offset(10, -10);
    EXPECT_EQ(line.Rect(), (RECT{110, 90, 510, 490}));
}

TEST(ModelShapes, CornerRadiusIsClampedToHalfTheShorterSide) {
    DPaper paper;
    DBox box(&paper, {0, 0}, {600, 400});
    EXPECT_TRUE(box.SetCornerRadius(1000));
    EXPECT_EQ(box.cornerRadius, 200);
    EXPECT_FALSE(box.SetCornerRadius(300));  // clamps to the same 200
    EXPECT_TRUE(box.SetCornerRadius(-5));
    EXPECT_EQ(box.cornerRadius, 0);
    EXPECT_FALSE(box.SetCornerRadius(0));
}

TEST(ModelShapes, OutlinesOfEllipseAndDiamondAreOutside) {
    DPaper paper;
    DEllipse ellipse(&paper, {0, 0}, {200, 100});
    DDiamond diamond(&paper, {200, 100}, {0, 0});
    EXPECT_EQ(diamond.Rect(), (RECT{0, 0, 200, 100}));
    struct Case {
        POINT p;
        bool inEllipse, inDiamond;
    } cases[] = {
        {{100, 50}, true, true},  {{0, 50}, false, false}, {{100, 0}, false, false},
        {{10, 10}, false, false}, {{150, 50}, true, true}, {{50, 25}, true, false},  // diamond edge point
        {{60, 30}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ellipse.Contains(c.p, 1.0f), c.inEllipse) << c.p.x << "," << c.p.y;
        EXPECT_EQ(diamond.Contains(c.p, 1.0f), c.inDiamond) << c.p.x << "," << c.p.y;
    }
    DEllipse flat(&paper, {0, 0}, {100, 0});
    EXPECT_FALSE(flat.Contains({50, 0}, 1.0f));
}

TEST(ModelShapes, DrawnAtTheScaleWithFillAndOutline) {
    DPaper paper;
    paper.dpi = 254;  // 0.1 px per unit at zoom 1; scale 1.0 below = 10x
    Canvas c(200, 200);
    DBox box(&paper, {20, 20}, {120, 100});  // 100 x 80 units
    box.lineWidth = 4;
    box.fillColor = win::RGB(255, 0, 0);
    box.Draw(*c.g, false, 1.0f);
    EXPECT_EQ(c.At(70, 60), 0xFF0000u);  // fill
    EXPECT_TRUE(c.Dark(20, 60));         // left outline
    EXPECT_TRUE(c.Dark(119, 60));        // right outline
    EXPECT_EQ(c.At(10, 60), 0xFFFFFFu);  // outside
    EXPECT_EQ(c.At(130, 60), 0xFFFFFFu);

    Canvas z(400, 400);
    box.Draw(*z.g, false, 2.0f);  // the same box at twice the zoom
    EXPECT_EQ(z.At(140, 120), 0xFF0000u);
    EXPECT_TRUE(z.Dark(239, 120));
    EXPECT_EQ(z.At(260, 120), 0xFFFFFFu);
}

// A radius of a few units rounds to no pixel at all: the box is drawn with
// square corners, as the print side draws it, never left out.
TEST(ModelShapes, ACornerRadiusThatRoundsToNoPixelDrawsASquareBox) {
    DPaper paper;
    const float s = 203.0f / 2540.0f;  // 203 dpi at zoom 1: 4000 units are 320 px
    DBox square(&paper, {0, 0}, {4000, 4000});
    square.lineWidth = 20;
    Canvas expected(340, 340);
    square.Draw(*expected.g, false, s);
    const int ink = expected.DarkCount(0, 0, 340, 340);
    ASSERT_GT(ink, 4 * 300);
    for (int radius : {1, 6}) {
        DBox box(&paper, {0, 0}, {4000, 4000});
        box.lineWidth = 20;
        ASSERT_TRUE(box.SetCornerRadius(radius));
        Canvas c(340, 340);
        box.Draw(*c.g, false, s);
        EXPECT_EQ(c.DarkCount(0, 0, 340, 340), ink) << "radius " << radius;
        EXPECT_TRUE(c.Dark(0, 0)) << "radius " << radius << ": a square corner";
    }
}

TEST(ModelShapes, RotatedEllipseAndDiamondDrawAboutTheirOrigin) {
    DPaper paper;
    Canvas c(300, 300);
    DEllipse e(&paper, {150, 150}, {250, 190});  // 100 x 40 box from (150,150)
    e.fillColor = win::RGB(0, 0, 255);
    e.angle = 90;  // now spans x 110..150, y 150..250
    e.Draw(*c.g, false, 1.0f);
    EXPECT_EQ(c.At(130, 200), 0x0000FFu);
    EXPECT_EQ(c.At(200, 170), 0xFFFFFFu);

    Canvas d(300, 300);
    DDiamond dia(&paper, {0, 0}, {200, 100});
    dia.fillColor = win::RGB(0, 255, 0);
    dia.Draw(*d.g, true, 1.0f);
    EXPECT_EQ(d.At(100, 50), 0x00FF00u);
    EXPECT_EQ(d.At(20, 15), 0xFFFFFFu);  // corner of the box outside the diamond
}

TEST(ModelShapes, DashedOutlineLeavesGaps) {
    DPaper paper;
    Canvas c(300, 50);
    DLine line(&paper, {10, 20}, {290, 20});
    line.lineWidth = 2;
    line.dashStyle = 2;  // w, w -> the layer multiplies by w again: 4 px on, 4 px off
    line.Draw(*c.g, false, 1.0f);
    int dark = c.DarkCount(10, 19, 280, 2);
    EXPECT_GT(dark, 100);
    EXPECT_LT(dark, 460);
}

TEST(ModelPicture, StretchesTheSharedBitmapIntoItsBox) {
    DPaper paper;
    auto bmp = std::make_shared<Gdiplus::Bitmap>(2, 2, Gdiplus::PixelFormat24bppRGB);
    bmp->SetPixel(0, 0, Gdiplus::Color(255, 0, 0));
    bmp->SetPixel(1, 0, Gdiplus::Color(255, 0, 0));
    bmp->SetPixel(0, 1, Gdiplus::Color(255, 0, 0));
    bmp->SetPixel(1, 1, Gdiplus::Color(255, 0, 0));
    DImage image(&paper, {10, 10});
    image.width = 60;
    image.height = 40;
    image.bitmap = bmp;
    DImage copy(image);
    EXPECT_EQ(copy.bitmap.get(), bmp.get());
    Canvas c(100, 100);
    image.Draw(*c.g, false, 1.0f);
    EXPECT_EQ(c.At(40, 30), 0xFF0000u);
    EXPECT_EQ(c.At(80, 30), 0xFFFFFFu);
    EXPECT_TRUE(image.SetDataSource(u"照片"));
    EXPECT_FALSE(image.SetDataSource(u"照片"));
    EXPECT_FALSE(image.SetDataSource(nullptr));
    EXPECT_TRUE(image.IsDataBound());
}

TEST(ModelIcon, PathIsScaledIntoTheBoxAndDegeneratePathsDrawNothing) {
    DPaper paper;
    auto path = std::make_shared<Gdiplus::GraphicsPath>();
    path->AddRectangle(Gdiplus::RectF(10, 10, 10, 10));  // bounds start at (10, 10)
    DPath icon(&paper, {0, 0});
    icon.path = path;
    icon.width = 100;
    icon.height = 100;
    Canvas c(300, 300);
    icon.Draw(*c.g, false, 1.0f);
    // 10 units of path = 100 units of box: the square lands at 100..200, shifted by its bounds.
    EXPECT_TRUE(c.Dark(150, 150));
    EXPECT_FALSE(c.Dark(50, 50));

    std::vector<DPathPoint> points;
    icon.GetPoints(points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].type, Gdiplus::PathPointTypeStart);
    EXPECT_FLOAT_EQ(points[2].x, 20.0f);

    auto flat = std::make_shared<Gdiplus::GraphicsPath>();
    flat->AddLine(0.0f, 5.0f, 10.0f, 5.0f);  // zero height
    icon.path = flat;
    Canvas d(300, 300);
    icon.Draw(*d.g, false, 1.0f);
    EXPECT_EQ(d.DarkCount(0, 0, 300, 300), 0);

    // Points a damaged file put beyond int have no whole-unit bounds to scale
    // from (converting them was undefined): such an icon draws nothing either.
    for (float far : {3e9f, -3e9f, 1e30f}) {
        auto huge = std::make_shared<Gdiplus::GraphicsPath>();
        huge->AddRectangle(Gdiplus::RectF(0, 0, 10, 10));
        huge->AddLine(0.0f, 0.0f, far, 10.0f);
        icon.path = huge;
        Canvas e(300, 300);
        icon.Draw(*e.g, false, 1.0f);
        EXPECT_EQ(e.DarkCount(0, 0, 300, 300), 0) << far;
    }

    DPath none(&paper, {0, 0});
    std::vector<DPathPoint> untouched(3);
    none.GetPoints(untouched);
    EXPECT_EQ(untouched.size(), 3u);
}
