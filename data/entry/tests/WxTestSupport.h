#pragma once
// Helpers of the data dialogs' window tests: pump the event loop, write a screenshot
// artifact, press a button by id, type into an edit, select a list row, run a dialog
// modally under a script.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "data/entry/tests/TempDir.h"

namespace datatest {

namespace fs = std::filesystem;

inline void Pump(int milliseconds = 150) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline void Screenshot(wxWindow* window, const std::string& name) {
    window->Raise();
    window->Refresh();
    window->Update();
    Pump(250);
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height, 24);
    {
        wxMemoryDC mem(shot);
        wxScreenDC screen;
        mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    fs::create_directories(TARNOK_ARTIFACT_DIR);
    const std::string path = std::string(TARNOK_ARTIFACT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(shot.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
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

// Pumps until done() holds, for at most timeoutMs; false when it never did.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace datatest
