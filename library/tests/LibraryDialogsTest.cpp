// The label library's name and category dialogs, headless: the OK rules with
// their exact balloons and messages, the category trees over a temporary
// folder tree, and the category manager's changes on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/TextHelpers.h"
#include "library/ClassDialogs.h"
#include "library/NameDialogs.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;

namespace {

// Converts UTF-16 text to UTF-8 so assertions and trace messages can compare with and print UTF-8
// literals.
std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }

// Answers the nested dialogs: picks the category named by its display text, or edits.
struct ScriptedRunner : ClassDialogRunner {
    // The picker's script; when it is left empty, RunTreeLocal returns false, which the dialogs
    // treat as Cancel.
    std::function<bool(CClassTreeLocalDlg&)> treeLocal;
    std::function<bool(CClassEditorLocalDlg&)> editor;
    bool RunTreeLocal(CClassTreeLocalDlg& dlg) override {
        // OnInitDialog runs before the script, as a modal run would, so the script sees the
        // picker's tree already built from the folders on disk.
        dlg.OnInitDialog();
        return treeLocal && treeLocal(dlg);
    }
    bool RunEditor(CClassEditorLocalDlg& dlg) override {
        // The editor is initialised first too, so its title and its parent and name boxes are
        // filled before the script edits them; an empty script means Cancel.
        dlg.OnInitDialog();
        return editor && editor(dlg);
    }
};

// The item whose texts from the root down are `display` ("我的标签>a>b"), -1 when none.
int FindItem(const CategoryTree& tree, const std::u16string& display) {
    // Rebuilds each item's display path by following parent indices upward and prepending each
    // text. For example, 海淀 (parent 北京, whose parent is the root) gives 我的标签>北京>海淀. The first item
    // that matches wins.
    for (size_t i = 0; i < tree.items.size(); ++i) {
        std::u16string s;
        // The climb stops at a negative parent index, which ends the chain at the top-level item.
        for (int j = static_cast<int>(i); j >= 0; j = tree.items[j].parent)
            s = tree.items[j].text + (s.empty() ? u"" : u">") + s;
        if (s == display) return static_cast<int>(i);
    }
    return -1;
}

// Every item as "depth:text", in tree order.
std::string Outline(const CategoryTree& tree) {
    std::string out;
    // Walks depth first from the virtual parent -1, writing each child before its own children, so
    // the string follows the order Children() returns. For example, a root holding 北京 (with 海淀)
    // and 中国 gives "0:我的标签 1:北京 2:海淀 1:中国".
    std::function<void(int, int)> walk = [&](int item, int depth) {
        for (int c : tree.Children(item)) {
            out += (out.empty() ? "" : " ") + std::to_string(depth) + ":" + U8(tree.items[c].text);
            walk(c, depth + 1);
        }
    };
    walk(-1, 0);
    return out;
}

class LibraryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX suffix in place in tmpl's buffer and creates the folder, so
        // each test works on its own tree.
        std::string tmpl = (fs::temp_directory_path() / "tarnok-classdlg-XXXXXX").string();
        base_ = ::mkdtemp(tmpl.data());
        // The dialogs are pointed at root_ rather than base_, so a test can delete the label
        // folder itself and TearDown still removes everything.
        root_ = base_ / "UserLabels";
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(base_); }
    void Touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        // The temporary stream writes one byte and closes at the end of the statement, so the file
        // exists before the next call.
        std::ofstream(root_ / rel) << "x";
    }
    void Dir(const std::string& rel) { fs::create_directories(root_ / rel); }
    std::u16string Root() const { return Utf8StringToWide(root_.string()); }
    std::u16string At(const std::string& rel) const { return Utf8StringToWide((root_ / rel).string()); }
    std::string Root8() const { return root_.string(); }
    // Searches newest first, so when one box got several balloons the latest wins. An empty result
    // means the box got none, and it differs from every expected message.
    std::u16string LastBalloon(int id) const {
        for (auto it = ui_.shown.rbegin(); it != ui_.shown.rend(); ++it)
            if (it->controlId == id) return it->text;
        return {};
    }

    fs::path base_, root_;
    // Records every balloon and message box the dialogs show in `shown`. Tests clear it between
    // steps so that Last and LastBalloon see only the current step.
    ScriptedDialogService ui_;
    ScriptedRunner runner_;
};

