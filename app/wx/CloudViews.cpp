/*
 * Shows the cloud label list as a wx dialog over a CBackupDlg controller. The controller calls
 * back onListChanged to refill the list and endDialog to close it. The buttons pass the selected
 * record's index to the controller. Uploads go through one CloudUploader per frame, kept in a
 * static map and erased when the frame is destroyed. RunCloudCommand reloads the cloud settings
 * from the program's settings file on each call, then either uploads the active document or opens
 * the list.
 */
#include "app/wx/CloudViews.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <map>

#include "app/ClientApp.h"
#include "app/cloud/CloudUpload.h"
#include "app/wx/MainFrame.h"
#include "data/entry/views/DataViews.h"  // WxWaitRunner
#include "printing/ProgramIni.h"

namespace tarnok {

using namespace cloud;

CBackupDlgWx::CBackupDlgWx(wxWindow* parent, CloudSettings settings, BackupEnvironment env)
    : wxDialog(parent, kBackupDialogId, ToWx(kBackupTitle)), ownDialogs_(this) {
    // The controller receives a valid dialog service either way; ownDialogs_ is already
    // constructed in the initialiser list.
    if (!env.dialogs) env.dialogs = &ownDialogs_;
    controller_ = std::make_unique<CBackupDlg>(std::move(settings), std::move(env));
    controller_->onListChanged = [this] { FillList(); };
    // The controller's kBackupIdOk maps to wxID_OK and any other result maps to wxID_CANCEL;
    // nothing happens when the dialog is not modal.
    controller_->endDialog = [this](int result) {
        if (IsModal()) EndModal(result == kBackupIdOk ? wxID_OK : wxID_CANCEL);
    };

    list_ = new wxListCtrl(this, kLabelListId, wxDefaultPosition, wxSize(460, 260),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // Exactly three columns are made: name, size and upload time, matching the three cells
    // FillList writes.
    for (int i = 0; i < 3; ++i)
        list_->AppendColumn(ToWx(kBackupColumns[i].title),
                            kBackupColumns[i].rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                            kBackupColumns[i].width);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char16_t*> items[] = {{kOpenButtonId, u"打开"},
                                                     {kRefreshButtonId, u"刷新"},
                                                     {kDeleteButtonId, u"删除"},
                                                     {kCancelButtonId, u"取消"}};
    // The stretch spacer comes first, so the four buttons sit at the right edge, 6 pixels apart.
    buttons->AddStretchSpacer();
    for (const auto& [id, text] : items) buttons->Add(new wxButton(this, id, ToWx(text)), 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The dialog takes its size from the list's 460 x 260 plus the 8-pixel margins and the button
    // row.
    SetSizerAndFit(top);
    // Escape acts as the cancel button; Enter triggers the default open button.
    SetEscapeId(kCancelButtonId);
    if (auto* open = wxDynamicCast(FindWindow(kOpenButtonId), wxButton)) open->SetDefault();

    // Open and Delete pass the record index of the selected row, or -1 when nothing is selected;
    // it is up to the controller to deal with -1.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { controller_->OnOpen(SelectionMark()); }, kOpenButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { controller_->OnRefresh(); }, kRefreshButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { controller_->OnDelete(SelectionMark()); }, kDeleteButtonId);
    // Cancel ends the dialog directly, without asking the controller.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kCancelButtonId);
    CentreOnParent();
}

int CBackupDlgWx::ShowModal() {
    // The list is asked for as the dialog opens, before it shows.
    controller_->OnInitDialog();
    return wxDialog::ShowModal();
}

void CBackupDlgWx::FillList() {
    // The list is rebuilt whole from the controller's labels on each change.
    list_->DeleteAllItems();
    const auto& labels = controller_->Labels();
    for (size_t i = 0; i < labels.size(); ++i) {
        const long row = list_->InsertItem(static_cast<long>(i), ToWx(labels[i].FName));
        list_->SetItem(row, 1, ToWx(labels[i].FSize));
        list_->SetItem(row, 2, ToWx(labels[i].FUploadTime));
        // The item data holds the index into Labels(), so SelectionMark returns a record index
        // that the controller can use.
        list_->SetItemData(row, static_cast<long>(i));  // the row's record
    }
}

int CBackupDlgWx::SelectionMark() const {
    // The first selected row; the list allows only one selection.
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -1 : static_cast<int>(list_->GetItemData(row));
}

namespace {

// One uploader per frame: it stands for the frame in the UI-thread queue.
std::map<wxWindow*, std::unique_ptr<CloudUploader>>& Uploaders() {
    // Keyed by frame address. An entry lives until that frame's destroy event.
    static std::map<wxWindow*, std::unique_ptr<CloudUploader>> uploaders;
    return uploaders;
}

// Returns the frame's existing uploader; otherwise it creates one bound to this call's dialogs and
// frame. A later call with different dialogs still gets the first ones.
CloudUploader& UploaderOf(CMainFrame& frame, ShellDialogs& dialogs) {
    auto& all = Uploaders();
    auto it = all.find(&frame);
    if (it != all.end()) return *it->second;
    // A single clock, shared by every uploader.
    static SystemClock clock;
    auto& made = all[&frame] =
        std::make_unique<CloudUploader>(UploadEnvironment{&dialogs, &frame, &clock, WxWaitRunner});
    // Skip lets other destroy handlers still run. The window check makes sure only the frame's own
    // destruction erases its entry, so the map never keeps a dangling frame key.
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetWindow() == &frame) Uploaders().erase(&frame);
    });
    return *made;
}

}  // namespace

void RunCloudCommand(CMainFrame& frame, CQOVClientApp& app, ShellDialogs& dialogs, int command) {
    CIniFile ini(GetProgramIniPath());
    CloudSettings settings;
    LoadCloudSettings(ini, settings);
    if (command == cmd::kUpload) {
        // With no active document, the upload command does nothing.
        if (CQOVProDoc* doc = frame.ActiveDocument()) UploaderOf(frame, dialogs).Upload(*doc, settings);
        return;
    }
    // Any command other than the two cloud ones is ignored.
    if (command != cmd::kOpenCloud) return;
    BackupEnvironment env;
    env.dialogs = &dialogs;
    env.wait = WxWaitRunner;
    env.filesFolder = app.data.filesFolder;
    // After opening, the frame's tabs are synced whether or not the open succeeded; the return
    // value tells whether the app returned a document.
    env.openDocument = [&frame, &app](const std::u16string& path) {
        const bool opened = app.OpenDocumentFile(path) != nullptr;
        frame.SyncTabs();
        return opened;
    };
    CBackupDlgWx dialog(&frame, std::move(settings), std::move(env));
    dialog.ShowModal();
}

}  // namespace tarnok
