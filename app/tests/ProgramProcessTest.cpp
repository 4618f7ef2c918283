// The built program started as a user starts it, each in its own process: a
// normal start finds the quick-input plug-in beside it; "open" hands labels
// named relative to the caller's folder to the running designer and fails
// when that designer refuses them; install and uninstall need no display and
// report failure by their exit status.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "app/tests/XWindowManager.h"
#include "core/DBarcode.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/tests/UserLocales.h"

using tarnok::CQOVClientData;
using tarnok::CQOVCommandLineInfo;

extern char** environ;

// The X screen's pixels (XInput.cpp).
bool XScreenPixels(int x, int y, int width, int height, std::vector<unsigned char>& rgb);

using namespace apptest;

namespace {

struct ProgramRun {
    int status = -1;  // the exit status, -1 when the program did not end normally
    std::string err;  // what it wrote to standard error
    std::string out;  // and to standard output
};

// Starts the program with args in folder cwd, the environment changed by set
// (an empty value removes a variable), its standard error (and output) into files.
pid_t StartProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& set,
                   const std::string& cwd, const std::string& errFile) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : set) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(125);
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        fd = open((errFile + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 1);
        std::vector<std::string> envs;
        for (const auto& [k, v] : vars) envs.push_back(k + "=" + v);
        std::vector<char*> envp, argv{const_cast<char*>(TARNOK_PROGRAM)};
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execve(TARNOK_PROGRAM, argv.data(), envp.data());
        _exit(126);
    }
    return pid;
}

ProgramRun Outcome(int status, const std::string& errFile) {
    ProgramRun r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    std::ifstream err(errFile), out(errFile + ".out");
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    r.out.assign(std::istreambuf_iterator<char>(out), {});
    return r;
}

// Runs the program (as StartProgram) and waits for its end.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& set,
                      const std::string& cwd, const std::string& errFile) {
    const pid_t pid = StartProgram(args, set, cwd, errFile);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return {};
    return Outcome(status, errFile);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls the designer until it has shown n times "标签读取失败" (bounded).
bool PumpUntilMessages(CQOVProApp& app, const RecordingDialogs& dialogs, long n) {
    for (int i = 0; i < 50; ++i) {
        app.PollInstance(100);
        if (std::count(dialogs.messages.begin(), dialogs.messages.end(), docmsg::kReadFailed) >= n)
            return true;
    }
    return false;
}

class ProgramProcess : public ::testing::Test {
protected:
    TempDir dir;
    std::string Err() const { return dir.str() + "/stderr.txt"; }
    std::string Runtime() {
        const std::string runtime = dir.str() + "/runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        return runtime;
    }
};

TEST_F(ProgramProcess, ANormalStartFindsTheQuickInputPluginBesideTheProgram) {
    // The unattended screenshot start writes each message box to standard error.
    const std::string shot = dir.str() + "/shot.png";
    ProgramRun r = RunProgram({},
                              {{"TARNOK_DATA_ROOT", dir.str() + "/root"},
                               {"XDG_RUNTIME_DIR", Runtime()},
                               {"HOME", dir.str()},
                               {"TARNOK_SCREENSHOT", shot},
                               {"TARNOK_NO_SPLASH", "1"}},
                              dir.str(), Err());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(r.err.find("快速录入插件加载失败"), std::string::npos) << r.err;
}

TEST_F(ProgramProcess, OpenHandsOverPathsOfTheCallersFolderAndFailsWhenRefused) {
    const std::string runtime = Runtime();
    const std::string labels = dir.str() + "/labels";
    fs::create_directories(labels);
    const std::u16string id = WriteEmptyLabel(labels + "/rel.vmq");

    // The running designer, in this process.
    RecordingDialogs dialogs;
    NoWindows windows;
    CQOVClientData folders;
    CQOVProApp first(
        folders, dialogs, &windows,
        TestEnvironment({{"TARNOK_DATA_ROOT", dir.str() + "/root"}, {"XDG_RUNTIME_DIR", runtime}},
                        dir.str() + "/bin/tarnok"));
    CQOVCommandLineInfo none;
    ASSERT_TRUE(first.InitInstance(none));
    ASSERT_NE(first.Instance(), nullptr);

    const std::map<std::string, std::string> env{
        {"XDG_RUNTIME_DIR", runtime}, {"HOME", dir.str()}, {"TARNOK_DATA_ROOT", dir.str() + "/root2"}};
    // The designer runs in another folder than the caller, who names the label relative to its own.
    ProgramRun r = RunProgram({"open", "rel.vmq"}, env, labels, Err());
    EXPECT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 50 && first.documents.empty(); ++i) first.PollInstance(100);
    ASSERT_EQ(first.documents.size(), 1u);
    EXPECT_EQ(first.documents[0]->openedPath, tarnok::Utf8StringToWide(labels + "/rel.vmq"));
    EXPECT_EQ(first.documents[0]->canvas.paper.id, id);

    // A file that is not there (or a folder) is refused: the caller says so by its exit status.
    for (const char* name : {"missing.vmq", "."}) {
        r = RunProgram({"open", name}, env, labels, Err());
        EXPECT_EQ(r.status, 1) << name << ": " << r.err;
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
    }
    // The designer tells the user what the caller could only print: one message per refused label.
    ASSERT_TRUE(PumpUntilMessages(first, dialogs, 2));
    EXPECT_EQ(first.documents.size(), 1u);
    EXPECT_EQ(std::count(dialogs.messages.begin(), dialogs.messages.end(), docmsg::kReadFailed), 2);
    first.ExitInstance();
    win::SetProgramFolderOverride("");
}

