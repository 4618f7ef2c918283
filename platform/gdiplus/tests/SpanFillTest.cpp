// FillPath writes whole-pixel rectangles straight into the bitmap: every byte
// must equal what cairo draws for the same path through the graphics' own
// context, over the grid settings, quarter turns, formats, fill rules and the
// mixes with glyph outlines that the fast way takes or refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

struct Setup {
    PixelFormat format = PixelFormat24bppRGB;
    SmoothingMode smoothing = SmoothingModeNone;
    PixelOffsetMode offset = PixelOffsetModeDefault;
    std::function<void(Graphics&)> transform;  // none: identity
};

std::vector<uint8_t> Bytes(Bitmap& b) {
    cairo_surface_t* s = b.CairoSurface();
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    return std::vector<uint8_t>(data, data + static_cast<size_t>(stride) * b.GetHeight());
}

// The bitmap as a grey background with the paths filled in dark red, drawn by
// FillPath (fast, all paths as one) or by cairo through NativeContext as
// FillPath did before, one fill per path.
std::vector<uint8_t> Render(const std::vector<const GraphicsPath*>& paths, const Setup& s, bool fast,
                            int w = 120, int h = 90) {
    Bitmap b(w, h, s.format);
    Graphics g(&b);
    g.Clear(Color(0xFF808080));
    g.SetSmoothingMode(s.smoothing);
    g.SetPixelOffsetMode(s.offset);
    if (s.transform) s.transform(g);
    SolidBrush ink(Color(0xFF801020));
    if (fast) {
        GraphicsPath all(paths[0]->GetFillMode());
        for (const GraphicsPath* p : paths) all.AddPath(p, false);
        EXPECT_EQ(g.FillPath(&ink, &all), Ok);
    } else {
        for (const GraphicsPath* p : paths) {
            cairo_t* cr = g.NativeContext();
            p->AppendTo(cr);
            ink.ApplyTo(cr);
            cairo_set_fill_rule(
                cr, p->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
    }
    g.Flush();
    return Bytes(b);
}

int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Bars of a 1-D code: side by side, some of them taller.
void AddBars(GraphicsPath& p) {
    int x = 6;
    for (int i = 0; i < 20; ++i) {
        const int w = 1 + i % 3;
        p.AddRectangle(Rect(x, 4, w, i % 5 == 0 ? 50 : 44));
        x += w + 1 + i % 2;
    }
}

// Modules of a 2-D code: squares, some adjacent, row by row or column by column.
bool Dark(int r, int c) { return (r * 7 + c * 3) % 5 < 2; }
void AddModules(GraphicsPath& p) {
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            if (Dark(r, c)) p.AddRectangle(Rect(10 + 4 * c, 8 + 4 * r, 4, 4));
}
void AddModulesByColumn(GraphicsPath& p) {
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 12; ++r)
            if (Dark(r, c)) p.AddRectangle(Rect(10 + 4 * c, 8 + 4 * r, 4, 4));
}

void AddText(GraphicsPath& p, float x, float y, const char16_t* text = u"A12g") {
    FontFamily family(u"Arial");
    p.AddString(text, -1, &family, FontStyleRegular, 14.0f, PointF(x, y), nullptr);
}

// A path, and where it holds figures apart from the rectangles, those as a
// second path. Cairo's general scan converter (which a path with curves
// takes) lights pixel centres on the right edge of a rectangle, unlike its
// rectangle fill: the fast way keeps the two apart so that bars come out the
// same with text as without; a path whose parts touch goes to cairo whole.
struct Shape {
    const char* name;
    std::function<void(GraphicsPath&)> build;
    FillMode mode = FillModeAlternate;
    std::function<void(GraphicsPath&)> apart = nullptr;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"bars", AddBars},
        {"modules", AddModules},
        {"modules by column", AddModulesByColumn},
        {"bars and text below them", AddBars, FillModeAlternate,
         [](GraphicsPath& p) { AddText(p, 6.3f, 56.7f); }},
        {"text between longer guard bars",
         [](GraphicsPath& p) {
             p.AddRectangle(Rect(4, 4, 2, 60));
             for (int x = 20; x < 90; x += 5) p.AddRectangle(Rect(x, 4, 2, 40));
             p.AddRectangle(Rect(100, 4, 2, 60));
         },
         FillModeAlternate, [](GraphicsPath& p) { AddText(p, 20.2f, 45.6f); }},
        // Hyphens are rectangles off the grid: they go with the glyphs, and the
        // bars stay as they are without text (one fill would close the
        // one-dot spaces between them).
        {"bars and hyphenated text below them", AddBars, FillModeAlternate,
         [](GraphicsPath& p) { AddText(p, 6.3f, 56.7f, u"1-2-g-"); }},
        {"a bar off the grid, text below apart",
         [](GraphicsPath& p) {
             AddBars(p);
             p.AddRectangle(RectF(100.5f, 4, 2, 40));
         },
         FillModeAlternate, [](GraphicsPath& p) { AddText(p, 6.3f, 56.7f); }},
        {"text whose first glyph alone reaches into the last bar (cairo fills it all)",
         [](GraphicsPath& p) { AddBars(p), AddText(p, 69, 20); }},
        // Without smoothing a glyph lights only pixels whose centres it holds:
        // one a fraction of a pixel clear of a bar shares none of its pixels,
        // and the two fill apart (one fill would widen the bars).
        {"a glyph a fraction of a pixel clear of the last bar", AddBars, FillModeAlternate,
         [](GraphicsPath& p) { AddText(p, 72, 20); }},
        {"text over the bars (cairo fills it all)", [](GraphicsPath& p) { AddBars(p), AddText(p, 8, 30); }},
        {"overlaps, alternate: the overlap stays clear",
         [](GraphicsPath& p) { p.AddRectangle(Rect(5, 5, 40, 30)), p.AddRectangle(Rect(20, 15, 40, 30)); }},
        {"overlaps, winding: the overlap is ink",
         [](GraphicsPath& p) { p.AddRectangle(Rect(5, 5, 40, 30)), p.AddRectangle(Rect(20, 15, 40, 30)); },
         FillModeWinding},
        {"short bars lower than tall ones (not in rows)",
         [](GraphicsPath& p) {
             for (int i = 0; i < 12; ++i)
                 p.AddRectangle(Rect(4 + 4 * i, i % 2 ? 20 : 10, 2, i % 2 ? 10 : 20));
         }},
        {"partly outside the bitmap", [](GraphicsPath& p) { p.AddRectangle(Rect(-10, -5, 30, 200)); }},
        {"fractional edges (cairo fills it all)",
         [](GraphicsPath& p) { p.AddRectangle(RectF(3.5f, 4, 10, 10)); }},
        {"empty rectangles and a polygon apart",
         [](GraphicsPath& p) {
             p.AddRectangle(Rect(5, 5, 10, 10));
             p.AddRectangle(RectF(30, 5, 0, 10));
         },
         FillModeAlternate,
         [](GraphicsPath& p) {
             const PointF tri[] = {{60, 60}, {80, 62}, {70, 80}};
             p.AddPolygon(tri, 3);
         }},
        {"opposite turns, winding",
         [](GraphicsPath& p) {
             p.AddRectangle(Rect(5, 5, 40, 30));
             const PointF back[] = {{20, 15}, {20, 45}, {60, 45}, {60, 15}};
             p.AddPolygon(back, 4);
         },
         FillModeWinding},
    };
    return shapes;
}

