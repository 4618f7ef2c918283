// Where the toolkit's Chinese texts cannot be had, the program starts as before: the messages
// category and LANGUAGE stay as they were, nothing fails.
#include <gtest/gtest.h>
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dialogs/ToolkitLanguage.h"

namespace {

TEST(ToolkitLanguage, WithoutTheToolkitsCatalogNothingChanges) {
    namespace fs = std::filesystem;
    const fs::path empty = fs::temp_directory_path() / ("no-catalog-" + std::to_string(getpid()));
    fs::create_directories(empty);
    bindtextdomain("gtk30", empty.c_str());
    const std::string before = std::setlocale(LC_MESSAGES, nullptr);
    for (const char* language : {"en", ""}) {
        SCOPED_TRACE(language);
        if (*language)
            setenv("LANGUAGE", language, 1);
        else
            unsetenv("LANGUAGE");
        EXPECT_FALSE(tarnok::UseChineseToolkitTexts());
        EXPECT_EQ(before, std::setlocale(LC_MESSAGES, nullptr));
        const char* now = std::getenv("LANGUAGE");
        EXPECT_EQ(std::string(language), now ? now : "");
        EXPECT_EQ(*language != 0, now != nullptr);
    }
    unsetenv("LANGUAGE");
    fs::remove_all(empty);
}

}  // namespace
