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
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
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
    std::vector<size_t> otherOrder;                      // the boxes by their left edges
    std::vector<double> otherReach;                      // the furthest right edge up to each
    std::vector<std::pair<size_t, size_t>> offGrid;      // rectangles off the pixel grid among curves
    std::vector<Box> offGridBoxes;                       // their device boxes
    std::vector<uint8_t> mask;
    std::vector<uint32_t> background;  // a row's pixels before drawing
};

SpanWork& Work() {
    thread_local SpanWork w;
    return w;
}

void FillRow(uint32_t* row, int x0, int x1, uint32_t pixel) { std::fill(row + x0, row + x1, pixel); }

// The pixel an opaque solid ink writes on the context's target, when the
// target is a plain 32-bit image surface; false otherwise.
bool OpaqueInkPixel(const Brush* brush, cairo_t* cr, uint32_t& pixel) {
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!solid) return false;
    Color color;
    solid->GetColor(&color);
    if (color.GetA() != 255) return false;
    if (!internal::PlainImageSurface(cairo_get_target(cr))) return false;
    pixel =
        0xFF000000u | (uint32_t{color.GetR()} << 16) | (uint32_t{color.GetG()} << 8) | uint32_t{color.GetB()};
    return true;
}

// Rectangles in rows (see InLines) on a target that is to be paper
// everywhere: every row is written once, paper and ink together, the rows a
// line of rectangles covers composed once and copied down.
void WriteRowsOnPaper(uint8_t* data, int stride, int width, int height, const std::vector<DeviceRect>& rects,
                      uint32_t paper, uint32_t ink) {
    int done = 0;  // the rows above are written
    for (size_t first = 0; first < rects.size();) {
        size_t end = first + 1;
        int bottom = rects[first].y1;
        while (end < rects.size() && rects[end].y0 == rects[first].y0)
            bottom = std::max(bottom, rects[end++].y1);
        const int top = rects[first].y0;
        internal::FillPixelRows(data, stride, width, done, top, paper);
        for (int y = top; y < bottom;) {
            int next = bottom;  // where the next rectangle of the line ends
            internal::FillPixelRows(data, stride, width, y, y + 1, paper);
            auto* drawn = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * y);
            for (size_t i = first; i < end; ++i)
                if (rects[i].y1 > y) {
                    FillRow(drawn, rects[i].x0, rects[i].x1, ink);
                    next = std::min(next, rects[i].y1);
                }
            internal::RepeatRow(data, stride, width, y, next);
            y = next;
        }
        done = bottom;
        first = end;
    }
    internal::FillPixelRows(data, stride, width, done, height, paper);
}

// Adds r, joined to the last rectangle where r continues it in the same rows
// (a wide bar made of modules): the pixels they cover together are the same,
// each alone or joined, under either fill rule, and one span is cheaper.
void AddDeviceRect(std::vector<DeviceRect>& rects, const DeviceRect& r) {
    if (!rects.empty()) {
        DeviceRect& last = rects.back();
        if (last.x1 == r.x0 && last.y0 == r.y0 && last.y1 == r.y1) {
            last.x1 = r.x1;
            return;
        }
    }
    rects.push_back(r);
}

// A matrix that only shifts by whole pixels (well inside int range).
bool WholeShift(const double* m) {
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] > -1e8 && m[4] < 1e8 && m[5] > -1e8 &&
           m[5] < 1e8 && m[4] == static_cast<int>(m[4]) && m[5] == static_cast<int>(m[5]);
}

// FillAlignedSpans's reading of a path's figures, for a whole-pixel shift
// (world) and rectangles whose corners are whole numbers below 2^24 in size,
// or off the pixel grid; false at the first one it cannot read so (the
// general reading then starts again). A figure's eight coordinates are turned into integers
// and back at once: the ones that come back equal were whole. The corners of
// an axis-aligned figure repeat each other's coordinates, so comparing them
// as integers is comparing them as floats once all are whole.
bool ReadWholeRects(const PointF* points, const BYTE* types, size_t n, const double* world, SpanWork& work,
                    int& orientation, bool& mixedTurns, Box& box) {
    const int dx = static_cast<int>(world[4]), dy = static_cast<int>(world[5]);
    static_assert(sizeof(PointF) == 2 * sizeof(float));
    int bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
    const __m128i below = _mm_set1_epi32(1 << 24), above = _mm_set1_epi32(-(1 << 24));
    for (size_t start = 0; start < n;) {
        // A start and three lines, then the next figure or the end: the four
        // type bytes at once (the flags above the type bits masked off).
        uint32_t four = 0;
        if (start + 4 <= n) std::memcpy(&four, types + start, 4);
        if (start + 4 > n || (four & 0x07070700u) != 0x01010100u ||
            (start + 4 < n && (types[start + 4] & PathPointTypePathTypeMask) != PathPointTypeStart)) {
            size_t end = start + 1;
            while (end < n && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
            work.others.emplace_back(start, end);
            start = end;
            continue;
        }
        const float* f = &points[start].X;
        const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4);  // x0 y0 x1 y1, x2 y2 x3 y3
        const __m128i ia = _mm_cvttps_epi32(a), ib = _mm_cvttps_epi32(b);
        const __m128i inRange =
            _mm_and_si128(_mm_and_si128(_mm_cmplt_epi32(ia, below), _mm_cmpgt_epi32(ia, above)),
                          _mm_and_si128(_mm_cmplt_epi32(ib, below), _mm_cmpgt_epi32(ib, above)));
        const __m128 exact =
            _mm_and_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(ia), a), _mm_cmpeq_ps(_mm_cvtepi32_ps(ib), b));
        if (_mm_movemask_ps(exact) != 0xF || _mm_movemask_epi8(inRange) != 0xFFFF) {
            // Not whole numbers: as the general reading takes it, a figure
            // that is not a rectangle, a rectangle off the pixel grid (a
            // hyphen), or one it rounds onto the grid (left to it).
            const PointF* p = points + start;
            if (!AxisAligned(p)) {
                work.others.emplace_back(start, start + 4);
                start += 4;
                continue;
            }
            double tx[3], ty[3];
            bool onGrid = true;
            for (int k = 0; k < 3; k += 2) {
                int ix, iy;
                tx[k] = world[0] * p[k].X + world[2] * p[k].Y + world[4];
                ty[k] = world[1] * p[k].X + world[3] * p[k].Y + world[5];
                onGrid = onGrid && WholeDevicePoint(tx[k], ty[k], ix, iy);
            }
            if (onGrid) return false;
            work.offGrid.emplace_back(start, start + 4);
            work.offGridBoxes.push_back({std::min(tx[0], tx[2]), std::min(ty[0], ty[2]),
                                         std::max(tx[0], tx[2]), std::max(ty[0], ty[2])});
            start += 4;
            continue;
        }
        alignas(16) int c[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(c), ia);
        _mm_store_si128(reinterpret_cast<__m128i*>(c + 4), ib);
        // c: x0 y0 x1 y1 x2 y2 x3 y3
        const bool horizontalFirst = c[1] == c[3] && c[2] == c[4] && c[5] == c[7] && c[6] == c[0];
        const bool verticalFirst = c[0] == c[2] && c[3] == c[5] && c[4] == c[6] && c[7] == c[1];
        if (!horizontalFirst && !verticalFirst) {
            work.others.emplace_back(start, start + 4);
            start += 4;
            continue;
        }
        work.rectFigures.emplace_back(start, start + 4);
        const int x0 = c[0] + dx, y0 = c[1] + dy, x2 = c[4] + dx, y2 = c[5] + dy;
        const int left = std::min(x0, x2), top = std::min(y0, y2), right = std::max(x0, x2),
                  bottom = std::max(y0, y2);
        bx0 = std::min(bx0, left), by0 = std::min(by0, top), bx1 = std::max(bx1, right),
        by1 = std::max(by1, bottom);
        if (left != right && top != bottom) {  // no area: cairo fills nothing either
            // The second corner shares y with the first (or x, turned the other way).
            const bool sameAxes = c[0] == c[6];
            const int x1 = sameAxes ? x2 : x0, y1 = sameAxes ? y0 : y2;
            const long long turn =
                static_cast<long long>(x1 - x0) * (y2 - y1) - static_cast<long long>(y1 - y0) * (x2 - x1);
            const int sign = turn > 0 ? 1 : -1;
            if (orientation == 0) orientation = sign;
            mixedTurns = mixedTurns || sign != orientation;
            AddDeviceRect(work.rects, {left, top, right, bottom});
        }
        start += 4;
    }
    if (bx0 <= bx1) box = Box{double(bx0), double(by0), double(bx1), double(by1)};
    return true;
}

}  // namespace

