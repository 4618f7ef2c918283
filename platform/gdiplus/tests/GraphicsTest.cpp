#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

// A white 24-bit canvas and a reader of its pixels through LockBits.
struct Canvas {
    Bitmap bmp;
    explicit Canvas(int w = 64, int h = 64) : bmp(w, h, PixelFormat24bppRGB) {
        Graphics g(&bmp);
        g.Clear(Color::White);
    }
    std::vector<ARGB> Pixels() {
        BitmapData d;
        EXPECT_EQ(bmp.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d), Ok);
        std::vector<ARGB> px(d.Width * d.Height);
        for (UINT y = 0; y < d.Height; ++y) {
            auto* row = static_cast<uint8_t*>(d.Scan0) + y * d.Stride;
            for (UINT x = 0; x < d.Width; ++x)
                px[y * d.Width + x] =
                    0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        }
        bmp.UnlockBits(&d);
        return px;
    }
    // Pixels that are not white: their count and bounding box; grey counts too.
    struct Ink {
        int count = 0, grey = 0;
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    Ink InkOf() {
        Ink ink;
        std::vector<ARGB> px = Pixels();
        int w = bmp.GetWidth();
        for (size_t i = 0; i < px.size(); ++i) {
            if (px[i] == 0xFFFFFFFFu) continue;
            int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
            ++ink.count;
            if (px[i] != 0xFF000000u) ++ink.grey;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
        return ink;
    }
    std::string Row(int y, int from, int to) {
        std::vector<ARGB> px = Pixels();
        std::string s;
        for (int x = from; x < to; ++x) s += px[y * bmp.GetWidth() + x] == 0xFF000000u ? '#' : '.';
        return s;
    }
};

}  // namespace

TEST(GdiGraphics, IntegerRectanglesCoverExactlyTheirPixels) {
    struct Transform {
        const char* name;
        float dx, dy, degrees;
    } transforms[] = {
        {"none", 0, 0, 0},           {"translate", 7, 3, 0},     {"rotate 90", 40, 2, 90},
        {"rotate 180", 50, 45, 180}, {"rotate 270", 3, 50, 270},
    };
    Rect rects[] = {{2, 3, 10, 7}, {0, 0, 1, 1}, {13, 5, 3, 20}};
    SmoothingMode modes[] = {SmoothingModeNone, SmoothingModeDefault, SmoothingModeAntiAlias,
                             SmoothingModeHighQuality};
    SolidBrush black(Color::Black);
    for (const Transform& t : transforms)
        for (const Rect& r : rects)
            for (SmoothingMode mode : modes)
                for (bool viaPath : {false, true}) {
                    Canvas c;
                    {
                        Graphics g(&c.bmp);
                        g.SetSmoothingMode(mode);
                        g.TranslateTransform(t.dx, t.dy);
                        g.RotateTransform(t.degrees);
                        if (viaPath) {
                            GraphicsPath p;
                            p.AddRectangle(r);
                            g.FillPath(&black, &p);
                        } else {
                            g.FillRectangle(&black, r);
                        }
                    }
                    Matrix m;
                    m.Translate(t.dx, t.dy);
                    m.Rotate(t.degrees);
                    GraphicsPath p;
                    p.AddRectangle(r);
                    Rect expect;
                    p.GetBounds(&expect, &m);
                    Canvas::Ink ink = c.InkOf();
                    std::string what = std::string(t.name) + " mode " + std::to_string(mode) +
                                       (viaPath ? " path" : " rect") + " at " + std::to_string(r.X) + "," +
                                       std::to_string(r.Y);
                    EXPECT_EQ(ink.count, r.Width * r.Height) << what;
                    EXPECT_EQ(ink.grey, 0) << what;
                    EXPECT_EQ(Rect(ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top), expect)
                        << what;
                }
}