// Each row pairs a typed character with whether the keystroke filter drops it. The nine characters
// listed in kMsgRefusedChar plus the full stop are refused; hyphen, underscore, digit, CJK, space
// and letter pass.
TEST(NameBoxes, TypedCharacterFilter) {
    struct Row {
        char16_t c;
        bool refused;
    } rows[] = {{u'.', true},  {u'"', true},   {u'*', true},  {u'/', true}, {u':', true},  {u'<', true},
                {u'>', true},  {u'?', true},   {u'\\', true}, {u'|', true}, {u'-', false}, {u'_', false},
                {u'7', false}, {u'标', false}, {u' ', false}, {u'a', false}};
    // The code unit is streamed as an int, so a failing row names its character even where it
    // can't be printed.
    for (const Row& r : rows) EXPECT_EQ(IsRefusedNameChar(r.c), r.refused) << static_cast<int>(r.c);
    // The message is pinned exactly, including its CRLF line break between the sentence and the
    // character list.
    EXPECT_EQ(U8(kMsgRefusedChar), "文件名不能包含任何下列字符:\r\n\\ / : * ? \" < > |");
}

// A pasted name is checked whole on OK in every dialog that takes one: a full
// stop is fine, a separator or a bare "." / ".." is refused on the name box.
TEST_F(LibraryDialogsTest, PastedNamesAreCheckedWholeOnOk) {
    // A real category folder lets the save dialog's result turn on the name it is given.
    Dir("类别");
    struct Row {
        const char16_t* name;
        bool accepted;
    } rows[] = {{u"a.b", true},   {u"标签 v1.2", true}, {u"..", false},  {u".", false},
                {u"../x", false}, {u"a/b", false},      {u"a\\b", false}};
    // Fresh dialogs are built for each row, so nothing from an earlier OK carries over. All four
    // get the same name and are judged independently.
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.name));
        CFileNameDlg names(ui_);
        names.name = r.name;
        CCopyDlg copy(ui_, Root(), u"src.vmq");
        copy.name = r.name;
        CClassEditorLocalDlg editor(ui_, runner_, Root());
        editor.parentFolder = Root();
        editor.name = r.name;
        CLabelEditorDlg save(ui_, runner_, Root());
        save.categoryFolder = At("类别");
        save.name = r.name;
        // The four OnOK calls run left to right inside the braced initializer. Each is paired with
        // its dialog's name-box id, so a failure reports which dialog disagreed.
        const std::pair<bool, int> results[] = {{names.OnOK(), CFileNameDlg::IDC_NAME},
                                                {copy.OnOK(), CCopyDlg::IDC_NAME},
                                                {editor.OnOK(), CClassEditorLocalDlg::IDC_NAME},
                                                {save.OnOK(), CLabelEditorDlg::IDC_NAME}};
        for (const auto& [ok, box] : results) {
            EXPECT_EQ(ok, r.accepted) << box;
            if (!r.accepted) EXPECT_EQ(LastBalloon(box), kMsgUnsafeName) << box;
        }
        // Cleared so that the next row's LastBalloon can't find this row's balloons.
        ui_.shown.clear();
    }
}

