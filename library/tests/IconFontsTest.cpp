// The icon fonts come from scripts/make-icon-font.py, made at build time:
// "Tarnok Test Icons" has a 400 x 200 box at U+F010, an empty glyph at
// U+F020, a quadratic arch 1000 wide and 500 high at U+F0A0, a flat glyph at
// U+F0C0 and a box at U+0041; "Tarnok No Icons" only the box at U+0041.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "library/IconFonts.h"
#include "library/tests/LibraryFixture.h"
#include "platform/gdiplus/GdiPlus.h"

namespace fs = std::filesystem;
using namespace tarnok;
using namespace tarnok::library;

namespace {

const fs::path kFonts = TARNOK_TEST_FONT_DIR;

class IconFonts : public ::testing::Test {
protected:
    librarytest::TempDir dir;
    fs::path sysFonts = dir.path / "SysFonts";
    IconFontCollection fonts;

    void SetUp() override {
        fs::create_directories(sysFonts);
        fs::copy_file(kFonts / "test-icons.ttf", sysFonts / "a-icons.ttf");
        fs::copy_file(kFonts / "no-icons.ttf", sysFonts / "B-EMPTY.TTF");    // the extension in any case
        fs::copy_file(kFonts / "test-icons.ttf", sysFonts / "c-same.ttf");   // joins its family
        fs::copy_file(kFonts / "test-icons.ttf", sysFonts / "d-other.otf");  // not a .ttf
        std::ofstream(sysFonts / "damaged.ttf", std::ios::binary) << std::string(300, '\x17');
        std::ofstream(sysFonts / "short.ttf", std::ios::binary) << "\x00\x01\x00\x00";
    }
};

TEST_F(IconFonts, FamiliesFromTheNameTablesOfEveryReadableTtf) {
    ASSERT_EQ(fonts.LoadFolder(Utf8StringToWide(sysFonts.string())), 2);
    // The US English name, not the Chinese one the fonts also carry.
    EXPECT_EQ(fonts.FamilyName(0), u"Tarnok Test Icons");
    EXPECT_EQ(fonts.FamilyName(1), u"Tarnok No Icons");
    EXPECT_EQ(fonts.FamilyName(2), u"");

    // Loading again starts over; a missing folder leaves no family.
    EXPECT_EQ(fonts.LoadFolder(Utf8StringToWide((dir.path / "missing").string())), 0);
    EXPECT_TRUE(fonts.Glyphs(0).empty());
}

TEST_F(IconFonts, GlyphsOfThePrivateRangeAreNumberedSkippingEmptyOnes) {
    ASSERT_EQ(fonts.LoadFolder(Utf8StringToWide(sysFonts.string())), 2);
    const std::vector<IconGlyph> glyphs = fonts.Glyphs(0);
    ASSERT_EQ(glyphs.size(), 2u);  // U+F020 is empty, U+F0C0 flat, U+0041 outside the range
    EXPECT_EQ(glyphs[0].number, 1);
    EXPECT_EQ(glyphs[0].codePoint, 0xF010);
    EXPECT_EQ(glyphs[1].number, 2);
    EXPECT_EQ(glyphs[1].codePoint, 0xF0A0);
    EXPECT_TRUE(fonts.Glyphs(1).empty());
    EXPECT_TRUE(fonts.Glyphs(-1).empty());
}

TEST_F(IconFonts, OutlinesAreAtThumbnailScaleWithTheirCornerAtTheOrigin) {
    ASSERT_EQ(fonts.LoadFolder(Utf8StringToWide(sysFonts.string())), 2);
    const std::vector<IconGlyph> glyphs = fonts.Glyphs(0);
    ASSERT_EQ(glyphs.size(), 2u);

    // The 400 x 200 box: 60 x 30, y downwards, one closed figure of lines.
    const Gdiplus::GraphicsPath& box = *glyphs[0].path;
    Gdiplus::RectF b;
    box.GetBounds(&b);
    EXPECT_FLOAT_EQ(b.X, 0);
    EXPECT_FLOAT_EQ(b.Y, 0);
    EXPECT_FLOAT_EQ(b.Width, 60);
    EXPECT_FLOAT_EQ(b.Height, 30);
    for (Gdiplus::BYTE t : box.Types())
        EXPECT_NE(t & Gdiplus::PathPointTypePathTypeMask, Gdiplus::PathPointTypeBezier);
    EXPECT_TRUE(box.Types().back() & Gdiplus::PathPointTypeCloseSubpath);

    // The arch's top is its curve's (500), not its control point's (1000):
    // 1000 x 500 becomes 60 x 30, its feet on the bottom edge.
    const Gdiplus::GraphicsPath& arch = *glyphs[1].path;
    arch.GetBounds(&b);
    EXPECT_NEAR(b.X, 0, 1e-3);
    EXPECT_NEAR(b.Y, 0, 1e-3);
    EXPECT_NEAR(b.Width, 60, 1e-3);
    EXPECT_NEAR(b.Height, 30, 1e-3);
    EXPECT_NEAR(arch.Points().front().Y, 30, 1e-3);
    EXPECT_TRUE(arch.IsVisible(30.f, 20.f));
    EXPECT_FALSE(arch.IsVisible(3.f, 3.f));

    // The thumbnail fills the outline black on white.
    std::unique_ptr<Gdiplus::Bitmap> t = MakeGlyphThumbnail(box);
    ASSERT_EQ(t->GetWidth(), 60u);
    Gdiplus::Color c;
    t->GetPixel(30, 15, &c);
    EXPECT_EQ(c.GetValue() & 0xFFFFFF, 0x000000u);
    t->GetPixel(30, 45, &c);
    EXPECT_EQ(c.GetValue() & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
