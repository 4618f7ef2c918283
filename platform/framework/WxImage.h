#pragma once
// Drawing-layer bitmaps shown in wx widgets (toolbars, image lists, dialogs).

#include <wx/image.h>

namespace Gdiplus {
class Bitmap;
}

namespace tarnok::framework {

// The bitmap's pixels with straight alpha; an invalid image for a bitmap
// without pixels or one that cannot be read.
wxImage ToWxImage(const Gdiplus::Bitmap& bitmap);

}  // namespace tarnok::framework
