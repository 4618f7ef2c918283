#pragma once
// Window tests of modal wx dialogs: run the dialog, and once it is on screen keep
// its picture as a test artifact, run the test's step and press a button by id.
// Tests that use it link wx_test_main (its main and the shared helpers).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>

#include "platform/framework/tests/WxTestSupport.h"

namespace wxdialogtest {

inline void Settle() { wxtest::Pump(150); }

// The dialog's window as it is drawn now, saved as artifacts/<name>.png.
inline void Snapshot(wxWindow& window, const std::string& name) {
    EXPECT_TRUE(wxtest::SaveShot(&window, name + ".png").IsOk()) << name;
}

// Sends a click of the button with id (looked for in the whole dialog).
inline bool Click(wxWindow& dlg, int id) {
    wxWindow* button = dlg.FindWindow(id);
    if (!button) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

// Clicks the tree item with this text (the first found, depth first) as a user does, and waits
// until the tree has selected it.
inline bool ClickTreeItem(wxTreeCtrl* tree, const wxString& text) {
    if (!tree) return false;
    std::function<wxTreeItemId(const wxTreeItemId&)> find = [&](const wxTreeItemId& item) -> wxTreeItemId {
        if (tree->GetItemText(item) == text) return item;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            if (wxTreeItemId found = find(c); found.IsOk()) return found;
        return {};
    };
    const wxTreeItemId item = find(tree->GetRootItem());
    if (!item.IsOk()) return false;
    tree->EnsureVisible(item);
    wxTheApp->ProcessIdle();  // the tree lays its items out when idle
    tree->Update();
    wxRect rect;
    if (!tree->GetBoundingRect(item, rect, true)) return false;
    wxtest::ClickAt(tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    return wxtest::PumpUntil([&] { return tree->GetSelection() == item; });
}

// A real click in the middle of the window (a button).
inline bool ClickCentre(wxWindow* window) {
    if (!window) return false;
    wxtest::ClickAt(wxtest::CentreOf(window));
    return true;
}

// Runs dlg modally; on screen it takes the picture, runs step and presses closeId. A dialog
// still open afterwards is a failure and is ended with wxID_ABORT. Returns the modal result.
inline int RunAndPress(wxDialog& dlg, const std::string& shot, int closeId, std::function<void()> step = {}) {
    dlg.CallAfter([&dlg, shot, closeId, step] {
        Settle();
        dlg.Raise();
        dlg.Update();
        Settle();
        if (step) step();
        Settle();
        Snapshot(dlg, shot);
        if (!Click(dlg, closeId)) {
            if (closeId == wxID_CANCEL)
                dlg.Close();  // a dialog without a cancel button closes through its close box
            else
                ADD_FAILURE() << "no button " << closeId << " in " << shot;
        }
        Settle();
        if (dlg.IsModal()) {
            ADD_FAILURE() << shot << " stayed open";
            dlg.EndModal(wxID_ABORT);
        }
    });
    return dlg.ShowModal();
}

// Runs action once a window is on screen, inside whatever modal loop shows it: the window with
// this id (any window), or the newest top-level window that pick accepts. The watch ends after
// timeoutMs either way; a window that never came gets no action (the test's own checks fail).
class WhenShown : public wxTimer {
public:
    WhenShown(int id, std::function<void(wxWindow*)> action, int timeoutMs = 20000)
        : find_([id]() -> wxWindow* {
              wxWindow* w = wxWindow::FindWindowById(id);
              return w && w->IsShownOnScreen() ? w : nullptr;
          }),
          action_(std::move(action)),
          left_(timeoutMs / 50) {
        Start(50);
    }
    WhenShown(std::function<bool(wxWindow*)> pick, std::function<void(wxWindow*)> action,
              int timeoutMs = 20000)
        : find_([pick = std::move(pick)]() -> wxWindow* {
              wxWindow* shown = nullptr;
              for (wxWindow* w : wxTopLevelWindows)
                  if (w->IsShownOnScreen() && pick(w)) shown = w;
              return shown;
          }),
          action_(std::move(action)),
          left_(timeoutMs / 50) {
        Start(50);
    }
    void Notify() override {
        wxWindow* w = find_();
        if (w || --left_ <= 0) {
            Stop();
            if (w && action_) action_(w);
        }
    }

private:
    std::function<wxWindow*()> find_;
    std::function<void(wxWindow*)> action_;
    int left_;
};

// Runs step on the modal dialog with this id once it is up, inside whatever
// modal loop shows it (a dialog opened by a button of another one); the step
// ends by closing it. A dialog that never comes, or is still open after the
// step (then ended with wxID_ABORT), is a failure. Keep the object alive until
// the dialog has been shown.
class WhenModal : public wxTimer {
public:
    WhenModal(int id, std::function<void(wxDialog&)> step, int timeoutMs = 5000)
        : id_(id), step_(std::move(step)), left_(timeoutMs / 20) {
        Start(20);
    }
    ~WhenModal() override {
        if (!done_) ADD_FAILURE() << "no modal dialog " << id_;
    }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = wxDynamicCast(w, wxDialog);
            if (dlg && dlg->GetId() == id_ && dlg->IsModal() && dlg->IsShownOnScreen()) {
                Stop();
                done_ = true;
                Settle();
                step_(*dlg);
                Settle();
                if (dlg->IsModal()) {
                    ADD_FAILURE() << "dialog " << id_ << " stayed open";
                    dlg->EndModal(wxID_ABORT);
                }
                return;
            }
        }
        if (--left_ <= 0) Stop();
    }

private:
    int id_;
    std::function<void(wxDialog&)> step_;
    int left_;
    bool done_ = false;
};

// Drives a dialog that a button runs modally, out of the test's reach: once the next dialog
// with the title initialises, step runs inside its own modal loop. A dialog the step leaves
// open is cancelled, so a failed step never hangs the test.
class NextDialog : public wxEventFilter {
public:
    NextDialog() { wxEvtHandler::AddFilter(this); }
    ~NextDialog() override { wxEvtHandler::RemoveFilter(this); }
    NextDialog(const NextDialog&) = delete;
    NextDialog& operator=(const NextDialog&) = delete;

    void Expect(const char* title, std::function<void(wxDialog&)> step) {
        title_ = wxString::FromUTF8(title);
        step_ = std::move(step);
        seen = false;
    }
    int FilterEvent(wxEvent& e) override {
        if (e.GetEventType() != wxEVT_INIT_DIALOG || !step_) return Event_Skip;
        auto* dialog = dynamic_cast<wxDialog*>(e.GetEventObject());
        if (!dialog || dialog->GetTitle() != title_) return Event_Skip;
        seen = true;
        dialog->CallAfter([dialog, step = std::move(step_)] {
            Settle();
            dialog->Raise();
            Settle();
            step(*dialog);
            Settle();
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
        step_ = nullptr;
        return Event_Skip;
    }
    bool seen = false;

private:
    wxString title_;
    std::function<void(wxDialog&)> step_;
};

}  // namespace wxdialogtest
