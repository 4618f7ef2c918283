// Word art, the Bezier sampler and the serial-number text element.
#include <gtest/gtest.h>

#include <cmath>

#include "core/DPaper.h"
#include "core/DSerialText.h"
#include "core/DWordArt.h"
#include "core/QuadBezierPath.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

TEST(ModelWordArt, StyleNames) {
    struct Case {
        int code;
        const char16_t* name;
    } cases[] = {{0, u"自由拉伸"}, {1, u"圆形环绕"}, {2, u"向左倾斜"}, {3, u"向右倾斜"}, {4, u"由近及远"},
                 {5, u"由远及近"}, {6, u"向上弧形"}, {7, u"向下弧形"}, {8, u"自由拉伸"}, {-1, u"自由拉伸"}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(DWordArt::StyleName(c.code)), c.name) << c.code;
        if (c.code >= 0 && c.code <= 7) EXPECT_EQ(DWordArt::StyleFromName(c.name), c.code);
    }
    EXPECT_EQ(DWordArt::StyleFromName(u"unknown"), 0);
    EXPECT_EQ(DWordArt::StyleFromName(nullptr), 0);
}

TEST(ModelBezier, EqualArcLengthSamples) {
    QuadBezierPath curve;
    curve.Sample({0, 100}, {100, 0}, {200, 100}, 3);
    ASSERT_EQ(curve.points.size(), 4u);
    ASSERT_EQ(curve.angles.size(), 4u);
    EXPECT_NEAR(curve.points[0].x, 0, 1e-6);
    EXPECT_NEAR(curve.points[0].y, 100, 1e-6);
    // The sample at half the length lies on the axis with a horizontal tangent.
    EXPECT_NEAR(curve.points[2].x, 100, 1e-3);
    EXPECT_NEAR(curve.points[2].y, 50, 1e-3);
    EXPECT_NEAR(curve.angles[2], 90, 1e-2);
    // The samples are a quarter of the length apart (chords slightly shorter).
    for (int i = 1; i < 4; ++i) {
        double chord =
            std::hypot(curve.points[i].x - curve.points[i - 1].x, curve.points[i].y - curve.points[i - 1].y);
        EXPECT_NEAR(chord, curve.length / 4, curve.length * 0.01) << i;
    }
    EXPECT_NEAR(curve.length, curve.LengthAt(1.0), 1e-9);
    EXPECT_GT(curve.length, 200);
    EXPECT_LT(curve.length, 300);
}

TEST(ModelBezier, DegenerateCurvesFallBackToTheChord) {
    struct Case {
        QuadBezierPath::Point p0, p1, p2;
        const char* why;
    } cases[] = {
        {{0, 50}, {100, 50}, {200, 50}, "control point mid-chord (a word art of height 0)"},
        {{0, 50}, {150, 50}, {200, 50}, "control point on the chord, off centre"},
        {{0, 0}, {0, 0}, {200, 0}, "control point on the start"},
        {{5, 5}, {5, 5}, {5, 5}, "a single point"},
    };
    for (const Case& c : cases) {
        QuadBezierPath curve;
        curve.Sample(c.p0, c.p1, c.p2, 4);
        ASSERT_EQ(curve.points.size(), 5u) << c.why;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(std::isfinite(curve.points[i].x) && std::isfinite(curve.points[i].y)) << c.why;
            EXPECT_TRUE(std::isfinite(curve.angles[i])) << c.why;
            EXPECT_NEAR(curve.points[i].y, c.p0.y, 1e-6) << c.why;
        }
    }
    QuadBezierPath line;
    line.Sample({0, 50}, {100, 50}, {200, 50}, 3);
    EXPECT_NEAR(line.points[1].x, 50, 0.5);
    EXPECT_NEAR(line.points[2].x, 100, 0.5);
    EXPECT_NEAR(line.angles[1], 90, 0.01);
    QuadBezierPath none;
    none.Sample({0, 0}, {1, 1}, {2, 0}, 0);
    EXPECT_TRUE(none.points.empty());
}

namespace {

DWordArt Art(DPaper* paper, int style, const char16_t* text, int w, int h) {
    DWordArt art(paper);
    art.style = style;
    art.text = text;
    art.x = 0;
    art.y = 0;
    art.width = w;
    art.height = h;
    return art;
}

}  // namespace

TEST(ModelWordArt, EmptyTextDrawsNothingNotEvenItsFrame) {
    DPaper paper;
    DWordArt art = Art(&paper, 0, u"", 100, 100);
    Canvas c(120, 120);
    art.Draw(*c.g, true, 1.0f);
    EXPECT_EQ(c.DarkCount(0, 0, 120, 120), 0);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(c.At(i, 0), 0xFFFFFFu);
}

