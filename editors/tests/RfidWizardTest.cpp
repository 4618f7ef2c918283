// The RFID wizard headless: the web-address check (linear, and equal to the
// pattern it replaces), the hexadecimal checks, what each tab stores, the
// JSON it leads to, and removal.

#include <gtest/gtest.h>

#include <regex>

#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/RfidWizard.h"

using namespace editors;
using RW = CRfidWizard;

TEST(RfidUrl, AgreesWithThePatternItReplaces) {
    // The pattern of the high-frequency web-address check, run here only on
    // short texts where its backtracking does no harm.
    const std::wregex pattern(LR"(^[hH][tT][tT][pP][sS]?://(\S+\.)+\S{2,}$)");
    const char16_t* const cases[] = {u"http://a.cn",   u"HTTPS://www.example.com/x?y=1",
                                     u"hTtPs://a.bc",  u"http://a.b",  // two after the dot
                                     u"http://.abc",   u"http://abc",
                                     u"http://a.bc ",  u"http://a .bc",
                                     u"ftp://a.bc",    u"https//a.bc",
                                     u"http:/a.bc",    u"httpss://a.bc",
                                     u"http://a..",    u"http://a...",
                                     u"http://..b",    u"http://a.b.c",
                                     u"http://a\t.bc", u"http://a.bc\n",
                                     u"http://",       u"",
                                     u"https://s.cn",  u"http://x.y.zz",
                                     u"http://a.bc.",  u"http://中文.网址"};
    for (const char16_t* c : cases) {
        std::u16string text(c);
        std::wstring wide(text.begin(), text.end());
        EXPECT_EQ(IsRfidUrl(text), std::regex_match(wide, pattern)) << std::string(text.begin(), text.end());
    }
    // ECMAScript's \s also holds the Unicode spaces, which the C library's
    // classification in the "C" locale does not know.
    EXPECT_FALSE(IsRfidUrl(u"http://a\u3000.bc"));
    EXPECT_FALSE(IsRfidUrl(u"http://a.b\u00A0c"));
}

TEST(RfidUrl, LongContentIsOnePass) {
    // 30,000 characters: the pattern's nested repeats take exponential time
    // (or overflow the stack) on such a text; the check is a single scan.
    std::u16string text = u"http://" + std::u16string(30000, u'a');
    EXPECT_FALSE(IsRfidUrl(text));
    text[20000] = u'.';
    EXPECT_TRUE(IsRfidUrl(text));
    text[25000] = u' ';
    EXPECT_FALSE(IsRfidUrl(text));
}

TEST(RfidWizard, UltraHighFrequencyHexChecks) {
    struct Case {
        const char16_t* content;
        const char16_t* balloon;  // null: accepted
    } const cases[] = {
        {u"ABC", u"内容长度必须为偶数!"},
        {u"1G", u"内容不是有效的十六进制字符串!"},
        {u"", u"内容不能为空"},
        {u"aB3f", nullptr},
    };
    for (const Case& c : cases) {
        RW w(1, {});
        MemoryDialogHost h(w);
        h.Select(RW::kTabs, 1);
        EXPECT_FALSE(h.IsShown(RW::kMimeList));
        EXPECT_TRUE(h.IsShown(RW::kHex));
        EXPECT_EQ(h.GetText(RW::kKindLabel), u"区域");
        h.Type(RW::kContent, c.content);
        if (c.balloon) {
            EXPECT_FALSE(h.PressOk());
            ASSERT_EQ(h.Balloons().size(), 1u);
            EXPECT_EQ(h.Balloons()[0].id, RW::kContent);
            EXPECT_EQ(h.Balloons()[0].text, c.balloon);
            EXPECT_TRUE(w.setting.text.empty()) << "a refusal writes nothing";
        } else {
            ASSERT_TRUE(h.PressOk());
            EXPECT_EQ(w.setting.type, 1);
            EXPECT_EQ(w.setting.hex, 1);
            EXPECT_EQ(w.setting.mimeType, 0);
        }
    }
}

TEST(RfidWizard, HighFrequencyStoresItsOwnFieldsAndTheJson) {
    RW w(1, {});
    w.setting.type = 1;
    w.setting.areaType = 1;
    w.setting.dataSource = u"Url";
    w.setting.format = u"{0}";
    MemoryDialogHost h(w);
    EXPECT_EQ(h.GetListSelection(RW::kTabs), 1);
    EXPECT_TRUE(h.GetCheck(RW::kBind));
    EXPECT_TRUE(h.IsEnabled(ids::kFormatButton));
    h.Select(RW::kTabs, 0);
    h.Type(RW::kContent, u"http://nope");
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Balloons().back().text, u"内容格式不正确!");
    h.Type(RW::kContent, u"https://a.example.cn");
    h.Click(RW::kBind);  // unbinding drops the field and the rule
    h.Click(RW::kReadOnly);
    ASSERT_TRUE(h.PressOk());
    std::string json;
    w.setting.ToJson(json);
    EXPECT_EQ(json,
              "{\n"
              "   \"areaType\" : 0,\n"
              "   \"hex\" : 0,\n"
              "   \"mimeType\" : 0,\n"
              "   \"readonly\" : 1,\n"
              "   \"text\" : \"https://a.example.cn\",\n"
              "   \"type\" : 0\n"
              "}\n");
}

TEST(RfidWizard, MessagesOfTheOtherChecks) {
    RW w(1, {});
    w.setting.mimeType = 5;  // out of range: nothing selected
    MemoryDialogHost h(w);
    h.Type(RW::kContent, u"x");
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Messages(), std::vector<std::u16string>{u"请选择内容格式！"});
    h.Click(RW::kBind);
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Balloons().back().id, RW::kName);
    EXPECT_EQ(h.Balloons().back().text, u"数据源名称不能为空！");
    h.Type(RW::kName, u"F");
    h.Click(RW::kUseFormat);
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Balloons().back().text, u"格式串不能为空！");

    RW u(1, {});
    u.setting.type = 1;
    u.setting.areaType = -1;
    MemoryDialogHost uh(u);
    uh.Type(RW::kContent, u"00");
    EXPECT_FALSE(uh.PressOk());
    EXPECT_EQ(uh.Messages(), std::vector<std::u16string>{u"请选择写入区域！"});
}

TEST(RfidWizard, RemoveAnswersNo) {
    ScopedModalRunner runner(MemoryRunner({[](MemoryDialogHost& h) { h.Click(RW::kRemove); }}));
    RW w(1, {});
    EXPECT_EQ(w.DoModal(), IDNO);
}