TEST_F(LibraryDialogsTest, FileNameDialogOk) {
    CFileNameDlg dlg(ui_, u"旧名");
    EXPECT_EQ(U8(dlg.name), "旧名");
    // The match against takenNames is exact. "Stock" is refused, but "stock" and " 库存 " with
    // surrounding spaces pass.
    dlg.takenNames = {u"库存", u"Stock"};
    struct Row {
        const char16_t* name;
        const char16_t* balloon;  // nullptr: accepted
    } rows[] = {{u"", u"名称不能为空！"},
                {u"库存", u"名称已存在！"},
                {u"Stock", u"名称已存在！"},
                {u"stock", nullptr},
                {u" 库存 ", nullptr}};
    for (const Row& r : rows) {
        ui_.shown.clear();
        dlg.name = r.name;
        EXPECT_EQ(dlg.OnOK(), r.balloon == nullptr) << U8(r.name);
        if (r.balloon) {
            // Exactly one balloon per refusal: an empty name gets only the empty-name message, and
            // a taken name gets only the already-exists one.
            ASSERT_EQ(ui_.shown.size(), 1u);
            EXPECT_EQ(ui_.shown[0].text, r.balloon);
            EXPECT_EQ(ui_.shown[0].controlId, 15063);
        } else {
            EXPECT_TRUE(ui_.shown.empty());
            EXPECT_EQ(dlg.name, r.name);  // kept as typed, not trimmed
        }
    }
}

TEST_F(LibraryDialogsTest, CopyDialogProposesAndRefuses) {
    Touch("类别/taken.vmq");
    // The proposed name drops only the last extension: "a.b.vmq" becomes "a.b", and a name with no
    // dot is kept whole.
    EXPECT_EQ(U8(CCopyDlg(ui_, Root(), u"a.b.vmq").name), "a.b");
    EXPECT_EQ(U8(CCopyDlg(ui_, Root(), u"plain").name), "plain");

    // The proposal "taken" collides with taken.vmq in this folder, so the first OK is refused as a
    // duplicate label name.
    CCopyDlg dlg(ui_, At("类别"), u"taken.vmq");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(LastBalloon(1005), u"标签名称重复！");
    dlg.name.clear();
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(LastBalloon(1005), u"请输入标签名称！");
    dlg.name = u"taken (2)";
    ASSERT_TRUE(dlg.OnOK());
    // resultPath is the folder plus name + ".vmq"; the spaces and parentheses in the name are
    // kept.
    EXPECT_EQ(U8(dlg.resultPath), (root_ / "类别/taken (2).vmq").string());
}

