#include "core/DIconPath.h"

#include <cmath>

#include "core/DDraw.h"

namespace tarnok {

DPath::DPath(DPaper* p, POINT origin) : DElement(p, kElementPath) {
    x = origin.x;
    y = origin.y;
}

std::u16string DPath::GetTypeName() const { return u"图标"; }

void DPath::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DPath::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    width = r->right - r->left;
    height = r->bottom - r->top;
}

void DPath::GetPoints(std::vector<DPathPoint>& points) const {
    if (!path || path->GetPointCount() < 1) return;
    const auto& pts = path->Points();
    const auto& types = path->Types();
    points.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        points[i] = DPathPoint{i < types.size() ? types[i] : uint8_t(0), pts[i].X, pts[i].Y};
    }
}

namespace {

// The icon is scaled from its whole-unit bounds; points that a damaged file put
// beyond int (or not finite) have none, and such an icon draws nothing.
bool HasWholeUnitBounds(const Gdiplus::GraphicsPath& path) {
    Gdiplus::RectF f;
    if (path.GetBounds(&f) != Gdiplus::Ok) return false;
    constexpr double kLimit = 2e9;
    for (double v : {double(f.X), double(f.Y), double(f.X) + f.Width, double(f.Y) + f.Height}) {
        if (!(std::fabs(v) < kLimit)) return false;
    }
    return true;
}

}  // namespace

void DPath::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    int bx = ScaleRound(x, s), by = ScaleRound(y, s), bw = ScaleRound(width, s), bh = ScaleRound(height, s);
    RotationScope rotation(g, angle, static_cast<float>(bx), static_cast<float>(by));
    if (path && path->GetPointCount() > 0 && HasWholeUnitBounds(*path)) {
        Gdiplus::Rect bounds;
        path->GetBounds(&bounds);
        // A path without area cannot be scaled into the box; it draws nothing.
        if (bounds.Width > 0 && bounds.Height > 0) {
            Gdiplus::GraphicsState state = g.Save();
            g.TranslateTransform(static_cast<float>(bx), static_cast<float>(by));
            g.ScaleTransform(static_cast<float>(bw) / bounds.Width, static_cast<float>(bh) / bounds.Height);
            Gdiplus::SolidBrush brush(OpaqueColor(fillColor));
            g.FillPath(&brush, path.get());
            g.Restore(state);
        }
    }
    if (selected) DrawSelectionFrame(g, bx, by, bw, bh);
}

}  // namespace tarnok
