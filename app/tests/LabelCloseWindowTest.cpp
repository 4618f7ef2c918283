// What the designer says when it will not take a label or is asked to close a
// changed one, in the real main frame under Xvfb with real input: a paste of
// damaged clipboard data shows the reader's message, and the close question
// offers 取消, so that answering nothing (its close box, 取消) keeps the label.
// Screenshots go to build/<preset>/artifacts/close_*.png.
#include <wx/button.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/DesignView.h"
#include "core/DShapes.h"
#include "labelfile/VMQCodec.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/UIHostPanel.h"
#include "ui/UICanvas.h"

using namespace apptest;
using namespace wxtest;

bool XAskWindowToClose(void* gtkWidget);

namespace {

// The program's message box on screen, if any.
wxGenericMessageDialog* ShownBox() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsShownOnScreen()) return box;
    return nullptr;
}

// Answers the next message box with answer(box) once it is on screen; keeps its text and buttons.
class BoxWatch {
public:
    std::function<void(wxGenericMessageDialog&)> answer;
    std::vector<wxString> texts, buttons;

    BoxWatch() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxGenericMessageDialog* box = ShownBox();
            if (!box || box == seen_) return;
            seen_ = box;
            texts.push_back(box->GetMessage());
            buttons.clear();
            for (wxWindow* child : box->GetChildren())
                if (auto* b = dynamic_cast<wxButton*>(child)) buttons.push_back(b->GetLabel());
            std::sort(buttons.begin(), buttons.end());
            Pump(100);
            SaveShot(box, "close_question.png");
            if (answer) answer(*box);
        });
        timer_.Start(50);
    }
    ~BoxWatch() { timer_.Stop(); }

private:
    wxTimer timer_;
    wxGenericMessageDialog* seen_ = nullptr;
};

class LabelCloseSession : public DesignerWindowSession {
protected:
    CQOVProDoc* doc = nullptr;
    CQOVClientView* view = nullptr;

    // A new label through File New, its paper wizard confirmed with a click on OK; the message
    // boxes from here on are shown for real.
    void OpenNewLabel() {
        dialogs.onPaperWizardShown = ConfirmPaperWizard;
        frame->RunCommand(cmd::kFileNew);
        dialogs.onPaperWizardShown = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return App().documents.size() == 1; }));
        doc = App().documents.front().get();
        view = frame->ViewOf(doc);
        ASSERT_NE(view, nullptr);
        Pump(200);
        dialogs.unattended = false;
    }
    bool Open() {
        return std::any_of(App().documents.begin(), App().documents.end(),
                           [&](const auto& d) { return d.get() == doc; });
    }
};

TEST_F(LabelCloseSession, PastingDamagedDataShowsTheReadersMessage) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    // Our own format on the clipboard, but cut short.
    std::vector<uint8_t> image;
    ASSERT_TRUE(tarnok::EncodeVMQ(doc->canvas.paper, doc->canvas.elements, image));
    image.resize(image.size() / 2);
    ASSERT_TRUE(view->Host()->SetClipboardData(tarnok::kClipboardFormat, image));

    BoxWatch watch;
    watch.answer = [](wxGenericMessageDialog& box) {
        wxWindow* ok = box.FindWindow(wxID_OK);
        if (ok)
            ClickUntil(
                ok, [&] { return !box.IsModal(); }, ok);
    };
    ASSERT_TRUE(FocusInto(view->Host()));
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return !watch.texts.empty() && !ShownBox(); }, 10000)) << "no message";
    EXPECT_EQ(watch.texts[0], wxString::FromUTF8("标签文件已损坏！"));
    EXPECT_TRUE(doc->canvas.elements.empty());
}

// The close question of a changed label, answered in each way a user can: its own close box (what
// a window manager sends for the title bar's X), 取消 and 否.
TEST_F(LabelCloseSession, TheCloseQuestionKeepsTheLabelUnlessAnsweredNo) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    doc->canvas.AddElement(
        std::make_unique<tarnok::DBox>(&doc->canvas.paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}));
    doc->canvas.PushUndo(2);
    ASSERT_TRUE(doc->canvas.IsModified());

    const struct {
        const char* how;
        std::function<void(wxGenericMessageDialog&)> answer;
        bool staysOpen;
    } cases[] = {
        {"close box",
         [](wxGenericMessageDialog& b) {
             GiveUntil([&] { XAskWindowToClose(b.GetHandle()); }, [&] { return !b.IsModal(); });
         },
         true},
        {"取消",
         [](wxGenericMessageDialog& b) {
             wxWindow* cancel = b.FindWindow(wxID_CANCEL);
             if (cancel)
                 ClickUntil(
                     cancel, [&] { return !b.IsModal(); }, cancel);
         },
         true},
        {"否",
         [](wxGenericMessageDialog& b) {
             wxWindow* no = b.FindWindow(wxID_NO);
             if (no)
                 ClickUntil(
                     no, [&] { return !b.IsModal(); }, no);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        BoxWatch watch;
        watch.answer = c.answer;
        ChooseFromMenu(frame, 'f', 'c');  // 文件 > 关闭
        ASSERT_TRUE(PumpUntil([&] { return !watch.texts.empty() && !ShownBox(); }, 10000)) << "no question";
        EXPECT_EQ(watch.texts[0], wxString::FromUTF8("设计器中的标签已改变，是否保存更改？"));
        std::vector<wxString> expected{wxString::FromUTF8(tarnok::kMsgYes),
                                       wxString::FromUTF8(tarnok::kMsgNo),
                                       wxString::FromUTF8(tarnok::kMsgCancel)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(watch.buttons, expected);
        Pump(200);
        EXPECT_EQ(Open(), c.staysOpen);
        if (!c.staysOpen) break;
        EXPECT_TRUE(doc->canvas.IsModified());
        EXPECT_EQ(doc->canvas.elements.size(), 1u);
        EXPECT_EQ(frame->ViewOf(doc), view) << "the label's tab is gone";
    }
}

}  // namespace
