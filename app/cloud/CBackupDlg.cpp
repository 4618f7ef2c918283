/*
 * Runs the cloud requests of the label list dialog. Each action builds a CloudRequest addressed to
 * the dialog's registered window and hands a worker closure to RunBehindWait. HandleUiMessage
 * routes the posted results: list and delete replies go to TakeReply, a downloaded path goes to
 * openDocument, and worker text goes to a message box. waiting_ and closeAfterWait_ hold back the
 * end of the dialog until the wait has returned.
 */
#include "app/cloud/CBackupDlg.h"

#include "core/TextHelpers.h"

namespace tarnok::cloud {

CBackupDlg::CBackupDlg(CloudSettings settings, BackupEnvironment env)
    : settings_(std::move(settings)),
      env_(std::move(env)),
      registration_(std::make_unique<framework::UiWindowRegistration>(this)) {}

// Leaving the registry first: a late worker's send is dropped, never handled by a dying dialog.
CBackupDlg::~CBackupDlg() { registration_.reset(); }

void CBackupDlg::RunBehindWait(const std::u16string& text, std::function<void()> work) {
    waiting_ = true;
    // env_.wait returns only when the wait is over; messages handled meanwhile see waiting_ set.
    env_.wait(text, work);
    waiting_ = false;
    if (closeAfterWait_) {
        closeAfterWait_ = false;
        // The deferred close happens only if the view set endDialog.
        if (endDialog) endDialog(kBackupIdOk);
    }
}

void CBackupDlg::OnInitDialog() { OnRefresh(); }

void CBackupDlg::OnRefresh() {
    // Without a machine id no request is sent.
    if (settings_.machineId.empty()) return;
    // The worker may outlive the wait (Esc): it owns copies of what it reads.
    CloudRequest request{Window(), ListFormBody(settings_), {}};
    // The closure captures settings and request by value, so the worker never reads the dialog's
    // members.
    RunBehindWait(kListWait, [settings = settings_, request] {
        RunFormWorker(settings, request, kListPath, kListReply);
    });
}

const CBackupInfo* CBackupDlg::SelectedRecord(int selectionMark) {
    // A selection mark of -1 or beyond the list shows the message and gives null.
    if (selectionMark < 0 || selectionMark >= static_cast<int>(labels_.size())) {
        env_.dialogs->MessageBox(kSelectLabel);
        return nullptr;
    }
    // The pointer is valid only until a list reply replaces labels_.
    return &labels_[static_cast<size_t>(selectionMark)];
}

void CBackupDlg::OnOpen(int selectionMark) {
    const CBackupInfo* info = SelectedRecord(selectionMark);
    if (!info || settings_.machineId.empty()) return;
    const std::u16string folder = env_.filesFolder + u"/SrvLabels";
    // The whole path is made: a fresh data root may not hold its Files folder yet.
    if (!CreateDirectoryPath(folder.c_str())) {
        env_.dialogs->MessageBox(kCacheFolderFailed);
        return;
    }
    CloudRequest request{Window(), LabelFormBody(settings_, info->FID),
                         CacheFilePath(env_.filesFolder, *info)};
    RunBehindWait(kDownloadWait, [settings = settings_, request] { RunDownloadWorker(settings, request); });
}

void CBackupDlg::OnDelete(int selectionMark) {
    const CBackupInfo* info = SelectedRecord(selectionMark);
    if (!info || settings_.machineId.empty()) return;
    const std::u16string question = u"您确定要删除云端标签[" + info->FName + u"]吗？";
    if (env_.dialogs->MessageBox(question, MsgButtons::YesNo) != MsgAnswer::Yes) return;
    CloudRequest request{Window(), LabelFormBody(settings_, info->FID), {}};
    RunBehindWait(kDeleteWait, [settings = settings_, request] {
        RunFormWorker(settings, request, kDeletePath, kDeleteReply);
    });
}

void CBackupDlg::TakeReply(ReplyKind kind, const std::string& bytes) {
    ReplyVerdict verdict = ReadCloudReply(kind, bytes);
    if (!verdict.success) {
        env_.dialogs->MessageBox(verdict.message);
        return;
    }
    // A successful reply that does not refill leaves the labels and rows as they are.
    if (!verdict.refill) return;
    labels_ = std::move(verdict.labels);
    if (onListChanged) onListChanged();
}

intptr_t CBackupDlg::HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t) {
    switch (message) {
        case kListReply:
            // wParam points to the reply bytes; TakeReply reads them during the call and keeps no
            // reference.
            TakeReply(ReplyKind::List, *reinterpret_cast<const std::string*>(wParam));
            return 1;
        case kDeleteReply:
            TakeReply(ReplyKind::Delete, *reinterpret_cast<const std::string*>(wParam));
            return 1;
        case kDownloaded: {
            const auto& path = *reinterpret_cast<const std::u16string*>(wParam);
            // An empty path, a missing hook or a failed open all leave the dialog open; the
            // message still counts as handled.
            if (path.empty() || !env_.openDocument || !env_.openDocument(path)) return 1;
            // The wait dialog is still up: the dialog ends once it has closed.
            if (waiting_)
                closeAfterWait_ = true;
            else if (endDialog)
                endDialog(kBackupIdOk);
            return 1;
        }
        case kWorkerMessage:
            env_.dialogs->MessageBox(*reinterpret_cast<const std::u16string*>(wParam));
            return 1;
    }
    // 0 marks messages this dialog does not handle.
    return 0;
}

}  // namespace tarnok::cloud
