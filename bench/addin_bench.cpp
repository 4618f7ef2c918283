// The add-in's print kernel and host program:
// - BM_KernelLoadPrintDataText / BM_KernelLoadPrintData / BM_DialogParsePrintData:
//   the same 100,000 rows through the kernel's UTF-16 and UTF-8 loaders and
//   through the desktop print dialog's loader, on the fake host (rows per
//   second as items_per_second);
// - BM_HostStartToFirstFrame: tarnok-addin-host started with a job of 10,000
//   rows until its window shows the page list (read back from the X server);
//   run under xvfb-run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "addin/host/tests/HostScreen.h"
#include "bench/BenchLabel.h"
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/UILocalPreview.h"
#include "core/TextHelpers.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/win/System.h"
#include "printing/CQOVPreviewPro.h"
#include "printing/UIBasePrint.h"

namespace {

using namespace tarnok;

using benchlabel::LabelBytes;
using benchlabel::Rows;

struct Folder {
    Folder() {
        char tmpl[] = "/tmp/addin-bench-XXXXXX";
        path = mkdtemp(tmpl);
        win::SetProgramFolderOverride(path);
        folders = AddinFolders::At(Utf8StringToWide(path));
        MakeAddinFolders(folders);
    }
    ~Folder() {
        win::SetProgramFolderOverride("");
        std::filesystem::remove_all(path);
    }
    std::string path;
    AddinFolders folders;
};

class BenchHost : public LocalHostWindow {
public:
    framework::UIHost* UiHost() override { return &ui; }
    void PostMessage(unsigned, uintptr_t, intptr_t) override {}
    bool PumpMessagesFor(unsigned) override { return true; }
    framework::FakeUIHost ui{1280, 800};
};

constexpr int kRows = 100000;

void BM_KernelLoadPrintDataText(benchmark::State& state) {
    Folder folder;
    const std::vector<uint8_t> label = LabelBytes();
    const std::u16string rows = Utf8StringToWide(Rows(kRows));
    BenchHost host;
    UILocalPreview kernel(folder.folders);
    kernel.Init(&host);
    kernel.LoadLabelBytes(u"bench.vmq", label.data(), label.size(), 1);
    for (auto _ : state) {
        if (kernel.LoadPrintDataText(rows.c_str(), 1) != 0) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    kernel.Destroy(0);
}
BENCHMARK(BM_KernelLoadPrintDataText)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows as UTF-8 (LoadPrintData): what the UTF-16 text's conversion costs.
void BM_KernelLoadPrintData(benchmark::State& state) {
    Folder folder;
    const std::vector<uint8_t> label = LabelBytes();
    const std::string rows = Rows(kRows);
    BenchHost host;
    UILocalPreview kernel(folder.folders);
    kernel.Init(&host);
    kernel.LoadLabelBytes(u"bench.vmq", label.data(), label.size(), 1);
    for (auto _ : state) {
        if (kernel.LoadPrintData(rows.data(), static_cast<int>(rows.size()), 1) != 0) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    kernel.Destroy(0);
}
BENCHMARK(BM_KernelLoadPrintData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DialogParsePrintData(benchmark::State& state) {
    Folder folder;
    PrintJob job;
    job.mode = 1;
    job.labelBytes = LabelBytes();
    const std::string rows = Rows(kRows);
    framework::FakeUIHost host(1280, 800);
    CQOVPreviewPro dialog(0, &job);
    dialog.OnInitDialog(&host);
    for (auto _ : state) {
        if (dialog.ParsePrintData(rows.data(), static_cast<int>(rows.size())) != 0) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DialogParsePrintData)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HostStartToFirstFrame(benchmark::State& state) {
    hostscreen::Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    Folder folder;
    const std::vector<uint8_t> label = LabelBytes();
    const std::string labelPath = folder.path + "/bench.vmq";
    std::ofstream(labelPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(label.data()), static_cast<std::streamsize>(label.size()));
    const std::string request = R"({"command":"print","label":")" + labelPath + R"(","rows":)" + Rows(10000) + "}";
    for (auto _ : state) {
        int in[2];
        if (pipe(in) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            close(in[1]);
            setenv("TARNOK_ADDIN_DATA_ROOT", folder.path.c_str(), 1);
            execl(TARNOK_ADDIN_HOST, TARNOK_ADDIN_HOST, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        if (write(in[1], request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            state.SkipWithError("job not written");
        close(in[1]);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        unsigned long w = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (!w) w = screen.WindowOf(pid);
            int width = 0, height = 0;
            // The page list's background at the window's top right: the first frame with the pages.
            if (w) {
                const std::vector<uint32_t> px = screen.Grab(w, width, height);
                if (hostscreen::HasColour(px, width, width - 60, 0, width - 20, 20, 0x525659)) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.PauseTiming();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
