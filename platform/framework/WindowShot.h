#pragma once
// A window as GTK draws it, into an image of its own: without a window manager
// the X screen may hold stale pixels of windows that are gone, so the widget
// draws itself. The program saves its screenshot this way; the window tests
// take their pictures with it.

#include <wx/image.h>

#include <string>

class wxWindow;

namespace framework {

// The window's drawing at its allocated size; not IsOk() when it has none.
wxImage DrawWindowImage(wxWindow* window);
// The same, written as a PNG file.
bool SaveWindowShot(wxWindow* window, const std::string& pngPath);

}  // namespace framework
