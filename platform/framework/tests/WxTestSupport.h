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
// Runs the event loop until done() holds, for at most timeoutMs; false when it never did.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Moves the pointer there and clicks the left button, as a user does.
void ClickAt(const wxPoint& screen);

// The path of an artifact file (the folder is made).
std::string ArtifactPath(const std::string& fileName);
// What the X screen shows of the window's client area.
wxImage ScreenImage(wxWindow* window);
// Repaints the window and writes it as GTK draws it to artifacts/<fileName>;
// the image written (not IsOk() when nothing could be written).
wxImage SaveShot(wxWindow* window, const std::string& fileName);

}  // namespace wxtest
