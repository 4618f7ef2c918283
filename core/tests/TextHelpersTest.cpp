#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/TextHelpers.h"

using namespace tarnok;
namespace fs = std::filesystem;

TEST(TextConversions, Utf8ToWideLengths) {
    std::u16string w;
    Utf8ToWide("ab\0cd", -1, w);
    EXPECT_EQ(w, u"ab");
    Utf8ToWide("ab\0cd", 5, w);
    EXPECT_EQ(w, std::u16string(u"ab\0cd", 5));
    w = u"stale";
    Utf8ToWide(nullptr, -1, w);
    EXPECT_TRUE(w.empty());
    Utf8ToWide("", 0, w);
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(Utf8StringToWide("中文\xF0\x9F\x98\x80"), u"中文\U0001F600");
    EXPECT_EQ(Utf8StringToWide("bad\xC3"), u"bad\uFFFD");
    std::vector<char16_t> buf;
    EXPECT_FALSE(Utf8ToWideBuffer("", 0, buf));
}

TEST(TextConversions, WideToUtf8AndAnsi) {
    EXPECT_EQ(WideStringToUtf8(u"标签A"), "标签A");
    EXPECT_EQ(WideCStrToUtf8(nullptr), "");
    std::vector<char> bytes;
    ASSERT_TRUE(WideToUtf8Buffer(u"é", -1, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xC3\xA9");  // no terminating NUL
    ASSERT_TRUE(WideToAnsiBuffer(u"打印", -1, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xB4\xF2\xD3\xA1");
    EXPECT_EQ(AnsiToWide("\xB4\xF2\xD3\xA1", 4), u"打印");
}

TEST(Encoders, BytesToHex) {
    std::string out;
    EXPECT_EQ(BytesToHex("\x00\xAB\xFF", 3, out), "00ABFF");
    EXPECT_EQ(BytesToHex("x", 0, out), "");
}

TEST(Encoders, UrlEncode) {
    struct Row {
        std::u16string in;
        bool ok;
        std::u16string want;
    } rows[] = {
        {u"a b-c", true, u"a%20b%2Dc"},
        {u"Az09", true, u"Az09"},
        {u"中", true, u"%E4%B8%AD"},
        {u"_.~", true, u"%5F%2E%7E"},
        {u"\U0001F600", true, u"%F0%9F%98%80"},
        {std::u16string(u"ab") + char16_t(0xD800), false, u"ab"},  // lone high surrogate at the end
        {std::u16string(1, char16_t(0xDC00)) + u"a", false, u""},  // low surrogate first
    };
    for (const auto& r : rows) {
        std::u16string out;
        EXPECT_EQ(UrlEncode(r.in.data(), static_cast<int>(r.in.size()), out), r.ok);
        EXPECT_EQ(out, r.want);
    }
    std::u16string out;
    EXPECT_FALSE(UrlEncode(u"x", 0, out));
}

TEST(Encoders, HtmlEscape) {
    std::u16string out;
    EXPECT_FALSE(HtmlEscape(u"", out));
    ASSERT_TRUE(HtmlEscape(u"a\"&'<>b", out));
    EXPECT_EQ(out, u"a&#34;&amp;&#39;&lt;&gt;b");
}

TEST(Encoders, Base64RoundTripAndRfcVectors) {
    struct Row {
        const char* plain;
        const char* b64;
    } rows[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& r : rows) {
        std::string enc;
        Base64Encode(reinterpret_cast<const unsigned char*>(r.plain), static_cast<int>(strlen(r.plain)), enc);
        EXPECT_EQ(enc, r.b64);
        std::vector<char> dec;
        ASSERT_TRUE(Base64Decode(dec, r.b64, static_cast<int>(strlen(r.b64)))) << r.b64;
        EXPECT_EQ(std::string(dec.begin(), dec.end()), r.plain);
    }
    std::u16string w;
    ASSERT_TRUE(Base64EncodeUtf8(u"中", w));
    EXPECT_EQ(w, u"5Lit");
    EXPECT_FALSE(Base64EncodeUtf8(u"", w));
}

TEST(Encoders, Base64Rejections) {
    struct Row {
        std::string text;
        bool ok;
        const char* why;
    } rows[] = {
        {"Zm9v\r\nYmFy", true, "line break between two groups"},
        {"Zm9", false, "fewer than four characters"},
        {"Zg", false, "two characters"},
        {"Zm9v\n", false, "ends in a line break"},
        {"Zg==Zm9v", false, "equals sign before the last two characters"},
        {"Zm9 v", false, "a space"},
        {"Zm9=", true, "one pad"},
        {"Zm=v", false, "single = followed by something else"},
        {"Zm\x80v", false, "high byte"},
        {"", false, "empty"},
    };
    for (const auto& r : rows) {
        std::vector<char> out;
        EXPECT_EQ(Base64Decode(out, r.text.data(), static_cast<int>(r.text.size())), r.ok) << r.why;
    }
}

TEST(Parsers, ParseInt) {
    struct Row {
        std::string text;
        bool ok;
        int value;
    } rows[] = {
        {"42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"-", true, 0},
        {"+", true, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& r : rows) {
        int v = 12345;
        EXPECT_EQ(ParseIntNarrow(r.text, &v), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(v, r.value) << r.text;
        int w = 12345;
        EXPECT_EQ(ParseIntWide(std::u16string(r.text.begin(), r.text.end()), &w), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(w, r.value) << r.text;
    }
}

namespace {
// Runs a block with TZ fixed to a zone and restores the previous one.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = getenv("TZ");
        if (old) old_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

time64_t Local(int y, int mon, int d, int h = 12, int mi = 0, int s = 0) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return mktime(&t);
}
}  // namespace

TEST(Time, FormatTimeIsEnglish) {
    ZoneGuard tz("UTC");
    std::u16string out;
    ASSERT_TRUE(FormatTime(Local(2024, 3, 5, 9, 7, 1), out, u"%B %d %Y %H:%M:%S %a"));
    EXPECT_EQ(out, u"March 05 2024 09:07:01 Tue");
    EXPECT_FALSE(FormatTime(0, out, u""));
    EXPECT_FALSE(FormatTime(0, out, nullptr));
    std::u16string longPattern(150, u'x');
    longPattern += u"%Y";  // 154 characters fit
    EXPECT_TRUE(FormatTime(0, out, longPattern.c_str()));
    std::u16string tooLong(198, u'x');
    tooLong += u"%Y";  // 202 characters do not
    EXPECT_FALSE(FormatTime(0, out, tooLong.c_str()));
}

TEST(Time, MonthAndYearArithmetic) {
    ZoneGuard tz("UTC");
    struct Row {
        time64_t from;
        int years, months;
        time64_t want;
        const char* why;
    } rows[] = {
        {Local(2024, 1, 31), 0, 1, Local(2024, 2, 29), "clamped to leap February"},
        {Local(2023, 1, 31), 0, 1, Local(2023, 2, 28), "clamped to common February"},
        {Local(2024, 3, 31), 0, 1, Local(2024, 5, 1), "31 April rolls into May"},
        {Local(2024, 1, 15), 0, -1, Local(2023, 12, 15), "back across the year"},
        {Local(2024, 11, 15), 0, 14, Local(2026, 1, 15), "forward over a year"},
        {Local(2024, 2, 29), 1, 0, Local(2025, 2, 28), "leap day a year later"},
        {Local(1901, 6, 1), -2, 0, Local(1901, 6, 1), "before 1900 is refused"},
        {Local(2024, 6, 1), 0, 0, Local(2024, 6, 1), "zero shift"},
    };
    for (const auto& r : rows) {
        time64_t got = r.years ? AddYears(r.from, r.years) : AddMonths(r.from, r.months);
        EXPECT_EQ(got, r.want) << r.why;
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
}

TEST(Time, DaylightSavingKeepsTheWallClock) {
    ZoneGuard tz("Europe/Berlin");
    // From winter time into summer time: still 12:00 local.
    EXPECT_EQ(AddMonths(Local(2024, 1, 15, 12), 6), Local(2024, 7, 15, 12));
    EXPECT_EQ(AddMonths(Local(2024, 7, 15, 12), -6), Local(2024, 1, 15, 12));
}

TEST(Numbers, RoundHalfAwayFromZero) {
    EXPECT_EQ(RoundHalfAwayFromZero(2.5f), 3);
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5f), -3);
    EXPECT_EQ(RoundHalfAwayFromZero(0.0f), 0);
    EXPECT_EQ(RoundHalfAwayFromZero(2.49f), 2);
    EXPECT_EQ(RoundHalfAwayFromZero(-0.4f), 0);
    // Beyond int: the nearest int, never an undefined conversion.
    EXPECT_EQ(RoundHalfAwayFromZero(2147483520.0f), 2147483520);  // largest float below 2^31
    EXPECT_EQ(RoundHalfAwayFromZero(2147483648.0f), INT_MAX);
    EXPECT_EQ(RoundHalfAwayFromZero(-2147483648.0f), INT_MIN);
    EXPECT_EQ(RoundHalfAwayFromZero(-2147483904.0f), INT_MIN);  // next float below -2^31
    EXPECT_EQ(RoundHalfAwayFromZero(1e30f), INT_MAX);
    EXPECT_EQ(RoundHalfAwayFromZero(-INFINITY), INT_MIN);
    EXPECT_EQ(RoundHalfAwayFromZero(NAN), 0);
}

TEST(Numbers, RandomTokenIsFreshEveryCall) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string t;
        ASSERT_TRUE(MakeRandomToken(t));
        ASSERT_EQ(t.size(), 10u);
        for (char c : t) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)));
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 50u);  // same second, still different
}

TEST(Numbers, Md5Rfc1321Vectors) {
    struct Row {
        std::string in;
        const char* want;
    } rows[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& r : rows) {
        Md5Hash h;
        // Fed in two pieces so block boundaries are crossed.
        size_t half = r.in.size() / 2;
        h.Update(r.in.data(), static_cast<unsigned>(half));
        h.Update(r.in.data() + half, static_cast<unsigned>(r.in.size() - half));
        EXPECT_EQ(h.HexDigest(), r.want) << r.in;
        EXPECT_EQ(h.HexDigest(), r.want);  // stable after finalising
    }
}

TEST(Ids, GuidForm) {
    std::string a;
    std::u16string w;
    ASSERT_TRUE(NewGuidStringA(a));
    ASSERT_TRUE(NewGuidStringW(w));
    EXPECT_EQ(a.size(), 36u);
    EXPECT_TRUE(IsGuidString(a));
    EXPECT_TRUE(IsGuidString(w));
    for (int i = 14; i < 18; ++i) EXPECT_FALSE(a[i] >= 'A' && a[i] <= 'F') << a;  // third group lower case
    EXPECT_FALSE(IsGuidString(std::string("../../etc/passwd")));
    EXPECT_FALSE(IsGuidString(std::string("0123456-89AB-cdef-0123-456789ABCDEF0")));
    EXPECT_TRUE(IsGuidString(std::string("01234567-89AB-cdef-0123-456789ABCDEF")));
}

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tarnok-dirs-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::u16string W(const fs::path& p) { return Utf8StringToWide(p.string()); }
    fs::path root_;
};

