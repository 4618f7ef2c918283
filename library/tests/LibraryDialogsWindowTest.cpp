// The label library's dialogs as windows under Xvfb: each opens, takes typed
// input (the name boxes' character filter through real key events), refuses
// what its OK rule refuses and closes with OK. Screenshots go to
// build/<preset>/artifacts/library_*.png.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "library/ClassDialogs.h"
#include "library/NameDialogs.h"
#include "library/wx/LibraryDialogsWx.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/dialogs/testing/WxDialogDriver.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;
using wxdialogtest::Click;
using wxdialogtest::Settle;
using wxdialogtest::Snapshot;
using wxdialogtest::WhenModal;

namespace {

// Looks up the control by id among the dialog's children. It returns null when the id is absent or
// the control isn't a text box.
wxTextCtrl* Box(wxWindow& dlg, int id) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)); }

// Types into the box as a user would: focus, then key presses.
void TypeInto(wxWindow& dlg, int id, const char* text) {
    wxTextCtrl* box = Box(dlg, id);
    ASSERT_NE(box, nullptr) << id;
    // Focus and caret at the end come first, so the simulated keys append to what is already there
    // and pass through the box's key handling.
    box->SetFocus();
    box->SetInsertionPointEnd();
    Settle();
    wxUIActionSimulator keys;
    // The characters go through the box's key handling like typed input, unlike ChangeValue, which
    // sets the text directly.
    keys.Text(text);
    Settle();
}

// Selects the tree item with this text (depth first).
bool SelectInTree(wxWindow& dlg, int treeId, const wxString& text) {
    // The first match in depth-first order from the root is selected. The result is false when the
    // tree control is missing or no item has the text.
    auto* tree = dynamic_cast<wxTreeCtrl*>(dlg.FindWindow(treeId));
    if (!tree) return false;
    std::function<bool(const wxTreeItemId&)> walk = [&](const wxTreeItemId& item) {
        if (tree->GetItemText(item) == text) {
            tree->SelectItem(item);
            return true;
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie))
            if (walk(c)) return true;
        return false;
    };
    return walk(tree->GetRootItem());
}

wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

// The dialog's picture once what the step changed has been laid out and drawn.
void Shot(wxDialog& d, const std::string& name) {
    wxTheApp->ProcessIdle();  // the tree lays its items out when idle
    // Refresh followed by Update forces the repaint to happen now rather than later.
    d.Refresh();
    d.Update();
    Settle();
    Snapshot(d, name);
}

class LibraryDialogsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tarnok-libwin-XXXXXX").string();
        base_ = ::mkdtemp(tmpl.data());
        root_ = base_ / "UserLabels";
        // Every test starts from 北京/海淀, 中国 and 中国/taken.vmq, so the pickers, duplicate checks and
        // copy names have something to work on.
        fs::create_directories(root_ / "北京/海淀");
        fs::create_directories(root_ / "中国");
        std::ofstream(root_ / "中国/taken.vmq") << "x";
        // The dialogs have no parent window and report through ui_, so their balloons and messages
        // land in ui_.shown as in the headless tests.
        dialogs_ = MakeWxLibraryDialogs(nullptr, ui_);
    }
    void TearDown() override { fs::remove_all(base_); }
    std::u16string Root() const { return Utf8StringToWide(root_.string()); }
    std::u16string At(const char* rel) const { return Utf8StringToWide((root_ / rel).string()); }
    std::u16string Text(wxWindow& dlg, int id) { return FromWx(Box(dlg, id)->GetValue()); }

    fs::path base_, root_;
    ScriptedDialogService ui_;
    std::unique_ptr<LibraryDialogs> dialogs_;
};

