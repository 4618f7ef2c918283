// The print dialog on many pages, headless (fake host at 1280 x 800): opening it
// on a label and N rows (label decode, binding analysis, the rows into pages,
// the first paint) and scrolling one screen (thumb moved by one list height,
// then a paint). Counters: the pixels the tile cache holds, and how much the
// process grew while opening, per page, so that 10,000 and 100,000 pages can be
// compared: what grows with N is the rows themselves, not the pictures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "labelfile/VMQFormat.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/win/System.h"
#include "printing/CQOVPreviewPro.h"
#include "printing/PrintData.h"
#include "printing/UIBasePrint.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;

std::vector<uint8_t> LabelBytes() {
    vmq::Image image;
    image.paper.labelWidth = 6000;
    image.paper.labelHeight = 4000;
    image.paper.dpi = 203;
    image.paper.language = "ZPL";
    image.paper.id = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";
    vmq::TextRecord t;
    t.x = 200;
    t.y = 200;
    t.width = 5000;
    t.height = 600;
    t.content = "default";
    t.dataSource = "A";
    win::SetFaceName(t.font, u"宋体");
    t.font.lfHeight = 500;
    t.font.lfWeight = 400;
    image.records.push_back(vmq::Record{vmq::RecordType::Text, t});
    vmq::Barcode1DRecord b;
    b.x = 400;
    b.y = 1500;
    b.width = 4000;
    b.height = 1500;
    b.symbology = "Code 128";
    b.content = "0";
    b.dataSource = "A";
    b.narrowWidth = 2;
    b.symbolHeight = 1200;
    win::SetFaceName(b.font, u"Arial");
    b.font.lfHeight = 9;
    image.records.push_back(vmq::Record{vmq::RecordType::Barcode1D, b});
    std::vector<uint8_t> out;
    vmq::WriteImage(image, out);
    return out;
}

std::string Rows(int n) {
    std::string rows = "[";
    for (int i = 0; i < n; ++i)
        rows += std::string(i ? "," : "") + "{\"A\":\"NO-" + std::to_string(100000 + i) + "\"}";
    return rows + "]";
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Folder {
    Folder() {
        char tmpl[] = "/tmp/print-dialog-bench-XXXXXX";
        path = mkdtemp(tmpl);
        win::SetProgramFolderOverride(path);
    }
    ~Folder() {
        win::SetProgramFolderOverride("");
        std::filesystem::remove_all(path);
    }
    std::string path;
};

void BM_OpenDialog(benchmark::State& state) {
    Folder folder;
    PrintJob job;
    job.mode = 1;
    job.labelBytes = LabelBytes();
    job.printData = Rows(static_cast<int>(state.range(0)));
    double growthKb = 0;
    size_t tileBytes = 0;
    for (auto _ : state) {
        const long before = ResidentKb();
        auto host = std::make_unique<framework::FakeUIHost>(1280, 800);
        auto dialog = std::make_unique<CQOVPreviewPro>(0, &job);
        dialog->OnInitDialog(host.get());
        host->Resize(1280, 800);
        auto frame = host->Paint();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();  // closing the dialog is not part of opening it
        growthKb = static_cast<double>(ResidentKb() - before);
        tileBytes = dialog->PageList()->TileCacheBytes();
        if (dialog->PageList()->Pages().ItemCount() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("pages missing");
        dialog.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["rss_growth_kb"] = growthKb;
    state.counters["rss_kb_per_page"] = growthKb / static_cast<double>(state.range(0));
    state.counters["tile_cache_kb"] = static_cast<double>(tileBytes) / 1024.0;
}
BENCHMARK(BM_OpenDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollOneScreen(benchmark::State& state) {
    Folder folder;
    PrintJob job;
    job.mode = 1;
    job.labelBytes = LabelBytes();
    job.printData = Rows(100000);
    framework::FakeUIHost host(1280, 800);
    CQOVPreviewPro dialog(0, &job);
    dialog.OnInitDialog(&host);
    host.Resize(1280, 800);
    host.Paint();
    UIBasePrint* list = dialog.PageList();
    list->SetFitWholePage(false);  // several tiles per screen
    host.Paint();
    for (auto _ : state) {
        // One screen: the thumb distance that moves the content by one list height.
        const int contentH = list->ContentBottom() - list->ContentTop();
        const int listH = list->ListRect().Height();
        const int track = list->TrackRect().Height() - list->ThumbRect().Height();
        const int dy = std::max(1, win::MulDiv(listH, track, contentH - listH));
        if (list->ThumbRect().bottom + dy > list->TrackRect().bottom) list->ScrollThumbBy(-100000);
        list->ScrollThumbBy(dy);
        auto frame = host.Paint();
        benchmark::DoNotOptimize(frame);
    }
    state.counters["tiles_rendered"] = list->TilesRendered();
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMillisecond);

// The share of opening that is the rows' loader alone (JSON parse, repeats, pages), without a window.
void BM_LoadRowsOnly(benchmark::State& state) {
    Folder folder;
    const std::vector<uint8_t> label = LabelBytes();
    const std::string rows = Rows(100000);
    for (auto _ : state) {
        auto pages = std::make_unique<PrintPageList>();
        pages->LoadLabel(label.data(), label.size());
        pages->ParsePrintData(rows.data(), static_cast<int>(rows.size()));
        state.PauseTiming();
        pages.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