const std::vector<std::pair<const char*, Setup>>& Setups() {
    static const std::vector<std::pair<const char*, Setup>> setups = {
        {"plain", {}},
        {"antialiased", {.smoothing = SmoothingModeAntiAlias}},
        {"half pixel offset", {.offset = PixelOffsetModeHalf}},
        {"32-bit ARGB", {.format = PixelFormat32bppARGB}},
        {"moved by whole dots", {.transform = [](Graphics& g) { g.TranslateTransform(7, -3); }}},
        {"moved by half a dot", {.transform = [](Graphics& g) { g.TranslateTransform(0.5f, 0); }}},
        {"turned 90",
         {.transform = [](Graphics& g) { g.TranslateTransform(100, 2), g.RotateTransform(90); }}},
        {"turned 180",
         {.transform = [](Graphics& g) { g.TranslateTransform(110, 85), g.RotateTransform(180); }}},
        {"turned 270",
         {.transform = [](Graphics& g) { g.TranslateTransform(3, 88), g.RotateTransform(270); }}},
        {"turned 30", {.transform = [](Graphics& g) { g.TranslateTransform(40, 0), g.RotateTransform(30); }}},
        {"scaled 1.5", {.transform = [](Graphics& g) { g.ScaleTransform(1.5f, 1.5f); }}},
        {"scaled 2 and mirrored",
         {.transform = [](Graphics& g) { g.TranslateTransform(115, 0), g.ScaleTransform(-2, 1); }}},
        {"sheared by whole dots (corners whole, not a rectangle)",
         {.transform =
              [](Graphics& g) {
                  Matrix shear(1, 0, 1, 1, 0, 0);
                  g.SetTransform(&shear);
              }}},
        {"over stripes (rows that differ beforehand)",
         {.transform =
              [](Graphics& g) {
                  SolidBrush stripe(Color(0xFF30A050));
                  for (int y = 0; y < 90; y += 7) g.FillRectangle(&stripe, 0, y, 120, 2);
                  g.FillRectangle(&stripe, 20, 0, 1, 90);
              }}},
    };
    return setups;
}

