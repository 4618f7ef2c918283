#pragma once
// A white 24-bit page to draw elements on and probe pixels of.
#include <memory>

#include "platform/gdiplus/GdiPlus.h"

namespace tarnok::test {

struct Canvas {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::unique_ptr<Gdiplus::Graphics> g;

    Canvas(int w, int h)
        : bitmap(std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat24bppRGB)),
          g(std::make_unique<Gdiplus::Graphics>(bitmap.get())) {
        g->Clear(Gdiplus::Color(0xffffffff));
    }
    // 0x00RRGGBB of the pixel.
    uint32_t At(int x, int y) const {
        Gdiplus::Color c;
        bitmap->GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFFu;
    }
    bool Dark(int x, int y) const {
        Gdiplus::Color c;
        bitmap->GetPixel(x, y, &c);
        return c.GetR() + c.GetG() + c.GetB() < 3 * 128;
    }
    // Number of dark pixels in a rectangle.
    int DarkCount(int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += Dark(i, j) ? 1 : 0;
        return n;
    }
};

}  // namespace tarnok::test
