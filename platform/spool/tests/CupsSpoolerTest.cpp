// The spooler over a private CUPS scheduler: a queue with a PPD of known
// media and resolution (testdata/spool/label300.ppd) and a raw queue.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/spool/Spooler.h"
#include "platform/spool/testing/PrivateCupsd.h"

TEST(CupsSpooler, DefaultMediaAndResolutionOfAQueue) {
    std::ifstream ppd(TARNOK_TESTDATA_DIR "/spool/label300.ppd");
    std::string ppdText((std::istreambuf_iterator<char>(ppd)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(ppdText.empty());
    spool::testing::PrivateCupsd cupsd;
    std::string why;
    if (!cupsd.Start({{.name = "label300", .ppd = ppdText}, {.name = "rawq"}}, why)) GTEST_SKIP() << why;
    auto spooler = spool::CreateCupsSpooler(cupsd.Server());

    // The PPD's default page, though a borderless variant of the other size
    // is what the library's own default pick would give.
    spool::MediaSize media;
    ASSERT_TRUE(spooler->DefaultMedia("label300", media));
    EXPECT_EQ(media.width, 10000);
    EXPECT_EQ(media.length, 15000);
    int dpi = 0;
    ASSERT_TRUE(spooler->DefaultResolution("label300", dpi));
    EXPECT_EQ(dpi, 300);
    std::vector<std::string> papers;
    ASSERT_TRUE(spooler->PaperNames("label300", papers));
    EXPECT_GE(papers.size(), 2u);

    EXPECT_FALSE(spooler->DefaultResolution("rawq", dpi)) << "a raw queue names no resolution";
    EXPECT_FALSE(spooler->DefaultResolution("nobody", dpi));
    EXPECT_FALSE(spooler->DefaultMedia("nobody", media));
    if (HasFailure()) cupsd.KeepFiles();
}
