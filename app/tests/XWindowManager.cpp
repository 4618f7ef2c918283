// Window-manager work on the test's display through Xlib: openbox started as a
// child of the test, whether a manager runs (the root names a window that
// names itself in _NET_SUPPORTING_WM_CHECK), and a program's main window found
// by its process id, maximised, restored, resized and closed the way a manager
// or a desktop tool asks for it. Kept apart: the X11 headers define macros
// (Status, None, True) that clash with the project's names.

#include "app/tests/XWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace {

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// One connection for one question; X errors (a window gone meanwhile) are ignored.
class Connection {
public:
    Connection() : display_(XOpenDisplay(nullptr)) { previous_ = XSetErrorHandler(IgnoreXErrors); }
    ~Connection() {
        if (display_) {
            XSync(display_, False);
            XCloseDisplay(display_);
        }
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // The 32-bit items of a property of a window.
    std::vector<unsigned long> Property(Window window, const char* name, Atom type) const {
        std::vector<unsigned long> items;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, atom(name), 0, 64, False, type, &actual, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (actual == type && format == 32) {
                auto* values = reinterpret_cast<unsigned long*>(data);
                items.assign(values, values + count);
            }
            XFree(data);
        }
        return items;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

Window CheckWindowOf(const Connection& x, Window window) {
    std::vector<unsigned long> named = x.Property(window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return named.size() == 1 ? named[0] : 0;
}

// A message to the root about a client window, as a desktop tool sends it.
void SendToRoot(const Connection& x, Window window, const char* type, long a, long b, long c) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = 1;  // from an ordinary application
    XSendEvent(x.get(), DefaultRootWindow(x.get()), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

void FindWindows(const Connection& x, Window parent, unsigned long pid, int depth, std::vector<Window>& out) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.get(), parent, &root, &up, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        std::vector<unsigned long> owner = x.Property(children[i], "_NET_WM_PID", XA_CARDINAL);
        XWindowAttributes a{};
        if (owner.size() == 1 && owner[0] == pid && XGetWindowAttributes(x.get(), children[i], &a) &&
            a.map_state == IsViewable)
            out.push_back(children[i]);
        // A manager puts each client window into a frame of its own.
        if (depth > 0) FindWindows(x, children[i], pid, depth - 1, out);
    }
    if (children) XFree(children);
}

}  // namespace

bool XWindowManagerRunning() {
    Connection x;
    if (!x.get()) return false;
    // A check window left behind by a manager that has gone may be gone too.
    const Window named = CheckWindowOf(x, DefaultRootWindow(x.get()));
    return named != 0 && CheckWindowOf(x, named) == named;
}

int XStartOpenbox() {
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

void XStopProcess(int pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

unsigned long XMainWindowOf(int pid) {
    Connection x;
    if (!x.get()) return 0;
    std::vector<Window> found;
    FindWindows(x, DefaultRootWindow(x.get()), static_cast<unsigned long>(pid), 2, found);
    // The largest of its windows on screen.
    Window best = 0;
    long bestArea = 0;
    for (Window w : found) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x.get(), w, &a)) continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > bestArea) best = w, bestArea = area;
    }
    return best;
}

unsigned long XWindowNamed(int pid, const std::string& title) {
    Connection x;
    if (!x.get()) return 0;
    std::vector<Window> found;
    FindWindows(x, DefaultRootWindow(x.get()), static_cast<unsigned long>(pid), 2, found);
    for (Window w : found) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool named = false;
        if (XGetWindowProperty(x.get(), w, x.atom("_NET_WM_NAME"), 0, 1024, False, x.atom("UTF8_STRING"),
                               &actual, &format, &count, &after, &data) == Success &&
            data) {
            named = format == 8 && std::string(reinterpret_cast<char*>(data), count) == title;
            XFree(data);
        }
        if (named) return w;
    }
    return 0;
}

bool XWindowSize(unsigned long window, int& width, int& height) {
    Connection x;
    XWindowAttributes a{};
    if (!x.get() || !XGetWindowAttributes(x.get(), window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
}

bool XWindowMaximised(unsigned long window) {
    Connection x;
    if (!x.get()) return false;
    const Atom vertical = x.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
               horizontal = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    bool v = false, h = false;
    for (unsigned long state : x.Property(window, "_NET_WM_STATE", XA_ATOM)) {
        v = v || state == vertical;
        h = h || state == horizontal;
    }
    return v && h;
}

void XAskMaximise(unsigned long window, bool on) {
    Connection x;
    if (!x.get()) return;
    SendToRoot(x, window, "_NET_WM_STATE", on ? 1 : 0,
               static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_VERT")),
               static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_HORZ")));
}

void XAskResize(unsigned long window, int width, int height) {
    Connection x;
    if (!x.get()) return;
    XResizeWindow(x.get(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void XAskClose(unsigned long window) {
    Connection x;
    if (!x.get()) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.get(), window, False, NoEventMask, &event);
}

void XPressKeysIn(unsigned long window, const std::vector<std::string>& keysyms) {
    Connection x;
    XWindowAttributes a{};
    if (!x.get() || !XGetWindowAttributes(x.get(), window, &a)) return;
    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(x.get(), window, DefaultRootWindow(x.get()), a.width / 2, a.height / 2, &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(x.get(), -1, rootX, rootY, CurrentTime);
    std::vector<KeyCode> codes;
    for (const std::string& k : keysyms)
        codes.push_back(XKeysymToKeycode(x.get(), XStringToKeysym(k.c_str())));
    for (KeyCode c : codes) XTestFakeKeyEvent(x.get(), c, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(x.get(), *it, False, CurrentTime);
}
