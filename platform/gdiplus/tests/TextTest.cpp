// Text of the drawing layer: faces through the project's fonts file, GDI-style
// metrics, measuring, character ranges, drawing and glyph outlines.
// The expected metrics are those of the fonts the fonts file binds: Liberation
// Sans has Arial's metrics (2048 units, 1854 / 434 / 2355); the Noto CJK faces
// are laid out on their ideographic em box (1000 units, 880 / 120), one em per
// line as the Chinese faces they stand in for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

// Advance widths of "Hello World" in Liberation Sans / Arial, design units.
constexpr double kHelloWorldUnits = 1479 + 1139 + 455 + 455 + 1139 + 569 + 1933 + 1139 + 682 + 455 + 1139;

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
    int grayPixels = 0;                                          // neither black nor white
    bool Empty() const { return right < 0; }
};

// Scans a 24bpp bitmap cleared to white for non-white pixels.
InkBox ScanInk(Bitmap& bitmap) {
    InkBox ink;
    Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    BitmapData data;
    EXPECT_EQ(Ok, bitmap.LockBits(&all, ImageLockModeRead, PixelFormat24bppRGB, &data));
    for (INT y = 0; y < all.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(data.Scan0) + y * data.Stride;
        for (INT x = 0; x < all.Width; ++x) {
            const uint8_t* p = row + 3 * x;
            bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (white) continue;
            if (!black) ++ink.grayPixels;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    bitmap.UnlockBits(&data);
    return ink;
}

std::string Narrow(const WCHAR* s) {
    std::string out;
    for (; *s; ++s) out += *s < 128 ? static_cast<char>(*s) : '?';
    return out;
}

// The glyph outlines of a sample in a face, to tell which font really drew it.
std::vector<PointF> Outline(const WCHAR* face) {
    FontFamily family(face);
    GraphicsPath path;
    path.AddString(u"标A", -1, &family, FontStyleRegular, 100, PointF(0, 0),
                   StringFormat::GenericTypographic());
    return path.Points();
}

TEST(TextFaces, FontsFileBindsFacesAndMetricsFollowTheFace) {
    struct Case {
        const WCHAR* face;
        const WCHAR* font;  // the installed font that must draw it
        bool available;
        uint16_t em, ascent, descent, lineSpacing;
    } cases[] = {
        {u"宋体", u"Noto Serif CJK SC", true, 1000, 880, 120, 1000},
        {u"SimSun", u"Noto Serif CJK SC", true, 1000, 880, 120, 1000},
        {u"楷体", u"Noto Serif CJK SC", true, 1000, 880, 120, 1000},
        {u"黑体", u"Noto Sans CJK SC", true, 1000, 880, 120, 1000},
        {u"Microsoft YaHei", u"Noto Sans CJK SC", true, 1000, 880, 120, 1000},
        // Arial's own metrics: the hhea line gap becomes external leading.
        {u"Arial", u"Liberation Sans", true, 2048, 1854, 434, 2355},
        {u"Times New Roman", u"Liberation Serif", true, 2048, 1825, 443, 2355},
        {u"Courier New", u"Liberation Mono", true, 2048, 1705, 615, 2320},
        {u"No Such Face 42", u"Liberation Sans", false, 2048, 1854, 434, 2355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.font));
        FontFamily family(c.face);
        EXPECT_EQ(Ok, family.GetLastStatus());
        EXPECT_EQ(c.available, family.IsAvailable());
        EXPECT_EQ(c.em, family.GetEmHeight(FontStyleRegular));
        EXPECT_EQ(c.ascent, family.GetCellAscent(FontStyleRegular));
        EXPECT_EQ(c.descent, family.GetCellDescent(FontStyleRegular));
        EXPECT_EQ(c.lineSpacing, family.GetLineSpacing(FontStyleRegular));
        std::vector<PointF> drawn = Outline(c.face);
        EXPECT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn == Outline(c.font)) << "drawn by another font";
    }
    EXPECT_FALSE(Outline(u"宋体") == Outline(u"黑体")) << "serif and sans faces stay apart";
    WCHAR name[win::LF_FACESIZE];
    FontFamily missing(u"No Such Face 42");
    ASSERT_EQ(Ok, missing.GetFamilyName(name));
    EXPECT_EQ("Liberation Sans", Narrow(name)) << "a fallback reports the face it really uses";
    FontFamily song(u"宋体");
    ASSERT_EQ(Ok, song.GetFamilyName(name));
    EXPECT_EQ(std::u16string(u"宋体"), std::u16string(name));
    EXPECT_TRUE(FontFamily::GenericSansSerif()->IsAvailable());
}

