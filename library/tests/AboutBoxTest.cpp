// The about box's lines: the version from the program file's version
// information (a real shared object with 2.5.1234.7), the current year.
#include <gtest/gtest.h>

#include <ctime>

#include "core/TextHelpers.h"
#include "library/AboutBox.h"
#include "platform/module/tests/FakeModules.h"

TEST(AboutBox, VersionAndCopyrightLines) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    ASSERT_EQ(CurrentLocalYear(), year);

    AboutTexts t = MakeAboutTexts(FakeModulePath("fake_addin_ok"), CurrentLocalYear());
    EXPECT_EQ(t.versionLine, u"乔码森－条码标签打印软件 V2.5 Build 1234 专业版");
    const std::u16string y = tarnok::Utf8StringToWide(std::to_string(year));
    ASSERT_GE(t.copyrightLine.size(), y.size());
    EXPECT_EQ(t.copyrightLine.substr(t.copyrightLine.size() - y.size() - 1), u"-" + y)
        << "a range ending this year";

    // No version information: no version line (the page keeps its placeholder).
    t = MakeAboutTexts(FakeModulePath("fake_addin_notypelib"), year);
    EXPECT_TRUE(t.versionLine.empty());
    EXPECT_FALSE(t.copyrightLine.empty());
}
