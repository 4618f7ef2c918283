#pragma once
// Drawing the program's bitmap resources (type "BITMAP" in the resource table,
// 16-bit ids) into a device context or a GDI+ graphics: at natural size,
// stretched, or as a nine-grid. Every copy is SRCCOPY: no transparency. A
// missing or undecodable resource draws nothing.

#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace tarnok {

// The decoded bitmap of a resource id, kept for the life of the process
// (null when the table has no such bitmap or it does not decode).
Gdiplus::Bitmap* LoadBitmapResource(win::WORD id);

// Natural size, top-left at dest's top-left.
void DrawBitmapResource(gdi::CDC* dc, const win::RECT* dest, win::WORD id);
// The whole bitmap stretched into dest.
void StretchBitmapResource(gdi::CDC* dc, const win::RECT* dest, win::WORD id);
// A 3 x 3 split of the bitmap at the centre rectangle's edges: corners at
// natural size, edges stretched along, the centre both ways. An empty centre
// stretches the whole bitmap.
void DrawBitmapResourceNineGrid(gdi::CDC* dc, const win::RECT* dest, const win::RECT* centre, win::WORD id);
// The whole bitmap stretched into dest through GDI+, in pixel units.
void DrawBitmapResourceGdiplus(Gdiplus::Graphics* g, const win::RECT* dest, win::WORD id);
// The src part of bitmap at natural size with its top-left at (x, y); pixels
// of the key colour are left out (TransparentBlt).
void DrawBitmapTransparent(gdi::CDC* dc, int x, int y, Gdiplus::Bitmap* bitmap, const win::RECT& src,
                           win::COLORREF key);
// Bitmap 12504 (16 x 15) drawn nine-grid through GDI+ (scroll thumbs).
void DrawScrollThumbGdiplus(Gdiplus::Graphics* g, const win::RECT* dest, const win::RECT* centre);

// Resource ids of the toolkit's own artwork.
constexpr win::WORD kBitmapScrollThumb = 12504;    // 16 x 15
constexpr win::WORD kBitmapSpinAtMaximum = 13436;  // 78 x 30 each
constexpr win::WORD kBitmapSpinAtMinimum = 13437;
constexpr win::WORD kBitmapSpinNormal = 13438;
constexpr win::WORD kBitmapSpinUpPressed = 13439;
constexpr win::WORD kBitmapSpinDownPressed = 13440;
constexpr win::WORD kBitmapSpinDisabled = 13441;
constexpr win::WORD kBitmapSpinFocusFrame = 13442;  // 31 x 30

}  // namespace tarnok