TEST(TextFaces, FontHeightsAndGdiCellHeight) {
    Font pixels(u"Arial", 100, FontStyleRegular, UnitPixel);
    EXPECT_NEAR(100.0 * 2355 / 2048, pixels.GetHeight(96.0f), 1e-3);
    Font points(u"Arial", 72, FontStyleBold, UnitPoint);
    EXPECT_NEAR(300.0 * 2355 / 2048, points.GetHeight(300.0f), 1e-2) << "72 pt is one inch at any dpi";
    Font bad(u"Arial", 0, FontStyleRegular, UnitPixel);
    EXPECT_EQ(InvalidParameter, bad.GetLastStatus());

    win::LOGFONTW lf;
    win::SetFaceName(lf, u"Arial");
    lf.lfHeight = -100;  // character height: em 100 -> 90.5 + 21.2
    EXPECT_EQ(91 + 21, GdiTextHeight(lf));
    lf.lfHeight = 100;  // cell height
    EXPECT_EQ(100, GdiTextHeight(lf));
}

TEST(TextMeasure, AsciiLineFollowsAdvanceWidthsPaddingAndScale) {
    Graphics g;
    const double advance = kHelloWorldUnits / 2048.0;  // per pixel of em
    for (double em : {10.0, 100.0, 333.0}) {
        SCOPED_TRACE(em);
        Font font(u"Arial", static_cast<REAL>(em), FontStyleRegular, UnitPixel);
        RectF box;
        ASSERT_EQ(Ok, g.MeasureString(u"Hello World", -1, &font, PointF(0, 0),
                                      StringFormat::GenericTypographic(), &box));
        EXPECT_NEAR(advance * em, box.Width, 1e-3 * em) << "no kerning, no hinting of metrics";
        EXPECT_NEAR(em * 2355 / 2048, box.Height, 1e-3 * em);
        RectF padded;
        ASSERT_EQ(Ok, g.MeasureString(u"Hello World", -1, &font, PointF(5, 7), &padded));
        EXPECT_NEAR(box.Width + em / 3, padded.Width, 1e-3 * em) << "default format pads 1/6 em each side";
        EXPECT_FLOAT_EQ(5, padded.X);
        EXPECT_FLOAT_EQ(7, padded.Y);
    }
}

TEST(TextMeasure, WrappingTrimmingAndTrailingSpaces) {
    Graphics g;
    Font font(u"Arial", 100, FontStyleRegular, UnitPixel);
    const double line = 100.0 * 2355 / 2048;
    RectF box;
    INT fitted = 0, lines = 0;
    // Wraps at the space: "Hello" / "World".
    ASSERT_EQ(
        Ok, g.MeasureString(u"Hello World", 11, &font, RectF(0, 0, 300, 0), nullptr, &box, &fitted, &lines));
    EXPECT_EQ(2, lines);
    EXPECT_EQ(11, fitted);
    EXPECT_NEAR(2 * line, box.Height, 1e-3);
    EXPECT_LE(box.Width, 300);
    // A box 1.04 lines high: the second line shows in part (measured to the
    // box's bottom); with LineLimit only whole lines are laid out.
    ASSERT_EQ(Ok, g.MeasureString(u"Hello World", 11, &font, RectF(0, 0, 300, 120), nullptr, &box, &fitted,
                                  &lines));
    EXPECT_EQ(2, lines);
    EXPECT_NEAR(120, box.Height, 1e-3);
    StringFormat wholeLines(StringFormatFlagsLineLimit);
    ASSERT_EQ(Ok, g.MeasureString(u"Hello World", 11, &font, RectF(0, 0, 300, 120), &wholeLines, &box,
                                  &fitted, &lines));
    EXPECT_EQ(1, lines);
    EXPECT_EQ(6, fitted);
    EXPECT_NEAR(line, box.Height, 1e-3);
    // No wrapping: the line is cut after the whole characters that fit.
    StringFormat noWrap(StringFormatFlagsNoWrap);
    ASSERT_EQ(
        Ok, g.MeasureString(u"Hello World", 11, &font, RectF(0, 0, 300, 0), &noWrap, &box, &fitted, &lines));
    EXPECT_EQ(1, lines);
    EXPECT_EQ(6, fitted) << "\"Hello \" fits, \"W\" does not";
    EXPECT_NEAR((1479 + 1139 + 455 + 455 + 1139) / 20.48 + 100.0 / 3, box.Width, 1e-2)
        << "the cut space is not measured";
    // Trailing spaces count only with MeasureTrailingSpaces.
    RectF plain, spaced;
    StringFormat trailing(StringFormatFlagsMeasureTrailingSpaces);
    g.MeasureString(u"Hi  ", -1, &font, PointF(0, 0), nullptr, &plain);
    g.MeasureString(u"Hi  ", -1, &font, PointF(0, 0), &trailing, &spaced);
    EXPECT_NEAR(2 * 569 / 20.48, spaced.Width - plain.Width, 1e-2);
    // Nothing to measure.
    ASSERT_EQ(Ok, g.MeasureString(u"", 0, &font, PointF(3, 4), nullptr, &box));
    EXPECT_EQ(RectF(3, 4, 0, 0).Width, box.Width);
    EXPECT_EQ(0, box.Height);
    EXPECT_EQ(InvalidParameter, g.MeasureString(nullptr, 3, &font, PointF(0, 0), nullptr, &box));
}

