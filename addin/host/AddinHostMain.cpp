// tarnok-addin-host: the spreadsheet add-in's program. It takes one job (see
// HostJob.h) on standard input, or the label and rows from the command line:
//
//   tarnok-addin-host [--parent-window <X11 id>] [--designer]
//   tarnok-addin-host --label <x.vmq> [--rows <rows.json>] [--parent-window <X11 id>]
//
// shows the print window over it and answers on standard output when the
// window closes. A "sheet" job runs the spreadsheet command over the rows it
// carries, with the print window, the template dialog and the designer as its
// windows, and answers with the sheet answer when the command has ended.
// --designer shows the designer and answers {"ret":0} when it is closed. With
// TARNOK_ADDIN_UNATTENDED=1 a print window prints at once to the target of its
// settings and closes when the run has ended; a label or rows it refused are
// answered with the refusal. Without a display every start is answered with an
// error.

#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/ForeignWindow.h"
#include "addin/host/HostDialogs.h"
#include "addin/host/HostJob.h"
#include "addin/host/LocalHostWindows.h"
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/UILocalPreview.h"
#include "addin/sheet/SheetRequest.h"
#include "addin/sheet/wx/PrintSettingWx.h"
#include "core/TextHelpers.h"
#include "platform/dialogs/ToolkitLanguage.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/WxUiQueue.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace {

using namespace tarnok;

// A regular file whole, at most as large as a job; false for anything else (a folder, a device).
bool ReadFile(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!win::ReadWholeFile(path, bytes, kMaxJobBytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool ReadStdin(std::string& out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) return false;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxJobBytes) return true;  // refused by the parser
    }
}

// What the command line and standard input ask for, read before the window system starts, so that a
// bad request is answered even without a display.
struct Start {
    bool designer = false;
    bool sheet = false;
    addin::SheetRequest sheetRequest;
    unsigned long parent = 0;
    int flag = 1;
    AddinFolders folders;
    PrintJob job;
};

int Fail(const std::string& text) {
    std::fputs(HostErrorJson(text).c_str(), stdout);
    std::fflush(stdout);
    return 2;
}

// A sheet command is refused in the sheet answer's own form.
int FailSheet(const std::string& text) {
    std::fputs((addin::SheetErrorAnswerJson(text) + "\n").c_str(), stdout);
    std::fflush(stdout);
    return 2;
}

// 0, or the exit status after the error answer.
int Prepare(int argc, char** argv, Start& start) {
    std::string label, rowsPath, error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--label")
            label = next();
        else if (a == "--rows")
            rowsPath = next();
        else if (a == "--parent-window")
            start.parent = std::strtoul(next().c_str(), nullptr, 0);
        else if (a == "--designer")
            start.designer = true;
        else
            return Fail("unknown argument: " + a);
    }
    const std::string root = ResolveAddinDataRoot();
    if (root.empty()) return Fail("no data folder for the add-in");
    start.folders = AddinFolders::At(Utf8StringToWide(root));
    if (!MakeAddinFolders(start.folders)) return Fail("the add-in's folders cannot be made under " + root);
    if (start.designer) return 0;

    HostJob job;
    if (!label.empty()) {
        job.command = "print";
        job.label = Utf8StringToWide(label);
        if (!rowsPath.empty() && !ReadFile(rowsPath, job.rows)) return Fail("cannot read " + rowsPath);
    } else {
        std::string request;
        if (isatty(0) || !ReadStdin(request)) return Fail("no job on standard input");
        if (!ParseHostJob(request, job, error))
            return job.command == "sheet" ? FailSheet(error) : Fail(error);
    }
    if (job.command == "sheet") {
        start.sheet = true;
        // The spreadsheet's window, unless the command line names one.
        if (!start.parent && !job.sheet.window.empty())
            start.parent = std::strtoul(job.sheet.window.c_str(), nullptr, 0);
        start.sheetRequest = std::move(job.sheet);
        return 0;
    }
    std::string bytes;
    if (!ReadFile(WideStringToUtf8(job.label), bytes))
        return Fail("cannot read the label " + WideStringToUtf8(job.label));
    if (bytes.empty()) return Fail("the label is empty");
    start.flag = job.flag;
    start.job.mode = 1;
    start.job.labelKey = job.label;
    start.job.labelBytes.assign(bytes.begin(), bytes.end());
    start.job.printData = std::move(job.rows);
    return 0;
}

