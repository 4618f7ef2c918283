#pragma once
// The wait dialog: runs one task on a worker thread behind a small modal window
// with an animated picture and a line of text, and closes once the task is done.
// The task reports to the window that asked for it through the UI-thread queue
// (platform/framework/UiThreadQueue.h), which the modal loop keeps draining, so a
// worker's sent message is handled while the wait is still shown.
//
// This class is the dialog's logic and painting; a LoadingHost runs the modal
// loop (the wx window in the program, HeadlessLoadingHost without a window).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiDC.h"

namespace Gdiplus {
class Bitmap;
}

namespace tarnok {

inline constexpr const char16_t* kLoadingNoTask = u"任务不能为空！";
inline constexpr const char16_t* kLoadingThreadFailed = u"线程启动失败！";
// The picture's frames: PNG resources 13801 to 13812, in that order.
constexpr unsigned kLoadingFirstFrame = 13801;
constexpr int kLoadingFrameCount = 12;
constexpr unsigned kLoadingTickMs = 100;
constexpr int kLoadingWidth = 340;  // 227 x 53 dialog units
constexpr int kLoadingHeight = 86;

class CLoadingDlg;

// Runs the modal loop of a wait dialog: calls Tick every 100 ms, drains the UI-thread queue, and
// ends with 1 (done) or 2 (cancelled with Esc).
class LoadingHost {
public:
    virtual ~LoadingHost() = default;
    virtual int RunModal(CLoadingDlg& dialog) = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;
};

class CLoadingDlg {
public:
    // The task takes its parameter (the asking window's id, or a record carrying it) and returns a
    // code, which is not read: the wait ends on the task having returned, whatever it returned.
    using Task = std::function<unsigned(void* param)>;

    CLoadingDlg(Task task, void* param, std::u16string text);
    ~CLoadingDlg();
    CLoadingDlg(const CLoadingDlg&) = delete;
    CLoadingDlg& operator=(const CLoadingDlg&) = delete;

    // Opens the dialog on host: 1 when the task ended, 2 when the user cancelled the wait (the task
    // runs on; its reports still reach live windows).
    int DoModal(LoadingHost& host);

    // ---- what the modal loop calls
    // Loads the frames and starts the task; false with a message for no task or no thread (the
    // dialog then stays open until Esc).
    bool Open(std::u16string& error);
    // Advances the picture; true when the task has returned.
    bool Tick();
    bool TaskDone() const;
    void Paint(gdi::CDC* dc, int width, int height) const;

    const std::u16string& Text() const { return text_; }
    int FrameIndex() const { return frameIndex_; }
    size_t FrameCount() const { return frames_.size(); }
    // Test hook: frames in place of the resources (empty: none).
    void SetFrames(std::vector<std::shared_ptr<Gdiplus::Bitmap>> frames);
    // Test hook: a thread start that fails.
    void SetThreadStartFails(bool fails) { threadStartFails_ = fails; }

    // The PNG resource of that id, or null.
    static std::shared_ptr<Gdiplus::Bitmap> LoadPngFrame(unsigned id);

private:
    struct Shared {
        std::atomic<bool> done{false};
        std::atomic<unsigned> code{0};
    };
    Task task_;
    void* param_;
    std::u16string text_;
    int frameIndex_ = 0;
    std::vector<std::shared_ptr<Gdiplus::Bitmap>> frames_;
    bool framesGiven_ = false;
    bool threadStartFails_ = false;
    bool started_ = false;
    std::shared_ptr<Shared> shared_;
};

// The modal loop without a window: ticks every 100 ms and drains the UI-thread queue in between.
// cancelAfterMs >= 0 plays an Esc after that long.
class HeadlessLoadingHost : public LoadingHost {
public:
    int RunModal(CLoadingDlg& dialog) override;
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }

    int cancelAfterMs = -1;
    std::vector<std::u16string> messages;
    int ticks = 0;
    unsigned elapsedMs = 0;
};

}  // namespace tarnok
