#include "printer/Raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/DDraw.h"
#include "core/WordArtPaths.h"

namespace tarnok {

using namespace Gdiplus;

namespace {

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;

// Pen width, fill and dash of one shape outline.
void DrawShape(Bitmap* raster, const GraphicsPath& path, float penWidth, int dashStyle, int fill) {
    Graphics g(raster);
    g.SetSmoothingMode(SmoothingModeNone);
    if (fill >= 0) {
        SolidBrush black{Color(kBlack)};
        g.FillPath(&black, &path);
    }
    if (penWidth > 0) {
        Pen pen(Color(kBlack), penWidth);
        std::vector<float> dashes = DashEntries(dashStyle, penWidth);
        if (!dashes.empty()) pen.SetDashPattern(dashes.data(), static_cast<INT>(dashes.size()));
        g.DrawPath(&pen, &path);
    }
    g.Flush();
}

// Whether the point at `distance` along a dashed stroke falls on a dash; the
// pattern is in device units, an odd pattern repeats with dash and gap swapped.
bool OnDash(const std::vector<float>& pattern, double distance) {
    if (pattern.empty()) return true;
    double period = 0;
    for (float p : pattern) period += p;
    const size_t n = pattern.size();
    const size_t cycle = n % 2 == 1 ? 2 * n : n;
    if (n % 2 == 1) period *= 2;
    if (period <= 0) return true;
    double m = std::fmod(distance, period);
    for (size_t i = 0; i < cycle; ++i) {
        m -= pattern[i % n];
        if (m < 0) return i % 2 == 0;
    }
    return false;
}

// A line along one axis laid by hand: the points can't be stretched over both
// sides of the raster, so the line runs along the raster's long side, the pen's
// width across it and centred, dashes measured along it.
BitmapPtr RasterizeAxisLine(int width, int height, int penWidth, int dashStyle, const win::POINT* points,
                            int count, bool horizontal, int minAlong, int spanAlong) {
    BgrRaster r(width, height);
    const int lengthPx = horizontal ? width : height;
    const int across = horizontal ? height : width;
    const double scale = static_cast<double>(lengthPx) / spanAlong;
    int thickness = penWidth < 1 ? 1 : penWidth;
    if (thickness > across) thickness = across;
    const int start = (across - thickness) / 2;

    const float pen = static_cast<float>(penWidth < 1 ? 1 : penWidth);
    std::vector<float> dashes = DashEntries(dashStyle, pen);
    // The entries are in pen widths, as a pen stroke takes them.
    const float unit = pen * static_cast<float>(scale);
    for (float& d : dashes) d *= unit;

    double travelled = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const double a = ((horizontal ? points[i].x : points[i].y) - minAlong) * scale;
        const double b = ((horizontal ? points[i + 1].x : points[i + 1].y) - minAlong) * scale;
        const double lo = std::min(a, b);
        const double hi = std::max(a, b);
        for (int p = std::max(0, static_cast<int>(std::floor(lo))); p < lengthPx; ++p) {
            const double centre = p + 0.5;
            if (centre < lo) continue;
            if (centre >= hi) break;
            if (!OnDash(dashes, travelled + std::fabs(centre - a))) continue;
            for (int k = start; k < start + thickness; ++k) {
                if (horizontal)
                    r.SetPixel(p, k, 0, 0, 0);
                else
                    r.SetPixel(k, p, 0, 0, 0);
            }
        }
        travelled += hi - lo;
    }
    return BitmapFromPixels(r);
}

// The pixel memory of a 24-bit bitmap when the drawing layer keeps it as a
// cairo RGB24 surface (B, G, R, unused per pixel): reading and writing it
// directly saves a per-pixel conversion on every raster of every label.
struct Rgb24Surface {
    uint8_t* data = nullptr;
    int stride = 0;

