#include "labelfile/KElement.h"

#include <cmath>
#include <cstdio>

#include "core/DDraw.h"
#include "core/TextHelpers.h"

namespace tarnok {

// Divides by ten in double, narrows to float, then rounds.
int ToTenths(int fileValue) { return RoundHalfAwayFromZero(static_cast<float>(fileValue / 10.0)); }

// NaN gives 0 and values are clamped to ±kMaxDots before rounding half away from zero: 2.5 gives
// 3, -2.5 gives -3.
int RoundDots(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -kMaxDots) return -kMaxDots;
    if (v >= kMaxDots) return kMaxDots;
    return static_cast<int>(v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

// At 300 dpi a file value of 1000 is 1000 × 300 / 2540 = 118.11, so 118 dots.
int ToDots(int fileValue, int dpi) {
    double f = dpi / 2540.0;
    return RoundDots(fileValue * f);
}

// C++ % keeps the sign, so -90 stays -90 and becomes 270; 725 becomes 5.
int NormalizeAngle(int angle) {
    int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

Gdiplus::Color OpaqueArgb(int colorref) { return OpaqueColor(static_cast<COLORREF>(colorref)); }

std::unique_ptr<Gdiplus::Pen> MakeKPen(int colorref, int widthDots, int dashStyle, bool monochrome) {
    // The designer's outline pen, in dots; monochrome output is always black.
    return MakeOutlinePen(monochrome ? 0 : static_cast<COLORREF>(colorref), static_cast<float>(widthDots),
                          dashStyle);
}

namespace {
void Attr(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}
}  // namespace

// Dash lengths scale with the pen width w: style 2 at w = 3 writes "6,6". Any other style writes
// nothing, leaving the stroke solid.
void SvgDashArray(std::string& out, int style, int w) {
    std::vector<int> v;
    switch (style) {
        case 1:
            v = {12 * w, 4 * w, 4 * w, 4 * w, 4 * w};
            break;
        case 2:
            v = {2 * w, 2 * w};
            break;
        case 3:
            v = {6 * w, 4 * w, 2 * w, 4 * w};
            break;
        case 4:
            v = {6 * w, 2 * w, 2 * w, 2 * w, 2 * w, 2 * w};
            break;
        default:
            return;
    }
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(v[i]);
    }
    Attr(out, "stroke-dasharray", s);
}

// A negative colour writes "none". Otherwise the red, green and blue bytes of the colorref are
// written as rgb().
void SvgColor(std::string& out, const char* name, int colorref) {
    if (colorref < 0) {
        Attr(out, name, "none");
        return;
    }
    auto c = static_cast<COLORREF>(colorref);
    char buf[48];
    std::snprintf(buf, sizeof buf, "rgb(%d,%d,%d)", win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
    Attr(out, name, buf);
}

void SvgRotation(std::string& out, int angle, int cx, int cy) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rotate(%d %d %d)", angle, cx, cy);
    Attr(out, "transform", buf);
}

void SvgInt(std::string& out, const char* name, int value) { Attr(out, name, std::to_string(value)); }

void SvgPathData(std::string& out, const Gdiplus::GraphicsPath& path) {
    int n = path.GetPointCount();
    if (n <= 0) return;
    std::vector<Gdiplus::PointF> pts(static_cast<size_t>(n));
    std::vector<Gdiplus::BYTE> types(static_cast<size_t>(n));
    path.GetPathPoints(pts.data(), n);
    path.GetPathTypes(types.data(), n);
    std::string d;
    char buf[160];
    // The first point always opens with a move, whatever its type byte says.
    std::snprintf(buf, sizeof buf, "M %f %f", pts[0].X, pts[0].Y);
    d += buf;
    if (types[0] & Gdiplus::PathPointTypeCloseSubpath) d += " Z";
    for (int i = 1; i < n; ++i) {
        int kind = types[i] & Gdiplus::PathPointTypePathTypeMask;
        bool close = (types[i] & Gdiplus::PathPointTypeCloseSubpath) != 0;
        if (kind == Gdiplus::PathPointTypeStart) {
            std::snprintf(buf, sizeof buf, " M %f,%f", pts[i].X, pts[i].Y);
            d += buf;
        } else if (kind == Gdiplus::PathPointTypeLine) {
            std::snprintf(buf, sizeof buf, " L %f,%f", pts[i].X, pts[i].Y);
            d += buf;
        } else if (kind == Gdiplus::PathPointTypeBezier) {
            // A Bézier takes three points, so i skips past them and the close flag is read from
            // the last one.
            if (i + 2 >= n) break;  // an unfinished curve contributes nothing
            std::snprintf(buf, sizeof buf, " C %f,%f %f,%f %f,%f", pts[i].X, pts[i].Y, pts[i + 1].X,
                          pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
            d += buf;
            i += 2;
            close = (types[i] & Gdiplus::PathPointTypeCloseSubpath) != 0;
        }
        if (close) d += " Z";
    }
    Attr(out, "d", d);
}

void SvgPoints(std::string& out, const win::POINT pts[4]) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        if (i) s += ' ';
        s += std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
    }
    Attr(out, "points", s);
}

}  // namespace tarnok
