#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

std::vector<BYTE> TypesOf(const GraphicsPath& p) {
    std::vector<BYTE> t(p.GetPointCount());
    if (!t.empty()) p.GetPathTypes(t.data(), static_cast<INT>(t.size()));
    return t;
}

}  // namespace

TEST(GdiPath, FiguresCarryTheirTypeBytes) {
    GraphicsPath p;
    p.AddRectangle(Rect(1, 2, 3, 4));
    p.AddLine(0.0f, 0.0f, 5.0f, 0.0f);
    p.AddLine(5.0f, 0.0f, 5.0f, 5.0f);  // continues the open figure
    p.CloseFigure();
    p.AddBezier(PointF(0, 0), PointF(1, 1), PointF(2, 1), PointF(3, 0));
    p.AddEllipse(0, 0, 10, 10);
    std::vector<BYTE> expect = {0, 1, 1,    0x81,  // rectangle, closed
                                0, 1, 0x81,        // two joined lines, closed by CloseFigure
                                0, 3, 3,    3,     // open Bézier
                                0};                // ellipse: start + 12 Bézier points, closed
    for (int i = 0; i < 11; ++i) expect.push_back(3);
    expect.push_back(0x83);
    EXPECT_EQ(TypesOf(p), expect);

    PointF pts[4];
    p.GetPathPoints(pts, 4);
    EXPECT_EQ(pts[2], PointF(4, 6));
    EXPECT_EQ(pts[3], PointF(1, 6));
}

TEST(GdiPath, RebuiltFromPointsAndTypes) {
    GraphicsPath src;
    src.AddArc(0.0f, 0.0f, 20.0f, 10.0f, 30.0f, 200.0f);
    src.AddRectangle(RectF(1.5f, 2.5f, 3, 4));
    GraphicsPath copy(src.Points().data(), src.Types().data(), src.GetPointCount());
    ASSERT_EQ(copy.GetLastStatus(), Ok);
    EXPECT_EQ(copy.Points(), src.Points());
    EXPECT_EQ(copy.Types(), src.Types());

    // Type bytes from a file that would make drawing read past the points.
    struct Bad {
        std::vector<BYTE> types;
        const char* why;
    } bad[] = {
        {{0, 3, 3}, "Bézier run shorter than three points"},
        {{0, 1, 7}, "unknown point type"},
        {{3, 1, 1}, "figure starting with a Bézier point"},
    };
    PointF pts[3] = {{0, 0}, {1, 1}, {2, 2}};
    for (const Bad& b : bad) {
        GraphicsPath p(pts, b.types.data(), 3);
        EXPECT_EQ(p.GetLastStatus(), InvalidParameter) << b.why;
        EXPECT_EQ(p.GetPointCount(), 0) << b.why;
    }
    PointF nan[1] = {{NAN, 0}};
    BYTE t0 = 0;
    EXPECT_EQ(GraphicsPath(nan, &t0, 1).GetLastStatus(), InvalidParameter);
}

TEST(GdiPath, BoundsOfARotatedPath) {
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 20));
    Matrix rot;
    rot.RotateAt(90, PointF(0, 0));
    RectF f;
    ASSERT_EQ(p.GetBounds(&f, &rot), Ok);
    EXPECT_NEAR(f.X, -20, 1e-4);
    EXPECT_NEAR(f.Y, 0, 1e-4);
    EXPECT_NEAR(f.Width, 20, 1e-4);
    EXPECT_NEAR(f.Height, 10, 1e-4);

    // 45°: the square's corners reach 10/sqrt(2) either side of the centre.
    GraphicsPath sq;
    sq.AddRectangle(RectF(-5, -5, 10, 10));
    Matrix r45;
    r45.Rotate(45);
    sq.Transform(&r45);
    sq.GetBounds(&f);
    EXPECT_NEAR(f.X, -5 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(f.Width, 10 * std::sqrt(2.0), 1e-4);
    Rect i;
    sq.GetBounds(&i);  // floor of left/top, ceiling of right/bottom
    EXPECT_EQ(i, Rect(-8, -8, 16, 16));

    // Points past INT have no whole-number bounds.
    GraphicsPath far;
    far.AddLine(PointF(0, 0), PointF(3e9f, 10));
    EXPECT_EQ(far.GetBounds(&i), ValueOverflow);
    EXPECT_EQ(i, Rect());
    GraphicsPath wide;  // each side fits, the width does not
    wide.AddLine(PointF(-2e9f, 0), PointF(2e9f, 10));
    EXPECT_EQ(wide.GetBounds(&i), ValueOverflow);

    // A curve is bounded by the curve, not its control points; a pen widens.
    GraphicsPath e;
    e.AddEllipse(10, 10, 20, 10);
    e.GetBounds(&f);
    EXPECT_NEAR(f.X, 10, 1e-3);
    EXPECT_NEAR(f.GetBottom(), 20, 1e-3);
    Pen pen(Color::Black, 4);
    e.GetBounds(&f, nullptr, &pen);
    EXPECT_NEAR(f.X, 8, 1e-3);
    EXPECT_NEAR(f.Width, 24, 1e-3);

    GraphicsPath empty;
    empty.GetBounds(&f);
    EXPECT_EQ(f, RectF());
}

TEST(GdiPath, HitTestsFollowTheFillMode) {
    // Two nested squares: the inner one is a hole with alternate fill only.
    GraphicsPath p;
    p.AddRectangle(Rect(0, 0, 30, 30));
    p.AddRectangle(Rect(10, 10, 10, 10));
    EXPECT_TRUE(p.IsVisible(5, 5));
    EXPECT_FALSE(p.IsVisible(15, 15));
    p.SetFillMode(FillModeWinding);
    EXPECT_TRUE(p.IsVisible(15, 15));
    EXPECT_FALSE(p.IsVisible(40, 15));

    Pen pen(Color::Black, 2);
    EXPECT_TRUE(p.IsOutlineVisible(30.5f, 15.0f, &pen));
    EXPECT_FALSE(p.IsOutlineVisible(25.0f, 15.0f, &pen));
}

TEST(GdiPath, AppendsCairoOutlines) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 5, 1);
    cairo_curve_to(cr, 6, 2, 6, 3, 5, 4);
    cairo_close_path(cr);
    cairo_move_to(cr, 9, 9);  // stray move-to: dropped
    cairo_path_t* cp = cairo_copy_path(cr);
    GraphicsPath p;
    p.AddLine(0, 0, 1, 0);  // an open figure is not joined to the outlines
    ASSERT_EQ(p.AppendCairoPath(cp), Ok);
    EXPECT_EQ(TypesOf(p), (std::vector<BYTE>{0, 1, 0, 1, 3, 3, 0x83}));
    cairo_path_destroy(cp);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

TEST(GdiPath, FlattenKeepsEndpointsAndCloseFlags) {
    GraphicsPath p;
    p.AddEllipse(0, 0, 100, 50);
    p.Flatten(nullptr, 0.1f);
    std::vector<BYTE> t = TypesOf(p);
    ASSERT_GT(t.size(), 20u);
    EXPECT_EQ(t.front(), 0);
    EXPECT_EQ(t.back(), 0x81);
    for (size_t i = 1; i + 1 < t.size(); ++i) EXPECT_EQ(t[i], 1);
    EXPECT_EQ(p.Points().back(), p.Points().front());
}
