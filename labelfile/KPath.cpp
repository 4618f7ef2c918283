#include "labelfile/KPath.h"

#include <cmath>

#include "core/DDraw.h"

namespace tarnok {

namespace {
// Coordinates beyond this are damage, not an icon; they would overflow the
// whole-number bounds.
constexpr float kMaxCoordinate = 1.0e6f;

bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
}  // namespace

KPath::KPath(int dpi, const vmq::IconPathRecord& r) : KElement(KTypePath, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    angle = NormalizeAngle(r.angle);
    fillColor = r.fillColor;
    backgroundColor = r.backgroundColor;
    points.resize(r.points.size());
    for (size_t i = 0; i < r.points.size(); ++i) {
        points[i].type = r.points[i].type;
        points[i].x = r.points[i].x;
        points[i].y = r.points[i].y;
    }
}

void KPath::GetDotRect(win::RECT* out) const {
    *out = win::RECT{xDots, yDots, xDots + widthDots, yDots + heightDots};
}

void KPath::GetRect(win::RECT* out) const { *out = win::RECT{x, y, x + width, y + height}; }

void KPath::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

std::unique_ptr<Gdiplus::GraphicsPath> KPath::BuildPath(Gdiplus::Rect* bounds) const {
    if (points.empty()) return nullptr;
    std::vector<Gdiplus::PointF> pts(points.size());
    std::vector<Gdiplus::BYTE> types(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (!Usable(points[i].x) || !Usable(points[i].y)) return nullptr;
        pts[i] = Gdiplus::PointF(points[i].x, points[i].y);
        types[i] = points[i].type;
    }
    auto path = std::make_unique<Gdiplus::GraphicsPath>(
        pts.data(), types.data(), static_cast<int>(pts.size()), Gdiplus::FillModeAlternate);
    if (path->GetLastStatus() != Gdiplus::Ok || path->GetPointCount() == 0) return nullptr;
    Gdiplus::Rect b;
    path->GetBounds(&b);
    // All points on one line: there is no ratio to stretch by, so nothing is drawn.
    if (b.Width <= 0 || b.Height <= 0) return nullptr;
    if (bounds) *bounds = b;
    return path;
}

void KPath::Draw(int monochrome, Gdiplus::Graphics* g) {
    Gdiplus::Rect b;
    auto path = BuildPath(&b);
    if (!path) return;
    // The designer turns icons about their top-left corner, inside the caller's transform.
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    Gdiplus::GraphicsState inner = g->Save();
    g->TranslateTransform(static_cast<float>(xDots), static_cast<float>(yDots));
    g->ScaleTransform(static_cast<float>(widthDots) / b.Width, static_cast<float>(heightDots) / b.Height);
    Gdiplus::SolidBrush brush(monochrome ? Gdiplus::Color(0xFF000000) : OpaqueArgb(fillColor));
    g->FillPath(&brush, path.get());
    g->Restore(inner);
}

void KPath::WriteSvg(std::string& out) const {
    Gdiplus::Rect b;
    auto path = BuildPath(&b);
    if (!path) return;
    Gdiplus::Matrix m;
    m.Translate(static_cast<float>(xDots), static_cast<float>(yDots));
    m.Scale(static_cast<float>(static_cast<double>(widthDots) / b.Width),
            static_cast<float>(static_cast<double>(heightDots) / b.Height));
    path->Transform(&m);
    out += "<path";
    SvgPathData(out, *path);
    SvgColor(out, "stroke", backgroundColor);
    SvgColor(out, "fill", fillColor);
    if (angle != 0) SvgRotation(out, angle, xDots, yDots);
    out += "/>";
}

}  // namespace tarnok
