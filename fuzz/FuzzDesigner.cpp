// libFuzzer target: the designer side of a label that reads. Whatever a damaged
// image holds, once DecodeVMQ accepts it the canvas must be able to draw every
// element, hit-test it, drag a handle, rotate and move it, and undo all of that
// through a DAction snapshot without a crash, a hang or a sanitizer report;
// after the undo the label must save to exactly the bytes it saved to before.
//
// The zoom, the drag and the rotation come from a hash of the input, so that
// the image itself stays a plain label file (its length is in its header).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

#include "core/DAction.h"
#include "core/DDraw.h"
#include "core/DElement.h"
#include "core/DElementKinds.h"
#include "core/DPaper.h"
#include "fuzz/FuzzCommon.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

// The canvas is small: the target is about reaching the code, not painting.
constexpr int kCanvasSize = 48;

struct Knobs {
    float zoom;
    int angleStep;
    int dx;
    int dy;
    bool selected;
    int handle;  // a second drag: any handle kind, table lines included
    int index;
};

Knobs KnobsOf(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    static const float zooms[] = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f};
    static const int angles[] = {0, 90, 180, 270, 30, -45};
    Knobs k;
    k.zoom = zooms[h % 6];
    k.angleStep = angles[(h >> 8) % 6];
    // A drag of at most a few centimetres, as a mouse gives it.
    k.dx = static_cast<int>((h >> 16) % 4001) - 2000;
    k.dy = static_cast<int>((h >> 32) % 4001) - 2000;
    k.selected = ((h >> 48) & 1) != 0;
    k.handle = static_cast<int>((h >> 49) % 11);
    k.index = static_cast<int>((h >> 53) % 4);
    return k;
}

float ScaleOf(int dpi, float zoom) { return static_cast<float>((dpi > 0 ? dpi : 203) / 2540.0 * zoom); }

// The sheet as the canvas shows it: the whole sheet and the first few label
// cells with the paper's background.
void DrawPaper(Gdiplus::Graphics& g, const tarnok::DPaper& paper, float scale) {
    Gdiplus::Pen outline(Gdiplus::Color(0xff808080), 1.0f);
    g.DrawRectangle(&outline, 0.0f, 0.0f, static_cast<float>(paper.SheetWidth() * double(scale)),
                    static_cast<float>(paper.SheetHeight() * double(scale)));
    Gdiplus::SolidBrush fill(
        tarnok::OpaqueColor(tarnok::IsNoneColor(paper.backgroundColor) ? 0xFFFFFF : paper.backgroundColor));
    int rows = std::clamp(paper.rows, 1, 2);
    int columns = std::clamp(paper.columns, 1, 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            tarnok::POINT o = paper.LabelOrigin(r, c);
            g.FillRectangle(&fill, static_cast<float>(o.x * double(scale)),
                            static_cast<float>(o.y * double(scale)),
                            static_cast<float>(paper.labelWidth * double(scale)),
                            static_cast<float>(paper.labelHeight * double(scale)));
        }
    }
}

// Draws the element where it lies and once more moved onto the canvas, with its
// handles, as the canvas does when it scrolls to a selected element.
void DrawElement(Gdiplus::Graphics& g, const tarnok::DElement& e, float scale, bool selected) {
    Gdiplus::Pen handlePen(Gdiplus::Color(0xff000000), 1.0f);
    Gdiplus::SolidBrush handleBrush(Gdiplus::Color(0xffffffff));
    e.Draw(g, selected, scale);
    tarnok::RECT b = e.Bounds();
    g.TranslateTransform(static_cast<float>(4.0 - b.left * double(scale)),
                         static_cast<float>(4.0 - b.top * double(scale)));
    e.Draw(g, selected, scale);
    e.DrawHandles(g, &handlePen, &handleBrush, scale);
    g.ResetTransform();
}