// The shape's path and, where it has figures apart, those as a second one.
std::vector<const GraphicsPath*> Build(const Shape& shape, GraphicsPath& path, GraphicsPath& apart) {
    shape.build(path);
    if (!shape.apart) return {&path};
    shape.apart(apart);
    return {&path, &apart};
}

TEST(SpanFill, SameBytesAsCairo) {
    for (const Shape& shape : Shapes()) {
        GraphicsPath path(shape.mode), apart(shape.mode);
        const std::vector<const GraphicsPath*> paths = Build(shape, path, apart);
        for (const auto& [name, setup] : Setups()) {
            const auto fast = Render(paths, setup, true);
            const auto cairo = Render(paths, setup, false);
            EXPECT_EQ(Differences(fast, cairo), 0) << shape.name << ", " << name;
        }
    }
}

// FillPathOnPaper paints the paper and the rectangles row by row in one pass:
// the bytes must be those of the paper painted over whatever the bitmap held
// (a grey ground, the stripes of one setup) and then FillPath, for every shape,
// setup and a paper whose bytes differ (no byte-wise fill).
TEST(SpanFill, OnPaperIsThePaperThenFillPath) {
    auto render = [](const std::vector<const GraphicsPath*>& paths, const ::Setup& s, ARGB paper,
                     bool onPaper) {
        Bitmap b(120, 90, s.format);
        Graphics g(&b);
        g.Clear(Color(0xFF808080));
        g.SetSmoothingMode(s.smoothing);
        g.SetPixelOffsetMode(s.offset);
        if (s.transform) s.transform(g);
        GraphicsPath all(paths[0]->GetFillMode());
        for (const GraphicsPath* p : paths) all.AddPath(p, false);
        SolidBrush ink(Color(0xFF801020));
        if (onPaper) {
            EXPECT_EQ(g.FillPathOnPaper(&ink, &all, Color(paper)), Ok);
        } else {
            // As a new bitmap of the paper colour is: every pixel, spare byte opaque.
            cairo_surface_t* surface = b.CairoSurface();
            uint8_t* data = cairo_image_surface_get_data(surface);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x) {
                    const uint32_t pixel = 0xFF000000u | paper;
                    std::memcpy(data + y * cairo_image_surface_get_stride(surface) + 4 * x, &pixel, 4);
                }
            b.MarkDirty();
            EXPECT_EQ(g.FillPath(&ink, &all), Ok);
        }
        g.Flush();
        return Bytes(b);
    };
    for (const Shape& shape : Shapes()) {
        GraphicsPath path(shape.mode), apart(shape.mode);
        const std::vector<const GraphicsPath*> paths = Build(shape, path, apart);
        for (const auto& [name, setup] : Setups())
            for (ARGB paper : {0xFFFFFFFFu, 0xFF102060u})
                EXPECT_EQ(Differences(render(paths, setup, paper, true), render(paths, setup, paper, false)),
                          0)
                    << shape.name << ", " << name << ", paper " << std::hex << paper;
    }
}

