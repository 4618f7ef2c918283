// The text layout shared by the designer, the print side and the raster: where
// the three differ, and the mends the designer gets through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/DPaper.h"
#include "core/DText.h"
#include "core/TextLayout.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

namespace {

LOGFONTW Arial() {
    LOGFONTW lf{};
    lf.lfWeight = 400;
    win::SetFaceName(lf, u"Arial");
    return lf;
}

// Top and bottom rows with ink; {-1, -1} when none.
std::pair<int, int> InkRows(const Canvas& c, int w, int h) {
    int top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        if (c.DarkCount(0, y, w, 1) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return {top, bottom};
}

// A text too tall for its box shrinks whatever its vertical alignment: the
// height a size needs is measured from the box's top, not half way down a box
// of unlimited height (where a centred text measured no height at all).
TEST(TextLayout, ShrinkToFitWorksForEveryVerticalAlignment) {
    const std::u16string words = u"HHH HHH HHH HHH HHH HHH HHH HHH HHH HHH";
    TextBoxSpec spec;
    spec.singleLine = false;
    spec.shrinkToFit = true;
    spec.lineHeight = 30;
    spec.box = Gdiplus::RectF(10, 20, 150, 70);
    const float normal = EmSizeForLineHeight(*MakeFontFamily(Arial()), 0, 30);
    float fromTop = 0;
    for (int vAlign : {0, 1, 2}) {
        spec.vAlign = vAlign;
        Canvas c(200, 120);
        const TextBoxPlan plan = PlanTextBox(*c.g, words, Arial(), spec);
        EXPECT_LT(plan.emSize, normal - 1) << vAlign;
        if (vAlign == 0) fromTop = plan.emSize;
        EXPECT_EQ(plan.emSize, fromTop) << "the size does not depend on the alignment, " << vAlign;
        DrawTextBox(*c.g, words, Arial(), spec, 0, static_cast<COLORREF>(0x00C0C0C0));
        // The grey background is the text's own box, inside the element's box.
        EXPECT_GE(plan.background.Y, 20 - 0.5f) << vAlign;
        EXPECT_LE(plan.background.Y + plan.background.Height, 90 + 0.5f) << vAlign;
        auto [top, bottom] = InkRows(c, 200, 120);
        EXPECT_GE(top, 20) << vAlign;
        EXPECT_LE(bottom, 90) << vAlign;
    }
}

// Auto size: the print side measures a single line with the box height and a
// multi-line text in the box; the designer measures both at the origin without
// a box, and an empty multi-line text as "i".
TEST(TextLayout, AutoSizeBackgroundOfDesignerAndPrintSide) {
    const std::u16string longLine = u"WWWWWWWWWWWWWWWWWWWW";
    Canvas c(10, 10);
    struct Row {
        bool singleLine, designer;
        std::u16string text;
        const char* why;
    } const rows[] = {
        {true, false, longLine, "print side single line: the box height"},
        {true, true, longLine, "designer single line: the measured height"},
        {false, false, longLine, "print side multi-line: wrapped in the box"},
        {false, true, longLine, "designer multi-line: one unwrapped line"},
        {false, true, u"", "designer, empty: the box of an \"i\""},
    };
    for (const Row& r : rows) {
        TextBoxSpec spec;
        spec.box = Gdiplus::RectF(0, 0, 100, 200);
        spec.lineHeight = 30;
        spec.autoSize = true;
        spec.singleLine = r.singleLine;
        spec.autoSizeUnbounded = r.designer;
        const Gdiplus::RectF b = PlanTextBox(*c.g, r.text, Arial(), spec).background;
        if (r.text.empty()) {
            EXPECT_GT(b.Width, 3) << r.why;
            EXPECT_NEAR(b.Height, 30, 1) << r.why;
        } else if (r.singleLine) {
            EXPECT_GT(b.Width, 300) << r.why;
            EXPECT_NEAR(b.Height, r.designer ? 30 : 200, 1) << r.why;
        } else if (r.designer) {
            EXPECT_GT(b.Width, 300) << r.why;
            EXPECT_NEAR(b.Height, 30, 1) << r.why;
        } else {
            EXPECT_LE(b.Width, 100) << r.why;
            EXPECT_GT(b.Height, 60) << r.why;
        }
    }
}

// A single line in its box (not auto size): the background is the whole box,
// or the measured text across and the whole box down, for the designer, the
// page and the raster alike; never only one line high.
TEST(TextLayout, SingleLineBackgroundTakesTheBoxHeight) {
    Canvas c(10, 10);
    const struct {
        bool fillBox;
        int hAlign;
        const char* why;
    } rows[] = {
        {false, 0, "measured text, left"},
        {false, 2, "measured text, right"},
        {true, 1, "the whole box"},
    };
    for (const auto& r : rows) {
        TextBoxSpec spec;
        spec.box = Gdiplus::RectF(10, 20, 300, 120);
        spec.lineHeight = 30;
        spec.fillBox = r.fillBox;
        spec.hAlign = r.hAlign;
        const Gdiplus::RectF b = PlanTextBox(*c.g, u"AB", Arial(), spec).background;
        EXPECT_EQ(b.Y, 20) << r.why;
        EXPECT_EQ(b.Height, 120) << r.why;
        if (r.fillBox) {
            EXPECT_EQ(b.X, 10) << r.why;
            EXPECT_EQ(b.Width, 300) << r.why;
        } else {
            EXPECT_LT(b.Width, 100) << r.why;
            EXPECT_NEAR(r.hAlign == 0 ? b.X : b.X + b.Width, r.hAlign == 0 ? 10 : 310, 1) << r.why;
        }
    }
}

// The designer's multi-line shrink stepped one pixel at a time from the font
// size; from 2^24 pixels up a float cannot step down, and drawing never ended.
TEST(TextLayout, DesignerShrinkEndsOnAHugeFont) {
    DPaper paper;
    auto t = DLabel::Create(&paper, kElementMultiLine);
    t->x = 0;
    t->y = 0;
    t->width = 1500;
    t->height = 600;
    t->font.lfHeight = 1 << 28;  // about 2.3e7 pixels at scale 0.1
    t->shrinkToFit = 1;
    t->content = u"HH HH HH";
    Canvas c(200, 100);
    t->Draw(*c.g, false, 0.1f);
    auto [top, bottom] = InkRows(c, 200, 100);
    EXPECT_GE(top, 0) << "drawn at the first size that fits";
    EXPECT_LE(bottom, 60);
}

// The pixels of a canvas, row after row.
std::vector<uint8_t> Pixels(const Canvas& c) {
    const int w = static_cast<int>(c.bitmap->GetWidth()), h = static_cast<int>(c.bitmap->GetHeight());
    const Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData d;
    std::vector<uint8_t> out;
    if (c.bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &d) != Gdiplus::Ok)
        return out;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(d.Scan0) + static_cast<ptrdiff_t>(y) * d.Stride;
        out.insert(out.end(), row, row + 3 * w);
    }
    c.bitmap->UnlockBits(&d);
    return out;
}

