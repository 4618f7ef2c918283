// The label file session on a real canvas and real files: the first save of a
// label without a file, and a save that fails on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/LabelFileSession.h"
#include "library/tests/LibraryFixture.h"
#include "platform/dialogs/DialogService.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;

namespace {

class LabelFileSessionTest : public ::testing::Test {
protected:
    librarytest::TempDir dir;
    UIManager manager;
    UICanvas canvas{&manager, 1};
    ScriptedDialogService messages;
    LabelFileSession file{canvas, &messages};
    std::u16string id;

    void SetUp() override {
        DPaper paper;
        paper.labelWidth = 5000;
        paper.labelHeight = 3000;
        NewGuidStringW(paper.id);
        canvas.NewLabel(paper);
        id = canvas.paper.id;
    }
    std::u16string Under(const std::string& rel) const { return Utf8StringToWide((dir.path / rel).string()); }
    // The save-label dialog answering with name in category.
    std::function<bool(SaveLabelChoice&)> Choose(const std::string& category, const std::string& name) const {
        SaveLabelChoice choice{Under(category), Under(category + "/" + name + ".vmq"),
                               Utf8StringToWide(name)};
        return [choice](SaveLabelChoice& out) {
            out = choice;
            return true;
        };
    }
};

TEST_F(LabelFileSessionTest, FirstSaveTakesANewIdOnlyWithTheFileWritten) {
    // A path that cannot be written (a folder of that name): the label keeps its id and stays without a file.
    fs::create_directories(dir.path / "c/a.vmq/inside");
    SaveLabelChoice chosen;
    EXPECT_EQ(file.Save(Choose("c", "a"), chosen), LabelFileSession::Saved::No);
    EXPECT_EQ(messages.Last(), u"保存失败：写入文件出错！");
    EXPECT_EQ(canvas.paper.id, id);
    EXPECT_TRUE(canvas.filePath.empty());

    // The category folder is made; the file holds the label under its new id.
    EXPECT_EQ(file.Save(Choose("新/类", "b"), chosen), LabelFileSession::Saved::AsNew);
    EXPECT_NE(canvas.paper.id, id);
    EXPECT_EQ(canvas.filePath, Under("新/类/b.vmq"));
    std::u16string written;
    ASSERT_TRUE(ReadLabelIdFromFile(WideStringToUtf8(canvas.filePath), written));
    EXPECT_EQ(written, canvas.paper.id);

    // From then on the label's own file, without asking.
    int asked = 0;
    auto count = [&](SaveLabelChoice&) {
        ++asked;
        return false;
    };
    EXPECT_EQ(file.Save(count, chosen), LabelFileSession::Saved::ToOwnFile);
    EXPECT_EQ(asked, 0);
}

}  // namespace
