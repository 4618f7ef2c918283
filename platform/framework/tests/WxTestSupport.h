#pragma once
// What the window tests share (they link wx_test_main, which also holds their
// main): pumping the wx event loop while X events and paints arrive, a real
// click at a screen point, and pictures of windows written as artifacts under
// build/<preset>/artifacts/.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>
#include <string>

class wxWindow;

namespace wxtest {

// Runs the event loop for a while.
void Pump(int milliseconds = 100);
// Runs the event loop until done() holds, for at most timeoutMs; false when it never did. It
// also runs inside another yield.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Moves the pointer there and clicks the left button, as a user does.
void ClickAt(const wxPoint& screen);
// The centre of a window on the screen (where a user clicks a button).
wxPoint CentreOf(wxWindow* window);

// Whether the keyboard focus is in window or one of its children.
bool FocusIsIn(wxWindow* window);
// Puts the keyboard focus into window (its top-level window raised first, which asks the X
// server for the keyboard) and waits until wx has the focus in it or one of its children, for at
// most timeoutMs; false when it never came. Keys sent before then go to whatever had the focus.
bool FocusInto(wxWindow* window, int timeoutMs = 2000);
// Types text into a text box as a user does: a click into it, the focus put there should the
// click have been lost, all of it selected, the keys (once); waits until the box shows text.
// False when it never did.
bool TypeInto(wxWindow* box, const char* text);
// Gives input, and again while done() does not hold, for an input that does no harm when given
// again (Esc on a dialog, F5 on a tree; never typing, a toggle or a key that adds; clicks go
// through ClickUntil). Under load X can deliver an input before its window has mapped or taken
// the focus, and it is lost. Before each try the focus is put into focus (when given); after it,
// done() is awaited for up to waitMs. False when done() never held.
bool GiveUntil(const std::function<void()>& input, const std::function<bool()>& done,
               wxWindow* focus = nullptr, int tries = 5, int waitMs = 2000);
// GiveUntil for a click at where() (asked again before each try, should the window have moved).
// A click can also arrive late rather than be lost, and GTK then takes it and the next try for a
// double click (which activates a row or opens an element's editor), so each try lands step
// beside the one before (right, left, further right, ...), beyond the double click's reach.
bool ClickUntil(const std::function<wxPoint()>& where, const std::function<bool()>& done,
                wxWindow* focus = nullptr, int tries = 5, int waitMs = 2000, wxSize step = wxSize(8, 0));
// ClickUntil at the centre of a control (a button, a list row's window).
bool ClickUntil(wxWindow* target, const std::function<bool()>& done, wxWindow* focus = nullptr, int tries = 5,
                int waitMs = 2000);

// The path of an artifact file (the folder is made).
std::string ArtifactPath(const std::string& fileName);
// What the X screen shows of the window's client area.
wxImage ScreenImage(wxWindow* window);
// Repaints the window and writes it as GTK draws it to artifacts/<fileName>;
// the image written (not IsOk() when nothing could be written).
wxImage SaveShot(wxWindow* window, const std::string& fileName);

}  // namespace wxtest
