#pragma once
// A window as GTK draws it, saved as a PNG: without a window manager the
// X screen may hold stale pixels, so the widget draws itself into an image.

#include <string>

class wxWindow;

bool SaveWindowShot(wxWindow* window, const std::string& pngPath);
