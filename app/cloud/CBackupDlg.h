#pragma once
// The cloud label list (dialog 3087 "云端标签列表"): lists the labels stored for
// this installation and opens (downloads), refreshes and deletes them. This is
// the dialog's logic; it runs headless, and app/wx/CloudViews shows it. Each
// request runs behind the wait dialog; the dialog is a window of the UI-thread
// queue, so the worker's reply and failure text reach it while the wait is
// shown, and are dropped once the dialog has gone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cloud/CloudStore.h"
#include "data/entry/WebCall.h"  // WaitRunner
#include "platform/dialogs/DialogService.h"

namespace tarnok::cloud {

// Control ids of dialog 3087.
inline constexpr int kBackupDialogId = 3087;
inline constexpr int kLabelListId = 3084;
inline constexpr int kOpenButtonId = 3030;
inline constexpr int kRefreshButtonId = 3085;
inline constexpr int kDeleteButtonId = 3086;
inline constexpr int kCancelButtonId = 2;
inline constexpr int kBackupIdOk = 1;

inline constexpr const char16_t* kBackupTitle = u"云端标签列表";
inline constexpr const char16_t* kSelectLabel = u"请选择一张标签！";
inline constexpr const char16_t* kCacheFolderFailed = u"无法创建缓存目录！";

struct BackupColumn {
    const char16_t* title;
    int width;
    bool rightAligned;
};
inline constexpr BackupColumn kBackupColumns[3] = {
    {u"标签名称", 170, false}, {u"文件大小", 120, true}, {u"上传时间", 150, false}};

// What the dialog needs of the program.
struct BackupEnvironment {
    DialogService* dialogs = nullptr;
    WaitRunner wait = RunWithoutWaitDialog;
    std::u16string filesFolder;  // the program's Files folder
    // Opens a downloaded label as a document; false when it could not be opened.
    std::function<bool(const std::u16string& path)> openDocument;
};

class CBackupDlg : public framework::UiMessageTarget {
public:
    CBackupDlg(CloudSettings settings, BackupEnvironment env);
    ~CBackupDlg() override;
    CBackupDlg(const CBackupDlg&) = delete;
    CBackupDlg& operator=(const CBackupDlg&) = delete;

    // Runs the list request.
    void OnInitDialog();
    // "刷新"
    void OnRefresh();
    // "打开" and "删除" on the row of the list's selection mark (-1: none).
    void OnOpen(int selectionMark);
    void OnDelete(int selectionMark);

    // The listed labels in reply order, one per row.
    const std::vector<CBackupInfo>& Labels() const { return labels_; }
    framework::WindowId Window() const { return registration_->Id(); }

    // The view's hooks: the rows are to be rebuilt from Labels(); the dialog is to end with a result.
    std::function<void()> onListChanged;
    std::function<void(int result)> endDialog;

    intptr_t HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
    // Runs a worker behind the wait dialog; a close asked for meanwhile happens after the wait.
    void RunBehindWait(const std::u16string& text, std::function<void()> work);
    // The record of a valid selected row, or null (after the message when no row is selected).
    const CBackupInfo* SelectedRecord(int selectionMark);
    void TakeReply(ReplyKind kind, const std::string& bytes);

    CloudSettings settings_;
    BackupEnvironment env_;
    std::vector<CBackupInfo> labels_;
    bool waiting_ = false;
    bool closeAfterWait_ = false;
    std::unique_ptr<framework::UiWindowRegistration> registration_;
};

}  // namespace tarnok::cloud
