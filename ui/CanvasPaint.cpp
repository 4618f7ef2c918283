// The canvas's painting: rulers, paper with its texture, grid and elements,
// selection feedback and tool previews, alignment guides, scroll bars and the
// zoom slider; the thumb-to-paper mapping; and the PNG of a whole sheet.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/DElementKinds.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/TextHelpers.h"
#include "platform/resources/Resources.h"
#include "ui/PaperTextures.h"
#include "ui/UIBaseCanvas.h"
#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"

// The table of ui/resources, generated into the ui library.
const resources::ResourceTable& TarnokResourceTable_ui();

namespace tarnok {

namespace {

constexpr COLORREF kCanvasGrey = 0xC0C0C0;
constexpr Gdiplus::ARGB kGuideOrange = 0xFFFFB000;
constexpr int kZoomTrackWidth = 138;
constexpr int kZoomThumbWidth = 7;
constexpr int kZoomThumbHeight = 12;

// Resource ids of the canvas's artwork.
enum : WORD {
    kLeftArrow = 12500,
    kLeftArrowDisabled = 12501,
    kRightArrowDisabled = 12502,
    kRightArrow = 12503,
    kHTrackBitmap = 12505,
    kUpArrowDisabled = 12506,
    kDownArrowDisabled = 12507,
    kUpArrow = 12508,
    kDownArrow = 12509,
    kVTrackBitmap = 12511,
    kZoomTrack = 12512,
    kZoomThumb = 12513,
    kLeftArrowPressed = 12514,
    kRightArrowPressed = 12515,
    kUpArrowPressed = 12516,
    kDownArrowPressed = 12517,
    kRfidMarker = 12535,
};

// A PNG resource, decoded once per process (null when missing or undecodable).
Gdiplus::Bitmap* LoadPngResource(WORD id) {
    // The ui resource table is registered once, on the first call, through the thread-safe
    // initialisation of this local static.
    static const bool registered = (resources::RegisterTable(&TarnokResourceTable_ui()), true);
    (void)registered;
    static std::mutex mutex;
    static auto* cache = new std::map<WORD, std::unique_ptr<Gdiplus::Bitmap>>;
    // One lock covers both the lookup and the insert, so two threads asking for the same id decode
    // it only once.
    std::lock_guard lock(mutex);
    auto it = cache->find(id);
    if (it == cache->end()) {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        if (const resources::ResourceBlob* blob = resources::FindResource("PNG", id)) {
            bitmap.reset(Gdiplus::Bitmap::FromMemory(blob->data, blob->size));
            // A bitmap that reports an error or has zero width is dropped, so callers get null
            // rather than an unusable picture.
            if (bitmap && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) bitmap.reset();
        }
        it = cache->emplace(id, std::move(bitmap)).first;
    }
    return it->second.get();
}

// A zero id means the paper has no texture. PaintBackground then fills with the colour instead.
WORD TextureResource(int texture) { return static_cast<WORD>(PaperTextureResource(texture)); }

RECT Shifted(RECT r, const POINT& by) {
    r.Offset(by.x, by.y);
    return r;
}

// The paper's outline: a rectangle, or a rounded rectangle from (0, 0) to
// (w - 1, h - 1) with quarter arcs of radius r.
void BuildOutline(Gdiplus::GraphicsPath& path, int w, int h, int radius, bool rounded) {
    // The square outline spans the full w x h box. The rounded one stops at w - 1 and h - 1, so
    // its stroke stays inside the box.
    if (!rounded) {
        path.AddRectangle(Gdiplus::Rect(0, 0, w, h));
        return;
    }
    const float right = static_cast<float>(w - 1), bottom = static_cast<float>(h - 1);
    // This is the arc diameter. A negative radius gives 0, which collapses each corner to a point.
    const float d = static_cast<float>(2 * std::max(radius, 0));
    // GDI+ angles run clockwise from the x axis, so 180-270 is the top-left corner, followed by
    // top-right, bottom-right and bottom-left. Each AddArc is joined to the previous one by a
    // straight edge.
    path.AddArc(0.0f, 0.0f, d, d, 180.0f, 90.0f);
    path.AddArc(right - d, 0.0f, d, d, 270.0f, 90.0f);
    path.AddArc(right - d, bottom - d, d, d, 0.0f, 90.0f);
    path.AddArc(0.0f, bottom - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
}

// The background of a w x h paper box: tiles of the texture, or the colour.
// visible (paper pixels) limits the tiles drawn.
void PaintBackground(Gdiplus::Graphics& g, int texture, COLORREF colour, int w, int h, const RECT& visible) {
    if (WORD id = TextureResource(texture)) {
        Gdiplus::Bitmap* tile = LoadPngResource(id);
        // With no usable tile, nothing is painted here, and the colour is not used as a
        // substitute.
        if (tile == nullptr || tile->GetWidth() == 0 || tile->GetHeight() == 0) return;
        const int tw = static_cast<int>(tile->GetWidth()), th = static_cast<int>(tile->GetHeight());
        // The start is snapped down to a tile boundary so the tiles stay aligned with the paper
        // origin while scrolling. For example, visible.left 250 with 100-pixel tiles starts at x =
        // 200.
        const int x0 = std::max(0, static_cast<int>(visible.left) / tw * tw);
        const int y0 = std::max(0, static_cast<int>(visible.top) / th * th);
        // Tiles stop at the paper box or the visible edge, whichever comes first. The last tile
        // may overhang and is cut off by the clip.
        const int x1 = std::min<int>(w, visible.right), y1 = std::min<int>(h, visible.bottom);
        for (int y = y0; y < y1; y += th)
            for (int x = x0; x < x1; x += tw) g.DrawImage(tile, x, y, tw, th);
        return;
    }
    Gdiplus::SolidBrush brush(Gdiplus::Color::FromCOLORREF(colour));
    g.FillRectangle(&brush, 0, 0, w, h);
}

// The RFID marker scaled uniformly into two thirds of the paper, centred.
void PaintRfidMarker(Gdiplus::Graphics& g, int w, int h) {
    Gdiplus::Bitmap* marker = LoadPngResource(kRfidMarker);
    if (marker == nullptr) return;
    const float mw = static_cast<float>(marker->GetWidth()), mh = static_cast<float>(marker->GetHeight());
    // The marker is fitted by the tighter of the two ratios. For example, a 300 x 150 paper with a
    // 100 x 100 marker gives min(2, 1) = 1, so the marker is drawn 100 x 100 at (100, 25).
    const float scale = std::min(w * 2.0f / 3.0f / mw, h * 2.0f / 3.0f / mh);
    // This rejects a zero scale from an empty paper, and NaN.
    if (!(scale > 0.0f)) return;
    const float dw = mw * scale, dh = mh * scale;
    g.DrawImage(marker, (w - dw) / 2.0f, (h - dh) / 2.0f, dw, dh);
}

// Whether (x, y) lies inside the rounded outline of a w x h paper.
bool InsideRounded(int x, int y, int w, int h, int radius) {
    // A radius below 1 means there are no corners to cut.
    if (radius < 1) return true;
    const int right = w - 1, bottom = h - 1;
    int cx = x, cy = y;
    // A point inside the middle band of either axis is inside the outline. Only the four corner
    // squares need the circle test, against the centre of the nearest corner arc.
    if (x < radius)
        cx = radius;
    else if (x > right - radius)
        cx = right - radius;
    else
        return true;
    if (y < radius)
        cy = radius;
    else if (y > bottom - radius)
        cy = bottom - radius;
    else
        return true;
    // Example: w = 100, radius 10, point (0, 0). The corner centre is (10, 10), and 10² + 10² =
    // 200 > 100, so the point is outside.
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= static_cast<double>(radius) * radius;
}

}  // namespace

// Returns null when the texture number has no resource, or when its picture could not be decoded.
Gdiplus::Bitmap* LoadPaperTexture(int texture) {
    const WORD id = TextureResource(texture);
    return id ? LoadPngResource(id) : nullptr;
}

// ---------------------------------------------------------------- rulers

int UIBaseCanvas::RulerStepMillimetres() const {
    // g is pixels per millimetre at zoom 1. The step is a whole number of millimetres chosen so
    // that ticks land at least 4 pixels apart.
    const float g = static_cast<float>(paper.dpi) / 25.4f;
    // A zero or NaN dpi or zoom yields 0, which callers treat as having no ticks.
    if (!(g > 0.0f) || !(zoom > 0.0f)) return 0;
    const float perMm = zoom * g;
    if (perMm >= 4.0f) return 1;
    // Example: 203 dpi at zoom 0.25 gives 7.99 x 0.25 = 1.998 pixels per mm. Then 4 / 1.998 =
    // 2.002, which rounds up to a 3 mm step.
    const double step = std::ceil(4.0 / perMm);
    // A vanishing zoom must not overflow the step.
    return step > 1e6 ? 1000000 : static_cast<int>(step);
}

// This is the pixel distance between ticks, never below 1. It gives the same value PaintRuler
// returns, without drawing anything.
float UIBaseCanvas::RulerTickSpacing() const {
    const int step = RulerStepMillimetres();
    if (step <= 0) return 1.0f;
    return std::max(1.0f, static_cast<float>(step) * static_cast<float>(paper.dpi) / 25.4f * zoom);
}

// The square where the two rulers meet is white, with a dark line on its right and bottom edges.
void UIBaseCanvas::PaintRulerCorner(CDC* dc, const POINT& o) {
    const RECT r = Shifted(RECT{0, 0, kRulerSize, kRulerSize}, o);
    dc->FillSolidRect(r, 0xFFFFFF);
    dc->FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, 0x5A5A5A);
    dc->FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, 0x5A5A5A);
}

