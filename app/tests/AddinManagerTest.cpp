// The add-in manager headless: which files beside the program make rows, the
// list's HTML byte for byte, and installing and removing real shared objects
// (built by the tests' CMake) whose registration exports return 0, 1 and -1.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AddinManager.h"
#include "app/tests/AppFixture.h"
#include "platform/module/ClassRegistry.h"
#include "platform/module/tests/FakeModules.h"

using namespace apptest;

namespace {

// The one class id that the tests register and unregister; Installed looks up only this id.
constexpr char kClsid[] = "{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}";

// Each test gets its own temporary folder. The add-in paths are laid out as if the program were
// dir/tarnok, the class registry is a JSON file under that folder, and dialogs records every
// message shown.
class AddinManagerTest : public ::testing::Test {
protected:
    // Declared first so that it is constructed before files and registry, which both use
    // dir.str().
    TempDir dir;
    AddinFiles files = AddinFilesFor(dir.str() + "/tarnok");
    module::ClassRegistry registry{dir.str() + "/config/tarnok/classes.json"};
    tarnok::ScriptedDialogService dialogs;

    // copy_file with default options throws when the target exists, so the tests remove a file
    // before placing another at the same path.
    static void Place(const char* fake, const std::string& as) { fs::copy_file(FakeModulePath(fake), as); }
    static bool Loaded(const std::string& path) {
        // RTLD_NOLOAD returns a handle only for a library that is already loaded and never loads
        // one; dlclose drops the reference this call took.
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    bool Installed() const {
        std::string progId;
        return registry.ProgIdFromClsid(kClsid, progId);
    }
};

// One row's HTML as the page gets it.
std::u16string Row(const char16_t* icon, const char16_t* title, const char16_t* desc,
                   const std::u16string& button) {
    // Three cells: a 64 px icon column, a nested title and description table, and a 120 px button
    // column. The manager's output must match this byte for byte.
    return u"<tr><td style=\"width:64px;height:64px;text-align:center;\"><img src=\"tarnok-res://png/" +
           std::u16string(icon) +
           u".png\" width=\"48\" height=\"48\"></td><td><table "
           u"style=\"width:100%;height:54px;table-layout:fixed;\" "
           u"cellpadding=\"0\" cellspacing=\"0\"><tr><td class=\"tdTitle\" style=\"height:20px;\">" +
           title + u"</td></tr><tr><td class=\"tdDesc\">" + desc +
           u"</td></tr></table></td><td style=\"width:120px;text-align:center;\">" + button + u"</td></tr>";
}
std::u16string Action(const char16_t* call, const char16_t* text) {
    return u"<button class=\"btnAction\" onmouseover=\"funSetBtnColor(this, '#FFFFFF', '#4DBAF6')\" "
           u"onmouseout=\"funSetBtnColor(this, '#4DBAF6', '#FFFFFF')\" onclick=\"window.external." +
           std::u16string(call) + u"\">" + text + u"</button>";
}
// The count reaches the footer through to_string and Utf8StringToWide, e.g. 3 gives 共3个插件.
std::u16string List(const std::u16string& rows, int count) {
    return u"<table style=\"width:100%;height:100%;table-layout:fixed;\" cellpadding=\"0\" "
           u"cellspacing=\"0\"><tr><td "
           u"style=\"vertical-align:top;\"><div class=\"scroll\"><table "
           u"style=\"width:100%;height:auto;table-layout:"
           u"fixed;\" cellpadding=\"0\" cellspacing=\"0\">" +
           rows +
           u"</table></div></td></tr><tr><td "
           u"style=\"height:1px;background-color:#EBEBEB;\"></td></tr><tr><td "
           u"style=\"height:38px;padding-left:20px;font-family:'Microsoft YaHei';font-size:12px;\">共" +
           tarnok::Utf8StringToWide(std::to_string(count)) + u"个插件</td></tr></table>";
}
const char16_t* kExcelDesc =
    u"乔码森独创的Excel专属插件，安装后会在Excel中出现乔码森功能菜单，利用Excel强大的数据表格功能，与乔码森无"
    u"缝集成，"
    u"实现条码标签设计、数据录入、条码打印。";
const char16_t* kCtrlDesc =
    u"OCX开发插件，采用全API接口模式，以及丰富的API调用，开发者可将乔码森功能、设计器方便快捷地集成到C/S、B/"
    u"S等各类系统中。";
const char16_t* kQuickDesc =
    u"为了便于用户快速录入标签打印数据，乔码森预置了快速录入插件，仿照Excel表格形式，任意输入打印数据，而不需"
    u"要本机安装"
    u"Office软件。";
// The quick-input row always carries a disabled button and no action, whether or not the class is
// registered.
const std::u16string kQuickRow = Row(u"603", u"快速录入插件", kQuickDesc,
                                     u"<button class=\"btnAction\" disabled=\"disabled\" "
                                     u"style=\"color:#808080;border-color:#808080;\">已安装</button>");

}  // namespace

TEST(AddinFiles, BesideTheProgram) {
    const struct {
        const char* program;
        const char* addin;
        const char* control;
        const char* quickInput;
    } cases[] = {
        {"/opt/tarnok/bin/tarnok", "/opt/tarnok/bin/tarnokAddin.so", "/opt/tarnok/bin/tarnokCtrl.so",
         "/opt/tarnok/bin/QOVDataPrint.so"},
        {"/opt/x/tarnok.bin", "/opt/x/tarnokAddin.so", "/opt/x/tarnokCtrl.so", "/opt/x/QOVDataPrint.so"},
        // A dot in a folder's name is no extension of the program's.
        {"/opt/app.v2/tarnok", "/opt/app.v2/tarnokAddin.so", "/opt/app.v2/tarnokCtrl.so",
         "/opt/app.v2/QOVDataPrint.so"},
    };
    // Each case expects all three files in the program's own folder, including a folder whose name
    // contains a dot.
    for (const auto& c : cases) {
        const AddinFiles f = AddinFilesFor(c.program);
        EXPECT_EQ(f.spreadsheet, c.addin);
        EXPECT_EQ(f.control, c.control);
        EXPECT_EQ(f.quickInput, c.quickInput);
    }
}

TEST_F(AddinManagerTest, ListHtmlOfEveryComponent) {
    Place("fake_addin_ok", files.spreadsheet);
    Place("fake_addin_sfalse", files.control);
    Place("fake_addin_notypelib", files.quickInput);  // the plug-in needs no type library
    std::string error;
    // A registration record of class id, prog id and library path. The class is registered once,
    // against the spreadsheet file.
    ASSERT_TRUE(registry.Register({kClsid, "FakeLib.FakeCtrl", files.spreadsheet}, error)) << error;
    // Both fakes carry the same class: registered, both rows read as installed.
    std::vector<AddinRow> rows = ListAddins(files, registry);
    ASSERT_EQ(rows.size(), 3u);
    // Rows come in a fixed order: spreadsheet (icon 602, index 0), control (601, index 1), quick
    // input. The footer counts 3 in both states.
    EXPECT_EQ(BuildAddinListHtml(rows),
              List(Row(u"602", u"乔码森Excel插件", kExcelDesc, Action(u"UnRegistDll('0')", u"卸载")) +
                       Row(u"601", u"乔码森ActiveX插件", kCtrlDesc, Action(u"UnRegistDll('1')", u"卸载")) +
                       kQuickRow,
                   3));
    ASSERT_TRUE(registry.Unregister(kClsid, error));
    rows = ListAddins(files, registry);
    EXPECT_EQ(
        BuildAddinListHtml(rows),
        List(Row(u"602", u"乔码森Excel插件", kExcelDesc, Action(u"RegistDll('0')", u"安装")) +
                 Row(u"601", u"乔码森ActiveX插件", kCtrlDesc, Action(u"RegistDll('1')", u"安装")) + kQuickRow,
             3));
}

TEST_F(AddinManagerTest, FilesThatMakeNoRow) {
    // A folder named like the add-in, an add-in without a type library, a control whose library has
    // only interfaces: with the quick-input plug-in beside them, it is the one row.
    fs::create_directory(files.spreadsheet);
    Place("fake_addin_notypelib", files.control);
    Place("fake_addin_notypelib", files.quickInput);
    EXPECT_EQ(BuildAddinListHtml(ListAddins(files, registry)), List(kQuickRow, 1));
    fs::remove(files.control);
    Place("fake_addin_interfaces", files.control);
    EXPECT_EQ(BuildAddinListHtml(ListAddins(files, registry)), List(kQuickRow, 1));

    // With no rows at all the page gets this empty notice instead of a list that counts 0.
    fs::remove(files.quickInput);
    EXPECT_EQ(
        BuildAddinListHtml(ListAddins(files, registry)),
        u"<div style=\"text-align:center;padding-top:100px;\"><img src=\"tarnok-res://png/3079.png\"><br>"
        u"<span style=\"font-size:14px;color:#333333;\">目前没有可用插件</span></div>");
}

TEST_F(AddinManagerTest, InstallAndRemoveByTheExportsResult) {
    const struct {
        const char* fake;
        const char16_t* installText;
        bool installed;
        const char16_t* removeText;
        bool stillInstalled;
    } cases[] = {
        {"fake_addin_ok", u"注册成功!", true, u"卸载成功！", false},
        // S_FALSE is a success code: the class is gone.
        {"fake_addin_sfalse", u"注册成功!", true, u"卸载成功！", false},
        {"fake_addin_fail", u"注册失败!", false, u"调用DllUnRegisterServer失败!!!", true},
        {"fake_addin_noexports", u"找不到DllRegisterServer函数!!!", false,
         u"找不到DllUnRegisterServer函数!!!", true},
    };
    // Each case gives the fake module, the dialog text after installing, whether the class is then
    // registered, the text after removing, and whether it stays registered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fake);
        // fs::remove returns false without throwing when nothing is there, so the first case works
        // as well.
        fs::remove(files.spreadsheet);
        Place(c.fake, files.spreadsheet);
        std::string error;
        // Every case starts unregistered, so the install result reflects only this fake.
        ASSERT_TRUE(registry.Unregister(kClsid, error));
        // A new manager for each case, so its row reads the file that was just placed.
        AddinManager manager(files, registry, dialogs);
        ASSERT_EQ(manager.Rows().size(), 1u);

        EXPECT_EQ(manager.RegistDll(u"0"), c.installed);
        EXPECT_EQ(dialogs.Last(), c.installText);
        EXPECT_EQ(Installed(), c.installed);
        EXPECT_FALSE(Loaded(files.spreadsheet)) << "the library is let go";
        // After an installation the row offers removal at once; after a failure it is unchanged.
        EXPECT_NE(
            manager.ListHtml().find(c.installed ? u"UnRegistDll('0')\">卸载" : u"RegistDll('0')\">安装"),
            std::u16string::npos);

        // A failing removal is tried on a class that is registered.
        if (!c.installed)
            ASSERT_TRUE(registry.Register({kClsid, "FakeLib.FakeCtrl", files.spreadsheet}, error));
        // The class may have been registered behind the manager's back, so Refresh rereads the
        // state before removal.
        manager.Refresh();
        EXPECT_EQ(manager.UnRegistDll(u"0"), !c.stillInstalled);
        EXPECT_EQ(dialogs.Last(), c.removeText);
        EXPECT_EQ(Installed(), c.stillInstalled);
        EXPECT_FALSE(Loaded(files.spreadsheet));
        EXPECT_NE(manager.ListHtml().find(c.stillInstalled ? u"卸载" : u"安装"), std::u16string::npos);
    }
}

