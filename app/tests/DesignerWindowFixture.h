#pragma once
// The designer program started for a window test under Xvfb: a temporary
// data root (filled by the test before the start), the real main frame at a
// fixed size, and the helpers that let synthesized input take effect.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "app/wx/MainFrame.h"
#include "app/wx/WxShell.h"

namespace apptest {

// Runs the event loop for a while.
inline void Pump(int ms = 150) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs the event loop until done() holds; false when timeoutMs passed first.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline void ClickAt(const wxPoint& screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Pump(60);
    sim.MouseClick();
    Pump(150);
}

class DesignerWindowSession : public ::testing::Test {
protected:
    TempDir dir;
    WxShellDialogs dialogs;
    WxAppWindows windows{dialogs};
    std::unique_ptr<ProgramObjects> objects;
    CMainFramePro* frame = nullptr;

    // Fills the data root before the program starts on it.
    virtual void PrepareRoot(const fs::path& root) { (void)root; }

    fs::path Root() const { return dir.path / "root"; }

    void SetUp() override {
        PrepareRoot(Root());
        if (HasFatalFailure()) return;
        const std::string runtime = dir.str() + "/runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (dir.str() + "/config").c_str(), 1);  // the stored look
        std::map<std::string, std::string> vars{
            {"TARNOK_DATA_ROOT", Root().string()}, {"XDG_RUNTIME_DIR", runtime}, {"HOME", dir.str()}};
        dialogs.unattended = true;  // the missing quick-input plug-in's message is recorded, not shown
        windows.maximise = false;
        objects = std::make_unique<ProgramObjects>(dialogs, &windows,
                                                   TestEnvironment(vars, dir.str() + "/bin/tarnok"));
        windows.app = &objects->app();
        CQOVCommandLineInfo cmd;
        ASSERT_TRUE(objects->app().InitInstance(cmd));
        frame = windows.MainFrame();
        ASSERT_NE(frame, nullptr);
        frame->SetSize(40, 40, 1280, 800);
        frame->Raise();
        Pump(400);
    }
    void TearDown() override {
        if (frame) {
            frame->ReleasePaneCanvas();
            objects->app().CloseAllDocuments();
            frame->SyncTabs();
            frame->Destroy();
            Pump(100);
        }
        if (objects) objects->app().ExitInstance();
        objects.reset();
        unsetenv("XDG_CONFIG_HOME");
    }
    CQOVProApp& App() { return objects->app(); }
};

}  // namespace apptest
