#pragma once
// Plain Win32 records and helpers that the label model and the printer code are
// written against. Layouts match the Windows ones where files carry them.

#include <cstdint>
#include <string>

namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;

struct POINT {
    LONG x = 0;
    LONG y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const SIZE&) const = default;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const RECT&) const = default;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Half-open, as PtInRect: the right and bottom edges are outside.
    bool Contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(LONG dx, LONG dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Inflate(LONG dx, LONG dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    // Swaps edges so that left <= right and top <= bottom.
    void Normalize() {
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
};

bool IntersectRect(RECT& out, const RECT& a, const RECT& b);
bool UnionRect(RECT& out, const RECT& a, const RECT& b);

// A colour as Windows keeps it: red in the low byte, then green, then blue.
// -1 (all bits set) means "no colour".
using COLORREF = DWORD;
constexpr COLORREF kNoColor = 0xFFFFFFFFu;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr bool IsNoColor(COLORREF c) { return c == kNoColor; }

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

#pragma pack(push, 1)
// The font record exactly as Windows lays it out (label files carry it byte for
// byte): five LONGs, eight BYTEs and a face name of 32 UTF-16LE code units.
struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW must keep the Windows layout");

// Copies a face name into the record, cut to 31 code units and NUL-terminated.
void SetFaceName(LOGFONTW& lf, const char16_t* face);
// The face name up to its first NUL (at most 32 units).
std::u16string GetFaceName(const LOGFONTW& lf);

// number * numerator / denominator with a 64-bit product, rounded half away from
// zero; -1 when the denominator is 0 or the result does not fit in an int.
int MulDiv(int number, int numerator, int denominator);

}  // namespace win
