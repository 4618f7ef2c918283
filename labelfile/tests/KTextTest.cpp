#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/TextLayout.h"
#include "labelfile/KText.h"

using namespace tarnok;

namespace {

struct TextCanvas {
    explicit TextCanvas(int w = 300, int h = 300) : bmp(w, h, Gdiplus::PixelFormat24bppRGB), g(&bmp) {
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
    }
    uint32_t At(int x, int y) {
        Gdiplus::Color c;
        bmp.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
    // The box of every pixel that is not the given background; empty when none.
    win::RECT Ink(uint32_t background = 0xFFFFFF) {
        win::RECT r{INT32_MAX, INT32_MAX, -1, -1};
        for (int y = 0; y < static_cast<int>(bmp.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(bmp.GetWidth()); ++x)
                if (At(x, y) != background) {
                    r.left = std::min<int>(r.left, x);
                    r.top = std::min<int>(r.top, y);
                    r.right = std::max<int>(r.right, x + 1);
                    r.bottom = std::max<int>(r.bottom, y + 1);
                }
        return r.right < 0 ? win::RECT{} : r;
    }
    // Rows holding any ink, as [top, bottom) runs.
    std::vector<std::pair<int, int>> InkRuns() {
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        for (int y = 0; y <= static_cast<int>(bmp.GetHeight()); ++y) {
            bool ink = false;
            for (int x = 0;
                 y < static_cast<int>(bmp.GetHeight()) && x < static_cast<int>(bmp.GetWidth()) && !ink; ++x)
                ink = At(x, y) != 0xFFFFFF;
            if (ink && start < 0) start = y;
            if (!ink && start >= 0) {
                runs.emplace_back(start, y);
                start = -1;
            }
        }
        return runs;
    }
    int Count(uint32_t colour) {
        int n = 0;
        for (int y = 0; y < static_cast<int>(bmp.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(bmp.GetWidth()); ++x) n += At(x, y) == colour;
        return n;
    }
    Gdiplus::Bitmap bmp;
    Gdiplus::Graphics g;
};

// A text record in hundredths of a millimetre; at 254 dpi one dot is 10 units.
vmq::TextRecord TextAt(int x, int y, int w, int h, const std::string& content, int lfHeight) {
    vmq::TextRecord r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.content = content;
    win::SetFaceName(r.font, u"Arial");
    r.font.lfHeight = lfHeight;
    r.font.lfWeight = 400;
    return r;
}

}  // namespace

TEST(KText, FontLineHeightFollowsTheTargetDpi) {
    struct Row {
        int dpi, lfHeight, dots, tenths;
        const char* why;
    } rows[] = {
        {203, 317, 25, 32, "9 pt: 25.33 dots"},
        {300, 317, 37, 32, "37.44 dots"},
        {203, 375, 30, 38, "29.97 rounds up; 37.5 tenths away from zero"},
    };
    for (const Row& row : rows) {
        KLabel t(row.dpi, TextAt(0, 0, 1000, 500, "H", row.lfHeight));
        EXPECT_EQ(t.font.lfHeight, row.dots) << row.why;
        EXPECT_EQ(t.fontHeight, row.tenths) << row.why;
    }
    // Two normal lines are two line heights apart: the font is sized by its line.
    vmq::TextRecord r = TextAt(0, 0, 2540, 2540, "H\nH", 317);
    r.singleLine = false;
    KLabel t(203, r);
    TextCanvas c;
    t.Draw(0, &c.g);
    auto runs = c.InkRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].first - runs[0].first, 25, 1);
}

TEST(KText, LoaderRulesForContentAndFormat) {
    vmq::TextRecord v7 = TextAt(0, 0, 100, 100, "默认", 300);
    v7.dataSource = "name";
    v7.format = "{name}!";
    KLabel bound(203, v7);
    EXPECT_EQ(bound.text, u"默认");
    EXPECT_EQ(bound.content, u"默认");
    EXPECT_EQ(bound.format, u"{name}!");

    v7.dataSource = "$打印份数$";  // the pseudo field keeps no format
    EXPECT_TRUE(KLabel(203, v7).format.empty());

    vmq::TextRecord v6 = TextAt(0, 0, 100, 100, "{a}-{b}", 300);
    v6.version = 6;
    v6.dataSource = "a";
    v6.contentIsFormat = true;
    v6.shrinkToFit = true;  // not in a version-6 record
    v6.lineHeight = 150;
    KLabel old(203, v6);
    EXPECT_EQ(old.format, u"{a}-{b}");
    EXPECT_EQ(old.shrinkToFit, 0);
    EXPECT_EQ(old.lineSpacing, 0);
}

TEST(KText, SingleLineShrinkSqueezesToExactlyTheBoxWidth) {
    // At 300 dpi: box at (20, 40), 100 dots wide, far narrower than ten capitals.
    vmq::TextRecord r = TextAt(169, 339, 847, 339, "ABCDEFGHIJ", 339);
    KLabel plain(300, r);
    ASSERT_EQ(plain.xDots, 20);
    ASSERT_EQ(plain.widthDots, 100);
    TextCanvas unshrunk;
    plain.Draw(0, &unshrunk.g);
    win::RECT wide = unshrunk.Ink();

    r.shrinkToFit = true;
    KLabel shrunk(300, r);
    TextCanvas c;
    shrunk.Draw(0, &c.g);
    win::RECT ink = c.Ink();
    // The measured line (with its side padding) fills the box exactly.
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 120);
    EXPECT_GT(ink.right - ink.left, 90);
    EXPECT_NEAR(ink.left - 20, 120 - ink.right, 1);
    EXPECT_NEAR(ink.top, wide.top, 1);  // the height is kept
    EXPECT_NEAR(ink.bottom, wide.bottom, 1);

