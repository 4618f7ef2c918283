#pragma once
// The spreadsheet's package tool replaced by a script that logs its arguments and exits with the
// status in a file, and the user's settings in a temporary folder: what a module's registration
// exports run against in the tests.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct ScriptedPackageTool {
    std::filesystem::path dir, tool;

    // name: the temporary folder's prefix, one per test program.
    void SetUp(const std::string& name) {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        tool = dir / "unopkg";
        std::ofstream(tool) << "#!/bin/sh\necho \"$@\" >> '" << (dir / "log").string() << "'\nexit $(cat '"
                            << (dir / "status").string() << "' 2>/dev/null || echo 0)\n";
        fs::permissions(tool, fs::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("TARNOK_UNOPKG", tool.c_str(), 1);
    }
    void TearDown() {
        unsetenv("TARNOK_UNOPKG");
        std::filesystem::remove_all(dir);
    }
    void ExitsWith(int status) const { std::ofstream(dir / "status") << status; }
    // What the tool was called with, a line per call.
    std::string Log() const {
        std::ifstream in(dir / "log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