    explicit Rgb24Surface(Bitmap* b) {
        const PixelFormat f = b->GetPixelFormat();
        if (f != PixelFormat24bppRGB && f != PixelFormat32bppRGB) return;
        cairo_surface_t* s = b->CairoSurface();
        if (s == nullptr || cairo_image_surface_get_format(s) != CAIRO_FORMAT_RGB24) return;
        data = cairo_image_surface_get_data(s);
        stride = cairo_image_surface_get_stride(s);
    }
    uint8_t* Row(int y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
};

}  // namespace

bool RasterSizeOk(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<int64_t>(width) * height <= kMaxImagePixels;
}

BitmapPtr NewRaster(int width, int height) {
    if (!RasterSizeOk(width, height)) return nullptr;
    // Made white in the one pass that sets up its pixels (every text and shape raster of every label).
    BitmapPtr bmp(new Bitmap(width, height, PixelFormat24bppRGB, Color(kWhite)));
    if (bmp->GetLastStatus() != Ok) return nullptr;
    return bmp;
}

bool ReadPixels(Bitmap* bitmap, BgrRaster& out) {
    if (bitmap == nullptr) return false;
    const int w = static_cast<int>(bitmap->GetWidth());
    const int h = static_cast<int>(bitmap->GetHeight());
    if (w < 1 || h < 1) return false;
    if (Rgb24Surface surface(bitmap); surface.data != nullptr) {
        out = BgrRaster(w, h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = surface.Row(y);
            uint8_t* d = out.Row(y);
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        return true;
    }
    Rect r(0, 0, w, h);
    BitmapData data{};
    if (bitmap->LockBits(&r, ImageLockModeRead, PixelFormat24bppRGB, &data) != Ok) return false;
    out = BgrRaster(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.Row(y),
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(w) * 3);
    bitmap->UnlockBits(&data);
    return true;
}

bool ReadLuma(Bitmap* bitmap, LumaPlane& out, int* blankRight) {
    if (bitmap == nullptr) return false;
    const int w = static_cast<int>(bitmap->GetWidth());
    const int h = static_cast<int>(bitmap->GetHeight());
    if (w < 1 || h < 1) return false;
    Rgb24Surface surface(bitmap);
    if (surface.data == nullptr) {
        BgrRaster pixels;
        if (!ReadPixels(bitmap, pixels)) return false;
        out = ComputeLuma(pixels.View());
        if (blankRight != nullptr) *blankRight = CountBlankRightColumns(pixels.View(), false);
        return true;
    }
    out.width = w;
    out.height = h;
    out.luma.resize(static_cast<size_t>(w) * h);
    std::vector<uint8_t> inked;
    if (blankRight != nullptr) inked.assign(w, 0);
    // Text and barcode rasters are mostly paper and solid ink: a white pixel is known to be 255
    // and a black one 0 without the weighted sum, which is most of what this loop costs.
    static_assert(Luma(0xFF, 0xFF, 0xFF) == 0xFF && Luma(0, 0, 0) == 0);
    // Four pixels at a time are tested for paper or ink (their alpha byte ignored).
    constexpr uint64_t kPaperPair = 0x00FFFFFF00FFFFFFull;
    const bool trim = blankRight != nullptr;
    uint8_t* d = out.luma.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = surface.Row(y);
        auto pixel = [&](int x, const uint8_t* p) {
            if ((p[0] & p[1] & p[2]) == 0xFF) {
                d[x] = 0xFF;
            } else {
                d[x] = static_cast<uint8_t>(Luma(p[0], p[1], p[2]));
                if (trim) inked[x] = 1;
            }
        };
        auto four = [&](int x) {
            const uint8_t* p = s + static_cast<ptrdiff_t>(x) * 4;
            uint64_t a, b;
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, p + 8, sizeof b);
            if ((a & b & kPaperPair) == kPaperPair) {
                std::memset(d + x, 0xFF, 4);
            } else if (((a | b) & kPaperPair) == 0) {
                std::memset(d + x, 0, 4);
                if (trim) std::memset(&inked[x], 1, 4);
            } else {
                for (int k = 0; k < 4; ++k) pixel(x + k, p + k * 4);
            }
        };
        int x = 0;
        // Eight pixels of paper at once first: most of a row.
        for (; x + 8 <= w; x += 8) {
            const uint8_t* p = s + static_cast<ptrdiff_t>(x) * 4;
            uint64_t q[4];
            std::memcpy(q, p, sizeof q);
            if ((q[0] & q[1] & q[2] & q[3] & kPaperPair) == kPaperPair) {
                std::memset(d + x, 0xFF, 8);
                continue;
            }
            four(x);
            four(x + 4);
        }
        for (; x + 4 <= w; x += 4) four(x);
        for (; x < w; ++x) pixel(x, s + static_cast<ptrdiff_t>(x) * 4);
        d += w;
    }
    if (blankRight != nullptr) {
        int blank = 0;
        while (blank < w && !inked[w - 1 - blank]) ++blank;
        *blankRight = blank;
    }
    return true;
}