TEST_F(LibraryDialogsTest, PickerTreesListFoldersInPinyinOrder) {
    Touch("中国/a.vmq");
    Dir("北京/海淀/深");
    // Folders whose names start with a dot, at any depth, are left out of the trees, as are plain
    // files such as top.vmq.
    Dir("北京/.cache/x");
    Dir(".hidden/sub");
    Touch("top.vmq");

    CClassTreePro pro(ui_, Root());
    pro.OnInitDialog();
    // Siblings are sorted by pinyin, so 北京 (bei) comes before 中国 (zhong). The top item 我的标签 stands
    // for root_ itself.
    EXPECT_EQ(Outline(pro.tree), "0:我的标签 1:北京 2:海淀 3:深 1:中国");
    // Only the root starts expanded.
    EXPECT_TRUE(pro.tree.items[0].expanded);
    EXPECT_FALSE(pro.tree.items[FindItem(pro.tree, u"我的标签>北京")].expanded);
    EXPECT_EQ(pro.tree.items[0].image, 0);
    // With nothing selected, AcceptSelection refuses and shows a message box asking for a
    // category.
    EXPECT_FALSE(pro.AcceptSelection());  // nothing selected at first
    EXPECT_EQ(ui_.Last(), u"请选择所属分类！");

    pro.tree.selected = FindItem(pro.tree, u"我的标签>北京>海淀");
    ASSERT_TRUE(pro.AcceptSelection());
    // An accepted selection yields three things: the folder path, the display path joined with
    // '>', and the index of the item's parent.
    EXPECT_EQ(U8(pro.selectedFolder), (root_ / "北京/海淀").string());
    EXPECT_EQ(U8(pro.selectedDisplayPath), "我的标签>北京>海淀");
    EXPECT_EQ(pro.selectedParentItem, FindItem(pro.tree, u"我的标签>北京"));
    // Choosing the root gives root_ itself with no parent item (-1).
    pro.tree.selected = 0;
    ASSERT_TRUE(pro.AcceptSelection());
    EXPECT_EQ(pro.selectedFolder, Root());
    EXPECT_EQ(pro.selectedParentItem, -1);

    // Moving a category: neither it nor anything below it is offered; without the flag it is.
    CClassTreePro move(ui_, Root(), At("北京/海淀"), true);
    // The moved 海淀 and its child 深 are gone, but their parent 北京 stays on offer.
    move.OnInitDialog();
    EXPECT_EQ(Outline(move.tree), "0:我的标签 1:北京 1:中国");
    // The same folder is passed with the flag false, and the whole tree shows.
    CClassTreePro copy(ui_, Root(), At("北京/海淀"), false);
    copy.OnInitDialog();
    EXPECT_EQ(Outline(copy.tree), "0:我的标签 1:北京 2:海淀 3:深 1:中国");

    // The local picker leaves out the given folder with no flag: 北京 and everything below it
    // vanish. The root starts selected and shows image 1, where CClassTreePro's root showed 0.
    CClassTreeLocalDlg local(ui_, Root(), At("北京"));
    local.OnInitDialog();
    EXPECT_EQ(Outline(local.tree), "0:我的标签 1:中国");
    EXPECT_EQ(local.tree.selected, 0);
    EXPECT_EQ(local.tree.items[0].image, 1);
    ASSERT_TRUE(local.OnOK());  // the root stands for the label folder itself
    EXPECT_EQ(local.selectedFolder, Root());
    EXPECT_EQ(U8(local.selectedName), "我的标签");
    // With no selection (-1), OK is refused with a choose-a-category message.
    local.tree.selected = -1;
    EXPECT_FALSE(local.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选择一个类别！");
}

TEST_F(LibraryDialogsTest, WithoutTheLabelFolderOnlyTheRootShows) {
    // With the label folder gone, both trees still build their root item.
    fs::remove_all(root_);
    CClassTreeLocalDlg local(ui_, Root());
    local.OnInitDialog();
    EXPECT_EQ(Outline(local.tree), "0:我的标签");
    // OK on that lone root is refused with the error-reading-category message, so a missing folder
    // can't be chosen.
    EXPECT_FALSE(local.OnOK());
    EXPECT_EQ(ui_.Last(), u"获取类别信息出错！");

    CClassListLocalDlg manager(ui_, runner_, Root());
    manager.OnInitDialog();
    EXPECT_EQ(Outline(manager.tree), "0:我的标签");
}

TEST_F(LibraryDialogsTest, CategoryEditorOk) {
    Dir("北京/海淀");
    Dir("中国");
    // Without a category argument the editor works as "new category".
    CClassEditorLocalDlg add(ui_, runner_, Root());
    add.OnInitDialog();
    EXPECT_EQ(U8(add.title), "新建类别");
    // A new category goes into the library itself until another parent is chosen.
    EXPECT_EQ(add.parentFolder, Root());
    EXPECT_EQ(U8(add.parentText), "我的标签");
    // "选择": the picker over the label folder; Cancel keeps the parent.
    add.OnChoose();
    EXPECT_EQ(add.parentFolder, Root());
    add.parentFolder.clear();
    // With no parent folder, OK is refused with the choose-a-parent balloon on box 14021.
    EXPECT_FALSE(add.OnOK());
    EXPECT_EQ(LastBalloon(14021), u"请选择上级！");
    runner_.treeLocal = [&](CClassTreeLocalDlg& picker) {
        // A new category's picker gets the library root and excludes no folder.
        EXPECT_EQ(picker.rootFolder, Root());
        EXPECT_TRUE(picker.excludedFolder.empty());
        picker.tree.selected = FindItem(picker.tree, u"我的标签>中国");
        return picker.OnOK();
    };
    add.OnChoose();
    // parentText shows only the chosen folder's own name, not its display path.
    EXPECT_EQ(U8(add.parentText), "中国");
    EXPECT_FALSE(add.OnOK());
    EXPECT_EQ(LastBalloon(13227), u"名称不能为空！");
    add.name = u"新";
    ASSERT_TRUE(add.OnOK());
    // resultFolder joins the chosen parent and the typed name.
    EXPECT_EQ(U8(add.resultFolder), (root_ / "中国/新").string());

    // Editing: the parent and name boxes start filled; the picker never offers the category itself.
    CClassEditorLocalDlg edit(ui_, runner_, Root(), At("北京"));
    // Given an existing folder, the editor switches to editing. Its title, parent text and name
    // are all taken from that path.
    edit.OnInitDialog();
    EXPECT_EQ(U8(edit.title), "编辑类别");
    EXPECT_EQ(U8(edit.parentText), "我的标签");
    EXPECT_EQ(U8(edit.name), "北京");
    // The script returns false as a Cancel would, so the original parent must survive.
    runner_.treeLocal = [&](CClassTreeLocalDlg& picker) {
        EXPECT_EQ(Outline(picker.tree), "0:我的标签 1:中国");
        return false;
    };
    edit.OnChoose();
    EXPECT_EQ(edit.parentFolder, Root());
    CClassEditorLocalDlg nested(ui_, runner_, Root(), At("北京/海淀"));
    nested.OnInitDialog();
    // parentText is the immediate parent's name (北京), not the root's.
    EXPECT_EQ(U8(nested.parentText), "北京");
}

class CategoryManagerTest : public LibraryDialogsTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so root_ exists before these files are made. The result is 北京
        // (holding a.vmq and 海淀/b.vmq) and an empty 中国.
        LibraryDialogsTest::SetUp();
        Touch("北京/a.vmq");
        Touch("北京/海淀/b.vmq");
        Dir("中国");
        // Each change the manager reports is recorded as one line of text, so tests can assert
        // exactly what was reported and how often.
        sink_.moved = [this](const std::u16string& from, const std::u16string& to) {
            told_.push_back("moved " + U8(from) + " -> " + U8(to));
        };
        sink_.deleted = [this](const std::u16string& path) { told_.push_back("deleted " + U8(path)); };
        // The manager is built and initialised after the folders exist. A test that changes the
        // disk later calls Refresh.
        manager_ = std::make_unique<CClassListLocalDlg>(ui_, runner_, Root(), sink_);
        manager_->OnInitDialog();
    }
    void Select(const std::u16string& display) {
        manager_->tree.selected = FindItem(manager_->tree, display);
        // A failed ASSERT in this void helper only returns from the helper; the test goes on with
        // selected at -1.
        ASSERT_GE(manager_->tree.selected, 0) << U8(display);
    }
    // The editor answers OK with this parent (a display path in its picker) and name.
    void EditTo(const std::u16string& parent, const std::u16string& name) {
        // The script installs its own picker script when the editor runs, so a later EditTo
        // replaces both. An empty parent skips OnChoose and keeps the parent the editor started
        // with.
        runner_.editor = [this, parent, name](CClassEditorLocalDlg& editor) {
            // parent is captured by value because the picker script runs after EditTo has
            // returned.
            runner_.treeLocal = [parent](CClassTreeLocalDlg& picker) {
                picker.tree.selected = FindItem(picker.tree, parent);
                return picker.OnOK();
            };
            if (!parent.empty()) editor.OnChoose();
            editor.name = name;
            return editor.OnOK();
        };
    }
    LibraryChangeSink sink_;
    std::vector<std::string> told_;
    std::unique_ptr<CClassListLocalDlg> manager_;
};

