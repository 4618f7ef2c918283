#include "core/DShapes.h"

#include <algorithm>
#include <cmath>

#include "core/DDraw.h"

namespace tarnok {

DShape::DShape(DPaper* p, int t, POINT a, POINT b) : DElement(p, t) {
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
    width = std::abs(a.x - b.x);
    height = std::abs(a.y - b.y);
}

void DShape::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DShape::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    width = r->right - r->left;
    height = r->bottom - r->top;
}

std::u16string DEllipse::GetTypeName() const { return u"椭圆"; }
std::u16string DDiamond::GetTypeName() const { return u"菱形"; }
std::u16string DBox::GetTypeName() const { return u"矩形"; }

bool DEllipse::Contains(const POINT& p, float) const {
    RECT r = Rect();
    if (r.right <= r.left || r.bottom <= r.top) return false;
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    double cx = (r.left + r.right) / 2.0;
    double cy = (r.top + r.bottom) / 2.0;
    double a = (r.right - r.left) / 2.0;
    double b = (r.bottom - r.top) / 2.0;
    return (q.y - cy) * (q.y - cy) / (b * b) + (q.x - cx) * (q.x - cx) / (a * a) < 1.0;
}

bool DDiamond::Contains(const POINT& p, float) const {
    if (width <= 0 || height <= 0) return false;
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    double w = width;
    double h = height;
    return h * (w / 2) > std::fabs(q.x - (x + w / 2)) * h + std::fabs(q.y - (y + h / 2)) * w;
}

bool DBox::SetCornerRadius(int radius) {
    if (radius < 0) radius = 0;
    int limit = width < height ? width / 2 : height / 2;
    if (radius > limit) radius = limit;
    if (radius == cornerRadius) return false;
    cornerRadius = radius;
    return true;
}

namespace {

struct ScaledBox {
    int x, y, w, h;
};

ScaledBox Scaled(const DShape& e, float s) {
    return ScaledBox{ScaleRound(e.x, s), ScaleRound(e.y, s), ScaleRound(e.width, s), ScaleRound(e.height, s)};
}

void FillAndOutline(Gdiplus::Graphics& g, const DShape& e, float s, const Gdiplus::GraphicsPath& path) {
    if (!IsNoneColor(e.fillColor)) {
        Gdiplus::SolidBrush brush(OpaqueColor(e.fillColor));
        g.FillPath(&brush, &path);
    }
    auto pen = MakeOutlinePen(e.lineColor, static_cast<float>(ScaleRound(e.lineWidth, s)), e.dashStyle);
    g.DrawPath(pen.get(), &path);
}

}  // namespace

void DEllipse::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    ScaledBox b = Scaled(*this, s);
    RotationScope rotation(g, angle, static_cast<float>(b.x), static_cast<float>(b.y));
    if (!IsNoneColor(fillColor)) {
        Gdiplus::SolidBrush brush(OpaqueColor(fillColor));
        g.FillEllipse(&brush, b.x, b.y, b.w, b.h);
    }
    auto pen = MakeOutlinePen(lineColor, static_cast<float>(ScaleRound(lineWidth, s)), dashStyle);
    g.DrawEllipse(pen.get(), b.x, b.y, b.w, b.h);
    if (selected) DrawSelectionFrame(g, b.x, b.y, b.w, b.h);
}

void DBox::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    ScaledBox b = Scaled(*this, s);
    RotationScope rotation(g, angle, static_cast<float>(b.x), static_cast<float>(b.y));
    Gdiplus::GraphicsPath path;
    // A radius that rounds to no pixel has no arc to draw (an arc of size 0
    // adds nothing to the path): the corners are square, as printed.
    const int r = cornerRadius < 1 ? 0 : ScaleRound(cornerRadius, s);
    if (r < 1) {
        const Gdiplus::Point pts[4] = {
            {b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
        path.AddPolygon(pts, 4);
    } else {
        const int d = 2 * r;
        path.AddArc(b.x, b.y, d, d, 180.0f, 90.0f);
        path.AddArc(b.x + b.w - d, b.y, d, d, 270.0f, 90.0f);
        path.AddArc(b.x + b.w - d, b.y + b.h - d, d, d, 0.0f, 90.0f);
        path.AddArc(b.x, b.y + b.h - d, d, d, 90.0f, 90.0f);
        path.CloseFigure();
    }
    FillAndOutline(g, *this, s, path);
    if (selected) DrawSelectionFrame(g, b.x, b.y, b.w, b.h);
}

void DDiamond::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    ScaledBox b = Scaled(*this, s);
    RotationScope rotation(g, angle, static_cast<float>(b.x), static_cast<float>(b.y));
    const Gdiplus::Point pts[4] = {
        {b.x, b.y + b.h / 2}, {b.x + b.w / 2, b.y}, {b.x + b.w, b.y + b.h / 2}, {b.x + b.w / 2, b.y + b.h}};
    Gdiplus::GraphicsPath path;
    path.AddPolygon(pts, 4);
    FillAndOutline(g, *this, s, path);
    if (selected) DrawSelectionFrame(g, b.x, b.y, b.w, b.h);
}

}  // namespace tarnok
