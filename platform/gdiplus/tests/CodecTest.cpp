#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

using namespace Gdiplus;

namespace {

// A 7x5 picture with distinct pixels.
std::unique_ptr<Bitmap> Sample(PixelFormat f = PixelFormat24bppRGB) {
    auto b = std::make_unique<Bitmap>(7, 5, f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) b->SetPixel(x, y, Color(BYTE(x * 30), BYTE(y * 50), BYTE(255 - x * 20)));
    return b;
}

std::vector<ARGB> PixelsOf(Bitmap& b) {
    std::vector<ARGB> out;
    for (UINT y = 0; y < b.GetHeight(); ++y)
        for (UINT x = 0; x < b.GetWidth(); ++x) {
            Color c;
            b.GetPixel(x, y, &c);
            out.push_back(c.GetValue());
        }
    return out;
}

uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void PutBE(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// A PNG whose header claims width x height; the pixel data is a token.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        PutBE(v, static_cast<uint32_t>(data.size()));
        size_t start = v.size();
        v.insert(v.end(), type, type + 4);
        v.insert(v.end(), data.begin(), data.end());
        PutBE(v, Crc(v.data() + start, v.size() - start));
    };
    std::vector<uint8_t> ihdr;
    PutBE(ihdr, width);
    PutBE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return v;
}

std::vector<uint8_t> ReadAndRemove(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

// A one-strip TIFF whose tags claim width x height; its strip is a token.
std::vector<uint8_t> TiffClaiming(uint32_t width, uint32_t height) {
    char path[] = "/tmp/gdiplus-tiff-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    TIFF* t = TIFFOpen(path, "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    uint8_t token[16] = {};
    TIFFWriteRawStrip(t, 0, token, sizeof token);
    TIFFWriteDirectory(t);
    TIFFClose(t);
    return ReadAndRemove(path);
}

}  // namespace

TEST(GdiCodec, DecodesGif) {
    // 2x1 GIF: a white and a black pixel.
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,  0,
                           0,   ',', 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0,    ';'};
    std::unique_ptr<Image> img(Image::FromMemory(gif, sizeof gif));
    ASSERT_EQ(img->GetLastStatus(), Ok);
    EXPECT_EQ(img->GetWidth(), 2u);
    Color c;
    static_cast<Bitmap*>(img.get())->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    static_cast<Bitmap*>(img.get())->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);

    // An animation shows its first picture; a second frame 1x1 at (1, 0) is white.
    std::vector<uint8_t> anim(gif, gif + sizeof gif - 1);
    const uint8_t frame2[] = {',', 1, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
    anim.insert(anim.end(), frame2, frame2 + sizeof frame2);
    anim.push_back(';');
    img.reset(Image::FromMemory(anim.data(), anim.size()));
    ASSERT_EQ(img->GetLastStatus(), Ok);
    static_cast<Bitmap*>(img.get())->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);

    // A block structure that runs off the end is refused.
    std::vector<uint8_t> broken(gif, gif + 26);
    img.reset(Image::FromMemory(broken.data(), broken.size()));
    EXPECT_EQ(img->GetLastStatus(), InvalidParameter);
}

TEST(GdiCodec, EncoderListByMimeType) {
    UINT n = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&n, &size), Ok);
    ASSERT_EQ(n, 3u);
    std::vector<ImageCodecInfo> list(n);
    ASSERT_EQ(GetImageEncoders(n, size, list.data()), Ok);
    EXPECT_EQ(std::u16string(list[0].MimeType), u"image/png");
    CLSID png, jpeg, bmp;
    EXPECT_TRUE(FindEncoderClsid(u"image/png", &png));
    EXPECT_TRUE(FindEncoderClsid(u"image/jpeg", &jpeg));
    EXPECT_TRUE(FindEncoderClsid(u"image/bmp", &bmp));
    EXPECT_FALSE(png == jpeg);
    EXPECT_FALSE(FindEncoderClsid(u"IMAGE/PNG", &png));  // case counts
    EXPECT_FALSE(FindEncoderClsid(u"image/gif", &png));
    std::vector<uint8_t> out;
    EXPECT_EQ(Sample()->SaveToMemory(out, "image/tiff"), FileNotFound);
}

