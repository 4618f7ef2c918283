#pragma once
// A temporary folder of one test, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace datatest {

struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        char tmpl[] = "/tmp/tarnok-entry-XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

}  // namespace datatest