TEST_F(CategoryManagerTest, AddCreatesOneFolder) {
    EditTo(u"我的标签>北京", u"新类别");
    // OnAdd runs the editor, creates its resultFolder, counts one change and rebuilds the tree. An
    // addition is never reported to the sink, which is why told_ stays empty at the end.
    manager_->OnAdd();
    EXPECT_TRUE(fs::is_directory(root_ / "北京/新类别"));
    EXPECT_EQ(manager_->changeCount, 1);
    EXPECT_EQ(Outline(manager_->tree), "0:我的标签 1:北京 2:海淀 2:新类别 1:中国");
    EXPECT_TRUE(ui_.shown.empty());

    // The same parent and name again: the existing folder is refused and changeCount stays 1.
    manager_->OnAdd();  // the same again
    EXPECT_EQ(ui_.Last(), u"类别目录已存在！");
    EXPECT_EQ(manager_->changeCount, 1);

    // The parent vanished between picking and OK: nothing is made on the way.
    runner_.editor = [this](CClassEditorLocalDlg& editor) {
        editor.parentFolder = At("gone");
        editor.name = u"x";
        return editor.OnOK();
    };
    manager_->OnAdd();
    EXPECT_EQ(ui_.Last(), u"创建类别目录失败！");
    EXPECT_FALSE(fs::exists(root_ / "gone"));
    // An empty script makes the runner return false, so OnAdd changes nothing.
    runner_.editor = nullptr;  // Cancel
    manager_->OnAdd();
    EXPECT_EQ(manager_->changeCount, 1);
    EXPECT_TRUE(told_.empty());
}