TEST_F(ProgramProcess, InstallAndUninstallNeedNoDisplayAndReportFailure) {
    const std::string share = dir.str() + "/share";
    const std::map<std::string, std::string> env{
        {"DISPLAY", ""},          {"WAYLAND_DISPLAY", ""}, {"HOME", dir.str()},
        {"XDG_DATA_HOME", share}, {"XDG_DESKTOP_DIR", ""}, {"TARNOK_DATA_ROOT", dir.str() + "/root"}};
    ProgramRun r = RunProgram({"install"}, env, dir.str(), Err());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string menu = share + "/applications/quendal-tarnok.desktop";
    const std::string icon = share + "/icons/hicolor/scalable/apps/quendal-tarnok.svg";
    const std::string entry = Slurp(menu);
    EXPECT_NE(entry.find("Exec=\"" + std::string(TARNOK_PROGRAM) + "\" open %f\n"), std::string::npos)
        << entry;
    // The launcher shows the program's own icon.
    EXPECT_NE(entry.find("\nIcon=" + icon + "\n"), std::string::npos) << entry;
    EXPECT_NE(Slurp(icon).find("<svg"), std::string::npos);
    EXPECT_TRUE(fs::exists(share + "/mime/packages/quendal-tarnok-vmq.xml"));

    r = RunProgram({"uninstall"}, env, dir.str(), Err());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_FALSE(fs::exists(icon));
    EXPECT_FALSE(fs::exists(share + "/mime/packages/quendal-tarnok-vmq.xml"));

    // Where nothing can be written, install fails, and says so by its exit status.
    std::ofstream(dir.str() + "/file") << "x";
    auto blocked = env;
    blocked["XDG_DATA_HOME"] = dir.str() + "/file";
    r = RunProgram({"install"}, blocked, dir.str(), Err());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1);
    // An uninstall that cannot remove the menu entry fails too.
    fs::create_directories(menu + "/x");
    r = RunProgram({"uninstall"}, env, dir.str(), Err());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1);
}

}  // namespace

