// A PNG of the X server's screen, over a connection of its own (apart from the
// test source: Xlib's macros clash with everything else).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <cstdint>
#include <string>

// Whether the rectangle holds more than one colour (something is painted
// there); when it does and path is not empty, the whole screen goes to path.
bool XShotIfPainted(int x, int y, int width, int height, const std::string& path) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(screenWidth),
                             unsigned(screenHeight), AllPlanes, ZPixmap);
    bool painted = false;
    if (shot) {
        const unsigned long first = XGetPixel(shot, x, y);
        for (int row = y; row < y + height && row < screenHeight && !painted; ++row)
            for (int col = x; col < x + width && col < screenWidth; ++col)
                if (XGetPixel(shot, col, row) != first) {
                    painted = true;
                    break;
                }
        if (painted && !path.empty()) {
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, screenWidth, screenHeight);
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int row = 0; row < screenHeight; ++row)
                for (int col = 0; col < screenWidth; ++col)
                    reinterpret_cast<uint32_t*>(data + row * stride)[col] =
                        uint32_t(XGetPixel(shot, col, row) & 0xFFFFFF);
            cairo_surface_mark_dirty(surface);
            cairo_surface_write_to_png(surface, path.c_str());
            cairo_surface_destroy(surface);
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return painted;
}

// A key (an X keysym name) pressed and released as the server's own input, to whichever window
// has the keyboard (an open menu grabs it).
void XKey(const char* keysym) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XCloseDisplay(display);
}
