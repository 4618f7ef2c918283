// Word-art rasters: the designer's geometry in black at (0, 0), unturned, and
// the one chain that turns them into a language's graphic.

#include <gtest/gtest.h>

#include <string>

#include "core/DPaper.h"
#include "core/DWordArt.h"
#include "printer/GraphicEmittersGdi.h"
#include "printer/Raster.h"

namespace tarnok {
namespace {

win::LOGFONTW Arial(int height) {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = win::FW_NORMAL;
    win::SetFaceName(lf, u"Arial");
    return lf;
}

bool Dark(const BgrRaster& r, int x, int y) {
    const uint8_t* p = r.Row(y) + x * 3;
    return Luma(p[0], p[1], p[2]) < 128;
}

int DarkCount(const BgrRaster& r) {
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) n += Dark(r, x, y) ? 1 : 0;
    return n;
}

// The designer's drawing of the same word art at scale 1 (one unit is one
// dot), on white without smoothing as the rasters are drawn.
BgrRaster DesignerPixels(const std::u16string& text, const win::LOGFONTW& font, int width, int height,
                         int style, int step, int pen, bool outline) {
    DPaper paper;
    DWordArt e(&paper);
    e.x = 0;
    e.y = 0;
    e.width = width;
    e.height = height;
    e.style = style;
    e.angleStep = step;
    e.outline = outline;
    e.outlineWidth = pen;
    e.font = font;
    e.SetText(text.c_str());
    BitmapPtr page = NewRaster(width, height);
    {
        Gdiplus::Graphics g(page.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        e.Draw(g, false, 1.0f);
        g.Flush();
    }
    BgrRaster px;
    ReadPixels(page.get(), px);
    return px;
}

TEST(RasterWordArt, EveryStyleDrawsWhatTheDesignerShows) {
    const win::LOGFONTW font = Arial(40);
    // 8 is no style: it lays out as 0, on both sides.
    for (int style : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        for (bool outline : {false, true}) {
            BitmapPtr raster = RasterizeWordArt(u"AB汉", &font, 240, 120, style, 30, 3, outline);
            ASSERT_NE(raster, nullptr) << style;
            BgrRaster px;
            ASSERT_TRUE(ReadPixels(raster.get(), px));
            ASSERT_EQ(px.width, 240);
            ASSERT_EQ(px.height, 120);
            const BgrRaster want = DesignerPixels(u"AB汉", font, 240, 120, style, 30, 3, outline);
            EXPECT_GT(DarkCount(px), 100) << style << " " << outline;
            int differ = 0;
            for (int y = 0; y < px.height; ++y)
                for (int x = 0; x < px.width; ++x) differ += Dark(px, x, y) != Dark(want, x, y) ? 1 : 0;
            EXPECT_EQ(differ, 0) << "style " << style << (outline ? " outlined" : " filled");
        }
    }
}

TEST(RasterWordArt, OutlineFollowsThePenWidth) {
    const win::LOGFONTW font = Arial(40);
    auto dots = [&font](int pen, bool outline) {
        BgrRaster px;
        BitmapPtr b = RasterizeWordArt(u"HO", &font, 200, 100, 0, 20, pen, outline);
        EXPECT_TRUE(ReadPixels(b.get(), px));
        return DarkCount(px);
    };
    const int thin = dots(1, true), thick = dots(6, true), filled = dots(6, false);
    EXPECT_GT(thin, 0);
    EXPECT_GT(thick, thin * 2);
    EXPECT_GT(filled, thin);
}

TEST(RasterWordArt, NothingToDrawGivesNoRaster) {
    const win::LOGFONTW font = Arial(40);
    struct Case {
        const char16_t* text;
        const win::LOGFONTW* font;
        int width, height;
        const char* why;
    } const cases[] = {
        {nullptr, &font, 100, 50, "no text"},
        {u"", &font, 100, 50, "empty text"},
        {u"AB", nullptr, 100, 50, "no font"},
        {u"AB", &font, 0, 50, "no width"},
        {u"AB", &font, 100, -1, "negative height"},
        {u"AB", &font, 1 << 20, 1 << 20, "larger than any raster"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterizeWordArt(c.text, c.font, c.width, c.height, 0, 20, 1, false), nullptr) << c.why;
}

// Dark dots of TSPL rows (dark as 0), over the first `width` dots of each row.
int DarkRowDots(const Graphic& g, int width) {
    int n = 0;
    for (int y = 0; y < g.size[1]; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t byte = static_cast<uint8_t>(g.bytes[static_cast<size_t>(y * g.size[0] + x / 8)]);
            n += (byte & (0x80 >> (x % 8))) == 0 ? 1 : 0;
        }
    return n;
}

TEST(RasterWordArt, ChainTurnsButNeverTrimsOrReverses) {
    const win::LOGFONTW font = Arial(30);
    // One character at the top of the ellipse: the right of the raster is
    // blank, which the row languages trim from text but not from word art.
    BgrRaster px;
    ASSERT_TRUE(ReadPixels(RasterizeWordArt(u"A", &font, 240, 120, 1, 20, 1, false).get(), px));
    const int ink = DarkCount(px);
    ASSERT_GT(ink, 20);

    Graphic flat;
    ASSERT_TRUE(
        GraphicFromWordArt(kTsplGraphics, u"A", &font, 240, 120, 1, 20, 1, false, GraphicRequest{}, flat));
    EXPECT_EQ(flat.size[0], 30);
    EXPECT_EQ(flat.size[1], 120);
    EXPECT_EQ(DarkRowDots(flat, 240), ink) << "dark as 0, as for every non-text source";

    GraphicRequest turned;
    turned.angle = 90;
    Graphic g;
    ASSERT_TRUE(GraphicFromWordArt(kTsplGraphics, u"A", &font, 240, 120, 1, 20, 1, false, turned, g));
    EXPECT_EQ(g.size[0], 15);
    EXPECT_EQ(g.size[1], 240);
    EXPECT_EQ(g.offset.x, -120);
    EXPECT_EQ(g.offset.y, 0);
    EXPECT_EQ(DarkRowDots(g, 120), ink) << "a quarter turn moves every dot";

    Graphic untouched;
    untouched.text = "kept";
    EXPECT_FALSE(GraphicFromWordArt(kZplGraphics, u"", &font, 240, 120, 0, 20, 1, false, turned, untouched));
    EXPECT_EQ(untouched.text, "kept");
}

}  // namespace
}  // namespace tarnok