// FillRectanglesOnPaper takes the rectangles without a path: the bytes must
// be FillPathOnPaper's for the path AddRectangles makes of them, for bars in
// rows, modules in columns, overlaps, turned and empty rectangles, corners
// too far out to be read as whole, under a shift, a half-dot shift and a clip.
TEST(SpanFill, RectanglesOnPaperAreThePathOfThemOnPaper) {
    const std::vector<std::pair<const char*, std::vector<Rect>>> sets = {
        {"bars, some of modules side by side",
         {{6, 4, 2, 40}, {9, 4, 1, 40}, {12, 4, 3, 50}, {15, 4, 2, 50}, {17, 4, 1, 44}, {20, 4, 1, 44}}},
        {"modules by column", {{10, 8, 4, 4}, {10, 16, 4, 4}, {14, 8, 4, 4}, {14, 12, 4, 4}}},
        {"overlaps", {{5, 5, 40, 30}, {20, 15, 40, 30}, {60, 15, 10, 30}, {62, 20, 3, 3}}},
        {"turned the other way and empty", {{50, 50, -20, -10}, {5, 5, 0, 10}, {5, 5, 10, 0}, {60, 5, 4, 4}}},
        {"one turned back", {{5, 5, 30, 20}, {50, 5, -10, 20}}},
        {"too far out to be read whole", {{-20000000, 10, 20000040, 5}, {3, 30, 5, 5}}},
    };
    const std::vector<std::pair<const char*, std::function<void(Graphics&)>>> setups = {
        {"plain", nullptr},
        {"moved by whole dots", [](Graphics& g) { g.TranslateTransform(6, 3); }},
        {"moved by half a dot", [](Graphics& g) { g.TranslateTransform(0.5f, 0); }},
        {"clipped", [](Graphics& g) { g.SetClip(Rect(8, 8, 30, 30)); }},
    };
    auto render = [](const std::vector<Rect>& rects, const std::function<void(Graphics&)>& setup,
                     bool direct) {
        Bitmap b(90, 70, PixelFormat24bppRGB);
        Graphics g(&b);
        g.Clear(Color(0xFF808080));
        if (setup) setup(g);
        SolidBrush ink(Color(0xFF801020));
        const Color paper(0xFF102060);
        if (direct) {
            EXPECT_EQ(g.FillRectanglesOnPaper(&ink, rects.data(), static_cast<INT>(rects.size()), paper), Ok);
        } else {
            GraphicsPath path;
            path.AddRectangles(rects.data(), static_cast<INT>(rects.size()));
            EXPECT_EQ(g.FillPathOnPaper(&ink, &path, paper), Ok);
        }
        g.Flush();
        return Bytes(b);
    };
    for (const auto& [set, rects] : sets)
        for (const auto& [name, setup] : setups)
            EXPECT_EQ(Differences(render(rects, setup, true), render(rects, setup, false)), 0)
                << set << ", " << name;
}

TEST(SpanFill, RectanglesFillTheirPixelsExactly) {
    // The reference above is cairo itself; this pins what both draw.
    GraphicsPath path;
    path.AddRectangle(Rect(2, 3, 4, 2));
    Bitmap b(10, 8, PixelFormat24bppRGB);
    Graphics g(&b);
    g.Clear(Color(0xFFFFFFFF));
    SolidBrush black(Color(0xFF000000));
    ASSERT_EQ(g.FillPath(&black, &path), Ok);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            Color c;
            b.GetPixel(x, y, &c);
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(c.GetValue(), inside ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
        }
    }
}

TEST(SpanFill, ClipAndTranslucentInkStayWithCairo) {
    // Both must give what cairo gives: a clip cuts the rectangle, a
    // translucent ink blends.
    GraphicsPath path;
    AddModules(path);
    for (bool clip : {true, false}) {
        Bitmap a(80, 80, PixelFormat24bppRGB), b(80, 80, PixelFormat24bppRGB);
        for (Bitmap* bmp : {&a, &b}) {
            Graphics g(bmp);
            g.Clear(Color(0xFFFFFFFF));
            if (clip) g.SetClip(Rect(12, 12, 20, 20));
            SolidBrush ink(Color(clip ? 0xFF000000 : 0x80000000));
            if (bmp == &a) {
                g.FillPath(&ink, &path);
            } else {
                cairo_t* cr = g.NativeContext();
                path.AppendTo(cr);
                ink.ApplyTo(cr);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
            }
        }
        EXPECT_EQ(Differences(Bytes(a), Bytes(b)), 0) << (clip ? "clip" : "translucent");
    }
}

