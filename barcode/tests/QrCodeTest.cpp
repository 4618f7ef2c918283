// QR Code encoder: every level and mask, UTF-8 text in byte mode, version
// choice, the largest versions and argument checks, read back by zxing-cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "barcode/QrCodeEncoder.h"
#include "barcode/tests/SymbolRaster.h"

using tarnok::QrCodeEncoder;
namespace bt = barcode_test;

namespace {

std::unique_ptr<QrCodeEncoder> Encode(int level, int version, bool autoExtend, int mask,
                                      const std::string& data) {
    auto qr = std::make_unique<QrCodeEncoder>();
    if (!qr->Encode(level, version, autoExtend, mask, reinterpret_cast<const uint8_t*>(data.data()),
                    static_cast<int>(data.size())))
        return nullptr;
    return qr;
}

// "A1A1...": a letter and a digit in turn, every one its own run of a class.
std::string Alternating(size_t n) {
    std::string s(n, 'A');
    for (size_t i = 1; i < n; i += 2) s[i] = '1';
    return s;
}

// The bits the encoder's segments take in the version group of `version`.
int SegmentedBits(const QrCodeEncoder& qr) {
    static const int kCount[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    const int group = qr.version <= 9 ? 0 : qr.version <= 26 ? 1 : 2;
    int bits = 0;
    for (int s = 0; s < qr.segmentCount; ++s) {
        const int n = qr.segments[s].length, mode = qr.segments[s].mode;
        const int data = mode == 0   ? 10 * (n / 3) + (n % 3 == 1   ? 4
                                                       : n % 3 == 2 ? 7
                                                                    : 0)
                         : mode == 1 ? 11 * (n / 2) + 6 * (n % 2)
                                     : 8 * n;
        bits += 4 + kCount[mode][group] + data;
    }
    return bits;
}

bt::Decoded Read(const QrCodeEncoder& qr, int scale = 3) {
    return bt::Decode(
        bt::RasterGrid(
            qr.symbolSize, qr.symbolSize, [&](int x, int y) { return qr.IsDark(x, y); }, scale, scale),
        ZXing::BarcodeFormat::QRCode);
}

}  // namespace

TEST(BarcodeQrCode, EveryLevelAndMaskReadsBack) {
    const std::string text = "HELLO 123 hello, world";
    for (int level = 0; level < 4; ++level) {
        for (int mask = -1; mask < 8; ++mask) {
            SCOPED_TRACE("level " + std::to_string(level) + " mask " + std::to_string(mask));
            auto qr = Encode(level, 0, false, mask, text);
            ASSERT_TRUE(qr);
            if (mask >= 0) EXPECT_EQ(qr->mask, mask);
            auto d = Read(*qr);
            ASSERT_TRUE(d.ok) << d.error;
            EXPECT_EQ(d.text, text);
        }
    }
}

TEST(BarcodeQrCode, ChineseUtf8StaysInByteModeAndReadsBack) {
    // E7 9A 84 would pass a Kanji pair test; it must not be packed as Kanji.
    for (std::string text : {"的的", "中文标签打印 ABC 123", "\xe4\xb8\xad"}) {
        SCOPED_TRACE(text);
        auto qr = Encode(1, 0, false, -1, text);
        ASSERT_TRUE(qr);
        for (int s = 0; s < qr->segmentCount; ++s) EXPECT_NE(qr->segments[s].mode, 3);
        auto d = Read(*qr);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, text);
        EXPECT_EQ(d.text, text);
    }
    auto qr = Encode(1, 0, false, -1, "\xe4\xb8\xad");
    ASSERT_EQ(qr->segmentCount, 1);
    EXPECT_EQ(qr->segments[0].mode, QrCodeEncoder::kByte);
    EXPECT_EQ(qr->segments[0].length, 3);
}

TEST(BarcodeQrCode, SegmentsAndVersionChoice) {
    auto digits = Encode(1, 0, false, -1, "123456789012");
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->version, 1);
    ASSERT_EQ(digits->segmentCount, 1);
    EXPECT_EQ(digits->segments[0].mode, QrCodeEncoder::kNumeric);

    // 41 + 24 bits apart, 57 as one alphanumeric segment.
    auto mixed = Encode(1, 0, false, -1, "ABCD 123");
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->segmentCount, 1);
    EXPECT_EQ(mixed->segments[0].mode, QrCodeEncoder::kAlphanumeric);
    EXPECT_EQ(mixed->segments[0].length, 8);

    const std::string needs4(50, 'x');  // 50 bytes at M need version 4
    EXPECT_FALSE(Encode(1, 2, false, -1, needs4));
    auto grown = Encode(1, 2, true, -1, needs4);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->version, 4);
    auto larger = Encode(1, 10, false, -1, "fits version three easily ..");
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->version, 10);
    EXPECT_EQ(larger->symbolSize, 57);
    auto d = Read(*larger);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.text, "fits version three easily ..");
}

