// PDF417 encoder: compaction modes, shape rules and limits, read back by
// zxing-cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode/Pdf417Encoder.h"
#include "barcode/tests/SymbolRaster.h"

using tarnok::Pdf417Encoder;
using tarnok::Pdf417Params;
namespace bt = barcode_test;

namespace {

Pdf417Params Encode(const std::string& text) {
    Pdf417Params p;
    p.text = reinterpret_cast<const uint8_t*>(text.data());
    p.textLength = static_cast<int>(text.size());
    p.options = Pdf417Params::kOptionInvertBitmap;
    p.aspectRatio = 0.5f;
    p.rowHeight = 3.0f;
    Pdf417Encoder::Encode(p);
    return p;
}

bt::Decoded Read(const Pdf417Params& p) {
    const int stride = (p.moduleColumns + 7) / 8;
    // Inverted bitmap: a 0 bit is a dark module.
    return bt::Decode(
        bt::RasterGrid(
            p.moduleColumns, p.rowCount,
            [&](int x, int y) { return !((p.bits[y * stride + x / 8] >> (7 - x % 8)) & 1); }, 2, 6),
        ZXing::BarcodeFormat::PDF417);
}

}  // namespace

TEST(BarcodePdf417, TextsOfEveryCompactionReadBack) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    const std::string cases[] = {
        "ABC",
        "Hello, World! mixed CASE text; with {punct} & symbols #1",
        "lower then UPPER then lower again AB cd",
        "1234567890123 digits in a row, then text 1234567890123456",
        "ab\x01"
        "cd a\x02"
        "b tab\there\r\nline",
        "中文标签打印 PDF417 测试",
        binary,
        std::string(600, '\xff'),
        "x@@@y;;;z[]_~!",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        auto p = Encode(text);
        ASSERT_EQ(p.errorCode, 0);
        auto d = Read(p);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, text);
    }
}

TEST(BarcodePdf417, ShapeOfSmallSymbols) {
    // Three capitals: codewords 1 and 89 (values 0 1 2 and the pad 29), c = 3,
    // level 2, 11 codewords in one column.
    auto abc = Encode("ABC");
    EXPECT_EQ(abc.codewords[1], 1);
    EXPECT_EQ(abc.codewords[2], 89);
    EXPECT_EQ(abc.eccLevel, 2);
    EXPECT_EQ(abc.dataColumns, 1);
    EXPECT_EQ(abc.rowCount, 11);
    EXPECT_EQ(abc.moduleColumns, 86);
    EXPECT_EQ(abc.bitsLength, 11 * 11);

    // Twelve digits alone become a numeric segment: 902 and five codewords.
    auto digits = Encode("123456789012");
    EXPECT_EQ(digits.codewords[1], 902);
    EXPECT_EQ(digits.dataColumns, 1);
    EXPECT_EQ(digits.rowCount, 15);
}

TEST(BarcodePdf417, ShapeAndLevelFollowTheCodewordCount) {
    // n capital letters make 1 + n/2 codewords.
    struct Row {
        int codewords, level, columns, rows;
    } rows[] = {{50, 3, 3, 22}, {200, 4, 7, 34}, {900, 3, 16, 58}};
    for (const auto& r : rows) {
        auto p = Encode(std::string(2 * (r.codewords - 1), 'Q'));
        ASSERT_EQ(p.errorCode, 0);
        EXPECT_EQ(p.eccLevel, r.level) << r.codewords;
        EXPECT_EQ(p.dataColumns, r.columns) << r.codewords;
        EXPECT_EQ(p.rowCount, r.rows) << r.codewords;
    }
}

TEST(BarcodePdf417, SegmentsOfMixedTexts) {
    struct Row {
        std::string text;
        std::vector<int> first;  // codewords from 1 on
        const char* why;
    } rows[] = {
        {"ab\x01"
         "cd",
         {810, 59, 913, 1, 63},
         "a lone byte between ab and cd stays in the text"},
        {"a\x01"
         "b",
         {901, 97, 1, 98},
         "between a and b it does not: one byte segment"},
        {"AB1234567890123CD", {1, 902}, "thirteen digits form their own numeric segment"},
        {"AB123456789012CD", {1, 841}, "twelve stay in the text: mixed latch 28 and 1 after AB"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        auto p = Encode(r.text);
        ASSERT_EQ(p.errorCode, 0);
        for (size_t i = 0; i < r.first.size(); ++i) EXPECT_EQ(p.codewords[i + 1], r.first[i]) << i;
        auto d = Read(p);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, r.text);
    }
}

TEST(BarcodePdf417, LimitsAtTheMaximumAndOnePast) {
    // 926 data codewords at most: 2710 digits, or 1108 bytes in byte compaction.
    struct Row {
        std::string fits, tooBig;
        const char* why;
    } rows[] = {
        {std::string(2710, '9'), std::string(2711, '9'), "numeric compaction"},
        {std::string(1108, '\x80'), std::string(1109, '\x80'), "byte compaction"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        auto p = Encode(r.fits);
        ASSERT_EQ(p.errorCode, 0);
        EXPECT_EQ(p.codewordCount, 928);
        auto d = Read(p);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, r.fits);
        auto refused = Encode(r.tooBig);
        EXPECT_EQ(refused.errorCode, Pdf417Params::kErrorTextTooBig);
        EXPECT_TRUE(refused.bits.empty());
        EXPECT_EQ(refused.rowCount, 0);
    }
    // The byte limit is checked before any compaction; 5420 bytes pass it but no
    // compaction holds them.
    EXPECT_EQ(Encode(std::string(5421, 'A')).errorCode, Pdf417Params::kErrorTextTooBig);
    EXPECT_EQ(Encode(std::string(5420, '1')).errorCode, Pdf417Params::kErrorTextTooBig);
}

TEST(BarcodePdf417, EmptyTextIsRefused) {
    auto p = Encode("");
    EXPECT_EQ(p.errorCode, Pdf417Params::kErrorTextTooBig);
    EXPECT_TRUE(p.bits.empty());
    Pdf417Params none;
    Pdf417Encoder::Encode(none);
    EXPECT_EQ(none.errorCode, Pdf417Params::kErrorTextTooBig);
}
