#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

PointF Apply(const Matrix& m, PointF p) {
    m.TransformPoints(&p, 1);
    return p;
}

void ExpectPoint(PointF p, float x, float y) {
    EXPECT_NEAR(p.X, x, 1e-4);
    EXPECT_NEAR(p.Y, y, 1e-4);
}

}  // namespace

TEST(GdiMatrix, PrependActsFirstAppendActsLast) {
    // Translate then prepend a scale: the scale acts on the point first.
    Matrix pre;
    pre.Translate(10, 0);
    pre.Scale(2, 2);  // prepend (default)
    ExpectPoint(Apply(pre, {1, 1}), 12, 2);

    Matrix app;
    app.Translate(10, 0);
    app.Scale(2, 2, MatrixOrderAppend);  // acts after the translation
    ExpectPoint(Apply(app, {1, 1}), 22, 2);

    Matrix other(1, 0, 0, 1, 0, 5);
    Matrix m;
    m.Scale(3, 3);
    m.Multiply(&other, MatrixOrderAppend);  // scale, then move down 5
    ExpectPoint(Apply(m, {1, 1}), 3, 8);
    m.Reset();
    m.Scale(3, 3);
    m.Multiply(&other);  // move down 5, then scale
    ExpectPoint(Apply(m, {1, 1}), 3, 18);
}

TEST(GdiMatrix, RotationIsClockwiseOnTheYDownPage) {
    Matrix r;
    r.Rotate(90);
    ExpectPoint(Apply(r, {1, 0}), 0, 1);  // right turns to down
    REAL e[6];
    r.GetElements(e);
    EXPECT_EQ(e[0], 0.0f);  // right angles are exact, so turned rasters stay on the grid
    EXPECT_EQ(e[1], 1.0f);

    Matrix at;
    at.RotateAt(90, PointF(10, 10));
    ExpectPoint(Apply(at, {20, 10}), 10, 20);

    Matrix s;
    s.Shear(0.5f, 0);
    ExpectPoint(Apply(s, {0, 2}), 1, 2);
}

TEST(GdiMatrix, InvertAndIntegerPoints) {
    Matrix m(2, 0, 0, 4, 10, 20);
    ASSERT_EQ(m.Invert(), Ok);
    ExpectPoint(Apply(m, {12, 24}), 1, 1);

    Matrix singular(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    REAL e[6];
    singular.GetElements(e);
    EXPECT_EQ(e[1], 2.0f);  // left unchanged

    Matrix t(1, 0, 0, 1, 0.5f, -0.5f);
    Point p[2] = {{1, 1}, {2, 2}};
    t.TransformPoints(p, 2);
    EXPECT_EQ(p[0], Point(2, 1));  // rounded to nearest, halves up
    PointF v(3, 4);
    t.TransformVectors(&v, 1);
    ExpectPoint(v, 3, 4);  // vectors ignore the offset
}