TEST(ModelWordArt, StretchFillsTheBoxAndSlantsMoveTheText) {
    DPaper paper;
    Canvas c(220, 120);
    DWordArt stretch = Art(&paper, 0, u"HH", 200, 100);
    stretch.Draw(*c.g, false, 1.0f);
    EXPECT_GT(c.DarkCount(0, 0, 4, 100), 20);    // reaches the left edge
    EXPECT_GT(c.DarkCount(196, 0, 4, 100), 20);  // and the right edge
    EXPECT_GT(c.DarkCount(0, 0, 200, 3), 0);     // the top
    EXPECT_GT(c.DarkCount(0, 97, 200, 3), 0);    // and the bottom
    EXPECT_EQ(c.DarkCount(203, 0, 17, 120), 0);

    Canvas l(220, 120);
    Art(&paper, 2, u"HHHH", 200, 100).Draw(*l.g, false, 1.0f);
    EXPECT_GT(l.DarkCount(0, 0, 20, 50), 0);  // left: top half
    EXPECT_EQ(l.DarkCount(0, 60, 20, 40), 0);
    EXPECT_GT(l.DarkCount(180, 50, 20, 50), 0);  // right: bottom half
    EXPECT_EQ(l.DarkCount(180, 0, 20, 40), 0);

    Canvas r(220, 120);
    Art(&paper, 3, u"HHHH", 200, 100).Draw(*r.g, false, 1.0f);
    EXPECT_GT(r.DarkCount(0, 50, 20, 50), 0);
    EXPECT_EQ(r.DarkCount(0, 0, 20, 40), 0);
}

TEST(ModelWordArt, NearAndFarStylesSqueezeTheEnds) {
    DPaper paper;
    Canvas near(220, 120);
    Art(&paper, 4, u"HHHHHH", 200, 100).Draw(*near.g, false, 1.0f);
    // Middle column full height, ends half height about the middle line.
    EXPECT_GT(near.DarkCount(95, 0, 10, 5), 0);
    EXPECT_EQ(near.DarkCount(0, 0, 6, 20), 0);
    EXPECT_GT(near.DarkCount(0, 30, 6, 40), 0);

    Canvas far(220, 120);
    Art(&paper, 5, u"HHHHHH", 200, 100).Draw(*far.g, false, 1.0f);
    EXPECT_GT(far.DarkCount(0, 0, 6, 5), 0);
    EXPECT_EQ(far.DarkCount(95, 0, 10, 20), 0);
}

TEST(ModelWordArt, EllipseAndArcStylesDraw) {
    DPaper paper;
    for (int style : {1, 6, 7}) {
        Canvas c(420, 420);
        DWordArt art = Art(&paper, style, u"ABCD", 400, 400);
        art.font.lfHeight = 60;
        art.Draw(*c.g, false, 1.0f);
        EXPECT_GT(c.DarkCount(0, 0, 420, 420), 20) << style;
    }
    // The ellipse style puts the middle character of an odd text at the top.
    Canvas top(420, 420);
    DWordArt three = Art(&paper, 1, u"ABC", 400, 400);
    three.font.lfHeight = 60;
    three.Draw(*top.g, false, 1.0f);
    EXPECT_GT(top.DarkCount(180, 0, 40, 60), 0);
    EXPECT_EQ(top.DarkCount(150, 150, 100, 100), 0);
    // A zero-height arc draws along a straight line instead of hanging.
    Canvas flat(420, 100);
    DWordArt line = Art(&paper, 6, u"ABCD", 400, 0);
    line.font.lfHeight = 40;
    line.Draw(*flat.g, false, 1.0f);
    SUCCEED();
}

TEST(ModelWordArt, OutlineStrokesInsteadOfFilling) {
    DPaper paper;
    Canvas filled(220, 120), hollow(220, 120);
    DWordArt art = Art(&paper, 0, u"H", 200, 100);
    art.Draw(*filled.g, false, 1.0f);
    art.outline = true;
    art.outlineWidth = 1;
    art.Draw(*hollow.g, false, 1.0f);
    EXPECT_LT(hollow.DarkCount(0, 0, 220, 120), filled.DarkCount(0, 0, 220, 120) / 2);
    EXPECT_GT(hollow.DarkCount(0, 0, 220, 120), 0);
}

TEST(ModelSerialText, HeightFollowsTheRectangleAndWidthTheText) {
    DPaper paper;
    DVariable v(&paper);
    v.text = u"000123";
    v.Relayout();
    EXPECT_EQ(v.height, 318);
    int width318 = v.width;
    EXPECT_GT(width318, 0);
    RECT r{10, 20, 99999, 20 + 150};
    v.SetRect(&r);
    EXPECT_EQ(v.height, 200);
    EXPECT_EQ(v.font.lfHeight, 200);
    EXPECT_LT(v.width, width318);
    EXPECT_EQ(v.x, 10);
    DVariable copy(v);
    EXPECT_EQ(copy.text, u"000123");
    EXPECT_EQ(copy.id, v.id);
    DVariable dup(v, paper.NewId());
    EXPECT_EQ(dup.text, u"000123");
    EXPECT_NE(dup.id, v.id);
}

TEST(ModelSerialText, InverseFillsTheTextColourBehindWhiteText) {
    DPaper paper;
    DVariable v(&paper);
    v.text = u"HHH";
    v.inverse = true;
    v.color = win::RGB(200, 0, 0);
    v.x = 100;
    v.y = 100;
    v.Relayout();
    Canvas c(200, 80);
    v.Draw(*c.g, false, 0.1f);
    EXPECT_EQ(c.At(11, 12), 0xC80000u);
    DVariable empty(&paper);
    Canvas d(50, 50);
    empty.Draw(*d.g, true, 1.0f);
    EXPECT_EQ(d.DarkCount(0, 0, 50, 50), 0);
}