namespace {

TEST_F(ProgramProcess, AnInstalledProgramSeedsAFreshDataRootWithItsPresetsAndIconFont) {
    const std::string prefix = dir.str() + "/prefix";
    const std::string log = dir.str() + "/install.txt";
    const std::string command = std::string("\"") + TARNOK_CMAKE + "\" --install \"" + TARNOK_BINARY_DIR +
                                "\" --prefix \"" + prefix + "\" >\"" + log + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(log);
    for (const char* f :
         {"bin/tarnok", "bin/QOVDataPrint.so", "bin/tarnok-lua-worker",
          "share/tarnok/Files/SysFonts/TarnokIcons.ttf", "share/applications/quendal-tarnok.desktop",
          "share/mime/packages/quendal-tarnok-vmq.xml",
          "share/icons/hicolor/scalable/apps/quendal-tarnok.svg"})
        EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
    EXPECT_NE(Slurp(prefix + "/share/applications/quendal-tarnok.desktop")
                  .find("Exec=\"" + prefix + "/bin/tarnok\""),
              std::string::npos);

    // The installed program on a fresh data root: its start copies the presets and the icon font in.
    const std::string root = dir.str() + "/fresh";
    const std::string shot = dir.str() + "/installed.png";
    const std::string program = prefix + "/bin/tarnok";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TARNOK_DATA_ROOT", root.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        setenv("HOME", dir.str().c_str(), 1);
        setenv("TARNOK_SCREENSHOT", shot.c_str(), 1);
        setenv("TARNOK_NO_SPLASH", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_TRUE(fs::exists(root + "/Files/SysFonts/TarnokIcons.ttf"));
    // The presets, as the label writer made them: a shipping label, a product label, an asset tag.
    const struct {
        const char* file;
        int width, height;
        const char16_t* symbology;
    } presets[] = {{"物流/快递面单 100x150.vmq", 10000, 15000, u"Code 128"},
                   {"商品/商品标签 60x40.vmq", 6000, 4000, u"EAN 13"},
                   {"资产/资产标签 50x25.vmq", 5000, 2500, u"QR Code"}};
    for (const auto& p : presets) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(win::ReadWholeFile(root + "/Files/SysLabels/" + p.file, bytes, 1u << 20)) << p.file;
        tarnok::DPaper paper;
        tarnok::DElementMap map;
        ASSERT_TRUE(tarnok::DecodeVMQ(bytes, &paper, &map, true)) << p.file;
        EXPECT_EQ(paper.labelWidth, p.width) << p.file;
        EXPECT_EQ(paper.labelHeight, p.height) << p.file;
        bool found = false;
        for (const auto& [id, e] : map) {
            if (auto* b = dynamic_cast<tarnok::DBarcode*>(e.get()))
                found = found || b->symbology == p.symbology;
            if (auto* q = dynamic_cast<tarnok::DBarcode2D*>(e.get()))
                found = found || q->symbology == p.symbology;
        }
        EXPECT_TRUE(found) << p.file;
    }
}

}  // namespace

namespace {

// Paths are bytes: a Chinese label path reaches every start whatever the user's locale, and so does
// a Chinese data root named by the environment.
class ChinesePaths : public ProgramProcess {
protected:
    std::vector<testlocale::UserLocale> locales;
    std::string root, libraryLabel, outsideLabel;

    void SetUp() override {
        std::string why;
        locales = testlocale::UserLocales(std::string(TARNOK_ARTIFACT_DIR) + "/locales", why);
        ASSERT_FALSE(locales.empty()) << why;
        root = dir.str() + "/数据根";
        fs::create_directories(root + "/Files/UserLabels/审计");
        libraryLabel = root + "/Files/UserLabels/审计/商品.vmq";
        WriteEmptyLabel(libraryLabel);
        fs::create_directories(dir.str() + "/标签");
        outsideLabel = dir.str() + "/标签/中文名.vmq";
        WriteEmptyLabel(outsideLabel);
    }
    std::map<std::string, std::string> Env(const testlocale::UserLocale& locale) {
        auto env = locale.env;
        env["TARNOK_DATA_ROOT"] = root;
        env["HOME"] = dir.str();
        env["XDG_RUNTIME_DIR"] = Runtime();
        env["TARNOK_NO_SPLASH"] = "1";
        // Unattended: the picture is saved, message boxes go to standard error.
        env["TARNOK_SCREENSHOT"] = dir.str() + "/截图.png";
        return env;
    }
};

TEST_F(ChinesePaths, OpenWithoutADesignerRunningShowsTheLabel) {
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        ProgramRun r = RunProgram({"open", outsideLabel}, Env(locale), dir.str(), Err());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("label: " + outsideLabel + "\n"), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.err.find("message:"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(dir.str() + "/截图.png"));
        fs::remove(dir.str() + "/截图.png");
    }
}