Start* gStart = nullptr;

// The answer of --designer closed by the user, in the form of the sheet commands' answer.
constexpr const char* kDesignerClosedAnswer = "{\"ret\":0}\n";

bool Unattended() {
    const char* unattended = std::getenv("TARNOK_ADDIN_UNATTENDED");
    return unattended && std::strcmp(unattended, "1") == 0;
}

// One print window over a job, and its answer when it closes. Unattended, the run starts at once
// and the window closes when it has ended. gone is called when the window has been destroyed.
class PrintWindow {
public:
    explicit PrintWindow(std::function<void()> gone = {}) : gone_(std::move(gone)) {}

    void Open(PrintJob* job, int flag, unsigned long parent, HostKernelDialogs* dialogs,
              const AddinFolders& folders) {
        window_ = new CQOVPreviewLocal(job, nullptr, dialogs, folders);
        window_->Open(flag);
        window_->Show();
        if (parent) window_->SetTransientForForeign(parent);
        // Every close request leaves the answer as it stands (a close during a run is put off until
        // the run has stopped; the last one counts).
        window_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            Collect();
            e.Skip();
        });
        window_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == window_) {
                window_ = nullptr;
                if (gone_) gone_();
            }
            e.Skip();
        });
        if (Unattended()) window_->CallAfter([this] { RunUnattended(); });
    }

    bool Open() const { return window_ != nullptr; }
    const std::string& Answer() const { return answer_; }
    int ExitCode() const { return exitCode_; }

private:
    void RunUnattended() {
        if (!window_) return;
        // A label or rows the window refused are answered with its refusal: there is nothing to run.
        if (window_->Preview() && window_->Loaded()) window_->Preview()->RunPrint();
        // The run's end and, when asked, its close request are queued first; a refused run leaves neither.
        window_->CallAfter([w = window_] { w->Close(); });
    }

    void Collect() {
        if (!window_) return;
        if (!window_->Result().empty()) {
            answer_ = window_->Result();
            exitCode_ = ExitStatusOfResult(answer_);
        } else {
            const std::u16string status = window_->LastStatus();
            answer_ = HostErrorJson(status.empty() ? "closed without printing" : WideStringToUtf8(status));
            exitCode_ = 2;
        }
    }

    std::function<void()> gone_;
    CQOVPreviewLocal* window_ = nullptr;
    std::string answer_ = HostErrorJson("closed without printing");
    int exitCode_ = 2;
};

// The windows of the sheet commands in this program.
class HostSheetWindows : public addin::AddinWindows {
public:
    HostSheetWindows(const Start& start, HostKernelDialogs& kernelDialogs, tarnok::DialogService& messages)
        : start_(start), kernelDialogs_(kernelDialogs), messages_(messages) {}

    void RunPreview(const PrintJob& job) override {
        // The print command's window and kernel over the command's job.
        PrintJob own = job;
        own.mode = 1;
        wxGUIEventLoop loop;
        bool gone = false;
        PrintWindow window([&] {
            gone = true;
            if (loop.IsRunning()) loop.ScheduleExit();
        });
        window.Open(&own, 1, start_.parent, &kernelDialogs_, start_.folders);
        if (!gone) loop.Run();
    }

    bool RunTemplateDialog(const std::string& addinFolder, const std::string& settingsPath,
                           addin::TemplateChoice& choice) override {
        // Kept above the spreadsheet's window, as the print window is.
        return addin::RunPrintSettingDialog(
            nullptr, addinFolder, settingsPath, messages_, choice, [this](wxDialog& dialog) {
                if (start_.parent) SetTransientForX11Window(dialog.GetHandle(), start_.parent);
            });
    }

