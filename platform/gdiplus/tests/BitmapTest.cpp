#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

TEST(GdiBitmap, LockBitsGives24BitRowsInBgrOrderWithPaddedStride) {
    for (int w = 1; w <= 5; ++w) {
        Bitmap b(w, 2, PixelFormat24bppRGB);
        for (int x = 0; x < w; ++x) b.SetPixel(x, 1, Color(BYTE(10 + x), BYTE(20 + x), BYTE(30 + x)));
        BitmapData d;
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d), Ok);
        EXPECT_EQ(d.Stride, (w * 3 + 3) / 4 * 4) << "width " << w;
        EXPECT_EQ(d.Width, UINT(w));
        EXPECT_EQ(d.PixelFormat, PixelFormat24bppRGB);
        const auto* row1 = static_cast<const uint8_t*>(d.Scan0) + d.Stride;
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(row1[x * 3], 30 + x);      // blue first
            EXPECT_EQ(row1[x * 3 + 1], 20 + x);  // green
            EXPECT_EQ(row1[x * 3 + 2], 10 + x);  // red last
        }
        b.UnlockBits(&d);
    }

    // Writing through a lock of a part of the bitmap lands at that part.
    Bitmap b(6, 4, PixelFormat24bppRGB);
    Rect part(2, 1, 3, 2);
    BitmapData d;
    ASSERT_EQ(b.LockBits(&part, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &d), Ok);
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d), WrongState);
    auto* p = static_cast<uint8_t*>(d.Scan0) + d.Stride * 1 + 3 * 2;
    p[0] = 0xFF, p[1] = 0, p[2] = 0;  // blue at (4, 2)
    ASSERT_EQ(b.UnlockBits(&d), Ok);
    Color c;
    b.GetPixel(4, 2, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    b.GetPixel(3, 2, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);

    Rect outside(4, 0, 3, 1);
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat24bppRGB, &d), InvalidParameter);
}

TEST(GdiBitmap, OneBitRowsAndPolarity) {
    struct Case {
        int width;
        int stride;
    } cases[] = {{1, 4}, {8, 4}, {32, 4}, {33, 8}, {100, 16}};
    for (const Case& k : cases) {
        Bitmap b(k.width, 3, PixelFormat1bppIndexed);
        BitmapData d;
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat1bppIndexed, &d),
                  Ok);
        EXPECT_EQ(d.Stride, k.stride) << "width " << k.width;
        auto* bits = static_cast<uint8_t*>(d.Scan0);
        EXPECT_EQ(bits[0], 0);  // a new one-bit bitmap is all 0: black
        bits[d.Stride] = 0x80;  // leftmost pixel of row 1 becomes 1: white
        b.UnlockBits(&d);
        Color c;
        b.GetPixel(0, 1, &c);
        EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
        b.GetPixel(0, 0, &c);
        EXPECT_EQ(c.GetValue(), 0xFF000000u);
    }

    // The same pixels read as 24-bit, and written with SetPixel.
    Bitmap b(9, 1, PixelFormat1bppIndexed);
    b.SetPixel(8, 0, Color::White);
    b.SetPixel(1, 0, Color(200, 200, 200));  // light grey rounds to white
    BitmapData d;
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat1bppIndexed, &d), Ok);
    EXPECT_EQ(static_cast<uint8_t*>(d.Scan0)[0], 0x40);
    EXPECT_EQ(static_cast<uint8_t*>(d.Scan0)[1], 0x80);
    b.UnlockBits(&d);
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d), Ok);
    const auto* rgb = static_cast<const uint8_t*>(d.Scan0);
    EXPECT_EQ(rgb[8 * 3], 0xFF);
    EXPECT_EQ(rgb[0], 0x00);
    b.UnlockBits(&d);
}