bool Graphics::FillAlignedSpans(const Brush* brush, const GraphicsPath& path, const uint32_t* paper) const {
    // With paper, what is not drawn here is drawn on the painted paper.
    auto decline = [&] {
        if (paper) PaintPixels(*paper);
        return false;
    };
    if (!Invertible(world_) || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return decline();
    const std::vector<PointF>& points = path.Points();
    const std::vector<BYTE>& types = path.Types();
    const size_t n = points.size();
    SpanWork& work = Work();
    work.rects.clear();
    work.rectFigures.clear();
    work.others.clear();
    work.offGrid.clear();
    work.offGridBoxes.clear();
    // Rectangles stay rectangles on the device only under a matrix without
    // shear or a turn other than a quarter (a turn's cosine is not exactly 0).
    const bool keepsAxes = std::fabs(world_[1]) < 1e-9 && std::fabs(world_[2]) < 1e-9;
    const bool swapsAxes = std::fabs(world_[0]) < 1e-9 && std::fabs(world_[3]) < 1e-9;
    const bool axial = keepsAxes || swapsAxes;
    bool whole = axial;   // every rectangle on whole device pixels
    int orientation = 0;  // sign of the turning of the rectangles on the device
    bool mixedTurns = false;
    double rx0 = 1e300, ry0 = 1e300, rx1 = -1e300, ry1 = -1e300;  // device box of the rectangles
    // Under no matrix but a whole-pixel shift (a fresh bitmap), rectangles of
    // whole coordinates are read without the matrix arithmetic: the same
    // rectangles, turns and box (and rectangles off the grid) as the general
    // reading below, which takes over from scratch where this cannot read.
    Box wholeBox{rx0, ry0, rx1, ry1};
    const bool read = WholeShift(world_) && ReadWholeRects(points.data(), types.data(), n, world_, work,
                                                           orientation, mixedTurns, wholeBox);
    if (read) {
        rx0 = wholeBox.x0, ry0 = wholeBox.y0, rx1 = wholeBox.x1, ry1 = wholeBox.y1;
    } else {
        work.rects.clear();
        work.rectFigures.clear();
        work.others.clear();
        work.offGrid.clear();
        work.offGridBoxes.clear();
        orientation = 0;
        mixedTurns = false;
    }
    for (size_t start = read ? n : 0; start < n;) {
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
        // Two opposite corners fix a rectangle the matrix keeps axis-aligned.
        // Read only while `whole`, when both corners were set; zeroed because
        // the compiler cannot follow that through the short-circuit below.
        int xs[3] = {}, ys[3] = {};
        double tx[3], ty[3];
        bool onGrid = whole;
        for (int k = 0; k < 3; k += 2) {
            tx[k] = world_[0] * points[start + k].X + world_[2] * points[start + k].Y + world_[4];
            ty[k] = world_[1] * points[start + k].X + world_[3] * points[start + k].Y + world_[5];
            onGrid = onGrid && WholeDevicePoint(tx[k], ty[k], xs[k], ys[k]);
        }
        // A rectangle off the pixel grid may be a glyph (a hyphen): it is put
        // aside, to join the curves below when it sits among them.
        if (axial && !onGrid) {
            work.offGrid.emplace_back(start, end);
            work.offGridBoxes.push_back({std::min(tx[0], tx[2]), std::min(ty[0], ty[2]),
                                         std::max(tx[0], tx[2]), std::max(ty[0], ty[2])});
            start = end;
            continue;
        }
        work.rectFigures.emplace_back(start, end);
        for (int k = 0; k < 3; k += 2)
            rx0 = std::min(rx0, tx[k]), ry0 = std::min(ry0, ty[k]), rx1 = std::max(rx1, tx[k]),
            ry1 = std::max(ry1, ty[k]);
        whole = onGrid;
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
    // Without curves the rest would take cairo's rectangle rule filled apart:
    // rectangles off the grid then stay with the bars, as cairo's.
    if (!work.offGrid.empty() && std::none_of(work.others.begin(), work.others.end(), [&](const auto& f) {
            for (size_t i = f.first; i < f.second; ++i)
                if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier) return true;
            return false;
        })) {
        for (size_t k = 0; k < work.offGrid.size(); ++k) {
            const Box& r = work.offGridBoxes[k];
            work.rectFigures.push_back(work.offGrid[k]);
            rx0 = std::min(rx0, r.x0), ry0 = std::min(ry0, r.y0), rx1 = std::max(rx1, r.x1),
            ry1 = std::max(ry1, r.y1);
        }
        work.offGrid.clear();
        whole = false;
    }
    if (work.rectFigures.empty() && work.offGrid.empty()) return decline();

    // The other figures fill apart only where they share no pixel with any
    // rectangle; else cairo takes the path whole. Smoothed edges reach two
    // pixels out of a figure's box. Without smoothing a figure lights only
    // pixels whose centres lie inside it, so half a pixel beyond its box is
    // enough: filled whole, cairo's general scan converter would also light
    // each bar's right-edge pixel and close one-dot spaces.
    if (!work.others.empty()) {
        work.otherBoxes.clear();
        double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
        const double m = cairo_get_antialias(cr_) == CAIRO_ANTIALIAS_NONE ? 0.5 : 2.0;
        auto addBox = [&](const Box& f) {
            work.otherBoxes.push_back({f.x0 - m, f.y0 - m, f.x1 + m, f.y1 + m});
            bx0 = std::min(bx0, f.x0 - m), by0 = std::min(by0, f.y0 - m), bx1 = std::max(bx1, f.x1 + m),
            by1 = std::max(by1, f.y1 + m);
        };
        // Without a turn or shear each device coordinate follows its own user
        // coordinate, in order (rounding keeps order): the box of the points
        // gives the device box, for finite points.
        const bool straight = world_[1] == 0 && world_[2] == 0;
        for (const auto& [first, last] : work.others) {
            Box f{1e300, 1e300, -1e300, -1e300};
            if (straight) {
                float x0 = points[first].X, x1 = x0, y0 = points[first].Y, y1 = y0;
                bool finite = true;
                for (size_t i = first; i < last; ++i) {
                    const float x = points[i].X, y = points[i].Y;
                    finite = finite && x - x == 0 && y - y == 0;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
                if (finite) {
                    const double ax = world_[0] * x0 + world_[2] * y0 + world_[4];
                    const double bx = world_[0] * x1 + world_[2] * y0 + world_[4];
                    const double ay = world_[1] * x0 + world_[3] * y0 + world_[5];
                    const double by = world_[1] * x0 + world_[3] * y1 + world_[5];
                    f = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
                    addBox(f);
                    continue;
                }
            }
            for (size_t i = first; i < last; ++i) {
                const double tx = world_[0] * points[i].X + world_[2] * points[i].Y + world_[4];
                const double ty = world_[1] * points[i].X + world_[3] * points[i].Y + world_[5];
                f.x0 = std::min(f.x0, tx), f.y0 = std::min(f.y0, ty), f.x1 = std::max(f.x1, tx),
                f.y1 = std::max(f.y1, ty);
            }
            if (!(std::isfinite(f.x0) && std::isfinite(f.y0) && std::isfinite(f.x1) && std::isfinite(f.y1)))
                return decline();
            addBox(f);
        }
        auto meets = [](const Box& a, double x0, double y0, double x1, double y1) {
            return x0 < a.x1 && a.x0 < x1 && y0 < a.y1 && a.y0 < y1;
        };
        // A rectangle off the grid within the rows of the other figures and
        // reaching into their box is one of them (a hyphen in a line of
        // glyphs: filled with them by cairo's general scan converter); any
        // other is a bar that cairo fills with the bars.
        const double grow = 2.0 - m;  // the line of glyphs with two pixels round it
        const Box line{bx0 - grow, by0 - grow, bx1 + grow, by1 + grow};
        for (size_t k = 0; k < work.offGrid.size(); ++k) {
            const Box& r = work.offGridBoxes[k];
            if (r.y0 >= line.y0 && r.y1 <= line.y1 && r.x0 < line.x1 && line.x0 < r.x1) {
                work.others.push_back(work.offGrid[k]);
                addBox(r);
            } else {
                work.rectFigures.push_back(work.offGrid[k]);
                rx0 = std::min(rx0, r.x0), ry0 = std::min(ry0, r.y0), rx1 = std::max(rx1, r.x1),
                ry1 = std::max(ry1, r.y1);
                whole = false;
            }
        }
        if (work.rectFigures.empty()) return decline();
        if (meets(Box{bx0, by0, bx1, by1}, rx0, ry0, rx1, ry1)) {
            // The boxes meet: look closer, rectangle by figure (the digits of
            // an EAN code sit between its longer guard bars). The other boxes
            // by their left edges, with the furthest right edge so far: a
            // rectangle can only meet boxes that start left of its right edge,
            // and none at or before one whose furthest right edge is left of it.
            std::vector<size_t>& order = work.otherOrder;
            std::vector<double>& reach = work.otherReach;
            order.resize(work.otherBoxes.size());
            for (size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return work.otherBoxes[a].x0 < work.otherBoxes[b].x0; });
            reach.resize(order.size());
            for (size_t k = 0; k < order.size(); ++k)
                reach[k] = std::max(k ? reach[k - 1] : -1e300, work.otherBoxes[order[k]].x1);
            for (const auto& [first, last] : work.rectFigures) {
                double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                for (size_t k = first; k < last; ++k) {
                    const double tx = world_[0] * points[k].X + world_[2] * points[k].Y + world_[4];
                    const double ty = world_[1] * points[k].X + world_[3] * points[k].Y + world_[5];
                    x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx),
                    y1 = std::max(y1, ty);
                }
                if (!meets(Box{bx0, by0, bx1, by1}, x0, y0, x1, y1)) continue;
                size_t k = static_cast<size_t>(
                    std::lower_bound(order.begin(), order.end(), x1,
                                     [&](size_t o, double edge) { return work.otherBoxes[o].x0 < edge; }) -
                    order.begin());
                while (k-- > 0 && reach[k] > x0)
                    if (meets(work.otherBoxes[order[k]], x0, y0, x1, y1)) return decline();
            }
        }
    }

    if (!WriteSpans(brush, path.GetFillMode(), whole, mixedTurns, paper)) {
        if (work.others.empty()) return decline();
        if (paper) PaintPixels(*paper);
        // Rectangles cairo must fill, apart from the rest.
        for (const auto& [first, last] : work.rectFigures) path.AppendTo(cr_, first, last);
        FillCurrentPath(brush, path.GetFillMode());
    }
    if (!work.others.empty()) {
        ApplyState();
        if (!FillFiguresFromMasks(brush, path, work.others)) {
            for (const auto& [first, last] : work.others) path.AppendTo(cr_, first, last);
            FillCurrentPath(brush, path.GetFillMode());
        }
    }
    return true;
}

