#include "core/DLine.h"

#include <algorithm>
#include <cmath>

#include "core/DDraw.h"
#include "core/DPaper.h"

namespace tarnok {

DLine::DLine(DPaper* p, POINT p1, POINT p2) : DElement(p, kElementLine), x2(p2.x), y2(p2.y) {
    x = p1.x;
    y = p1.y;
}

std::u16string DLine::GetTypeName() const { return u"直线"; }

void DLine::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)};
}

void DLine::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    x2 = r->right;
    y2 = r->bottom;
}

void DLine::Offset(int dx, int dy) {
    x += dx;
    y += dy;
    x2 += dx;
    y2 += dy;
}

bool DLine::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    double t = HandleTolerance(zoom, Dpi());
    PointD ends[2] = {{double(x), double(y)}, {double(x2), double(y2)}};
    if (angle != 0) {
        ends[0] = RotatePoint(ends[0].x, ends[0].y, x, y, angle);
        ends[1] = RotatePoint(ends[1].x, ends[1].y, x, y, angle);
    }
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(p.x - ends[i].x) <= t && std::fabs(p.y - ends[i].y) <= t) {
            RECT r = Rect();
            if (out != nullptr) {
                out->Set(kHandleLineEnd, i, 0, r, this, beginResize);
            } else if (beginResize) {
                BeginResize(r);
            }
            return true;
        }
    }
    return false;
}

void DLine::ResizeByHandle(int, int index, int, int, int, int dx, int dy, bool shift, const RECT& s) {
    if (index == 0) {
        int startX = s.left + s.right - x2;
        int startY = s.top + s.bottom - y2;
        if (!shift) {
            x = startX + dx;
            y = startY + dy;
        } else if (std::abs(x - x2) > std::abs(y - y2)) {
            y = y2;
            x = startX + dx;
        } else {
            x = x2;
            y = startY + dy;
        }
    } else if (index == 1) {
        int startX = s.left + s.right - x;
        int startY = s.top + s.bottom - y;
        if (!shift) {
            x2 = startX + dx;
            y2 = startY + dy;
        } else if (std::abs(x2 - x) > std::abs(y2 - y)) {
            y2 = y;
            x2 = startX + dx;
        } else {
            x2 = x;
            y2 = startY + dy;
        }
    }
}

bool DLine::Contains(const POINT& p, float scale) const {
    double dx = double(x2) - x;
    double dy = double(y2) - y;
    double len2 = dx * dx + dy * dy;
    if (len2 <= 0) return false;
    double t = ((double(p.x) - x) * dx + (double(p.y) - y) * dy) / len2;
    if (!(t > 0 && t < 1)) return false;
    if (!(scale > 0)) return false;
    double dist = std::fabs(dx * (double(y) - p.y) - dy * (double(x) - p.x)) / std::sqrt(len2);
    return dist <= 3.0 / scale;
}

void DLine::Draw(Gdiplus::Graphics& g, bool, float s) const {
    auto pen = MakeOutlinePen(color, static_cast<float>(ScaleRound(lineWidth, s)), dashStyle);
    g.DrawLine(pen.get(), ScaleRound(x, s), ScaleRound(y, s), ScaleRound(x2, s), ScaleRound(y2, s));
}

void DLine::DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, float s) const {
    DrawHandle(g, pen, brush, ScaleRound(x, s), ScaleRound(y, s), 4);
    DrawHandle(g, pen, brush, ScaleRound(x2, s), ScaleRound(y2, s), 4);
}

}  // namespace tarnok
