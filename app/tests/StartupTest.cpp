// The start paths over command lines, install and uninstall in a temporary
// HOME, the order of the program's process objects, and an exit that a
// cancelled save aborts.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"
#include "printing/ProgramIni.h"

using tarnok::CQOVClientData;
using tarnok::CQOVCommandLineInfo;
using tarnok::QuoteExecArgument;
using namespace apptest;
using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

namespace {

// Implements AppWindows by appending one step name per call to steps, so a test can compare the
// order in which InitInstance reaches the framework, the frame, the splash and the show. Setting
// frameworkOk or frameOk to false makes that step report failure.
struct FakeWindows : AppWindows {
    RecordingDialogs* dialogs = nullptr;
    RecordingFrame frame;
    std::vector<std::string> steps;
    bool frameOk = true, frameworkOk = true;
    // Starts at 99, a count no test reaches, and is overwritten with the number of dialog messages
    // at the moment the main frame is shown. A reading of 0 therefore proves that no message came
    // before the frame was up.
    size_t messagesWhenShown = 99;
    bool InitFramework() override {
        steps.push_back("framework");
        return frameworkOk;
    }
    bool CreateMainFrame() override {
        steps.push_back("frame");
        return frameOk;
    }
    void ShowSplash() override { steps.push_back("splash"); }
    void ShowMainFrameMaximised() override {
        steps.push_back("show");
        // Needs dialogs set first; SetUp assigns it before any test starts the app.
        messagesWhenShown = dialogs->messages.size();
    }
    FrameSink* Frame() override { return &frame; }
};

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, because
// the iterator range is empty from the start.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh temporary directory that holds both the data root and HOME, so install
// files, log folders and labels all land inside it.
class StartTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingDialogs dialogs;
    FakeWindows windows;
    std::map<std::string, std::string> vars;
    std::vector<std::string> mimeUpdates;

    void SetUp() override {
        windows.dialogs = &dialogs;
        vars["TARNOK_DATA_ROOT"] = dir.str() + "/root";
        vars["HOME"] = dir.str() + "/home";
        // The install test reads the launcher back from HOME/Desktop, so that folder must exist
        // beforehand.
        std::filesystem::create_directories(dir.str() + "/home/Desktop");
    }
    // Clears the program folder override after every test, so no test starts with a value left
    // behind by an earlier one.
    void TearDown() override { win::SetProgramFolderOverride(""); }
    AppEnvironment Env() {
        AppEnvironment e = TestEnvironment(vars, dir.str() + "/bin/tarnok");
        // Records each MIME database update request instead of running it, so tests can count the
        // requests and check which folder each one names.
        e.mimeUpdate = [this](const std::string& root) { mimeUpdates.push_back(root); };
        return e;
    }
    std::string Label() {
        std::string path = dir.str() + "/label.vmq";
        WriteEmptyLabel(path);
        return path;
    }
    std::string File(const std::string& name, const std::string& content) {
        std::string path = dir.str() + "/" + name;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // its path is returned. Empty content gives a zero-byte file.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Puts "tarnok" at argv[0], so that every element of args is parsed as a parameter. The
    // strings in args outlive the parse, so their c_str pointers stay valid.
    bool Start(CQOVProApp& app, std::vector<std::string> args) {
        CQOVCommandLineInfo cmd;
        std::vector<const char*> argv{"tarnok"};
        for (auto& a : args) argv.push_back(a.c_str());
        cmd.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        return app.InitInstance(cmd);
    }
};

TEST_F(StartTest, PreviewPathsShowTheirTextAndKeepTheDataFileUnlessItWasRead) {
    const std::string label = Label();
    struct Case {
        const char* note;
        std::string labelArg, dataName, dataContent;
        const char16_t* message;  // null: the print dialog runs
        bool dataSurvives;
    };
    const Case cases[] = {
        {"label missing", dir.str() + "/none.vmq", "d1.json", "[{}]", u"标签文件不存在", true},
        {"label is a folder", dir.str(), "d2.json", "[{}]", u"标签文件不存在", true},
        {"data missing", label, "", "", u"打印数据不存在", true},
        {"label empty", File("empty.vmq", ""), "d3.json", "[{}]", u"标签文件已损坏！", true},
        {"label unreadable", "/proc/self/mem", "d4.json", "[{}]", u"标签读取出错！", true},
        {"data empty: kept, nothing was read", label, "d5.json", "", u"打印数据文件已损坏！", true},
        {"both read: the data file goes", label, "d6.json", R"([{"名称":"值"}])", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        dialogs.messages.clear();
        dialogs.printJobs.clear();
        // With no data name the path points at nodata.json, which is never created; this is the
        // "data missing" case.
        std::string data = c.dataName.empty() ? dir.str() + "/nodata.json" : File(c.dataName, c.dataContent);
        // A new client data object and app per case keep state from carrying over. The shared
        // dialogs are cleared by hand above.
        CQOVClientData folders;
        CQOVProApp app(folders, dialogs, &windows, Env());
        // Every preview case returns false from InitInstance, whether it fails or prints. The
        // keyword is written as "PreView" here, and the install test uses "INSTALL", "Uninstall"
        // and "uninstall", which shows keywords are matched without regard to case.
        EXPECT_FALSE(Start(app, {"PreView", c.labelArg, data}));
        EXPECT_EQ(app.startPath, StartPath::Preview);
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], c.message);
            EXPECT_TRUE(dialogs.printJobs.empty());
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            ASSERT_EQ(dialogs.printJobs.size(), 1u);
            // Checks the whole print request: offer 0, mode 0, an empty label key, the data file's
            // text unchanged, and every byte of the label file.
            EXPECT_EQ(dialogs.printOffers[0], 0);
            EXPECT_EQ(dialogs.printJobs[0].mode, 0);
            EXPECT_TRUE(dialogs.printJobs[0].labelKey.empty());
            EXPECT_EQ(dialogs.printJobs[0].printData, c.dataContent);
            EXPECT_EQ(dialogs.printJobs[0].labelBytes.size(), std::filesystem::file_size(label));
        }
        // Only a case that created a data file can check whether it survives. The file is deleted
        // only after both files were read successfully.
        if (!c.dataName.empty()) EXPECT_EQ(win::FileExists(data), c.dataSurvives);
        EXPECT_TRUE(windows.steps.empty());  // no designer window on this path
    }
}