// Each byte with its bits in the opposite order.
constexpr std::array<uint8_t, 256> kReversedBits = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (int k = 0; k < 8; ++k) r |= ((i >> k) & 1u) << (7 - k);
        t[i] = static_cast<uint8_t>(r);
    }
    return t;
}();

// Eight RGB24 pixels as one byte of ink bits, the first pixel in the top bit; false when one of them
// is neither pure black nor pure white (the alpha byte is ignored).
inline bool InkOfEight(const uint8_t* p, unsigned& dark) {
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), rgb);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), rgb);
    // Paper, most of a raster, is told with one test.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, b), rgb)) == 0xFFFF) {
        dark = 0;
        return true;
    }
    const __m128i zero = _mm_setzero_si128();
    const unsigned ink = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, zero)))) |
                         static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, zero))))
                             << 4;
    const unsigned paper = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, rgb)))) |
                           static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, rgb))))
                               << 4;
    if ((ink | paper) != 0xFF) return false;
    dark = kReversedBits[ink];
    return true;
#else
    unsigned ink = 0;
    unsigned other = 0;
    for (int k = 0; k < 8; ++k, p += 4) {
        const unsigned v = p[0] | p[1] << 8 | p[2] << 16;
        ink |= static_cast<unsigned>(v == 0) << (7 - k);
        other |= static_cast<unsigned>(v != 0 && v != 0xFFFFFF);
    }
    dark = ink;
    return other == 0;
#endif
}

bool PackTwoLevel(Bitmap* bitmap, bool darkIsOne, OneBitRaster& out, int* blankRight) {
    if (bitmap == nullptr) return false;
    const int w = static_cast<int>(bitmap->GetWidth());
    const int h = static_cast<int>(bitmap->GetHeight());
    if (w < 1 || h < 1) return false;
    Rgb24Surface surface(bitmap);
    if (surface.data == nullptr) return false;
    out.width = w;
    out.height = h;
    out.stride = OneBitStride(w);
    const uint8_t fill = darkIsOne ? 0x00 : 0xFF;
    out.bits.assign(static_cast<size_t>(out.stride) * h, fill);
    const int bytes = (w + 7) / 8;
    // Per byte column, every dot that is ink in some row: the blank columns at the right.
    std::vector<uint8_t> inked(blankRight != nullptr ? bytes : 0, 0);
    const int whole = w / 8;
    const int rest = w % 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = surface.Row(y);
        uint8_t* row = out.bits.data() + static_cast<size_t>(y) * out.stride;
        // A row like the one above (the bars of a barcode, blank lines) packs as that one did.
        if (y > 0 && std::memcmp(s, surface.Row(y - 1), static_cast<size_t>(w) * 4) == 0) {
            std::memcpy(row, row - out.stride, static_cast<size_t>(out.stride));
            continue;
        }
        for (int b = 0; b <= whole; ++b, s += 32) {
            unsigned dark = 0;
            if (b < whole) {
                if (!InkOfEight(s, dark)) return false;
                // Paper needs no store: the rows start as the fill.
                if (dark == 0) continue;
            } else if (rest > 0) {
                for (int k = 0; k < rest; ++k) {
                    const uint8_t* p = s + k * 4;
                    if ((p[0] & p[1] & p[2]) == 0xFF) continue;
                    if ((p[0] | p[1] | p[2]) != 0) return false;
                    dark |= 0x80u >> k;
                }
            } else {
                break;
            }
            // The bits after the last dot keep the fill, as PackOneBit leaves them.
            row[b] = static_cast<uint8_t>(darkIsOne ? dark : (fill & ~dark));
            if (blankRight != nullptr) inked[b] |= static_cast<uint8_t>(dark);
        }
    }
    if (blankRight != nullptr) {
        int b = bytes - 1;
        while (b >= 0 && inked[b] == 0) --b;
        // The rightmost ink dot of the last inked byte is its lowest set bit.
        *blankRight = b < 0 ? w : w - 1 - (b * 8 + 7 - std::countr_zero(static_cast<unsigned>(inked[b])));
    }
    return true;
}