TEST(TextMeasure, AlignmentShiftsTheBoxInTheLayoutRectangle) {
    Graphics g;
    Font font(u"Arial", 40, FontStyleRegular, UnitPixel);
    RectF natural;
    g.MeasureString(u"Label", -1, &font, PointF(0, 0), &natural);
    const RectF layout(10, 20, 400, 200);
    struct Case {
        StringAlignment align, lineAlign;
        double x, y;
    } cases[] = {
        {StringAlignmentNear, StringAlignmentNear, 10, 20},
        {StringAlignmentCenter, StringAlignmentCenter, 10 + (400 - natural.Width) / 2,
         20 + (200 - natural.Height) / 2},
        {StringAlignmentFar, StringAlignmentFar, 410 - natural.Width, 220 - natural.Height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        StringFormat format;
        format.SetAlignment(c.align);
        format.SetLineAlignment(c.lineAlign);
        RectF box;
        ASSERT_EQ(Ok, g.MeasureString(u"Label", -1, &font, layout, &format, &box));
        EXPECT_NEAR(c.x, box.X, 1e-3);
        EXPECT_NEAR(c.y, box.Y, 1e-3);
        EXPECT_NEAR(natural.Width, box.Width, 1e-3);
    }
    // About a point (empty layout rectangle): centred on it, or ending at it.
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    RectF box;
    g.MeasureString(u"Label", -1, &font, PointF(100, 100), &centred, &box);
    EXPECT_NEAR(100 - natural.Width / 2, box.X, 1e-3);
    EXPECT_NEAR(100 - natural.Height / 2, box.Y, 1e-3);
}

TEST(TextMeasure, CharacterRangesAdvanceAndSurrogatePairIsOneCharacter) {
    Graphics g;
    Font font(u"Arial", 40, FontStyleRegular, UnitPixel);
    const WCHAR* text = u"AB\U0001F600C";  // the emoji is units 2 and 3
    CharacterRange ranges[] = {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {2, 1}, {3, 1}, {0, 0}};
    StringFormat format;
    ASSERT_EQ(Ok, format.SetMeasurableCharacterRanges(7, ranges));
    Region regions[7];
    ASSERT_EQ(Ok, g.MeasureCharacterRanges(text, -1, &font, RectF(0, 0, 0, 0), &format, 7, regions));
    RectF b[7];
    for (int i = 0; i < 7; ++i) regions[i].GetBounds(&b[i]);
    EXPECT_NEAR(40.0 / 6, b[0].X, 1e-3) << "after the left padding";
    EXPECT_NEAR(1366 / 2048.0 * 40, b[0].Width, 1e-3) << "A's advance";
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(b[i - 1].X + b[i - 1].Width, b[i].X, 1e-3) << "range " << i;
        EXPECT_GT(b[i].Width, 0);
        EXPECT_NEAR(40.0 * 2355 / 2048, b[i].Height, 1e-3);
    }
    for (int i : {4, 5}) {
        EXPECT_EQ(b[2].X, b[i].X) << "half a pair measures the whole glyph";
        EXPECT_EQ(b[2].Width, b[i].Width);
    }
    EXPECT_TRUE(regions[6].IsEmpty());

    // Wrapped onto a second line, the second word starts at the left again, lower.
    CharacterRange words[] = {{0, 1}, {6, 1}};
    format.SetMeasurableCharacterRanges(2, words);
    ASSERT_EQ(Ok,
              g.MeasureCharacterRanges(u"Hello World", -1, &font, RectF(0, 0, 150, 0), &format, 2, regions));
    regions[0].GetBounds(&b[0]);
    regions[1].GetBounds(&b[1]);
    EXPECT_EQ(b[0].X, b[1].X);
    EXPECT_NEAR(b[0].Y + b[0].Height, b[1].Y, 1e-3);

    // Limits: 32 ranges at most; ranges inside the text; one region per range.
    CharacterRange many[33];
    EXPECT_EQ(ValueOverflow, format.SetMeasurableCharacterRanges(33, many));
    EXPECT_EQ(2, format.GetMeasurableCharacterRangeCount()) << "left unchanged";
    EXPECT_EQ(InvalidParameter, g.MeasureCharacterRanges(u"Hi", -1, &font, RectF(), &format, 2, regions));
    EXPECT_EQ(InvalidParameter,
              g.MeasureCharacterRanges(u"Hello World", -1, &font, RectF(), &format, 1, regions));
}