// A few points around the element: its corners, its centre, its handles'
// neighbourhood and one point far outside.
std::vector<tarnok::POINT> ProbePoints(const tarnok::DElement& e) {
    tarnok::RECT r = e.Rect();
    tarnok::RECT b = e.Bounds();
    auto mid = [](int a, int c) { return static_cast<int>((int64_t{a} + c) / 2); };
    return {{r.left, r.top},
            {r.right, r.bottom},
            {mid(r.left, r.right), mid(r.top, r.bottom)},
            {r.right, mid(r.top, r.bottom)},
            {mid(r.left, r.right), r.bottom},
            {b.left, b.top},
            {b.right, b.bottom},
            {r.left + 1, r.top + 1},
            {-1000000, -1000000}};
}

void Report(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::fprintf(stderr, "after undo the label saves differently from byte %zu (sizes %zu, %zu)\n", i,
                 a.size(), b.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarnok::fuzz::InitOnce();
    tarnok::DPaper paper;
    tarnok::DElementMap elements;
    std::list<std::shared_ptr<Gdiplus::Bitmap>> bitmaps;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> paths;
    if (!tarnok::DecodeVMQ(data, size, &paper, &elements, &bitmaps, &paths, true)) return 0;
    const Knobs k = KnobsOf(data, size);

    Gdiplus::Bitmap canvas(kCanvasSize, kCanvasSize, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics g(&canvas);
    g.Clear(Gdiplus::Color(0xffffffff));
    DrawPaper(g, paper, ScaleOf(paper.dpi, k.zoom));

    // What the label saves to as read; a label that cannot be saved (a picture
    // the encoder refuses) is still drawn and edited, only not compared.
    std::vector<uint8_t> before;
    const bool saves = tarnok::EncodeVMQ(paper, elements, before);

    tarnok::DAction undo;
    undo.Capture(paper, elements);

    for (auto& [id, element] : elements) {
        tarnok::DElement& e = *element;
        const float scale = ScaleOf(e.Dpi(), k.zoom);
        DrawElement(g, e, scale, k.selected);

        tarnok::DHitInfo hit;
        bool grabbed = false;
        for (const tarnok::POINT& p : ProbePoints(e)) {
            (void)e.Contains(p, scale);
            tarnok::DHitInfo probe;
            if (!grabbed && e.HitTestHandle(p, &probe, k.zoom, true)) {
                hit = probe;
                grabbed = true;
            }
        }
        // Drag the handle under the mouse, else the bottom-right corner.
        if (grabbed) {
            e.ResizeByHandle(hit.kind, hit.index, hit.subIndex, k.dx, k.dy, k.dx, k.dy, k.selected, hit.rect);
            e.EndResize(hit.rect);
        } else {
            tarnok::RECT start = e.Rect();
            e.BeginResize(start);
            e.ResizeByHandle(tarnok::kHandleBottomRight, 0, 0, k.dx, k.dy, k.dx, k.dy, false, start);
            e.EndResize(start);
        }
        // Then a handle the hit test did not give: a shift-drag of any kind and
        // a table's row or column line.
        {
            tarnok::RECT start = e.Rect();
            e.BeginResize(start);
            e.ResizeByHandle(k.handle, k.index, k.index, -k.dy, k.dx, -k.dy, k.dx, !k.selected, start);
            e.EndResize(start);
        }
        // The canvas turns by a step and keeps the angle below a full turn.
        e.angle = static_cast<int>((int64_t{e.angle} + k.angleStep) % 360);
        e.Offset(k.dy, k.dx);
        (void)e.Bounds();
        DrawElement(g, e, scale, !k.selected);
        // Copy and paste: the duplicate takes a new id and draws like its source.
        if (auto copy = tarnok::DuplicateElement(e)) DrawElement(g, *copy, scale, true);
    }

    undo.Restore(paper, elements);
    DrawPaper(g, paper, ScaleOf(paper.dpi, k.zoom));
    for (const auto& [id, element] : elements)
        DrawElement(g, *element, ScaleOf(element->Dpi(), k.zoom), false);

    if (saves) {
        std::vector<uint8_t> after;
        if (!tarnok::EncodeVMQ(paper, elements, after)) {
            std::fprintf(stderr, "after undo the label no longer saves\n");
            std::abort();
        }
        if (after != before) {
            Report(before, after);
            std::abort();
        }
    }
    return 0;
}
