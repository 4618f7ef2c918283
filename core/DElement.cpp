#include "core/DElement.h"

#include <algorithm>
#include <cmath>

#include "core/DDraw.h"
#include "core/DPaper.h"
#include "core/TextHelpers.h"

namespace tarnok {

// ---------------------------------------------------------------- geometry

PointD RotatePoint(double px, double py, double cx, double cy, double angleDegrees) {
    double rad = angleDegrees * M_PI / 180.0;
    double c = std::cos(rad);
    double s = std::sin(rad);
    double dx = px - cx;
    double dy = py - cy;
    return PointD{cx + dx * c - dy * s, cy + dx * s + dy * c};
}

POINT RotateIntPoint(int px, int py, int angleDegrees) {
    PointD r = RotatePoint(px, py, 0, 0, angleDegrees);
    return POINT{RoundHalfAwayFromZero(static_cast<float>(r.x)),
                 RoundHalfAwayFromZero(static_cast<float>(r.y))};
}

double HandleTolerance(float zoom, int dpi, double pixels) {
    if (!(zoom > 0)) zoom = 1.0f;
    if (dpi < 1) dpi = 203;
    return pixels / zoom * 2540.0 / dpi;
}

int ScaleRound(double units, float scale) { return RoundHalfAwayFromZero(static_cast<float>(units * scale)); }

void ReanchorRotated(RECT& r, const RECT& startRect, int angle) {
    if (angle == 0) return;
    POINT move = RotateIntPoint(r.left - startRect.left, r.top - startRect.top, angle);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    r.left = startRect.left + move.x;
    r.top = startRect.top + move.y;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

LOGFONTW DefaultModelFont() {
    LOGFONTW lf;
    lf.lfHeight = win::MulDiv(9, 2540, 72);
    lf.lfWeight = win::FW_NORMAL;
    win::SetFaceName(lf, u"宋体");
    return lf;
}

// ---------------------------------------------------------------- DHitInfo

void DHitInfo::Set(int k, int i, int sub, const RECT& r, DElement* e, bool beginResize) {
    kind = k;
    index = i;
    subIndex = sub;
    rect = r;
    element = e;
    if (beginResize && e != nullptr) e->BeginResize(rect);
}

// ---------------------------------------------------------------- DElement

DElement::DElement(DPaper* p, int t) : type(t), paper(p), id(p != nullptr ? p->NewId() : 0) {}

DElement::DElement(const DElement& other, int newId) : DElement(other) { id = newId; }

DElement::~DElement() = default;

int DElement::Dpi() const { return paper != nullptr && paper->dpi > 0 ? paper->dpi : 203; }

void DElement::BeginResize(const RECT&) {}
void DElement::EndResize(const RECT&) {}

bool DElement::IsDataBound() const { return false; }

std::u16string DElement::GetTypeName() const { return u"未命名控件"; }

void DElement::GetBounds(RECT* out) const {
    if (out == nullptr) return;
    GetRect(out);
    if (angle == 0) return;
    PointD a = RotatePoint(out->left, out->top, x, y, angle);
    PointD b = RotatePoint(out->right, out->bottom, x, y, angle);
    out->left = RoundHalfAwayFromZero(static_cast<float>(std::min(a.x, b.x)));
    out->right = RoundHalfAwayFromZero(static_cast<float>(std::max(a.x, b.x)));
    out->top = RoundHalfAwayFromZero(static_cast<float>(std::min(a.y, b.y)));
    out->bottom = RoundHalfAwayFromZero(static_cast<float>(std::max(a.y, b.y)));
}

void DElement::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{};
}

void DElement::SetRect(const RECT*) {}

bool DElement::HitTestBoxHandles(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    double t = HandleTolerance(zoom, Dpi());
    RECT r = Rect();
    int midX = (r.left + r.right) / 2;
    int midY = (r.top + r.bottom) / 2;
    PointD q{static_cast<double>(p.x), static_cast<double>(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    const POINT handles[8] = {{r.left, r.top},     {midX, r.top},    {r.right, r.top},   {r.right, midY},
                              {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
    for (int k = 0; k < 8; ++k) {
        if (std::fabs(q.x - handles[k].x) <= t && std::fabs(q.y - handles[k].y) <= t) {
            if (out != nullptr) {
                out->Set(k, 0, 0, r, this, beginResize);
            } else if (beginResize) {
                BeginResize(r);
            }
            return true;
        }
    }
    return false;
}

bool DElement::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    return HitTestBoxHandles(p, out, zoom, beginResize);
}

void DElement::ResizeByHandle(int kind, int, int, int, int, int dx, int dy, bool, const RECT& startRect) {
    if (angle != 0) {
        POINT d = RotateIntPoint(dx, dy, -angle);
        dx = d.x;
        dy = d.y;
    }
    RECT r = startRect;
    if (kind == 0 || kind == 6 || kind == 7) r.left = std::min(startRect.left + dx, startRect.right - 1);
    if (kind == 0 || kind == 1 || kind == 2) r.top = std::min(startRect.top + dy, startRect.bottom - 1);
    if (kind == 2 || kind == 3 || kind == 4) r.right = std::max(startRect.right + dx, startRect.left + 1);
    if (kind == 4 || kind == 5 || kind == 6) r.bottom = std::max(startRect.bottom + dy, startRect.top + 1);
    ReanchorRotated(r, startRect, angle);
    SetRect(&r);
}

bool DElement::Contains(const POINT& p, float) const {
    RECT r = Rect();
    if (r.right <= r.left || r.bottom <= r.top) return false;
    PointD q{static_cast<double>(p.x), static_cast<double>(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    return r.left <= q.x && q.x <= r.right && r.top <= q.y && q.y <= r.bottom;
}

void DElement::Offset(int dx, int dy) {
    x += dx;
    y += dy;
}

// ---------------------------------------------------------------- DSelect

DSelect::DSelect(DPaper* p, POINT a, POINT b) : DElement(p, kElementSelect) {
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
    width = std::abs(a.x - b.x);
    height = std::abs(a.y - b.y);
}

void DSelect::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

// ---------------------------------------------------------------- drawing

void DElement::DrawHandle(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, int hx, int hy,
                          int radius) const {
    if (brush != nullptr) g.FillEllipse(brush, hx - radius, hy - radius, 2 * radius, 2 * radius);
    if (pen != nullptr) g.DrawEllipse(pen, hx - radius, hy - radius, 2 * radius, 2 * radius);
}

void DElement::DrawHandleAt(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, POINT p,
                            int radius) const {
    DrawHandle(g, pen, brush, p.x, p.y, radius);
}

void DElement::Draw(Gdiplus::Graphics&, bool, float) const {}

void DElement::DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                           float scale) const {
    RECT r = Rect();
    int l = ScaleRound(r.left, scale);
    int t = ScaleRound(r.top, scale);
    int rt = ScaleRound(r.right, scale);
    int b = ScaleRound(r.bottom, scale);
    int mx = (l + rt) / 2;
    int my = (t + b) / 2;
    POINT pts[8] = {{l, t}, {mx, t}, {rt, t}, {rt, my}, {rt, b}, {mx, b}, {l, b}, {l, my}};
    for (POINT& p : pts) {
        if (angle != 0) {
            POINT d = RotateIntPoint(p.x - l, p.y - t, angle);
            p = POINT{l + d.x, t + d.y};
        }
        DrawHandleAt(g, pen, brush, p, 4);
    }
}

void DSelect::Draw(Gdiplus::Graphics& g, bool, float scale) const {
    Gdiplus::Pen pen(Gdiplus::Color(0xff00ffff), 1.0f);
    const Gdiplus::REAL pattern[] = {4, 4};
    pen.SetDashStyle(Gdiplus::DashStyleDash);
    pen.SetDashPattern(pattern, 2);
    g.DrawRectangle(&pen, ScaleRound(x, scale), ScaleRound(y, scale), ScaleRound(width, scale),
                    ScaleRound(height, scale));
}

// ---------------------------------------------------------------- DPathInfo

DPathInfo::DPathInfo() : path(std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate)) {}

DPathInfo::~DPathInfo() = default;

bool DPathInfo::IsEmpty() const { return columns <= 0 || rows <= 0 || !path || path->GetPointCount() == 0; }

}  // namespace tarnok
