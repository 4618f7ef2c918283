#pragma once
// The window messages a kernel host sends to QOVLocalInterface::HandleMessage,
// with the Windows numbers and parameters they stand for:
//   kWmSize         lParam = width | height << 16
//   kWmPaint        lParam = HostPaintArgs* (the off-screen frame of the host)
//   kWmKeyDown/Up   wParam = virtual key, lParam = GetKeyState(VK_SHIFT) as 16 bits
//   kWmChar         wParam = the character (UTF-16 unit)
//   kWmCommand      wParam = command id in the low word
//   kWmTimer        wParam = timer id
//   mouse messages  lParam = client point, signed 16-bit x | y << 16
//   kWmMouseWheel   wParam = signed delta in the high word, lParam = client point
//   kWmCaptureChanged  the host lost the mouse capture
// and the requests a kernel posts to its host:
//   kWmCloseRequest (WM_USER + 122)   close the host window
//   kWmRunEnded     (WM_USER + 600)   wParam 3: a print run has ended

#include <cstdint>

#include "platform/gdiplus/GdiDC.h"
#include "platform/win/WinTypes.h"

namespace tarnok {

inline constexpr unsigned kWmSize = 0x0005;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmEraseBkgnd = 0x0014;
inline constexpr unsigned kWmGetDlgCode = 0x0087;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmTimer = 0x0113;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmLButtonDblClk = 0x0203;
inline constexpr unsigned kWmRButtonDown = 0x0204;
inline constexpr unsigned kWmMouseWheel = 0x020A;
inline constexpr unsigned kWmCaptureChanged = 0x0215;
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned kWmCloseRequest = kWmUser + 122;
inline constexpr unsigned kWmRunEnded = kWmUser + 600;
inline constexpr uintptr_t kRunEndedPrint = 3;

// WM_GETDLGCODE's answer: arrows, Enter and Tab go to the kernel.
inline constexpr intptr_t kDlgcWantAllKeys = 5;

struct HostPaintArgs {
    gdi::CDC* dc = nullptr;
    win::RECT client{};
    win::RECT clip{};
};

inline intptr_t PointParam(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline win::POINT PointOfParam(intptr_t lParam) {
    const auto v = static_cast<uint32_t>(lParam);
    return win::POINT{static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
}

}  // namespace tarnok
