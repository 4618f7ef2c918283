// The folders derived from the data root, and the command line.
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

// The data root here comes only from the kDataRootEnv variable, and the folder checker reports
// nothing as writable. The test then expects exeFolder to be the root itself, with filesFolder and
// its subfolders built from it, while moduleFolder stays the separate value given in the sources.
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
    // InitFolders also points the platform's program folder at the root, so the lower layers read
    // the same place.
    EXPECT_EQ(win::GetProgramFolder(), dir.str());
    // Nothing is created until a user of a folder needs it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    // Clear the override, or later tests would still resolve the program folder into this deleted
    // temporary directory.
    win::SetProgramFolderOverride("");
}

TEST(CommandLine, ParametersInOrderFlagsWithoutTheirDash) {
    const char* argv[] = {"tarnok", "-preview", "/tmp/a b.vmq", "-", "数据.json"};
    CQOVCommandLineInfo info;
    // argc counts the program name, which is not kept, so five arguments leave four parameters; a
    // lone "-" stays as it is.
    info.ParseCommandLine(5, argv);
    ASSERT_EQ(info.parameters.size(), 4u);
    EXPECT_EQ(info.parameters[0], u"preview");
    EXPECT_EQ(info.parameters[1], u"/tmp/a b.vmq");
    EXPECT_EQ(info.parameters[2], u"-");
    EXPECT_EQ(info.parameters[3], u"数据.json");
    // ParamIs ignores case but needs the whole word. An index past the end answers false rather
    // than failing.
    EXPECT_TRUE(info.ParamIs(0, u"PREVIEW"));
    EXPECT_FALSE(info.ParamIs(0, u"previe"));
    EXPECT_FALSE(info.ParamIs(7, u"preview"));
}

}  // namespace