// A text drawn without a background skips the measures that only size the
// background; what it paints is the same, pixel for pixel, in every mode, on
// one-bit (printer) and smoothed graphics alike.
TEST(TextLayout, SkippingTheUnusedBackgroundPaintsTheSamePixels) {
    struct Layout {
        const char* why;
        TextBoxSpec spec;
    };
    const Gdiplus::RectF box(6, 4, 180, 60);
    const Layout layouts[] = {
        {"one line in the box, centred", {.box = box, .hAlign = 1, .vAlign = 1, .singleLineVAlign = true}},
        {"one line, auto size", {.box = box, .autoSize = true}},
        {"one line squeezed or fitted", {.box = box, .shrinkToFit = true, .hAlign = 2}},
        {"lines in the box, far", {.box = box, .singleLine = false, .hAlign = 2, .vAlign = 2}},
        {"lines shrunk to fit", {.box = box, .singleLine = false, .shrinkToFit = true, .vAlign = 1}},
        {"lines spaced 150%", {.box = box, .singleLine = false, .lineSpacing = 150}},
        {"lines, auto size", {.box = box, .singleLine = false, .autoSize = true}},
        {"lines, auto size unbounded",
         {.box = box, .singleLine = false, .autoSize = true, .autoSizeUnbounded = true}},
    };
    const std::u16string texts[] = {u"Item 0000042", u"品名 苹果 Apple 12kg",
                                    u"HHHH HHHH HHHH HHHH HHHH HHHH", u"a\r\nb c\r\n\r\n末行"};
    struct Face {
        const char16_t* name;
        int32_t weight;
        uint8_t italic;
    };
    const Face faces[] = {{u"Arial", 400, 0}, {u"宋体", 700, 0}, {u"微软雅黑", 400, 1}};
    for (const Layout& l : layouts) {
        for (const Face& f : faces) {
            LOGFONTW lf{};
            lf.lfWeight = f.weight;
            lf.lfItalic = f.italic;
            win::SetFaceName(lf, f.name);
            for (float lineHeight : {9.0f, 23.0f, 41.0f}) {
                for (const std::u16string& text : texts) {
                    for (bool mono : {true, false}) {
                        TextBoxSpec spec = l.spec;
                        spec.lineHeight = lineHeight;
                        std::vector<uint8_t> pixels[2];
                        for (int skip = 0; skip < 2; ++skip) {
                            spec.backgroundUnused = skip != 0;
                            Canvas c(200, 80);
                            if (mono)
                                c.g->SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
                            const TextBoxPlan plan = PlanTextBox(*c.g, text, lf, spec);
                            PaintTextBox(*c.g, text, plan, spec, 0, static_cast<COLORREF>(-1));
                            pixels[skip] = Pixels(c);
                        }
                        ASSERT_FALSE(pixels[0].empty());
                        EXPECT_TRUE(pixels[0] == pixels[1])
                            << l.why << ", " << lineHeight << " px, face " << (&f - faces) << ", text "
                            << (&text - texts) << (mono ? ", one-bit" : ", smoothed");
                    }
                }
            }
        }
    }
}

}  // namespace

