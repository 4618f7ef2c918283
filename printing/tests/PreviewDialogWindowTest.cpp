// The print dialog as a real window under Xvfb: opened on a label and 1,000
// rows, a screenshot written as an artifact (artifacts/print_dialog.png), and
// the page list scrolled with real wheel events from the X server.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/framework/UIHostPanel.h"
#include "platform/framework/UiThreadQueue.h"
#include "platform/framework/WxUiQueue.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/wx/LoadingWindow.h"
#include "printing/wx/PreviewDialog.h"
#include "ui/UILabel.h"

using namespace tarnok;
using wxtest::Pump;
using wxtest::PumpUntil;

bool XWheelNotch(bool up);  // ui/tests/XWheel.cpp

namespace {

class PreviewWindowTest : public storetest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        vmq::Image image = runtest::Label();
        runtest::Text(image, "A");
        vmq::Barcode1DRecord& code = runtest::Code128(image, "A", 900);
        code.x = 600;
        job.mode = 1;
        job.labelBytes = runtest::Bytes(image);
        job.printData = "[";
        for (int i = 0; i < 1000; ++i)
            job.printData += std::string(i ? "," : "") + "{\"A\":\"NO-" + std::to_string(1000 + i) + "\"}";
        job.printData += "]";
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        Pump(50);
        ProgramFolderTest::TearDown();
    }

    PrintJob job;
    CQOVPreviewPro controller{0, &job};
    PreviewDialog* dialog = nullptr;
};

TEST_F(PreviewWindowTest, OpensOnAThousandRowsAndScrollsWithTheWheel) {
    dialog = new PreviewDialog(nullptr, controller);
    dialog->OpenModeless();
    dialog->Raise();
    framework::UIHostPanel* panel = dialog->HostPanel();
    ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen() && panel->PaintCount() > 0; }));
    Pump(300);  // the maximised size settles
    UIBasePrint* list = controller.PageList();
    ASSERT_EQ(1000u, list->Pages().ItemCount());
    EXPECT_EQ(u"总计：1000 张标签", controller.TotalLabel()->GetText());
    EXPECT_EQ(u"打印数据加载成功！", controller.StatusLabel()->GetText());
    ASSERT_TRUE(list->HasThumb());
    EXPECT_EQ(panel->GetClientSize().x - 300, list->GetWidth()) << "the page list fills the rest";

    // The screen shows the frame: the tiles' grey background right of the left column.
    panel->Refresh();
    panel->Update();
    Pump(200);
    const wxSize size = panel->GetClientSize();
    wxImage image = wxtest::ScreenImage(panel);
    const std::string path = wxtest::ArtifactPath("print_dialog.png");
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    EXPECT_EQ(246, image.GetRed(250, 10)) << "the left column's top panel";
    const int bgX = 300 + 1, bgY = size.y / 2;  // the list background at the edge of the tile frame
    EXPECT_EQ(82, image.GetRed(bgX, bgY));
    EXPECT_EQ(89, image.GetBlue(bgX, bgY));

    // Real wheel notches over the page list: each moves the thumb 10 pixels.
    wxUIActionSimulator sim;
    sim.MouseMove(panel->wxWindow::ClientToScreen(wxPoint(300 + list->GetWidth() / 2, size.y / 2)));
    Pump(50);
    const int thumbTop = list->ThumbRect().top;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(XWheelNotch(false));
    ASSERT_TRUE(PumpUntil([&] { return list->ThumbRect().top == thumbTop + 30; }))
        << "thumb at " << list->ThumbRect().top;
    EXPECT_LT(list->ContentTop(), 0);
    EXPECT_GT(list->FirstVisibleItem(), 0) << "later pages are on screen";
    ASSERT_TRUE(XWheelNotch(true));
    ASSERT_TRUE(PumpUntil([&] { return list->ThumbRect().top == thumbTop + 20; }));
}

// Esc pressed on the real keyboard while the modal dialog prints to a TCP peer: the page being sent
// finishes and is logged, the next one is never sent, and only then does the dialog close.
TEST_F(PreviewWindowTest, EscDuringARunStopsItBetweenPagesAndThenCloses) {
    runtest::PrintPeer peer;
    CIniFile ini(GetProgramIniPath());
    runtest::ChooseNetworkTarget(ini, peer.port());
    job.printData = R"([{"A":"one"},{"A":"two"},{"A":"three"}])";  // interval 1 s (the default)

    dialog = new PreviewDialog(nullptr, controller);
    bool hiddenWhilePrinting = false;
    // Esc while the run goes, again while the run has not taken it: a key that reached the screen
    // before the dialog had the focus is lost. The run pumps the window's events itself, so the
    // keys come from a timer inside its loop.
    wxTimer esc;
    esc.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (controller.IsPrinting() && !controller.StopRequested()) wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    // Started from inside the modal loop once the dialog is on screen with the focus, as a click
    // on the print button is.
    wxTheApp->CallAfter([&] {
        wxtest::FocusInto(dialog->HostPanel(), 5000);
        esc.Start(250);
        controller.OnClick(controller.FindControl(kIdPrint));
        esc.Stop();
    });
    dialog->Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
        if (!e.IsShown() && controller.IsPrinting()) hiddenWhilePrinting = true;
        e.Skip();
    });
    // Should the Esc be lost, the run would end normally and the dialog stay open: end it so the
    // test fails instead of hanging.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog->IsModal() && !controller.IsPrinting()) dialog->EndModal(wxID_ABORT);
    });
    guard.Start(10000, wxTIMER_ONE_SHOT);
    const int result = dialog->RunModal();
    EXPECT_EQ(kDialogCancel, result);
    EXPECT_FALSE(hiddenWhilePrinting);
    EXPECT_EQ(1u, peer.Jobs().size());
    EXPECT_EQ(PrintRunResult::End::Stopped, controller.LastRun().end);
    const std::string log = dir_ + "/Files/Logs/" + runtest::kLabelId + ".db";
    EXPECT_EQ("1", Sql(log, "SELECT count(*) FROM b_LogDetail")) << "the page that was sent is logged";
}

// The wait dialog as a real modal window: a worker's sent message is handled by its window while the
// wait is shown, and the dialog closes once the task has returned.
TEST(LoadingWindowTest, WorkerSendIsHandledInsideTheModalLoop) {
    struct Target : framework::UiMessageTarget {
        intptr_t HandleUiMessage(unsigned message, uintptr_t, intptr_t lParam) override {
            got = message;
            text = *reinterpret_cast<const std::string*>(lParam);
            return 1;
        }
        unsigned got = 0;
        std::string text;
    } target;
    framework::UiWindowRegistration registration(&target);
    const framework::WindowId id = registration.Id();
    std::atomic<bool> sendDone{false};
    CLoadingDlg dialog(
        [&](void*) -> unsigned {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string reply = "labels";  // on the worker's stack: alive only during the send
            framework::UiThreadQueue::Instance().Send(id, 0x400 + 103, 0, reinterpret_cast<intptr_t>(&reply));
            sendDone = true;
            return 259;
        },
        nullptr, u"正在加载云端标签列表...");
    LoadingWindow window;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(1, dialog.DoModal(window));
    EXPECT_EQ(0x400u + 103, target.got);
    EXPECT_EQ("labels", target.text);
    EXPECT_TRUE(sendDone);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
