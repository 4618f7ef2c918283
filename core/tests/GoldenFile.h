#pragma once
// Golden files under testdata/: a test compares what it made with the stored
// file. With TARNOK_UPDATE_GOLDEN set, what the test made first becomes the
// file (review the diff before committing it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tarnok::testing {

// The bytes around `at` (up to its line's start and 48 on), escaped so that a
// failure reads the same for text jobs and binary images.
inline std::string GoldenExcerpt(std::string_view bytes, size_t at) {
    const size_t lineStart = bytes.rfind('\n', at == 0 ? 0 : at - 1);
    size_t from = lineStart == std::string_view::npos || at == 0 ? 0 : lineStart + 1;
    from = std::max(from, at > 48 ? at - 48 : size_t{0});
    std::string out;
    for (size_t i = from; i < std::min(bytes.size(), at + 48); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Expects `made` to equal testdata/<relative> byte for byte.
inline void ExpectGolden(const std::string& relative, std::string_view made) {
    const std::filesystem::path path = std::filesystem::path(TARNOK_TESTDATA_DIR) / relative;
    if (std::getenv("TARNOK_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(made.data(), static_cast<std::streamsize>(made.size()));
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (golden == made) return;
    const size_t at = static_cast<size_t>(
        std::mismatch(golden.begin(), golden.end(), made.begin(), made.end()).first - golden.begin());
    ADD_FAILURE() << "the result differs from " << path << " at byte " << at << " (" << made.size()
                  << " bytes made, " << golden.size() << " stored)\n  made:   " << GoldenExcerpt(made, at)
                  << "\n  stored: " << GoldenExcerpt(golden, at);
}

}  // namespace tarnok::testing