TEST(GdiCodec, PngRoundTripsEveryFormat) {
    for (PixelFormat f : {PixelFormat24bppRGB, PixelFormat32bppARGB, PixelFormat1bppIndexed}) {
        auto b = Sample(f);
        if (f == PixelFormat32bppARGB) b->SetPixel(1, 1, Color(0x80, 0x10, 0x20, 0x30));
        b->SetResolution(203, 203);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(b->SaveToMemory(bytes, "image/png"), Ok);
        std::unique_ptr<Bitmap> back(Bitmap::FromBytes(bytes));
        ASSERT_EQ(back->GetLastStatus(), Ok) << f;
        EXPECT_NEAR(back->GetHorizontalResolution(), 203, 0.5) << f;
        std::vector<ARGB> a = PixelsOf(*b), c = PixelsOf(*back);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (f == PixelFormat32bppARGB && i == 8) {
                EXPECT_EQ(c[i] >> 24, 0x80u);  // alpha kept; colour within rounding
                EXPECT_NEAR(int((c[i] >> 16) & 0xFF), 0x10, 1);
            } else {
                EXPECT_EQ(a[i], c[i]) << "format " << f << " pixel " << i;
            }
        }
    }
}

TEST(GdiCodec, JpegAtTheDefaultQuality) {
    Bitmap b(32, 16, PixelFormat24bppRGB);
    {
        Graphics g(&b);
        g.Clear(Color(200, 40, 40));
        SolidBrush blue(Color(20, 40, 220));
        g.FillRectangle(&blue, 16, 0, 16, 16);
    }
    std::vector<uint8_t> def, low, high;
    ASSERT_EQ(b.SaveToMemory(def, "image/jpeg"), Ok);
    EncoderParameters q10, q75, q95;
    q10.JpegQuality = 10;
    q75.JpegQuality = 75;
    q95.JpegQuality = 95;
    b.SaveToMemory(low, "image/jpeg", &q10);
    b.SaveToMemory(high, "image/jpeg", &q95);
    std::vector<uint8_t> at75;
    b.SaveToMemory(at75, "image/jpeg", &q75);
    EXPECT_EQ(def, at75);
    EXPECT_LT(low.size(), high.size());
    ASSERT_GE(def.size(), 3u);
    EXPECT_EQ(def[0], 0xFF);
    EXPECT_EQ(def[1], 0xD8);
    std::unique_ptr<Bitmap> back(Bitmap::FromBytes(def));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    Color c;
    back->GetPixel(4, 8, &c);
    EXPECT_NEAR(c.GetR(), 200, 8);
    back->GetPixel(28, 8, &c);
    EXPECT_NEAR(c.GetB(), 220, 8);
}

TEST(GdiCodec, BmpIsBottomUpWithPaddedRows) {
    auto b = Sample();
    b->SetResolution(254, 254);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(b->SaveToMemory(bytes, "image/bmp"), Ok);
    auto u32 = [&](size_t o) {
        return bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | uint32_t(bytes[o + 3]) << 24;
    };
    ASSERT_EQ(bytes.size(), 54u + 24u * 5u);  // 7 pixels * 3 = 21, padded to 24
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 7u);
    EXPECT_EQ(u32(22), 5u);  // positive height: bottom-up
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(u32(38), 10000u);  // 254 dpi in pixels per metre
    // The first stored row is the bottom one (y = 4): pixel 0 is (0, 200, 255), stored B G R.
    EXPECT_EQ(bytes[54], 255);
    EXPECT_EQ(bytes[55], 200);
    EXPECT_EQ(bytes[56], 0);
    std::unique_ptr<Bitmap> back(Bitmap::FromBytes(bytes));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(PixelsOf(*back), PixelsOf(*b));

    // One-bit rasters stay one bit, palette black then white.
    Bitmap one(10, 2, PixelFormat1bppIndexed);
    one.SetPixel(0, 0, Color::White);
    ASSERT_EQ(one.SaveToMemory(bytes, "image/bmp"), Ok);
    ASSERT_EQ(bytes.size(), 62u + 4u * 2u);
    EXPECT_EQ(bytes[28], 1);
    EXPECT_EQ(u32(54), 0x000000u);
    EXPECT_EQ(u32(58), 0xFFFFFFu);
    EXPECT_EQ(bytes[62 + 4], 0x80);  // top row stored second
    back.reset(Bitmap::FromBytes(bytes));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(PixelsOf(*back), PixelsOf(one));
}

