// The library panes with the desktop program's open documents: a rename moves
// them along, a delete closes them without the save question.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppLibraryDocuments.h"
#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "core/TextHelpers.h"
#include "library/LabelTree.h"
#include "library/LabelViews.h"
#include "library/tests/LibraryFixture.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;
using apptest::WriteEmptyLabel;
using librarytest::ScriptedLibraryDialogs;

namespace {

class LabelPanesWithDocuments : public apptest::AppTest {};

TEST_F(LabelPanesWithDocuments, OpenDocumentsFollowARenameAndCloseOnDeleteWithoutAsking) {
    apptest::NoWindows windows;
    CQOVProApp app(folders, dialogs, &windows,
                   apptest::TestEnvironment({{kDataRootEnv, root.str()}}, root.str() + "/tarnok"));
    AppLibraryDocuments documents(app);
    int releases = 0;
    documents.beforeClose = [&] { ++releases; };
    ScriptedLibraryDialogs library;
    LabelTreeModel tree;
    CUserLabelViewPro pane(tree,
                           LabelPaneContext{folders.UserLabelsFolder(), &dialogs, &library, &documents});

    const std::string lib = WideStringToUtf8(folders.UserLabelsFolder());
    fs::create_directories(lib + "/中国");
    WriteEmptyLabel(lib + "/中国/a.vmq");
    WriteEmptyLabel(lib + "/中国/b.vmq");
    pane.RefreshTree();
    tree.SelectItem(tree.ItemAt({u"我的标签", u"中国", u"a"}));
    pane.RunCommand(libcmd::kOpen);
    tree.SelectItem(tree.ItemAt({u"我的标签", u"中国", u"b"}));
    pane.RunCommand(libcmd::kOpen);
    pane.RunCommand(libcmd::kOpen);  // already open: no second document
    ASSERT_EQ(app.documents.size(), 2u);
    // b has changes: closing it for a delete must not ask to save them.
    tarnok::PropertyValue v = 15.0f;
    ASSERT_TRUE(app.documents[1]->canvas.SetElementProperty(0, u"宽度", &v));

    tree.SelectItem(tree.ItemAt({u"我的标签", u"中国"}));
    library.names = {u"东京"};
    pane.RunCommand(libcmd::kRename);
    EXPECT_EQ(app.documents[0]->openedPath, Under("Files/UserLabels/东京/a.vmq"));
    EXPECT_EQ(app.documents[1]->openedPath, Under("Files/UserLabels/东京/b.vmq"));

    tree.SelectItem(tree.ItemAt({u"我的标签", u"东京", u"b"}));
    library.names = {u"B"};
    pane.RunCommand(libcmd::kRename);
    EXPECT_EQ(app.documents[1]->openedPath, Under("Files/UserLabels/东京/B.vmq"));
    EXPECT_EQ(app.documents[1]->title, u"B");

    pane.RunCommand(libcmd::kDelete);
    ASSERT_EQ(app.documents.size(), 1u);
    EXPECT_EQ(app.documents[0]->openedPath, Under("Files/UserLabels/东京/a.vmq"));
    EXPECT_EQ(dialogs.questions, std::vector<std::u16string>{u"您确定要删除标签“B”吗？"});
    EXPECT_EQ(releases, 1) << "the window is told only when a document closes";

    // A category delete closes the documents of its labels; files nobody has open close nothing.
    WriteEmptyLabel(lib + "/东京/c.vmq");
    pane.RefreshTree();
    tree.SelectItem(tree.ItemAt({u"我的标签", u"东京"}));
    pane.RunCommand(libcmd::kDelete);
    EXPECT_TRUE(app.documents.empty());
    EXPECT_FALSE(fs::exists(lib + "/东京"));
    EXPECT_EQ(releases, 2);
}

}  // namespace
