// The designer's dialogs as a user meets them in the real main frame: a
// refused entry shows its balloon tip with readable text (on screen, with the
// focus moved into the refused box and no window manager), a label saved
// into a category shows in "我的标签", and the data source and data set lists
// close with Esc and with their close button.
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/CommandIds.h"
#include "app/wx/LabelViewsWx.h"
#include "data/CDataSetDlg.h"
#include "data/CDataSourceDlg.h"
#include "editors/DialogHost.h"
#include "editors/PaperWizard.h"
#include "editors/wx/WxDialogHost.h"
#include "library/ClassDialogs.h"
#include "platform/dialogs/WxBalloonTip.h"
#include "platform/dialogs/testing/WxDialogDriver.h"

using tarnok::CUserLabelView;
using tarnok::CViewTree;
using namespace apptest;
using wxdialogtest::ClickCentre;
using wxdialogtest::WhenModal;
using wxtest::TypeInto;

namespace {

// Waits for the balloon tip, reads it off the screen and checks that it is
// there with dark text on its light ground; saves the picture.
void ExpectVisibleBalloon(const char* shot, const wxString& text) {
    ASSERT_TRUE(PumpUntil([] {
        wxWindow* tip = tarnok::CurrentBalloonTip();
        return tip && tip->IsShownOnScreen();
    })) << shot
        << ": no balloon";
    EXPECT_EQ(tarnok::CurrentBalloonText(), text);
    // The text is drawn once the tip has painted; the screen is read until it shows.
    int dark = 0, light = 0;
    PumpUntil([&] {
        wxWindow* tip = tarnok::CurrentBalloonTip();
        if (!tip) return false;
        const wxImage image = wxtest::ScreenImage(tip);
        dark = light = 0;
        for (int y = 2; y < image.GetHeight() - 2; ++y)
            for (int x = 2; x < image.GetWidth() - 2; ++x) {
                const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
                if (sum < 200) ++dark;
                if (sum > 650) ++light;
            }
        image.SaveFile(wxString::FromUTF8(wxtest::ArtifactPath(shot)), wxBITMAP_TYPE_PNG);
        return dark > 40;
    });
    EXPECT_GT(dark, 40) << shot << ": no text in the balloon";
    EXPECT_GT(light, dark) << shot << ": the balloon's ground is not light";
}

class DialogsSession : public DesignerWindowSession {
protected:
    CQOVProDoc* NewLabel() {
        dialogs.onPaperWizardShown = ConfirmPaperWizard;
        const size_t before = App().documents.size();
        frame->RunCommand(cmd::kFileNew);
        dialogs.onPaperWizardShown = nullptr;
        EXPECT_TRUE(PumpUntil([&] { return App().documents.size() == before + 1; }));
        return App().documents.size() == before + 1 ? App().documents.back().get() : nullptr;
    }
};

TEST_F(DialogsSession, ARefusedCornerRadiusShowsItsBalloonWithTextWhileTheBoxHasTheFocus) {
    bool checked = false;
    dialogs.onPaperWizardShown = [&](editors::WxDialogHost& h) {
        Pump(200);
        wxWindow* radius = h.Control(CPaperWizard::kRadius);
        wxWindow* ok = h.Control(editors::IDOK);
        ASSERT_TRUE(radius && ok);
        // 40 mm on the new 65 x 45 mm label: more than half its width.
        TypeInto(radius, "40");
        ClickCentre(ok);
        ExpectVisibleBalloon("balloon_paper_radius.png", wxString::FromUTF8("圆角半径不能超过宽度的1/2"));
        // The refused box has the focus, and the balloon stayed.
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == radius; }));
        EXPECT_TRUE(tarnok::CurrentBalloonTip() && tarnok::CurrentBalloonTip()->IsShownOnScreen());
        checked = true;
        wxtest::ClickUntil(h.Control(editors::IDCANCEL), [&] { return !h.IsModal(); });
    };
    frame->RunCommand(cmd::kFileNew);
    dialogs.onPaperWizardShown = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_TRUE(App().documents.empty());
}