TEST_F(CategoryManagerTest, EditRenamesAndMovesWithoutReplacing) {
    // Only a category can be edited, not the root nor nothing.
    manager_->OnEdit();
    EXPECT_EQ(ui_.Last(), u"请选中一个类别！");
    manager_->tree.selected = -1;
    manager_->OnDelete();
    EXPECT_EQ(ui_.Last(), u"请选中一个类别！");
    ui_.shown.clear();

    // Onto another category's name under the same parent: refused, nothing moves.
    Select(u"我的标签>北京");
    // An empty parent keeps 北京 under the root, where the sibling 中国 already holds that name.
    EditTo(u"", u"中国");
    manager_->OnEdit();
    EXPECT_EQ(ui_.Last(), u"类别名称重复");
    EXPECT_TRUE(fs::exists(root_ / "北京/a.vmq"));
    EXPECT_TRUE(fs::is_directory(root_ / "中国"));
    EXPECT_EQ(manager_->changeCount, 0);

    // Its own name: nothing happens, nothing is shown.
    ui_.shown.clear();
    // Same parent and same name counts as no change: no message, no move, no count.
    EditTo(u"", u"北京");
    manager_->OnEdit();
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_EQ(manager_->changeCount, 0);

    // A new parent and a new name: the labels and sub-categories go with it.
    EditTo(u"我的标签>中国", u"京");
    manager_->OnEdit();
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_TRUE(fs::exists(root_ / "中国/京/海淀/b.vmq"));
    EXPECT_FALSE(fs::exists(root_ / "北京"));
    EXPECT_EQ(manager_->changeCount, 1);
    EXPECT_EQ(Outline(manager_->tree), "0:我的标签 1:中国 2:京 3:海淀");
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], "moved " + Root8() + "/北京 -> " + Root8() + "/中国/京");
}

TEST_F(CategoryManagerTest, CaseOnlyRenameWorks) {
    Dir("Stock");
    // Refresh rebuilds the tree so that the Stock folder made after SetUp can be selected.
    manager_->Refresh();
    Select(u"我的标签>Stock");
    // A name differing only in case from the category's own is not taken as a duplicate or as no
    // change. The folder is renamed and the move is reported.
    EditTo(u"", u"STOCK");
    manager_->OnEdit();
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_TRUE(fs::is_directory(root_ / "STOCK"));
    EXPECT_FALSE(fs::exists(root_ / "Stock"));
    EXPECT_EQ(manager_->changeCount, 1);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], "moved " + Root8() + "/Stock -> " + Root8() + "/STOCK");
}

