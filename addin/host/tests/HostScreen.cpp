/*
 * Gives the host's tests access to the X display named by DISPLAY, over the one Display connection
 * kept in display_. FindTopLevel scans the root's children for a window by owning process id or by
 * title. Grab reads a window's pixels as row-major 0xRRGGBB words, and Shot, HasColour and HasBlue
 * work on that form. Click, Key and Close send input through XTest or a client message. Every call
 * then returns a zero, empty or false value instead of raising an X error, because the
 * constructor's process-wide error handler ignores all errors.
 */
#include "addin/host/tests/HostScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <algorithm>
#include <functional>

namespace hostscreen {

namespace {
// display_ is kept as an opaque pointer, so each method casts it back before calling Xlib.
Display* D(void* d) { return static_cast<Display*>(d); }
}  // namespace

// With no display to open, display_ is null and the destructor skips closing it.
Screen::Screen() : display_(XOpenDisplay(nullptr)) {
    // A window of another process can go between listing it and reading it; Xlib's default
    // handler would end the test on that error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

Screen::~Screen() {
    if (display_) XCloseDisplay(D(display_));
}

namespace {

// The first viewable top-level window wider than minWidth pixels that found accepts.
Window FindTopLevel(Display* d, const std::function<bool(Window)>& found, int minWidth = 300) {
    // XQueryTree lists children bottom-most first, so when several windows qualify, the lowest in
    // stacking order wins.
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    Window match = 0;
    for (unsigned i = 0; i < count && !match; ++i) {
        XWindowAttributes a;
        // The width test is strict, so a minWidth of 0 still drops windows that are 0 pixels wide.
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width > minWidth &&
            found(children[i]))
            match = children[i];
    }
    if (children) XFree(children);
    return match;
}

// A property of the window as bytes ("" when it has none); Xlib hands 32-bit items as longs.
std::string Property(Display* d, Window w, const char* name, Atom type) {
    // Passing True for only_if_exists returns None for an atom no client has interned, and then no
    // window can hold that property.
    const Atom atom = XInternAtom(d, name, True);
    if (!atom) return {};
    Atom actual;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // The length is counted in 32-bit units, so a property longer than 1024 of them comes back
    // cut.
    if (XGetWindowProperty(d, w, atom, 0, 1024, False, type, &actual, &format, &n, &after, &data) ==
            Success &&
        data)
        out.assign(reinterpret_cast<const char*>(data), n * (format == 32 ? sizeof(long) : format / 8));
    if (data) XFree(data);
    return out;
}

// WM_NAME in whatever encoding it was set, as UTF-8.
std::string WmName(Display* d, Window w) {
    XTextProperty property{};
    if (!XGetWMName(d, w, &property) || !property.value) return {};
    char** list = nullptr;
    int count = 0;
    std::string out;
    // The call returns Success, or a positive count of characters it could not convert, or a
    // negative error. The >= Success test therefore keeps a partly converted name.
    if (Xutf8TextPropertyToTextList(d, &property, &list, &count) >= Success && count > 0 && list)
        out = list[0];
    if (list) XFreeStringList(list);
    // The caller owns property.value and must free it even when conversion fails.
    XFree(property.value);
    return out;
}

}  // namespace

// Uses FindTopLevel's default width of 300, so narrow windows of that process are not matched.
unsigned long Screen::WindowOf(pid_t pid) {
    Display* d = D(display_);
    return FindTopLevel(d, [&](Window w) {
        const std::string value = Property(d, w, "_NET_WM_PID", XA_CARDINAL);
        // 32-bit properties come as longs.
        return value.size() == sizeof(long) &&
               static_cast<pid_t>(*reinterpret_cast<const long*>(value.data())) == pid;
    });
}

unsigned long Screen::WindowNamed(const std::string& title) {
    Display* d = D(display_);
    // Interning with False creates UTF8_STRING if it is missing, so the property request always
    // has a type to match.
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // Small windows too (a message box); a toolkit that sets only WM_NAME (LibreOffice's own,
    // with no window manager) names its windows there.
    return FindTopLevel(
        d,
        [&](Window w) {
            const std::string name = Property(d, w, "_NET_WM_NAME", utf8);
            // WM_NAME is read only when _NET_WM_NAME is absent or empty.
            return name.empty() ? WmName(d, w) == title : name == title;
        },
        0);
}

unsigned long Screen::Root() { return DefaultRootWindow(D(display_)); }

// On failure this returns an empty vector, but width and height may already be set.
std::vector<uint32_t> Screen::Grab(unsigned long w, int& width, int& height) {
    Display* d = D(display_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return {};
    width = a.width;
    height = a.height;
    // XGetImage gives null for a window that is unmapped or partly off screen, and the ignoring
    // error handler keeps the test running.
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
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
    // Cairo's RGB24 format stores one native 32-bit word per pixel with the top byte unused, so px
    // is used as-is with a stride of width*4. The surface borrows px, so it is destroyed before px
    // goes out of scope.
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
    // XTest moves the pointer in root coordinates, so the window-relative point is translated
    // first.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    // Screen number -1 means the pointer's current screen.
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // XFlush sends the queued fake events without waiting for the server to process them.
    XFlush(d);
}

// keysym is a name such as those XStringToKeysym accepts. The pointer is moved to the window's
// centre before the key is pressed and released.
void Screen::Key(unsigned long w, const char* keysym) {
    Display* d = D(display_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), a.width / 2, a.height / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

// Sends WM_DELETE_WINDOW as a WM_PROTOCOLS client message straight to the window, so the owning
// toolkit treats it as a close request even with no window manager running.
void Screen::Close(unsigned long w) {
    Display* d = D(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window.
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

unsigned long Screen::MakeWindow(int width, int height) {
    Display* d = D(display_);
    const int screen = DefaultScreen(d);
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(d, screen), WhitePixel(d, screen));
    XMapWindow(d, w);
    // XSync waits until the server has handled the create and map requests.
    XSync(d, False);
    return w;
}

unsigned long Screen::TransientFor(unsigned long w) {
    Window owner = 0;
    // Returns 0 when the window has no WM_TRANSIENT_FOR hint.
    return XGetTransientForHint(D(display_), w, &owner) ? owner : 0;
}

// Checks the half-open box [x0,x1)×[y0,y1), clamped to the image, for an exact 0xRRGGBB match.
// Height comes from px.size()/width, and a width of 0 skips the loop.
bool HasColour(const std::vector<uint32_t>& px, int width, int x0, int y0, int x1, int y1, uint32_t rgb) {
    const int height = width ? static_cast<int>(px.size()) / width : 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            if (px[static_cast<size_t>(y) * width + x] == rgb) return true;
    return false;
}

bool HasBlue(const std::vector<uint32_t>& px, int width, int x0, int y0, int x1, int y1) {
    const int height = width ? static_cast<int>(px.size()) / width : 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const uint32_t c = px[static_cast<size_t>(y) * width + x];
            // Counts a pixel as blue when blue exceeds red by more than 80, ignoring green. For
            // 0x2060C0, blue 192 minus red 32 gives 160, which counts.
            if (int(c & 0xFF) - int(c >> 16) > 80) return true;
        }
    return false;
}

}  // namespace hostscreen
