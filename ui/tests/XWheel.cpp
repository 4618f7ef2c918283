// Turns the mouse wheel through the X server (XTest), as a real mouse does.
// Kept apart: the X11 headers define macros (Status, CursorShape) that clash
// with the project's names.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool XWheelNotch(bool up) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    unsigned button = up ? 4 : 5;  // button 4 turns up, 5 down
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}
