// The print dialog on many pages, headless (fake host at 1280 x 800): opening it
// on a label and N rows (label decode, binding analysis, the rows into pages,
// the first paint) and scrolling one screen (thumb moved by one list height,
// then a paint). Counters: the pixels the tile cache holds, and how much the
// process grew while opening, per page, so that 10,000 and 100,000 pages can be
// compared: what grows with N is the rows themselves, not the pictures. And a
// run printed from the dialog's real window (needs a display).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchLabel.h"
#include "bench/BenchPeer.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/win/System.h"
#include "printing/CQOVPreviewPro.h"
#include "printing/PrintData.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "printing/wx/PreviewDialog.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;

using benchlabel::Rows;

// The dialog draws a code as well as a text on every page.
std::vector<uint8_t> LabelBytes() { return benchlabel::LabelBytes(true); }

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

// ---- printing from the dialog's window (wx; needs a display: xvfb-run -a)

using benchpeer::InstantPeer;

bool StartWx() {
    static const bool ok = [] {
        static int argc = 1;
        static char name[] = "print_dialog_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// range(0) labels printed from the print dialog's window (its print button's run, status line,
// page tiles, message pump and repaints) with interval 0 to a peer that answers at once, each
// page logged: what the dialog costs per page on top of the send. Goal: at least 500 labels/s.
void BM_PrintFromTheDialog(benchmark::State& state) {
    if (!StartWx()) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    Folder folder;
    InstantPeer peer;
    {
        CIniFile ini(GetProgramIniPath());
        benchpeer::PrintToPeer(ini, peer.port);
    }
    const int n = static_cast<int>(state.range(0));
    PrintJob job;
    job.mode = 0;
    job.labelBytes = LabelBytes();
    job.printData = Rows(n);
    CQOVPreviewPro controller(0, &job);
    auto* dialog = new PreviewDialog(nullptr, controller);
    dialog->SetSize(1280, 800);
    dialog->OpenModeless();
    Pump(500);
    UIControl* print = controller.FindControl(kIdPrint);
    for (auto _ : state) {
        state.PauseTiming();
        controller.ParsePrintData(job.printData.data(), static_cast<int>(job.printData.size()));  // all new
        Pump(100);
        state.ResumeTiming();
        controller.OnClick(print);
        if (controller.LastRun().total != n || controller.LastRun().failed != 0) {
            state.SkipWithError("not every page printed");
            break;
        }
    }
    state.counters["labels_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    dialog->Destroy();
    Pump(100);
}
BENCHMARK(BM_PrintFromTheDialog)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