namespace {

// at is the offset along the ruler. On the top ruler the dashes run down its height; on the left
// ruler they run across its width.
void DrawDashedMarker(CDC* dc, const RECT& r, bool horizontal, int at) {
    // A one-pixel black line, 2 on, 2 off.
    const int length = horizontal ? r.Height() : r.Width();
    for (int i = 0; i < length; i += 4) {
        // The last dash is cut to one pixel when the length runs out mid-dash.
        const int n = std::min(2, length - i);
        if (horizontal)
            dc->FillSolidRect(RECT{r.left + at, r.top + i, r.left + at + 1, r.top + i + n}, 0);
        else
            dc->FillSolidRect(RECT{r.left + i, r.top + at, r.left + i + n, r.top + at + 1}, 0);
    }
}

}  // namespace

float UIBaseCanvas::PaintTopRuler(CDC* dc, const POINT& o) { return PaintRuler(dc, o, true); }
float UIBaseCanvas::PaintLeftRuler(CDC* dc, const POINT& o) { return PaintRuler(dc, o, false); }

// The top ruler runs along x; the left one is the same turned by 90 degrees,
// its numbers written one character per line.
float UIBaseCanvas::PaintRuler(CDC* dc, const POINT& o, bool horizontal) {
    // rulerRects holds the left ruler at index 0 and the top ruler at index 1.
    const RECT r = Shifted(rulerRects[horizontal ? 1 : 0], o);
    // The clip keeps tick marks and numbers from spilling out of the ruler strip. It is restored
    // before the spacing is returned.
    dc->SaveClip();
    dc->IntersectClipRect(r);
    dc->FillSolidRect(r, 0xFFFFFF);
    // This dark line is the ruler's edge facing the paper.
    dc->FillSolidRect(horizontal ? RECT{r.left, r.bottom - 1, r.right, r.bottom}
                                 : RECT{r.right - 1, r.top, r.right, r.bottom},
                      0);
    LOGFONTW font{};
    font.lfHeight = -10;
    font.lfWeight = win::FW_NORMAL;
    win::SetFaceName(font, u"Arial");
    dc->SelectFont(font);
    dc->SetTextColor(0);
    dc->SetBkMode(gdi::TRANSPARENT);
    // The height of one digit sets the line pitch for the stacked numbers on the left ruler.
    const int lineHeight = dc->GetTextExtent(u"0").cy;
    const int step = RulerStepMillimetres();
    const float g = static_cast<float>(paper.dpi) / 25.4f;
    const int length = horizontal ? r.Width() : r.Height();
    // Millimetre 0 sits at the paper's edge in view pixels, so ticks move with scrolling.
    const int origin = horizontal ? paperPixelRect.left : paperPixelRect.top;
    if (step > 0) {
        auto tick = [&](int m) {
            // at is measured from the ruler's own start. Example: 203 dpi at zoom 1, m = 10 gives
            // 79.9, which rounds to 80, plus the origin.
            const int at = RoundHalfAwayFromZero(static_cast<float>(m) * g * zoom) + origin;
            // Every tenth tick gets a number and a full-length line. Negative multiples also
            // satisfy % 10 == 0: with a 3 mm step, the labels fall at 0, 30, 60 and -30.
            if ((m / step) % 10 == 0) {
                char text[16];
                std::snprintf(text, sizeof text, "%d", m);
                if (horizontal) {
                    std::u16string t(text, text + std::char_traits<char>::length(text));
                    dc->TextOut(r.left + at + 5, r.top, t.c_str());
                    dc->FillSolidRect(RECT{r.left + at, r.top, r.left + at + 1, r.bottom}, 0);
                } else {
                    int line = 0;
                    for (const char* c = text; *c != 0; ++c, ++line) {
                        const char16_t ch[2] = {static_cast<char16_t>(*c), 0};
                        dc->TextOut(r.left + 2, r.top + at + 5 + line * lineHeight, ch, 1);
                    }
                    dc->FillSolidRect(RECT{r.left, r.top + at, r.right, r.top + at + 1}, 0);
                }
            } else if (horizontal) {
                // Minor ticks start 12 pixels in from the outer edge.
                dc->FillSolidRect(RECT{r.left + at, r.top + 12, r.left + at + 1, r.bottom}, 0);
            } else {
                dc->FillSolidRect(RECT{r.left + 12, r.top + at, r.right, r.top + at + 1}, 0);
            }
            return at;
        };
        // The first loop walks forward from 0 until a tick passes the ruler's end, and the second
        // walks backward until one falls before its start. The 64-bit counter and the fixed bound
        // keep both loops finite.
        for (long long m = 0; m < 100000000; m += step)
            if (tick(static_cast<int>(m)) > length) break;
        for (long long m = -step; m > -100000000; m -= step)
            if (tick(static_cast<int>(m)) < 0) break;
    }
    // A dashed line marks the pointer's position, drawn only when it lies strictly inside the
    // bound.
    const int marker = horizontal ? viewPoint.x : viewPoint.y;
    const int markerEnd = horizontal ? length : viewRect.Height();
    if (marker > 0 && marker < markerEnd) DrawDashedMarker(dc, r, horizontal, marker);
    dc->RestoreClip();
    // Without a step, 1 pixel is returned and the stored steps keep their previous values.
    if (step <= 0) return 1.0f;
    (horizontal ? rulerStepX : rulerStepY) = step * 100;
    return std::max(1.0f, static_cast<float>(step) * g * zoom);
}