TEST(GdiBitmap, AlphaLayoutsAndConversions) {
    Bitmap b(2, 1, PixelFormat32bppARGB);
    b.SetPixel(0, 0, Color(0x80, 0xFF, 0x40, 0x00));
    Color c;
    b.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0x80FF4000u);
    BitmapData d;
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d), Ok);
    const auto* px = static_cast<const uint8_t*>(d.Scan0);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0x00, 0x40, 0xFF, 0x80}));  // B G R A
    b.UnlockBits(&d);
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &d), Ok);
    px = static_cast<const uint8_t*>(d.Scan0);
    EXPECT_EQ(px[2], 0x80);  // red premultiplied by alpha 0x80
    b.UnlockBits(&d);

    // Clone into one bit: light is white (1), dark is black (0).
    Bitmap rgb(3, 1, PixelFormat24bppRGB);
    rgb.SetPixel(0, 0, Color::White);
    rgb.SetPixel(2, 0, Color(0x90, 0x90, 0x90));
    std::unique_ptr<Bitmap> one(rgb.Clone(Rect(0, 0, 3, 1), PixelFormat1bppIndexed));
    ASSERT_EQ(one->GetLastStatus(), Ok);
    ASSERT_EQ(one->LockBits(nullptr, ImageLockModeRead, PixelFormat1bppIndexed, &d), Ok);
    EXPECT_EQ(static_cast<uint8_t*>(d.Scan0)[0], 0xA0);
    one->UnlockBits(&d);
}

TEST(GdiBitmap, RotateFlipMovesPixelsAndSizes) {
    // 3x2, a marker at the top-left and one at the bottom-right.
    for (PixelFormat f : {PixelFormat24bppRGB, PixelFormat1bppIndexed}) {
        Bitmap b(3, 2, f);
        b.SetPixel(0, 0, Color::White);
        b.SetResolution(100, 200);
        ASSERT_EQ(b.RotateFlip(Rotate90FlipNone), Ok);
        EXPECT_EQ(b.GetWidth(), 2u);
        EXPECT_EQ(b.GetHeight(), 3u);
        EXPECT_EQ(b.GetHorizontalResolution(), 200.0f);
        Color c;
        b.GetPixel(1, 0, &c);  // top-left turned clockwise goes to the top-right
        EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu) << f;
        ASSERT_EQ(b.RotateFlip(RotateNoneFlipX), Ok);
        b.GetPixel(0, 0, &c);
        EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu) << f;
    }
}

TEST(GdiBitmap, NewBitmapsRefuseBadSizes) {
    EXPECT_EQ(Bitmap(0, 5, PixelFormat24bppRGB).GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Bitmap(5, -1, PixelFormat24bppRGB).GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Bitmap(5, 5, PixelFormat8bppIndexed).GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Bitmap(40000, 5, PixelFormat24bppRGB).GetLastStatus(), OutOfMemory);
    Bitmap empty(0, 0, PixelFormat24bppRGB);
    Color c;
    EXPECT_EQ(empty.GetPixel(0, 0, &c), InvalidParameter);
    BitmapData d;
    EXPECT_EQ(empty.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d), InvalidParameter);
}

// A bitmap's pixels may lie where a bitmap let go before had its own: a new
// one still starts as its constructor says, whatever was there.
TEST(GdiBitmap, NewBitmapsStartCleanOverPixelsLetGoBefore) {
    struct Row {
        PixelFormat format;
        ARGB expected;  // read back through GetPixel
    };
    for (const Row& row : {Row{PixelFormat24bppRGB, 0xFF000000}, Row{PixelFormat32bppRGB, 0xFF000000}}) {
        for (int round = 0; round < 3; ++round) {
            {
                Bitmap before(120 + round, 300, row.format, Color(0xFFFFFFFF));
                ASSERT_EQ(before.GetLastStatus(), Ok);
            }
            Bitmap b(100 + round, 250, row.format);
            ASSERT_EQ(b.GetLastStatus(), Ok);
            int other = 0;
            for (int y = 0; y < 250; ++y)
                for (int x = 0; x < 100 + round; ++x) {
                    Color c;
                    b.GetPixel(x, y, &c);
                    other += c.GetValue() != row.expected;
                }
            EXPECT_EQ(other, 0) << "format " << row.format << ", round " << round;
        }
    }
}
