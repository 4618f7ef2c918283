// Milliseconds (the Time column) to scroll a grid of 100,000 items down by
// one screen and repaint the window, as a page-down or a thumb drag does:
// only the cells in view are bound, so the cost must not grow with the
// number of items. Goal: under 8 ms.
//   BM_ScrollIconGrid: 3 columns of picture icons (one 48 x 48 bitmap
//     stretched into every cell), 800 x 600.
//   BM_ScrollFontList: a list of font names (40-pixel rows of text), 300 x 600.
// Run with FONTCONFIG_FILE=<absolute path of platform/fonts/fonts.conf> for the
// project's fonts. Release build, one core: icon grid 0.44 ms, font list 0.44 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/framework/FakeUIHost.h"
#include "ui/ImageAdapter.h"
#include "ui/ListAdapter.h"
#include "ui/UIGrid.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;

constexpr int kItems = 100000;

std::u16string Name(const char* prefix, int i) {
    std::string s = prefix + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

// Pages down through the grid, wrapping to the top at the end, and paints
// the whole window into one frame as the host does.
void ScrollAndPaint(benchmark::State& state, int width, int height, UIGrid* grid, UIManager& manager) {
    gdi::CDC frame(width, height);
    RECT client{0, 0, width, height};
    manager.Paint(&frame, &client, &client);
    int bound = 0;
    for (auto _ : state) {
        const int page = grid->GetViewport().Height();
        int top = grid->GetContent().top - page;
        if (top < grid->GetViewport().Height() - grid->GetContent().Height()) top = 0;
        grid->ScrollToY(top);
        frame.FillSolidRect(client, 0xFFFFFF);
        manager.Paint(&frame, &client, &client);
        bound = grid->GetChildCount();
    }
    state.counters["controls"] = bound;
}

void BM_ScrollIconGrid(benchmark::State& state) {
    framework::FakeUIHost host(800, 600);
    UIManager manager;
    manager.SetHostWindow(&host);
    auto* grid = new UIGrid(&manager);
    manager.SetRoot(grid);
    grid->SetSize(800, 600);
    auto picture = std::make_shared<Gdiplus::Bitmap>(48, 48, Gdiplus::PixelFormat24bppRGB,
                                                     Gdiplus::Color(255, 0x2B, 0x4F, 0x81));
    auto* images = new ImageAdapter(&manager);
    for (int i = 0; i < kItems; ++i) images->AddItem(new LibraryItem{Name("p", i) + u".png"}, picture);
    grid->SetAdapter(images);
    ScrollAndPaint(state, 800, 600, grid, manager);
    manager.SetRoot(nullptr);
    delete grid;
}
BENCHMARK(BM_ScrollIconGrid)->Unit(benchmark::kMillisecond);

void BM_ScrollFontList(benchmark::State& state) {
    framework::FakeUIHost host(300, 600);
    UIManager manager;
    manager.SetHostWindow(&host);
    auto* list = new UIList(&manager);
    manager.SetRoot(list);
    list->SetSize(300, 600);
    auto* fonts = new FontAdapter(&manager);
    for (int i = 0; i < kItems; ++i)
        fonts->records.push_back(std::make_unique<LibraryItem>(LibraryItem{Name("Font ", i)}));
    list->SetAdapter(fonts);
    ScrollAndPaint(state, 300, 600, list, manager);
    manager.SetRoot(nullptr);
    delete list;
}
BENCHMARK(BM_ScrollFontList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
