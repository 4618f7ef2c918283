#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/IniEngine.h"

namespace {

namespace fs = std::filesystem;

class IniEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ini-engine-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/prog.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string Get() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
    std::string path_;
};

TEST_F(IniEngineTest, ReadsValuesAsThePrivateProfileFunctionsDo) {
    Put("\xEF\xBB\xBF; settings\r\n"
        "stray=before any section\r\n"
        "[Default]\r\n"
        "  PrintPort = COM1  \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "NoEquals\r\n"
        "printport=second one loses\r\n"
        "[ 端口 ] trailing text\r\n"
        "名称=值\r\n"
        "[DEFAULT]\r\n"
        "Other=duplicate section is not read\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
        const char* why;
    } cases[] = {
        {"DEFAULT", "PRINTPORT", "COM1", "names without case, blanks trimmed, first key wins"},
        {"default", "Quoted", "  spaced  ", "one pair of surrounding quotes removed"},
        {"default", "Single", "x", "single quotes too"},
        {"default", "Half", "\"open", "unmatched quote kept"},
        {"default", "Empty", "", "empty value is a value"},
        {"default", "NoEquals", "dflt", "a line without '=' is no key"},
        {"default", "Other", "dflt", "the first section of a name is the one read"},
        {"端口", "名称", "值", "UTF-8 names, header blanks and trailing text ignored"},
        {"", "stray", "dflt", "lines before the first header belong to no section"},
        {"missing", "k", "dflt", "missing section"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::GetPrivateProfileString(c.section, c.key, "dflt  ", path_), c.expected) << c.why;

    std::string v;
    EXPECT_TRUE(win::FindPrivateProfileString("Default", "Empty", v, path_));
    EXPECT_FALSE(win::FindPrivateProfileString("Default", "Nope", v, path_));
    EXPECT_EQ(win::GetPrivateProfileSectionNames(path_),
              (std::vector<std::string>{"Default", "端口", "DEFAULT"}));
    EXPECT_EQ(win::GetPrivateProfileKeys("default", path_),
              (std::vector<std::string>{"PrintPort", "Quoted", "Single", "Half", "Empty", "printport"}));
    EXPECT_TRUE(win::GetPrivateProfileSectionNames(dir_ + "/none.ini").empty());
}

TEST_F(IniEngineTest, IntegersTakeTheLeadingDigits) {
    Put("[s]\na=15\nb=-3\nc=12abc\nd=abc\ne=\nf= +7\ng=4294967295\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 15}, {"b", -3}, {"c", 12}, {"d", 0}, {"e", 99}, {"f", 7}, {"g", -1}, {"missing", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(win::GetPrivateProfileInt("s", c.key, 99, path_), c.expected) << c.key;
}

TEST_F(IniEngineTest, WritesChangeOnlyTheirLine) {
    EXPECT_TRUE(win::WritePrivateProfileValue("DEFAULT", "PrintPort", "COM1", path_));
    EXPECT_EQ(Get(), "[DEFAULT]\nPrintPort=COM1\n");

    Put("; keep me\r\n[DEFAULT]\r\nPRINTPORT=LPT1\r\nAutoSave=1\r\n\r\n[COM1]\r\nRate=9600\r\n");
    ASSERT_TRUE(win::WritePrivateProfileValue("default", "printport", "COM1", path_));
    ASSERT_TRUE(win::WritePrivateProfileValue("default", "AutoSaveTime", "15", path_));
    ASSERT_TRUE(win::WritePrivateProfileValue("USB20240131094501", "Path", "/dev/usb/lp0", path_));
    EXPECT_EQ(Get(),
              "; keep me\r\n[DEFAULT]\r\nPRINTPORT=COM1\r\nAutoSave=1\r\nAutoSaveTime=15\r\n\r\n"
              "[COM1]\r\nRate=9600\r\n[USB20240131094501]\r\nPath=/dev/usb/lp0\r\n");

    ASSERT_TRUE(win::WritePrivateProfileString("com1", nullptr, nullptr, path_));        // whole section
    ASSERT_TRUE(win::WritePrivateProfileString("DEFAULT", "autosave", nullptr, path_));  // one key
    EXPECT_EQ(Get(),
              "; keep me\r\n[DEFAULT]\r\nPRINTPORT=COM1\r\nAutoSaveTime=15\r\n\r\n"
              "[USB20240131094501]\r\nPath=/dev/usb/lp0\r\n");

    Put("\xEF\xBB\xBF[s]\nk=1\n");  // a byte-order mark stays where it is
    ASSERT_TRUE(win::WritePrivateProfileValue("s", "k", "2", path_));
    EXPECT_EQ(Get(), "\xEF\xBB\xBF[s]\nk=2\n");

    // Deleting from a file that does not exist does not create it.
    const std::string other = dir_ + "/other.ini";
    EXPECT_TRUE(win::DeletePrivateProfileSection("DEFAULT", other));
    EXPECT_TRUE(win::DeletePrivateProfileKey("DEFAULT", "k", other));
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(IniEngineTest, RefusesTextThatWouldBreakTheLineFormat) {
    Put("[s]\nk=old\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"s", "k", "two\nlines"}, {"s", "k", "cr\rhere"}, {"s", "a=b", "v"}, {"s", "", "v"},
        {"s", "  ", "v"},         {"s", ";k", "v"},       {"s", "[k", "v"},  {"a]b", "k", "v"},
        {"", "k", "v"},           {"s\n", "k", "v"},
    };
    for (const auto& c : cases) EXPECT_FALSE(win::WritePrivateProfileValue(c.section, c.key, c.value, path_));
    EXPECT_FALSE(win::WritePrivateProfileValue("s", "k", std::string("nul\0x", 5), path_));
    EXPECT_EQ(Get(), "[s]\nk=old\n");
    // Several keys are written all together or not at all.
    EXPECT_FALSE(win::WritePrivateProfileValues("s", {{"k", "new"}, {"j", "two\nlines"}}, path_));
    EXPECT_EQ(Get(), "[s]\nk=old\n");
    EXPECT_TRUE(win::WritePrivateProfileValues("s", {{"k", "new"}, {"j", "2"}}, path_));
    EXPECT_EQ(Get(), "[s]\nk=new\nj=2\n");
}

TEST_F(IniEngineTest, ValuesReadBackExactlyAsWritten) {
    // A reader trims blanks and takes off one pair of quotes; a value that would lose
    // them goes into quotes, every other value is written as it is.
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"plain", "k=plain"},
        {"in ner", "k=in ner"},
        {"\"half", "k=\"half"},
        {"a\"b\"", "k=a\"b\""},
        {"", "k="},
        {" padded ", "k=\" padded \""},
        {"\ttab", "k=\"\ttab\""},
        {"\"quoted\"", "k=\"\"quoted\"\""},
        {"'single'", "k=\"'single'\""},
        {"\"", "k=\""},
        {"\"\"", "k=\"\"\"\""},
    };
    for (const auto& c : cases) {
        Put("[s]\nk=old\n");
        ASSERT_TRUE(win::WritePrivateProfileValue("s", "k", c.value, path_)) << c.value;
        EXPECT_EQ(Get(), std::string("[s]\n") + c.line + "\n") << c.value;
        EXPECT_EQ(win::GetPrivateProfileString("s", "k", "d", path_), c.value);
        ASSERT_TRUE(win::WritePrivateProfileValue("s", "new", c.value, path_)) << c.value;
        EXPECT_EQ(win::GetPrivateProfileString("s", "new", "d", path_), c.value);
    }
}

TEST_F(IniEngineTest, RefusesAWriteThatWouldMakeTheFileUnreadable) {
    // A reader takes files up to 16 MiB; a bigger file would lose every setting in it.
    Put("[s]\nk=old\n");
    EXPECT_FALSE(win::WritePrivateProfileValue("s", "big", std::string(16u << 20, 'x'), path_));
    EXPECT_EQ(Get(), "[s]\nk=old\n");
    EXPECT_EQ(win::GetPrivateProfileString("s", "k", "d", path_), "old");
    EXPECT_TRUE(win::WritePrivateProfileValue("s", "big", std::string((16u << 20) - 64, 'x'), path_));
    EXPECT_EQ(win::GetPrivateProfileString("s", "big", "d", path_).size(), (16u << 20) - 64);
}

TEST_F(IniEngineTest, NeverReplacesAFileItCannotRead) {
    fs::create_directory(path_);  // something unreadable as a file stands at the path
    EXPECT_FALSE(win::WritePrivateProfileValue("s", "k", "v", path_));
    EXPECT_FALSE(win::DeletePrivateProfileSection("s", path_));
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(win::GetPrivateProfileString("s", "k", "d", path_), "d");

    EXPECT_FALSE(win::WritePrivateProfileValue("s", "k", "v", dir_ + "/no/such/folder.ini"));
}

TEST_F(IniEngineTest, ConcurrentWritersLoseNoUpdate) {
    auto writer = [this](const std::string& section) {
        for (int i = 0; i < 50; ++i)
            win::WritePrivateProfileValue(section, "k" + std::to_string(i), std::to_string(i), path_);
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    EXPECT_EQ(win::GetPrivateProfileKeys("A", path_).size(), 50u);
    EXPECT_EQ(win::GetPrivateProfileKeys("B", path_).size(), 50u);
    EXPECT_EQ(win::GetPrivateProfileInt("B", "k49", 0, path_), 49);
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "prog.ini");
}

TEST_F(IniEngineTest, WritesReplaceTheFileWholeNeverRewritingItInPlace) {
    // A write that truncated the file and wrote it again would leave a torn or
    // empty settings file after a crash; a new file renamed over the old one
    // cannot. A second link to the old file shows which of the two happened.
    Put("[s]\nk=old\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    const std::string snapshot = dir_ + "/snapshot.ini";
    fs::create_hard_link(path_, snapshot);
    ASSERT_TRUE(win::WritePrivateProfileValue("s", "k", "new", path_));
    EXPECT_EQ(Get(), "[s]\nk=new\n");
    std::ifstream in(snapshot, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[s]\nk=old\n");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the settings file keeps its permissions";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"prog.ini", "snapshot.ini"})) << "no temporary left behind";
}

}  // namespace
