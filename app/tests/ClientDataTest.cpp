// The data root rule, the folders derived from it, and the command line.
#include <map>

#include "app/ClientData.h"
#include "app/CommandLineInfo.h"
#include "app/tests/AppFixture.h"
#include "platform/win/System.h"

using tarnok::CQOVClientData;
using tarnok::CQOVCommandLineInfo;
using tarnok::DataRootSources;
using tarnok::kDataRootEnv;
using tarnok::ResolveDataRoot;

namespace {

struct RootCase {
    const char* note;
    std::map<std::string, std::string> env;
    bool moduleWritable;
    const char* expected;
};

TEST(DataRoot, RuleTable) {
    const RootCase cases[] = {
        {"override wins over a writable executable folder",
         {{"TARNOK_DATA_ROOT", "/data/x"}},
         true,
         "/data/x"},
        {"a writable executable folder (build tree)",
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
         true,
         "/opt/t/bin"},
        {"installed read-only: XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
         false,
         "/xdg/tarnok"},
        {"no XDG_DATA_HOME: its default under HOME",
         {{"HOME", "/home/u"}},
         false,
         "/home/u/.local/share/tarnok"},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
         false,
         "/home/u/.local/share/tarnok"},
        {"an empty override counts as unset",
         {{"TARNOK_DATA_ROOT", ""}, {"HOME", "/h"}},
         false,
         "/h/.local/share/tarnok"},
        {"nothing to go by", {}, false, ""},
    };
    for (const auto& c : cases) {
        DataRootSources s;
        s.moduleFolder = "/opt/t/bin";
        s.getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        s.writable = [&](const std::string& f) { return f == "/opt/t/bin" && c.moduleWritable; };
        EXPECT_EQ(ResolveDataRoot(s), c.expected) << c.note;
    }
}

TEST(DataRoot, FoldersFollowTheRootAndTheLowerLayersShareIt) {
    apptest::TempDir dir;
    CQOVClientData data;
    DataRootSources s;
    s.moduleFolder = "/opt/t/bin";
    std::string root = dir.str() + "/";  // a trailing separator is dropped
    s.getenv = [&](const char* name) -> const char* {
        return std::string(name) == kDataRootEnv ? root.c_str() : nullptr;
    };
    s.writable = [](const std::string&) { return false; };
    ASSERT_TRUE(data.InitFolders(s));
    std::u16string r = dir.u16();
    EXPECT_EQ(data.exeFolder, r);
    EXPECT_EQ(data.filesFolder, r + u"/Files");
    EXPECT_EQ(data.sysFontsFolder, r + u"/Files/SysFonts");
    EXPECT_EQ(data.userImagesFolder, r + u"/Files/UserImages");
    EXPECT_EQ(data.moduleFolder, u"/opt/t/bin");
    EXPECT_EQ(win::GetProgramFolder(), dir.str());
    // Nothing is created until a user of a folder needs it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    win::SetProgramFolderOverride("");
}

TEST(CommandLine, ParametersInOrderFlagsWithoutTheirDash) {
    const char* argv[] = {"tarnok", "-preview", "/tmp/a b.vmq", "-", "数据.json"};
    CQOVCommandLineInfo info;
    info.ParseCommandLine(5, argv);
    ASSERT_EQ(info.parameters.size(), 4u);
    EXPECT_EQ(info.parameters[0], u"preview");
    EXPECT_EQ(info.parameters[1], u"/tmp/a b.vmq");
    EXPECT_EQ(info.parameters[2], u"-");
    EXPECT_EQ(info.parameters[3], u"数据.json");
    EXPECT_TRUE(info.ParamIs(0, u"PREVIEW"));
    EXPECT_FALSE(info.ParamIs(0, u"previe"));
    EXPECT_FALSE(info.ParamIs(7, u"preview"));
}

}  // namespace
