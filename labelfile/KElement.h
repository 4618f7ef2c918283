#pragma once
// The print-side element model: what the print context loads from a label byte
// image for one target dpi. Every length is kept twice, in tenths of a
// millimetre (for the encoders that work in millimetres) and in printer dots
// (for drawing and the dot-based encoders).

#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace tarnok {

// Print-side class codes.
enum KElementType {
    KTypePaper = 0,
    KTypeLine = 1,
    KTypeImage = 2,
    KTypeLabel = 3,
    KTypeEllipse = 4,
    KTypeBox = 5,
    KTypeTable = 6,
    KTypeBarcode = 7,
    KTypeBarcode2D = 8,
    KTypeDiamond = 9,
    KTypePath = 10,
    KTypeWordArt = 11,
    KTypeGrid = 12,
};

class KElement {
public:
    virtual ~KElement() = default;
    KElement(const KElement&) = delete;
    KElement& operator=(const KElement&) = delete;

    int GetType() const { return type; }
    virtual void GetDotRect(win::RECT* out) const { *out = win::RECT{}; }
    virtual void GetRect(win::RECT* out) const { *out = win::RECT{}; }
    virtual void Offset(int dx, int dy) {}
    // Draws in dots. Non-zero monochrome: black ink, no shape fills, reversed
    // text white on black, pictures binarised. Sets no smoothing or text mode.
    virtual void Draw(int monochrome, Gdiplus::Graphics* g) {}
    virtual void WriteSvg(std::string& out) const {}

    int type = 0;
    bool visible = true;

protected:
    explicit KElement(int t, bool v = true) : type(t), visible(v) {}
};

// ---- units shared by every print-side class ----

// Hundredths of a millimetre to tenths, half away from zero.
int ToTenths(int fileValue);
// Hundredths of a millimetre to dots with the factor dpi / 2540 computed first.
int ToDots(int fileValue, int dpi);
// A dot length rounded half away from zero and held within +-kMaxDots, so that
// a damaged label (a huge length or dpi) cannot overflow it, nor the sum of two.
inline constexpr int kMaxDots = 1'000'000'000;
int RoundDots(double v);
// Every kind keeps its angle in 0..359, the same way the designer shows it.
int NormalizeAngle(int angle);
// A COLORREF as opaque ARGB (any negative value is "none"; callers check first).
Gdiplus::Color OpaqueArgb(int colorref);
// The pen of lines and outlines: width in dots, black in monochrome, dash styles 1..4.
std::unique_ptr<Gdiplus::Pen> MakeKPen(int colorref, int widthDots, int dashStyle, bool monochrome);

// ---- SVG helpers (every value in dots) ----
void SvgDashArray(std::string& out, int style, int width);
void SvgColor(std::string& out, const char* name, int colorref);
void SvgRotation(std::string& out, int angle, int cx, int cy);
void SvgInt(std::string& out, const char* name, int value);
void SvgPathData(std::string& out, const Gdiplus::GraphicsPath& path);
void SvgPoints(std::string& out, const win::POINT pts[4]);

}  // namespace tarnok
