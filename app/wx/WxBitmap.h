#pragma once
// A drawing-layer bitmap as a wx bitmap with its alpha, for the windows that
// show what the drawing layer made (toolbar buttons, the splash, tooltips).

#include <wx/bitmap.h>

namespace Gdiplus {
class Bitmap;
}

wxBitmap ToWxBitmap(Gdiplus::Bitmap& b);
