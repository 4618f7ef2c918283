// The wait dialog and the queue from worker threads to windows: real threads,
// real waits (a tick is 100 ms), no window.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/framework/UiThreadQueue.h"
#include "platform/gdiplus/GdiPlus.h"
#include "printing/CLoadingDlg.h"

namespace {

using namespace tarnok;
using framework::UiThreadQueue;
using framework::WindowId;

// This test target records every message code, calls onMessage if it is set, and answers 42, so
// tests can see the handler's result reach the sender.
struct Window : framework::UiMessageTarget {
    intptr_t HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override {
        messages.push_back(message);
        if (onMessage) onMessage(message, wParam, lParam);
        return 42;
    }
    std::vector<unsigned> messages;
    std::function<void(unsigned, uintptr_t, intptr_t)> onMessage;
};

// Base for the message codes used below, equal to the Windows WM_USER value.
constexpr unsigned kWmUser = 0x400;

TEST(UiThreadQueueTest, SendBlocksUntilTheUiThreadHasHandledIt) {
    UiThreadQueue queue;
    Window window;
    const WindowId id = queue.Register(&window);
    std::atomic<bool> returned{false};
    intptr_t result = 0;
    bool ok = false;
    std::thread worker([&] {
        ok = queue.Send(id, kWmUser + 143, 1, 2, &result);
        returned = true;
    });
    while (queue.PendingCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // After the worker's send is queued, the test waits another 30 ms; the worker must still be
    // blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned) << "the worker waits for the user-interface thread";
    // ProcessPending handles the queued message on this thread and returns how many it handled;
    // this releases the worker.
    EXPECT_EQ(1u, queue.ProcessPending());
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(42, result);
    EXPECT_EQ(std::vector<unsigned>{kWmUser + 143}, window.messages);

    // On the user-interface thread itself a send is a direct call (no deadlock).
    EXPECT_TRUE(queue.Send(id, kWmUser + 1, 0, 0, &result));
    // The direct call reaches the window without ProcessPending.
    EXPECT_EQ(2u, window.messages.size());
    queue.Unregister(id);
}

TEST(UiThreadQueueTest, MessagesToAWindowThatIsGoneAreDroppedAndReleaseTheirSender) {
    UiThreadQueue queue;
    Window window;
    const WindowId id = queue.Register(&window);
    std::promise<bool> sent;
    std::thread worker([&] { sent.set_value(queue.Send(id, kWmUser + 143, 0, 0)); });
    while (queue.PendingCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(queue.Post(id, kWmUser + 144));
    // Unregistering while a send and a post are still queued must release the blocked sender with
    // false and discard both messages.
    queue.Unregister(id);  // the window closes with both still queued
    EXPECT_FALSE(sent.get_future().get());
    worker.join();
    EXPECT_EQ(0u, queue.PendingCount());
    EXPECT_EQ(0u, queue.ProcessPending());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(queue.Post(id, kWmUser + 144)) << "ids are never reused";
    EXPECT_FALSE(queue.Send(id, kWmUser + 144, 0, 0));
}

TEST(LoadingDialogTest, EndsAtTheFirstTickAfterTheTaskWhateverItReturns) {
    for (unsigned code : {0u, 259u}) {  // 259 is the "still running" exit code of the old design
        CLoadingDlg dialog([code](void*) { return code; }, nullptr, u"正在加载打印服务列表...");
        HeadlessLoadingHost host;
        // DoModal returns 1 once the task ends, whatever code the task returned, and that happens
        // at the first tick.
        EXPECT_EQ(1, dialog.DoModal(host)) << code;
        EXPECT_EQ(1, host.ticks) << code;
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST(LoadingDialogTest, WorkerSendReachesItsWindowWhileTheWaitIsShown) {
    UiThreadQueue& queue = UiThreadQueue::Instance();
    Window window;
    framework::UiWindowRegistration registration(&window);
    struct Record {
        int code;
        std::string text;
    };
    std::string seen;
    window.onMessage = [&](unsigned, uintptr_t, intptr_t lParam) {
        seen = reinterpret_cast<Record*>(lParam)->text;  // the worker's stack record, alive during the send
    };
    std::atomic<bool> sendReturned{false};
    auto task = [&](void* param) -> unsigned {
        // Sleeping 150 ms, longer than one tick, keeps the dialog waiting through at least two
        // ticks.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Record record{0, "services"};
        const auto id = *static_cast<WindowId*>(param);
        // The send blocks until the queue is handled on the dialog's thread, and the task cannot
        // end before that.
        queue.Send(id, kWmUser + 146, 0, reinterpret_cast<intptr_t>(&record));
        sendReturned = true;
        return 0;
    };
    WindowId id = registration.Id();
    CLoadingDlg dialog(task, &id, u"正在加载打印服务列表...");
    HeadlessLoadingHost host;
    EXPECT_EQ(1, dialog.DoModal(host));
    EXPECT_EQ("services", seen);
    EXPECT_TRUE(sendReturned) << "the dialog closed only after the send was handled";
    EXPECT_GE(host.ticks, 2);
}

TEST(LoadingDialogTest, EscEndsTheWaitAtOnceAndTheLateReportStillArrivesOrIsDropped) {
    UiThreadQueue& queue = UiThreadQueue::Instance();
    auto alive = std::make_unique<Window>();
    auto gone = std::make_unique<Window>();
    auto aliveReg = std::make_unique<framework::UiWindowRegistration>(alive.get());
    auto goneReg = std::make_unique<framework::UiWindowRegistration>(gone.get());
    const WindowId ids[2] = {aliveReg->Id(), goneReg->Id()};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> posted{0};
    {
        CLoadingDlg dialog(
            [&, released](void*) -> unsigned {
                // The worker blocks until the test releases it, so it outlives the dialog.
                released.wait();
                for (WindowId id : ids) posted += queue.Post(id, kWmUser + 144) ? 1 : 0;
                return 0;
            },
            nullptr, u"正在删除流水因子...");
        HeadlessLoadingHost host;
        // A cancel after 150 ms ends the wait with 2 while the task is still blocked.
        host.cancelAfterMs = 150;
        EXPECT_EQ(2, dialog.DoModal(host));
    }                 // the dialog is gone; its worker is not
    goneReg.reset();  // one of the asking windows closes too
    release.set_value();
    // The test waits until a post has been counted or queued, then 20 ms more, so both posts are
    // tried before the queue is processed.
    while (posted == 0 && queue.PendingCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.ProcessPending();
    // Only the window that is still registered receives the late message.
    EXPECT_EQ(std::vector<unsigned>{kWmUser + 144}, alive->messages);
    EXPECT_TRUE(gone->messages.empty());
    EXPECT_EQ(1, posted.load()) << "the post to the closed window was refused";
}

TEST(LoadingDialogTest, NoTaskOrNoThreadIsReportedAndNothingRuns) {
    {
        CLoadingDlg dialog(nullptr, nullptr, u"x");
        HeadlessLoadingHost host;
        host.cancelAfterMs = 0;
        // With no task the dialog shows kLoadingNoTask and ends with 2.
        EXPECT_EQ(2, dialog.DoModal(host));
        EXPECT_EQ(std::vector<std::u16string>{kLoadingNoTask}, host.messages);
    }
    std::atomic<bool> ran{false};
    CLoadingDlg dialog([&](void*) -> unsigned { return ran = true, 0u; }, nullptr, u"x");
    // This forces the thread start to fail, so the task never runs and the dialog reports
    // kLoadingThreadFailed.
    dialog.SetThreadStartFails(true);
    HeadlessLoadingHost host;
    host.cancelAfterMs = 0;
    EXPECT_EQ(2, dialog.DoModal(host));
    EXPECT_EQ(std::vector<std::u16string>{kLoadingThreadFailed}, host.messages);
    EXPECT_FALSE(ran);
}

// The leftmost column with dark text pixels.
int TextLeft(gdi::CDC& dc) {
    // The scan goes column by column, so the first dark pixel found is in the leftmost column;
    // dark means red and green are both below 100, and -1 means no dark pixel was found.
    for (int x = 0; x < dc.GetWidth(); ++x)
        for (int y = 0; y < dc.GetHeight(); ++y) {
            Gdiplus::Color c;
            dc.GetBitmap()->GetPixel(x, y, &c);
            if (c.GetR() < 100 && c.GetG() < 100) return x;
        }
    return -1;
}

TEST(LoadingDialogTest, TextMovesRightOfThePictureAndStartsAtTheMarginWithout) {
    CLoadingDlg dialog([](void*) { return 0u; }, nullptr, u"正在同步云端...");
    // With no frames, only the text is drawn, starting near the left margin.
    dialog.SetFrames({});
    std::u16string error;
    ASSERT_TRUE(dialog.Open(error));
    gdi::CDC dc(kLoadingWidth, kLoadingHeight);
    dialog.Paint(&dc, kLoadingWidth, kLoadingHeight);
    Gdiplus::Color bg;
    dc.GetBitmap()->GetPixel(2, 2, &bg);
    // Point (2, 2) is off the text, so it shows the background color.
    EXPECT_EQ(win::RGB(204, 206, 219), bg.ToCOLORREF());
    const int bare = TextLeft(dc);
    EXPECT_GE(bare, 15);
    EXPECT_LT(bare, 19);

    auto frame = std::make_shared<Gdiplus::Bitmap>(32, 32, Gdiplus::PixelFormat24bppRGB);  // black
    // Two black 32-pixel frames make the picture's left edge the leftmost dark column.
    dialog.SetFrames({frame, frame});
    dialog.Paint(&dc, kLoadingWidth, kLoadingHeight);
    EXPECT_EQ(15, TextLeft(dc)) << "the picture at x = 15";
    Gdiplus::Color c;
    // Just past the picture, at mid-height, the pixel is still background, so the text does not
    // start right after the frame.
    dc.GetBitmap()->GetPixel(15 + 32 + 5, kLoadingHeight / 2, &c);
    EXPECT_EQ(win::RGB(204, 206, 219), c.ToCOLORREF()) << "the text starts at frame width + 30";
    // One tick moves on to the second of the two frames.
    dialog.Tick();
    EXPECT_EQ(1, dialog.FrameIndex());
}

}  // namespace