    void RunDesigner() override {
        wxGUIEventLoop loop;
        bool gone = false;
        auto* w = new CQOVDesignerLocal(nullptr, start_.folders);
        w->Bind(wxEVT_DESTROY, [&, w](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == w) {
                gone = true;
                if (loop.IsRunning()) loop.ScheduleExit();
            }
            e.Skip();
        });
        w->Open();
        w->Show();
        if (start_.parent) w->SetTransientForForeign(start_.parent);
        if (!gone) loop.Run();
    }

private:
    const Start& start_;
    HostKernelDialogs& kernelDialogs_;
    tarnok::DialogService& messages_;
};

class AddinHostApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        framework::ConnectUiThreadQueueToWx();
        Start& start = *gStart;
        // The layers below (settings dialogs, serial numbers) use the add-in's folder as theirs.
        win::SetProgramFolderOverride(WideStringToUtf8(start.folders.root));
        // The label codec's refusals ("标签文件已损坏！", "标签版本不兼容！") are shown to the user.
        // Unattended nobody is there to answer a box: they stay on standard error, and the answer
        // carries the refusal.
        if (!Unattended()) ShowLabelCodecMessages();

        if (start.designer) {
            auto* w = new CQOVDesignerLocal(nullptr, start.folders);
            const bool opened = w->Open();
            w->Show();
            if (start.parent) w->SetTransientForForeign(start.parent);
            // Closing the designer is its normal end; a designer that could not be made is a failure.
            answer_ = opened ? kDesignerClosedAnswer : HostErrorJson(WideStringToUtf8(kKernelInitFailed));
            exitCode_ = opened ? 0 : 2;
            return true;
        }

        if (start.sheet) {
            // The command's windows come and go inside it; the program ends with the command.
            SetExitOnFrameDelete(false);
            CallAfter([this] { RunSheet(); });
            return true;
        }

        print_.Open(&start.job, start.flag, start.parent, &dialogs_, start.folders);
        return true;
    }

    int OnRun() override {
        wxApp::OnRun();
        const std::string& answer = gStart->sheet || gStart->designer ? answer_ : print_.Answer();
        std::fputs(answer.c_str(), stdout);
        std::fflush(stdout);
        return gStart->sheet || gStart->designer ? exitCode_ : print_.ExitCode();
    }

private:
    void RunSheet() {
        Start& start = *gStart;
        WxDialogService messages(nullptr);
        HostSheetWindows windows(start, dialogs_, messages);
        answer_ = addin::RunSheetRequest(start.sheetRequest, WideStringToUtf8(start.folders.root),
                                         WideStringToUtf8(start.folders.settingsPath), messages, windows) +
                  "\n";
        exitCode_ = 0;
        ExitMainLoop();
    }

    HostKernelDialogs dialogs_;
    PrintWindow print_;
    std::string answer_ = HostErrorJson("closed without printing");
    int exitCode_ = 2;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(AddinHostApp);

int main(int argc, char** argv) {
    Start start;
    if (const int failed = Prepare(argc, argv, start)) return failed;
    gStart = &start;
    // The arguments were read above, as bytes; wx would convert them through the locale's
    // charset (mangling or dropping a Chinese path), so the toolkit gets the program name only.
    // The window system first: without a display the caller gets an answer, not only the
    // toolkit's line on standard error.
    int toolkitArgc = 1;
    wxInitializer windows(toolkitArgc, argv);
    auto fail = [&](const std::string& text) { return start.sheet ? FailSheet(text) : Fail(text); };
    if (!windows.IsOk()) return fail("no display: the add-in's windows need an X display (is DISPLAY set?)");
    // The file dialogs' buttons in Chinese whatever the locale, before the host starts its threads.
    tarnok::UseChineseToolkitTexts();
    if (!wxTheApp->CallOnInit()) return fail("the add-in's windows cannot be started");
    const int status = wxTheApp->OnRun();
    wxTheApp->OnExit();
    return status;
}