TEST_F(AddinManagerTest, OnlyListedFilesAreLoaded) {
    Place("fake_addin_ok", files.control);
    Place("fake_addin_notypelib", files.quickInput);
    AddinManager manager(files, registry, dialogs);
    // With no spreadsheet file, the control is row 0 and quick input is row 1. Only "0" names an
    // installable row: "1" is the quick-input row, "2" is out of range, and the other spellings
    // are rejected without any dialog.
    ASSERT_EQ(manager.Rows().size(), 2u);
    // Not a row of a component that can be installed: nothing loaded, nothing shown.
    for (const char16_t* row : {u"1", u"2", u"-0", u"+0", u" 0", u"0x0", u"", u"/tmp/evil.so", u"00000"}) {
        EXPECT_FALSE(manager.RegistDll(row)) << tarnok::WideStringToUtf8(row);
        EXPECT_FALSE(manager.UnRegistDll(row));
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // The listed file is gone by the time of the click.
    fs::remove(files.control);
    // Row 0 is still listed but its file is gone, so loading fails and the manager says so.
    EXPECT_FALSE(manager.RegistDll(u"0"));
    EXPECT_EQ(dialogs.Last(), u"不能载入OCX文件!");
}

TEST_F(AddinManagerTest, DamagedRegistryFailsTheInstallation) {
    Place("fake_addin_ok", files.spreadsheet);
    // The registry's folder does not exist yet in the temporary folder.
    fs::create_directories(fs::path(registry.path()).parent_path());
    std::ofstream(registry.path()) << "{damaged";
    AddinManager manager(files, registry, dialogs);
    ASSERT_EQ(manager.Rows().size(), 1u);
    // A registry file that cannot be read fails the install with the same message as a failing
    // export.
    EXPECT_FALSE(manager.RegistDll(u"0"));
    EXPECT_EQ(dialogs.Last(), u"注册失败!");
    std::ifstream in(registry.path());
    // The damaged file is left exactly as it was, not overwritten.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{damaged");
}
