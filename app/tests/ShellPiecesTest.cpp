// The label file type's strings, the child frame's close command and the splash.
#include <filesystem>

#include "app/ClientApp.h"
#include "app/DocTemplate.h"
#include "app/WelcomeDlg.h"
#include "app/tests/AppFixture.h"
#include "platform/gdiplus/GdiPlus.h"

using tarnok::CChildFrame;
using tarnok::CMultiDocTemplateSuffix;
using tarnok::kDataRootEnv;
using namespace apptest;

namespace {

TEST(DocTemplate, DocumentStrings) {
    CMultiDocTemplateSuffix t;
    const std::pair<int, const char16_t*> rows[] = {
        {0, u""},                    // window title: the document's own
        {1, u"QOVClient"},           // document name
        {2, u"乔码森文件(*.vmq)"},   // new-file name
        {3, u"乔码森文件(*.vmq)"},   // filter name
        {4, u".vmq"},                // filter extension
        {5, u"QOVClient.Document"},  // file type id
        {6, u"QOVClient.Document"},  // file type name
        {7, u""},                    // past the end
    };
    for (const auto& [index, expected] : rows) {
        std::u16string out = u"x";
        EXPECT_TRUE(t.GetDocString(out, index));
        EXPECT_EQ(out, expected) << index;
    }
    EXPECT_EQ(t.FileDialogFilter(), u"乔码森文件(*.vmq)|*.vmq");
}

TEST_F(AppTest, CloseWindowAsksForAChangedLabelLikeTheCloseBox) {
    NoWindows windows;
    CQOVProApp app(folders, dialogs, &windows,
                   TestEnvironment({{kDataRootEnv, root.str()}}, root.str() + "/tarnok"));
    CQOVProDoc* doc = app.NewDocument();
    ASSERT_TRUE(doc);
    tarnok::PropertyValue v = 15.0f;
    ASSERT_TRUE(doc->canvas.SetElementProperty(0, u"宽度", &v));
    CChildFrame frame(app, doc);
    dialogs.yesNo = {true};  // Yes, then the save-label dialog is cancelled
    EXPECT_FALSE(frame.OnCloseWindow());
    EXPECT_EQ(dialogs.questions, (std::vector<std::u16string>{u"设计器中的标签已改变，是否保存更改？"}));
    EXPECT_EQ(app.documents.size(), 1u);
    dialogs.yesNo = {false};
    EXPECT_TRUE(frame.OnCloseWindow());
    EXPECT_TRUE(app.documents.empty());
}

TEST(Splash, VersionLineTextAndPicture) {
    EXPECT_EQ(CWelcomeDlg(std::nullopt, 2026).VersionLine(), u"乔码森");
    EXPECT_EQ(CWelcomeDlg(ProgramVersion{3, 12, 407}, 2026).VersionLine(), u"乔码森专业版  V3.12 Build 407");
    EXPECT_EQ(CWelcomeDlg(std::nullopt, 2031).NoticeLine(), u"版权所有 © 2015-2031");

    CWelcomeDlg dlg(ProgramVersion{1, 0, 1}, 2026);
    ASSERT_TRUE(dlg.OnInitDialog());
    Gdiplus::Bitmap* bmp = dlg.GetBitmap();
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->GetWidth(), 400u);
    EXPECT_EQ(bmp->GetHeight(), 480u);
    // Each text line leaves dark pixels in its row of the pale footer; the gap between lines stays pale.
    auto darkIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 400; ++x) {
                Gdiplus::Color c;
                bmp->GetPixel(x, y, &c);
                if (c.GetR() < 120 && c.GetG() < 120 && c.GetB() < 120) ++n;
            }
        return n;
    };
    EXPECT_GT(darkIn(373, 389), 20);
    EXPECT_GT(darkIn(393, 409), 20);
    EXPECT_GT(darkIn(423, 439), 20);
    EXPECT_GT(darkIn(455, 471), 20);
    EXPECT_EQ(darkIn(410, 422), 0);
    EXPECT_TRUE(dlg.OnTimer(CWelcomeDlg::kTimerId));

    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    std::vector<uint8_t> png;
    ASSERT_EQ(bmp->SaveToMemory(png, "image/png"), Gdiplus::Ok);
    ASSERT_TRUE(
        win::WriteFileAtomic(std::string(TARNOK_ARTIFACT_DIR) + "/splash.png", png.data(), png.size()));
}

}  // namespace
