// The designer program: the process objects, the start paths of the
// application object, and the wx main loop, which also takes what later starts
// hand over and the quick-input plug-in's answers.

#include <strings.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ClientApp.h"
#include "app/CommandLineInfo.h"
#include "app/wx/MainFrame.h"
#include "app/wx/WxShell.h"
#include "core/TextHelpers.h"
#include "data/entry/CloudPrint.h"
#include "data/entry/views/DataViews.h"
#include "platform/dialogs/ToolkitLanguage.h"
#include "platform/framework/WindowShot.h"
#include "platform/framework/WxUiQueue.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

class TarnokApp : public wxApp {
public:
    int startCode = 0;
    // The command line as the process got it (see main).
    tarnok::CQOVCommandLineInfo command;

    bool OnInit() override {
        wxInitAllImageHandlers();
        // A worker's late report (after its wait was given up) is handled by the main loop too.
        framework::ConnectUiThreadQueueToWx();
        // The print settings reach the cloud print service through the web data service.
        tarnok::ProgramCloudPrint =
            tarnok::DataServiceCloudPrint(tarnok::DataService::GetInstance(), tarnok::WxWaitRunner);
        objects_ = std::make_unique<ProgramObjects>(dialogs_, &windows_, ProcessEnvironment());
        windows_.app = &objects_->app();
        // Screenshots (scripts/run.sh without a display) want a fixed-size window.
        const char* shot = std::getenv("TARNOK_SCREENSHOT");
        if (shot && *shot) {
            windows_.maximise = false;
            windows_.showSplash = false;
            dialogs_.unattended = true;
            shotPath_ = shot;
        }
        if (!objects_->app().InitInstance(command)) {
            // Install, uninstall, preview and a hand-over end here; a failed normal
            // start, a refused hand-over and a failed install are errors.
            startCode = objects_->app().startPath == StartPath::Normal ? 1 : objects_->app().exitCode;
            objects_->app().ExitInstance();
            objects_.reset();
            return false;
        }
        CMainFramePro* frame = windows_.MainFrame();
        frame->SetSize(1280, 800);
        frame->SyncTabs();
        poll_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        poll_.Start(100);
        if (!shotPath_.empty()) CallAfter([this] { ShotAndQuit(); });
        return true;
    }

    int OnExit() override {
        poll_.Stop();
        if (objects_) {
            objects_->app().ExitInstance();
            objects_.reset();
        }
        return wxApp::OnExit();
    }

private:
    void Poll() {
        if (!objects_) return;
        CQOVProApp& app = objects_->app();
        const size_t before = app.documents.size();
        app.PollInstance(0);
        app.DeliverQuickInputAnswers();
        if (app.documents.size() != before && windows_.MainFrame()) windows_.MainFrame()->SyncTabs();
    }

    // Lets the window paint for a moment, saves it and ends the program.
    void ShotAndQuit() {
        auto* timer = new wxTimer;
        timer->Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) {
            CMainFramePro* frame = windows_.MainFrame();
            if (frame) {
                frame->Refresh();
                frame->Update();
                if (framework::SaveWindowShot(frame, shotPath_))
                    std::printf("screenshot: %s\n", shotPath_.c_str());
                else
                    startCode = 1;
                // What the picture shows open, by path, for whoever ran it unattended.
                for (const auto& doc : objects_->app().documents)
                    std::printf("label: %s\n", tarnok::WideStringToUtf8(doc->openedPath).c_str());
                frame->Destroy();
            }
            timer->Stop();
            delete timer;
        });
        timer->StartOnce(1500);
    }

    WxShellDialogs dialogs_;
    WxAppWindows windows_{dialogs_};
    std::unique_ptr<ProgramObjects> objects_;
    wxTimer poll_;
    std::string shotPath_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TarnokApp);

// Install and uninstall write and remove files only: they run without a
// display (a package script, a terminal over ssh) and say by their exit
// status whether they worked.
int RunDesktopCommand(int argc, char** argv) {
    WxShellDialogs dialogs;
    dialogs.unattended = true;
    int rc = 1;
    {
        ProgramObjects objects(dialogs, nullptr, ProcessEnvironment());
        tarnok::CQOVCommandLineInfo cmd;
        cmd.ParseCommandLine(argc, argv);
        objects.app().InitInstance(cmd);
        rc = objects.app().exitCode;
        objects.app().ExitInstance();
    }
    if (rc != 0) std::fprintf(stderr, "tarnok: %s failed\n", argv[1]);
    return rc;
}

int main(int argc, char** argv) {
    if (argc > 1 && (strcasecmp(argv[1], "install") == 0 || strcasecmp(argv[1], "uninstall") == 0))
        return RunDesktopCommand(argc, argv);
    // Labels for a designer that already runs go straight to it: no display
    // and no toolkit are needed for that.
    if (argc > 1 && strcasecmp(argv[1], "open") == 0) {
        tarnok::CQOVCommandLineInfo cmd;
        cmd.ParseCommandLine(argc, argv);
        const auto handed = CQOVClientApp::HandOverToRunning(
            CQOVClientApp::FilesToOpen(cmd),
            tarnok::SingleInstance::DefaultSocketPath(
                [](const char* n) -> const char* { return std::getenv(n); }));
        if (handed != CQOVClientApp::HandOverResult::NotRunning)
            return handed == CQOVClientApp::HandOverResult::Handed ? 0 : 1;
    }
    // The faces labels name map to the same fonts in the widgets as in the drawing.
    Gdiplus::LoadFontConfiguration();
    auto* app = new TarnokApp;
    // Paths are bytes: the program reads its parameters itself. wx would take
    // them through the locale's charset, which mangles or drops a Chinese path
    // under a non-UTF-8 locale, so the toolkit gets the program name only.
    app->command.ParseCommandLine(argc, argv);
    wxApp::SetInstance(app);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv)) return 1;
    // The file dialogs' buttons in Chinese whatever the locale, before the program starts its threads.
    tarnok::UseChineseToolkitTexts();
    int rc;
    if (!app->CallOnInit()) {
        rc = app->startCode;
    } else {
        rc = app->OnRun();
        rc = rc != 0 ? rc : app->startCode;
    }
    wxEntryCleanup();
    return rc;
}