// ---------------------------------------------------------------- the whole canvas

void UIBaseCanvas::PaintContent(CDC* dc, RECT* rect) {
    // A null device or rectangle paints nothing.
    if (dc == nullptr || rect == nullptr) return;
    const POINT o{rect->left, rect->top};
    dc->SaveClip();
    dc->IntersectClipRect(*rect);
    // Grey covers the whole area first. Rulers, paper, slider and bars are then drawn over it.
    dc->FillSolidRect(*rect, kCanvasGrey);
    float spacingX, spacingY;
    // The rulers are painted before the paper because their tick spacing becomes the grid spacing.
    if (showRulers) {
        PaintRulerCorner(dc, o);
        spacingX = PaintTopRuler(dc, o);
        spacingY = PaintLeftRuler(dc, o);
    } else {
        // Hidden rulers keep the grid at the step they would show, not at
        // every pixel (a solid black paper).
        spacingX = spacingY = RulerTickSpacing();
    }
    PaintPaper(dc, o, spacingX, spacingY);
    // The slider and scroll bars come after the paper so they lie on top of it.
    PaintZoomSlider(dc, o);
    PaintHScrollBar(dc, o);
    PaintVScrollBar(dc, o);
    dc->RestoreClip();
}

namespace {

// Pictures larger than this are drawn directly (a code at a high zoom), and
// all pictures together stay within a budget (64 MB of pixels).
constexpr int64_t kMaxCachedPixels = 1 << 20;
constexpr int64_t kCacheBudgetPixels = 16 << 20;
// Room around the bounds for pens, selection frames and glyph overhang.
constexpr int kCacheMargin = 8;
// How long one frame may spend making pictures anew for a new zoom; the rest
// are drawn from their pictures at the old zoom, scaled, and made in the
// following frames. A zoom change therefore costs no more than any frame.
constexpr auto kRescaleBudget = std::chrono::milliseconds(4);

}  // namespace