TEST(GdiGraphics, DashesAreMultiplesOfThePenWidth) {
    struct Case {
        float width;
        DashStyle style;
        std::vector<REAL> custom;
        const char* row;
    } cases[] = {
        {2, DashStyleDash, {}, "######..######..######.."},
        {2, DashStyleDot, {}, "##..##..##..##..##..##.."},
        {1, DashStyleDashDot, {}, "###.#.###.#.###.#.###.#."},
        {1, DashStyleCustom, {4, 4}, "####....####....####...."},
        {2, DashStyleCustom, {1, 2}, "##....##....##....##...."},
    };
    for (const Case& k : cases) {
        Canvas c;
        {
            Graphics g(&c.bmp);
            Pen pen(Color::Black, k.width);
            if (k.custom.empty())
                pen.SetDashStyle(k.style);
            else
                pen.SetDashPattern(k.custom.data(), static_cast<INT>(k.custom.size()));
            g.DrawLine(&pen, 0, 10, 60, 10);
        }
        EXPECT_EQ(c.Row(10, 0, 24), k.row) << "style " << k.style << " width " << k.width;
    }
    Pen p(Color::Black, 1);
    REAL bad[2] = {1, 0};
    EXPECT_EQ(p.SetDashPattern(bad, 2), InvalidParameter);
    EXPECT_EQ(p.GetDashStyle(), DashStyleSolid);
}

TEST(GdiGraphics, HairlinesAndOnePixelLinesLandOnTheirRow) {
    Canvas c;
    {
        Graphics g(&c.bmp);
        Pen thin(Color::Black, 1);
        g.DrawLine(&thin, 2, 5, 20, 5);
        Pen zero(Color::Black, 0);  // GDI+ draws width 0 as one pixel
        g.ScaleTransform(10, 10);   // ... whatever the transform
        g.DrawLine(&zero, 0.2f, 2.0f, 2.0f, 2.0f);
    }
    Canvas::Ink ink = c.InkOf();
    EXPECT_EQ(c.Row(5, 0, 24), "..##################....");  // flat caps: the length exactly
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.bottom, 21);
    EXPECT_EQ(c.Row(20, 0, 24).find('#'), 2u);

    // A one-pixel outline of (2, 2, 10, 5) lights columns 2 and 12 and rows 2 and 7.
    Canvas r;
    {
        Graphics g(&r.bmp);
        Pen thin(Color::Black, 1);
        g.DrawRectangle(&thin, 2, 2, 10, 5);
    }
    Canvas::Ink box = r.InkOf();
    EXPECT_EQ(Rect(box.left, box.top, box.right - box.left, box.bottom - box.top), Rect(2, 2, 11, 6));
    EXPECT_EQ(box.count, 2 * 11 + 2 * 4);
    EXPECT_EQ(box.grey, 0);
}

TEST(GdiGraphics, ClipSaveAndRestore) {
    Canvas c;
    SolidBrush black(Color::Black);
    {
        Graphics g(&c.bmp);
        GraphicsState s = g.Save();
        g.TranslateTransform(10, 10);
        GraphicsPath clip;
        clip.AddRectangle(Rect(0, 0, 5, 4));
        g.SetClip(&clip);
        g.IntersectClip(Rect(2, 0, 10, 10));  // world units too: device x 12..15
        g.FillRectangle(&black, -100, -100, 300, 300);
        g.Restore(s);
        // The transform and clip are back: this lands at (0, 0) unclipped.
        g.FillRectangle(&black, 0, 0, 2, 2);
    }
    Canvas::Ink ink = c.InkOf();
    EXPECT_EQ(ink.count, 3 * 4 + 4);
    EXPECT_EQ(c.Row(10, 10, 16), "..###.");

    // Clear paints only inside the clip, as GDI+'s does.
    Canvas d;
    {
        Graphics g(&d.bmp);
        g.SetClip(Rect(1, 1, 2, 2));
        g.Clear(Color::Black);
    }
    EXPECT_EQ(d.InkOf().count, 4);
}

