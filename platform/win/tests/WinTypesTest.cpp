#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <filesystem>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "platform/win/WinTypes.h"

using namespace win;

TEST(WinTypes, LogfontKeepsTheWindowsLayout) {
    EXPECT_EQ(sizeof(LOGFONTW), 92u);
    EXPECT_EQ(offsetof(LOGFONTW, lfWeight), 16u);
    EXPECT_EQ(offsetof(LOGFONTW, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONTW, lfFaceName), 28u);
    LOGFONTW lf;
    SetFaceName(lf, u"0123456789012345678901234567890123456789");
    EXPECT_EQ(GetFaceName(lf).size(), 31u);  // cut, NUL kept in the last unit
    SetFaceName(lf, u"宋体");
    EXPECT_EQ(GetFaceName(lf), u"宋体");
}

TEST(WinTypes, ColorrefHasRedInTheLowByte) {
    COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
    EXPECT_TRUE(IsNoColor(static_cast<COLORREF>(-1)));
}

TEST(WinTypes, MulDivRoundsHalfAwayFromZero) {
    struct Row {
        int n, num, den, want;
        const char* why;
    } rows[] = {
        {5, 1, 2, 3, "2.5 rounds up"},
        {-5, 1, 2, -3, "-2.5 rounds away from zero"},
        {5, -1, 2, -3, "negative numerator"},
        {5, 1, -2, -3, "negative divisor"},
        {7, 3, 2, 11, "10.5"},
        {300, 203, 2540, 24, "23.97 dots"},
        {1, 1, 3, 0, "one third"},
        {2, 1, 3, 1, "two thirds"},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, "64-bit product"},
        {1, 1, 0, -1, "zero divisor"},
        {INT_MAX, 2, 1, -1, "overflow"},
    };
    for (const auto& r : rows) EXPECT_EQ(MulDiv(r.n, r.num, r.den), r.want) << r.why;
}

TEST(WinTypes, RectHelpers) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
    EXPECT_TRUE(IntersectRect(out, a, b));
    EXPECT_EQ(out, (RECT{5, 5, 10, 10}));
    EXPECT_FALSE(IntersectRect(out, a, RECT{10, 0, 20, 10}));
    EXPECT_TRUE(UnionRect(out, a, b));
    EXPECT_EQ(out, (RECT{0, 0, 20, 20}));
    EXPECT_TRUE(a.Contains(POINT{0, 0}));
    EXPECT_FALSE(a.Contains(POINT{10, 5}));
}

TEST(CodePage, Gbk) {
    std::string gbk;
    ASSERT_TRUE(Utf16ToMultiByte(CP_ACP, u"中文A", 3, gbk));
    EXPECT_EQ(gbk,
              "\xD6\xD0\xCE\xC4"
              "A");
    std::u16string back;
    ASSERT_TRUE(MultiByteToUtf16(936, gbk.data(), gbk.size(), back));
    EXPECT_EQ(back, u"中文A");
    bool usedDefault = false;
    ASSERT_TRUE(Utf16ToMultiByte(936, u"a\U0001F600b", 4, gbk, '?', &usedDefault));
    EXPECT_EQ(gbk, "a?b");  // an emoji GBK cannot hold is one default character
    EXPECT_TRUE(usedDefault);
    EXPECT_FALSE(MultiByteToUtf16(424242, "x", 1, back));
}

TEST(CodePage, Utf8ReplacesMalformedBytes) {
    std::u16string w;
    MultiByteToUtf16(CP_UTF8,
                     "a\xFF"
                     "b\xE4\xB8",
                     5, w);
    EXPECT_EQ(w, u"a\uFFFDb\uFFFD");
    std::string s;
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    Utf16ToMultiByte(CP_UTF8, lone, 3, s);
    EXPECT_EQ(s, "x\xEF\xBF\xBDy");
}

TEST(System, GuidIsVersion4AndRandom) {
    GUID a, b;
    ASSERT_TRUE(CoCreateGuid(a));
    ASSERT_TRUE(CoCreateGuid(b));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}

TEST(System, TickCountIsMonotonic) {
    uint64_t t0 = GetTickCount64();
    EXPECT_GE(GetTickCount64(), t0);
}

TEST(Files, AtomicWriteReplacesWhole) {
    auto dir = std::filesystem::temp_directory_path() / ("winfiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.bin").string();
    ASSERT_TRUE(WriteFileAtomic(path, "hello", 5));
    ASSERT_TRUE(WriteFileAtomic(path, "hi", 2));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hi");
    EXPECT_FALSE(ReadWholeFile(path, bytes, 1));  // over the cap
    EXPECT_FALSE(WriteFileAtomic((dir / "missing" / "x").string(), "x", 1));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporaries left
    std::filesystem::remove_all(dir);
    EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
    EXPECT_EQ(DirName("/x/y.vmq"), "/x");
    EXPECT_EQ(BaseName("/x/y.vmq"), "y.vmq");
}