BitmapPtr BitmapFromPixels(const BgrRaster& pixels) {
    if (pixels.width < 1 || pixels.height < 1) return nullptr;
    BitmapPtr bmp(new Bitmap(pixels.width, pixels.height, PixelFormat24bppRGB));
    if (bmp->GetLastStatus() != Ok) return nullptr;
    if (Rgb24Surface surface(bmp.get()); surface.data != nullptr) {
        for (int y = 0; y < pixels.height; ++y) {
            const uint8_t* s = pixels.Row(y);
            uint8_t* d = surface.Row(y);
            for (int x = 0; x < pixels.width; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 0xFF;
            }
        }
        bmp->MarkDirty();
        return bmp;
    }
    Rect r(0, 0, pixels.width, pixels.height);
    BitmapData data{};
    if (bmp->LockBits(&r, ImageLockModeWrite, PixelFormat24bppRGB, &data) != Ok) return nullptr;
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    pixels.pixels.data() + static_cast<size_t>(y) * pixels.stride,
                    static_cast<size_t>(pixels.width) * 3);
    bmp->UnlockBits(&data);
    return bmp;
}

bool ReadOneBit(Bitmap* bitmap, OneBitRaster& out) {
    if (bitmap == nullptr || bitmap->GetPixelFormat() != PixelFormat1bppIndexed) return false;
    const int w = static_cast<int>(bitmap->GetWidth());
    const int h = static_cast<int>(bitmap->GetHeight());
    if (w < 1 || h < 1) return false;
    Rect r(0, 0, w, h);
    BitmapData data{};
    if (bitmap->LockBits(&r, ImageLockModeRead, PixelFormat1bppIndexed, &data) != Ok) return false;
    out.width = w;
    out.height = h;
    out.stride = OneBitStride(w);
    out.bits.assign(static_cast<size_t>(out.stride) * h, 0);
    const size_t rowBytes = static_cast<size_t>(std::min(out.stride, data.Stride));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.bits.data() + static_cast<size_t>(y) * out.stride,
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    rowBytes);
    bitmap->UnlockBits(&data);
    return true;
}

int OtsuThreshold(Bitmap* image) {
    BgrRaster pixels;
    if (!ReadPixels(image, pixels)) return 1;
    return OtsuThreshold(pixels.View());
}

BitmapPtr ToOneBitBitmap(BitmapPtr source, bool darkIsOne) {
    BgrRaster pixels;
    if (!ReadPixels(source.get(), pixels)) return nullptr;
    source.reset();
    OneBitRaster bits = PackOneBit(pixels.View(), OtsuThreshold(pixels.View()), darkIsOne);
    BitmapPtr out(new Bitmap(bits.width, bits.height, PixelFormat1bppIndexed));
    if (out->GetLastStatus() != Ok) return nullptr;
    Rect r(0, 0, bits.width, bits.height);
    BitmapData data{};
    if (out->LockBits(&r, ImageLockModeWrite, PixelFormat1bppIndexed, &data) != Ok) return nullptr;
    for (int y = 0; y < bits.height; ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, bits.Row(y),
                    static_cast<size_t>(std::min(bits.stride, data.Stride)));
    out->UnlockBits(&data);
    return out;
}

