#include "addin/host/tests/HostScreen.h"

#include <cairo.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace hostscreen {

namespace {
Display* D(void* d) { return static_cast<Display*>(d); }
}  // namespace

Screen::Screen() : display_(XOpenDisplay(nullptr)) {}

Screen::~Screen() {
    if (display_) XCloseDisplay(D(display_));
}

unsigned long Screen::WindowOf(pid_t pid) {
    Display* d = D(display_);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (pidAtom && XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n,
                                          &after, &data) == Success &&
            data && n == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width > 300)
                found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

std::vector<uint32_t> Screen::Grab(unsigned long w, int& width, int& height) {
    Display* d = D(display_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return {};
    width = a.width;
    height = a.height;
    XImage* image =
        XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return px;
}

bool Screen::Shot(unsigned long w, const std::string& pngPath) {
    int width = 0, height = 0;
    std::vector<uint32_t> px = Grab(w, width, height);
    if (px.empty()) return false;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_RGB24, width, height, width * 4);
    const bool ok = cairo_surface_write_to_png(s, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

void Screen::Click(unsigned long w, int x, int y) {
    Display* d = D(display_);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

unsigned long Screen::MakeWindow(int width, int height) {
    Display* d = D(display_);
    const int screen = DefaultScreen(d);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, BlackPixel(d, screen),
                                         WhitePixel(d, screen));
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

unsigned long Screen::TransientFor(unsigned long w) {
    Window owner = 0;
    return XGetTransientForHint(D(display_), w, &owner) ? owner : 0;
}

bool HasColour(const std::vector<uint32_t>& px, int width, int x0, int y0, int x1, int y1, uint32_t rgb) {
    const int height = width ? static_cast<int>(px.size()) / width : 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            if (px[static_cast<size_t>(y) * width + x] == rgb) return true;
    return false;
}

}  // namespace hostscreen
