#pragma once
// A window manager on the test's display and a program's main window driven
// through X as a manager or a desktop tool drives it (XWindowManager.cpp).
// Windows are X window ids; each call opens its own connection.

#include <string>
#include <vector>

// Whether a window manager manages the screen.
bool XWindowManagerRunning();
// Starts openbox on the display; its process id, or -1 when it cannot be started.
int XStartOpenbox();
// Ends a process started here and waits for it.
void XStopProcess(int pid);
// The largest window on screen of the process (by _NET_WM_PID), or 0.
unsigned long XMainWindowOf(int pid);
// The window on screen of the process with this title (UTF-8, _NET_WM_NAME), or 0.
unsigned long XWindowNamed(int pid, const std::string& title);
bool XWindowSize(unsigned long window, int& width, int& height);
// Whether the window's state holds both maximised flags (set by a window manager only).
bool XWindowMaximised(unsigned long window);
// The requests a desktop tool sends: maximise or restore (through the manager),
// a new size, and the close box's WM_DELETE_WINDOW.
void XAskMaximise(unsigned long window, bool on);
void XAskResize(unsigned long window, int width, int height);
void XAskClose(unsigned long window);
// Keys pressed together as the user types them (X keysym names, modifiers first: "Control_L", "o"),
// with the pointer in the window: where no window manager gives the keyboard, it follows the pointer.
void XPressKeysIn(unsigned long window, const std::vector<std::string>& keysyms);