Rect TurnedBox(int width, int height, int degrees, win::POINT* offset) {
    Matrix m;
    m.Rotate(static_cast<REAL>(degrees));
    // The box of the turned corners (rounded to dots), grown from the empty box
    // at the origin.
    auto bounds = [&m](int x0, int y0, int x1, int y1) {
        Point p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        m.TransformPoints(p, 4);
        int left = 0, top = 0, right = 0, bottom = 0;
        for (const Point& q : p) {
            left = std::min(left, q.X);
            top = std::min(top, q.Y);
            right = std::max(right, q.X);
            bottom = std::max(bottom, q.Y);
        }
        return Rect(left, top, right - left, bottom - top);
    };
    if (offset != nullptr) {
        const Rect moved = bounds(offset->x, offset->y, width + offset->x, height + offset->y);
        offset->x = moved.X;
        offset->y = moved.Y;
    }
    return bounds(0, 0, width, height);
}

BitmapPtr RotateBitmap(BitmapPtr source, int degrees, win::POINT* offset) {
    if (!source) return nullptr;
    const int w = static_cast<int>(source->GetWidth());
    const int h = static_cast<int>(source->GetHeight());
    const Rect box = TurnedBox(w, h, degrees, offset);

    const int turn = ((degrees % 360) + 360) % 360;
    if (turn % 90 == 0) {
        BgrRaster pixels;
        if (!ReadPixels(source.get(), pixels)) return nullptr;
        source.reset();
        return BitmapFromPixels(RotateQuarterTurns(pixels.View(), turn / 90));
    }
    BitmapPtr out = NewRaster(box.Width, box.Height);
    if (!out) return nullptr;
    {
        Graphics g(out.get());
        g.TranslateTransform(static_cast<REAL>(-box.X), static_cast<REAL>(-box.Y));
        g.RotateTransform(static_cast<REAL>(degrees));
        g.DrawImage(source.get(), Rect(0, 0, w, h), 0, 0, w, h, UnitPixel);
        g.Flush();
    }
    return out;
}

int CountBlankRightColumns(Bitmap* bitmap, bool blackBackground) {
    BgrRaster pixels;
    if (!ReadPixels(bitmap, pixels)) return 0;
    return CountBlankRightColumns(pixels.View(), blackBackground);
}

BitmapPtr TrimBlankRightColumns(BitmapPtr source, bool blackBackground) {
    if (!source) return nullptr;
    const int w = static_cast<int>(source->GetWidth());
    const int h = static_cast<int>(source->GetHeight());
    const int blank = CountBlankRightColumns(source.get(), blackBackground);
    if (blank == 0 || blank >= w) return source;
    BitmapPtr out(source->Clone(Rect(0, 0, w - blank, h), PixelFormat24bppRGB));
    if (!out || out->GetLastStatus() != Ok) return nullptr;
    return out;
}

BitmapPtr ScaleBitmap(BitmapPtr source, int width, int height) {
    if (!source || width <= 0 || height <= 0) return nullptr;
    if (static_cast<int>(source->GetWidth()) == width && static_cast<int>(source->GetHeight()) == height &&
        source->GetPixelFormat() == PixelFormat24bppRGB)
        return source;
    BitmapPtr out = NewRaster(width, height);
    if (!out) return nullptr;
    {
        Graphics g(out.get());
        g.DrawImage(source.get(), Rect(0, 0, width, height));
        g.Flush();
    }
    return out;
}

