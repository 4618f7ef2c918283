// The desktop program's add-in manager with the real spreadsheet add-in module:
// loaded as the manager loads it, with the user's settings in a temporary
// folder and the package tool replaced by a script that logs its arguments and
// exits with the status in a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AddinManager.h"
#include "platform/module/ClassRegistry.h"
#include "platform/module/SharedLibrary.h"
#include "platform/module/tests/ScriptedPackageTool.h"

namespace fs = std::filesystem;

namespace {

class AddinModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        pkg.SetUp("addin-manager");
        ASSERT_TRUE(lib.Open(TARNOK_ADDIN_MODULE)) << lib.error();
    }
    void TearDown() override { pkg.TearDown(); }
    void ToolExits(int status) { pkg.ExitsWith(status); }
    std::vector<module::ClassEntry> Classes() {
        std::vector<module::ClassEntry> entries;
        std::string error;
        module::ClassRegistry(module::ClassRegistry::DefaultPath()).Load(entries, error);
        return entries;
    }
    std::string Log() { return pkg.Log(); }

    ScriptedPackageTool pkg;
    module::SharedLibrary lib;
};

}  // namespace

// The desktop program's add-in manager installs and removes the module through its exports.
TEST_F(AddinModuleTest, TheAddinManagerInstallsAndRemovesIt) {
    module::ClassRegistry registry(module::ClassRegistry::DefaultPath());
    tarnok::ScriptedDialogService dialogs;
    AddinFiles files;
    files.spreadsheet = TARNOK_ADDIN_MODULE;
    AddinManager manager(files, registry, dialogs);
    ASSERT_EQ(manager.Rows().size(), 1u);
    EXPECT_FALSE(manager.Rows()[0].installed);
    EXPECT_TRUE(manager.RegistDll(u"0"));
    EXPECT_EQ(dialogs.Last(), addin::kRegistered);
    EXPECT_TRUE(manager.Rows()[0].installed);
    EXPECT_NE(Log().find("add --force --suppress-license"), std::string::npos);
    EXPECT_TRUE(manager.UnRegistDll(u"0"));
    EXPECT_EQ(dialogs.Last(), addin::kUnregistered);
    EXPECT_FALSE(manager.Rows()[0].installed);
    EXPECT_TRUE(Classes().empty());
    // The package tool failing: the manager reports it and the row stays as it was.
    ToolExits(1);
    EXPECT_FALSE(manager.RegistDll(u"0"));
    EXPECT_EQ(dialogs.Last(), addin::kRegisterFailed);
    EXPECT_FALSE(manager.Rows()[0].installed);
}