TEST_F(DirectoryTest, CreateDirectoryPath) {
    auto deep = root_ / "a" / "b" / "c";
    EXPECT_TRUE(CreateDirectoryPath(W(deep).c_str()));
    EXPECT_TRUE(IsDirectory(W(deep).c_str()));
    EXPECT_TRUE(CreateDirectoryPath(W(deep).c_str()));  // all exist
    std::ofstream(root_ / "file") << "x";
    EXPECT_FALSE(CreateDirectoryPath(W(root_ / "file" / "sub").c_str()));
    EXPECT_TRUE(CreateDirectoryPath(nullptr));
}

TEST_F(DirectoryTest, DeletePathTree) {
    std::ofstream(root_ / "single") << "x";
    EXPECT_TRUE(DeletePathTree(W(root_ / "single").c_str()));
    EXPECT_FALSE(fs::exists(root_ / "single"));
    EXPECT_FALSE(DeletePathTree(W(root_ / "missing").c_str()));

    auto tree = root_ / "tree";
    fs::create_directories(tree / "x" / "y");
    std::ofstream(tree / "x" / "y" / "f") << "1";
    std::ofstream(tree / ".hidden-file") << "2";
    EXPECT_TRUE(DeletePathTree(W(tree).c_str()));
    EXPECT_FALSE(fs::exists(tree));

    // A sub-directory whose name begins with a full stop is left, so the tree stays.
    fs::create_directories(tree / ".keep");
    EXPECT_FALSE(DeletePathTree(W(tree).c_str()));
    EXPECT_TRUE(fs::exists(tree / ".keep"));
}

TEST_F(DirectoryTest, DeletePathTreeNeverFollowsALink) {
    auto outside = root_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "precious") << "keep me";
    auto tree = root_ / "tree";
    fs::create_directories(tree);
    fs::create_directory_symlink(outside, tree / "link");
    EXPECT_TRUE(DeletePathTree(W(tree).c_str()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "precious"));
}