class TextDrawing : public ::testing::Test {
protected:
    Bitmap bitmap{600, 120, PixelFormat24bppRGB};
    Font font{u"Arial", 40, FontStyleRegular, UnitPixel};
    SolidBrush black{Color(0, 0, 0)};

    InkBox Draw(const WCHAR* text, const PointF& at, TextRenderingHint hint) {
        Graphics g(&bitmap);
        g.Clear(Color::White);
        g.SetTextRenderingHint(hint);
        EXPECT_EQ(Ok, g.DrawString(text, -1, &font, at, &black));
        return ScanInk(bitmap);
    }
};

TEST_F(TextDrawing, InkLiesInsideTheMeasuredBoxAndOutlinesMatchIt) {
    InkBox ink = Draw(u"Hello World", PointF(10, 10), TextRenderingHintAntiAlias);
    ASSERT_FALSE(ink.Empty());
    Graphics g(&bitmap);
    RectF box;
    g.MeasureString(u"Hello World", -1, &font, PointF(10, 10), &box);
    EXPECT_GE(ink.left, box.X);
    EXPECT_GE(ink.top, box.Y);
    EXPECT_LE(ink.right, box.X + box.Width);
    EXPECT_LE(ink.bottom, box.Y + box.Height);
    // The ink spans most of the box: the text really was drawn where measured.
    EXPECT_GT(ink.right - ink.left, box.Width * 0.8);

    GraphicsPath path;
    FontFamily arial(u"Arial");
    ASSERT_EQ(Ok, path.AddString(u"Hello World", -1, &arial, FontStyleRegular, 40, PointF(10, 10), nullptr));
    RectF outline;
    path.GetBounds(&outline);
    // Within the antialiased edge pixel plus cairo's rounding of glyph origins
    // to whole pixels.
    EXPECT_NEAR(ink.left, outline.X, 1.5);
    EXPECT_NEAR(ink.top, outline.Y, 1.5);
    EXPECT_NEAR(ink.right, outline.X + outline.Width, 1.5);
    EXPECT_NEAR(ink.bottom, outline.Y + outline.Height, 1.5);
    // Every glyph contour is a closed figure.
    const auto& types = path.Types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(PathPointTypeStart, types.front());
    EXPECT_TRUE(types.back() & PathPointTypeCloseSubpath);
    for (size_t i = 1; i < types.size(); ++i) {
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart) {
            EXPECT_TRUE(types[i - 1] & PathPointTypeCloseSubpath) << "figure ending at " << i - 1;
        }
    }
}

TEST_F(TextDrawing, SingleBitHintDrawsOnlyBlackAndWhite) {
    InkBox smooth = Draw(u"Hello 标签", PointF(10, 10), TextRenderingHintAntiAlias);
    EXPECT_GT(smooth.grayPixels, 0) << "antialiased text has grey edges";
    for (TextRenderingHint hint :
         {TextRenderingHintSingleBitPerPixel, TextRenderingHintSingleBitPerPixelGridFit}) {
        InkBox mono = Draw(u"Hello 标签", PointF(10, 10), hint);
        EXPECT_FALSE(mono.Empty());
        EXPECT_EQ(0, mono.grayPixels) << "hint " << hint;
        // Same layout as measured: grid fitting moves no glyph.
        EXPECT_NEAR(smooth.left, mono.left, 2);
        EXPECT_NEAR(smooth.right, mono.right, 2);
    }
}