BitmapPtr DecodeImageBytes(const void* bytes, int size) {
    if (bytes == nullptr || size <= 0) return nullptr;
    BitmapPtr bmp(Bitmap::FromMemory(bytes, static_cast<size_t>(size)));
    if (!bmp || bmp->GetLastStatus() != Ok || bmp->GetWidth() == 0 || bmp->GetHeight() == 0) return nullptr;
    return bmp;
}

bool GetBmpEncoderClsid(CLSID* out) { return out != nullptr && FindEncoderClsid(u"image/bmp", out); }

BitmapPtr RasterizePolyline(int width, int height, int penWidth, int fill, int dashStyle,
                            const win::POINT* points, int count) {
    if (points == nullptr || count < 1) return nullptr;
    int64_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<int64_t>(minX, points[i].x);
        maxX = std::max<int64_t>(maxX, points[i].x);
        minY = std::min<int64_t>(minY, points[i].y);
        maxY = std::max<int64_t>(maxY, points[i].y);
    }
    if (maxX - minX > kMaxImageSide || maxY - minY > kMaxImageSide) return nullptr;
    const int bw = static_cast<int>(maxX - minX);
    const int bh = static_cast<int>(maxY - minY);
    if (bw == 0 && bh == 0) return nullptr;
    // A straight line asked for without thickness gets the pen's, so it prints
    // instead of vanishing.
    const int pen = std::max(penWidth, 1);
    if (bh == 0 && height < 1) height = pen;
    if (bw == 0 && width < 1) width = pen;
    if (!RasterSizeOk(width, height)) return nullptr;
    if (bh == 0)
        return RasterizeAxisLine(width, height, penWidth, dashStyle, points, count, true,
                                 static_cast<int>(minX), bw);
    if (bw == 0)
        return RasterizeAxisLine(width, height, penWidth, dashStyle, points, count, false,
                                 static_cast<int>(minY), bh);

    BitmapPtr raster = NewRaster(width, height);
    if (!raster) return nullptr;
    std::vector<PointF> pts;
    pts.reserve(count);
    for (int i = 0; i < count; ++i)
        pts.emplace_back(static_cast<REAL>(points[i].x - minX), static_cast<REAL>(points[i].y - minY));
    GraphicsPath path;
    path.AddLines(pts.data(), count);
    {
        Graphics g(raster.get());
        g.SetSmoothingMode(SmoothingModeNone);
        g.ScaleTransform(static_cast<REAL>(width) / bw, static_cast<REAL>(height) / bh);
        if (fill >= 0) {
            SolidBrush black{Color(kBlack)};
            g.FillPath(&black, &path);
        }
        Pen pen(Color(kBlack), static_cast<REAL>(penWidth));
        std::vector<float> dashes = DashEntries(dashStyle, penWidth);
        if (!dashes.empty()) pen.SetDashPattern(dashes.data(), static_cast<INT>(dashes.size()));
        g.DrawPath(&pen, &path);
        g.Flush();
    }
    return raster;
}

BitmapPtr RasterizePath(int width, int height, const std::vector<RasterPathPoint>& points) {
    if (!RasterSizeOk(width, height) || points.empty()) return nullptr;
    std::vector<PointF> pts;
    std::vector<BYTE> types;
    pts.reserve(points.size());
    types.reserve(points.size());
    for (const RasterPathPoint& p : points) {
        // Points from a damaged file: nothing sensible to draw.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f)
            return nullptr;
        pts.emplace_back(p.x, p.y);
        types.push_back(p.type);
    }
    GraphicsPath path(pts.data(), types.data(), static_cast<INT>(pts.size()), FillModeAlternate);
    if (path.GetLastStatus() != Ok || path.GetPointCount() == 0) return nullptr;
    Rect bounds;
    path.GetBounds(&bounds);
    if (bounds.Width < 1 || bounds.Height < 1) return nullptr;
    BitmapPtr raster = NewRaster(width, height);
    if (!raster) return nullptr;
    {
        Graphics g(raster.get());
        g.SetSmoothingMode(SmoothingModeNone);
        g.ScaleTransform(static_cast<REAL>(width) / bounds.Width, static_cast<REAL>(height) / bounds.Height);
        SolidBrush black{Color(kBlack)};
        g.FillPath(&black, &path);
        g.Flush();
    }
    return raster;
}

