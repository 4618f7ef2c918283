// The label picker as the host program opens it: the print window's kernel asks
// for a label (ChooseLabel) and the host's picker window shows the add-in's
// label folder. Driven with real X input under Xvfb: a click on "确定" with the
// root selected is refused with the program's message box, Enter refreshes the
// tree instead of confirming, and a label clicked and confirmed comes back as
// its path. Screenshot: artifacts/addin_label_picker.png.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "addin/host/HostDialogs.h"
#include "addin/host/LocalHostWindows.h"
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/CLabelTreeDlg.h"
#include "addin/kernel/UILocalPreview.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace tarnok;
using wxdialogtest::ClickCentre;
using wxdialogtest::ClickTreeItem;
using wxdialogtest::WhenModal;
using wxtest::PumpUntil;

wxString U(const char* text) { return wxString::FromUTF8(text); }

// The picker's buttons keep the dialog's own ids: "确定" 1, "取消" 2.
constexpr int kOk = 1;
constexpr int kCancel = 2;

bool BoxOpen() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsShown()) return true;
    return false;
}

// Answers the program's message boxes with a real Return key and keeps their texts.
class MessageBoxes : public wxTimer {
public:
    MessageBoxes() { Start(30); }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
            if (!box || !box->IsModal() || !box->IsShownOnScreen() || box == answering_) continue;
            wxWindow* ok = box->FindWindow(box->GetAffirmativeId());
            // The box gives its button the keyboard once it is up.
            if (!ok || !ok->HasFocus()) continue;
            answering_ = box;
            texts.push_back(box->GetMessage());
            wxUIActionSimulator().Char(WXK_RETURN);
        }
    }
    std::vector<wxString> texts;

private:
    wxWindow* answering_ = nullptr;
};

std::vector<wxString> TreeTexts(wxTreeCtrl* tree) {
    std::vector<wxString> texts;
    std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& item) {
        texts.push_back(tree->GetItemText(item));
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            walk(c);
    };
    if (tree->GetRootItem().IsOk()) walk(tree->GetRootItem());
    return texts;
}

TEST(LabelPickerWindow, RootRefusedEnterRefreshesAndAClickedLabelIsReturned) {
    const fs::path root = fs::temp_directory_path() / ("addin-label-picker-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root.string()));
    ASSERT_TRUE(MakeAddinFolders(folders));
    const fs::path labels = fs::path(WideStringToUtf8(folders.userLabelsFolder));
    fs::create_directories(labels / "仓库");
    fs::create_directories(labels / "样品");  // empty until the refresh
    vmq::Image image = runtest::Label();
    runtest::Text(image, "Name");
    runtest::WriteLabel(image, (labels / "仓库" / "货架标签.vmq").string());
    runtest::WriteLabel(image, (labels / "仓库" / "周转箱.vmq").string());
    runtest::WriteLabel(image, (labels / "loose.vmq").string());  // not in a category: not shown

    // The host's print window over a one-row job, as the program opens it.
    HostKernelDialogs dialogs;
    PrintJob job;
    job.mode = 1;
    job.labelKey = Utf8StringToWide((labels / "仓库" / "货架标签.vmq").string());
    job.labelBytes = runtest::Bytes(image);
    job.printData = R"([{"Name":"a"}])";
    auto* window = new CQOVPreviewLocal(&job, nullptr, &dialogs, folders);
    ASSERT_TRUE(window->Open());
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));

    MessageBoxes boxes;
    WhenModal picker(CLabelTreeDlg::kDialogId, [&](wxDialog& dlg) {
        auto* tree = dynamic_cast<wxTreeCtrl*>(dlg.FindWindow(CLabelTreeDlg::kTreeId));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(dlg.GetTitle(), U("请选择标签"));
        EXPECT_EQ(wxGetTopLevelParent(dlg.GetParent()), window) << "the picker belongs to the host's window";
        // Names in the Chinese collation of the ANSI code page: 货 (huo) before 周 (zhou).
        EXPECT_EQ(TreeTexts(tree),
                  (std::vector<wxString>{U("我的标签"), U("仓库"), U("货架标签"), U("周转箱")}));
        EXPECT_EQ(tree->GetItemText(tree->GetSelection()), U("我的标签"));

        // The root is selected: "确定" is refused with the message, the picker stays.
        ASSERT_TRUE(ClickCentre(dlg.FindWindow(kOk)));
        ASSERT_TRUE(PumpUntil([&] { return boxes.texts.size() == 1 && !BoxOpen(); }, 15000));
        EXPECT_EQ(boxes.texts[0], U("请选择叶子节点！"));
        ASSERT_TRUE(dlg.IsModal());

        // Enter with a label selected refreshes (the new category shows) and does not confirm.
        ASSERT_TRUE(ClickTreeItem(tree, U("周转箱")));
        runtest::WriteLabel(image, (labels / "样品" / "样品标签.vmq").string());
        // Enter again, with the tree focused, should the key reach the screen before the tree has
        // it (a second refresh reads the same tree).
        ASSERT_TRUE(wxtest::GiveUntil([] { wxUIActionSimulator().Char(WXK_RETURN); },
                                      [&] { return TreeTexts(tree).size() == 6; }, tree))
            << "Enter did not refresh";
        EXPECT_EQ(TreeTexts(tree), (std::vector<wxString>{U("我的标签"), U("仓库"), U("货架标签"),
                                                          U("周转箱"), U("样品"), U("样品标签")}));
        ASSERT_TRUE(dlg.IsModal()) << "Enter confirmed the picker";
        EXPECT_TRUE(boxes.texts.size() == 1) << "Enter ran the OK checks";

        ASSERT_TRUE(ClickTreeItem(tree, U("货架标签")));
        wxdialogtest::Snapshot(dlg, "addin_label_picker");
        ASSERT_NE(dlg.FindWindow(kOk), nullptr);
        wxtest::ClickUntil(dlg.FindWindow(kOk), [&] { return !dlg.IsModal(); });
    });
    std::u16string chosen = u"-";
    window->CallAfter([&] { chosen = window->Preview()->ChooseLabel(); });
    ASSERT_TRUE(PumpUntil([&] { return chosen != u"-"; }, 60000)) << "the picker did not return";
    EXPECT_EQ(chosen, Utf8StringToWide((labels / "仓库" / "货架标签.vmq").string()));
    EXPECT_EQ(boxes.texts.size(), 1u);

    // Cancel forgets the choice.
    WhenModal cancel(CLabelTreeDlg::kDialogId, [&](wxDialog& dlg) {
        ASSERT_NE(dlg.FindWindow(kCancel), nullptr);
        wxtest::ClickUntil(dlg.FindWindow(kCancel), [&] { return !dlg.IsModal(); });
    });
    chosen = u"-";
    window->CallAfter([&] { chosen = window->Preview()->ChooseLabel(); });
    ASSERT_TRUE(PumpUntil([&] { return chosen != u"-"; }, 60000));
    EXPECT_EQ(chosen, u"");

    window->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    fs::remove_all(root);
}

}  // namespace
