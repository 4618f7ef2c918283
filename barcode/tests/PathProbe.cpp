#include "barcode/tests/PathProbe.h"

#include <algorithm>
#include <cmath>

namespace barcode_test {

namespace {

template <class Fn>
void ForEachFigure(const Gdiplus::GraphicsPath& path, Fn fn) {
    const auto& pts = path.Points();
    const auto& types = path.Types();
    size_t start = 0;
    for (size_t i = 1; i <= pts.size(); ++i) {
        if (i == pts.size() ||
            (types[i] & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeStart) {
            fn(start, i);
            start = i;
        }
    }
}

bool AsRect(const Gdiplus::GraphicsPath& path, size_t a, size_t b, IntRect& r) {
    if (b - a != 4) return false;
    const auto& p = path.Points();
    float x0 = p[a].X, x1 = p[a].X, y0 = p[a].Y, y1 = p[a].Y;
    for (size_t i = a; i < b; ++i) {
        x0 = std::min(x0, p[i].X);
        x1 = std::max(x1, p[i].X);
        y0 = std::min(y0, p[i].Y);
        y1 = std::max(y1, p[i].Y);
    }
    for (size_t i = a; i < b; ++i) {
        bool onX = p[i].X == x0 || p[i].X == x1, onY = p[i].Y == y0 || p[i].Y == y1;
        if (!onX || !onY) return false;
        if (p[i].X != std::floor(p[i].X) || p[i].Y != std::floor(p[i].Y)) return false;
    }
    r = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

}  // namespace

std::vector<IntRect> RectanglesOf(const Gdiplus::GraphicsPath& path) {
    std::vector<IntRect> out;
    ForEachFigure(path, [&](size_t a, size_t b) {
        IntRect r;
        if (AsRect(path, a, b, r)) out.push_back(r);
    });
    return out;
}

bool GlyphBounds(const Gdiplus::GraphicsPath& path, Gdiplus::RectF& bounds) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto& p = path.Points();
    ForEachFigure(path, [&](size_t a, size_t b) {
        IntRect r;
        if (AsRect(path, a, b, r)) return;
        for (size_t i = a; i < b; ++i) {
            if (!any) {
                x0 = x1 = p[i].X;
                y0 = y1 = p[i].Y;
                any = true;
            }
            x0 = std::min(x0, p[i].X);
            x1 = std::max(x1, p[i].X);
            y0 = std::min(y0, p[i].Y);
            y1 = std::max(y1, p[i].Y);
        }
    });
    bounds = Gdiplus::RectF(x0, y0, x1 - x0, y1 - y0);
    return any;
}

Raster RasterPath(const Gdiplus::GraphicsPath& path, const Gdiplus::Size& size, int quiet) {
    const int w = size.Width + 2 * quiet, h = size.Height + 2 * quiet;
    Gdiplus::Bitmap bmp(w, h, Gdiplus::PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bmp);
        g.Clear(Gdiplus::Color(Gdiplus::Color::White));
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        g.TranslateTransform(static_cast<float>(quiet), static_cast<float>(quiet));
        Gdiplus::SolidBrush black(Gdiplus::Color(Gdiplus::Color::Black));
        g.FillPath(&black, &path);
    }
    Raster r;
    r.width = w;
    r.height = h;
    r.pixels.resize(static_cast<size_t>(w) * h);
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data;
    bmp.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + y * data.Stride;
        for (int x = 0; x < w; ++x) r.pixels[static_cast<size_t>(y) * w + x] = row[3 * x + 1];
    }
    bmp.UnlockBits(&data);
    return r;
}

}  // namespace barcode_test
