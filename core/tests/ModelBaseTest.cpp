// Element base, paper, rubber band and RFID settings.
#include <gtest/gtest.h>

#include <cmath>

#include "core/DElement.h"
#include "core/DPaper.h"
#include "core/DRfidSetting.h"
#include "core/DShapes.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;

namespace {

RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// The page position of a point of an element's own (unrotated) frame.
PointD OnPage(const DElement& e, double px, double py) { return RotatePoint(px, py, e.x, e.y, e.angle); }

}  // namespace

TEST(ModelPaper, IdsCountUpAndCopiesKeepEveryField) {
    DPaper paper;
    EXPECT_EQ(paper.dpi, 203);
    EXPECT_EQ(paper.rows, 1);
    DBox a(&paper, {0, 0}, {10, 10});
    DBox b(&paper, {0, 0}, {10, 10});
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(paper.nextId, 2);

    paper.language = u"ZPLII";
    paper.rfidJson = "{}";
    paper.id = u"guid";
    DPaper copy(paper);
    EXPECT_EQ(copy.nextId, 2);
    EXPECT_EQ(copy.language, u"ZPLII");
    EXPECT_EQ(copy.rfidJson, "{}");
    EXPECT_FALSE(copy.SetLanguage(u"ZPLII"));
    EXPECT_TRUE(copy.SetLanguage(u"zplii"));  // case counts
    EXPECT_FALSE(copy.SetLanguage(nullptr));
}

TEST(ModelPaper, SheetGeometry) {
    DPaper p;
    p.marginLeft = 100;
    p.marginTop = 50;
    p.marginRight = 30;
    p.marginBottom = 20;
    p.labelWidth = 4000;
    p.labelHeight = 3000;
    p.columns = 3;
    p.rows = 2;
    p.columnGap = 200;
    p.rowGap = 100;
    EXPECT_EQ(p.LabelOrigin(1, 2), (POINT{100 + 2 * 4200, 50 + 3100}));
    EXPECT_EQ(p.SheetWidth(), 100 + 3 * 4000 + 2 * 200 + 30);
    EXPECT_EQ(p.SheetHeight(), 50 + 2 * 3000 + 100 + 20);
    p.columns = 0;  // counts below 1 count as 1
    EXPECT_EQ(p.SheetWidth(), 100 + 4000 + 30);
}

TEST(ModelPaper, HugeCountsSaturateInsteadOfWrapping) {
    // A damaged file's counts: the sheet must not wrap to a small or negative size.
    DPaper p;
    p.labelWidth = 1000000;
    p.labelHeight = 1000000;
    p.columnGap = -1000000;
    p.columns = 0x7FFFFFFF;
    p.rows = 0x7FFFFFFF;
    p.marginTop = 5;
    EXPECT_EQ(p.SheetWidth(), 1000000) << "the gaps take back all but one label";
    p.columnGap = 0;
    EXPECT_EQ(p.SheetWidth(), 0x7FFFFFFF);
    EXPECT_EQ(p.SheetHeight(), 0x7FFFFFFF);
    p.labelHeight = -1000000;
    EXPECT_EQ(p.SheetHeight(), -0x7FFFFFFF - 1);
    // Row 5000 of -10 m labels lies 5 * 10^9 units up: the origin stops at the int limit.
    EXPECT_EQ(p.LabelOrigin(5000, 0x7FFFFFFF), (POINT{0x7FFFFFFF, -0x7FFFFFFF - 1}));
}

TEST(ModelElement, BoundsFollowRotation) {
    DPaper paper;
    DBox box(&paper, {1000, 2000}, {1400, 2100});  // 400 x 100
    EXPECT_EQ(box.Bounds(), box.Rect());
    box.angle = 90;
    EXPECT_EQ(box.Bounds(), R(1000 - 100, 2000, 1000, 2000 + 400));
    box.angle = 180;
    EXPECT_EQ(box.Bounds(), R(600, 1900, 1000, 2000));
}