void Graphics::PaintPixels(uint32_t pixel) const {
    cairo_surface_t* surface = cairo_get_target(cr_);
    cairo_surface_flush(surface);
    if (uint8_t* data = cairo_image_surface_get_data(surface))
        internal::FillPixelRows(data, cairo_image_surface_get_stride(surface),
                                cairo_image_surface_get_width(surface), 0,
                                cairo_image_surface_get_height(surface), pixel);
    cairo_surface_mark_dirty(surface);
}

Status Graphics::FillRectanglesOnPaper(const Brush* brush, const Rect* rects, INT count, const Color& paper) {
    // The rectangles FillAlignedSpans would read from the path, taken as they
    // are: the path's points are these corners as floats, exact below 2^24.
    bool direct = brush && rects && count > 0 && paper.GetA() == 255 && WholeShift(world_) &&
                  cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    if (direct) {
        SpanWork& work = Work();
        work.rects.clear();
        const int dx = static_cast<int>(world_[4]), dy = static_cast<int>(world_[5]);
        int orientation = 0;
        bool mixedTurns = false;
        // Below 2^24 in size, the corners are exact as floats.
        auto whole = [](int64_t v) {
            return static_cast<uint64_t>(v + (int64_t{1} << 24)) < (uint64_t{1} << 25);
        };
        DeviceRect run{0, 0, 0, 0};  // the rectangle being joined onto, not yet added
        bool running = false;
        for (INT i = 0; i < count; ++i) {
            const Rect& r = rects[i];
            const int64_t x0 = r.X, y0 = r.Y, x1 = x0 + r.Width, y1 = y0 + r.Height;
            if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) {
                direct = false;
                break;
            }
            if (r.Width == 0 || r.Height == 0) continue;                // empty ones are not in the path
            const int sign = (r.Width > 0) == (r.Height > 0) ? 1 : -1;  // of the turn, width times height
            if (orientation == 0) orientation = sign;
            mixedTurns = mixedTurns || sign != orientation;
            const DeviceRect d{
                static_cast<int>(std::min(x0, x1)) + dx, static_cast<int>(std::min(y0, y1)) + dy,
                static_cast<int>(std::max(x0, x1)) + dx, static_cast<int>(std::max(y0, y1)) + dy};
            if (running && run.x1 == d.x0 && run.y0 == d.y0 && run.y1 == d.y1) {
                run.x1 = d.x1;  // as AddDeviceRect joins them
                continue;
            }
            if (running) work.rects.push_back(run);
            run = d;
            running = true;
        }
        if (running) work.rects.push_back(run);
        if (direct) {
            ApplyState();
            const uint32_t pixel = 0xFF000000u | (paper.GetValue() & 0xFFFFFFu);
            if (WriteSpans(brush, FillModeAlternate, true, mixedTurns, &pixel)) return Finish(Ok);
        }
    }
    GraphicsPath path;
    if (rects && count > 0) path.AddRectangles(rects, count);
    return FillPathOnPaper(brush, &path, paper);
}

