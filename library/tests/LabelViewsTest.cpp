// The library panes headless, on label folders in a temporary data root: the
// tree as text, and every file command on disk with its exact messages, the
// dialogs answered by a script, open documents recorded or real.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/LabelLibrary.h"
#include "library/LabelViews.h"
#include "library/tests/LibraryFixture.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;
using librarytest::ScriptedLibraryDialogs;
using librarytest::WriteEmptyLabel;

namespace {

// Shorthand that turns UTF-8 test paths into the panes' UTF-16 strings.
std::u16string W(const std::string& s) { return Utf8StringToWide(s); }

// Records each document request in call order instead of acting on open documents, so the tests
// can compare the vectors.
struct RecordingDocuments : LibraryDocuments {
    std::vector<std::u16string> opened, closed;
    std::vector<std::pair<std::u16string, std::u16string>> followed;
    void OpenLabel(const std::u16string& p) override { opened.push_back(p); }
    void CloseDocumentsUnder(const std::u16string& p) override { closed.push_back(p); }
    void FollowRenamedPath(const std::u16string& a, const std::u16string& b) override {
        followed.emplace_back(a, b);
    }
};

// Both panes work over one temporary data root. mine lists Files/UserLabels through userTree and
// preset lists Files/SysLabels through sysTree. They share the message script, the dialog script
// and the recording documents.
class LabelPanes : public ::testing::Test {
protected:
    librarytest::TempDir dir;
    fs::path user = dir.path / "Files/UserLabels", sys = dir.path / "Files/SysLabels";
    ScriptedDialogService messages;
    ScriptedLibraryDialogs dialogs;
    RecordingDocuments docs;
    LabelTreeModel userTree, sysTree;
    std::unique_ptr<CUserLabelViewPro> mine;
    std::unique_ptr<CSysLabelViewPro> preset;
    int userRefreshes = 0;