TEST_F(TextDrawing, StylesChangeGlyphsAndAddLines) {
    auto inkOf = [&](const WCHAR* text, INT style) {
        Font styled(u"Arial", 40, style, UnitPixel);
        Graphics g(&bitmap);
        g.Clear(Color::White);
        EXPECT_EQ(Ok, g.DrawString(text, -1, &styled, PointF(10, 10), &black));
        return ScanInk(bitmap);
    };
    // Bold: Liberation Sans Bold advances wider ("a" 1139 -> 1139, "m" 1706 -> 1821).
    Graphics g(&bitmap);
    Font regular(u"Arial", 40, FontStyleRegular, UnitPixel), bold(u"Arial", 40, FontStyleBold, UnitPixel);
    RectF r, b;
    g.MeasureString(u"mmmm", -1, &regular, PointF(0, 0), StringFormat::GenericTypographic(), &r);
    g.MeasureString(u"mmmm", -1, &bold, PointF(0, 0), StringFormat::GenericTypographic(), &b);
    EXPECT_NEAR(4 * 1706 / 2048.0 * 40, r.Width, 1e-2);
    EXPECT_NEAR(4 * 1821 / 2048.0 * 40, b.Width, 1e-2);
    // Underline: ink below the baseline of a text without descenders.
    InkBox plain = inkOf(u"aaaa", FontStyleRegular);
    InkBox underlined = inkOf(u"aaaa", FontStyleUnderline);
    EXPECT_GT(underlined.bottom, plain.bottom);
    // Strike-out: ink half-way up a text that only has ink at the baseline.
    InkBox dots = inkOf(u"....", FontStyleRegular);
    InkBox struck = inkOf(u"....", FontStyleStrikeout);
    EXPECT_LT(struck.top, dots.top - 5);
}

TEST_F(TextDrawing, LayoutRectangleClipsAndAligns) {
    Graphics g(&bitmap);
    g.Clear(Color::White);
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    // Right-aligned in a box ending at x = 590: ink ends near there.
    ASSERT_EQ(Ok, g.DrawString(u"Label", -1, &font, RectF(0, 0, 590, 100), &far, &black));
    InkBox ink = ScanInk(bitmap);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.right, 590);
    EXPECT_GT(ink.right, 590 - 40 / 6.0 - 6);
    // A box narrower than the text clips what the trimming leaves visible.
    g.Clear(Color::White);
    ASSERT_EQ(Ok, g.DrawString(u"WWWWWWWWWW", -1, &font, RectF(0, 0, 100, 100), nullptr, &black));
    ink = ScanInk(bitmap);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.right, 100);
}

TEST_F(TextDrawing, ExtremeEmSizesLeaveTheGraphicsUsable) {
    Graphics g(&bitmap);
    g.Clear(Color::White);
    // Beyond what glyph rendering can take: drawn as outlines.
    Font huge(u"Arial", 100000, FontStyleRegular, UnitPixel);
    EXPECT_EQ(Ok, g.DrawString(u"W", -1, &huge, PointF(-20000, -80000), &black));
    // Beyond cairo's coordinate range: refused.
    Font absurd(u"Arial", 1e7f, FontStyleRegular, UnitPixel);
    EXPECT_EQ(ValueOverflow, g.DrawString(u"W", -1, &absurd, PointF(0, 0), &black));
    // Later drawing still works.
    g.Clear(Color::White);
    EXPECT_EQ(Ok, g.DrawString(u"Hello", -1, &font, PointF(0, 0), &black));
    EXPECT_FALSE(ScanInk(bitmap).Empty());

    // Tiny em sizes keep their outlines (world units may be millimetres).
    GraphicsPath path;
    FontFamily arial(u"Arial");
    ASSERT_EQ(Ok, path.AddString(u"Hi", -1, &arial, FontStyleRegular, 0.01f, PointF(0, 0),
                                 StringFormat::GenericTypographic()));
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_GT(path.GetPointCount(), 8);
    EXPECT_NEAR((1479 + 455) / 2048.0 * 0.01, bounds.Width, 0.002);
}