namespace {

// The rectangle the outline's centre runs along, inset by half the pen so the
// whole outline lies inside a raster of (width + pen) x (height + pen).
struct Outline {
    int rasterWidth;
    int rasterHeight;
    RectF centre;
    float pen;
};

Outline OutlineFor(int width, int height, int penWidth) {
    const int pen = penWidth > 0 ? penWidth : 0;
    // Without a pen the shape keeps a hairline, inside its own size.
    const float stroke = pen > 0 ? static_cast<float>(pen) : 1.0f;
    const float inset = stroke / 2;
    return {width + pen, height + pen,
            RectF(inset, inset, static_cast<REAL>(width + pen) - stroke,
                  static_cast<REAL>(height + pen) - stroke),
            stroke};
}

}  // namespace

BitmapPtr RasterizeEllipse(int width, int height, int penWidth, int dashStyle, int fill) {
    if (!RasterSizeOk(width, height) || penWidth > kMaxImageSide) return nullptr;
    const Outline o = OutlineFor(width, height, penWidth);
    BitmapPtr raster = NewRaster(o.rasterWidth, o.rasterHeight);
    if (!raster) return nullptr;
    GraphicsPath path;
    path.AddEllipse(o.centre);
    DrawShape(raster.get(), path, o.pen, dashStyle, fill);
    return raster;
}

BitmapPtr RasterizeBox(int width, int height, int cornerRadius, int penWidth, int dashStyle, int fill) {
    if (!RasterSizeOk(width, height) || penWidth > kMaxImageSide) return nullptr;
    const Outline o = OutlineFor(width, height, penWidth);
    BitmapPtr raster = NewRaster(o.rasterWidth, o.rasterHeight);
    if (!raster) return nullptr;
    GraphicsPath path;
    const RectF& c = o.centre;
    if (cornerRadius > 0) {
        // A radius larger than the box would turn the arcs inside out.
        const float d = std::min({2.0f * static_cast<float>(cornerRadius), c.Width, c.Height});
        path.AddArc(c.X, c.Y, d, d, 180, 90);
        path.AddArc(c.X + c.Width - d, c.Y, d, d, 270, 90);
        path.AddArc(c.X + c.Width - d, c.Y + c.Height - d, d, d, 0, 90);
        path.AddArc(c.X, c.Y + c.Height - d, d, d, 90, 90);
        path.CloseFigure();
    } else {
        path.AddRectangle(c);
    }
    DrawShape(raster.get(), path, o.pen, dashStyle, fill);
    return raster;
}

BitmapPtr RasterizeWordArt(const char16_t* text, const win::LOGFONTW* font, int width, int height, int style,
                           int circleStep, int penWidth, bool outline) {
    if (text == nullptr || *text == 0 || font == nullptr || !RasterSizeOk(width, height)) return nullptr;
    BitmapPtr raster = NewRaster(width, height);
    if (!raster) return nullptr;
    {
        Graphics g(raster.get());
        g.SetSmoothingMode(SmoothingModeNone);
        SolidBrush black{Color(kBlack)};
        Pen pen(&black, static_cast<REAL>(penWidth));
        BuildWordArtPaths(text, *font, static_cast<float>(font->lfHeight), 0, 0, static_cast<float>(width),
                          static_cast<float>(height), style, circleStep, [&](const GraphicsPath& path) {
                              if (outline) {
                                  g.DrawPath(&pen, &path);
                              } else {
                                  g.FillPath(&black, &path);
                              }
                          });
        g.Flush();
    }
    return raster;
}

}  // namespace tarnok
