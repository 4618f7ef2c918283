/*
 * Tests how user pictures are listed and thumbnailed and how the add and delete commands behave,
 * each inside a fresh temporary folder. The commands talk only to a ScriptedDialogService. Each
 * test queues the file selections and message answers it wants, then checks what the service
 * recorded: the file specs it was given, the messages it showed, and the last text. File contents
 * are compared byte for byte, so a copy that went to the wrong name or replaced a file shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "library/UserImages.h"
#include "library/tests/LibraryFixture.h"
#include "platform/gdiplus/GdiPlus.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;

namespace {

// The library takes UTF-16 paths, so each path goes through its UTF-8 form.
std::u16string U(const fs::path& p) { return Utf8StringToWide(p.string()); }

void WriteText(const fs::path& p, const std::string& text) {
    // The folders are made first because an ofstream does not create missing parent folders.
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the test goes on.
    std::ofstream(p, std::ios::binary) << text;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file as raw bytes; a missing file gives an empty string because the stream
    // fails to open.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Rgb(const Gdiplus::Bitmap& b, int x, int y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    // Masks off alpha so pixels compare as 0xRRGGBB; for example, opaque red 0xFFFF0000 becomes
    // 0xFF0000.
    return c.GetValue() & 0xFFFFFF;
}

std::vector<std::string> Names(const std::vector<PictureItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(WideStringToUtf8(i.name));
    return names;
}

TEST(UserImages, ListsPicturesOfTheFourKindsInAnyCaseWithThumbnails) {
    librarytest::TempDir dir;
    const fs::path folder = dir.path / "UserImages";
    librarytest::WriteSolidPng(folder / "a.PNG", 10, 10, Gdiplus::Color(255, 0, 0));
    librarytest::WriteSolidPng(folder / "b.jpg", 10, 10,
                               Gdiplus::Color(255, 0, 0));  // PNG bytes: the decoder goes by content
    WriteText(folder / "c.jpeg", "not a picture");
    librarytest::WriteSolidPng(folder / "d.Bmp", 10, 10, Gdiplus::Color(255, 0, 0));
    librarytest::WriteSolidPng(folder / "e.gif", 10, 10, Gdiplus::Color(255, 0, 0));
    WriteText(folder / "f.txt", "x");
    fs::create_directories(folder / "g.png");  // a folder is no picture
    fs::create_symlink(folder / "a.PNG", folder / "h.png");

    const std::vector<PictureItem> items = LoadPictureItems(U(folder));
    // Exactly these four are expected, in this order. The GIF, the text file, the folder named
    // g.png and the symbolic link are all left out, while c.jpeg, which cannot be decoded, is
    // still listed.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a.PNG", "b.jpg", "c.jpeg", "d.Bmp"}));
    for (const auto& item : items) {
        ASSERT_TRUE(item.thumbnail);
        EXPECT_EQ(item.thumbnail->GetWidth(), 60u);
        EXPECT_EQ(item.thumbnail->GetHeight(), 60u);
        // Each path is the folder as given, joined to the name with a forward slash.
        EXPECT_EQ(item.path, U(folder) + u"/" + item.name);
    }
    EXPECT_EQ(Rgb(*items[0].thumbnail, 30, 30), 0xFF0000u);
    // items[2] is c.jpeg, the file holding plain text.
    EXPECT_EQ(Rgb(*items[2].thumbnail, 30, 30), 0xFFFFFFu);  // undecodable: a white thumbnail

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(LoadPictureItems(U(dir.path / "missing")).empty());
}

TEST(UserImages, ThumbnailScalesTheLargerSideToSixtyAndCentres) {
    struct Row {
        int w, h;
        int x0, y0, x1, y1;  // the picture's pixels in the thumbnail, inclusive
        const char* why;
    };
    // Traced for the first row: the larger side 120 scales to 60, a factor of 0.5, so the height
    // 60 becomes 30. Centring it leaves (60-30)/2 = 15 rows above, so the blue rows are 15 to 44.
    // In the last row a factor of 3 makes 20x20 fill all 60x60.
    const Row rows[] = {
        {120, 60, 0, 15, 59, 44, "landscape 120x60 -> 60x30, centred vertically"},
        {60, 120, 15, 0, 44, 59, "portrait -> 30x60, centred horizontally"},
        {20, 20, 0, 0, 59, 59, "small pictures grow to fill"},
    };
    for (const Row& r : rows) {
        Gdiplus::Bitmap picture(r.w, r.h, Gdiplus::PixelFormat24bppRGB, Gdiplus::Color(0, 0, 255));
        std::unique_ptr<Gdiplus::Bitmap> t = MakePictureThumbnail(&picture);
        ASSERT_TRUE(t);
        int wrong = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
                // A pixel counts as wrong unless it is blue inside the expected box and white
                // outside it, so one count checks both the scaling and the centring.
                if (Rgb(*t, x, y) != (inside ? 0x0000FFu : 0xFFFFFFu)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << r.why;
    }
    // A null picture still gives a thumbnail, white at its corner.
    std::unique_ptr<Gdiplus::Bitmap> blank = MakePictureThumbnail(nullptr);
    EXPECT_EQ(Rgb(*blank, 0, 0), 0xFFFFFFu);
}

class AddImages : public ::testing::Test {
protected:
    librarytest::TempDir dir;
    // The picture folder is two levels down and is not created here, so tests can check whether
    // the command makes it.
    fs::path folder = dir.path / "Files" / "UserImages";
    ScriptedDialogService dialogs;
    // Members are initialised in the order they are declared, so dir, folder and dialogs already
    // exist when commands is built from them.
    UserImageCommands commands{dialogs, U(folder)};
};

TEST_F(AddImages, CopiesEveryChosenFileUnderAFreeNameAndNeverReplacesOne) {
    WriteText(folder / "x.png", "mine");
    WriteText(folder / "x (2).png", "mine too");
    WriteText(dir.path / "src" / "x.png", "new");
    WriteText(dir.path / "src" / "y.gif", "gif");
    WriteText(dir.path / "src" / "z.bmp", "bmp");
    // One open-dialog selection holds all four paths, one of which does not exist.
    dialogs.openSelections.push_back({U(dir.path / "src" / "x.png"), U(dir.path / "src" / "missing.png"),
                                      U(dir.path / "src" / "y.gif"), U(dir.path / "src" / "z.bmp")});

    EXPECT_TRUE(commands.AddImages());
    ASSERT_EQ(dialogs.fileSpecs.size(), 1u);
    EXPECT_EQ(dialogs.fileSpecs[0].filter,
              u"图片(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif||");
    EXPECT_EQ(dialogs.fileSpecs[0].defaultExtension, u"bmp");
    // The one that failed is named, and the rest still follow.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"图片【missing.png】复制失败！");
    EXPECT_EQ(ReadText(folder / "x.png"), "mine");
    EXPECT_EQ(ReadText(folder / "x (2).png"), "mine too");
    // x.png and x (2).png are both taken, so the new x.png lands at the next free number, 3.
    EXPECT_EQ(ReadText(folder / "x (3).png"), "new");
    EXPECT_EQ(ReadText(folder / "y.gif"), "gif");  // copied, though never listed
    EXPECT_EQ(ReadText(folder / "z.bmp"), "bmp");
}

TEST_F(AddImages, CancelCopiesNothingAndFailuresReportNoCopy) {
    // No selection is queued, so the open dialog cancels: the command returns false, shows nothing
    // and makes no folder.
    EXPECT_FALSE(commands.AddImages());  // the dialog is cancelled
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(fs::exists(folder));

    // Only failed copies: nothing to list again.
    dialogs.openSelections.push_back({U(dir.path / "nothing.png"), U(dir.path)});
    // Both paths fail, one missing and one a folder, and each gives a message. The result is false
    // because nothing was copied.
    EXPECT_FALSE(commands.AddImages());
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(fs::is_directory(folder));  // made on the way
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(AddImages, AFileWhereTheFolderBelongsIsKeptAndNothingIsCopied) {
    // A plain file sits where the picture folder should be made.
    WriteText(folder, "someone's file");
    WriteText(dir.path / "a.png", "a");
    dialogs.openSelections.push_back({U(dir.path / "a.png")});
    EXPECT_FALSE(commands.AddImages());
    EXPECT_EQ(dialogs.Last(), u"复制失败：无法创建目录");
    EXPECT_EQ(ReadText(folder), "someone's file");
}

// Deleting the file itself while the question is open: the delete then fails.
struct RacingDialogs : ScriptedDialogService {
    fs::path removeOnAsk;
    MsgAnswer MessageBox(const std::u16string& text, MsgButtons buttons) override {
        // Only a yes/no question removes the file, so it vanishes between the question and the
        // delete.
        if (buttons == MsgButtons::YesNo) fs::remove(removeOnAsk);
        return ScriptedDialogService::MessageBox(text, buttons);
    }
};

TEST(DeleteImage, AsksFirstAndDeletesOnlyOnYes) {
    librarytest::TempDir dir;
    const fs::path pic = dir.path / "UserImages" / "图标.png";
    WriteText(pic, "x");
    RacingDialogs dialogs;
    UserImageCommands commands(dialogs, U(pic.parent_path()));

    dialogs.answers.push_back(MsgAnswer::No);
    // The answer is No, so nothing is deleted and the result is false.
    EXPECT_FALSE(commands.DeleteImage(U(pic)));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"您确定要删除我的图标 图标.png 吗？");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(fs::exists(pic));

    EXPECT_TRUE(commands.DeleteImage(U(pic)));  // Yes
    EXPECT_FALSE(fs::exists(pic));

    dialogs.shown.clear();
    // The file is already gone, so no question is asked and the result is false.
    EXPECT_FALSE(commands.DeleteImage(U(pic)));  // gone: no question
    EXPECT_FALSE(commands.DeleteImage(u""));
    EXPECT_TRUE(dialogs.shown.empty());

    WriteText(pic, "x");
    dialogs.removeOnAsk = pic;
    // The file is removed while the question is open, so the delete fails and the failure message
    // is the last one shown.
    EXPECT_FALSE(commands.DeleteImage(U(pic)));
    EXPECT_EQ(dialogs.Last(), u"删除失败！");
}

}  // namespace
