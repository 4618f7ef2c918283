/*
 * Holds the wait dialog's logic. Open loads the frames and starts the task on a detached thread;
 * Tick advances the frame and polls a done flag; Paint draws the current frame and the text line.
 * A host's RunModal drives these three calls. The worker and the dialog share only a Shared block
 * held through shared_ptr, so the worker may outlive the dialog. HeadlessLoadingHost runs the same
 * loop with short sleeps instead of a window.
 */
#include "printing/CLoadingDlg.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/framework/UiThreadQueue.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/resources/Resources.h"
#include "printing/UIBasePrint.h"
#include "ui/UILabel.h"

namespace tarnok {

CLoadingDlg::CLoadingDlg(Task task, void* param, std::u16string text)
    : task_(std::move(task)), param_(param), text_(std::move(text)) {}

// The worker is never joined here: after an Esc it runs on with its own copy of the task and the
// shared state, and ends by itself.
CLoadingDlg::~CLoadingDlg() = default;

std::shared_ptr<Gdiplus::Bitmap> CLoadingDlg::LoadPngFrame(unsigned id) {
    RegisterPrintingResources();
    const resources::ResourceBlob* blob = resources::FindResource("PNG", id);
    if (!blob) return nullptr;
    std::shared_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromMemory(blob->data, blob->size));
    // A bitmap that failed to decode or has zero width counts as missing, so Open leaves it out of
    // the animation.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) return nullptr;
    return bitmap;
}

void CLoadingDlg::SetFrames(std::vector<std::shared_ptr<Gdiplus::Bitmap>> frames) {
    frames_ = std::move(frames);
    // Once frames are given, Open keeps them, even an empty list, and does not load the resources.
    framesGiven_ = true;
}

int CLoadingDlg::DoModal(LoadingHost& host) { return host.RunModal(*this); }

bool CLoadingDlg::Open(std::u16string& error) {
    // Frames that fail to load are skipped, so fewer than 12 can play; with none, Paint draws only
    // the text.
    if (!framesGiven_) {
        frames_.clear();
        for (int i = 0; i < kLoadingFrameCount; ++i)
            if (auto frame = LoadPngFrame(kLoadingFirstFrame + static_cast<unsigned>(i)))
                frames_.push_back(frame);
    }
    frameIndex_ = 0;
    if (!task_) {
        error = kLoadingNoTask;
        return false;
    }
    // A second Open does not start a second worker.
    if (started_) return true;
    auto shared = std::make_shared<Shared>();
    try {
        if (threadStartFails_)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        // The lambda holds its own shared_ptr, task copy and param, so destroying the dialog does
        // not pull state from under the running worker.
        std::thread([shared, task = task_, param = param_] {
            unsigned code = 0;
            try {
                code = task(param);
            } catch (...) {
                // A task shows its own failures; one that throws still ends the wait.
            }
            // code is stored before done; with these sequentially consistent atomics, a reader
            // that sees done true also sees the code.
            shared->code = code;
            shared->done = true;
        }).detach();
    } catch (const std::system_error&) {
        error = kLoadingThreadFailed;
        return false;
    }
    // shared_ is set only after a successful start, so TaskDone stays false after a failed Open.
    shared_ = shared;
    started_ = true;
    return true;
}

bool CLoadingDlg::Tick() {
    // The index wraps: with 12 frames, 11 goes back to 0.
    if (!frames_.empty()) frameIndex_ = (frameIndex_ + 1) % static_cast<int>(frames_.size());
    return TaskDone();
}

bool CLoadingDlg::TaskDone() const { return shared_ && shared_->done.load(); }

void CLoadingDlg::Paint(gdi::CDC* dc, int width, int height) const {
    dc->FillSolidRect(RECT{0, 0, width, height}, win::RGB(204, 206, 219));
    RECT text{15, 15, width - 15, height - 15};
    if (!frames_.empty()) {
        // The modulo keeps the index in range even if SetFrames shrank the list after a Tick.
        Gdiplus::Bitmap* frame = frames_[static_cast<size_t>(frameIndex_) % frames_.size()].get();
        const int fw = static_cast<int>(frame->GetWidth()), fh = static_cast<int>(frame->GetHeight());
        // The frame is centred vertically: a 48-pixel frame in the 86-pixel dialog is drawn at y =
        // 19.
        const int y = (height - fh) / 2;
        dc->DrawImage(frame, RECT{15, y, 15 + fw, y + fh}, RECT{0, 0, fw, fh});
        text.left = fw + 30;
        // The text box starts 15 pixels right of the frame and ends 15 from the right edge: width
        // 340 and fw 48 give left 78 and right 325.
        text.right = text.left + width - (fw + 45);
    }
    if (!text_.empty()) {
        dc->SetTextColor(win::RGB(0, 0, 0));
        dc->SetBkMode(gdi::TRANSPARENT);
        const LOGFONTW old = dc->SelectFont(MakeUIFont(12, u"宋体"));
        dc->DrawText(text_.c_str(), static_cast<int>(text_.size()), &text,
                     gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
        // The font that was selected before is restored so the DC is returned unchanged.
        dc->SelectFont(old);
    }
}

// Each round sleeps kLoadingTickMs in 10 ms slices and drains the queue in every slice. The
// simulated Esc is checked per slice against the summed elapsedMs: with cancelAfterMs 250, the
// loop returns 2 after 25 slices, having ticked twice.
int HeadlessLoadingHost::RunModal(CLoadingDlg& dialog) {
    framework::UiThreadQueue& queue = framework::UiThreadQueue::Instance();
    std::u16string error;
    const bool running = dialog.Open(error);
    // A failed Open still enters the loop, as the open dialog does, until the simulated Esc ends
    // it.
    if (!running) ShowMessage(error);
    constexpr unsigned kSlice = 10;
    for (;;) {
        // The queue is drained every slice, so a worker's send waits no longer than that.
        for (unsigned t = 0; t < kLoadingTickMs; t += kSlice) {
            queue.ProcessPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(kSlice));
            elapsedMs += kSlice;
            if (cancelAfterMs >= 0 && elapsedMs >= static_cast<unsigned>(cancelAfterMs)) return 2;
        }
        if (!running) {
            if (cancelAfterMs < 0) return 2;  // nothing would ever end it
            continue;
        }
        ++ticks;
        if (dialog.Tick()) {
            // A last drain handles reports the worker sent just before returning, before the modal
            // run ends.
            queue.ProcessPending();
            return 1;
        }
    }
}

}  // namespace tarnok
