// Data Matrix through iec16022, read back by zxing-cpp.

#include <gtest/gtest.h>

#include <string>

#include "barcode/DataMatrixEncoder.h"
#include "barcode/tests/SymbolRaster.h"

using tarnok::DataMatrixSymbol;
namespace bt = barcode_test;

TEST(BarcodeDataMatrix, TextsReadBackWithTheBottomRowFirstGrid) {
    for (std::string text :
         {"Hello, Data Matrix 123", "0123456789012345678901234567890123456789012345678901", "中文标签"}) {
        SCOPED_TRACE(text);
        DataMatrixSymbol s;
        ASSERT_TRUE(tarnok::EncodeDataMatrix(text, s));
        // The finder's solid edges: left column and bottom row all dark.
        for (int y = 0; y < s.height; ++y) EXPECT_TRUE(s.IsDark(0, y));
        for (int x = 0; x < s.width; ++x) EXPECT_TRUE(s.IsDark(x, s.height - 1));
        auto d = bt::Decode(bt::RasterGrid(s.width, s.height, [&](int x, int y) { return s.IsDark(x, y); }),
                            ZXing::BarcodeFormat::DataMatrix);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, text);
    }
}

TEST(BarcodeDataMatrix, LargestSymbolAndOnePast) {
    // 132 x 132 holds 1304 codewords: 2608 digits in pairs, or 1304 letters.
    // 144 x 144 symbols of the library do not read back, so they are refused.
    for (std::string text : {std::string(2608, '7'), std::string(1304, 'x')}) {
        DataMatrixSymbol s;
        ASSERT_TRUE(tarnok::EncodeDataMatrix(text, s));
        EXPECT_EQ(s.width, 132);
        auto d = bt::Decode(bt::RasterGrid(
                                s.width, s.height, [&](int x, int y) { return s.IsDark(x, y); }, 2, 2),
                            ZXing::BarcodeFormat::DataMatrix);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.bytes, text);
        text += text.back();
        EXPECT_FALSE(tarnok::EncodeDataMatrix(text, s));
    }
}

TEST(BarcodeDataMatrix, EmptyAndOversizedDataFail) {
    DataMatrixSymbol s;
    EXPECT_FALSE(tarnok::EncodeDataMatrix("", s));
    EXPECT_FALSE(tarnok::EncodeDataMatrix(std::string(2000, 'x'), s));
    EXPECT_FALSE(tarnok::EncodeDataMatrix(std::string(5000, '1'), s));
}