// A wrapped text breaks its lines, and shows or leaves out the lines that run
// out of its box, where its box in label units does: the same lines at every
// scale, whether the device rounds its box and font (a printer's dots) or
// scales them exactly (the designer at a zoom). A line that does not show
// keeps its break, so the others keep their places.
TEST(TextLayout, WrappedTextShowsTheSameLinesAtEveryScale) {
    LOGFONTW lf{};
    lf.lfWeight = 400;
    win::SetFaceName(lf, u"宋体");
    const float em = EmSizeForLineHeight(*MakeFontFamily(lf), 0, 300);
    // Four characters and a half across (with the format's padding of a sixth
    // of an em each side), a little less than two lines of 300 down.
    const TextUnits units{em * (4.5f + 1.0f / 3), 300, 590};
    const struct {
        const char* what;
        std::u16string text;
        int vAlign;
        int lineSpacing;
        std::u16string shown;
    } cases[] = {
        {"fits", u"一二三", 0, 0, u"一二三"},
        {"a third line below the box", u"一二三四五六七八九十", 0, 0, u"一二三四\n五六七八\n"},
        {"its own break", u"一二\n三四五六七", 0, 0, u"一二\n三四五六\n"},
        {"spaced lines", u"一二三四五六七八九十", 0, 150, u"一二三四\n五六七八\n"},
        {"centred, every line partly in", u"一二三四五六七八九十", 1, 0, u"一二三四\n五六七八\n九十"},
        {"centred, a line out above and below", u"一二三四五六七八九十一二三四五六七", 1, 0,
         u"\n五六七八\n九十一二\n三四五六\n"},
        {"at the bottom, the first line out", u"一二三四五六七八九十", 2, 0, u"\n五六七八\n九十"},
    };
    for (const auto& c : cases) {
        for (float scale : {1.0f, 203.0f / 2540, 96.0f / 2540, 1.5f * 96 / 2540, 300.0f / 2540}) {
            for (bool rounded : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale) +
                             (rounded ? ", rounded" : ""));
                TextBoxSpec spec;
                spec.singleLine = false;
                spec.vAlign = c.vAlign;
                spec.lineSpacing = c.lineSpacing;
                spec.units = units;
                spec.box =
                    Gdiplus::RectF(0, 0, std::round(units.width * scale), std::round(units.height * scale));
                spec.lineHeight = rounded ? std::round(300 * scale) : 300 * scale;
                const TextBoxPlan plan = PlanTextBox(MeasuringGraphics(), c.text, lf, spec);
                EXPECT_TRUE(plan.cut);
                EXPECT_EQ(plan.shown, c.shown);
                EXPECT_EQ(plan.mode, c.lineSpacing ? TextBoxPlan::Spaced : TextBoxPlan::InBox);
            }
        }
    }
}