TEST_F(StartTest, NormalStartsAndTheirFailures) {
    struct Case {
        const char* note;
        std::vector<std::string> args;
    } normal[] = {
        {"no parameters", {}},
        {"preview with one file only", {"preview", "a.vmq"}},
        {"a label path alone opens nothing", {Label()}},
    };
    for (const auto& c : normal) {
        SCOPED_TRACE(c.note);
        dialogs.messages.clear();
        windows.steps.clear();
        CQOVClientData folders;
        CQOVProApp app(folders, dialogs, &windows, Env());
        EXPECT_TRUE(Start(app, c.args));
        EXPECT_EQ(app.startPath, StartPath::Normal);
        EXPECT_EQ(windows.steps, (std::vector<std::string>{"framework", "frame", "splash", "show"}));
        EXPECT_TRUE(app.documents.empty());
        // No plug-in beside this program: said once, after the frame is up.
        EXPECT_EQ(windows.messagesWhenShown, 0u);
        EXPECT_EQ(dialogs.messages, (std::vector<std::u16string>{u"快速录入插件加载失败！"}));
        // A normal start leaves the global print-setting switch at 0.
        EXPECT_EQ(tarnok::PrintSettingServicesEnabled, 0);
        // The log folder sits under the data root, not beside the program.
        EXPECT_EQ(app.logFolder, Utf8StringToWide(dir.str() + "/root/Files/Logs"));
    }

    dialogs.messages.clear();
    // A framework failure shows the expected message and stops the start.
    windows.frameworkOk = false;
    CQOVClientData folders;
    CQOVProApp app(folders, dialogs, &windows, Env());
    EXPECT_FALSE(Start(app, {}));
    EXPECT_EQ(dialogs.messages,
              (std::vector<std::u16string>{u"OLE 初始化失败。  请确保 OLE 库是正确的版本。"}));

    windows.frameworkOk = true;
    // When frame creation fails, the start stops right after "frame", with no splash and no show.
    // The steps are cleared first because the loop above left its own.
    windows.frameOk = false;
    windows.steps.clear();
    CQOVProApp noFrame(folders, dialogs, &windows, Env());
    EXPECT_FALSE(Start(noFrame, {}));
    EXPECT_EQ(windows.steps, (std::vector<std::string>{"framework", "frame"}));
}

