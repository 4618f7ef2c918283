#pragma once
// The designer program started for a window test under Xvfb: a temporary
// data root (filled by the test before the start), the real main frame at a
// fixed size, and the helpers that let synthesized input take effect.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <map>
#include <memory>

#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "app/wx/CommandIds.h"
#include "app/wx/MainFrame.h"
#include "app/wx/WxShell.h"
#include "editors/DialogHost.h"
#include "editors/wx/WxDialogHost.h"
#include "platform/framework/tests/WxTestSupport.h"

namespace apptest {

// The window tests' own pump and click (platform/framework/tests/WxTestSupport.h).
using wxtest::ClickAt;
using wxtest::ClickUntil;
using wxtest::FocusInto;
using wxtest::GiveUntil;
using wxtest::Pump;
using wxtest::PumpUntil;

// Confirms the paper wizard as a user does: a click on OK once the wizard has the keyboard, again
// while it stays open (a click that came before the wizard took input is lost).
inline void ConfirmPaperWizard(editors::WxDialogHost& wizard) {
    wxWindow* ok = wizard.Control(editors::IDOK);
    ASSERT_NE(ok, nullptr);
    ClickUntil(
        ok, [&] { return !wizard.IsModal(); }, ok);
}

// Opens a menu of the frame's bar by its mnemonic, as a user does: Alt and the menu's letter again,
// with the frame focused, until the menu is open. Whether it opened.
inline bool OpenMenu(wxFrame* f, char menu) {
    bool open = false;
    auto opened = [&](wxMenuEvent& e) {
        open = true;
        e.Skip();
    };
    f->Bind(wxEVT_MENU_OPEN, opened);
    wxUIActionSimulator keys;
    GiveUntil([&] { keys.Char(menu, wxMOD_ALT); }, [&] { return open; }, f);
    f->Unbind(wxEVT_MENU_OPEN, opened);
    return open;
}

// Opens a menu of the frame's bar and chooses an entry by their mnemonics, as a user does (the
// entry's key counts only in the open menu).
inline void ChooseFromMenu(wxFrame* f, char menu, char entry) {
    OpenMenu(f, menu);
    wxUIActionSimulator().Char(entry);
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
    // Sets the window side up just before the start (the splash test turns the splash on).
    virtual void BeforeStart() {}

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
        BeforeStart();
        tarnok::CQOVCommandLineInfo cmd;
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

    // Clicks the toolbar button of a command.
    void ClickTool(int command) {
        for (int i = 0; i < 4; ++i) {
            wxAuiToolBar* bar = frame->ToolBar(i);
            const wxRect r = bar->GetToolRect(tarnok::WxIdOf(command));
            if (r.IsEmpty()) continue;
            ClickAt(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
            return;
        }
        ADD_FAILURE() << "no button for " << command;
    }
};

}  // namespace apptest
