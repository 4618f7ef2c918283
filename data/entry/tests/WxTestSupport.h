#pragma once
// Helpers of the data dialogs' window tests: pump the event loop, write a screenshot
// artifact, press a button by id, type into an edit, select a list row, run a dialog
// modally under a script.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/entry/tests/TempDir.h"
#include "platform/framework/tests/WxTestSupport.h"

namespace datatest {

namespace fs = std::filesystem;

// The shared pumps, with the longer defaults these dialogs need (the HTML engine starts slowly).
inline void Pump(int milliseconds = 150) { wxtest::Pump(milliseconds); }
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    return wxtest::PumpUntil(done, timeoutMs);
}

// Writes the window as GTK draws it to artifacts/<name>.png.
inline void Screenshot(wxWindow* window, const std::string& name) {
    window->Raise();
    EXPECT_TRUE(wxtest::SaveShot(window, name + ".png").IsOk()) << name;
}

inline void Click(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

inline void Type(wxWindow* dialog, int id, const char* utf8) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(wxString::FromUTF8(utf8));
}

inline void Select(wxWindow* dialog, int id, long row) {
    auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(list, nullptr) << id;
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Runs the dialog modally with a script that drives it; a script that leaves it open cancels it.
inline int RunModal(wxDialog& dialog, const std::function<void()>& script) {
    // The script starts once the dialog is up, after whatever its opening ran (a wait dialog
    // of its own included).
    bool started = false;
    dialog.Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown() || started) return;
        started = true;
        dialog.CallAfter([&] {
            Pump(200);
            script();
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
    });
    return dialog.ShowModal();
}

}  // namespace datatest