    // Not shrunk, the line is cut at the box.
    EXPECT_LE(wide.right, 121);
    EXPECT_GE(wide.left, 20);
}

TEST(KText, ReverseAndMonochromeColours) {
    struct Row {
        bool reverse;
        int monochrome;
        int textColor, backgroundColor;
        uint32_t box, glyph;  // ARGB without alpha
        const char* why;
    } rows[] = {
        {true, 0, 0x0000FF, -1, 0xFF0000, 0xFFFFFF, "red text reversed: white on red"},
        {true, 1, 0x0000FF, -1, 0x000000, 0xFFFFFF, "monochrome reverse: white on black"},
        {false, 1, 0x0000FF, 0x00FFFF, 0xFFFFFF, 0x000000, "monochrome: black, no background"},
        {false, 0, 0xFF0000, 0x00FFFF, 0xFFFF00, 0x0000FF, "colours as set (COLORREF order)"},
    };
    for (const Row& row : rows) {
        vmq::TextRecord r = TextAt(100, 100, 2000, 500, "HH", 300);  // at 254 dpi: (10,10) 200x50
        r.inverse = row.reverse;
        r.fillBox = true;
        r.textColor = row.textColor;
        r.backgroundColor = row.backgroundColor;
        KLabel t(254, r);
        TextCanvas c;
        t.Draw(row.monochrome, &c.g);
        EXPECT_EQ(c.At(200, 50), row.box) << row.why;  // inside the box, right of the text
        EXPECT_GT(c.Count(row.glyph), 20) << row.why;
        EXPECT_EQ(c.At(5, 5), 0xFFFFFFu) << row.why;  // outside the box
    }
}

TEST(KText, LineSpacingSpreadsLinesFromTheTop) {
    vmq::TextRecord r = TextAt(100, 100, 2000, 2000, "H H\nH H\nH", 300);
    r.singleLine = false;
    r.vAlign = 2;  // not applied with custom spacing
    KLabel normal(254, r);
    normal.vAlign = 0;
    TextCanvas a;
    normal.Draw(0, &a.g);
    r.lineHeight = 150;
    KLabel spaced(254, r);
    TextCanvas b;
    spaced.Draw(0, &b.g);
    auto n = a.InkRuns(), s = b.InkRuns();
    ASSERT_EQ(n.size(), 3u);
    ASSERT_EQ(s.size(), 3u);
    // Distances from the box top grow by half: the ink offset inside a line cancels.
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(s[i].first - s[0].first, 1.5 * (n[i].first - n[0].first), 1.5) << i;
    EXPECT_NEAR(s[0].first, n[0].first, 1);
}

TEST(KText, MultiLineShrinkStepsDownToFivePixels) {
    const std::u16string words = u"HHH HHH HHH HHH HHH HHH HHH HHH HHH HHH HHH HHH";
    win::LOGFONTW lf;
    win::SetFaceName(lf, u"Arial");
    TextBoxSpec spec;
    spec.singleLine = false;
    spec.shrinkToFit = true;
    spec.lineHeight = 30;
    TextCanvas c;
    const float em = EmSizeForLineHeight(*MakeFontFamily(lf), 0, 30);
    auto heightAt = [&](float size) {
        Gdiplus::Font f(MakeFontFamily(lf).get(), size, 0, Gdiplus::UnitPixel);
        Gdiplus::RectF m;
        c.g.MeasureString(words.c_str(), static_cast<int>(words.size()), &f,
                          Gdiplus::RectF(spec.box.X, spec.box.Y, spec.box.Width, 1e30f), nullptr, &m);
        return m.Height;
    };

    // A box that holds the text at a smaller size: the first whole-pixel step that fits.
    spec.box = Gdiplus::RectF(10, 10, 150, 80);
    TextBoxPlan fits = PlanTextBox(c.g, words, lf, spec);
    EXPECT_LT(fits.emSize, em - 1);
    EXPECT_FLOAT_EQ(em - fits.emSize, std::round(em - fits.emSize));
    EXPECT_LE(heightAt(fits.emSize), 80);
    EXPECT_GT(heightAt(fits.emSize + 1), 80);
    DrawTextBox(c.g, words, lf, spec, 0, static_cast<COLORREF>(-1));
    win::RECT ink = c.Ink();
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 90);
    EXPECT_GT(c.InkRuns().size(), 2u);

    // Too small even at 6 pixels: 5 pixels, and the text overflows the box.
    spec.box = Gdiplus::RectF(10, 10, 60, 4);
    TextBoxPlan tiny = PlanTextBox(c.g, words, lf, spec);
    EXPECT_EQ(tiny.emSize, 5.0f);
    EXPECT_GT(heightAt(5), 4);

    // A font height from a damaged file (about 10^8 pixels) ends the search: a
    // float cannot even step one pixel down from there.
    spec.box = Gdiplus::RectF(10, 10, 150, 80);
    spec.lineHeight = 1.0e8f;
    TextBoxPlan huge = PlanTextBox(c.g, words, lf, spec);
    EXPECT_LE(heightAt(huge.emSize), 80);
    EXPECT_GE(huge.emSize, 5.0f);
}