bool Graphics::WriteSpans(const Brush* brush, FillMode mode, bool whole, bool mixedTurns,
                          const uint32_t* paper) const {
    uint32_t pixel = 0;
    if (!whole || !target_ || !clip_.empty() || clipEmpty_ || !OpaqueInkPixel(brush, cr_, pixel))
        return false;
    // Opposite turns cancel where they overlap under the winding rule.
    if (mixedTurns && mode == FillModeWinding) return false;
    cairo_surface_t* surface = cairo_get_target(cr_);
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

    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * y); };
    if (paper && !rows) internal::FillPixelRows(data, stride, width, 0, height, *paper);
    if (paper && rows) {
        WriteRowsOnPaper(data, stride, width, height, work.rects, *paper, pixel);
    } else if (columns) {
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

// ---- glyph outlines from kept masks ----
//
// The human-readable text of a code changes with every serial number, but its
// glyphs repeat, mostly at the same places. Without smoothing cairo lights a
// pixel when its centre lies inside the outline (the mono scan converter);
// every edge's crossings are computed from that edge alone, in 24.8 fixed
// point, and moving a figure by whole pixels moves its crossings by exactly
// that. So a group of figures whose box is clear of every other figure's
// lights the same pixels alone as in the whole fill (across a row, the other
// groups' crossings lie wholly to one side and add up to nothing), and the
// same pixels, moved, wherever its fixed-point points sit at the same offsets
// from a whole pixel. With one exception: the converter closes a span only
// when the next crossing of the row lies more than one pixel on, so where one
// group's last crossing and the next group's first fall on neighbouring
// pixels, the pixel between them is lit too. Each kept mask therefore also
// knows, per row, the pixels of its group's first and last crossings; cairo
// tells them by the same rule, with a one-pixel probe placed beside the group
// until the pixel between lights.
//
// The points are turned into device fixed point as cairo does (its
// user-to-device matrix, then rounding half to even at 1/256), grouped by
// boxes, and each group's mask is looked up by its points relative to its
// pixel origin; a group not seen yet is filled by cairo alone on a scratch
// surface. The scratch fill must take cairo's general scan converter as the
// whole fill does: a group of straight axis-aligned edges (a hyphen) would
// take its rectangle fill, whose edge rule differs, so such a group gets a
// small curve far outside the scratch surface, which adds no crossing.
//
// Most of a run's glyphs come back at exactly the same places (the digits
// of serial numbers), so a figure whose points and matrix are the same as
// before skips the fixed point and the key: it takes its fixed point and box
// from then, and a group of such figures finds its mask by their numbers.
// Every hit is checked in full, never by hash alone.

namespace {

std::atomic<bool> figureMasksOn{true};

// cairo's _cairo_fixed_from_double: the magic-number add, rounding half to even.
int32_t CairoFixed(double d) {
    const double magic = 26388279066624.0;  // 1.5 * 2^44: 8 fractional bits land in the low word
    const double sum = d + magic;
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

struct FixedBox {
    int32_t x0, y0, x1, y1;  // closed, 24.8
    bool Meets(const FixedBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void Add(const FixedBox& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

struct MaskRun {
    int y, x0, x1;  // pixels, relative to the mask's origin; [x0, x1)
};

constexpr int16_t kNoCrossing = INT16_MIN;

struct FigureMask {
    std::vector<int32_t> key;  // what it was made from (see FillFiguresFromMasks)
    // What drawing reads, in one block: per band y0, y1, first, last, the
    // number of runs, then each run's x0, x1. The rest is only kept while
    // the mask is made.
    std::vector<int32_t> bandsAndRuns;
    std::vector<MaskRun> runs;  // by row
    // Per mask row: the pixels of the first and last crossings (kNoCrossing: none).
    std::vector<int16_t> first, last;
    // Rows alike in runs and crossings, as bands of rows [y0, y1) over runs
    // [run0, run1) (those of y0); rows without either are left out.
    struct Band {
        int y0, y1;
        uint32_t run0, run1;
        int16_t first, last;
    };
    std::vector<Band> bands;
};

struct Group {
    FixedBox box;
    uint32_t figure0 = 0, figure1 = 0;  // its figures: MaskWork::groupFigures[figure0, figure1)
    bool curved = false;
    bool rectilinear = true;           // only lines along the axes
    int ox = 0, oy = 0, w = 0, h = 0;  // pixel origin and size of the mask
    const FigureMask* mask = nullptr;
};

struct MaskWork {
    std::vector<int32_t> fixed;  // x, y per point of the figures
    std::vector<size_t> pointBase;
    std::vector<FixedBox> boxes;
    std::vector<uint8_t> rectilinear;  // per figure
    std::vector<Group> groups;
    std::vector<uint32_t> groupFigures;  // indices into the figure list, by group, in path order
    std::vector<size_t> parent, order, open, groupOf;  // while grouping
    std::vector<FixedBox> groupBoxes;
    std::vector<int> lastCrossing;                   // per bitmap row, while drawing
    std::vector<std::pair<size_t, size_t>> figures;  // FillPathFromMasks's
    std::vector<int32_t> key, idKey;
    // By a hash of the key; the key itself is compared on a hit.
    std::unordered_map<uint64_t, FigureMask> masks;
    // Figures met before, by a hash of their points and matrix, with
    // their fixed point: a figure drawn again at the same place (a glyph of
    // a serial number) is not turned into fixed point again. Groups of such
    // figures find their mask by the figures' numbers.
    struct KnownFigure {
        // One block (one cache miss): the points as the path holds them, their
        // fixed point (x, y), then their types.
        std::vector<uint64_t> data;
        size_t length;
        cairo_matrix_t matrix;
        FixedBox box;
        bool rectilinear, curved;
        uint32_t id;
        // The mask of a group of this figure alone, under that rule and tolerance.
        const FigureMask* alone = nullptr;
        int32_t aloneRule = 0;
        uint64_t aloneTolerance = 0;
        const PointF* Points() const { return reinterpret_cast<const PointF*>(data.data()); }
        const int32_t* Fixed() const { return reinterpret_cast<const int32_t*>(data.data() + length); }
        const BYTE* Types() const { return reinterpret_cast<const BYTE*>(data.data() + 2 * length); }
    };
    std::unordered_map<uint64_t, KnownFigure> knownFigures;
    std::vector<KnownFigure*> figureEntries;  // per figure of the fill; null where not kept
    uint32_t nextFigureId = 0;
    struct KnownGroup {
        std::vector<int32_t> key;  // fill rule, tolerance, figure numbers
        const FigureMask* mask;
    };
    std::unordered_map<uint64_t, KnownGroup> knownGroups;
};

MaskWork& Masks() {
    thread_local MaskWork w;
    return w;
}

// Two thousand glyph and bar placements (a few megabytes at most); beyond
// that the set starts again.
constexpr size_t kMaxMasks = 2048;
// Pixels of margin round a group on its scratch surface, room for the probes.
constexpr int kMargin = 4;

// A hash of bytes in four independent lanes of 64-bit words (a single chain
// of multiplies would take longer than the rest of a glyph's work).
uint64_t HashBytes(const void* data, size_t bytes, uint64_t seed) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t lane[4] = {seed ^ bytes, 0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull};
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        for (int l = 0; l < 4; ++l) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * l, 8);
            lane[l] = (lane[l] ^ w) * kMul;
            lane[l] ^= lane[l] >> 29;
        }
    }
    for (; i < bytes; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, std::min<size_t>(8, bytes - i));
        lane[0] = (lane[0] ^ w) * kMul;
        lane[0] ^= lane[0] >> 29;
    }
    uint64_t h = lane[0];
    for (int l = 1; l < 4; ++l) h = (h ^ lane[l]) * kMul, h ^= h >> 32;
    return h;
}

template <class T>
uint64_t HashVector(const std::vector<T>& v) {
    return HashBytes(v.data(), v.size() * sizeof(T), 0);
}

int FloorPixel(int32_t fixed) { return fixed >> 8; }         // arithmetic shift: floor
int CeilPixel(int32_t fixed) { return (fixed + 255) >> 8; }  // no overflow: |fixed| < 2^30

// Fills the group alone (with a one-pixel-wide probe over every row at column
// probe, when it is not INT_MIN) on a scratch A8 surface; lit receives one
// byte per pixel.
bool RenderGroup(const GraphicsPath& path, const std::vector<std::pair<size_t, size_t>>& figures,
                 const Group& g, cairo_fill_rule_t rule, double tolerance, int probe,
                 std::vector<uint8_t>& lit) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, g.w, g.h);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_tolerance(cr, tolerance);
    cairo_set_fill_rule(cr, rule);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    const std::vector<BYTE>& types = path.Types();
    const MaskWork& work = Masks();
    const int32_t dx = g.ox * 256, dy = g.oy * 256;
    // Exact in double, and turned back into the same fixed point by cairo.
    auto at = [&](size_t k, double& x, double& y) {
        x = static_cast<double>(work.fixed[2 * k] - dx) / 256.0;
        y = static_cast<double>(work.fixed[2 * k + 1] - dy) / 256.0;
    };
    for (uint32_t j = g.figure0; j < g.figure1; ++j) {
        const size_t f = work.groupFigures[j];
        const auto [first, last] = figures[f];
        const size_t base = work.pointBase[f];
        // The same calls GraphicsPath::AppendTo makes for these points.
        for (size_t i = first; i < last; ++i) {
            const BYTE kind = types[i] & PathPointTypePathTypeMask;
            double x, y;
            at(base + (i - first), x, y);
            if (kind == PathPointTypeStart) {
                cairo_move_to(cr, x, y);
            } else if (kind == PathPointTypeBezier && i + 2 < last) {
                double x2, y2, x3, y3;
                at(base + (i + 1 - first), x2, y2);
                at(base + (i + 2 - first), x3, y3);
                cairo_curve_to(cr, x, y, x2, y2, x3, y3);
                i += 2;
            } else {
                cairo_line_to(cr, x, y);
            }
            if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
        }
    }
    if (!g.curved) {
        cairo_move_to(cr, 0.5, -64);
        cairo_curve_to(cr, 1.5, -64, 1.5, -63, 0.5, -63);
        cairo_close_path(cr);
    }
    if (probe != INT_MIN) cairo_rectangle(cr, probe, -2, 1, g.h + 4);
    cairo_fill(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (ok) {
        cairo_surface_flush(s);
        const uint8_t* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        lit.resize(static_cast<size_t>(g.w) * g.h);
        for (int y = 0; data && y < g.h; ++y)
            std::memcpy(&lit[static_cast<size_t>(y) * g.w], data + static_cast<ptrdiff_t>(stride) * y, g.w);
    }
    cairo_surface_destroy(s);
    return ok;
}

