// FillPath writes whole-pixel rectangles straight into the bitmap: every byte
// must equal what cairo draws for the same path through the graphics' own
// context, over the grid settings, quarter turns, formats, fill rules and the
// mixes with glyph outlines that the fast way takes or refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
            cairo_set_fill_rule(cr, p->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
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

void AddText(GraphicsPath& p, float x, float y) {
    FontFamily family(u"Arial");
    p.AddString(u"A12g", -1, &family, FontStyleRegular, 14.0f, PointF(x, y), nullptr);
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
        {"text between longer guard bars", [](GraphicsPath& p) {
             p.AddRectangle(Rect(4, 4, 2, 60));
             for (int x = 20; x < 90; x += 5) p.AddRectangle(Rect(x, 4, 2, 40));
             p.AddRectangle(Rect(100, 4, 2, 60));
         },
         FillModeAlternate, [](GraphicsPath& p) { AddText(p, 20.2f, 45.6f); }},
        {"text over the bars (cairo fills it all)", [](GraphicsPath& p) { AddBars(p), AddText(p, 8, 30); }},
        {"overlaps, alternate: the overlap stays clear",
         [](GraphicsPath& p) { p.AddRectangle(Rect(5, 5, 40, 30)), p.AddRectangle(Rect(20, 15, 40, 30)); }},
        {"overlaps, winding: the overlap is ink",
         [](GraphicsPath& p) { p.AddRectangle(Rect(5, 5, 40, 30)), p.AddRectangle(Rect(20, 15, 40, 30)); },
         FillModeWinding},
        {"short bars lower than tall ones (not in rows)",
         [](GraphicsPath& p) {
             for (int i = 0; i < 12; ++i) p.AddRectangle(Rect(4 + 4 * i, i % 2 ? 20 : 10, 2, i % 2 ? 10 : 20));
         }},
        {"partly outside the bitmap", [](GraphicsPath& p) { p.AddRectangle(Rect(-10, -5, 30, 200)); }},
        {"fractional edges (cairo fills it all)", [](GraphicsPath& p) { p.AddRectangle(RectF(3.5f, 4, 10, 10)); }},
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
        {"opposite turns, winding", [](GraphicsPath& p) {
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
        {"turned 90", {.transform = [](Graphics& g) { g.TranslateTransform(100, 2), g.RotateTransform(90); }}},
        {"turned 180", {.transform = [](Graphics& g) { g.TranslateTransform(110, 85), g.RotateTransform(180); }}},
        {"turned 270", {.transform = [](Graphics& g) { g.TranslateTransform(3, 88), g.RotateTransform(270); }}},
        {"turned 30", {.transform = [](Graphics& g) { g.TranslateTransform(40, 0), g.RotateTransform(30); }}},
        {"scaled 1.5", {.transform = [](Graphics& g) { g.ScaleTransform(1.5f, 1.5f); }}},
        {"scaled 2 and mirrored", {.transform = [](Graphics& g) { g.TranslateTransform(115, 0), g.ScaleTransform(-2, 1); }}},
        {"sheared by whole dots (corners whole, not a rectangle)", {.transform = [](Graphics& g) {
             Matrix shear(1, 0, 1, 1, 0, 0);
             g.SetTransform(&shear);
         }}},
        {"over stripes (rows that differ beforehand)", {.transform = [](Graphics& g) {
             SolidBrush stripe(Color(0xFF30A050));
             for (int y = 0; y < 90; y += 7) g.FillRectangle(&stripe, 0, y, 120, 2);
             g.FillRectangle(&stripe, 20, 0, 1, 90);
         }}},
    };
    return setups;
}

TEST(SpanFill, SameBytesAsCairo) {
    for (const Shape& shape : Shapes()) {
        GraphicsPath path(shape.mode), apart(shape.mode);
        shape.build(path);
        std::vector<const GraphicsPath*> paths{&path};
        if (shape.apart) {
            shape.apart(apart);
            paths.push_back(&apart);
        }
        for (const auto& [name, setup] : Setups()) {
            const auto fast = Render(paths, setup, true);
            const auto cairo = Render(paths, setup, false);
            EXPECT_EQ(Differences(fast, cairo), 0) << shape.name << ", " << name;
        }
    }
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

}  // namespace