TEST(KText, RotationAboutTheTopLeftForEveryAngle) {
    // Where the ink of a w x h box at (x, y) must lie, by the angle drawn.
    auto area = [](int angle, int x, int y, int w, int h) {
        switch (angle) {
            case 90:
                return win::RECT{x - h, y, x, y + w};  // clockwise: down and to the left
            case 270:
                return win::RECT{x, y - w, x + h, y};  // up and to the right
            default:
                return win::RECT{x, y, x + w, y + h};
        }
    };
    struct Row {
        int fileAngle, angle;
        const char* why;
    } rows[] = {
        {0, 0, "unrotated"},
        {90, 90, "rotated about the top-left point"},
        {-90, 270, "-90 is 270 and is rotated (it used to be ignored)"},
        {450, 90, "modulo 360"},
    };
    for (int dpi : {203, 300}) {
        for (const Row& row : rows) {
            vmq::TextRecord r = TextAt(1500, 1500, 1000, 300, "HHHH", 250);
            r.angle = row.fileAngle;
            KLabel t(dpi, r);
            EXPECT_EQ(t.angle, row.angle) << row.why;
            TextCanvas c;
            t.Draw(0, &c.g);
            win::RECT ink = c.Ink(), want = area(row.angle, t.xDots, t.yDots, t.widthDots, t.heightDots);
            ASSERT_GT(ink.right, 0) << row.why;
            EXPECT_GE(ink.left, want.left) << dpi << " " << row.why;
            EXPECT_GE(ink.top, want.top) << dpi << " " << row.why;
            EXPECT_LE(ink.right, want.right) << dpi << " " << row.why;
            EXPECT_LE(ink.bottom, want.bottom) << dpi << " " << row.why;
        }
    }
}

TEST(KText, LoneSurrogateDrawsAsReplacementCharacter) {
    for (int spacing : {0, 150}) {
        vmq::TextRecord r = TextAt(100, 100, 2000, 1000, "", 300);
        r.singleLine = false;
        r.lineHeight = spacing;
        KLabel broken(254, r);
        broken.text = std::u16string(u"AB") + char16_t(0xD800) + u"CD";
        KLabel fixed(254, r);
        fixed.text = u"AB\uFFFDCD";
        TextCanvas a, b;
        broken.Draw(0, &a.g);
        fixed.Draw(0, &b.g);
        EXPECT_GT(a.Count(0x000000), 20) << spacing;
        EXPECT_EQ(a.Ink(), b.Ink()) << spacing;
        EXPECT_EQ(a.Count(0x000000), b.Count(0x000000)) << spacing;
    }
    EXPECT_EQ(
        ReplaceLoneSurrogates(std::u16string(u"a") + char16_t(0xDC00) + u"\U0001F600" + char16_t(0xD83D)),
        u"a\uFFFD\U0001F600\uFFFD");
}

TEST(KText, SvgHasRotationBackgroundAndGlyphs) {
    vmq::TextRecord r = TextAt(100, 100, 2000, 500, "HI", 300);
    r.angle = -90;
    r.inverse = true;  // no background colour: the box takes the text colour
    r.fillBox = true;
    r.textColor = 0x0000FF;
    KLabel t(254, r);
    std::string svg;
    t.WriteSvg(svg);
    EXPECT_EQ(
        svg.rfind("<g transform=\"rotate(270 10 10)\"><rect x=\"10\" y=\"10\" width=\"200\" height=\"50\" "
                  "fill=\"rgb(255,0,0)\"/><path d=\"M ",
                  0),
        0u)
        << svg;
    EXPECT_NE(svg.find("stroke=\"none\" fill=\"rgb(255,255,255)\"/></g>"), std::string::npos) << svg;
}
