#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "labelfile/KPaper.h"

using namespace tarnok;

TEST(KPaper, InitFromHeaderRoundsTenthsAndDots) {
    vmq::PaperBlock b;
    b.labelWidth = 5000;
    b.labelHeight = 3000;
    b.marginLeft = 125;
    b.marginTop = -15;
    b.rows = 2;
    b.columns = 3;
    b.columnGap = 200;
    b.cornerRadius = 200;
    b.id = "01234567-89AB-cdef-0123-456789ABCDEF";
    b.language = "标签语言";
    KPaper p;
    p.InitFromHeader(203, b);
    EXPECT_EQ(p.labelWidth, 500);
    EXPECT_EQ(p.labelWidthDots, 400);  // 399.6 rounded
    EXPECT_EQ(p.marginLeft, 13);       // 12.5 rounded up
    EXPECT_EQ(p.marginLeftDots, 10);   // 9.99
    EXPECT_EQ(p.marginTop, -2);        // -1.5 away from zero
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.language, u"标签语言");
    EXPECT_DOUBLE_EQ(p.pointScale, 203 / 72.0);

    std::string svg;
    p.WriteSvgHeader(svg, "");
    // 3 columns: 400*3 + 2 gaps of 16 + both margins (10 + 0).
    EXPECT_NE(svg.find("viewBox=\"0,0,1242,"), std::string::npos) << svg;
}

// A damaged label may name any dpi and any length: the dot fields hold at the
// dot limit instead of overflowing.
TEST(KPaper, DotsOfAHugeDpiOrLengthHoldAtTheLimit) {
    vmq::PaperBlock b;
    b.labelWidth = 200000;
    b.labelHeight = 3000;
    b.marginLeft = -200000;
    b.columnGap = 2147483647;
    KPaper p;
    p.InitFromHeader(2147483647, b);
    EXPECT_EQ(p.labelWidthDots, kMaxDots);
    EXPECT_EQ(p.marginLeftDots, -kMaxDots);
    EXPECT_EQ(p.columnGapDots, kMaxDots);
    EXPECT_EQ(ToDots(2147483647, 2147483647), kMaxDots);
    EXPECT_EQ(ToDots(-2147483647 - 1, 2400), -kMaxDots);
    EXPECT_EQ(RoundDots(std::nan("")), 0);
    EXPECT_EQ(p.labelHeightDots, kMaxDots);
    // Sound sizes are unchanged: 3000 units at 203 dpi is 239.76 dots.
    p.InitFromHeader(203, b);
    EXPECT_EQ(p.labelHeightDots, 240);
    EXPECT_EQ(ToDots(-1270, 203), -102) << "-101.5 away from zero";
}

TEST(KPaper, RoundedCornersShowGreyOutside) {
    vmq::PaperBlock b;
    b.labelWidth = 2540;  // 203 dots
    b.labelHeight = 2540;
    b.cornerRadius = 200;  // 16 dots
    b.backgroundColor = -1;
    KPaper p;
    p.InitFromHeader(203, b);
    Gdiplus::Bitmap bmp(203, 203, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics g(&bmp);
    p.DrawBackground(0, &g);
    Gdiplus::Color c;
    bmp.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFC0C0C0u);  // outside the rounded corner
    bmp.GetPixel(100, 100, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);  // no background colour fills white

    b.cornerRadius = 0;
    p.InitFromHeader(203, b);
    Gdiplus::Bitmap plain(203, 203, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics g2(&plain);
    p.DrawBackground(0, &g2);
    plain.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
}

TEST(RfidSpec, ParseJson) {
    struct Row {
        const char* json;
        bool ok;
        const char* why;
    } rows[] = {
        {R"({"mimeType":1,"text":"ABCD"})", true, "minimal"},
        {R"({"mimeType":"1","text":"ABCD"})", false, "mimeType as a string"},
        {R"({"mimeType":1})", false, "text missing"},
        {R"([1,2])", false, "not an object"},
        {R"({"mimeType":1,"text":"A",)", false, "broken JSON"},
    };
    for (const auto& r : rows) {
        RfidSpec s;
        EXPECT_EQ(s.ParseJson(std::string(r.json)), r.ok) << r.why;
        EXPECT_EQ(s.valid, r.ok) << r.why;
    }
    RfidSpec s;
    ASSERT_TRUE(s.ParseJson(std::string(
        R"({"mimeType":2,"text":"00","type":3,"hex":0,"areaType":1,"readonly":1,"dataSource":"epc","format":"{0}","formatType":0})")));
    EXPECT_EQ(s.type, 3);
    EXPECT_EQ(s.hex, 0);
    EXPECT_EQ(s.areaType, 1);
    EXPECT_EQ(s.readonly, 1);
    EXPECT_EQ(s.dataSource, u"epc");
    EXPECT_EQ(s.format, u"{0}");
}

TEST(RfidSpec, EvaluateValue) {
    RfidSpec fixed;
    ASSERT_TRUE(fixed.ParseJson(std::string(R"({"mimeType":1,"text":"A1B2"})")));
    std::string out;
    EXPECT_TRUE(fixed.EvaluateValue(false, nullptr, 0, out));
    EXPECT_EQ(out, "A1B2");
    fixed.text = u"ABC";  // odd length
    EXPECT_FALSE(fixed.EvaluateValue(false, nullptr, 0, out));
    fixed.text = u"AG";
    EXPECT_FALSE(fixed.EvaluateValue(false, nullptr, 0, out));
    EXPECT_TRUE(out.empty());

    RfidSpec bound;
    ASSERT_TRUE(bound.ParseJson(std::string(R"({"mimeType":1,"text":"FFFF","dataSource":"epc"})")));
    EXPECT_FALSE(bound.EvaluateValue(true, nullptr, 0, out));  // no record, even with defaults
    std::string rec = R"({"epc":"0A0B"})";
    EXPECT_TRUE(bound.EvaluateValue(false, rec.c_str(), static_cast<int>(rec.size()), out));
    EXPECT_EQ(out, "0A0B");
    std::string other = R"({"name":"x"})";
    EXPECT_FALSE(bound.EvaluateValue(false, other.c_str(), static_cast<int>(other.size()), out));
    EXPECT_TRUE(bound.EvaluateValue(true, other.c_str(), static_cast<int>(other.size()), out));
    EXPECT_EQ(out, "FFFF");
}