TEST(BarcodeQrCode, LargestVersionsAtTheirLimits) {
    struct Row {
        int level;
        std::string fits;
        std::string tooBig;
        const char* why;
    } rows[] = {
        {0, std::string(7089, '7'), std::string(7090, '7'), "numeric capacity of 40-L"},
        {3, std::string(1273, 'b'), std::string(1274, 'b'), "1276 data codewords at 40-H: 1273 bytes"},
        {2, std::string(1663, 'b'), std::string(1664, 'b'), "1666 data codewords at 40-Q: 1663 bytes"},
        {0, Alternating(4296), Alternating(4297), "alphanumeric capacity of 40-L"},
        {1, Alternating(3391), Alternating(3392), "alphanumeric capacity of 40-M"},
        {2, Alternating(2420), Alternating(2421), "alphanumeric capacity of 40-Q"},
        {3, Alternating(1852), Alternating(1853), "alphanumeric capacity of 40-H"},
        {1, std::string(5596, '3'), std::string(5597, '3'), "numeric capacity of 40-M"},
        {2, std::string(3993, '3'), std::string(3994, '3'), "numeric capacity of 40-Q"},
        {3, std::string(3057, '3'), std::string(3058, '3'), "numeric capacity of 40-H"},
        {0, std::string(2953, 'b'), std::string(2954, 'b'), "byte capacity of 40-L"},
        {1, std::string(2331, 'b'), std::string(2332, 'b'), "byte capacity of 40-M"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        auto qr = Encode(r.level, 0, false, -1, r.fits);
        ASSERT_TRUE(qr);
        EXPECT_EQ(qr->version, 40);
        auto d = Read(*qr, 3);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.text, r.fits);
        EXPECT_FALSE(Encode(r.level, 0, false, -1, r.tooBig));
    }
}

TEST(BarcodeQrCode, AlternatingLettersAndDigitsFitAsOneSegment) {
    // "A1A1...": 2957 runs of one character, more than the segment table
    // holds, yet one alphanumeric segment of 16,279 bits (version 38 at M).
    for (size_t n : {size_t{2956}, size_t{2957}, size_t{3000}}) {
        SCOPED_TRACE(n);
        auto qr = Encode(1, 0, false, -1, Alternating(n));
        ASSERT_TRUE(qr);
        ASSERT_EQ(qr->segmentCount, 1);
        EXPECT_EQ(qr->segments[0].mode, QrCodeEncoder::kAlphanumeric);
        auto d = Read(*qr, 3);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.text, Alternating(n));
    }
}

TEST(BarcodeQrCode, SegmentationTakesTheFewestBits) {
    struct Row {
        std::string text;
        int level;
        int bits;     // the optimum, counted by hand
        int version;  // where it fits
        const char* why;
    } rows[] = {
        {"ABCDEFGHIJ0123456789KLMNO", 0, 151, 1, "one alphanumeric segment: 151 of 152 bits"},
        {"abc0123456789012def", 1, 4 + 8 + 24 + 4 + 10 + 44 + 4 + 8 + 24, 2, "digits in the middle"},
        {"a1b2c3d4", 1, 4 + 8 + 64, 1, "short runs stay in one byte segment"},
        {"HELLO WORLD 12345678901234567890", 1, 4 + 9 + 11 * 6 + 4 + 10 + 67, 2, "letters then digits"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        auto qr = Encode(r.level, 0, false, -1, r.text);
        ASSERT_TRUE(qr);
        EXPECT_EQ(SegmentedBits(*qr), r.bits);
        EXPECT_EQ(qr->version, r.version);
        auto d = Read(*qr);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.text, r.text);
    }
    // Never more than one byte segment of everything, on mixed data of every
    // class, and always read back.
    const std::string pieces[] = {"12", "345678", "AB", "CDE FGH", "x", "héllo", "9", "-./:", "z1z"};
    uint32_t seed = 7;
    for (int round = 0; round < 60; ++round) {
        std::string text;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245 + 12345;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        SCOPED_TRACE(text);
        auto qr = Encode(1, 0, false, -1, text);
        ASSERT_TRUE(qr);
        EXPECT_LE(SegmentedBits(*qr), 4 + 8 + 8 * static_cast<int>(text.size()));
        auto d = Read(*qr);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, text);
    }
}

TEST(BarcodeQrCode, OutOfRangeArgumentsAndEmptyDataFail) {
    const std::string text = "abc";
    struct Row {
        int level, version, mask;
    } rows[] = {{-1, 0, -1}, {4, 0, -1}, {0, -1, -1}, {0, 41, -1}, {0, 0, -2}, {0, 0, 8}};
    for (const auto& r : rows) EXPECT_FALSE(Encode(r.level, r.version, true, r.mask, text));
    QrCodeEncoder qr;
    EXPECT_FALSE(qr.Encode(1, 0, true, -1, reinterpret_cast<const uint8_t*>(""), 0));
    EXPECT_FALSE(qr.Encode(1, 0, true, -1, nullptr, 3));
    // length 0 takes the bytes up to the first zero
    ASSERT_TRUE(qr.Encode(1, 0, true, -1, reinterpret_cast<const uint8_t*>("HI\0there"), 0));
    auto d = Read(qr);
    EXPECT_EQ(d.text, "HI");
}