// The group's mask and, by probes, the pixels of its first and last crossings per row.
bool MakeMask(const GraphicsPath& path, const std::vector<std::pair<size_t, size_t>>& figures, const Group& g,
              cairo_fill_rule_t rule, double tolerance, FigureMask& out) {
    std::vector<uint8_t> plain, probed;
    if (!RenderGroup(path, figures, g, rule, tolerance, INT_MIN, plain)) return false;
    const int w = g.w, h = g.h;
    auto litAt = [w](const std::vector<uint8_t>& lit, int x, int y) {
        return lit[static_cast<size_t>(y) * w + x] != 0;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            if (!litAt(plain, x, y)) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < w && litAt(plain, e, y)) ++e;
            out.runs.push_back({y, x, e});
            x = e;
        }
    }
    out.first.assign(h, kNoCrossing);
    out.last.assign(h, kNoCrossing);
    // Every crossing lies within the box, so within [lo, hi] on the scratch surface.
    const int lo = FloorPixel(g.box.x0) - g.ox, hi = CeilPixel(g.box.x1) - g.ox;
    // A probe at column c lights c - 1 exactly in the rows whose last crossing is at c - 1;
    // from the right, the first probe to do so names the row's last crossing.
    for (int c = hi + 2; c >= lo; --c) {
        if (!RenderGroup(path, figures, g, rule, tolerance, c, probed)) return false;
        for (int y = 0; y < h; ++y)
            if (out.last[y] == kNoCrossing && litAt(probed, c - 1, y) && !litAt(plain, c - 1, y))
                out.last[y] = static_cast<int16_t>(c - 1);
    }
    // A probe at column c - 1 (its span closing at c) lights c exactly in the rows whose
    // first crossing is at c + 1; from the left, the first to do so names it.
    for (int c = lo - 2; c <= hi; ++c) {
        if (!RenderGroup(path, figures, g, rule, tolerance, c - 1, probed)) return false;
        for (int y = 0; y < h; ++y)
            if (out.first[y] == kNoCrossing && litAt(probed, c, y) && !litAt(plain, c, y))
                out.first[y] = static_cast<int16_t>(c + 1);
    }
    // Bands of alike rows.
    size_t r = 0;
    for (int y = 0; y < h; ++y) {
        const size_t r0 = r;
        while (r < out.runs.size() && out.runs[r].y == y) ++r;
        if (r0 == r && out.last[y] == kNoCrossing) continue;
        if (!out.bands.empty()) {
            FigureMask::Band& b = out.bands.back();
            bool alike =
                b.y1 == y && b.first == out.first[y] && b.last == out.last[y] && b.run1 - b.run0 == r - r0;
            for (size_t k = 0; alike && k < r - r0; ++k)
                alike = out.runs[b.run0 + k].x0 == out.runs[r0 + k].x0 &&
                        out.runs[b.run0 + k].x1 == out.runs[r0 + k].x1;
            if (alike) {
                b.y1 = y + 1;
                continue;
            }
        }
        out.bands.push_back(
            {y, y + 1, static_cast<uint32_t>(r0), static_cast<uint32_t>(r), out.first[y], out.last[y]});
    }
    for (const FigureMask::Band& b : out.bands) {
        out.bandsAndRuns.insert(out.bandsAndRuns.end(),
                                {b.y0, b.y1, b.first, b.last, static_cast<int32_t>(b.run1 - b.run0)});
        for (uint32_t k = b.run0; k < b.run1; ++k)
            out.bandsAndRuns.insert(out.bandsAndRuns.end(), {out.runs[k].x0, out.runs[k].x1});
    }
    std::vector<MaskRun>().swap(out.runs);
    std::vector<int16_t>().swap(out.first);
    std::vector<int16_t>().swap(out.last);
    std::vector<FigureMask::Band>().swap(out.bands);
    return true;
}

}  // namespace

