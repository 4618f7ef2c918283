// The program as a user starts it, maximised, with and without a window
// manager (openbox, started by the test on its display): its main window is
// restored, made small, made large and maximised again through X, as the
// manager's buttons and a desktop tool ask for it, then closed with its close
// box. GTK and GDK print no critical and no warning on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/tests/AppFixture.h"
#include "app/tests/XWindowManager.h"

using namespace apptest;

namespace {

// Polls what another process shows until done() holds, for at most timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class DesignerUnderWindowManager : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    int windowManager = 0;
    pid_t program = 0;

    std::string Err() const { return dir.str() + "/stderr.txt"; }

    // The designer in its own process, its standard error kept in Err().
    pid_t StartDesigner() {
        const std::string runtime = dir.str() + "/runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const std::string root = dir.str() + "/root", home = dir.str(), config = dir.str() + "/config";
        const std::string err = Err();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("TARNOK_DATA_ROOT", root.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            setenv("TARNOK_NO_SPLASH", "1", 1);
            if (!freopen(err.c_str(), "w", stderr)) _exit(125);
            execl(TARNOK_PROGRAM, TARNOK_PROGRAM, static_cast<char*>(nullptr));
            _exit(126);
        }
        return pid;
    }
    bool Ended() {
        int status = 0;
        if (program > 0 && waitpid(program, &status, WNOHANG) == program) program = 0;
        return program == 0;
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        XStopProcess(windowManager);
        // The next test's display has no manager.
        WaitFor([] { return !XWindowManagerRunning(); }, 10000);
    }
};

TEST_P(DesignerUnderWindowManager, AMaximisedStartMaximiseAndResizeRaiseNoGtkCriticalOrWarning) {
    const bool managed = GetParam();
    if (managed) {
        windowManager = XStartOpenbox();
        ASSERT_GT(windowManager, 0) << "openbox is missing (scripts/setup.sh installs it)";
        ASSERT_TRUE(WaitFor(XWindowManagerRunning, 10000)) << "openbox did not take the screen";
    }
    program = StartDesigner();
    ASSERT_GT(program, 0);
    unsigned long window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = XMainWindowOf(program)) != 0; }, 60000)) << "no main window";
    // Only a manager maximises a window.
    if (managed) ASSERT_TRUE(WaitFor([&] { return XWindowMaximised(window); }, 10000)) << "not maximised";

    int width = 0, height = 0;
    auto sized = [&](auto test) {
        return [&, test] { return XWindowSize(window, width, height) && test(); };
    };
    if (managed) {
        XAskMaximise(window, false);
        ASSERT_TRUE(WaitFor([&] { return !XWindowMaximised(window); }, 10000)) << "not restored";
    }
    // Smaller than the panes and toolbars need, then large again.
    XAskResize(window, 300, 200);
    ASSERT_TRUE(WaitFor(sized([&] { return width < 600; }), 10000)) << width << "x" << height;
    XAskResize(window, 1100, 760);
    ASSERT_TRUE(WaitFor(sized([&] { return width == 1100 && height == 760; }), 10000))
        << width << "x" << height;
    if (managed) {
        XAskMaximise(window, true);
        ASSERT_TRUE(WaitFor([&] { return XWindowMaximised(window); }, 10000)) << "not maximised again";
    }

    // The close box ends the program once it has handled everything before it.
    XAskClose(window);
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30000)) << "the close box did not end the program";
    std::ifstream in(Err());
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    for (const char* kind : {"Gtk-CRITICAL", "Gtk-WARNING", "Gdk-CRITICAL", "Gdk-WARNING"})
        EXPECT_EQ(err.find(kind), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DesignerUnderWindowManager, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("None");
                         });

}  // namespace
