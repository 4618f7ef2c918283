/*
 * Uploads the open label. Upload checks the document, encodes it and runs RunUploadWorker behind
 * env_.wait, with the reply addressed to the window id that registration_ gives this object in the
 * UI-thread queue. The worker's outcome comes back through HandleUiMessage, which shows failures
 * through env_.dialogs and writes a time-stamped success into status pane 1.
 */
#include "app/cloud/CloudUpload.h"

#include <cstdio>

#include "app/ClientDoc.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"

namespace tarnok::cloud {

CloudUploader::CloudUploader(UploadEnvironment env)
    : env_(std::move(env)), registration_(std::make_unique<framework::UiWindowRegistration>(this)) {}

// Unregistering comes first, so the queue no longer targets this object while the rest of it is
// torn down.
CloudUploader::~CloudUploader() { registration_.reset(); }

void CloudUploader::Upload(const CQOVClientDoc& doc, const CloudSettings& settings) {
    // The saved-and-unchanged check and the encode check both come before the machine id check, so
    // an empty id skips only the send.
    if (doc.canvas.filePath.empty() || doc.IsModified()) {
        env_.dialogs->MessageBox(kSaveLabelFirst);
        return;
    }
    std::vector<uint8_t> bytes;
    if (!EncodeVMQ(doc.canvas.paper, doc.canvas.elements, bytes)) {
        env_.dialogs->MessageBox(docmsg::kEncodeFailed);
        return;
    }
    if (settings.machineId.empty()) return;
    // Without a clock the tick behind the boundary is 0.
    const uint32_t tick = env_.clock ? env_.clock->TickMs() : 0;
    // The worker may outlive the wait (Esc): it owns its copies.
    WebCallRecord record = MakeUploadRecord(settings, Window(), tick, doc.canvas.paper.id, doc.title, bytes);
    env_.wait(kUploadWait, [settings, record = std::move(record)] { RunUploadWorker(settings, record); });
}

intptr_t CloudUploader::HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t) {
    if (message == kWorkerMessage) {
        env_.dialogs->MessageBox(*reinterpret_cast<const std::u16string*>(wParam));
        return 1;
    }
    // Returns 0 for messages it does not handle and 1 for those it does.
    if (message != kUploadReply) return 0;
    const ReplyVerdict verdict =
        ReadCloudReply(ReplyKind::Upload, *reinterpret_cast<const std::string*>(wParam));
    if (!verdict.success) {
        env_.dialogs->MessageBox(verdict.message);
        return 1;
    }
    int h = 0, m = 0, s = 0;
    // Without a clock the stamp reads "[00:00:00] ".
    if (env_.clock) env_.clock->LocalTime(h, m, s);
    char text[64];
    std::snprintf(text, sizeof text, "[%02d:%02d:%02d] ", h, m, s);
    // With no frame the success is shown nowhere.
    if (env_.frame) env_.frame->SetStatusText(1, Utf8StringToWide(text) + kUploaded);
    return 1;
}

}  // namespace tarnok::cloud