TEST_F(CategoryManagerTest, DeleteAsksAndRemovesEverythingBelow) {
    Select(u"我的标签>北京");
    // The queued No answers the confirmation. The next OnDelete runs with the queue empty and
    // deletes, so that confirmation is answered Yes.
    ui_.answers = {MsgAnswer::No};
    manager_->OnDelete();
    EXPECT_EQ(U8(ui_.Last()), "您确定要删除类别“北京”及其所属标签吗？");
    EXPECT_EQ(ui_.shown.back().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(fs::exists(root_ / "北京/海淀/b.vmq"));
    EXPECT_EQ(manager_->changeCount, 0);

    manager_->OnDelete();  // Yes
    // The folder goes with all its labels and sub-categories. One change is counted, the tree is
    // rebuilt, and one deleted event is reported.
    EXPECT_FALSE(fs::exists(root_ / "北京"));
    EXPECT_EQ(manager_->changeCount, 1);
    EXPECT_EQ(Outline(manager_->tree), "0:我的标签 1:中国");
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], "deleted " + Root8() + "/北京");

    // A folder that went away behind the manager's back cannot be deleted.
    Select(u"我的标签>中国");
    // The folder is removed behind the manager's back while the tree still lists it.
    fs::remove(root_ / "中国");
    manager_->OnDelete();
    EXPECT_EQ(ui_.Last(), u"删除类别失败！");
    EXPECT_EQ(manager_->changeCount, 1);
    EXPECT_EQ(told_.size(), 1u);
}

TEST_F(LibraryDialogsTest, SaveLabelDialogOk) {
    Touch("类别/有.vmq");
    CLabelEditorDlg dlg(ui_, runner_, Root());
    dlg.OnInitDialog();  // the save command sets neither box
    EXPECT_TRUE(dlg.categoryText.empty());
    EXPECT_TRUE(dlg.name.empty());
    dlg.name = u"新";
    // With a name but no category chosen, OK is refused on the category box 14021.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(LastBalloon(14021), u"请选择类别！");
    // A category folder that doesn't exist on disk is refused on the same box.
    dlg.categoryFolder = At("gone");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(LastBalloon(14021), u"类别不存在！");

    // "我的标签" in the picker: the label goes straight into the label folder.
    runner_.treeLocal = [](CClassTreeLocalDlg& picker) { return picker.OnOK(); };
    dlg.OnChoose();
    EXPECT_EQ(dlg.categoryFolder, Root());
    EXPECT_EQ(U8(dlg.categoryText), "我的标签");
    dlg.name.clear();
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(LastBalloon(15000), u"请输入名称！");
    dlg.name = u"新";
    ASSERT_TRUE(dlg.OnOK());
    // labelPath is the category folder plus name + ".vmq"; labelName is the bare name.
    EXPECT_EQ(U8(dlg.labelPath), Root8() + "/新.vmq");
    EXPECT_EQ(U8(dlg.labelName), "新");

    runner_.treeLocal = [](CClassTreeLocalDlg& picker) {
        // 类别 already holds 有.vmq, so the name 有 collides.
        picker.tree.selected = FindItem(picker.tree, u"我的标签>类别");
        return picker.OnOK();
    };
    dlg.OnChoose();
    dlg.name = u"有";
    ui_.shown.clear();
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.shown[0].text, u"名称重复！");
    // The duplicate shows as a message box, recorded with controlId -1, unlike the balloons above.
    EXPECT_EQ(ui_.shown[0].controlId, -1);  // a message box, not a balloon
}

TEST_F(LibraryDialogsTest, RenamingFormStartsFromTheLabel) {
    // The inner dot checks that only the ".vmq" suffix is taken off, which leaves 旧.v1.
    Touch("类别/旧.v1.vmq");
    CLabelEditorDlg dlg(ui_, runner_, Root(), At("类别/旧.v1.vmq"));
    dlg.OnInitDialog();
    EXPECT_EQ(U8(dlg.name), "旧.v1");
    EXPECT_EQ(U8(dlg.categoryText), "类别");
    EXPECT_EQ(dlg.originalPath, At("类别/旧.v1.vmq"));
    // Unchanged, the name is refused as a duplicate, because the label's own file matches it.
    EXPECT_FALSE(dlg.OnOK());  // unchanged: its own file exists
    EXPECT_EQ(ui_.Last(), u"名称重复！");
}

}  // namespace
