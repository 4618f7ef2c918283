// Every symbology of the table drawn into a bitmap at each quarter turn, with
// and without its text: the bars and modules the drawing layer writes as
// spans must be byte for byte what cairo draws for them, and the text what
// cairo draws for it on its own. A code with text also has the very bars of
// the same code without text (cairo's general scan converter once widened
// every bar by a dot when text shared the fill).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode/BarcodeFront.h"
#include "barcode/Symbology.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

struct Parts {
    GraphicsPath whole, rects, others;
};

// The path as built, and its rectangles and other figures apart.
bool Split(const GraphicsPath& path, Parts& parts) {
    parts.whole.AddPath(&path, false);
    const auto& t = path.Types();
    const auto& p = path.Points();
    for (size_t s = 0; s < t.size();) {
        size_t e = s + 1;
        while (e < t.size() && (t[e] & PathPointTypePathTypeMask) != PathPointTypeStart) ++e;
        bool lines = true;
        for (size_t i = s + 1; i < e; ++i)
            lines = lines && (t[i] & PathPointTypePathTypeMask) == PathPointTypeLine;
        GraphicsPath figure(&p[s], &t[s], static_cast<INT>(e - s));
        (e - s == 4 && lines ? parts.rects : parts.others).AddPath(&figure, false);
        s = e;
    }
    return true;
}

std::vector<uint8_t> Draw(const Parts& parts, int angle, int w, int h, bool fast, bool textToo = true) {
    const int side = std::max(w, h) + 8;
    Bitmap b(side, side, PixelFormat24bppRGB, Color(0xFFFFFFFF));
    Graphics g(&b);
    // Turned about the symbol's top-left corner placed so that it stays inside.
    const float cx = angle == 90 || angle == 180 ? static_cast<float>(angle == 90 ? h : w) + 4 : 4;
    const float cy = angle == 180 || angle == 270 ? static_cast<float>(angle == 180 ? h : w) + 4 : 4;
    g.TranslateTransform(cx, cy);
    g.RotateTransform(static_cast<REAL>(angle));
    SolidBrush ink(Color(0xFF000000));
    if (fast) {
        g.FillPath(&ink, &parts.whole);
    } else {
        for (const GraphicsPath* p : {&parts.rects, &parts.others}) {
            if (p == &parts.others && !textToo) break;
            cairo_t* cr = g.NativeContext();
            p->AppendTo(cr);
            ink.ApplyTo(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
    }
    g.Flush();
    cairo_surface_t* s = b.CairoSurface();
    const uint8_t* d = cairo_image_surface_get_data(s);
    return std::vector<uint8_t>(d, d + static_cast<size_t>(cairo_image_surface_get_stride(s)) * side);
}

}  // namespace

TEST(BarcodeBitmap, SpansMatchCairoForEverySymbologyAndQuarterTurn) {
    int compared = 0;
    for (const auto& s : tarnok::barcode::Symbologies1D()) {
        for (bool text : {false, true}) {
            GraphicsPath path;
            Size size;
            // The table's sample for a check digit added by the front end.
            ASSERT_TRUE(tarnok::DrawBarcode1D(&path, &size, s.name, s.sampleWithCheck, 2, 60, 1, true, false,
                                              text, false, 2.5f, nullptr))
                << std::string(s.name, s.name + 4);
            Parts parts;
            Split(path, parts);
            for (int angle : {0, 90, 180, 270}) {
                EXPECT_TRUE(Draw(parts, angle, size.Width, size.Height, true) ==
                            Draw(parts, angle, size.Width, size.Height, false))
                    << std::string(s.name, s.name + std::u16string_view(s.name).size()) << " text " << text
                    << " angle " << angle;
                ++compared;
            }
        }
    }
    for (const auto& s : tarnok::barcode::Symbologies2D()) {
        GraphicsPath path;
        Size size;
        ASSERT_TRUE(tarnok::DrawBarcode2D(&path, &size, s.name, u"SPAN-0042 模块", 3, 3, 1, 0, true, -1));
        Parts parts;
        Split(path, parts);
        for (int angle : {0, 90, 180, 270}) {
            EXPECT_TRUE(Draw(parts, angle, size.Width, size.Height, true) ==
                        Draw(parts, angle, size.Width, size.Height, false))
                << static_cast<char>(s.name[0]) << " angle " << angle;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(BarcodeBitmap, BarsWithTextAreTheBarsWithout) {
    GraphicsPath bare, withText;
    Size a, b;
    ASSERT_TRUE(tarnok::DrawBarcode1D(&bare, &a, u"Code 128", u"LBL-2026-00012345678", 2, 60, 1, true, false,
                                      false, false, 2.5f, nullptr));
    ASSERT_TRUE(tarnok::DrawBarcode1D(&withText, &b, u"Code 128", u"LBL-2026-00012345678", 2, 60, 1, true,
                                      false, true, false, 2.5f, nullptr));
    auto draw = [](const GraphicsPath& p, int w, int h) {
        Bitmap bmp(w, h, PixelFormat24bppRGB, Color(0xFFFFFFFF));
        Graphics g(&bmp);
        SolidBrush ink(Color(0xFF000000));
        g.FillPath(&ink, &p);
        std::vector<bool> dark;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < w; ++x) {
                Color c;
                bmp.GetPixel(x, y, &c);
                dark.push_back(c.GetR() < 128);
            }
        return dark;
    };
    EXPECT_TRUE(draw(bare, a.Width, a.Height) == draw(withText, b.Width, b.Height));
}