TEST_F(ChinesePaths, PreviewReadsTheLabelAndTakesTheRows) {
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        const std::string rows = dir.str() + "/打印数据.json";
        std::ofstream(rows) << R"([{"名称":"大米"}])";
        const pid_t pid = StartProgram({"preview", libraryLabel, rows}, Env(locale), dir.str(), Err());
        ASSERT_GT(pid, 0);
        // Both files read whole, the rows file is deleted before the print dialog shows; a refusal
        // ends the program with its message instead.
        int status = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (fs::exists(rows) && !ended && std::chrono::steady_clock::now() < deadline) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_FALSE(fs::exists(rows)) << Outcome(status, Err()).err;
        EXPECT_EQ(Outcome(status, Err()).err.find("message:"), std::string::npos)
            << Outcome(status, Err()).err;
    }
}

TEST_F(ChinesePaths, OpenHandsTheLabelToTheRunningDesigner) {
    RecordingDialogs dialogs;
    NoWindows windows;
    CQOVClientData folders;
    const std::string runtime = Runtime();
    CQOVProApp first(folders, dialogs, &windows,
                     TestEnvironment({{"TARNOK_DATA_ROOT", root}, {"XDG_RUNTIME_DIR", runtime}},
                                     dir.str() + "/bin/tarnok"));
    CQOVCommandLineInfo none;
    ASSERT_TRUE(first.InitInstance(none));
    ASSERT_NE(first.Instance(), nullptr);
    for (size_t i = 0; i < locales.size(); ++i) {
        SCOPED_TRACE(locales[i].name);
        // A label of its own for each locale, named relative to the caller's folder.
        const std::string name = "中文名" + std::to_string(i) + ".vmq";
        WriteEmptyLabel(dir.str() + "/标签/" + name);
        auto env = Env(locales[i]);
        env.erase("TARNOK_SCREENSHOT");
        env["XDG_RUNTIME_DIR"] = runtime;
        ProgramRun r = RunProgram({"open", name}, env, dir.str() + "/标签", Err());
        EXPECT_EQ(r.status, 0) << r.err;
        for (int t = 0; t < 50 && first.documents.size() <= i; ++t) first.PollInstance(100);
        ASSERT_EQ(first.documents.size(), i + 1);
        EXPECT_EQ(first.documents.back()->openedPath, tarnok::Utf8StringToWide(dir.str() + "/标签/" + name));
    }
    EXPECT_EQ(std::count(dialogs.messages.begin(), dialogs.messages.end(), docmsg::kReadFailed), 0);
    first.ExitInstance();
    win::SetProgramFolderOverride("");
}

}  // namespace

