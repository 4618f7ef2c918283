// Paths of whole-pixel rectangles (barcode bars and modules) filled as spans
// written straight into the target's pixels. Cairo's scan converter costs far
// more than the fill itself for hundreds of small rectangles; the pixels come
// out the same because a rectangle whose edges fall on whole device
// coordinates covers exactly its pixels in every smoothing mode (see the pixel
// grid note in GdiPlusGraphics.cpp), and an opaque solid colour replaces what
// is under it under either compositing mode.
//
// The other figures of such a path (a code's human-readable text) are filled
// by cairo on their own when they lie clear of the rectangles. That is also
// what keeps bars true: in one fill with curves, cairo's general scan
// converter lights the pixel centres on a rectangle's right edge when
// smoothing is off, so every bar of a code with text came out a dot wider
// than the same code without. A path whose parts meet goes to cairo whole.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/GdiPlusInternal.h"

namespace Gdiplus {

using internal::Invertible;

namespace {

struct DeviceRect {
    int x0, y0, x1, y1;  // half-open pixel ranges
};

// A device coordinate pair on whole coordinates. Cairo keeps
// coordinates in 24.8 fixed point: anything within 1/1024 of a whole number
// becomes exactly that number there, which is what the tolerance allows.
// (Rounded by conversion rather than floor or nearbyint, which are library
// calls on the baseline instruction set, in the hottest loop here.)
bool WholeDevicePoint(double tx, double ty, int& dx, int& dy) {
    if (!(tx > -1e9 && tx < 1e9 && ty > -1e9 && ty < 1e9)) return false;
    const auto ix = static_cast<int>(tx + (tx >= 0 ? 0.5 : -0.5));
    const auto iy = static_cast<int>(ty + (ty >= 0 ? 0.5 : -0.5));
    const double ex = tx - ix, ey = ty - iy;
    if (ex > 1e-6 || ex < -1e-6 || ey > 1e-6 || ey < -1e-6) return false;
    dx = ix;
    dy = iy;
    return true;
}

// Rectangles in rows (each starting at or below every one before it, or
// beside the last one in the same row) cannot overlap; nor can rectangles in
// columns, the same turned (Across false reads x as y). Rows also let a row
// be drawn once and copied.
template <bool Across>
bool InLines(const std::vector<DeviceRect>& rects) {
    auto start = [](const DeviceRect& r) { return Across ? r.y0 : r.x0; };  // across the lines
    auto end = [](const DeviceRect& r) { return Across ? r.y1 : r.x1; };
    auto along0 = [](const DeviceRect& r) { return Across ? r.x0 : r.y0; };
    auto along1 = [](const DeviceRect& r) { return Across ? r.x1 : r.y1; };
    int lineStart = start(rects[0]), last = along1(rects[0]), before = end(rects[0]), lineEnd = end(rects[0]);
    for (size_t i = 1; i < rects.size(); ++i) {
        const DeviceRect& r = rects[i];
        if (start(r) == lineStart && along0(r) >= last) {
            last = along1(r);
            lineEnd = std::max(lineEnd, end(r));
        } else if (start(r) >= std::max(before, lineEnd)) {
            before = std::max(before, lineEnd);
            lineStart = start(r);
            last = along1(r);
            lineEnd = end(r);
        } else {
            return false;
        }
    }
    return true;
}

// Four corners of an axis-aligned rectangle, in either turning order.
bool AxisAligned(const PointF* p) {
    const bool horizontalFirst = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
    const bool verticalFirst = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
    return horizontalFirst || verticalFirst;
}

struct Box {
    double x0, y0, x1, y1;
};

struct SpanWork {
    std::vector<DeviceRect> rects;
    std::vector<std::pair<size_t, size_t>> rectFigures;  // [first, end) point ranges
    std::vector<std::pair<size_t, size_t>> others;       // of the other figures
    std::vector<Box> otherBoxes;                         // their device boxes, with margin
    std::vector<uint8_t> mask;
    std::vector<uint32_t> background;  // a row's pixels before drawing
};

SpanWork& Work() {
    thread_local SpanWork w;
    return w;
}

void FillRow(uint32_t* row, int x0, int x1, uint32_t pixel) { std::fill(row + x0, row + x1, pixel); }

}  // namespace

bool Graphics::FillAlignedSpans(const Brush* brush, const GraphicsPath& path) const {
    if (!Invertible(world_) || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    const std::vector<PointF>& points = path.Points();
    const std::vector<BYTE>& types = path.Types();
    const size_t n = points.size();
    SpanWork& work = Work();
    work.rects.clear();
    work.rectFigures.clear();
    work.others.clear();
    // Rectangles stay rectangles on the device only under a matrix without
    // shear or a turn other than a quarter (a turn's cosine is not exactly 0).
    const bool keepsAxes = std::fabs(world_[1]) < 1e-9 && std::fabs(world_[2]) < 1e-9;
    const bool swapsAxes = std::fabs(world_[0]) < 1e-9 && std::fabs(world_[3]) < 1e-9;
    bool whole = keepsAxes || swapsAxes;  // every rectangle on whole device pixels
    int orientation = 0;   // sign of the turning of the rectangles on the device
    bool mixedTurns = false;
    double rx0 = 1e300, ry0 = 1e300, rx1 = -1e300, ry1 = -1e300;  // device box of the rectangles
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        bool lines = true;
        for (size_t i = start + 1; i < end; ++i)
            lines = lines && (types[i] & PathPointTypePathTypeMask) == PathPointTypeLine;
        if (end - start != 4 || !lines || !AxisAligned(&points[start])) {
            work.others.emplace_back(start, end);
            start = end;
            continue;
        }
        work.rectFigures.emplace_back(start, end);
        // Two opposite corners fix a rectangle the matrix keeps axis-aligned.
        int xs[3], ys[3];
        for (int k = 0; k < 3; k += 2) {
            const double tx = world_[0] * points[start + k].X + world_[2] * points[start + k].Y + world_[4];
            const double ty = world_[1] * points[start + k].X + world_[3] * points[start + k].Y + world_[5];
            rx0 = std::min(rx0, tx), ry0 = std::min(ry0, ty), rx1 = std::max(rx1, tx), ry1 = std::max(ry1, ty);
            whole = whole && WholeDevicePoint(tx, ty, xs[k], ys[k]);
        }
        if (whole) {
            // The other two corners, by the turn: x' from x, or from y.
            const bool sameAxes = points[start].X == points[start + 3].X;
            xs[1] = keepsAxes ? (sameAxes ? xs[2] : xs[0]) : (sameAxes ? xs[0] : xs[2]);
            ys[1] = keepsAxes ? (sameAxes ? ys[0] : ys[2]) : (sameAxes ? ys[2] : ys[0]);
        }
        if (whole) {
            DeviceRect r{std::min(xs[0], xs[2]), std::min(ys[0], ys[2]), std::max(xs[0], xs[2]),
                         std::max(ys[0], ys[2])};
            if (r.x0 != r.x1 && r.y0 != r.y1) {  // no area: cairo fills nothing either
                const long long turn = static_cast<long long>(xs[1] - xs[0]) * (ys[2] - ys[1]) -
                                       static_cast<long long>(ys[1] - ys[0]) * (xs[2] - xs[1]);
                const int sign = turn > 0 ? 1 : -1;
                if (orientation == 0) orientation = sign;
                mixedTurns = mixedTurns || sign != orientation;
                work.rects.push_back(r);
            }
        }
        start = end;
    }
    if (work.rectFigures.empty()) return false;

    // The other figures fill apart only clear of every rectangle (two pixels
    // of margin for antialiased edges); else cairo takes the path whole.
    if (!work.others.empty()) {
        work.otherBoxes.clear();
        double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
        for (const auto& [first, last] : work.others) {
            Box f{1e300, 1e300, -1e300, -1e300};
            for (size_t i = first; i < last; ++i) {
                const double tx = world_[0] * points[i].X + world_[2] * points[i].Y + world_[4];
                const double ty = world_[1] * points[i].X + world_[3] * points[i].Y + world_[5];
                f.x0 = std::min(f.x0, tx), f.y0 = std::min(f.y0, ty), f.x1 = std::max(f.x1, tx),
                f.y1 = std::max(f.y1, ty);
            }
            if (!(std::isfinite(f.x0) && std::isfinite(f.y0) && std::isfinite(f.x1) && std::isfinite(f.y1)))
                return false;
            work.otherBoxes.push_back({f.x0 - 2, f.y0 - 2, f.x1 + 2, f.y1 + 2});
            bx0 = std::min(bx0, f.x0 - 2), by0 = std::min(by0, f.y0 - 2), bx1 = std::max(bx1, f.x1 + 2),
            by1 = std::max(by1, f.y1 + 2);
        }
        auto meets = [](const Box& a, double x0, double y0, double x1, double y1) {
            return x0 < a.x1 && a.x0 < x1 && y0 < a.y1 && a.y0 < y1;
        };
        if (meets(Box{bx0, by0, bx1, by1}, rx0, ry0, rx1, ry1)) {
            // The boxes meet: look closer, rectangle by figure (the digits of
            // an EAN code sit between its longer guard bars).
            for (const auto& [first, last] : work.rectFigures) {
                double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                for (size_t k = first; k < last; ++k) {
                    const double tx = world_[0] * points[k].X + world_[2] * points[k].Y + world_[4];
                    const double ty = world_[1] * points[k].X + world_[3] * points[k].Y + world_[5];
                    x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
                }
                if (!meets(Box{bx0, by0, bx1, by1}, x0, y0, x1, y1)) continue;
                for (const Box& o : work.otherBoxes)
                    if (meets(o, x0, y0, x1, y1)) return false;
            }
        }
    }

    if (!WriteSpans(brush, path.GetFillMode(), whole, mixedTurns)) {
        if (work.others.empty()) return false;
        // Rectangles cairo must fill, apart from the rest.
        for (const auto& [first, last] : work.rectFigures) path.AppendTo(cr_, first, last);
        FillCurrentPath(brush, path.GetFillMode());
    }
    if (!work.others.empty()) {
        ApplyState();
        for (const auto& [first, last] : work.others) path.AppendTo(cr_, first, last);
        FillCurrentPath(brush, path.GetFillMode());
    }
    return true;
}

bool Graphics::WriteSpans(const Brush* brush, FillMode mode, bool whole, bool mixedTurns) const {
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!whole || !solid || !target_ || !clip_.empty() || clipEmpty_) return false;
    // Opposite turns cancel where they overlap under the winding rule.
    if (mixedTurns && mode == FillModeWinding) return false;
    Color color;
    solid->GetColor(&color);
    if (color.GetA() != 255) return false;
    cairo_surface_t* surface = cairo_get_target(cr_);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data) return false;

    SpanWork& work = Work();
    size_t kept = 0;
    for (const DeviceRect& r : work.rects) {
        DeviceRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
        if (c.x0 < c.x1 && c.y0 < c.y1) work.rects[kept++] = c;
    }
    work.rects.resize(kept);

    // Rectangles that cannot overlap are filled as they are; otherwise the
    // fill rule decides per pixel on a mask.
    const bool rows = !work.rects.empty() && InLines<true>(work.rects);
    const bool columns = !rows && !work.rects.empty() && InLines<false>(work.rects);

    const uint32_t pixel = 0xFF000000u | (uint32_t{color.GetR()} << 16) | (uint32_t{color.GetG()} << 8) |
                           uint32_t{color.GetB()};
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * y); };
    if (columns) {
        for (const DeviceRect& r : work.rects)
            for (int y = r.y0; y < r.y1; ++y) FillRow(row(y), r.x0, r.x1, pixel);
    } else if (rows) {
        // A row of rectangles (bars, or a row of modules) is drawn once per
        // set of rectangles that continue and copied down, when the rows it
        // covers held the same pixels before (a cleared bitmap).
        for (size_t first = 0; first < work.rects.size();) {
            size_t end = first + 1;
            int bottom = work.rects[first].y1;
            while (end < work.rects.size() && work.rects[end].y0 == work.rects[first].y0)
                bottom = std::max(bottom, work.rects[end++].y1);
            const int top = work.rects[first].y0;
            const int x0 = work.rects[first].x0, x1 = work.rects[end - 1].x1;
            const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
            bool uniform = true;
            for (int y = top + 1; y < bottom && uniform; ++y)
                uniform = std::memcmp(row(y) + x0, row(top) + x0, bytes) == 0;
            if (!uniform) {
                for (size_t i = first; i < end; ++i)
                    for (int y = work.rects[i].y0; y < work.rects[i].y1; ++y)
                        FillRow(row(y), work.rects[i].x0, work.rects[i].x1, pixel);
                first = end;
                continue;
            }
            work.background.assign(row(top) + x0, row(top) + x1);
            for (int y = top; y < bottom;) {
                int next = bottom;  // where the next rectangle of the row ends
                uint32_t* drawn = row(y);
                if (y != top) std::memcpy(drawn + x0, work.background.data(), bytes);
                for (size_t i = first; i < end; ++i)
                    if (work.rects[i].y1 > y) {
                        FillRow(drawn, work.rects[i].x0, work.rects[i].x1, pixel);
                        next = std::min(next, work.rects[i].y1);
                    }
                for (int copy = y + 1; copy < next; ++copy) std::memcpy(row(copy) + x0, drawn + x0, bytes);
                y = next;
            }
            first = end;
        }
    } else if (!work.rects.empty()) {
        int mx0 = width, my0 = height, mx1 = 0, my1 = 0;
        for (const DeviceRect& r : work.rects) {
            mx0 = std::min(mx0, r.x0);
            my0 = std::min(my0, r.y0);
            mx1 = std::max(mx1, r.x1);
            my1 = std::max(my1, r.y1);
        }
        const int mw = mx1 - mx0;
        work.mask.assign(static_cast<size_t>(mw) * (my1 - my0), 0);
        const bool parity = mode == FillModeAlternate;
        for (const DeviceRect& r : work.rects) {
            for (int y = r.y0; y < r.y1; ++y) {
                uint8_t* m = &work.mask[static_cast<size_t>(y - my0) * mw];
                if (parity)
                    for (int x = r.x0; x < r.x1; ++x) m[x - mx0] ^= 1;
                else
                    std::fill(m + (r.x0 - mx0), m + (r.x1 - mx0), uint8_t{1});
            }
        }
        for (int y = my0; y < my1; ++y) {
            const uint8_t* m = &work.mask[static_cast<size_t>(y - my0) * mw];
            uint32_t* out = row(y);
            for (int x = 0; x < mw;) {
                if (!m[x]) {
                    ++x;
                    continue;
                }
                int e = x + 1;
                while (e < mw && m[e]) ++e;
                FillRow(out, mx0 + x, mx0 + e, pixel);
                x = e;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    target_->MarkDirty();
    // A mask the size of a whole page is not kept for the next fill.
    if (work.mask.capacity() > (4u << 20)) std::vector<uint8_t>().swap(work.mask);
    return true;
}

}  // namespace Gdiplus
