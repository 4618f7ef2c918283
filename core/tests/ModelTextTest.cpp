// Text elements: layout, setters, handles and drawing.
#include <gtest/gtest.h>

#include "core/DPaper.h"
#include "core/DText.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

namespace {

std::unique_ptr<DLabel> Text(DPaper* paper, int type, const char16_t* content, bool autoSize) {
    auto t = DLabel::Create(paper, type);
    t->autoSize = autoSize;
    t->x = 100;
    t->y = 100;
    t->width = 2000;
    t->height = 318;
    t->SetText(content);
    return t;
}

// Top and bottom rows with dark pixels in a column range; -1 when none.
std::pair<int, int> DarkRows(const Canvas& c, int x0, int x1, int y0, int y1) {
    int top = -1, bottom = -1;
    for (int y = y0; y < y1; ++y) {
        if (c.DarkCount(x0, y, x1 - x0, 1) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return {top, bottom};
}

}  // namespace

TEST(ModelText, DefaultsAndTypes) {
    DPaper paper;
    auto s = DLabel::Create(&paper, kElementSingleLine);
    auto m = DLabel::Create(&paper, kElementMultiLine);
    EXPECT_EQ(DLabel::Create(&paper, 5), nullptr);
    EXPECT_TRUE(s->IsSingleLine());
    EXPECT_FALSE(m->IsSingleLine());
    EXPECT_EQ(s->font.lfHeight, 318);
    EXPECT_EQ(s->font.lfWeight, 400);
    EXPECT_EQ(win::GetFaceName(s->font), u"宋体");
    EXPECT_EQ(s->GetTypeName(), u"文本");
    EXPECT_LT(static_cast<int32_t>(s->backgroundColor), 0);
}

TEST(ModelText, AutoSizeSingleLineIsAsWideAsItsText) {
    DPaper paper;
    auto empty = Text(&paper, kElementSingleLine, u"", true);
    empty->Relayout(true);
    auto i = Text(&paper, kElementSingleLine, u"i", true);
    auto wide = Text(&paper, kElementSingleLine, u"iiiiiiii", true);
    EXPECT_EQ(empty->width, i->width);  // empty text is measured as "i"
    EXPECT_GT(i->width, 0);
    EXPECT_GT(wide->width, 4 * i->width);
    EXPECT_EQ(empty->height, 318);
    EXPECT_EQ(empty->measuredHeight, 318);
    EXPECT_EQ(wide->measuredWidth, wide->width);
}

TEST(ModelText, SettersReportOnlyRealChanges) {
    DPaper paper;
    auto t = Text(&paper, kElementSingleLine, u"abc", false);
    EXPECT_FALSE(t->SetText(u"abc"));
    EXPECT_FALSE(t->SetText(nullptr));
    EXPECT_TRUE(t->SetText(u"abd"));
    EXPECT_TRUE(t->SetDataSource(u"f"));
    EXPECT_FALSE(t->SetDataSource(u"f"));
    EXPECT_TRUE(t->IsDataBound());
    LOGFONTW f = t->font;
    EXPECT_FALSE(t->SetFont(&f));
    EXPECT_FALSE(t->SetFont(nullptr));
    f.lfWeight = 700;
    EXPECT_TRUE(t->SetFont(&f));
}

TEST(ModelText, SingleLineHeightIsTheFontHeight) {
    DPaper paper;
    auto t = Text(&paper, kElementSingleLine, u"abc", false);
    EXPECT_TRUE(t->SetHeight(150));
    EXPECT_EQ(t->height, 200);
    EXPECT_EQ(t->font.lfHeight, 200);
    EXPECT_FALSE(t->SetHeight(200));
    RECT r{10, 20, 1010, 520};
    t->SetRect(&r);
    EXPECT_EQ(t->font.lfHeight, 500);
    EXPECT_EQ(t->Rect(), r);
}

TEST(ModelText, WideningReLaysOutOnlyAlignedText) {
    DPaper paper;
    auto centred = Text(&paper, kElementSingleLine, u"abc", false);
    centred->hAlign = 1;
    centred->Relayout(false);
    int before = centred->measuredX;
    RECT r = centred->Rect();
    r.right += 1000;
    centred->SetRect(&r);
    EXPECT_GT(centred->measuredX, before + 400);

    auto left = Text(&paper, kElementSingleLine, u"abc", false);
    left->measuredX = 77;  // a stale value shows that no re-layout happened
    r = left->Rect();
    r.right += 1000;
    left->SetRect(&r);
    EXPECT_EQ(left->measuredX, 77);
    EXPECT_EQ(left->width, 3000);
}

TEST(ModelText, MultiLineAutoSizeIgnoresSetRectButMoves) {
    DPaper paper;
    auto t = Text(&paper, kElementMultiLine, u"line one\nline two", true);
    t->Relayout(true);
    RECT before = t->Rect();
    EXPECT_GT(t->height, 318 * 3 / 2);  // two lines
    RECT r{0, 0, 50, 50};
    t->SetRect(&r);
    EXPECT_EQ(t->Rect(), before);
    t->Offset(10, 20);
    EXPECT_EQ(t->x, before.left + 10);
    EXPECT_TRUE(t->SetHeight(900));  // ignored, but reported
    EXPECT_EQ(t->Rect().bottom - t->Rect().top, before.bottom - before.top);
    DHitInfo hit;
    EXPECT_FALSE(t->HitTestHandle({t->x, t->y}, &hit, 1.0f, false));
}

TEST(ModelText, AutoSizeSingleLineHasOnlyHeightHandlesAndMeasuredBody) {
    DPaper paper;
    auto t = Text(&paper, kElementSingleLine, u"abcdef", true);
    RECT r = t->Rect();
    int midX = (r.left + r.right) / 2;
    DHitInfo hit;
    EXPECT_FALSE(t->HitTestHandle({r.left, r.top}, &hit, 1.0f, false));
    ASSERT_TRUE(t->HitTestHandle({midX, r.top}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleTop);
    ASSERT_TRUE(t->HitTestHandle({midX, r.bottom + 5}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleBottom);
    EXPECT_TRUE(t->Contains({midX, r.top + 10}, 1.0f));
    EXPECT_FALSE(t->Contains({r.right + 10, r.top + 10}, 1.0f));
}

TEST(ModelText, CopiesResetTheMeasuredOffset) {
    DPaper paper;
    auto t = Text(&paper, kElementSingleLine, u"abc", false);
    t->measuredX = 5;
    t->measuredY = 6;
    t->measuredWidth = 7;
    auto copy = DLabel::CopyAs(*t, kElementSingleLine);
    EXPECT_EQ(copy->id, t->id);
    EXPECT_EQ(copy->measuredX, 0);
    EXPECT_EQ(copy->measuredY, 0);
    EXPECT_EQ(copy->measuredWidth, 7);
    EXPECT_EQ(copy->content, u"abc");
    DLabelSingleline dup(*t, paper.NewId());
    EXPECT_NE(dup.id, t->id);
}

TEST(ModelText, InverseTextIsWhiteOnTheOldTextColour) {
    DPaper paper;
    auto t = Text(&paper, kElementSingleLine, u"HHHH", false);
    t->inverse = 1;
    t->fillBox = 1;
    t->textColor = win::RGB(0, 0, 128);
    COLORREF text, back;
    t->DrawColors(text, back);
    EXPECT_EQ(text, 0xFFFFFFu);
    EXPECT_EQ(back, win::RGB(0, 0, 128));
    Canvas c(300, 60);
    t->Draw(*c.g, false, 0.1f);  // box at (10,10), 200 x 32 px
    EXPECT_EQ(c.At(12, 12), 0x000080u);
    EXPECT_EQ(c.At(205, 38), 0x000080u);  // the whole box with fillBox
    EXPECT_EQ(c.At(250, 20), 0xFFFFFFu);
    int white = 0;
    for (int x = 10; x < 60; ++x) white += c.At(x, 26) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 2);  // the glyphs are white
}

TEST(ModelText, ShrinkToFitSingleLineStaysInItsBox) {
    DPaper paper;
    auto probe = Text(&paper, kElementSingleLine, u"HHHHHHHH", true);
    int natural = probe->width;
    auto t = Text(&paper, kElementSingleLine, u"HHHHHHHH", false);
    t->width = natural / 2;
    t->shrinkToFit = 1;
    Canvas c(400, 60);
    t->Draw(*c.g, false, 0.1f);
    int boxRight = 10 + (natural / 2 + 5) / 10;
    EXPECT_EQ(c.DarkCount(boxRight + 2, 0, 400 - boxRight - 2, 60), 0);
    EXPECT_GT(c.DarkCount(10, 0, boxRight - 10, 60), 0);
    EXPECT_GT(c.DarkCount(boxRight - 12, 0, 10, 60), 0);  // reaches the box's right end
    Canvas natural_(400, 60);
    probe->Draw(*natural_.g, false, 0.1f);
    EXPECT_EQ(DarkRows(c, 0, 400, 0, 60), DarkRows(natural_, 0, 400, 0, 60));  // full height kept
}

TEST(ModelText, LineHeightStretchesLineDistances) {
    DPaper paper;
    auto make = [&](int lineHeight) {
        auto t = Text(&paper, kElementMultiLine, u"H\nH", false);
        t->width = 1000;
        t->height = 2000;
        t->lineHeight = lineHeight;
        return t;
    };
    auto secondLineTop = [](const DLabel& t) {
        Canvas c(200, 300);
        t.Draw(*c.g, false, 0.1f);
        auto first = DarkRows(c, 0, 200, 0, 300);
        // The second line starts at the first dark row after a gap below the first line.
        int y = first.first;
        while (y < 300 && c.DarkCount(0, y, 200, 1) > 0) ++y;
        while (y < 300 && c.DarkCount(0, y, 200, 1) == 0) ++y;
        return std::make_pair(first.first, y);
    };
    auto normal = secondLineTop(*make(0));
    auto hundred = secondLineTop(*make(100));
    auto stretched = secondLineTop(*make(150));
    EXPECT_EQ(normal, hundred);
    double base = normal.second - 10;  // distance from the box's top (y = 10 px)
    double tall = stretched.second - 10;
    EXPECT_NEAR(tall / base, 1.5, 0.15);
}

// A damaged value still shows: the unpaired surrogate is drawn as U+FFFD
// instead of the whole text being dropped.
TEST(ModelText, UnpairedSurrogateWithLineHeightDrawsAsReplacement) {
    DPaper paper;
    auto draw = [&paper](const std::u16string& text) {
        auto t = Text(&paper, kElementMultiLine, text.c_str(), false);
        t->width = 1000;
        t->height = 1000;
        t->lineHeight = 150;
        Canvas c(200, 200);
        t->Draw(*c.g, false, 0.1f);
        return c.DarkCount(0, 0, 200, 200);
    };
    const int broken = draw(std::u16string(u"AB") + char16_t(0xD800) + u"C");
    EXPECT_GT(broken, 0);
    EXPECT_EQ(broken, draw(u"AB\uFFFDC"));
}

TEST(ModelText, MultiLineShrinkToFitNeverGoesBelowFivePixels) {
    DPaper paper;
    auto t = Text(&paper, kElementMultiLine, u"HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH", false);
    t->width = 600;
    t->height = 100;  // 10 px at scale 0.1: far too low
    t->shrinkToFit = 1;
    Canvas c(200, 200);
    t->Draw(*c.g, false, 0.1f);
    EXPECT_GT(c.DarkCount(0, 0, 200, 200), 0);
}

TEST(ModelText, DefaultContentIsShownThroughTheFormatRule) {
    DPaper paper;
    struct Case {
        int formatType;
        const char16_t* format;
        const char16_t* shown;
        const char* why;
    } cases[] = {
        {0, u"", u"A-17", "no rule: the typed content"},
        {0, u"No. {0} / {\"其他\"}", u"No. A-17 / ", "template: own field, missing field empty"},
        {1, u"function format(r) return r['编号'] .. '!' end", u"A-17!", "Lua script"},
        {1, u"this is not lua", u"", "a broken script shows nothing"},
    };
    for (const Case& c : cases) {
        auto t = Text(&paper, kElementSingleLine, u"old", true);
        t->dataSource = u"编号";
        t->defaultContent = u"A-17";
        t->formatType = static_cast<uint8_t>(c.formatType);
        t->format = c.format;
        t->ApplyDefaultContent();
        EXPECT_EQ(t->content, c.shown) << c.why;
    }
}

// A text fitted to its box at one scale keeps its last letter at every other:
// the box rounded to whole pixels (and the width to label units) must still
// hold the line it was measured for, on the canvas at any zoom and on the page.
TEST(ModelText, FittedLineKeepsItsLastLetterAtEveryScale) {
    DPaper paper;
    auto fitted = Text(&paper, kElementSingleLine, u"Lot 42 - sample", false);
    fitted->font.lfHeight = win::MulDiv(12, 2540, 72);  // 宋体 12 pt
    fitted->height = fitted->font.lfHeight;
    fitted->width = 20000;
    static_cast<DLabelSingleline*>(fitted.get())->Relayout(true);
    auto wide = Text(&paper, kElementSingleLine, u"Lot 42 - sample", false);
    wide->font = fitted->font;
    wide->height = fitted->height;
    wide->width = fitted->width * 2;  // room to spare, left aligned
    wide->hAlign = fitted->hAlign = 0;
    // The rightmost dark column of the text drawn at scale s.
    auto rightInk = [](const DLabel& e, float s) {
        const int w = static_cast<int>((e.x + e.width) * s) + 20,
                  h = static_cast<int>((e.y + e.height) * s) + 10;
        Canvas c(w, h);
        e.Draw(*c.g, false, s);
        for (int x = w - 1; x >= 0; --x)
            if (c.DarkCount(x, 0, 1, h) > 0) return x;
        return -1;
    };
    int failures = 0;
    for (float s = 0.03f; s < 1.2f && failures < 5; s += 0.0071f) {
        const int whole = rightInk(*wide, s);
        const int shown = rightInk(*fitted, s);
        if (shown < whole - 1) {
            ++failures;
            ADD_FAILURE() << "at scale " << s << " the text ends at " << shown << " instead of " << whole;
        }
    }
}