TEST_F(StartTest, InstallAndUninstallWriteAndRemoveTheUsersDesktopEntries) {
    const std::string home = dir.str() + "/home";
    const std::string launcher = home + "/Desktop/乔码森专业版.desktop";
    const std::string menu = home + "/.local/share/applications/quendal-tarnok.desktop";
    const std::string mime = home + "/.local/share/mime/packages/quendal-tarnok-vmq.xml";
    {
        CQOVClientData folders;
        CQOVProApp app(folders, dialogs, &windows, Env());
        // Any argument after the install keyword is ignored.
        EXPECT_FALSE(Start(app, {"INSTALL", "ignored"}));
        EXPECT_EQ(app.startPath, StartPath::Install);
    }
    EXPECT_TRUE(windows.steps.empty());
    const std::string entry = Slurp(menu);
    // The menu entry must match byte for byte. Exec quotes the program path and adds open %f, Path
    // is the program's folder, and the launcher carries the same text.
    EXPECT_EQ(entry, "[Desktop Entry]\nType=Application\nName=乔码森专业版\nExec=\"" + dir.str() +
                         "/bin/tarnok\" open %f\nPath=" + dir.str() +
                         "/bin\nMimeType=application/x-tarnok-vmq;\nTerminal=false\nCategories=Office;\n");
    EXPECT_EQ(Slurp(launcher), entry);
    struct stat st {};
    ASSERT_EQ(stat(launcher.c_str(), &st), 0);
    // Only the launcher's permission bits are checked; it must be 0755 so the desktop can run it.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_NE(Slurp(mime).find("<glob pattern=\"*.vmq\"/>"), std::string::npos);
    // Install asks for exactly one MIME update, naming the user's mime folder.
    EXPECT_EQ(mimeUpdates, (std::vector<std::string>{home + "/.local/share/mime"}));

    // A menu entry that cannot be removed stops uninstall there; the launcher still goes.
    std::filesystem::remove(menu);
    // A directory with a child at the menu entry's path cannot be removed. The results show the
    // launcher is removed before the menu entry, and the MIME file only after it.
    std::filesystem::create_directories(menu + "/x");
    {
        CQOVClientData folders;
        CQOVProApp app(folders, dialogs, &windows, Env());
        EXPECT_FALSE(Start(app, {"Uninstall"}));
        EXPECT_EQ(app.startPath, StartPath::Uninstall);
    }
    EXPECT_FALSE(win::PathExists(launcher));
    EXPECT_TRUE(win::FileExists(mime));
    std::filesystem::remove_all(menu);
    {
        CQOVClientData folders;
        CQOVProApp app(folders, dialogs, &windows, Env());
        // Once the obstacle is gone, uninstall completes: the MIME file goes and a second MIME
        // update is requested.
        Start(app, {"uninstall"});
    }
    EXPECT_FALSE(win::PathExists(mime));
    EXPECT_EQ(mimeUpdates.size(), 2u);
}

TEST(DesktopEntry, ExecArgumentsAreQuoted) {
    // A path with a space comes back whole inside double quotes.
    EXPECT_EQ(QuoteExecArgument("/opt/a b/tarnok"), "\"/opt/a b/tarnok\"");
    // Inside quotes: \" \` \$ \\ ; then the entry's own escaping doubles each backslash.
    EXPECT_EQ(QuoteExecArgument("/x/\"$`\\"), "\"/x/\\\\\"\\\\$\\\\`\\\\\\\\\"");
}

TEST_F(StartTest, ProgramObjectsComeInOrderAndGoInReverse) {
    std::vector<std::string> trace;
    {
        // The callback receives "+Name" on each construction and "-Name" on each destruction, so
        // the expected trace checks both the build order and its exact reverse on scope exit.
        ProgramObjects objects(dialogs, &windows, Env(), [&](const std::string& s) { trace.push_back(s); });
        // exeFolder comes from TARNOK_DATA_ROOT, not from the program's bin folder.
        EXPECT_EQ(objects.data().exeFolder, Utf8StringToWide(dir.str() + "/root"));
        // The app refers to the very client data object that ProgramObjects owns, not to a copy.
        EXPECT_EQ(&objects.app().data, &objects.data());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"+CQOVClientData", "+CQOVProApp", "+TumraAddinBinding",
                                               "+TableResizeSnapshot", "+SQLiteHelperManager",
                                               "-SQLiteHelperManager", "-TableResizeSnapshot",
                                               "-TumraAddinBinding", "-CQOVProApp", "-CQOVClientData"}));
}

TEST_F(StartTest, ExitIsAbortedWhenASaveIsCancelled) {
    CQOVClientData folders;
    CQOVProApp app(folders, dialogs, &windows, Env());
    // The first document stays unchanged; only the second is changed, by setting the width of
    // element 0.
    ASSERT_TRUE(app.NewDocument());
    CQOVProDoc* changed = app.NewDocument();
    ASSERT_TRUE(changed);
    tarnok::PropertyValue v = 12.0f;
    ASSERT_TRUE(changed->canvas.SetElementProperty(0, u"宽度", &v));

    dialogs.yesNo = {true};  // save? Yes; then the save-label dialog is cancelled
    EXPECT_FALSE(app.CloseAllDocuments());
    // The unchanged document is closed without a question, and closing stops at the changed one
    // whose save was cancelled, so it alone remains.
    ASSERT_EQ(app.documents.size(), 1u);
    EXPECT_EQ(app.documents[0].get(), changed);

    dialogs.yesNo = {false};
    // Answering No discards the change, the last document closes, and the exit goes ahead.
    EXPECT_TRUE(app.CloseAllDocuments());
    EXPECT_TRUE(app.documents.empty());
}

}  // namespace