TEST(GdiGraphics, DrawImageStretchesASourceRectangle) {
    // 4x4 source: quadrants red, green, blue, black.
    Bitmap src(4, 4, PixelFormat24bppRGB);
    ARGB quad[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color(quad[(y / 2) * 2 + x / 2]));

    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        Canvas c(32, 32);
        {
            Graphics g(&c.bmp);
            g.SetSmoothingMode(mode);
            g.SetInterpolationMode(InterpolationModeNearestNeighbor);
            g.DrawImage(&src, Rect(10, 10, 8, 6), 2, 0, 2, 2, UnitPixel);  // green quadrant
        }
        std::vector<ARGB> px = c.Pixels();
        int green = 0, other = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                ARGB v = px[y * 32 + x];
                bool inside = x >= 10 && x < 18 && y >= 10 && y < 16;
                if (inside && v == 0xFF00FF00u) ++green;
                if (!inside && v != 0xFFFFFFFFu) ++other;
            }
        EXPECT_EQ(green, 48) << "mode " << mode;
        EXPECT_EQ(other, 0) << "mode " << mode;
    }

    // A 1:1 copy with the default (bilinear) filter takes every pixel whole.
    Canvas c(16, 16);
    {
        Graphics g(&c.bmp);
        g.DrawImage(&src, 3, 5);
    }
    Color px;
    c.bmp.GetPixel(3, 5, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFF0000u);
    c.bmp.GetPixel(6, 8, &px);
    EXPECT_EQ(px.GetValue(), 0xFF000000u);
    c.bmp.GetPixel(7, 5, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFFFFFFu);
}

TEST(GdiGraphics, TargetsAndTheirStatus) {
    Bitmap oneBit(8, 8, PixelFormat1bppIndexed);
    Graphics g1(&oneBit);
    EXPECT_EQ(g1.GetLastStatus(), OutOfMemory);
    SolidBrush black(Color::Black);
    g1.FillRectangle(&black, 0, 0, 8, 8);  // harmless on the stand-in surface
    Color c;
    oneBit.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);

    PageSurface page(300, 200, 300, 300);
    EXPECT_EQ(page.GetWidth(), 300);
    EXPECT_EQ(page.GetHeight(), 200);
    Graphics gp(&page);
    EXPECT_EQ(gp.GetDpiX(), 300.0f);
    page.GetBitmap()->GetPixel(299, 199, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);

    // A singular transform draws nothing and leaves the graphics usable.
    Canvas k;
    {
        Graphics g(&k.bmp);
        g.ScaleTransform(0, 1);
        g.FillRectangle(&black, 0, 0, 10, 10);
        g.ResetTransform();
        g.FillRectangle(&black, 0, 0, 1, 1);
        EXPECT_EQ(g.GetLastStatus(), Ok);
    }
    EXPECT_EQ(k.InkOf().count, 1);
}

TEST(GdiGraphics, QuarterTurnsOfAnImageAreLossless) {
    // A raster turned by a world rotation takes each pixel whole with the
    // default filter, as the printer rasters need: the result equals RotateFlip.
    Bitmap src(5, 3, PixelFormat24bppRGB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            src.SetPixel(x, y, Color(BYTE(x * 50), BYTE(y * 100), BYTE((x + y) % 2 * 255)));
    for (int quarter : {1, 2, 3}) {
        for (SmoothingMode mode : {SmoothingModeDefault, SmoothingModeHighQuality}) {
            int w = quarter % 2 ? 3 : 5, h = quarter % 2 ? 5 : 3;
            Bitmap out(w, h, PixelFormat24bppRGB);
            {
                Graphics g(&out);
                g.SetSmoothingMode(mode);
                g.TranslateTransform(w / 2.0f, h / 2.0f);
                g.RotateTransform(90.0f * quarter);
                g.DrawImage(&src, RectF(-2.5f, -1.5f, 5, 3), 0, 0, 5, 3, UnitPixel);
            }
            std::unique_ptr<Image> turned(src.Clone());
            turned->RotateFlip(static_cast<RotateFlipType>(quarter));
            auto* expect = static_cast<Bitmap*>(turned.get());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Color a, b;
                    expect->GetPixel(x, y, &a);
                    out.GetPixel(x, y, &b);
                    EXPECT_EQ(a.GetValue(), b.GetValue())
                        << quarter << " quarter(s), mode " << mode << " at " << x << "," << y;
                }
        }
    }
}