// Returns false when the caller must draw the element directly: the element has no key, its
// coordinates are extreme, its picture would be empty or too large, a new picture would exceed the
// budget, or the bitmap cannot be made.
bool UIBaseCanvas::DrawCached(Gdiplus::Graphics& g, const DElement& e, float s) {
    std::string key = DrawKeyOf(e);
    if (key.empty()) return false;
    const RECT b = e.Bounds();
    // Far-off coordinates (a damaged label) are drawn directly, never cast.
    const double limit = 1e8;
    if (std::abs(b.left * s) > limit || std::abs(b.right * s) > limit || std::abs(b.top * s) > limit ||
        std::abs(b.bottom * s) > limit)
        return false;
    // The picture's box is in scaled pixels, widened outward by floor and ceil plus the margin.
    // Example: left 100, right 250 at s = 0.8 gives 80 - 8 = 72 and 200 + 8 = 208, a 136-pixel
    // width.
    const int left = static_cast<int>(std::floor(b.left * s)) - kCacheMargin;
    const int top = static_cast<int>(std::floor(b.top * s)) - kCacheMargin;
    const int right = static_cast<int>(std::ceil(b.right * s)) + kCacheMargin;
    const int bottom = static_cast<int>(std::ceil(b.bottom * s)) + kCacheMargin;
    const int64_t area = static_cast<int64_t>(right - left) * (bottom - top);
    if (right <= left || bottom <= top || area > kMaxCachedPixels) return false;
    // Pictures are keyed by the element's address, and the string key detects content changes.
    auto found = drawCache_.find(&e);
    if (found == drawCache_.end()) {
        int64_t held = 0;
        // Only a new entry is checked against the budget. The sum covers every picture currently
        // held.
        for (const auto& [element, cached] : drawCache_)
            if (cached.picture) held += int64_t(cached.picture->GetWidth()) * cached.picture->GetHeight();
        if (held + area > kCacheBudgetPixels) return false;
        found = drawCache_.emplace(&e, DrawCacheEntry{}).first;
    }
    DrawCacheEntry& entry = found->second;
    // used marks the entry as seen this frame, so the sweep in DrawElements keeps it.
    entry.used = true;
    // The content is unchanged and only the zoom differs.
    const bool rescaleOnly = entry.picture && entry.key == key && entry.scale != s;
    // Once this frame's rescale deadline has passed, no new picture is rendered. The old one is
    // drawn stretched instead.
    if (rescaleOnly && rescaleDeadline_ && std::chrono::steady_clock::now() >= *rescaleDeadline_) {
        // The picture at its old scale, stretched, for this frame only.
        const float f = s / entry.scale;
        g.DrawImage(entry.picture.get(), entry.left * f, entry.top * f,
                    static_cast<float>(entry.picture->GetWidth()) * f,
                    static_cast<float>(entry.picture->GetHeight()) * f);
        // A pending rescale makes DrawElements request another frame, in which the stretched
        // pictures are rendered properly.
        rescalePending_ = true;
        return true;
    }
    // A rebuild happens on any change of key, position or scale, or when no picture exists yet.
    if (entry.key != key || !entry.picture || entry.left != left || entry.top != top || entry.scale != s) {
        auto picture =
            std::make_unique<Gdiplus::Bitmap>(right - left, bottom - top, Gdiplus::PixelFormat32bppARGB);
        // If allocation fails, the entry is left as it was and the element is drawn directly.
        if (picture->GetLastStatus() != Gdiplus::Ok) return false;
        {
            Gdiplus::Graphics pg(picture.get());
            pg.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            // Shifting by (-left, -top) puts the element's scaled box at the bitmap's origin.
            pg.TranslateTransform(static_cast<float>(-left), static_cast<float>(-top));
            e.Draw(pg, e.selectionOrder > 0, s);
        }
        entry.key = std::move(key);
        entry.scale = s;
        entry.picture = std::move(picture);
        entry.left = left;
        entry.top = top;
        // drawCacheRenders counts the pictures actually rendered.
        ++drawCacheRenders;
    }
    // Pictures are placed in g's current transform at whole-pixel positions, so they line up with
    // direct drawing.
    g.DrawImage(entry.picture.get(), entry.left, entry.top, static_cast<int>(entry.picture->GetWidth()),
                static_cast<int>(entry.picture->GetHeight()));
    return true;
}

void UIBaseCanvas::DrawElements(Gdiplus::Graphics& g, float s, const RECT& visible) {
    // Elements wholly outside the view are not drawn (at the largest zoom
    // nearly all of a label is); a margin covers pens and text overhang.
    const int margin = static_cast<int>(std::min(1.0e6f, 40.0f / std::max(s, 1e-6f)));
    RECT band{visible.left - margin, visible.top - margin, visible.right + margin, visible.bottom + margin};
    // All rescaling in this pass shares a single deadline.
    rescaleDeadline_ = std::chrono::steady_clock::now() + kRescaleBudget;
    rescalePending_ = false;
    for (auto& [id, e] : elements) {
        RECT b = e->Bounds();
        // Elements whose bounds miss the widened band are skipped, and their cached pictures are
        // not marked used.
        if (b.right < band.left || b.left > band.right || b.bottom < band.top || b.top > band.bottom)
            continue;
        if (!DrawCached(g, *e, s)) e->Draw(g, e->selectionOrder > 0, s);
    }
    // Clearing the deadline means the stretched-picture shortcut can apply only during this loop.
    rescaleDeadline_.reset();
    // Pictures of elements gone or out of view go.
    for (auto it = drawCache_.begin(); it != drawCache_.end();) {
        if (!it->second.used) {
            it = drawCache_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    // Pictures shown stretched are made in the next frames.
    if (rescalePending_) Invalidate();
}

namespace {

// The end of a line drawn from a to b: with Shift it snaps to horizontal when
// the vertical distance is the smaller one, else to vertical.
POINT LineEndFor(POINT a, POINT b, bool shift) {
    // Example: a = (0, 0), b = (10, 3). Since 3 < 10, the end snaps to (10, 0). Equal distances
    // snap to vertical.
    if (!shift) return b;
    if (std::abs(b.y - a.y) < std::abs(b.x - a.x)) return POINT{b.x, a.y};
    return POINT{a.x, b.y};
}

}  // namespace

void UIBaseCanvas::DrawToolPreview(Gdiplus::Graphics& g, float s) {
    // Previews are drawn only: a scratch paper keeps the label's ids untouched.
    DPaper scratch;
    scratch.dpi = paper.dpi;
    // Without a manager, Shift counts as up and the line follows the pointer freely.
    const bool shift = GetManager() != nullptr && GetManager()->IsShiftDown();
    std::unique_ptr<DElement> preview;
    switch (tool) {
        case kToolSelect:
            // The select tool previews a rubber band from the drag start to the current point.
            preview = std::make_unique<DSelect>(&scratch, dragStart, dragCurrent);
            break;
        case kToolLine:
            preview = std::make_unique<DLine>(&scratch, dragStart, LineEndFor(dragStart, dragCurrent, shift));
            break;
        case kToolEllipse:
            preview = std::make_unique<DEllipse>(&scratch, dragStart, dragCurrent);
            break;
        case kToolBox:
            preview = std::make_unique<DBox>(&scratch, dragStart, dragCurrent);
            break;
        case kToolDiamond:
            preview = std::make_unique<DDiamond>(&scratch, dragStart, dragCurrent);
            break;
        default:
            break;
    }
    // The preview is drawn in its selected look. Tools not listed draw nothing.
    if (preview) preview->Draw(g, true, s);
}

void UIBaseCanvas::DrawSelectionFeedback(Gdiplus::Graphics& g, float s) {
    // Handles use a black outline and a solid green fill.
    Gdiplus::Pen pen(Gdiplus::Color(Gdiplus::Color::Black), 1.0f);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF00FF00));
    // The format painter shows handles and its band only while a stroke is in progress, and
    // otherwise shows nothing.
    if (formatPainterOn) {
        if (!painterStroke) return;
        for (auto& [order, e] : selection) e->DrawHandles(g, &pen, &brush, s);
        DPaper scratch;
        scratch.dpi = paper.dpi;
        DSelect band(&scratch, dragStart, dragCurrent);
        band.Draw(g, true, s);
        return;
    }
    // In mode 4 the selection is redrawn displaced, so its handles at the old place are skipped.
    if (dragMode != 4) {
        for (auto& [order, e] : selection) e->DrawHandles(g, &pen, &brush, s);
    }
    switch (dragMode) {
        case 1:
            DrawToolPreview(g, s);
            break;
        case 2:
            PaintAlignmentGuides(g, s);
            break;
        case 4:
            if (!selection.empty()) {
                const Gdiplus::GraphicsState state = g.Save();
                // The drag is in label units and is scaled by s into pixels. Example: a 50-unit
                // drag at s = 0.8 shifts the drawing by 40 pixels.
                g.TranslateTransform(static_cast<float>(dragCurrent.x - dragStart.x) * s,
                                     static_cast<float>(dragCurrent.y - dragStart.y) * s);
                // Shifted copies are drawn as selected over the originals, then the transform is
                // restored.
                for (auto& [order, e] : selection) e->Draw(g, true, s);
                g.Restore(state);
            }
            break;
        default:
            break;
    }
}

