#pragma once
// The cloud label store in the designer window: the cloud label list (dialog
// 3087) as a wx dialog over its controller, and the frame's two cloud commands.

#include <wx/dialog.h>

#include <memory>

#include "app/cloud/CBackupDlg.h"
#include "platform/dialogs/WxDialogService.h"

class wxListCtrl;
class CMainFrame;
class CQOVClientApp;
class ShellDialogs;

namespace tarnok {

class CBackupDlgWx : public wxDialog {
public:
    // env.dialogs, when null, becomes a wx service over this dialog.
    CBackupDlgWx(wxWindow* parent, tarnok::cloud::CloudSettings settings,
                 tarnok::cloud::BackupEnvironment env);
    // Asks for the list, then runs the dialog.
    int ShowModal() override;
    tarnok::cloud::CBackupDlg& Controller() { return *controller_; }
    wxListCtrl* List() const { return list_; }

private:
    void FillList();
    int SelectionMark() const;

    tarnok::WxDialogService ownDialogs_;
    std::unique_ptr<tarnok::cloud::CBackupDlg> controller_;
    wxListCtrl* list_ = nullptr;
};

// Command 32959 runs the cloud label list; 32958 uploads the frame's active label. The settings are
// read from the program's settings file at each command.
void RunCloudCommand(CMainFrame& frame, CQOVClientApp& app, ShellDialogs& dialogs, int command);

}  // namespace tarnok