TEST(GdiCodec, MultiPageTiffSelectsFrames) {
    char path[] = "/tmp/gdiplus-tiff-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        TIFF* t = TIFFOpen(path, "w");
        ASSERT_NE(t, nullptr);
        for (int page = 0; page < 3; ++page) {
            uint32_t w = 4 + page, h = 3;
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, page, 3);
            std::vector<uint8_t> row(w * 3);
            for (uint32_t x = 0; x < w; ++x) {
                row[x * 3] = uint8_t(page * 100);
                row[x * 3 + 1] = uint8_t(x * 10);
                row[x * 3 + 2] = 7;
            }
            for (uint32_t y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), y, 0);
            TIFFWriteDirectory(t);
        }
        // A fourth page whose size is refused.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100000);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 100000);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 100000);
        uint8_t token[16] = {};
        TIFFWriteRawStrip(t, 0, token, sizeof token);
        TIFFWriteDirectory(t);
        TIFFClose(t);
    }
    std::vector<uint8_t> bytes = ReadAndRemove(path);
    std::unique_ptr<Bitmap> b(Bitmap::FromBytes(bytes));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    ASSERT_EQ(b->GetFrameCount(&FrameDimensionPage), 4u);
    for (UINT page : {2u, 0u, 1u}) {
        ASSERT_EQ(b->SelectActiveFrame(&FrameDimensionPage, page), Ok);
        EXPECT_EQ(b->GetWidth(), 4 + page);
        Color c;
        b->GetPixel(3, 2, &c);
        EXPECT_EQ(c.GetValue(), Color(BYTE(page * 100), 30, 7).GetValue()) << "page " << page;
    }
    EXPECT_EQ(b->SelectActiveFrame(&FrameDimensionPage, 4), InvalidParameter);
    EXPECT_EQ(b->SelectActiveFrame(&FrameDimensionPage, 3), OutOfMemory);
    EXPECT_EQ(b->GetWidth(), 5u);  // a refused page leaves the current one
    Color kept;
    EXPECT_EQ(b->GetPixel(3, 2, &kept), Ok);
    EXPECT_EQ(kept.GetValue(), Color(100, 30, 7).GetValue());

    // A clone keeps the pages.
    std::unique_ptr<Image> copy(b->Clone());
    EXPECT_EQ(copy->GetFrameCount(&FrameDimensionPage), 4u);
    EXPECT_EQ(copy->SelectActiveFrame(&FrameDimensionPage, 2), Ok);
    EXPECT_EQ(copy->GetWidth(), 6u);
}

TEST(GdiCodec, BilevelTiffBecomesOneBitWithItsPolarity) {
    // Fax-style page: photometric min-is-white, so a set bit is black.
    char path[] = "/tmp/gdiplus-tiff-XXXXXX";
    close(mkstemp(path));
    TIFF* t = TIFFOpen(path, "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 10);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    uint8_t row[2] = {0x80, 0x40};  // pixels 0 and 9 set
    TIFFWriteScanline(t, row, 0, 0);
    TIFFClose(t);
    std::vector<uint8_t> bytes = ReadAndRemove(path);
    std::unique_ptr<Bitmap> b(Bitmap::FromBytes(bytes));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetPixelFormat(), PixelFormat1bppIndexed);
    BitmapData d;
    ASSERT_EQ(b->LockBits(nullptr, ImageLockModeRead, PixelFormat1bppIndexed, &d), Ok);
    const auto* bits = static_cast<const uint8_t*>(d.Scan0);
    EXPECT_EQ(bits[0], 0x7F);  // black is 0 in our one-bit layout
    EXPECT_EQ(bits[1] & 0xC0, 0x80);
    b->UnlockBits(&d);
}

TEST(GdiCodec, RefusesOversizedAndDamagedInput) {
    struct Case {
        std::vector<uint8_t> bytes;
        Status expect;
        const char* why;
    };
    std::vector<uint8_t> good;
    Sample()->SaveToMemory(good, "image/png");
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> tiffHeaderOnly = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    std::vector<uint8_t> hugeTiff = TiffClaiming(100000, 100000);
    Case cases[] = {
        {PngClaiming(100000, 100000), OutOfMemory, "100000 x 100000 pixels"},
        {PngClaiming(40000, 10), OutOfMemory, "one side above the limit"},
        {PngClaiming(20000, 20000), OutOfMemory, "400 M pixels"},
        {{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, UnknownImageFormat, "not an image"},
        {{'<', 's', 'v', 'g', '/', '>'}, UnknownImageFormat, "a format the layer does not read"},
        {hugeTiff, OutOfMemory, "TIFF page of 100000 x 100000"},
        {truncated, InvalidParameter, "PNG cut in half"},
        {tiffHeaderOnly, InvalidParameter, "TIFF pointing past its end"},
    };
    for (const Case& k : cases) {
        std::unique_ptr<Bitmap> b(Bitmap::FromBytes(k.bytes));
        EXPECT_EQ(b->GetLastStatus(), k.expect) << k.why;
        EXPECT_EQ(b->GetWidth(), 0u) << k.why;
        std::vector<uint8_t> out;
        EXPECT_NE(b->SaveToMemory(out, "image/png"), Ok) << k.why;
    }
    std::unique_ptr<Image> none(Image::FromMemory(nullptr, 0));
    EXPECT_EQ(none->GetLastStatus(), InvalidParameter);
}
