// Milliseconds per repaint (the Time column) of the design canvas at
// 1920 x 1080 on a 200 x 150 mm label of 500 elements (single-line texts,
// Code 128s, QR Codes, boxes, ellipses, lines), painted as the host paints a
// frame: the off-screen frame filled, the canvas painted into it.
//   BM_Repaint/zoom 1:        the whole label at one dot per pixel.
//   BM_Repaint/largest zoom:  zoom index 20 (32 x the fit), scrolled to the middle.
//   BM_RepaintNewZoom:        the first frame after a zoom change: the cached
//                             pictures of codes and texts shown stretched while
//                             the next frames make them anew.
//   BM_DragRepaint:           one box moved one step per frame by the mouse
//                             (press, moves, release at the end), as a drag
//                             repaints on every move.
// A repaint at one zoom (every frame of a drag, a scroll, a hover) must stay
// under 16 ms. Run with FONTCONFIG_FILE=platform/fonts/fonts.conf.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/BenchElements.h"
#include "platform/framework/FakeUIHost.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"
#include "ui/tests/TestPaper.h"

namespace {

using namespace tarnok;
using tarnok::test::LabelPaper;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Fixture {
    framework::FakeUIHost host{kWidth, kHeight};
    UIManager manager;
    std::unique_ptr<UICanvas> canvas;
    gdi::CDC frame{kWidth, kHeight};
    DElement* dragged = nullptr;

    Fixture() {
        canvas = std::make_unique<UICanvas>(&manager);
        manager.SetRoot(canvas.get());
        manager.SetHostWindow(&host);
        canvas->NewLabel(LabelPaper(20000, 15000, u"bench"));
        host.Resize(kWidth, kHeight);
        dragged = benchelements::AddFiveHundred(*canvas);
    }
    ~Fixture() { manager.SetRoot(nullptr); }

    void Paint() {
        const RECT client{0, 0, kWidth, kHeight};
        frame.FillSolidRect(client, 0xFFFFFF);
        manager.HostPaint(&frame, client, client);
    }
};

void BM_Repaint(benchmark::State& state) {
    Fixture f;
    if (state.range(0) == 0) {
        f.canvas->SetZoom(1.0f);
    } else {
        f.canvas->SetZoomIndex(20);
        f.canvas->ScrollHorizontally(200);
        f.canvas->ScrollVertically(150);
    }
    f.Paint();
    for (auto _ : state) f.Paint();
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->ArgNames({"largest zoom"})->Unit(benchmark::kMillisecond);

// The first frame at a new zoom, from a label settled at the old one (the
// zoom alternates between 1 and a hair above it). The frame shows the cached
// pictures of codes and texts stretched, makes as many anew as its budget
// allows, and the following frames make the rest ("frames to settle").
void BM_RepaintNewZoom(benchmark::State& state) {
    Fixture f;
    bool flip = false;
    int64_t settleFrames = 0;
    auto settle = [&] {
        for (int last = -1; last != f.canvas->drawCacheRenders; ++settleFrames) {
            last = f.canvas->drawCacheRenders;
            f.Paint();
        }
    };
    f.Paint();
    settle();
    settleFrames = 0;
    for (auto _ : state) {
        flip = !flip;
        f.canvas->SetZoom(flip ? 1.0f : 1.001f);
        f.Paint();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["frames to settle"] =
        double(settleFrames) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RepaintNewZoom)->Unit(benchmark::kMillisecond);

void BM_DragRepaint(benchmark::State& state) {
    Fixture f;
    f.canvas->SetZoom(1.0f);
    f.Paint();
    // Press on the element (selects it), press again to start moving it.
    const RECT r = f.dragged->Rect();
    const float s = 203.0f / 2540.0f * f.canvas->zoom;
    POINT at{f.canvas->viewRect.left + f.canvas->paperPixelRect.left + static_cast<int>((r.left + 50) * s),
             f.canvas->viewRect.top + f.canvas->paperPixelRect.top + static_cast<int>((r.top + 50) * s)};
    f.host.Click(at.x, at.y);
    f.host.Press(at.x, at.y);
    int step = 0;
    const int rendersBefore = f.canvas->drawCacheRenders;
    for (auto _ : state) {
        ++step;
        f.host.Move(at.x + (step % 200), at.y + (step % 100) / 2);
        f.Paint();
    }
    // Cached pictures (codes, texts) made anew during the drag: none, as only
    // the dragged box changes.
    state.counters["pictures re-rendered per frame"] =
        double(f.canvas->drawCacheRenders - rendersBefore) / double(std::max<int64_t>(state.iterations(), 1));
    f.host.Release(at.x, at.y);
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