bool Graphics::FillPathFromMasks(const Brush* brush, const GraphicsPath& path) const {
    const std::vector<BYTE>& types = path.Types();
    // Only outlines with curves take masks (see FillFiguresFromMasks).
    if (std::none_of(types.begin(), types.end(),
                     [](BYTE t) { return (t & PathPointTypePathTypeMask) == PathPointTypeBezier; }))
        return false;
    std::vector<std::pair<size_t, size_t>>& figures = Masks().figures;
    figures.clear();
    for (size_t start = 0; start < types.size();) {
        size_t end = start + 1;
        while (end < types.size() && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        figures.emplace_back(start, end);
        start = end;
    }
    return FillFiguresFromMasks(brush, path, figures);
}

Status Graphics::FillPathWhole(const Brush* brush, const GraphicsPath* path) {
    if (!brush || !path) return lastStatus_ = InvalidParameter;
    ApplyState();
    if (FillPathFromMasks(brush, *path)) return Finish(Ok);
    path->AppendTo(cr_);
    return FillCurrentPath(brush, path->GetFillMode());
}

void SetFigureMasksEnabled(bool on) { figureMasksOn.store(on, std::memory_order_relaxed); }
bool FigureMasksEnabled() { return figureMasksOn.load(std::memory_order_relaxed); }

bool Graphics::FillFiguresFromMasks(const Brush* brush, const GraphicsPath& path,
                                    const std::vector<std::pair<size_t, size_t>>& figures) const {
    if (!FigureMasksEnabled() || figures.empty()) return false;
    // Only where a lit pixel simply takes the ink: no smoothing, an opaque
    // solid ink over, no clip, a plain image surface.
    uint32_t pixel = 0;
    if (!target_ || !clip_.empty() || clipEmpty_ || !OpaqueInkPixel(brush, cr_, pixel)) return false;
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS || cairo_get_antialias(cr_) != CAIRO_ANTIALIAS_NONE ||
        cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER)
        return false;
    cairo_surface_t* surface = cairo_get_target(cr_);
    double offX = 0, offY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(surface, &offX, &offY);
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    if (offX != 0 || offY != 0 || scaleX != 1 || scaleY != 1) return false;

    // Device fixed point of every point, as cairo_move_to and its kin make it.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const std::vector<PointF>& points = path.Points();
    const std::vector<BYTE>& types = path.Types();
    MaskWork& work = Masks();
    size_t count = 0;
    work.pointBase.clear();
    for (const auto& [first, last] : figures) {
        work.pointBase.push_back(count);
        count += last - first;
    }
    work.fixed.resize(2 * count);
    work.boxes.clear();
    work.rectilinear.clear();
    work.groups.clear();
    work.figureEntries.clear();
    if (work.masks.size() > kMaxMasks || work.knownFigures.size() > 4 * kMaxMasks) {
        work.masks.clear();
        work.knownFigures.clear();  // they and the groups point into the masks
        work.knownGroups.clear();
        work.nextFigureId = 0;
    }
    bool anyCurve = false;
    int32_t* out = work.fixed.data();
    const uint64_t matrixHash = HashBytes(&m, sizeof m, 0);
    for (const auto& [first, last] : figures) {
        const size_t length = last - first;
        // Types are compared on a hit, not hashed: points rarely agree where types differ.
        const uint64_t hash = HashBytes(&points[first], length * sizeof(PointF), matrixHash);
        auto known = work.knownFigures.find(hash);
        if (known != work.knownFigures.end()) {
            MaskWork::KnownFigure& k = known->second;
            if (k.length == length && std::memcmp(k.Points(), &points[first], length * sizeof(PointF)) == 0 &&
                std::memcmp(k.Types(), &types[first], length) == 0 &&
                std::memcmp(&k.matrix, &m, sizeof m) == 0) {
                std::memcpy(out, k.Fixed(), 2 * length * sizeof(int32_t));
                out += 2 * length;
                work.boxes.push_back(k.box);
                work.rectilinear.push_back(k.rectilinear);
                work.figureEntries.push_back(&k);
                anyCurve = anyCurve || k.curved;
                continue;
            }
        }
        FixedBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        bool axes = true, curved = false;
        for (size_t i = first; i < last; ++i) {
            const double x = points[i].X, y = points[i].Y;
            // cairo_matrix_transform_point, operation for operation.
            double tx = m.xx * x + m.xy * y;
            double ty = m.yx * x + m.yy * y;
            tx += m.x0;
            ty += m.y0;
            // Far outside any bitmap: cairo's fixed point would wrap.
            if (!(tx > -1e6 && tx < 1e6 && ty > -1e6 && ty < 1e6)) return false;
            const int32_t fx = CairoFixed(tx), fy = CairoFixed(ty);
            if (i > first) {
                axes = axes && (types[i] & PathPointTypePathTypeMask) == PathPointTypeLine &&
                       (fx == out[-2] || fy == out[-1]);
            }
            *out++ = fx;
            *out++ = fy;
            box.x0 = std::min(box.x0, fx), box.x1 = std::max(box.x1, fx);
            box.y0 = std::min(box.y0, fy), box.y1 = std::max(box.y1, fy);
            curved = curved || (types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier;
        }
        // The closing line, back to the start.
        const int32_t* start = out - 2 * length;
        axes = axes && (start[0] == out[-2] || start[1] == out[-1]);
        work.boxes.push_back(box);
        work.rectilinear.push_back(axes);
        anyCurve = anyCurve || curved;
        if (known != work.knownFigures.end()) {  // another figure of the same hash
            work.figureEntries.push_back(nullptr);
            continue;
        }
        MaskWork::KnownFigure& k = work.knownFigures[hash];
        k.length = length;
        k.data.assign(2 * length + (length + 7) / 8, 0);
        std::memcpy(k.data.data(), &points[first], length * sizeof(PointF));
        std::memcpy(k.data.data() + length, start, 2 * length * sizeof(int32_t));
        std::memcpy(k.data.data() + 2 * length, &types[first], length);
        k.matrix = m;
        k.box = box;
        k.rectilinear = axes;
        k.curved = curved;
        k.id = work.nextFigureId++;
        work.figureEntries.push_back(&k);
    }
    // A fill without curves may be a rectangle fill in cairo's eyes; it stays with cairo.
    if (!anyCurve) return false;

    // Groups of figures whose boxes meet (a glyph and its holes, touching
    // glyphs), until the groups' own boxes are all apart: sweeps across x,
    // joining the groups whose boxes meet, until a sweep joins none. A sweep
    // whose joins grew no box (holes inside their glyph) has met every pair
    // of boxes as they end up, so it is the last.
    const size_t n = figures.size();
    std::vector<size_t>& parent = work.parent;
    parent.resize(n);
    for (size_t f = 0; f < n; ++f) parent[f] = f;
    auto root = [&parent](size_t f) {
        while (parent[f] != f) f = parent[f] = parent[parent[f]];
        return f;
    };
    std::vector<FixedBox>& boxes = work.groupBoxes;
    boxes = work.boxes;  // per root, the box of its group
    std::vector<size_t>& order = work.order;
    for (bool grew = true; grew;) {
        grew = false;
        order.clear();
        for (size_t f = 0; f < n; ++f)
            if (parent[f] == f) order.push_back(f);
        std::sort(order.begin(), order.end(),
                  [&boxes](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
        std::vector<size_t>& open = work.open;
        open.clear();
        for (size_t r : order) {
            const FixedBox box = boxes[r];
            std::erase_if(open, [&](size_t o) { return boxes[o].x1 < box.x0; });
            for (size_t o : open) {
                const size_t a = root(o), b = root(r);
                if (a == b || !boxes[o].Meets(box)) continue;
                parent[b] = a;
                const FixedBox before = boxes[a];
                boxes[a].Add(boxes[b]);
                grew = grew || std::memcmp(&before, &boxes[a], sizeof before) != 0;
            }
            open.push_back(r);
        }
        // Boxes of the roots from the figures, for the next sweep.
        for (size_t f = 0; f < n; ++f)
            if (parent[f] == f) boxes[f] = work.boxes[f];
        for (size_t f = 0; f < n; ++f)
            if (const size_t r = root(f); r != f) boxes[r].Add(work.boxes[f]);
    }
    // Groups numbered in the order of their first figure, their figures
    // listed together in path order (counted, then placed).
    work.groupOf.assign(n, SIZE_MAX);
    for (size_t f = 0; f < n; ++f) {
        const size_t r = root(f);
        if (work.groupOf[r] == SIZE_MAX) {
            work.groupOf[r] = work.groups.size();
            Group g;
            g.box = boxes[r];
            work.groups.push_back(g);
        }
        Group& g = work.groups[work.groupOf[r]];
        ++g.figure1;
        g.rectilinear = g.rectilinear && work.rectilinear[f];
    }
    uint32_t placed = 0;
    for (Group& g : work.groups) {
        g.figure0 = placed;
        placed += g.figure1;
        g.figure1 = g.figure0;
    }
    work.groupFigures.resize(n);
    for (size_t f = 0; f < n; ++f) {
        Group& g = work.groups[work.groupOf[root(f)]];
        work.groupFigures[g.figure1++] = static_cast<uint32_t>(f);
    }

    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const cairo_fill_rule_t rule =
        path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
    const double tolerance = cairo_get_tolerance(cr_);
    // Cairo cuts the edges of a fill at the bitmap's sides. Lines along the
    // axes stay such lines, their crossings moved to the side (see the gaps
    // below); anything else reaching past the sides stays with cairo.
    for (const Group& g : work.groups) {
        const bool inside =
            g.box.x0 >= 0 && g.box.y0 >= 0 && g.box.x1 <= width * 256 && g.box.y1 <= height * 256;
        if (!inside && !g.rectilinear) return false;
    }
    uint64_t tolBits;
    std::memcpy(&tolBits, &tolerance, sizeof tolBits);
    for (Group& g : work.groups) {
        g.ox = FloorPixel(g.box.x0) - kMargin;
        g.oy = FloorPixel(g.box.y0) - kMargin;
        g.w = CeilPixel(g.box.x1) + kMargin - g.ox;
        g.h = CeilPixel(g.box.y1) + kMargin - g.oy;
        if (g.w > 1024 || g.h > 1024) return false;  // no glyph: leave it to cairo
        // Figures all met before: their numbers name the group's mask; a
        // figure alone keeps its group's mask itself.
        MaskWork::KnownFigure* alone =
            g.figure1 - g.figure0 == 1 ? work.figureEntries[work.groupFigures[g.figure0]] : nullptr;
        if (alone && alone->alone && alone->aloneRule == static_cast<int32_t>(rule) &&
            alone->aloneTolerance == tolBits) {
            g.mask = alone->alone;
            continue;
        }
        std::vector<int32_t>& ids = work.idKey;
        ids.assign(
            {static_cast<int32_t>(rule), static_cast<int32_t>(tolBits), static_cast<int32_t>(tolBits >> 32)});
        for (uint32_t j = g.figure0; j < g.figure1 && !ids.empty(); ++j) {
            const MaskWork::KnownFigure* known = work.figureEntries[work.groupFigures[j]];
            if (!known)
                ids.clear();
            else
                ids.push_back(static_cast<int32_t>(known->id));
        }
        const uint64_t idHash = ids.empty() ? 0 : HashVector(ids);
        if (!ids.empty()) {
            const auto known = work.knownGroups.find(idHash);
            if (known != work.knownGroups.end() && known->second.key == ids) {
                g.mask = known->second.mask;
                if (alone) alone->alone = g.mask, alone->aloneRule = rule, alone->aloneTolerance = tolBits;
                continue;
            }
        }
        // The key: fill rule, tolerance, then every point's type and offset
        // from the origin, each figure closed by a mark no type takes.
        std::vector<int32_t>& key = work.key;
        size_t points = 0;
        for (uint32_t j = g.figure0; j < g.figure1; ++j) {
            const auto [first, last] = figures[work.groupFigures[j]];
            points += last - first;
        }
        key.resize(3 + 3 * points + (g.figure1 - g.figure0));
        int32_t* k = key.data();
        *k++ = static_cast<int32_t>(rule);
        *k++ = static_cast<int32_t>(tolBits);
        *k++ = static_cast<int32_t>(tolBits >> 32);
        const int32_t dx = g.ox * 256, dy = g.oy * 256;
        for (uint32_t j = g.figure0; j < g.figure1; ++j) {
            const size_t f = work.groupFigures[j];
            const auto [first, last] = figures[f];
            const int32_t* fixed = &work.fixed[2 * work.pointBase[f]];
            for (size_t i = first; i < last; ++i, fixed += 2) {
                *k++ = types[i];
                *k++ = fixed[0] - dx;
                *k++ = fixed[1] - dy;
                g.curved = g.curved || (types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier;
            }
            *k++ = 256;
        }
        const uint64_t hash = HashVector(key);
        FigureMask& mask = work.masks[hash];
        if (!mask.key.empty() && mask.key != key) return false;  // another key of the same hash
        if (mask.key.empty()) {
            FigureMask made;
            if (!MakeMask(path, figures, g, rule, tolerance, made)) {
                work.masks.erase(hash);
                return false;
            }
            made.key = key;
            mask = std::move(made);
        }
        g.mask = &mask;
        if (alone) alone->alone = g.mask, alone->aloneRule = rule, alone->aloneTolerance = tolBits;
        if (!ids.empty()) {
            const auto [it, added] = work.knownGroups.try_emplace(idHash, MaskWork::KnownGroup{ids, &mask});
            (void)it;
            (void)added;  // another group of the same hash keeps its place
        }
    }

    // Every mask is at hand: write the lit pixels and, between neighbouring
    // groups whose crossings fall one pixel apart on a row, the pixel
    // between. Groups sharing a row lie apart across it, so their order by
    // box is their order in every row.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data) return false;
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * y); };
    auto byX = [](const Group& a, const Group& b) { return a.box.x0 < b.box.x0; };
    if (!std::is_sorted(work.groups.begin(), work.groups.end(), byX))
        std::sort(work.groups.begin(), work.groups.end(), byX);
    int top = height, bottom = 0;
    for (const Group& g : work.groups)
        top = std::min(top, std::max(g.oy, 0)), bottom = std::max(bottom, std::min(g.oy + g.h, height));
    if (top >= bottom) return true;
    work.lastCrossing.assign(static_cast<size_t>(bottom - top), INT_MIN);
    int* prevLast = work.lastCrossing.data() - top;
    for (const Group& g : work.groups) {
        const std::vector<int32_t>& code = g.mask->bandsAndRuns;
        const bool inside = g.ox >= 0 && g.oy >= 0 && g.ox + g.w <= width && g.oy + g.h <= height;
        for (size_t at = 0; at < code.size();) {
            const int by0 = code[at], by1 = code[at + 1], bFirst = code[at + 2], bLast = code[at + 3];
            const int32_t* runs = &code[at + 5];
            const int32_t* runsEnd = runs + 2 * code[at + 4];
            at = static_cast<size_t>(runsEnd - code.data());
            const int y0 = inside ? g.oy + by0 : std::max(g.oy + by0, 0);
            const int y1 = inside ? g.oy + by1 : std::min(g.oy + by1, height);
            if (y0 >= y1) continue;
            for (int y = y0; y < y1; ++y) {
                uint32_t* out = row(y);
                for (const int32_t* r = runs; r < runsEnd; r += 2) {
                    // Lit pixels lie inside the group's box, inside the bitmap; cut all the same.
                    const int rx0 = inside ? g.ox + r[0] : std::max(g.ox + r[0], 0);
                    const int rx1 = inside ? g.ox + r[1] : std::min(g.ox + r[1], width);
                    for (int x = rx0; x < rx1; ++x) out[x] = pixel;
                }
            }
            if (bLast == kNoCrossing) continue;
            // A crossing past a side is cut to it.
            const int first = std::clamp(g.ox + bFirst, 0, width);
            const int last = std::clamp(g.ox + bLast, 0, width);
            for (int y = y0; y < y1; ++y) {
                const int prev = prevLast[y];
                if (prev != INT_MIN && first == prev + 1 && prev < width) row(y)[prev] = pixel;
                prevLast[y] = last;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    target_->MarkDirty();
    return true;
}

}  // namespace Gdiplus
