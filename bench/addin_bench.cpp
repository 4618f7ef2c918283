// The add-in's print kernel and host program:
// - BM_KernelLoadPrintDataText / BM_KernelLoadPrintData / BM_DialogParsePrintData:
//   the same 100,000 rows through the kernel's UTF-16 and UTF-8 loaders and
//   through the desktop print dialog's loader, on the fake host (rows per
//   second as items_per_second);
// - BM_HostStartToFirstFrame: tarnok-addin-host started with a job of 10,000
//   rows until its window shows the page list (read back from the X server);
//   run under xvfb-run;
// - BM_DesignerStartToFirstFrame: tarnok-addin-host --designer started until its
//   window shows the designer's tool bar and canvas host (run under xvfb-run);
// - BM_DesignerFrame500: one frame of the designer's whole window on the fake
//   host at 1280 x 800, its canvas holding a 200 x 150 mm label of 500 elements
//   (the canvas benchmarks' set: texts, Code 128s, QR Codes, boxes, ellipses, lines) at the fit zoom (goal:
//   under 16 ms). Run with FONTCONFIG_FILE=platform/fonts/fonts.conf.
// - BM_AddinPrintPageToPeer: the add-in's whole path for the spreadsheet's
//   打印本页 over 1,000 rows: tarnok-addin-host started with the sheet request
//   the Calc extension writes, its rows built into the print window's pages and
//   printed at interval 0 to a print peer on 127.0.0.1 (a ZPL label with a text
//   and a Code 128 bound to the row's value, each page logged, as in the print
//   dialog benchmark's run). /1: unattended (the run starts at once), timed from
//   the start to the program's exit; /0: the print button clicked on the window
//   (X input), timed from the click to the last label at the peer. Counters in
//   ms from the start (or the click): first and last label, and the rate.
//   Run under xvfb-run -a.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/KernelMessages.h"
#include "addin/kernel/UILocalDesigner.h"
#include "addin/kernel/UILocalPreview.h"
#include "bench/BenchElements.h"
#include "bench/BenchLabel.h"
#include "bench/BenchPeer.h"
#include "core/TextHelpers.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/win/System.h"
#include "printing/CIniFile.h"
#include "printing/CQOVPreviewPro.h"
#include "printing/UIBasePrint.h"
#include "ui/UICanvas.h"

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
        if (kernel.LoadPrintData(rows.data(), static_cast<int>(rows.size()), 1) != 0)
            state.SkipWithError("load failed");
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
        if (dialog.ParsePrintData(rows.data(), static_cast<int>(rows.size())) != 0)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DialogParsePrintData)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times each start of the host program, from start() (the child's pid) until firstFrame(pixels,
// width, height) sees its window's first frame; the program is then killed, untimed.
template <class Start, class FirstFrame>
void TimeStartToFirstFrame(benchmark::State& state, Start start, FirstFrame firstFrame) {
    hostscreen::Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        const pid_t pid = start();
        if (pid <= 0) break;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        unsigned long w = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (!w) w = screen.WindowOf(pid);
            int width = 0, height = 0;
            if (w) {
                const std::vector<uint32_t> px = screen.Grab(w, width, height);
                if (width > 0 && firstFrame(px, width, height)) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.PauseTiming();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        state.ResumeTiming();
    }
}

// The host program with the request on its standard input (its answer goes nowhere).
pid_t StartHost(const Folder& folder, const std::string& request, bool unattended) {
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        setenv("TARNOK_ADDIN_DATA_ROOT", folder.path.c_str(), 1);
        if (unattended) setenv("TARNOK_ADDIN_UNATTENDED", "1", 1);
        execl(TARNOK_ADDIN_HOST, TARNOK_ADDIN_HOST, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    size_t done = 0;
    while (done < request.size()) {
        const ssize_t n = write(in[1], request.data() + done, request.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(in[1]);
    return pid;
}

void BM_HostStartToFirstFrame(benchmark::State& state) {
    Folder folder;
    const std::vector<uint8_t> label = LabelBytes();
    const std::string labelPath = folder.path + "/bench.vmq";
    std::ofstream(labelPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(label.data()), static_cast<std::streamsize>(label.size()));
    const std::string request =
        R"({"command":"print","label":")" + labelPath + R"(","rows":)" + Rows(10000) + "}";
    auto start = [&] { return StartHost(folder, request, false); };
    // The page list's background at the window's top right: the first frame with the pages.
    TimeStartToFirstFrame(state, start, [](const std::vector<uint32_t>& px, int width, int) {
        return hostscreen::HasColour(px, width, width - 60, 0, width - 20, 20, 0x525659);
    });
}
BENCHMARK(BM_HostStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The designer's dialogs as the benchmark answers them: a 200 x 150 mm paper, nothing else.
class BenchDesignerDialogs : public DesignerDialogs {
public:
    bool RunPaperWizard(void*, DPaper& paper) override {
        paper.labelWidth = 20000;
        paper.labelHeight = 15000;
        return true;
    }
    bool RunSaveLabelDialog(void*, const std::u16string&, SaveLabelChoice&) override { return false; }
    bool RunSamplePrint(void*, UIBaseCanvas&, const std::u16string&) override { return false; }
    void RunSettings(void*) override {}
    void ShowDataFormat(void*, const std::u16string&) override {}
    void RunAbout(void*) override {}
    void RunPreview(PrintJob&) override {}
    int TrackPopupMenu(void*, const DesignerMenu&, POINT) override { return 0; }
};

void BM_DesignerFrame500(benchmark::State& state) {
    Folder folder;
    BenchHost host;
    BenchDesignerDialogs dialogs;
    UILocalDesigner designer(folder.folders);
    designer.SetDesignerDialogs(&dialogs);
    designer.Init(&host);
    designer.HandleMessage(kWmSize, 0, PointParam(1280, 800), nullptr);
    designer.OnClick(designer.FindTag(kTagNew));
    UICanvas& canvas = *designer.Canvas();
    benchelements::AddFiveHundred(canvas);
    gdi::CDC frame(1280, 800);
    HostPaintArgs args{&frame, RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 800}};
    auto paint = [&] {
        frame.FillSolidRect(args.client, 0xFFFFFF);
        designer.HandleMessage(kWmPaint, 0, reinterpret_cast<intptr_t>(&args), nullptr);
    };
    paint();
    for (auto _ : state) paint();
    designer.Destroy(0);
}
BENCHMARK(BM_DesignerFrame500)->Unit(benchmark::kMillisecond);

void BM_DesignerStartToFirstFrame(benchmark::State& state) {
    Folder folder;
    auto start = [&]() -> pid_t {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TARNOK_ADDIN_DATA_ROOT", folder.path.c_str(), 1);
            execl(TARNOK_ADDIN_HOST, TARNOK_ADDIN_HOST, "--designer", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // The tool bar's colour at the top and the canvas host's grey in the middle: the first frame.
    TimeStartToFirstFrame(state, start, [](const std::vector<uint32_t>& px, int width, int height) {
        return hostscreen::HasColour(px, width, width - 60, 18, width - 20, 22, 0xEEF3FA) &&
               hostscreen::HasColour(px, width, width / 2, height / 2, width / 2 + 4, height / 2 + 4,
                                     0x808080);
    });
}
BENCHMARK(BM_DesignerStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- the add-in's whole path: 打印本页 from the spreadsheet to a print peer

// The request the Calc extension writes for 打印本页 on a sheet whose column A holds n values under
// the header "A".
std::string PrintPageRequest(int n) {
    std::string rows = R"([{"row":1,"cells":["A"]})";
    for (int i = 0; i < n; ++i)
        rows += R"(,{"row":)" + std::to_string(i + 2) + R"(,"cells":["NO-)" + std::to_string(100000 + i) +
                R"("]})";
    return R"({"command":"sheet","action":"PrintPage","window":"","sheet":{"isWorksheet":true,"activeRow":2,)"
           R"("columnCount":16384,"rowCount":1048576,"rows":)" +
           rows + "]}}";
}

// A data root whose settings hold the label template and print to the peer without a pause.
void SetUpPrintPage(const Folder& folder, int port) {
    const std::vector<uint8_t> label = benchlabel::LabelBytes(true);
    const std::string labelPath = folder.path + "/Files/UserLabels/bench.vmq";
    std::ofstream(labelPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(label.data()), static_cast<std::streamsize>(label.size()));
    CIniFile ini(folder.folders.settingsPath);
    benchpeer::PrintToPeer(ini, port);
    ini.WriteString(kAddinSettingsSection, u"LabelPath", Utf8StringToWide(labelPath));
}

void BM_AddinPrintPageToPeer(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool unattended = state.range(0) != 0;
    hostscreen::Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    constexpr int kLabels = 1000;
    Folder folder;
    benchpeer::InstantPeer peer;
    SetUpPrintPage(folder, peer.port);
    const std::string request = PrintPageRequest(kLabels);
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double firstMs = 0, lastMs = 0, frameMs = 0, spanMs = 0;
    for (auto _ : state) {
        peer.Forget();
        const Clock::time_point start = Clock::now();
        const pid_t pid = StartHost(folder, request, unattended);
        if (pid <= 0) {
            state.SkipWithError("host not started");
            break;
        }
        Clock::time_point from = start;
        bool ok = true;
        if (!unattended) {
            // The first frame with the pages, then the print button (50 x 27 at (180, 80)).
            unsigned long w = 0;
            const auto end = Clock::now() + std::chrono::seconds(60);
            for (;;) {
                if (!w) w = screen.WindowOf(pid);
                int width = 0, height = 0;
                const std::vector<uint32_t> px = w ? screen.Grab(w, width, height) : std::vector<uint32_t>();
                if (width > 0 && hostscreen::HasColour(px, width, 20, 130, 290, 300, 0xFBFBFB) &&
                    hostscreen::HasColour(px, width, 320, 0, width, 60, 0x525659))
                    break;
                if (Clock::now() > end) {
                    ok = false;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            frameMs = ms(Clock::now() - start);
            // A click given before the window takes input is given again.
            for (int tries = 0; ok && tries < 20 && peer.Jobs() == 0; ++tries) {
                from = Clock::now();
                screen.Click(w, 205, 93);
                const auto until = Clock::now() + std::chrono::seconds(2);
                while (peer.Jobs() == 0 && Clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const auto end2 = Clock::now() + std::chrono::seconds(120);
            while (ok && peer.Jobs() < kLabels && Clock::now() < end2)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (w) screen.Close(w);
        }
        int status = 0;
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (Clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ok = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Clock::time_point exited = Clock::now();
        const std::vector<Clock::time_point> arrivals = peer.Arrivals();
        if (!ok || arrivals.size() != static_cast<size_t>(kLabels)) {
            state.SkipWithError(("labels at the peer: " + std::to_string(arrivals.size())).c_str());
            break;
        }
        // Unattended: the whole process; in the window: the click to the last label.
        state.SetIterationTime(
            std::chrono::duration<double>(unattended ? exited - start : arrivals.back() - from).count());
        firstMs = ms(arrivals.front() - from);
        lastMs = ms(arrivals.back() - from);
        spanMs = ms(arrivals.back() - arrivals.front());
    }
    state.counters["first_label_ms"] = firstMs;
    state.counters["last_label_ms"] = lastMs;
    state.counters["labels_per_s"] = spanMs > 0 ? (kLabels - 1) * 1000.0 / spanMs : 0;
    if (!unattended) state.counters["start_to_frame_ms"] = frameMs;
}
BENCHMARK(BM_AddinPrintPageToPeer)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