void UIBaseCanvas::PaintPaper(CDC* dc, const POINT& o, float spacingX, float spacingY) {
    // Everything is clipped to the view, and the view is cleared to grey before drawing.
    const RECT view = Shifted(viewRect, o);
    if (view.IsEmpty()) return;
    dc->SaveClip();
    dc->IntersectClipRect(view);
    dc->FillSolidRect(view, kCanvasGrey);
    Gdiplus::Graphics* gp = dc->GetGraphics();
    // Without a GDI+ surface only the grey fill remains.
    if (gp == nullptr) {
        dc->RestoreClip();
        return;
    }
    Gdiplus::Graphics& g = *gp;
    // s is pixels per label unit: dpi / 2540 x zoom. Example: 203 dpi at zoom 1 gives 0.0799, so a
    // 5000-unit label is 400 pixels wide.
    const float s = static_cast<float>(paper.dpi) / 2540.0f * zoom;
    const int W = RoundHalfAwayFromZero(static_cast<float>(paper.labelWidth) * s);
    const int H = RoundHalfAwayFromZero(static_cast<float>(paper.labelHeight) * s);
    const int radius = RoundHalfAwayFromZero(static_cast<float>(paper.cornerRadius) * s);
    // The rounded look follows the unscaled radius, so at a low zoom the corners may round to a
    // radius of 0 pixels.
    const bool rounded = paper.cornerRadius >= 1;
    // ox and oy are the paper's top-left corner in device pixels.
    const int ox = view.left + paperPixelRect.left, oy = view.top + paperPixelRect.top;
    // The part of the paper box inside the view, in paper pixels.
    const RECT visiblePx{std::max<int>(0, view.left - ox), std::max<int>(0, view.top - oy),
                         std::min<int>(W, view.right - ox), std::min<int>(H, view.bottom - oy)};

    // The outer state undoes both the smoothing change and the translation at the end.
    const Gdiplus::GraphicsState outer = g.Save();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.TranslateTransform(static_cast<float>(ox), static_cast<float>(oy));
    Gdiplus::GraphicsPath outline;
    BuildOutline(outline, W, H, radius, rounded);

    if (!visiblePx.IsEmpty()) {
        const Gdiplus::GraphicsState clipped = g.Save();
        // Clipping to the outline keeps the texture and marker inside rounded corners.
        g.SetClip(&outline, Gdiplus::CombineModeIntersect);
        PaintBackground(g, paper.texture, paper.backgroundColor, W, H, visiblePx);
        if (!paper.rfidJson.empty()) PaintRfidMarker(g, W, H);
        g.Restore(clipped);
        // The grid is drawn only when both spacings are at least one pixel.
        if (showGrid && spacingX >= 1.0f && spacingY >= 1.0f) {
            // Dots written straight into the pixels: a fine grid has far too
            // many for one fill call each.
            Gdiplus::Bitmap* bitmap = dc->GetBitmap();
            cairo_surface_t* surface = bitmap != nullptr ? bitmap->CairoSurface() : nullptr;
            // The loop below writes one 32-bit value per pixel, so one-bit surfaces are left
            // alone.
            if (surface != nullptr && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A1) {
                // Flushing completes pending drawing before the pixel memory is touched directly.
                // MarkDirty after the writes reports the change back to the bitmap.
                cairo_surface_flush(surface);
                uint8_t* data = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                const int sw = cairo_image_surface_get_width(surface);
                const int sh = cairo_image_surface_get_height(surface);
                // The clip box is clamped to the surface, so every write stays inside its memory.
                RECT clip = dc->GetClipBox();
                clip.left = std::max<win::LONG>(clip.left, 0);
                clip.top = std::max<win::LONG>(clip.top, 0);
                clip.right = std::min<win::LONG>(clip.right, sw);
                clip.bottom = std::min<win::LONG>(clip.bottom, sh);
                // These are the first grid indices at or before the visible start. Example:
                // visible left 100 with spacing 8 gives index 12, that is pixel 96.
                const int i0 = static_cast<int>(std::floor(visiblePx.left / spacingX));
                const int j0 = static_cast<int>(std::floor(visiblePx.top / spacingY));
                for (int j = std::max(j0, 0);; ++j) {
                    // Each position is rounded from index x spacing rather than summed, so errors
                    // do not accumulate. Example: 10 x 7.99 gives 80.
                    const int py = RoundHalfAwayFromZero(static_cast<float>(j) * spacingY);
                    if (py >= H || py >= visiblePx.bottom) break;
                    const int y = oy + py;
                    // Rows outside the clip are skipped rather than ending the loop, because later
                    // rows may lie inside it.
                    if (y < clip.top || y >= clip.bottom) continue;
                    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
                    for (int i = std::max(i0, 0);; ++i) {
                        const int px = RoundHalfAwayFromZero(static_cast<float>(i) * spacingX);
                        if (px >= W || px >= visiblePx.right) break;
                        const int x = ox + px;
                        if (x < clip.left || x >= clip.right) continue;
                        // Dots outside the rounded corners are left out.
                        if (rounded && !InsideRounded(px, py, W, H, radius)) continue;
                        // Opaque black, as one ARGB word.
                        row[x] = 0xFF000000u;
                    }
                }
                bitmap->MarkDirty();
            }
        }
    }

    // Elements and feedback, in label units at s pixels per unit.
    const RECT visibleUnits{static_cast<win::LONG>(std::floor((view.left - ox) / s)),
                            static_cast<win::LONG>(std::floor((view.top - oy) / s)),
                            static_cast<win::LONG>(std::ceil((view.right - ox) / s)),
                            static_cast<win::LONG>(std::ceil((view.bottom - oy) / s))};
    // Elements and feedback are drawn only at a positive scale.
    if (s > 0.0f) {
        DrawElements(g, s, visibleUnits);
        DrawSelectionFeedback(g, s);
    }
    Gdiplus::Pen black(Gdiplus::Color(Gdiplus::Color::Black), 1.0f);
    // The outline is stroked last so it lies over the elements.
    g.DrawPath(&black, &outline);
    g.Restore(outer);
    dc->RestoreClip();
}

