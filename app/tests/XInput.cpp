// A click and a key press through the X server (XTest), sent without running
// any event loop: for input that a loop already running must take, such as a
// print run that pumps its window's events itself. Kept apart: the X11 headers
// define macros (Status, None, True) that clash with the project's names.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

bool XClickAtScreen(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

// keyName as X names it: "Escape", "Return".
bool XPressKey(const char* keyName) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

// What the X server shows in a rectangle of the screen, as RGB bytes.
bool XScreenPixels(int x, int y, int width, int height, std::vector<unsigned char>& rgb) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return false;
    }
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            unsigned char* out = &rgb[(static_cast<size_t>(row) * width + col) * 3];
            out[0] = static_cast<unsigned char>((p >> 16) & 0xFF);
            out[1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            out[2] = static_cast<unsigned char>(p & 0xFF);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

// What a window manager sends when the user clicks a window's close box: WM_DELETE_WINDOW, here
// to the X window of a GTK widget's window.
bool XAskWindowToClose(void* gtkWidget) {
    GdkWindow* gdkWindow = gtkWidget ? gtk_widget_get_window(static_cast<GtkWidget*>(gtkWidget)) : nullptr;
    if (!gdkWindow) return false;
    const Window window = GDK_WINDOW_XID(gdkWindow);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}
