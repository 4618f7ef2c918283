#pragma once
// The windows dialog on screen, over the frame's label tabs.

#include <wx/dialog.h>

#include <functional>

#include "app/WindowsManager.h"

class CMainFrame;
class wxListBox;

namespace tarnok {

// The frame's label windows: the tabs of its notebook, in their order on screen.
class FrameLabelWindows : public LabelWindows {
public:
    explicit FrameLabelWindows(CMainFrame& frame) : frame_(frame) {}
    std::vector<LabelWindowEntry> Windows() override;
    uint64_t ActiveWindow() override;
    void ActivateWindow(uint64_t id) override;
    bool SaveWindow(uint64_t id) override;
    bool CloseWindow(uint64_t id) override;

private:
    CMainFrame& frame_;
};

class WindowsManagerView : public wxDialog {
public:
    WindowsManagerView(wxWindow* parent, CWindowsManagerDlg& logic);
    // Shows the logic's list and choice and enables the buttons to match.
    void Sync();

private:
    void Chosen();
    void EnableButtons();

    CWindowsManagerDlg& logic_;
    wxListBox* list_ = nullptr;
};

// Command 132: the dialog over the frame, modal. onShown runs once it is on
// screen (window tests drive it from there).
void RunWindowsManager(CMainFrame& frame, std::function<void(WindowsManagerView&)> onShown = {});

}  // namespace tarnok