// Glyph outlines apart from the bars are drawn from masks kept per glyph and
// placement: the bytes must be cairo's, for the first drawing (masks made)
// and the next (masks taken), over fonts, sizes, sub-pixel places, turns,
// fill rules and neighbouring glyphs whose crossings fall one pixel apart
// (cairo lights the pixel between them).
namespace masks {

struct Case {
    std::u16string text;
    const char16_t* face;
    int style;
    float size, x, y;
    int turn;  // degrees about the bitmap's centre
    float scale;
    FillMode mode;
};

enum class Fill {
    apart,    // FillPath, the text apart from a bar
    meeting,  // FillPath, bars meeting the text: one fill of it all
    whole,    // FillPathWhole, without the bar
};

std::vector<uint8_t> Draw(const Case& c, bool masks, Fill fill) {
    const bool whole = fill == Fill::whole;
    SetFigureMasksEnabled(masks);
    Bitmap b(200, 120, PixelFormat24bppRGB);
    Graphics g(&b);
    g.Clear(Color(0xFFFFFFFF));
    if (c.turn != 0) {
        g.TranslateTransform(100, 60);
        g.RotateTransform(static_cast<REAL>(c.turn));
        g.TranslateTransform(-100, -60);
    }
    if (c.scale != 1) g.ScaleTransform(c.scale, c.scale);
    GraphicsPath p(c.mode);
    if (!whole) p.AddRectangle(Rect(2, 2, 3, 10));  // a bar, so that the text is filled apart
    // A figure of lines along the axes reaching past the left side.
    const PointF ell[] = {{-4, 20}, {6, 20}, {6, 26}, {2, 26}, {2, 40}, {-4, 40}};
    p.AddPolygon(ell, 6);
    FontFamily family(c.face);
    p.AddString(c.text.c_str(), -1, &family, c.style, c.size, PointF(c.x, c.y), nullptr);
    if (fill == Fill::meeting) {
        // Bars of a code ending where the text begins, some a dot apart, some two.
        for (int i = 0; i < 24; ++i)
            p.AddRectangle(
                Rect(static_cast<int>(c.x) + 3 * i + i / 4, static_cast<int>(c.y) - 30, 1 + i % 3, 31));
    }
    SolidBrush ink(Color(0xFF000000));
    EXPECT_EQ(whole ? g.FillPathWhole(&ink, &p) : g.FillPath(&ink, &p), Ok);
    g.Flush();
    SetFigureMasksEnabled(true);
    return Bytes(b);
}

TEST(SpanFill, GlyphMasksGiveCairosBytes) {
    std::vector<Case> cases = {
        // Crossings of "2" one pixel after those of "A": the pixel between is lit.
        {u"A12g", u"Arial", FontStyleRegular, 14, 6.3f, 56.7f, 0, 1, FillModeAlternate},
        {u"A2g", u"Arial", FontStyleRegular, 14, 6.3f, 56.7f, 0, 1, FillModeAlternate},
        {u"LBL-2026-00012345678", u"Arial", FontStyleRegular, 11, 12.4f, 70.2f, 0, 1, FillModeWinding},
        {u"6 901234 567892", u"Arial", FontStyleBold, 12, 20.75f, 80.5f, 0, 1, FillModeAlternate},
        {u"品名 12", u"宋体", FontStyleRegular, 16, 30, 40, 90, 1, FillModeAlternate},
        {u"-1-", u"Arial", FontStyleRegular, 20, 40, 40, 0, 1, FillModeAlternate},  // hyphens: lines only
        {u"text past the right side", u"Arial", FontStyleRegular, 16, 120, 40, 0, 1, FillModeAlternate},
    };
    // And a seeded sweep of the rest.
    std::mt19937 rng(7);
    const char16_t* faces[] = {u"Arial", u"宋体", u"Times New Roman", u"Courier New"};
    const std::u16string alphabet =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.:/()*+%$ 品名";
    for (int i = 0; i < 400; ++i) {
        Case c;
        for (int k = 1 + static_cast<int>(rng() % 14); k > 0; --k)
            c.text += alphabet[rng() % alphabet.size()];
        c.face = faces[rng() % 4];
        c.style = static_cast<int>(rng() % 4);
        c.size = 5 + static_cast<float>(rng() % 400) / 16.0f;
        c.x = 8 + static_cast<float>(rng() % 1000) / 37.0f;
        c.y = 14 + static_cast<float>(rng() % 1000) / 23.0f;
        c.turn = rng() % 4 == 0 ? 90 * static_cast<int>(rng() % 4)
                                : (rng() % 6 == 0 ? static_cast<int>(rng() % 360) : 0);
        c.scale = rng() % 5 == 0 ? 1.5f : 1;
        c.mode = rng() % 2 ? FillModeWinding : FillModeAlternate;
        cases.push_back(c);
    }
    for (Fill fill : {Fill::apart, Fill::meeting, Fill::whole}) {
        const char* how = fill == Fill::apart     ? ", apart from a bar"
                          : fill == Fill::meeting ? ", bars meeting"
                                                  : ", one fill";
        for (size_t i = 0; i < cases.size(); ++i) {
            const auto cairo = Draw(cases[i], false, fill);
            EXPECT_EQ(Differences(Draw(cases[i], true, fill), cairo), 0)
                << "case " << i << how << ", masks made";
            EXPECT_EQ(Differences(Draw(cases[i], true, fill), cairo), 0)
                << "case " << i << how << ", masks taken";
        }
    }
}

}  // namespace masks

}  // namespace