TEST_F(DialogsSession, SavingAsksForACategoryWithABalloonAndTheSavedLabelShowsInMyLabels) {
    const std::string lib = tarnok::WideStringToUtf8(App().data.UserLabelsFolder());
    fs::create_directories(lib + "/食品");
    CQOVProDoc* doc = NewLabel();
    ASSERT_NE(doc, nullptr);
    using tarnok::library::CClassTreeLocalDlg;
    using tarnok::library::CLabelEditorDlg;
    bool saved = false;
    WhenModal save(CLabelEditorDlg::IDD, [&](wxDialog& d) {
        // OK with no category: the balloon says what is missing (OK again, with the focus in the
        // dialog, should the click come before the dialog took input).
        wxtest::ClickUntil(
            d.FindWindow(wxID_OK), [] { return tarnok::CurrentBalloonTip() != nullptr; },
            d.FindWindow(wxID_OK));
        ExpectVisibleBalloon("balloon_save_category.png", wxString::FromUTF8("请选择类别！"));
        // The category from the picker, a name, OK.
        WhenModal pick(CClassTreeLocalDlg::IDD, [&](wxDialog& p) {
            auto* tree = dynamic_cast<wxTreeCtrl*>(p.FindWindow(CClassTreeLocalDlg::IDC_TREE));
            ASSERT_NE(tree, nullptr);
            wxTreeItemIdValue cookie;
            const wxTreeItemId food = tree->GetFirstChild(tree->GetRootItem(), cookie);
            ASSERT_TRUE(food.IsOk());
            tree->SelectItem(food);
            wxtest::ClickUntil(p.FindWindow(wxID_OK), [&] { return !p.IsModal(); });
        });
        ClickCentre(d.FindWindow(CLabelEditorDlg::IDC_CHOOSE));
        Pump(100);
        TypeInto(d.FindWindow(CLabelEditorDlg::IDC_NAME), "new-label");
        wxtest::ClickUntil(d.FindWindow(wxID_OK), [&] { return !d.IsModal(); });
        saved = true;
    });
    frame->RunCommand(cmd::kSave);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(fs::exists(lib + "/食品/new-label.vmq"));
    // "我的标签" shows the saved label in its category.
    CUserLabelView* mine = frame->libraryPanes->mine;
    auto findLabel = [&]() -> wxTreeItemId {
        CViewTree* tree = mine->Tree();
        std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId item) -> wxTreeItemId {
            if (tree->GetItemText(item).StartsWith("new-label")) return item;
            wxTreeItemIdValue cookie;
            for (auto c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                if (auto found = find(c); found.IsOk()) return found;
            return wxTreeItemId();
        };
        return tree->GetRootItem().IsOk() ? find(tree->GetRootItem()) : wxTreeItemId();
    };
    ASSERT_TRUE(PumpUntil([&] { return findLabel().IsOk(); })) << "the saved label is not in 我的标签";
    EXPECT_TRUE(mine->Tree()->IsVisible(findLabel()));
    wxtest::SaveShot(frame, "designer_saved_label.png");
}

TEST_F(DialogsSession, TheDataSourceAndDataSetListsCloseWithEscAndTheirCloseButton) {
    ASSERT_NE(NewLabel(), nullptr);
    for (int command : {cmd::kDataSources, cmd::kDataSets}) {
        const int id = command == cmd::kDataSources ? static_cast<int>(tarnok::CDataSourceDlg::IDD)
                                                    : static_cast<int>(tarnok::CDataSetDlg::IDD);
        // Esc, as a user presses it in the list.
        bool closed = false;
        {
            WhenModal esc(id, [&](wxDialog& d) {
                wxWindow* list =
                    d.FindWindow(command == cmd::kDataSources ? int(tarnok::CDataSourceDlg::IDC_LIST)
                                                              : int(tarnok::CDataSetDlg::IDC_LIST));
                // Under load the key can reach the screen before the list has the focus:
                // press again, with the list focused, while the list stays open.
                closed = wxtest::GiveUntil([] { wxUIActionSimulator().Char(WXK_ESCAPE); },
                                           [&] { return !d.IsModal(); }, list);
            });
            frame->RunCommand(command);
        }
        EXPECT_TRUE(closed) << command << ": Esc did not close the list";
        // Its close button.
        closed = false;
        {
            WhenModal button(id, [&](wxDialog& d) {
                auto* close = dynamic_cast<wxButton*>(d.FindWindow(wxID_CANCEL));
                ASSERT_NE(close, nullptr) << command << ": no close button";
                EXPECT_EQ(close->GetLabel(), wxString::FromUTF8("关闭"));
                // Under load a click can reach the dialog before it takes input: click again
                // while it stays open.
                closed = wxtest::ClickUntil(close, [&] { return !d.IsModal(); });
            });
            frame->RunCommand(command);
        }
        EXPECT_TRUE(closed) << command << ": the close button did not close the list";
    }
}

}  // namespace
