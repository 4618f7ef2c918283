// Reads pixels of the X server's screen over a connection of its own, apart
// from the test sources because Xlib's macros clash with the drawing layer.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

// 0xRRGGBB per pixel, row by row; false without a display or an image.
bool XGrabScreen(int x, int y, int width, int height, std::vector<uint32_t>& pixels) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    bool ok = shot != nullptr;
    if (ok) {
        pixels.resize(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                pixels[static_cast<size_t>(row) * width + col] =
                    static_cast<uint32_t>(XGetPixel(shot, col, row) & 0xFFFFFF);
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return ok;
}