TEST(TextStartup, MissingFontsFileIsReported) {
    EXPECT_EQ(FileNotFound, LoadFontConfiguration("/nonexistent/fonts.conf"));
}

}  // namespace

// One-line ASCII texts at a point are put together from outlines kept per
// character; a layout box wider than any of them takes the general way (Pango
// lays out and outlines the whole line) and places the line the same. The two
// must agree to the bit, point for point and in their bounds, over faces
// (Latin and CJK fonts), styles, sizes, origins and texts with blanks anywhere.
TEST(TextPaths, OutlinesPutTogetherPerCharacterMatchTheWholeLine) {
    const char16_t* faces[] = {u"Arial", u"Times New Roman", u"Courier New", u"宋体", u"微软雅黑"};
    const INT styles[] = {FontStyleRegular, FontStyleBold, FontStyleItalic, FontStyleBoldItalic};
    const std::u16string texts[] = {u"LBL-2026-00012345678",
                                    u"0123456789",
                                    u"A B",
                                    u" lead",
                                    u"trail ",
                                    u"   ",
                                    u"x",
                                    u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                                    u"The Quick Brown Fox Jumps Over 13 Lazy Dogs",
                                    u"WAVE fi ffl AV To 11"};
    const float sizes[] = {9.0f, 18.5f, 37.33f};
    const PointF origins[] = {PointF(0, 0), PointF(3.25f, -7.5f), PointF(401.7f, 88.1f)};
    StringFormat near(0, 0);
    int compared = 0;
    for (const char16_t* face : faces) {
        FontFamily family(face);
        for (INT style : styles) {
            for (const auto& text : texts) {
                for (float em : sizes) {
                    for (const PointF& at : origins) {
                        for (const StringFormat* format :
                             {static_cast<const StringFormat*>(&near), StringFormat::GenericTypographic()}) {
                            GraphicsPath fast, whole;
                            RectF added, expected;
                            ASSERT_EQ(fast.AddStringBounded(text.c_str(), -1, &family, style, em, at, format,
                                                            &added),
                                      Ok);
                            ASSERT_EQ(whole.AddString(text.c_str(), -1, &family, style, em,
                                                      RectF(at.X, at.Y, 1e4f, 0), format),
                                      Ok);
                            const bool same = fast.Points().size() == whole.Points().size() &&
                                              fast.Types() == whole.Types() &&
                                              (fast.Points().empty() ||
                                               std::memcmp(fast.Points().data(), whole.Points().data(),
                                                           fast.Points().size() * sizeof(PointF)) == 0);
                            whole.GetBounds(&expected);
                            EXPECT_TRUE(same && std::memcmp(&added, &expected, sizeof added) == 0)
                                << std::string(text.begin(), text.end()) << " in face " << int(face[0])
                                << " style " << style << " at " << em;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 5 * 4 * 10 * 3 * 3 * 2);
}

// Outlines of a long line keep every glyph (cairo culls glyphs placed far
// outside a bounded surface, even into a path): forty eights are forty times
// the figures of one, whichever way the outline is made.
TEST(TextPaths, LongLinesKeepTheirLastGlyphs) {
    FontFamily family(u"Arial");
    auto figures = [](const GraphicsPath& p) {
        return std::count_if(p.Types().begin(), p.Types().end(),
                             [](BYTE t) { return (t & PathPointTypePathTypeMask) == PathPointTypeStart; });
    };
    GraphicsPath one;
    ASSERT_EQ(one.AddString(u"8", -1, &family, FontStyleRegular, 18.5f, PointF(0, 0), nullptr), Ok);
    ASSERT_GT(figures(one), 0);
    const std::u16string eights(40, u'8');
    GraphicsPath atPoint, inBox;
    ASSERT_EQ(atPoint.AddString(eights.c_str(), -1, &family, FontStyleRegular, 18.5f, PointF(0, 0), nullptr),
              Ok);
    ASSERT_EQ(
        inBox.AddString(eights.c_str(), -1, &family, FontStyleRegular, 18.5f, RectF(0, 0, 1e4f, 0), nullptr),
        Ok);
    EXPECT_EQ(figures(atPoint), 40 * figures(one));
    EXPECT_EQ(figures(inBox), 40 * figures(one));
}