// ---------------------------------------------------------------- alignment guides

void UIBaseCanvas::PaintAlignmentGuides(Gdiplus::Graphics& g, float s) {
    Gdiplus::Pen pen(Gdiplus::Color(kGuideOrange), 1.0f);
    // px turns label units into pixels at scale s.
    auto px = [s](long v) { return static_cast<float>(v) * s; };
    auto vertical = [&](long x, const RECT& a, const RECT& b) {
        const long top = std::min(a.top, b.top), bottom = std::max(a.bottom, b.bottom);
        // Each guide runs from the higher top to the lower bottom of the two boxes, extended by 10
        // pixels at both ends.
        g.DrawLine(&pen, px(x), px(top) - 10.0f, px(x), px(bottom) + 10.0f);
    };
    auto horizontal = [&](long y, const RECT& a, const RECT& b) {
        const long left = std::min(a.left, b.left), right = std::max(a.right, b.right);
        g.DrawLine(&pen, px(left) - 10.0f, px(y), px(right) + 10.0f, px(y));
    };
    // Each selected element is compared with every unselected element. Every matching edge or
    // centre draws its own guide, so lines may repeat.
    for (auto& [order, sel] : selection) {
        const RECT S = sel->Bounds();
        // Centres use integer halving, the same rule as for the other element below, so equal
        // centres compare exactly.
        const long scx = (S.left + S.right) / 2, scy = (S.top + S.bottom) / 2;
        for (auto& [id, other] : elements) {
            if (other->selectionOrder > 0) continue;
            const RECT O = other->Bounds();
            // A guide is drawn where the other box's left or right edge meets this box's left
            // edge; the next test does the same for its right edge.
            if (O.left == S.left || O.right == S.left) vertical(S.left, S, O);
            if (O.right == S.right || O.left == S.right) vertical(S.right, S, O);
            // Horizontal guides compare the other box's top, then its bottom, with both of this
            // box's horizontal edges.
            if (O.top == S.top || O.top == S.bottom) horizontal(O.top, S, O);
            if (O.bottom == S.bottom || O.bottom == S.top) horizontal(O.bottom, S, O);
            if ((O.left + O.right) / 2 == scx) vertical(scx, S, O);
            if ((O.top + O.bottom) / 2 == scy) horizontal(scy, S, O);
        }
    }
}

// ---------------------------------------------------------------- scroll bars and zoom slider

namespace {

// One scroll bar's pictures: track, the two arrows in their three states.
struct ScrollBarArt {
    // Pictures for the track, and for the low and high arrows in normal, disabled and pressed
    // states.
    WORD track;
    WORD low, lowDisabled, lowPressed;
    WORD high, highDisabled, highPressed;
    // When pressedPart equals one of these values, the matching arrow is drawn pressed.
    int lowPart, highPart;  // pressedPart values of the arrows
};

// Horizontal bar: left is the low arrow and right is the high arrow, with parts 1 and 3. The
// vertical bar uses up and down with parts 2 and 4.
constexpr ScrollBarArt kHBarArt{kHTrackBitmap,      kLeftArrow,  kLeftArrowDisabled,
                                kLeftArrowPressed,  kRightArrow, kRightArrowDisabled,
                                kRightArrowPressed, 1,           3};
constexpr ScrollBarArt kVBarArt{kVTrackBitmap,     kUpArrow,   kUpArrowDisabled,
                                kUpArrowPressed,   kDownArrow, kDownArrowDisabled,
                                kDownArrowPressed, 2,          4};

// fits: the paper is smaller than the view along the bar; atLow/atHigh: its
// edge lies on the view's edge.
void PaintScrollBar(CDC* dc, const ScrollBarArt& art, RECT track, RECT low, RECT high, RECT thumb, bool fits,
                    bool atLow, bool atHigh, int pressedPart) {
    if (!track.IsEmpty()) StretchBitmapResource(dc, &track, art.track);
    // Disabled takes precedence over pressed: an arrow that cannot scroll never shows as pressed.
    const WORD lowId = (fits || atLow)              ? art.lowDisabled
                       : pressedPart == art.lowPart ? art.lowPressed
                                                    : art.low;
    const WORD highId = (fits || atHigh)              ? art.highDisabled
                        : pressedPart == art.highPart ? art.highPressed
                                                      : art.high;
    DrawBitmapResource(dc, &low, lowId);
    DrawBitmapResource(dc, &high, highId);
    if (!thumb.IsEmpty()) {
        // The thumb is stretched as a nine-grid with 4-pixel fixed borders.
        RECT centre{4, 4, 8, 8};
        DrawBitmapResourceNineGrid(dc, &thumb, &centre, kBitmapScrollThumb);
    }
}

}  // namespace

