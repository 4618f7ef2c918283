/*
 * Tests the label library's listing and naming functions on a fresh temporary folder. They cover
 * pinyin collation of Chinese names, one-level listing of categories and labels, the rule that
 * keeps item names inside their folder, and moves that never replace a file. Each test gets its
 * own root from the fixture. The root's name carries the process id, and the fixture empties it
 * before the test and removes it after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;

namespace {

class LabelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tarnok-library-" + std::to_string(::getpid()));
        // Clears whatever an earlier run with the same process id left behind.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << "x";
    }
    std::u16string Root() const { return Utf8StringToWide(root_.string()); }
    // Joins the keys with "|" in map order, so one string checks both content and order.
    static std::string Keys(const NameMap& m) {
        std::string s;
        for (const auto& [k, v] : m) s += (s.empty() ? "" : "|") + WideStringToUtf8(k);
        return s;
    }
    fs::path root_;
};

TEST_F(LabelLibraryTest, ChineseNamesSortByPinyinAndEqualNamesAreBothKept) {
    // 北 (bei) < 中 (zhong) in pinyin although 中 U+4E2D < 北 U+5317 in code points.
    EXPECT_TRUE(AnsiCollateLess(u"北京", u"中国"));
    EXPECT_FALSE(AnsiCollateLess(u"中国", u"北京"));
    // A precomposed and a decomposed é collate equal; both names stay listed.
    NameMap m;
    m.emplace(u"caf\u00e9", u"1");
    m.emplace(u"cafe\u0301", u"2");
    // Two entries: the map keeps names that collate equal instead of treating them as one key.
    EXPECT_EQ(m.size(), 2u);
}

TEST_F(LabelLibraryTest, ListsCategoriesAndLabelsOfOneLevel) {
    Touch("中国/a.vmq");
    Touch("北京/abc标签.vmq");
    Touch("北京/other.VMQ");
    Touch("北京/notes.txt");
    Touch("北京/深/deep.vmq");
    Touch(".hidden/x.vmq");
    Touch("top.vmq");
    fs::create_directory_symlink(root_ / "中国", root_ / "link");

    NameMap folders;
    EXPECT_TRUE(ListSubFolders(Root(), folders));
    // Only 北京 and 中国 are listed; ".hidden", the symlink "link" and the file "top.vmq" are not
    // categories, and 北京 (bei) sorts first.
    EXPECT_EQ(Keys(folders), "北京|中国");
    EXPECT_EQ(WideStringToUtf8(folders.begin()->second), (root_ / "北京").string());

    NameMap labels;
    EXPECT_TRUE(ListLabelFiles(folders.begin()->second, labels));
    // One level only, .vmq in either letter case, with the extension dropped: notes.txt and
    // 深/deep.vmq are left out.
    EXPECT_EQ(Keys(labels), "abc标签|other");
    EXPECT_TRUE(ListLabelFiles(folders.begin()->second, labels, u"abc"));
    EXPECT_EQ(Keys(labels), "abc标签");
    // When nothing matches, the answer is false and the map is left empty.
    EXPECT_FALSE(ListLabelFiles(folders.begin()->second, labels, u"ABC"));  // case counts
    EXPECT_TRUE(labels.empty());

    EXPECT_FALSE(ListSubFolders(Root() + u"/missing", folders));
    EXPECT_TRUE(folders.empty());
}

TEST_F(LabelLibraryTest, NamesStayInTheirFolder) {
    for (const char16_t* bad : {u"", u".", u"..", u"a/b", u"a\\b", u"../x"})
        EXPECT_FALSE(IsSafeItemName(bad)) << WideStringToUtf8(bad);
    for (const char16_t* good : {u"标签-1_a", u"a.b", u"...", u" x "})
        EXPECT_TRUE(IsSafeItemName(good)) << WideStringToUtf8(good);
}

TEST_F(LabelLibraryTest, MovesNeverReplaceAndCaseOnlyRenamesWork) {
    Touch("a/one.vmq");
    Touch("b/one.vmq");
    EXPECT_EQ(MovePathNoReplace(Root() + u"/a/one.vmq", Root() + u"/b/one.vmq"), EEXIST);
    EXPECT_TRUE(fs::exists(root_ / "a/one.vmq"));
    // A rename that differs only in letter case answers 0, and the folder's content comes along.
    EXPECT_EQ(MovePathNoReplace(Root() + u"/a", Root() + u"/A"), 0);
    EXPECT_TRUE(fs::exists(root_ / "A/one.vmq"));
    EXPECT_EQ(MovePathNoReplace(Root() + u"/missing", Root() + u"/c"), ENOENT);
}

}  // namespace