    void SetUp() override {
        fs::create_directories(user);
        fs::create_directories(sys);
        mine = std::make_unique<CUserLabelViewPro>(userTree, Context(&docs));
        preset = std::make_unique<CSysLabelViewPro>(sysTree, Context(&docs), W(sys.string()));
        // Counts how often the presets pane asks the user pane to rebuild after a copy.
        preset->refreshUserLabels = [this] { ++userRefreshes; };
    }
    LabelPaneContext Context(LibraryDocuments* d) {
        // Every pane gets the user library folder, whichever folder it lists itself.
        return LabelPaneContext{W(user.string()), &messages, &dialogs, d};
    }
    // A valid label file (the copy checks what it copies) under base.
    std::u16string Label(const fs::path& base, const std::string& rel) {
        fs::create_directories((base / rel).parent_path());
        WriteEmptyLabel((base / rel).string());
        return W((base / rel).string());
    }
    std::u16string U(const std::string& rel) const { return W((user / rel).string()); }
    // Selects the item reached by these texts below the root.
    void Select(LabelTreeModel& tree, std::vector<std::u16string> texts) {
        // ItemAt takes the texts from the root down, so the root's text is put first: {"中国"}
        // becomes {"我的标签", "中国"}.
        texts.insert(texts.begin(), tree.Text(tree.Root()));
        const TreeItem item = tree.ItemAt(texts);
        // Inside this void helper a failed ASSERT only returns from the helper; the test itself
        // runs on.
        ASSERT_NE(item, 0u);
        tree.SelectItem(item);
    }
    static std::u16string IdOf(const fs::path& p) {
        std::u16string id;
        // A file that cannot be read fails the check and yields an empty id.
        EXPECT_TRUE(ReadLabelIdFromFile(p.string(), id));
        return id;
    }
};

// ---- the tree

TEST_F(LabelPanes, TreeListsCategoriesInPinyinOrderAndHonoursHideEmptyAndSearch) {
    // In the dumps below, each line is an item's text. Categories end in "/", an expanded item
    // adds "+", and each level indents by two spaces.
    Label(user, "中国/a.vmq");
    Label(user, "中国/上海/b.vmq");
    // Under 北京 the sub-category 深 comes before the labels, which are listed as ABC, abc1, xabc.
    Label(user, "北京/ABC.vmq");
    Label(user, "北京/abc1.vmq");
    Label(user, "北京/xabc.vmq");
    Label(user, "北京/深/abc-deep.vmq");
    // 空 (kong) sorts between 北京 (bei) and 中国 (zhong), so it shows where it goes in the unhidden
    // dump.
    Label(user, "空/空子/有/z.vmq");  // 空 holds no label of its own
    Label(user, "top.vmq");           // directly in the library: never listed
    Label(user, ".hidden/h.vmq");
    fs::create_directory_symlink(user / "中国", user / "链接");  // never followed

    struct Case {
        bool hideEmpty;
        const char16_t* search;
        const char* tree;
    } cases[] = {
        {false, u"",
         "我的标签/+\n  北京/\n    深/\n      abc-deep\n    ABC\n    abc1\n    xabc\n  空/\n    空子/\n      "
         "有/\n        z\n"
         "  中国/\n    上海/\n      b\n    a\n"},
        // A category without labels of its own goes with everything below it.
        {true, u"",
         "我的标签/+\n  北京/\n    深/\n      abc-deep\n    ABC\n    abc1\n    xabc\n  中国/\n    上海/\n    "
         "  b\n    a\n"},
        // One level deep, letter case counts, the categories found are expanded.
        {false, u"abc", "我的标签/+\n  北京/+\n    abc1\n    xabc\n"},
        {true, u"nothing", "我的标签/+\n"},
    };
    // Every case runs the search command. It rebuilds the tree from disk with the case's settings
    // and puts the selection back on the root.
    for (const Case& c : cases) {
        mine->hideEmpty = c.hideEmpty;
        // The lambda reads c by reference; it is replaced on each pass and cleared after the loop.
        mine->searchText = [&] { return std::u16string(c.search); };
        mine->RunCommand(libcmd::kSearch);
        EXPECT_EQ(userTree.Dump(), c.tree) << c.hideEmpty << " " << WideStringToUtf8(c.search);
        EXPECT_EQ(userTree.Selection(), userTree.Root());
    }
    // Images and data: root 1, category 0, label 2; only labels carry data 1.
    mine->hideEmpty = false;
    mine->searchText = nullptr;
    // With no search function set, the rebuild lists everything again.
    mine->RefreshTree();
    const auto* root = userTree.Find(userTree.Root());
    const auto* cat = userTree.Find(userTree.ItemAt({u"我的标签", u"中国"}));
    const auto* lab = userTree.Find(userTree.ItemAt({u"我的标签", u"中国", u"a"}));
    ASSERT_TRUE(root && cat && lab);
    EXPECT_EQ((std::tuple{root->image, root->data, cat->image, cat->data, lab->image, lab->data}),
              (std::tuple{kImageRoot, 0, kImageCategory, 0, kImageLabel, 1}));
    // itemPaths maps each tree item to its file or folder, and the root maps to the library folder
    // itself.
    EXPECT_EQ(mine->itemPaths[userTree.ItemAt({u"我的标签", u"中国", u"a"})], U("中国/a.vmq"));
    EXPECT_EQ(mine->itemPaths[userTree.Root()], W(user.string()));
}

TEST_F(LabelPanes, NamesThatCollateEqualAreBothListedAndAMissingLibraryLeavesTheRoot) {
    Label(user, "caf\u00e9/x.vmq");
    Label(user, "cafe\u0301/y.vmq");
    mine->RefreshTree();
    // The decomposed "cafe" plus U+0301 is listed before the precomposed é, and neither one hides
    // the other.
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  cafe\u0301/\n    y\n  caf\u00e9/\n    x\n");

    // A missing presets folder leaves just the root and shows no message.
    fs::remove_all(sys);
    preset->RefreshTree();
    EXPECT_EQ(sysTree.Dump(), "预置标签/+\n");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LabelPanes, OpenTakesOnlyLabelsAndMenusFollowTheItem) {
    const std::u16string a = Label(user, "中国/a.vmq");
    mine->RefreshTree();
    // Item 0, the root and a category all get menu 190, and a label gets 176; in the presets pane
    // the root gets 202 and a label 201.
    EXPECT_EQ(mine->ContextMenuFor(0).id, 190);
    // Open on the root, and then on a category, opens nothing.
    mine->RunCommand(libcmd::kOpen);  // the root is selected
    Select(userTree, {u"中国"});
    EXPECT_EQ(mine->ContextMenuFor(userTree.Selection()).id, 190);
    mine->RunCommand(libcmd::kOpen);
    EXPECT_TRUE(docs.opened.empty());
    Select(userTree, {u"中国", u"a"});
    EXPECT_EQ(mine->ContextMenuFor(userTree.Selection()).id, 176);
    mine->RunCommand(libcmd::kOpen);
    EXPECT_EQ(docs.opened, std::vector<std::u16string>{a});

    Label(sys, "预置/p.vmq");
    preset->RefreshTree();
    EXPECT_EQ(preset->ContextMenuFor(sysTree.Root()).id, 202);
    Select(sysTree, {u"预置", u"p"});
    EXPECT_EQ(preset->ContextMenuFor(sysTree.Selection()).id, 201);
    preset->RunCommand(libcmd::kOpen);
    EXPECT_EQ(docs.opened.back(), W((sys / "预置/p.vmq").string()));
}

TEST_F(LabelPanes, RootCannotBeRenamedMovedOrDeleted) {
    Label(user, "中国/a.vmq");
    mine->RefreshTree();
    for (int c : {libcmd::kDelete, libcmd::kRename, libcmd::kMoveTo}) {
        EXPECT_FALSE(mine->CommandEnabled(c)) << c;
        // A disabled command run directly must also do nothing: no message and no folder picker.
        mine->RunCommand(c);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(dialogs.picks.empty());
    Select(userTree, {u"中国"});
    EXPECT_TRUE(mine->CommandEnabled(libcmd::kRename));
    EXPECT_TRUE(mine->CommandEnabled(libcmd::kNewCategory));
    EXPECT_FALSE(mine->CommandChecked(libcmd::kHideEmpty));
    // The hide-empty command flips its own checked state.
    mine->RunCommand(libcmd::kHideEmpty);
    EXPECT_TRUE(mine->CommandChecked(libcmd::kHideEmpty));
}

// ---- rename

TEST_F(LabelPanes, RenameALabel) {
    Label(user, "中国/a.vmq");
    Label(user, "中国/b.vmq");
    mine->RefreshTree();
    Select(userTree, {u"中国", u"a"});
    const TreeItem item = userTree.Selection();

    // Each step offers one name to the rename dialog. message is what must be shown, and file is
    // where the label must be afterwards.
    struct Step {
        const char16_t* name;
        const char16_t* message;  // nullptr: renamed
        const char* file;         // the label's file afterwards
    } steps[] = {
        {u"b", libmsg::kLabelNameTaken, "中国/a.vmq"},
        {u"a", libmsg::kLabelNameTaken, "中国/a.vmq"},  // its own name is taken too
        {u"../escape", libmsg::kBadName, "中国/a.vmq"},
        {u"x/y", libmsg::kBadName, "中国/a.vmq"},
        {u"..", libmsg::kBadName, "中国/a.vmq"},
        {u"A", nullptr, "中国/A.vmq"},  // only the letter case changes
        {u"新 名.1", nullptr, "中国/新 名.1.vmq"},
    };
    // The label keeps the same tree item across the steps, so its path and text are checked on
    // that item.
    for (const Step& s : steps) {
        messages.shown.clear();
        docs.followed.clear();
        // The path before the step, used to check that a successful rename leaves no file there.
        const std::u16string before = mine->itemPaths[item];
        dialogs.names = {s.name};
        mine->RunCommand(libcmd::kRename);
        EXPECT_EQ(messages.Last(), s.message ? s.message : u"") << WideStringToUtf8(s.name);
        EXPECT_TRUE(fs::exists(user / s.file)) << s.file;
        EXPECT_EQ(mine->itemPaths[item], U(s.file));
        // The tree text is the file name without .vmq: "新 名.1" keeps its dot and gains ".vmq".
        EXPECT_EQ(userTree.Text(item), W(fs::path(s.file).stem().string()));
        if (!s.message) {
            EXPECT_FALSE(fs::exists(WideStringToUtf8(before)));
            // Open documents hear of the old and new path only when the file actually moved.
            EXPECT_EQ(docs.followed, (decltype(docs.followed){{before, U(s.file)}}));
        } else {
            EXPECT_TRUE(docs.followed.empty());
        }
    }
    EXPECT_TRUE(fs::exists(user / "中国/b.vmq"));
    // The refused "../escape" made nothing outside the library.
    EXPECT_FALSE(fs::exists(dir.path / "Files/escape.vmq"));
}

TEST_F(LabelPanes, RenameACategoryRebuildsTheTreeAndAMissingPathCanBeDropped) {
    Label(user, "中国/a.vmq");
    Label(user, "北京/b.vmq");
    mine->RefreshTree();
    Select(userTree, {u"中国"});
    dialogs.names = {u"北京"};
    // 北京 is already a category, so nothing moves.
    mine->RunCommand(libcmd::kRename);
    EXPECT_EQ(messages.Last(), libmsg::kCategoryNameTaken);

    dialogs.names = {u"东京"};
    mine->RunCommand(libcmd::kRename);
    EXPECT_TRUE(fs::exists(user / "东京/a.vmq"));
    // The rebuilt tree puts 北京 (bei) before 东京 (dong).
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  北京/\n    b\n  东京/\n    a\n");
    EXPECT_EQ(docs.followed, (decltype(docs.followed){{U("中国"), U("东京")}}));

    // The folder went away behind the pane's back: the item can be dropped.
    Select(userTree, {u"北京"});
    fs::remove_all(user / "北京");
    // Each rename run takes one name; the question about dropping a missing item comes after it.
    dialogs.names = {u"x", u"x"};
    messages.answers = {MsgAnswer::No};
    mine->RunCommand(libcmd::kRename);
    EXPECT_EQ(messages.Last(), libmsg::kAskDropMissing);
    EXPECT_NE(userTree.ItemAt({u"我的标签", u"北京"}), 0u);
    mine->RunCommand(libcmd::kRename);  // Yes
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  东京/\n    a\n");
    // Left are the root, 东京 and a.
    EXPECT_EQ(mine->itemPaths.size(), 3u) << "the dropped items' paths go too";
}

// ---- move

TEST_F(LabelPanes, MoveNeverReplacesAndStaysInTheLibrary) {
    Label(user, "中国/a.vmq");
    Label(user, "北京/a.vmq");
    Label(user, "上海/c.vmq");
    std::ofstream(user / "blocker") << "keep me";
    fs::create_directories(dir.path / "elsewhere");
    fs::create_directory_symlink(dir.path / "elsewhere", user / "出口");
    mine->RefreshTree();
    Select(userTree, {u"中国", u"a"});

    // Each target must be refused with its message and must leave 中国/a.vmq where it is.
    struct Step {
        std::u16string folder;
        const char16_t* message;
    } steps[] = {
        {U("北京"), libmsg::kMoveTaken},
        {W(dir.str()) + u"/elsewhere", libmsg::kMoveNoFolder},
        {U("出口/新"), libmsg::kMoveNoFolder},  // a link in the library that leads out
        {U("北京/../../.."), libmsg::kMoveNoFolder},
        {U("blocker"), libmsg::kMoveNoFolder},  // a file in the way is kept
    };
    for (const Step& s : steps) {
        dialogs.folders = {s.folder};
        mine->RunCommand(libcmd::kMoveTo);
        EXPECT_EQ(messages.Last(), s.message) << WideStringToUtf8(s.folder);
        EXPECT_TRUE(fs::exists(user / "中国/a.vmq"));
    }
    EXPECT_TRUE(fs::is_empty(dir.path / "elsewhere"));
    EXPECT_TRUE(fs::is_regular_file(user / "blocker"));
    // picks records every folder-picker call, with what it was told to exclude.
    EXPECT_FALSE(dialogs.picks.back().excludeFlag) << "a label is not excluded";

    // Into a new category folder, which is made; documents follow.
    dialogs.folders = {U("新")};
    // The target folder 新 does not exist yet and is made.
    mine->RunCommand(libcmd::kMoveTo);
    EXPECT_TRUE(fs::exists(user / "新/a.vmq"));
    EXPECT_EQ(docs.followed, (decltype(docs.followed){{U("中国/a.vmq"), U("新/a.vmq")}}));
    // The tree is rebuilt with the moved label under its new category.
    EXPECT_NE(userTree.ItemAt({u"我的标签", u"新", u"a"}), 0u);

    // A category is excluded from its own picker and moves with its labels.
    Select(userTree, {u"上海"});
    dialogs.folders = {U("北京")};
    mine->RunCommand(libcmd::kMoveTo);
    // The category's own path is excluded from the picker, so it cannot be moved into itself.
    EXPECT_EQ(dialogs.picks.back().excluded, U("上海"));
    EXPECT_TRUE(dialogs.picks.back().excludeFlag);
    // The folder moves whole: 上海 with c.vmq now sits inside 北京.
    EXPECT_TRUE(fs::exists(user / "北京/上海/c.vmq"));
}

// ---- copy

TEST_F(LabelPanes, CopyFromPresetsGivesANewIdAndAsksForANameWhenTaken) {
    const std::u16string p = Label(sys, "预置/p.vmq");
    Label(user, "中国/p.vmq");
    fs::create_directories(user / "北京");
    preset->RefreshTree();
    Select(sysTree, {u"预置", u"p"});

    dialogs.folders = {U("北京")};
    preset->CopyToUserLabels();
    // A copy from the presets excludes the source label's path in the picker.
    EXPECT_EQ(dialogs.picks.back().excluded, p);
    EXPECT_TRUE(dialogs.picks.back().excludeFlag);
    ASSERT_TRUE(fs::exists(user / "北京/p.vmq"));
    // The copy gets its own label id, not the preset's.
    EXPECT_NE(IdOf(user / "北京/p.vmq"), IdOf(sys / "预置/p.vmq"));
    // Each successful copy asks the user pane to rebuild exactly once.
    EXPECT_EQ(userRefreshes, 1);
    // No copy-name dialog appears while the name is free in the target.
    EXPECT_TRUE(dialogs.copyAsked.empty());

    // The name is taken: the copy dialog names the copy.
    dialogs.folders = {U("中国")};
    dialogs.copyPaths = {U("中国/p2.vmq")};
    preset->CopyToUserLabels();
    // The copy dialog is given the source's file name, extension included.
    EXPECT_EQ(dialogs.copyAsked, std::vector<std::u16string>{u"p.vmq"});
    ASSERT_TRUE(fs::exists(user / "中国/p2.vmq"));
    EXPECT_NE(IdOf(user / "中国/p2.vmq"), IdOf(sys / "预置/p.vmq"));
    EXPECT_EQ(userRefreshes, 2);

    // A name that leaves the category is refused; Cancel does nothing.
    dialogs.folders = {U("中国"), U("中国")};
    dialogs.copyPaths = {U("中国/../p3.vmq")};
    // The copy dialog answers with a path that climbs out of 中国, and it is refused with kBadName.
    preset->CopyToUserLabels();
    EXPECT_EQ(messages.Last(), libmsg::kBadName);
    // This run is the Cancel: no file, no refresh and no further message.
    preset->CopyToUserLabels();
    EXPECT_FALSE(fs::exists(user / "p3.vmq"));
    EXPECT_EQ(userRefreshes, 2);
    // Only the refusal was shown.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(LabelPanes, CopyWithinMyLabelsAndAFailedCopyKeepsWhatIsThere) {
    Label(user, "中国/a.vmq");
    // A .vmq that is not a label, so the copy's check of its source fails.
    std::ofstream(user / "中国/bad.vmq") << "not a label";
    fs::create_directories(user / "北京");
    mine->RefreshTree();

    Select(userTree, {u"中国", u"a"});
    dialogs.folders = {U("北京")};
    mine->RunCommand(libcmd::kCopyTo);
    // A copy within my labels excludes nothing in the picker.
    EXPECT_FALSE(dialogs.picks.back().excludeFlag);
    EXPECT_TRUE(fs::exists(user / "北京/a.vmq"));
    EXPECT_NE(userTree.ItemAt({u"我的标签", u"北京", u"a"}), 0u) << "the pane refreshed";

    Select(userTree, {u"中国", u"bad"});
    dialogs.folders = {U("北京")};
    mine->RunCommand(libcmd::kCopyTo);
    EXPECT_EQ(messages.Last(), libmsg::kCopyFailed);
    // The failed copy leaves no file in the target.
    EXPECT_FALSE(fs::exists(user / "北京/bad.vmq"));
}

// ---- delete

TEST_F(LabelPanes, DeleteALabelClosesItsDocumentAndAsksFirst) {
    Label(user, "中国/a.vmq");
    mine->RefreshTree();
    Select(userTree, {u"中国", u"a"});
    messages.answers = {MsgAnswer::No};
    // The question names the label by its tree text; No leaves both the file and the documents
    // alone.
    mine->RunCommand(libcmd::kDelete);
    EXPECT_EQ(messages.Last(), u"您确定要删除标签“a”吗？");
    EXPECT_TRUE(fs::exists(user / "中国/a.vmq"));
    EXPECT_TRUE(docs.closed.empty());

    mine->RunCommand(libcmd::kDelete);  // Yes
    EXPECT_FALSE(fs::exists(user / "中国/a.vmq"));
    EXPECT_EQ(docs.closed, std::vector<std::u16string>{U("中国/a.vmq")});
    // The emptied category stays in the tree.
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  中国/\n");
}

TEST_F(LabelPanes, DeleteACategoryTakesEverythingButLinksTargetsAndHiddenFolders) {
    Label(user, "中国/a.vmq");
    Label(user, "中国/上海/b.vmq");
    const fs::path outside = dir.path / "outside";
    Label(outside, "keep.vmq");
    // A symlink inside the category that leads to a folder outside the library.
    fs::create_directory_symlink(outside, user / "中国/上海/link");
    mine->RefreshTree();

    Select(userTree, {u"中国"});
    mine->RunCommand(libcmd::kDelete);
    EXPECT_EQ(messages.Last(), u"您确定要删除类别“中国”及其所属标签吗？");
    EXPECT_FALSE(fs::exists(user / "中国"));
    EXPECT_TRUE(fs::exists(outside / "keep.vmq")) << "the link is removed, never followed";
    // CloseDocumentsUnder is called once for each removed item, the link included.
    EXPECT_EQ(docs.closed.size(), 3u);  // a, b and the link
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n");

    // A hidden sub-folder is passed over, so its category stays: a failure.
    Label(user, "北京/.svn/x.vmq");
    Label(user, "北京/b.vmq");
    mine->RefreshTree();
    Select(userTree, {u"北京"});
    // The deletion goes on past the hidden folder, but the category folder itself cannot be
    // removed.
    mine->RunCommand(libcmd::kDelete);
    EXPECT_EQ(messages.Last(), libmsg::kDeleteCategoryFailed);
    EXPECT_TRUE(fs::exists(user / "北京/.svn/x.vmq"));
    // Labels beside the hidden folder are still removed.
    EXPECT_FALSE(fs::exists(user / "北京/b.vmq"));
}

// ---- new category and the manager

TEST_F(LabelPanes, NewCategory) {
    // With the whole Files tree gone, the command must make the library folders before the
    // category.
    fs::remove_all(dir.path / "Files");
    dialogs.newFolders = {U("中国")};
    mine->RunCommand(libcmd::kNewCategory);
    EXPECT_TRUE(fs::is_directory(user / "中国")) << "the library folders are made first";
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  中国/\n");
    fs::create_directories(dir.path / "elsewhere");
    fs::create_directory_symlink(dir.path / "elsewhere", user / "出口");

    // Each folder must be refused with its message.
    struct Step {
        std::u16string folder;
        const char16_t* message;
    } steps[] = {
        {U("中国"), libmsg::kCategoryExists},
        {U("无/上级"), libmsg::kCreateCategoryFailed},
        {U("出口/新"), libmsg::kCreateCategoryFailed},  // through a link that leads out
        {U("../出去"), libmsg::kBadName},
        {W(user.string()), libmsg::kBadName},
    };
    for (const Step& s : steps) {
        dialogs.newFolders = {s.folder};
        mine->RunCommand(libcmd::kNewCategory);
        EXPECT_EQ(messages.Last(), s.message) << WideStringToUtf8(s.folder);
    }
    // None of the refused folders was made: nothing outside the library, nothing through the link,
    // and nothing under a missing parent.
    EXPECT_FALSE(fs::exists(dir.path / "Files/出去"));
    EXPECT_TRUE(fs::is_empty(dir.path / "elsewhere"));
    EXPECT_FALSE(fs::exists(user / "无"));
}

TEST_F(LabelPanes, ManagerChangesReachDocumentsAndRefreshTheTree) {
    mine->RefreshTree();
    // The manager dialog is scripted to change the disk and to report a move and a deletion
    // through the sink it is given.
    dialogs.manage = [&](const LibraryChangeSink& sink) {
        fs::create_directories(user / "新");
        sink.moved(U("a"), U("b"));
        sink.deleted(U("c"));
        return 2;
    };
    mine->RunCommand(libcmd::kManageCategories);
    // The sink's reports reach the documents as one followed path and one closed path.
    EXPECT_EQ(docs.followed, (decltype(docs.followed){{U("a"), U("b")}}));
    EXPECT_EQ(docs.closed, std::vector<std::u16string>{U("c")});
    // After the dialog the tree is rebuilt, so the folder the dialog made appears.
    EXPECT_EQ(userTree.Dump(), "我的标签/+\n  新/\n");
}

}  // namespace