TEST_F(LibraryDialogsWindow, NameDialogFiltersTypingAndChecksOk) {
    // The step runs inside the dialog that AskName below opens, selected by the dialog's resource
    // id, so its checks see the live window.
    WhenModal step(CFileNameDlg::IDD, [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), W("请输入名称"));
        EXPECT_EQ(Text(d, 15063), u"旧名");
        Box(d, 15063)->Clear();
        // The filter drops '.' and ':', and each shows a kMsgRefusedChar balloon, hence two
        // entries in ui_.shown.
        TypeInto(d, 15063, "a.b:c-1_");
        EXPECT_EQ(Text(d, 15063), u"abc-1_");  // the full stop and the colon were dropped
        ASSERT_EQ(ui_.shown.size(), 2u);
        EXPECT_EQ(ui_.shown[0].text, kMsgRefusedChar);
        EXPECT_EQ(ui_.shown[0].controlId, 15063);
        // ChangeValue sets the text without key events, as a paste would, so only OK's whole-name
        // check applies.
        Box(d, 15063)->ChangeValue("..");  // pasted: not filtered, refused whole on OK
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), kMsgUnsafeName);
        Box(d, 15063)->ChangeValue(W("库存"));
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"名称已存在！");
        // After two refusals the dialog is still modal and waiting.
        ASSERT_TRUE(d.IsModal());
        Box(d, 15063)->ChangeValue(W("新.名"));  // a pasted full stop is fine
        Shot(d, "library_name");
        Click(d, wxID_OK);
    });
    std::u16string name;
    // AskName returns true and hands back the name accepted on the last OK.
    ASSERT_TRUE(dialogs_->AskName(u"旧名", {u"库存"}, name));
    EXPECT_EQ(name, u"新.名");
}

TEST_F(LibraryDialogsWindow, CopyDialogProposesAFreeName) {
    WhenModal step(CCopyDlg::IDD, [&](wxDialog& d) {
        // "taken" is proposed from taken.vmq, which already exists in 中国. The first OK is
        // therefore refused, and typing "2" appends to give taken2.
        EXPECT_EQ(Text(d, 1005), u"taken");
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"标签名称重复！");
        TypeInto(d, 1005, "2");
        Shot(d, "library_copy");
        Click(d, wxID_OK);
    });
    std::u16string path;
    ASSERT_TRUE(dialogs_->AskCopyName(At("中国"), u"taken.vmq", path));
    EXPECT_EQ(path, At("中国/taken2.vmq"));
}

TEST_F(LibraryDialogsWindow, CategoryPickerLeavesOutTheMovedCategory) {
    WhenModal step(CClassTreePro::IDD, [&](wxDialog& d) {
        auto* tree = dynamic_cast<wxTreeCtrl*>(d.FindWindow(1000));
        ASSERT_NE(tree, nullptr);
        // GetCount includes the root item; the moved 海淀 is left out.
        EXPECT_EQ(tree->GetCount(), 3u);  // 我的标签, 北京, 中国: 海淀 is being moved
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"请选择所属分类！");
        EXPECT_TRUE(SelectInTree(d, 1000, W("中国")));
        Shot(d, "library_pick");
        Click(d, wxID_OK);
    });
    std::u16string folder;
    ASSERT_TRUE(dialogs_->PickCategory(Root(), At("北京/海淀"), true, folder));
    EXPECT_EQ(folder, At("中国"));
}

TEST_F(LibraryDialogsWindow, NewCategoryPicksItsParent) {
    WhenModal step(CClassEditorLocalDlg::IDD, [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), W("新建类别"));
        EXPECT_EQ(Text(d, 14021), u"我的标签");  // the library itself until another is chosen
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"名称不能为空！");
        EXPECT_EQ(ui_.shown.back().controlId, 13227);
        {
            // The picker's handler is scoped to this block, so it only answers the picker opened
            // by the click below.
            WhenModal picker(CClassTreeLocalDlg::IDD, [&](wxDialog& p) {
                EXPECT_TRUE(SelectInTree(p, 15258, W("北京")));
                Shot(p, "library_pick_local");
                Click(p, wxID_OK);
            });
            Click(d, 14029);  // "选择": runs the picker over this dialog
        }
        EXPECT_EQ(Text(d, 14021), u"北京");
        Box(d, 13227)->ChangeValue(W("新类别"));
        Shot(d, "library_new_category");
        Click(d, wxID_OK);
    });
    std::u16string folder;
    // The editor only returns the folder path; the folder itself is not created.
    ASSERT_TRUE(dialogs_->NewCategory(Root(), {}, folder));
    EXPECT_EQ(folder, At("北京/新类别"));
    EXPECT_FALSE(fs::exists(root_ / "北京/新类别"));  // the caller creates it
}