namespace {

// A label that cannot be read is refused with its message at every start that takes one, the
// print dialog of "preview" included; before, the reader's message went to standard error only
// and an empty file was refused without any.
TEST_F(ProgramProcess, ALabelThatCannotBeReadIsRefusedWithItsMessage) {
    const std::string good = dir.str() + "/good.vmq";
    WriteEmptyLabel(good);
    std::vector<uint8_t> image;
    ASSERT_TRUE(win::ReadWholeFile(good, image, 1u << 20));
    std::vector<uint8_t> truncated(image.begin(), image.begin() + image.size() / 2), tooOld = image;
    tooOld[8] = 5;  // the version
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {{"truncated", truncated, "标签文件已损坏！"},
                 {"empty", {}, "标签文件已损坏！"},
                 {"version 5", tooOld, "标签版本不兼容！"}};
    const std::map<std::string, std::string> env{{"TARNOK_DATA_ROOT", dir.str() + "/root"},
                                                 {"XDG_RUNTIME_DIR", Runtime()},
                                                 {"HOME", dir.str()},
                                                 {"TARNOK_NO_SPLASH", "1"},
                                                 {"TARNOK_SCREENSHOT", dir.str() + "/shot.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string label = dir.str() + "/bad.vmq";
        ASSERT_TRUE(win::WriteFileAtomic(label, c.bytes.data(), c.bytes.size()));
        // Unattended, a message box is written to standard error as "message: ...".
        ProgramRun r = RunProgram({"open", label}, env, dir.str(), Err());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("message: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("label: "), std::string::npos) << r.out;

        const std::string rows = dir.str() + "/rows.json";
        std::ofstream(rows) << R"([{"a":"1"}])";
        const std::string err = dir.str() + "/preview-stderr.txt";
        fs::remove(err);  // what a run before wrote is not this one's message
        const pid_t pid = StartProgram({"preview", label, rows}, env, dir.str(), err);
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false, told = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!told && !ended && std::chrono::steady_clock::now() < deadline) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            told = Slurp(err).find("message: " + c.message) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(told) << Slurp(err);
    }
}

}  // namespace

namespace {

// Polls what another process shows until done() holds (a guard against a hang, not a timing).
bool Within(int seconds, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The program's file dialogs speak Chinese whatever the locale it was started under: Ctrl+O on the
// main window opens the system's file dialog titled "打开" with the system's Chinese buttons. The
// program is started with a GTK module that reports what its file dialogs show.
TEST_F(ProgramProcess, CtrlOOpensAChineseFileDialogUnderEveryLocale) {
    std::string why;
    const auto locales = testlocale::UserLocales(std::string(TARNOK_ARTIFACT_DIR) + "/locales", why);
    ASSERT_FALSE(locales.empty()) << why;
    const std::string report = dir.str() + "/file-dialog.txt";
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        auto env = locale.env;
        env["TARNOK_DATA_ROOT"] = dir.str() + "/root";
        env["HOME"] = dir.str();
        env["XDG_RUNTIME_DIR"] = Runtime();
        env["XDG_CONFIG_HOME"] = dir.str() + "/config";
        env["TARNOK_NO_SPLASH"] = "1";
        // No session bus here: the chooser keeps its settings in memory.
        env["GSETTINGS_BACKEND"] = "memory";
        env["GTK_MODULES"] = FILE_CHOOSER_PROBE;
        env["FILE_CHOOSER_PROBE_OUT"] = report;
        fs::remove(report);
        const pid_t pid = StartProgram({}, env, dir.str(), Err());
        ASSERT_GT(pid, 0);
        auto stop = [&] {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        };
        unsigned long window = 0, dialog = 0;
        if (!Within(60, [&] { return (window = XMainWindowOf(pid)) != 0; })) {
            stop();
            FAIL() << "no main window " << Slurp(Err());
        }
        // Ctrl+O as the user types it; again while no dialog comes (keys that come before the frame
        // takes input are lost).
        for (int i = 0; i < 5 && !dialog; ++i) {
            XPressKeysIn(window, {"Control_L", "o"});
            Within(10, [&] { return (dialog = XWindowNamed(pid, tarnok::kFileOpenTitle)) != 0; });
        }
        const bool reported = Within(10, [&] { return fs::exists(report); });
        std::vector<unsigned char> rgb;
        if (dialog && XScreenPixels(0, 0, wxGetDisplaySize().x, wxGetDisplaySize().y, rgb)) {
            wxImage shot(wxGetDisplaySize().x, wxGetDisplaySize().y, rgb.data(), true);
            shot.SaveFile(std::string(TARNOK_ARTIFACT_DIR) + "/file_dialog_" + locale.name + ".png",
                          wxBITMAP_TYPE_PNG);
        }
        stop();
        ASSERT_NE(dialog, 0u) << "no file dialog titled " << tarnok::kFileOpenTitle << " " << Slurp(Err());
        ASSERT_TRUE(reported);
        std::istringstream lines(Slurp(report));
        std::string title, cancel, accept;
        std::getline(lines, title);
        std::getline(lines, cancel);
        std::getline(lines, accept);
        EXPECT_EQ(title, tarnok::kFileOpenTitle);
        // The toolkit's own texts, as its catalog has them ("取消(C)", "打开(O)").
        EXPECT_NE(cancel.find("取消"), std::string::npos) << "[" << cancel << "]";
        EXPECT_NE(accept.find("打开"), std::string::npos) << "[" << accept << "]";
    }
}

}  // namespace