TEST(ModelElement, HandleToleranceIsThreeScreenPixels) {
    DPaper paper;  // 203 dpi: 3 px at zoom 1 = 37.5 units, at zoom 2 = 18.8
    DBox box(&paper, {1000, 1000}, {3000, 2000});
    struct Case {
        POINT p;
        float zoom;
        bool hit;
        int kind;
    } cases[] = {
        {{1000 - 37, 1000 + 37}, 1.0f, true, 0},  // inside 3 px diagonally
        {{1000 - 38, 1000}, 1.0f, false, -1},    {{1000 - 18, 1000}, 2.0f, true, 0},
        {{1000 - 19, 1000}, 2.0f, false, -1},    {{2000, 1000}, 1.0f, true, 1},
        {{3000, 1000}, 1.0f, true, 2},           {{3030, 1500}, 1.0f, true, 3},
        {{3000, 2000}, 1.0f, true, 4},           {{2000, 2000}, 1.0f, true, 5},
        {{1000, 2000}, 1.0f, true, 6},           {{1000, 1500}, 1.0f, true, 7},
        {{2000, 1500}, 1.0f, false, -1},
    };
    for (const Case& c : cases) {
        DHitInfo hit;
        EXPECT_EQ(box.HitTestHandle(c.p, &hit, c.zoom, false), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(hit.kind, c.kind) << c.p.x << "," << c.p.y;
        if (c.hit) {
            EXPECT_EQ(hit.element, &box);
            EXPECT_EQ(hit.rect, box.Rect());
        }
    }
}

TEST(ModelElement, EarlierHandleWinsOnTinyElement) {
    DPaper paper;
    DBox box(&paper, {1000, 1000}, {1010, 1010});
    DHitInfo hit;
    ASSERT_TRUE(box.HitTestHandle({1005, 1005}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, 0);
}

TEST(ModelElement, HandlesFollowRotation) {
    DPaper paper;
    DBox box(&paper, {1000, 1000}, {3000, 2000});
    box.angle = 90;
    // The bottom-right corner (3000, 2000) turns to (0, 3000) about the origin.
    DHitInfo hit;
    ASSERT_TRUE(box.HitTestHandle({0, 3000}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, 4);
    EXPECT_FALSE(box.HitTestHandle({3000, 2000}, &hit, 1.0f, false));  // the unrotated corner is empty page
}

TEST(ModelElement, ContainsIncludesEdgesAndRefusesEmpty) {
    DPaper paper;
    DBox box(&paper, {100, 100}, {300, 200});
    EXPECT_TRUE(box.Contains({100, 150}, 1.0f));
    EXPECT_TRUE(box.Contains({300, 200}, 1.0f));
    EXPECT_FALSE(box.Contains({301, 150}, 1.0f));
    box.angle = 90;  // now covers x 0..100, y 100..300
    EXPECT_TRUE(box.Contains({50, 250}, 1.0f));
    EXPECT_FALSE(box.Contains({250, 150}, 1.0f));
    DBox empty(&paper, {100, 100}, {100, 200});
    EXPECT_FALSE(empty.Contains({100, 150}, 1.0f));
}

TEST(ModelElement, ResizeNeverGoesBelowOneUnit) {
    DPaper paper;
    DBox box(&paper, {0, 0}, {100, 50});
    RECT start = box.Rect();
    box.ResizeByHandle(0, 0, 0, 0, 0, 200, 200, false, start);
    EXPECT_EQ(box.Rect(), R(99, 49, 100, 50));
    box.SetRect(&start);
    box.ResizeByHandle(4, 0, 0, 0, 0, -500, -500, false, start);
    EXPECT_EQ(box.Rect(), R(0, 0, 1, 1));
}

TEST(ModelElement, RotatedResizeKeepsOppositeCornerOnPage) {
    struct Case {
        int angle;
        int kind;
        int dx, dy;
    } cases[] = {
        {90, 0, 100, -50}, {90, 2, 30, 70}, {30, 0, 120, 40}, {30, 6, -80, 60},
        {-45, 1, 0, 90},   {180, 7, 50, 0}, {270, 4, 40, 40}, {135, 3, -60, 20},
    };
    // The corner diagonally opposite each handle (for edge handles: a corner on
    // the opposite edge), as (x fraction, y fraction) of the box.
    const double opposite[8][2] = {{1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}};
    for (const Case& c : cases) {
        DPaper paper;
        DBox box(&paper, {1000, 1000}, {1400, 1200});
        box.angle = c.angle;
        RECT start = box.Rect();
        const double* o = opposite[c.kind];
        PointD before = OnPage(box, start.left + o[0] * start.Width(), start.top + o[1] * start.Height());
        box.ResizeByHandle(c.kind, 0, 0, 0, 0, c.dx, c.dy, false, start);
        RECT now = box.Rect();
        PointD after = OnPage(box, now.left + o[0] * now.Width(), now.top + o[1] * now.Height());
        EXPECT_NEAR(after.x, before.x, 2.0) << "angle " << c.angle << " kind " << c.kind;
        EXPECT_NEAR(after.y, before.y, 2.0) << "angle " << c.angle << " kind " << c.kind;
        EXPECT_NE(now, start) << "angle " << c.angle << " kind " << c.kind;
    }
}

TEST(ModelElement, RubberBandIsNormalised) {
    DPaper paper;
    DSelect band(&paper, {500, 100}, {100, 400});
    EXPECT_EQ(band.type, kElementSelect);
    EXPECT_EQ(band.id, 1);
    EXPECT_EQ(band.Rect(), R(100, 100, 500, 400));
    EXPECT_EQ(band.GetTypeName(), u"未命名控件");
}

// ---------------------------------------------------------------- RFID JSON

TEST(ModelRfid, WritesMembersInKeyOrder) {
    DRfidSetting s;
    s.type = 1;
    s.mimeType = 1;
    s.text = u"E200 标签";
    s.dataSource = u"编号";
    s.format = u"{0}";
    s.formatType = 0;
    std::string json;
    s.ToJson(json);
    EXPECT_EQ(json,
              "{\n"
              "   \"areaType\" : 0,\n"
              "   \"dataSource\" : \"\xE7\xBC\x96\xE5\x8F\xB7\",\n"
              "   \"format\" : \"{0}\",\n"
              "   \"formatType\" : 0,\n"
              "   \"hex\" : 1,\n"
              "   \"mimeType\" : 1,\n"
              "   \"readonly\" : 0,\n"
              "   \"text\" : \"E200 \xE6\xA0\x87\xE7\xAD\xBE\",\n"
              "   \"type\" : 1\n"
              "}\n");

    DRfidSetting back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back.valid, 1);
    EXPECT_EQ(back.type, 1);
    EXPECT_EQ(back.hex, 1);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(back.dataSource, s.dataSource);
    EXPECT_EQ(back.format, s.format);
    std::string again;
    back.ToJson(again);
    EXPECT_EQ(again, json);
}

TEST(ModelRfid, FormatWithoutDataSourceIsNotWritten) {
    DRfidSetting s;
    s.format = u"{0}";
    s.formatType = 1;
    std::string json;
    s.ToJson(json);
    EXPECT_EQ(json.find("format"), std::string::npos);
    EXPECT_EQ(json.find("dataSource"), std::string::npos);
}

TEST(ModelRfid, ReadingRules) {
    struct Case {
        const char* json;
        bool ok;
        int hex, type, mime, formatType;
        const char16_t* dataSource;
        const char16_t* format;
        const char* why;
    } cases[] = {
        {R"({"mimeType":1,"text":"abc"})", true, 0, 0, 1, 0, u"", u"", "absent integers read as 0, hex too"},
        {R"({"mimeType":"1","text":"abc"})", false, 0, 0, 0, 0, u"", u"", "mimeType must be an integer"},
        {R"({"mimeType":1})", false, 0, 0, 0, 0, u"", u"", "text is required"},
        {R"({"mimeType":1,"text":5})", false, 0, 0, 0, 0, u"", u"", "text must be a string"},
        {R"({"mimeType":1,"text":"a","format":"{0}","formatType":2})", true, 0, 0, 1, 0, u"", u"",
         "a format without a data source is ignored"},
        {R"({"mimeType":0,"text":"a","dataSource":"f","format":"{0}","formatType":2,"hex":1,"type":1})", true,
         1, 1, 0, 2, u"f", u"{0}", "full record"},
        {R"({"mimeType":0,"text":"a","dataSource":"f","format":"","formatType":2})", true, 0, 0, 0, 0, u"f",
         u"", "an empty format is not taken"},
        {R"({"mimeType":0,"text":"a","hex":"1","type":1.5})", true, 0, 0, 0, 0, u"", u"",
         "mistyped optional integers stay 0"},
        {R"([1,2])", false, 0, 0, 0, 0, u"", u"", "root must be an object"},
        {R"({"mimeType":1,"text":"a")", false, 0, 0, 0, 0, u"", u"", "malformed"},
        {"", false, 0, 0, 0, 0, u"", u"", "empty"},
    };
    for (const Case& c : cases) {
        DRfidSetting s;
        s.text = u"old";
        EXPECT_EQ(s.FromJson(c.json), c.ok) << c.why;
        EXPECT_EQ(s.valid, c.ok ? 1 : 0) << c.why;
        EXPECT_EQ(s.hex, c.hex) << c.why;
        EXPECT_EQ(s.type, c.type) << c.why;
        EXPECT_EQ(s.mimeType, c.mime) << c.why;
        EXPECT_EQ(s.formatType, c.formatType) << c.why;
        EXPECT_EQ(s.dataSource, c.dataSource) << c.why;
        EXPECT_EQ(s.format, c.format) << c.why;
        if (!c.ok) EXPECT_EQ(s.text, u"") << c.why;
    }
}

TEST(ModelRfid, DeepNestingIsRefusedWithoutCrash) {
    std::string deep(5000, '[');
    DRfidSetting s;
    EXPECT_FALSE(s.FromJson(deep));
}

TEST(ModelRfid, TextsSurviveTheWriterWhateverTheyHold) {
    const std::u16string texts[] = {u"line\nbreak \"quoted\" back\\slash", u"literal \\u4e2d stays literal",
                                    u"emoji \U0001F600 and 中文", u"lone \xD800 surrogate"};
    for (const std::u16string& t : texts) {
        DRfidSetting s;
        s.mimeType = 1;
        s.text = t;
        std::string json;
        s.ToJson(json);
        DRfidSetting back;
        ASSERT_TRUE(back.FromJson(json));
        if (t.find(u'\xD800') == std::u16string::npos) EXPECT_EQ(back.text, t);
    }
    DRfidSetting s;
    s.mimeType = 1;
    s.text = u"中";
    std::string json;
    s.ToJson(json);
    EXPECT_NE(json.find("\"text\" : \"\xE4\xB8\xAD\""), std::string::npos);
}

TEST(ModelElement, HandlesAreDrawnAtTheRotatedCorners) {
    DPaper paper;
    DBox box(&paper, {100, 100}, {200, 150});
    box.angle = 90;  // about (100, 100): the corners go to (100,100) (100,200) (50,200) (50,100)
    tarnok::test::Canvas c(260, 260);
    Gdiplus::Pen pen(Gdiplus::Color(0xff000000), 1.0f);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xff000000));
    box.DrawHandles(*c.g, &pen, &brush, 1.0f);
    for (POINT p : {POINT{100, 100}, POINT{100, 200}, POINT{50, 200}, POINT{50, 100}, POINT{75, 200}}) {
        EXPECT_TRUE(c.Dark(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_FALSE(c.Dark(200, 150));  // the unrotated corner has no handle
    EXPECT_FALSE(c.Dark(100, 150 + 10));
}