TEST_F(LibraryDialogsWindow, ManagerAddsAndDeletesAndTellsTheSink) {
    std::vector<std::u16string> deleted;
    LibraryChangeSink sink;
    sink.deleted = [&](const std::u16string& p) { deleted.push_back(p); };
    WhenModal step(CClassListLocalDlg::IDD, [&](wxDialog& d) {
        Click(d, 15335);  // the root is selected: nothing to delete
        EXPECT_EQ(ui_.Last(), u"请选中一个类别！");
        EXPECT_TRUE(SelectInTree(d, 15258, W("北京")));
        // No answers are queued, so the confirmation is answered Yes and the folder is deleted at
        // once.
        Click(d, 15335);  // asked, answered Yes
        EXPECT_EQ(ui_.Last(), u"您确定要删除类别“北京”及其所属标签吗？");
        EXPECT_FALSE(fs::exists(root_ / "北京"));
        {
            WhenModal editor(CClassEditorLocalDlg::IDD, [&](wxDialog& e) {
                // The picker is accepted with its starting selection, the root, so the new
                // category goes directly under root_.
                WhenModal picker(CClassTreeLocalDlg::IDD, [&](wxDialog& p) { Click(p, wxID_OK); });
                Click(e, 14029);  // the root as parent
                Box(e, 13227)->ChangeValue(W("新"));
                Click(e, wxID_OK);
            });
            Click(d, 15333);
        }
        auto* tree = dynamic_cast<wxTreeCtrl*>(d.FindWindow(15258));
        EXPECT_EQ(tree->GetCount(), 3u);  // 我的标签, 新, 中国
        Shot(d, "library_manager");
        Click(d, wxID_CANCEL);
    });
    // ManageCategories returns the change count, here one deletion plus one addition. Only the
    // deletion reaches the sink.
    EXPECT_EQ(dialogs_->ManageCategories(Root(), sink), 2);
    EXPECT_TRUE(fs::is_directory(root_ / "新"));
    EXPECT_EQ(deleted, std::vector<std::u16string>{At("北京")});
}

TEST_F(LibraryDialogsWindow, SaveLabelDialogTakesCategoryAndName) {
    WhenModal step(CLabelEditorDlg::IDD, [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), W("保存标签"));
        TypeInto(d, 15000, "taken");
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"请选择类别！");
        {
            WhenModal picker(CClassTreeLocalDlg::IDD, [&](wxDialog& p) {
                EXPECT_TRUE(SelectInTree(p, 15258, W("中国")));
                Click(p, wxID_OK);
            });
            Click(d, 14029);
        }
        EXPECT_EQ(Text(d, 14021), u"中国");
        // In 中国 the typed "taken" collides with taken.vmq, so a message box refuses it.
        Click(d, wxID_OK);
        EXPECT_EQ(ui_.Last(), u"名称重复！");
        TypeInto(d, 15000, "2");
        Shot(d, "library_save_label");
        Click(d, wxID_OK);
    });
    std::u16string category, name, path;
    ASSERT_TRUE(RunSaveLabelDialog(nullptr, ui_, Root(), category, name, path));
    EXPECT_EQ(category, At("中国"));
    EXPECT_EQ(name, u"taken2");
    EXPECT_EQ(path, At("中国/taken2.vmq"));
}

TEST_F(LibraryDialogsWindow, SaveLabelDialogOnAnExistingLabelProposesItsCopyName) {
    WhenModal step(CLabelEditorDlg::IDD, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, 14021), u"中国");
        // The category box shows the label's own folder, and the name box is filled with the name
        // the call passes in.
        EXPECT_EQ(Text(d, 15000), u"taken-复制");
        Shot(d, "library_copy_label");
        Click(d, wxID_OK);
    });
    std::u16string path;
    ASSERT_TRUE(RunLabelEditorDialog(nullptr, ui_, Root(), At("中国/taken.vmq"), u"taken-复制", path));
    // The path is built from the label's folder plus the accepted name + ".vmq".
    EXPECT_EQ(path, At("中国/taken-复制.vmq"));
}

}  // namespace
