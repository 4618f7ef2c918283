// Milliseconds (the Time column, real time) of the designer window's two
// waits a user notices; both must stay under 1 s.
//   BM_StartToFirstFrame: the program's start (process objects, the frame with
//     its bars, the start paths) with an empty label opened, until the label's
//     view has painted once.
//   BM_Open500Elements: opening a label of 500 elements (boxes and texts) in a
//     running designer, until its view has painted once.
//   BM_HandOverToRunningDesigner: "tarnok open label.vmq" (the real program, as
//     the desktop entry runs it) while a designer runs, until the second
//     process has ended and the label's view in the running designer has
//     painted once.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/app_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/ClientApp.h"
#include "app/wx/DesignView.h"
#include "app/wx/MainFrame.h"
#include "app/wx/WxShell.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"

namespace {

namespace fs = std::filesystem;

// ok is true only when wxEntryStart and the app's CallOnInit both succeed. It stays false with no
// display, and the benchmarks then skip. argc and argv are static so that they outlive this
// constructor.
struct WxRun {
    bool ok = false;
    WxRun() {
        static int argc = 1;
        static char name[] = "app_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        ok = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
};

// Yields to the event loop until done() returns true or 10 seconds pass, checking done() before
// each yield. The 200 µs sleep keeps the loop from spinning. It returns nothing, so each caller
// checks on its own whether its condition was met.
template <typename Done>
void PumpUntil(Done done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// mkdtemp replaces the XXXXXX in tmpl in place, which is why it gets the writable buffer. The
// result is a fresh directory for each call.
std::string Folder() {
    std::string tmpl = (fs::temp_directory_path() / "tarnok-bench-XXXXXX").string();
    return mkdtemp(tmpl.data());
}

// Lays out the elements on a 25-column grid with a 400 pitch: i = 26 gives x = 400, y = 400. Odd i
// are 300×300 boxes and even i are single-line texts. ids come from ++paper.nextId. With elements
// = 0 the label is empty. The encoded bytes are written atomically, and the path is returned.
std::string WriteLabel(const std::string& folder, const char* name, int elements) {
    tarnok::DPaper paper;
    paper.labelWidth = 10000;
    paper.labelHeight = 8000;
    tarnok::NewGuidStringW(paper.id);
    tarnok::DElementMap map;
    for (int i = 0; i < elements; ++i) {
        const int x = (i % 25) * 400, y = (i / 25) * 400;
        std::unique_ptr<tarnok::DElement> e;
        if (i % 2) {
            e = std::make_unique<tarnok::DBox>(&paper, win::POINT{x, y}, win::POINT{x + 300, y + 300});
        } else {
            auto t = std::make_unique<tarnok::DLabelSingleline>(&paper);
            t->content = t->defaultContent = u"品名" + tarnok::Utf8StringToWide(std::to_string(i));
            t->Relayout(true);
            t->Offset(x, y);
            e = std::move(t);
        }
        e->id = ++paper.nextId;
        map[e->id] = std::move(e);
    }
    std::vector<uint8_t> bytes;
    tarnok::EncodeVMQ(paper, map, bytes);
    const std::string path = folder + "/" + name;
    win::WriteFileAtomic(path, bytes.data(), bytes.size());
    return path;
}

// One designer on a private data root.
struct Designer {
    WxShellDialogs dialogs;
    // Declared after dialogs because it is built from it, and members are initialised in
    // declaration order.
    WxAppWindows windows{dialogs};
    std::unique_ptr<ProgramObjects> objects;

    // runtime: the folder of the single-instance socket ("" for none).
    explicit Designer(const std::string& folder, const std::string& runtime = "") {
        dialogs.unattended = true;
        windows.maximise = false;
        // Starts from the process environment, then overrides part of it. getenv answers only from
        // vars, so every other variable looks unset to the designer. The lambda holds the
        // shared_ptr, which keeps the map alive after the constructor returns.
        AppEnvironment env = ProcessEnvironment();
        auto vars = std::make_shared<std::map<std::string, std::string>>();
        (*vars)["TARNOK_DATA_ROOT"] = folder + "/root";
        (*vars)["XDG_RUNTIME_DIR"] = runtime;  // no single-instance socket when empty
        env.getenv = [vars](const char* n) -> const char* {
            auto it = vars->find(n);
            return it == vars->end() ? nullptr : it->second.c_str();
        };
        // The program path lies inside the temporary folder, writable reports false for every
        // path, and the MIME update does nothing.
        env.exePath = folder + "/bin/tarnok";
        env.writable = [](const std::string&) { return false; };
        env.mimeUpdate = [](const std::string&) {};
        objects = std::make_unique<ProgramObjects>(dialogs, &windows, env);
        // Set only after objects exists, because the app lives inside it.
        windows.app = &objects->app();
    }
    bool Start() { return objects->app().InitInstance(tarnok::CQOVCommandLineInfo{}); }
    // Opens a label and waits for its first paint.
    void Open(const std::string& path) {
        // If no document or no view comes back, this returns at once without waiting. Otherwise it
        // waits up to 10 seconds for the first paint. ViewOf is asked only after SyncTabs.
        CQOVProDoc* doc = objects->app().OpenDocumentFile(tarnok::Utf8StringToWide(path));
        windows.MainFrame()->SyncTabs();
        CQOVClientView* view = doc ? windows.MainFrame()->ViewOf(doc) : nullptr;
        if (view) PumpUntil([view] { return view->Host()->PaintCount() > 0; });
    }
    // When a frame exists, it releases the pane canvas, closes the documents, syncs the tabs, and
    // destroys the frame. It then pumps until no top window is left. ExitInstance runs either way.
    ~Designer() {
        if (auto* frame = windows.MainFrame()) {
            frame->ReleasePaneCanvas();
            objects->app().CloseAllDocuments();
            frame->SyncTabs();
            frame->Destroy();
            PumpUntil([] { return !wxTheApp->GetTopWindow(); });
        }
        objects->app().ExitInstance();
    }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    static WxRun wx;
    if (!wx.ok) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string folder = Folder();
    const std::string label = WriteLabel(folder, "empty.vmq", 0);
    // Each iteration builds, starts, and opens with a new Designer, so the timing covers the whole
    // start. A failed start ends the loop.
    for (auto _ : state) {
        auto d = std::make_unique<Designer>(folder);
        if (!d->Start()) {
            state.SkipWithError("the designer did not start");
            break;
        }
        d->Open(label);
        state.PauseTiming();  // the teardown is not part of the start
        d.reset();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}

void BM_Open500Elements(benchmark::State& state) {
    static WxRun wx;
    if (!wx.ok) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string folder = Folder();
    const std::string label = WriteLabel(folder, "many.vmq", 500);
    // A single designer is started outside the loop. Each iteration closes the label untimed, so
    // every open begins with no documents.
    Designer d(folder);
    if (!d.Start()) {
        state.SkipWithError("the designer did not start");
        return;
    }
    for (auto _ : state) {
        d.Open(label);
        state.PauseTiming();
        d.windows.MainFrame()->ReleasePaneCanvas();
        d.objects->app().CloseAllDocuments();
        d.windows.MainFrame()->SyncTabs();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}

void BM_HandOverToRunningDesigner(benchmark::State& state) {
    static WxRun wx;
    if (!wx.ok) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string folder = Folder();
    const std::string runtime = folder + "/run";
    fs::create_directories(runtime);
    // Gives the runtime folder owner-only permissions (0700) before the designer starts on it.
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string label = WriteLabel(folder, "handed.vmq", 20);
    Designer d(folder, runtime);
    if (!d.Start()) {
        state.SkipWithError("the designer did not start");
        return;
    }
    CQOVProApp& app = d.objects->app();
    for (auto _ : state) {
        pid_t pid = fork();
        // The child sets the runtime folder and runs the real program with "open". If execl fails,
        // it exits with 126, which the check below treats as a failure.
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            execl(TARNOK_PROGRAM, TARNOK_PROGRAM, "open", label.c_str(), static_cast<char*>(nullptr));
            _exit(126);
        }
        int status = -1;
        bool ended = false;
        CQOVClientView* view = nullptr;
        // Each pass reaps the child without blocking and serves pending single-instance requests
        // with a zero timeout, syncing the tabs when any were served. It takes the view of the
        // newest document once one exists. The wait ends only when the child has ended and that
        // view has painted.
        PumpUntil([&] {
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (app.PollInstance(0) > 0) d.windows.MainFrame()->SyncTabs();
            if (!view && !app.documents.empty())
                view = d.windows.MainFrame()->ViewOf(app.documents.back().get());
            return ended && view && view->Host()->PaintCount() > 0;
        });
        // Any of these means the hand-over failed: the child did not end within 10 seconds, it did
        // not exit normally with status 0, or no view appeared.
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !view) {
            state.SkipWithError("the label was not handed over");
            break;
        }
        state.PauseTiming();
        d.windows.MainFrame()->ReleasePaneCanvas();
        app.CloseAllDocuments();
        d.windows.MainFrame()->SyncTabs();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}

// These use real time because the waits, the second process, and the event loop are not CPU time
// of the benchmark thread. Fixed counts keep each full start or hand-over to a few runs.
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Open500Elements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_HandOverToRunningDesigner)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
