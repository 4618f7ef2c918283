// Milliseconds per full repaint (the Time column) of a toolkit tree of 200 controls (labels,
// image buttons, spin boxes, framed panels) at 1920 x 1080, as the wx host
// paints it: the off-screen frame filled, the tree painted, the frame copied
// 1:1 onto the window. Drags repaint on every move, so this must stay under
// 8 ms on one core.
//   BM_RepaintToWindow: a real paint message on a shown window (the X server's
//     copy included); needs a display: xvfb-run -a -s "-screen 0 1920x1080x24".
//   BM_RepaintOffscreen: the same frame copied onto an image surface in place
//     of the window, without wx's paint machinery.
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/framework/UIHostPanel.h"
#include "ui/UIBitmap.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

namespace {

using namespace tarnok;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// 200 controls in a 20 x 10 grid of 96 x 108 cells, four kinds in turn.
UIControl* BuildTree(UIManager& manager) {
    auto* root = new UIControl(&manager);
    root->SetSize(kWidth, kHeight);
    root->SetBackgroundColour(0xF0F0F0);
    for (int i = 0; i < 200; ++i) {
        int x = (i % 20) * 96 + 4, y = (i / 20) * 108 + 4;
        UIControl* c = nullptr;
        switch (i % 4) {
            case 0: {
                auto* label = new UILabel(&manager);
                label->SetText(u"打印份数 123");
                label->SetAlignment(kLabelAlignCentre | kLabelAlignVCentre);
                c = label;
                break;
            }
            case 1: {
                auto* button = new UIImageButton(&manager);
                button->SetStateBitmap(0, kBitmapSpinNormal);
                c = button;
                break;
            }
            case 2: {
                auto* spin = new UINumericUpDown(&manager);
                spin->SetMaximum(100000);
                spin->SetValue(i * 37);
                c = spin;
                break;
            }
            default:
                c = new UIControl(&manager);
                c->SetBackgroundColour(0xD77800);
                c->SetBorder(1, 0x404040);
                break;
        }
        c->SetPosition(x, y);
        if (i % 4 != 2) c->SetSize(88, 30 + (i % 3) * 20);
        root->AddChild(c);
    }
    manager.SetRoot(root);
    return root;
}

struct WxRun {
    bool ok = false;
    WxRun() {
        static int argc = 1;
        static char name[] = "ui_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
};

void Pump(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void BM_RepaintToWindow(benchmark::State& state) {
    static WxRun wx;
    if (!wx.ok) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxDefaultSize);
    auto* panel =
        new framework::UIHostPanel(frame, wxID_ANY, framework::UIHostPanelOptions{.timerMilliseconds = 0});
    frame->SetClientSize(kWidth, kHeight);
    UIManager manager;
    manager.SetHostWindow(panel);
    std::unique_ptr<UIControl> root(BuildTree(manager));
    frame->Show();
    Pump(300);
    if (panel->GetClientSize() != wxSize(kWidth, kHeight)) {
        state.SkipWithError("the screen is smaller than 1920 x 1080");
    } else {
        for (auto _ : state) {
            panel->Refresh(false);
            panel->Update();  // the paint message, handled now
        }
    }
    manager.SetHostWindow(nullptr);
    manager.SetRoot(nullptr);
    root.reset();
    frame->Destroy();
    Pump(50);
}

void BM_RepaintOffscreen(benchmark::State& state) {
    UIManager manager;
    std::unique_ptr<UIControl> root(BuildTree(manager));
    gdi::CDC frame(kWidth, kHeight);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(window);
    win::RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) framework::RenderHostFrame(&manager, &frame, cr, all);
    cairo_destroy(cr);
    cairo_surface_destroy(window);
    manager.SetRoot(nullptr);
}

BENCHMARK(BM_RepaintToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
