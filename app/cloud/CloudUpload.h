#pragma once
// Command 32958 "上传到云端": sends the active label, saved and unchanged, to the
// cloud label store behind the wait dialog. The uploader stands for the main
// window in the UI-thread queue: the worker's reply comes back to it, and a
// success is written into status-bar pane 1.

#include <memory>
#include <string>

#include "app/ShellServices.h"
#include "app/cloud/CloudStore.h"
#include "data/entry/WebCall.h"  // WaitRunner

class CQOVClientDoc;

namespace tarnok::cloud {

inline constexpr const char16_t* kSaveLabelFirst = u"请选保存标签！";
// Written into status-bar pane 1 after "[hh:mm:ss] ".
inline constexpr const char16_t* kUploaded = u"标签上传到云端成功！";

struct UploadEnvironment {
    DialogService* dialogs = nullptr;
    FrameSink* frame = nullptr;  // may be null
    ShellClock* clock = nullptr;
    WaitRunner wait = RunWithoutWaitDialog;
};

class CloudUploader : public framework::UiMessageTarget {
public:
    explicit CloudUploader(UploadEnvironment env);
    ~CloudUploader() override;
    CloudUploader(const CloudUploader&) = delete;
    CloudUploader& operator=(const CloudUploader&) = delete;

    // The label must have a file and no change since it was saved; an empty machine id sends nothing.
    void Upload(const CQOVClientDoc& doc, const CloudSettings& settings);

    framework::WindowId Window() const { return registration_->Id(); }
    intptr_t HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
    UploadEnvironment env_;
    std::unique_ptr<framework::UiWindowRegistration> registration_;
};

}  // namespace tarnok::cloud