void UIBaseCanvas::PaintHScrollBar(CDC* dc, const POINT& o) {
    // The low arrow is disabled when the paper's left edge is at view pixel 0, and the high arrow
    // when its right edge is at the view's width.
    PaintScrollBar(dc, kHBarArt, Shifted(scrollRects[kHTrack], o), Shifted(scrollRects[kLeftArrow], o),
                   Shifted(scrollRects[kRightArrow], o), Shifted(scrollRects[kHThumb], o),
                   viewRect.Width() > paperPixelRect.Width(), paperPixelRect.left == 0,
                   paperPixelRect.right == viewRect.Width(), pressedPart);
}

void UIBaseCanvas::PaintVScrollBar(CDC* dc, const POINT& o) {
    PaintScrollBar(dc, kVBarArt, Shifted(scrollRects[kVTrack], o), Shifted(scrollRects[kUpArrow], o),
                   Shifted(scrollRects[kDownArrow], o), Shifted(scrollRects[kVThumb], o),
                   viewRect.Height() > paperPixelRect.Height(), paperPixelRect.top == 0,
                   paperPixelRect.bottom == viewRect.Height(), pressedPart);
}

std::u16string UIBaseCanvas::ZoomSliderText() const {
    char text[32];
    // Example: a step of 0.5 reads "50.00%".
    std::snprintf(text, sizeof text, "%.2lf%%", static_cast<double>(ZoomSteps[zoomIndex]) * 100.0);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void UIBaseCanvas::PaintZoomSlider(CDC* dc, const POINT& o) {
    const RECT slider = Shifted(zoomSliderRect, o);
    dc->FillSolidRect(slider, 0xEDEDED);
    // The 4-pixel-high track sits 5 pixels in from the slider's left edge, centred vertically.
    RECT track{slider.left + 5, slider.top + (slider.Height() - 4) / 2, slider.left + 5 + kZoomTrackWidth,
               slider.top + (slider.Height() - 4) / 2 + 4};
    DrawBitmapResource(dc, &track, kZoomTrack);
    // The stored thumb rectangle is unshifted, in the same frame as zoomSliderRect. Only the drawn
    // copy is moved by o.
    zoomThumbRect = ZoomThumbPlace();
    RECT thumb = zoomThumbRect;
    thumb.Offset(o.x, o.y);
    DrawBitmapResource(dc, &thumb, kZoomThumb);
    const std::u16string t = ZoomSliderText();
    LOGFONTW font{};
    font.lfHeight = -10;
    font.lfWeight = win::FW_NORMAL;
    win::SetFaceName(font, u"Arial");
    dc->SelectFont(font);
    dc->SetTextColor(0);
    dc->SetBkMode(gdi::TRANSPARENT);
    const int textHeight = dc->GetTextExtent(t.c_str()).cy;
    // The text starts 10 pixels after the track's end (5 + 138 + 10) and is centred vertically.
    dc->TextOut(slider.left + kZoomTrackWidth + 15,
                slider.top + RoundHalfAwayFromZero(static_cast<float>(slider.Height() - textHeight) / 2.0f),
                t.c_str());
}

RECT UIBaseCanvas::ZoomThumbPlace() const {
    // The thumb's centre lies at (index + 0.5) / (kZoomStepCount - 1) of the track, offset 5
    // pixels in. Subtracting half the thumb width centres it on that point.
    const int left = static_cast<int>((zoomIndex + 0.5) * kZoomTrackWidth / (kZoomStepCount - 1) +
                                      zoomSliderRect.left + 5 - kZoomThumbWidth / 2);
    const int top = zoomSliderRect.top + (zoomSliderRect.Height() - kZoomThumbHeight) / 2;
    return RECT{left, top, left + kZoomThumbWidth, top + kZoomThumbHeight};
}

// ---------------------------------------------------------------- thumbs

// Where the paper starts (view pixels along one axis) for a thumb at offset within room:
// the thumb's travel spans the paper's whole overhang plus the fit margin on both sides.
static float PaperStartAtThumb(int offset, int room, float paperLength, float viewLength, int margin) {
    // At offset 0 the paper starts at margin; at offset room it ends margin pixels before the
    // view's end. Example: margin 20, paper 1000, view 400, room 100, offset 50 gives 20 - 640 x
    // 0.5 = -300.
    return static_cast<float>(margin) -
           (paperLength - viewLength + 2.0f * margin) * static_cast<float>(offset) / static_cast<float>(room);
}

void UIBaseCanvas::ApplyHorizontalThumb() {
    const RECT& track = scrollRects[kHTrack];
    const RECT& thumb = scrollRects[kHThumb];
    const int room = track.Width() - thumb.Width();
    // An empty thumb or a track with no room would make the ratio meaningless, so the paper is
    // left where it is.
    if (thumb.IsEmpty() || room <= 0) return;
    // Only the paper's position changes; its length P stays the same.
    const float P = paperRight - paperLeft;
    const float left =
        PaperStartAtThumb(thumb.left - track.left, room, P, static_cast<float>(viewRect.Width()), fitMargin);
    paperLeft = left;
    paperRight = left + P;
    paperPixelRect.left = RoundHalfAwayFromZero(paperLeft);
    // The right edge is the rounded left plus the rounded length, so the pixel width does not
    // jitter as the thumb moves.
    paperPixelRect.right = paperPixelRect.left + RoundHalfAwayFromZero(P);
    Repaint();
}

void UIBaseCanvas::ApplyVerticalThumb() {
    const RECT& track = scrollRects[kVTrack];
    const RECT& thumb = scrollRects[kVThumb];
    const int room = track.Height() - thumb.Height();
    if (thumb.IsEmpty() || room <= 0) return;
    const float P = paperBottom - paperTop;
    const float top =
        PaperStartAtThumb(thumb.top - track.top, room, P, static_cast<float>(viewRect.Height()), fitMargin);
    paperTop = top;
    paperBottom = top + P;
    paperPixelRect.top = RoundHalfAwayFromZero(paperTop);
    paperPixelRect.bottom = paperPixelRect.top + RoundHalfAwayFromZero(P);
    Repaint();
}

void UIBaseCanvas::MoveThumbBy(bool horizontal, int pixels) {
    RECT& thumb = scrollRects[horizontal ? kHThumb : kVThumb];
    const RECT& track = scrollRects[horizontal ? kHTrack : kVTrack];
    if (thumb.IsEmpty() || pixels == 0) return;
    if (horizontal) {
        // The thumb is clamped to the track. The max keeps the range valid when the thumb is wider
        // than the track.
        const int to = std::clamp<int>(thumb.left + pixels, track.left,
                                       std::max(track.left, track.right - thumb.Width()));
        // A move that ends at the same place causes no repaint.
        if (to == thumb.left) return;
        thumb.Offset(to - thumb.left, 0);
        ApplyHorizontalThumb();
    } else {
        const int to = std::clamp<int>(thumb.top + pixels, track.top,
                                       std::max(track.top, track.bottom - thumb.Height()));
        if (to == thumb.top) return;
        thumb.Offset(0, to - thumb.top);
        ApplyVerticalThumb();
    }
}

void UIBaseCanvas::ScrollHorizontally(int pixels) { MoveThumbBy(true, pixels); }
void UIBaseCanvas::ScrollVertically(int pixels) { MoveThumbBy(false, pixels); }

// ---------------------------------------------------------------- PNG of the sheet

bool UIBaseCanvas::RenderToPng(std::vector<uint8_t>& out) const {
    Gdiplus::CLSID png;
    // Without a PNG encoder nothing is written and false is returned.
    if (!Gdiplus::FindEncoderClsid(u"image/png", &png)) return false;
    const int dpi = paper.dpi;
    // Sizes in 64 bits: a size that does not fit a picture fails here rather
    // than wrapping into a tiny one that reports success.
    const auto pixels = [dpi](int units) { return (static_cast<long long>(units) * dpi + 1270) / 2540; };
    const long long labelW = std::max(1LL, pixels(paper.labelWidth));
    const long long labelH = std::max(1LL, pixels(paper.labelHeight));
    // A dpi below 1, or a label too large for one picture, fails before any allocation.
    if (dpi < 1 || labelW > Gdiplus::kMaxImageSide || labelH > Gdiplus::kMaxImageSide ||
        labelW * labelH > Gdiplus::kMaxImagePixels)
        return false;
    const int w = static_cast<int>(labelW), h = static_cast<int>(labelH);
    Gdiplus::Bitmap label(w, h, Gdiplus::PixelFormat32bppARGB);
    if (label.GetLastStatus() != Gdiplus::Ok) return false;
    {
        Gdiplus::Graphics g(&label);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const bool rounded = paper.cornerRadius >= 1;
        // A rounded label starts opaque grey so its cut corners show grey. A square label starts
        // fully transparent.
        g.Clear(Gdiplus::Color(rounded ? 0xFFC0C0C0 : 0x00FFFFFF));
        Gdiplus::GraphicsPath outline;
        if (rounded) {
            BuildOutline(outline, w, h, win::MulDiv(paper.cornerRadius, dpi, 2540), true);
            g.SetClip(&outline);
        } else {
            // The square outline ends at w - 1 and h - 1 so its right and bottom stroke fall
            // inside the bitmap.
            outline.AddRectangle(Gdiplus::Rect(0, 0, w - 1, h - 1));
        }
        PaintBackground(g, paper.texture, paper.backgroundColor, w, h, RECT{0, 0, w, h});
        const float s = static_cast<float>(dpi) / 2540.0f;
        // Elements are drawn unselected at zoom 1, that is dpi / 2540 pixels per unit.
        for (const auto& [id, e] : elements) e->Draw(g, false, s);
        // The clip is removed so the outline's stroke is not cut off by its own shape.
        g.ResetClip();
        Gdiplus::Pen black(Gdiplus::Color(Gdiplus::Color::Black), 1.0f);
        g.DrawPath(&black, &outline);
    }
    // Margins and gaps below 1 count as 0 pixels.
    auto units = [dpi](int v) { return v < 1 ? 0 : win::MulDiv(v, dpi, 2540); };
    const int rows = std::max(1, paper.rows), columns = std::max(1, paper.columns);
    const int left = units(paper.marginLeft), top = units(paper.marginTop);
    const int right = units(paper.marginRight), bottom = units(paper.marginBottom);
    const int rowGap = units(paper.rowGap), columnGap = units(paper.columnGap);
    std::vector<uint8_t> bytes;
    // A single label with no margins is saved as it is; gaps matter only between neighbours.
    if (rows == 1 && columns == 1 && left == 0 && top == 0 && right == 0 && bottom == 0) {
        if (label.Save(bytes, &png) != Gdiplus::Ok) return false;
    } else {
        // Example: left 10, three columns of 400 with 20-pixel gaps, right 10 gives 10 + 1200 + 40
        // + 10 = 1260.
        const long long sheetW = static_cast<long long>(left) + static_cast<long long>(columns) * w +
                                 static_cast<long long>(columns - 1) * columnGap + right;
        const long long sheetH = static_cast<long long>(top) + static_cast<long long>(rows) * h +
                                 static_cast<long long>(rows - 1) * rowGap + bottom;
        if (sheetW > Gdiplus::kMaxImageSide || sheetH > Gdiplus::kMaxImageSide ||
            sheetW * sheetH > Gdiplus::kMaxImagePixels)
            return false;
        Gdiplus::Bitmap sheet(static_cast<int>(sheetW), static_cast<int>(sheetH),
                              Gdiplus::PixelFormat32bppARGB);
        if (sheet.GetLastStatus() != Gdiplus::Ok) return false;
        {
            Gdiplus::Graphics g(&sheet);
            g.Clear(Gdiplus::Color(0x00FFFFFF));
            // Source-copy makes each placed label replace the transparent sheet pixels, including
            // its own grey or transparent corners, instead of blending with them.
            g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    g.DrawImage(&label, left + c * (w + columnGap), top + r * (h + rowGap), w, h);
        }
        if (sheet.Save(bytes, &png) != Gdiplus::Ok) return false;
    }
    // out is replaced only on success; every failure leaves it untouched.
    out = std::move(bytes);
    return true;
}

}  // namespace tarnok
