// The emitters' exact examples; each language's graphic is turned back into
// dots by the shared test-side decoders and compared with what went in.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "printer/GraphicEmitters.h"
#include "printer/GraphicEmittersGdi.h"
#include "printer/tests/GraphicDecoders.h"

namespace tarnok {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::vector<char>& v) { return Bytes(v.begin(), v.end()); }

// A one-bit raster (dark as 1) from a dot predicate.
OneBitRaster MakeBits(int width, int height, const std::function<bool(int, int)>& dark,
                      bool darkIsOne = true) {
    OneBitRaster r;
    r.width = width;
    r.height = height;
    r.stride = OneBitStride(width);
    r.bits.assign(static_cast<size_t>(r.stride) * height, darkIsOne ? 0x00 : 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(x, y)) r.bits[y * r.stride + x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8));
    return r;
}

// A pattern with long runs, short runs, lone dots and bytes of 0xC0 and above.
bool Pattern(int x, int y) {
    return (x < 5 && y % 3 == 0) || (x * 7 + y * 3) % 11 == 0 || (x > 40 && x < 60);
}

using testing::DecodeEscPos;
using testing::DecodeIpl;
using testing::DecodePcx;
using testing::DecodeZpl;
using testing::EscPosImage;
using testing::IplImage;
using testing::PcxImage;
using testing::ZplGraphic;

// ---- ZPL ----

TEST(EmitterTest, ZplRepeatLetters) {
    struct Case {
        int count;
        const char* letters;
    } const cases[] = {{419, "zY"}, {20, "g"}, {21, "gG"},  {1, ""},   {0, ""},
                       {6, "L"},    {19, "Y"}, {800, "zz"}, {45, "hK"}};
    for (const Case& c : cases) {
        std::string out;
        ZplRepeatLetters(c.count, out);
        EXPECT_EQ(out, c.letters) << c.count;
    }
}

TEST(EmitterTest, ZplCompressHex) {
    struct Case {
        const char* hex;
        const char* compressed;
    } const cases[] = {{"FFFFFF00", "LFH0"}, {"0A", "0A"}, {"", ""}};
    for (const Case& c : cases) {
        std::string out = "keep:";
        ZplCompressHex(static_cast<int>(std::strlen(c.hex)), c.hex, out);
        EXPECT_EQ(out, std::string("keep:") + c.compressed) << c.hex;
    }
}

TEST(EmitterTest, ZplGraphicDecodesToTheSameRows) {
    // 100 dots across: stride 16 with 3.5 bytes of padding; long blank runs cross rows.
    OneBitRaster bits = MakeBits(100, 37, [](int x, int y) { return y > 3 && Pattern(x, y); });
    std::string out = "^XA";
    AppendZplGraphic(bits, "TEMP.GRF", out);
    ASSERT_EQ(out.rfind("^XA~DGR:TEMP.GRF,00592,016,", 0), 0u) << out.substr(0, 40);
    ZplGraphic g = DecodeZpl(out.substr(3));
    EXPECT_EQ(g.name, "TEMP.GRF");
    EXPECT_EQ(g.total, 37 * 16);
    EXPECT_EQ(g.bytesPerRow, 16);
    EXPECT_EQ(g.data, bits.bits);
    EXPECT_LT(out.size(), 2 * bits.bits.size());  // shorter than the plain hex: the blank rows compress
}

TEST(EmitterTest, ZplGraphicIsTheCompressedHexOfItsBytes) {
    // The graphic's runs are counted in bulk; the text must be ZplCompressHex
    // of the plain hex digits: runs across rows, runs of FF and of 11, runs one
    // byte long, ended by a byte whose digits differ, and runs at the very end.
    const std::vector<std::pair<const char*, Bytes>> rows = {
        {"blank then ink", Bytes(40, 0x00)},
        {"alike digits", {0x11, 0x11, 0x11, 0x1F, 0xFF, 0xFF, 0xF1, 0x11, 0x00}},
        {"run continued by a half byte", {0x00, 0x00, 0x0A, 0x00, 0xA0, 0x00, 0x00}},
        {"long runs",
         [] {
             Bytes b(1000, 0xFF);
             b.insert(b.end(), 1000, 0x00);
             b.push_back(0x80);
             b.insert(b.end(), 17, 0x00);
             return b;
         }()},
        {"one byte", {0x55}},
        {"mixed",
         [] {
             Bytes b;
             for (int i = 0; i < 500; ++i)
                 b.push_back(static_cast<uint8_t>((i * 37) % 7 == 0 ? 0x0F : (i / 9) % 2 ? 0xFF : 0x00));
             return b;
         }()},
    };
    for (const auto& [name, bytes] : rows) {
        OneBitRaster bits;
        bits.stride = 5;
        bits.width = 40;
        bits.height = static_cast<int>(bytes.size() / 5);
        bits.bits = bytes;
        bits.bits.resize(static_cast<size_t>(bits.height) * bits.stride);
        std::string hex;
        for (uint8_t b : bits.bits) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
        char head[64];
        std::snprintf(head, sizeof head, "~DGR:T.GRF,%05d,%03d,", bits.height * bits.stride, bits.stride);
        std::string expected = head;
        ZplCompressHex(static_cast<int>(hex.size()), hex.data(), expected);
        std::string out;
        AppendZplGraphic(bits, "T.GRF", out);
        EXPECT_EQ(out, expected) << name;
    }
}

// ---- PCX ----

TEST(EmitterTest, PcxRunExamples) {
    struct Case {
        Bytes line;
        Bytes packed;
        const char* why;
    } const cases[] = {
        {Bytes(64, 0x00), {0xFF, 0x00, 0x00}, "a run stops at 63 and goes on as a new one"},
        {{0x12, 0xC5, 0x12, 0x12},
         {0x12, 0xC1, 0xC5, 0xC2, 0x12},
         "a lone byte of 0xC0 and above is escaped"},
        {{0xC5, 0xC5, 0xBF, 0x01}, {0xC2, 0xC5, 0xBF, 0x01}, "a lone byte below 0xC0 is itself"},
    };
    for (const Case& c : cases) {
        PcxHeader h;
        h.bytesPerLine = static_cast<uint16_t>(c.line.size());
        std::vector<char> dst(c.line.size() * 2);
        int n = PackPcxRle(&h, reinterpret_cast<const char*>(c.line.data()), dst.data());
        EXPECT_EQ(Bytes(dst.begin(), dst.begin() + n), c.packed) << c.why;
    }
}

TEST(EmitterTest, PcxHeaderAndRoundTrip) {
    // Row 4 is blank: 68 bytes of 0xFF, a run longer than 63.
    OneBitRaster bits = MakeBits(
        530, 9, [](int x, int y) { return y != 4 && Pattern(x, y); }, false);
    std::vector<char> out = {'X'};
    ASSERT_TRUE(AppendPcx(bits, out));
    Bytes file(out.begin() + 1, out.end());
    const Bytes head(file.begin(), file.begin() + 16);
    EXPECT_EQ(head, (Bytes{10, 5, 1, 1, 0, 0, 0, 0, 0x11, 0x02, 8, 0, 96, 0, 96, 0}));
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[66] | file[67] << 8, 68);  // bytes per line = the stride
    EXPECT_EQ(file[68], 1);
    PcxImage p = DecodePcx(file);
    EXPECT_EQ(p.width, 530);
    EXPECT_EQ(p.height, 9);
    EXPECT_EQ(p.data, bits.bits);
    EXPECT_EQ(p.consumed, file.size());
}

TEST(EmitterTest, PcxRefusesEmptyAndOversizedRasters) {
    std::vector<char> out = {'X'};
    EXPECT_FALSE(AppendPcx(MakeBits(0, 4, Pattern), out));
    OneBitRaster wide;
    wide.width = 70000;
    wide.height = 1;
    wide.stride = OneBitStride(70000);
    wide.bits.assign(wide.stride, 0);
    EXPECT_FALSE(AppendPcx(wide, out));
    EXPECT_EQ(out, std::vector<char>{'X'});
}

// ---- IPL ----

TEST(EmitterTest, IplCounts) {
    struct Case {
        int n;
        Bytes bytes;
    } const cases[] = {
        {0, {0x80}}, {127, {0xFF}}, {128, {0x41, 0x80}}, {300, {0x42, 0xAC}}, {8191, {0x7F, 0xFF}}};
    for (const Case& c : cases) {
        IplGraphicPacker p;
        p.IplPutCount(c.n);
        EXPECT_EQ(ToBytes(p.bytes), c.bytes) << c.n;
    }
}

TEST(EmitterTest, IplColumnForms) {
    auto col = [](const char* s) {
        std::vector<char> v;
        for (; *s; ++s) v.push_back(*s == '1');
        return v;
    };
    struct Case {
        const char* dots;  // bottom first
        Bytes bytes;
        const char* why;
    } const cases[] = {
        {"00000000", {'"'}, "all clear: just the quote"},
        {"11111111", {'%', 0x88, '"'}, "all set"},
        {"11100000", {'%', 0x83, '"'}, "set then clear"},
        {"00111000", {'&', 0x82, 0x83, '"'}, "clear, set, clear"},
        {"00011111", {'&', 0x83, 0x85, '"'}, "clear then set"},
        {"10100000", {'\'', 0x85, 0x80, '"'}, "anything else in groups of seven"},
    };
    for (const Case& c : cases) {
        IplGraphicPacker p;
        std::vector<char> d = col(c.dots);
        p.IplPackRow(d.data(), static_cast<int>(d.size()));
        EXPECT_EQ(ToBytes(p.bytes), c.bytes) << c.why;
    }
}

TEST(EmitterTest, IplRepeatsColumnsAndPadsToEightRows) {
    // 10 rows high: padded to 16, header carries y + 16. Columns 0-2 are equal.
    BgrRaster r(5, 10);
    for (int x = 0; x < 3; ++x) r.SetPixel(x, 9, 0, 0, 0);
    r.SetPixel(3, 0, 0, 0, 0);
    std::vector<char> out = {'o', 'l', 'd'};
    ASSERT_TRUE(IplGraphicFromPixels(r.View(), OtsuThreshold(r.View()), false, 7, 20, out));
    const Bytes expected = {'!', 0x87, 0x80 | 36, '"',
                            '&', 0x86, 0x81,      '"',  // bottom row of the raster is the 7th dot up
                            '$', 0x82,                  // the two repeats, when a different column comes
                            '&', 0x8F, 0x81,      '"',  // top row: 15 clear, 1 set
                            '"'};                       // blank last column
    EXPECT_EQ(ToBytes(out), expected);
}

TEST(EmitterTest, IplGraphicDecodesToTheSameDots) {
    for (bool invert : {false, true}) {
        BgrRaster r(61, 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 61; ++x)
                if (Pattern(x, y)) r.SetPixel(x, y, 0, 0, 0);
        std::vector<char> out;
        ASSERT_TRUE(IplGraphicFromPixels(r.View(), OtsuThreshold(r.View()), invert, 3, 4, out));
        IplImage g = DecodeIpl(out, 24);
        EXPECT_EQ(g.x, 3);
        EXPECT_EQ(g.bottom, 4 + 24);
        ASSERT_EQ(g.columns.size(), 61u);
        for (int x = 0; x < 61; ++x)
            for (int y = 0; y < 24; ++y) {
                // Rows 21-23 pad the box below the graphic and never print.
                const bool printed = y < 21 && Pattern(x, y) != invert;
                EXPECT_EQ(g.columns[x][23 - y] != 0, printed) << x << "," << y << " invert " << invert;
            }
    }
}

TEST(EmitterTest, IplLongRepeatsAreSplitNotWrapped) {
    // 9000 equal columns: more repeats than a count holds.
    BgrRaster r(9000, 3);
    for (int x = 0; x < 9000; ++x) r.SetPixel(x, 1, 0, 0, 0);
    std::vector<char> out;
    ASSERT_TRUE(IplGraphicFromPixels(r.View(), OtsuThreshold(r.View()), false, 0, 0, out));
    IplImage g = DecodeIpl(out, 8);
    ASSERT_EQ(g.columns.size(), 9000u);
    for (const auto& c : g.columns) EXPECT_EQ(c, (std::vector<char>{0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(EmitterTest, IplRefusesPositionsOutsideTheCountRange) {
    BgrRaster r(4, 10);
    r.SetPixel(1, 1, 0, 0, 0);
    struct Case {
        int x, y;
        bool ok;
    } const cases[] = {{8191, 0, true},      {8192, 0, false},      {-1, 0, false},
                       {0, 8191 - 16, true}, {0, 8191 - 15, false}, {0, -17, false}};
    for (const Case& c : cases) {
        std::vector<char> out = {'k'};
        EXPECT_EQ(IplGraphicFromPixels(r.View(), 128, false, c.x, c.y, out), c.ok) << c.x << "," << c.y;
        if (!c.ok) EXPECT_EQ(out, std::vector<char>{'k'});
    }
}

// ---- rows ----

TEST(EmitterTest, RowsDropTheStridePadding) {
    OneBitRaster bits = MakeBits(20, 3, [](int x, int y) { return x == 19 || x == y; });
    int size[2] = {};
    std::string hex = ">";
    ASSERT_TRUE(AppendHexRows(bits, hex, size));
    EXPECT_EQ(size[0], 3);
    EXPECT_EQ(size[1], 3);
    EXPECT_EQ(hex, ">800010400010200010");
    std::vector<char> raw = {'x'};
    ASSERT_TRUE(PackRows(bits, raw, size));
    EXPECT_EQ(ToBytes(raw), (Bytes{0x80, 0x00, 0x10, 0x40, 0x00, 0x10, 0x20, 0x00, 0x10}));

    OneBitRaster full = MakeBits(32, 2, [](int x, int) { return x == 31; });
    ASSERT_TRUE(PackRows(full, raw, size));
    EXPECT_EQ(size[0], 4);  // no padding to drop
    EXPECT_EQ(raw.size(), 8u);
}

// ---- ESC/POS ----

TEST(EmitterTest, EscPosBandsOf24Rows) {
    OneBitRaster bits = MakeBits(20, 50, [](int x, int y) { return x == y % 20; });
    std::vector<char> out;
    ASSERT_TRUE(AppendEscPosRaster(bits, out));
    const Bytes bytes = ToBytes(out);
    EscPosImage img = DecodeEscPos(bytes);
    EXPECT_EQ(img.bandRows, (std::vector<int>{24, 24, 2}));
    EXPECT_EQ(img.bytesPerRow, 3);
    ASSERT_EQ(img.rows.size(), 50u);
    for (int y = 0; y < 50; ++y) EXPECT_EQ(img.rows[y], Bytes(bits.Row(y), bits.Row(y) + 3)) << y;
    EXPECT_EQ(img.trailer, (Bytes{0x1B, 'd', 1, 0x1B, 'r', 0, 0x1B, '@'}));
    // The first band's command, byte for byte.
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 10), (Bytes{0x1D, 'v', '0', 0, 3, 0, 24, 0}));
    // GS v 0 feeds by the rows it prints: a feed after it would leave a gap.
    EXPECT_EQ(std::string(out.begin(), out.end()).find("\x1BJ"), std::string::npos);
}

TEST(EmitterTest, EscPosBlankBandIsFedNotMerged) {
    // Ink in rows 0-23 and 48-59; rows 24-47 blank.
    OneBitRaster bits = MakeBits(16, 60, [](int x, int y) { return (y < 24 || y >= 48) && x == 3; });
    std::vector<char> out;
    ASSERT_TRUE(AppendEscPosRaster(bits, out));
    EscPosImage img = DecodeEscPos(ToBytes(out));
    EXPECT_EQ(img.bandRows, (std::vector<int>{24, 12}));
    ASSERT_EQ(img.rows.size(), 60u);
    for (int y = 0; y < 60; ++y) EXPECT_EQ(img.rows[y], Bytes(bits.Row(y), bits.Row(y) + 2)) << y;
    const std::string s(out.begin(), out.end());
    // Only the blank band is fed, right before the band after it.
    EXPECT_NE(s.find(std::string("\x1BJ\x18\x1Dv0", 6)), std::string::npos);
    EXPECT_EQ(s.find("\x1BJ"), s.rfind("\x1BJ"));
}

TEST(EmitterTest, EscPosRefusesARasterWithoutWidth) {
    std::vector<char> out;
    EXPECT_FALSE(AppendEscPosRaster(MakeBits(0, 5, Pattern), out));
    EXPECT_EQ(ToBytes(out), (Bytes{0x1B, '@'}));
}

}  // namespace
}  // namespace tarnok

// ---- the per-element chain on GDI+ rasters ----

namespace tarnok {
namespace {

using namespace Gdiplus;

// A white raster with a black block at [x0, x1) x [y0, y1).
BitmapPtr BlockRaster(int w, int h, int x0, int y0, int x1, int y1) {
    BgrRaster r(w, h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.SetPixel(x, y, 0, 0, 0);
    return BitmapFromPixels(r);
}

// The dots of a chain's product, read back through the language's decoder and
// polarity, as '#'/'.' rows.
std::string Dots(const GraphicFamily& family, const Graphic& g, bool darkIsOne) {
    std::vector<uint8_t> bits;
    int stride = 0;
    switch (family.format) {
        case GraphicFormat::ZplDownload: {
            ZplGraphic z = DecodeZpl(g.text);
            bits = z.data;
            stride = z.bytesPerRow;
            break;
        }
        case GraphicFormat::Pcx: {
            PcxImage p = DecodePcx(Bytes(g.bytes.begin(), g.bytes.end()));
            bits = p.data;
            stride = p.bytesPerLine;
            break;
        }
        case GraphicFormat::CpclHex:
            for (size_t i = 0; i < g.text.size(); i += 2)
                bits.push_back(std::stoi(g.text.substr(i, 2), nullptr, 16));
            stride = g.size[0];
            break;
        case GraphicFormat::RawRows:
            bits.assign(g.bytes.begin(), g.bytes.end());
            stride = g.size[0];
            break;
        case GraphicFormat::Ipl: {
            const int padded = (g.height + 7) / 8 * 8;
            IplImage img = DecodeIpl(g.bytes, padded);
            std::string s;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x)
                    s.push_back(img.columns.at(x)[padded - 1 - y] != darkIsOne ? '.' : '#');
                s.push_back('\n');
            }
            return s;
        }
    }
    std::string s;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const bool bit = (bits.at(static_cast<size_t>(y) * stride + x / 8) & (0x80 >> (x % 8))) != 0;
            s.push_back(bit == darkIsOne ? '#' : '.');
        }
        s.push_back('\n');
    }
    return s;
}

struct FamilyCase {
    const char* name;
    const GraphicFamily* family;
    bool darkIsOne;  // the language's polarity for everything but reversed text
};
const FamilyCase kFamilies[] = {
    {"ZPL", &kZplGraphics, true},   {"PCX", &kPcxGraphics, false},   {"IPL", &kIplGraphics, true},
    {"CPCL", &kCpclGraphics, true}, {"TSPL", &kTsplGraphics, false},
};

TEST(EmitterChainTest, EveryFamilyRoundTripsATurnedRaster) {
    // 12 x 5 with ink in the top-left corner; turned 90 degrees it becomes 5 x 12
    // with the ink at the top-right.
    for (const FamilyCase& f : kFamilies) {
        GraphicRequest req;
        req.angle = 90;
        req.position = {20, 0};  // IPL only: the turned offset must not take it left of 0
        Graphic g;
        ASSERT_TRUE(EmitGraphic(*f.family, BlockRaster(12, 5, 0, 0, 3, 2), req, g)) << f.name;
        EXPECT_EQ(g.width, 5) << f.name;
        EXPECT_EQ(g.height, 12) << f.name;
        EXPECT_EQ(g.offset, (win::POINT{-5, 0})) << f.name;
        const std::string expected =
            "...##\n...##\n...##\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
        EXPECT_EQ(Dots(*f.family, g, f.darkIsOne), expected) << f.name;
    }
}

// Whether every bit sent beyond the raster's dots (stride padding, the spare
// bits of a row's last byte, IPL's padding rows) is paper for the printer.
bool PaddingIsPaper(const FamilyCase& f, const Graphic& g) {
    auto rowsPaper = [&g](const std::vector<uint8_t>& bits, int stride, bool printsOne) {
        for (int y = 0; y < g.height; ++y)
            for (int x = g.width; x < stride * 8; ++x) {
                const bool bit = (bits.at(static_cast<size_t>(y) * stride + x / 8) & (0x80 >> (x % 8))) != 0;
                if (bit == printsOne) return false;
            }
        return true;
    };
    switch (f.family->format) {
        case GraphicFormat::ZplDownload: {
            ZplGraphic z = DecodeZpl(g.text);
            return rowsPaper(z.data, z.bytesPerRow, true);
        }
        case GraphicFormat::Pcx: {
            PcxImage p = DecodePcx(Bytes(g.bytes.begin(), g.bytes.end()));
            return rowsPaper(p.data, p.bytesPerLine, false);
        }
        case GraphicFormat::CpclHex: {
            std::vector<uint8_t> bits;
            for (size_t i = 0; i < g.text.size(); i += 2)
                bits.push_back(std::stoi(g.text.substr(i, 2), nullptr, 16));
            return rowsPaper(bits, g.size[0], true);
        }
        case GraphicFormat::RawRows:
            return rowsPaper(std::vector<uint8_t>(g.bytes.begin(), g.bytes.end()), g.size[0], false);
        case GraphicFormat::Ipl: {
            const int padded = (g.height + 7) / 8 * 8;
            IplImage img = DecodeIpl(g.bytes, padded);
            for (const auto& column : img.columns)
                for (int i = 0; i < padded - g.height; ++i)
                    if (column[i]) return false;
            return true;
        }
    }
    return false;
}

TEST(EmitterChainTest, ReversedTextFlipsPolarityAndIsNotTrimmed) {
    // A text raster 13 wide whose right 3 columns are blank: rows need padding
    // in every format, and the row languages trim plain text.
    for (const FamilyCase& f : kFamilies) {
        for (bool reversed : {false, true}) {
            GraphicRequest req;
            req.text = true;
            req.reversed = reversed;
            Graphic g;
            ASSERT_TRUE(EmitGraphic(*f.family, BlockRaster(13, 2, 2, 0, 10, 2), req, g)) << f.name;
            const bool trims = f.family->trimText && !reversed;
            EXPECT_EQ(g.width, trims ? 10 : 13) << f.name << " reversed " << reversed;
            std::string row = "..########" + std::string(trims ? 0 : 3, '.');
            // Reversed text is drawn as its negative; its bits come out in the
            // opposite polarity, so the printer's dots are where the raster is white.
            EXPECT_EQ(Dots(*f.family, g, f.darkIsOne != reversed), row + "\n" + row + "\n")
                << f.name << " reversed " << reversed;
            EXPECT_TRUE(PaddingIsPaper(f, g)) << f.name << " reversed " << reversed;
        }
    }
}

TEST(EmitterChainTest, IplPlacesTheTurnedGraphicAtPositionPlusOffset) {
    GraphicRequest req;
    req.angle = 90;
    req.position = {100, 50};
    Graphic g;
    ASSERT_TRUE(GraphicFromBox(kIplGraphics, 26, 6, 0, 4, 0, -1, req, g));  // 30 x 10 raster
    ASSERT_GE(g.bytes.size(), 4u);
    // Turned: 10 x 30 at offset (-10, 0); x = 100 - 10, bottom = 50 + 32 (30 padded to 32).
    EXPECT_EQ(ToBytes({g.bytes.begin(), g.bytes.begin() + 4}), (Bytes{'!', 0x80 | 90, 0x80 | 82, '"'}));

    // Turned to start 5 dots left of the label: those columns never print, the
    // rest starts at its edge.
    req.position = {5, 50};
    ASSERT_TRUE(GraphicFromBox(kIplGraphics, 26, 6, 0, 4, 0, -1, req, g));
    EXPECT_EQ(ToBytes({g.bytes.begin(), g.bytes.begin() + 4}), (Bytes{'!', 0x80 | 0, 0x80 | 82, '"'}));
    EXPECT_EQ(g.width, 5);

    req.position = {-20, 50};  // wholly left of the label
    Graphic untouched;
    untouched.text = "keep";
    EXPECT_FALSE(GraphicFromBox(kIplGraphics, 26, 6, 0, 4, 0, -1, req, untouched));
    EXPECT_EQ(untouched.text, "keep");
}

TEST(EmitterChainTest, ShapeMembersCarryTheirRasterAndStartOffset) {
    GraphicRequest req;
    req.offset = {-2, -2};
    Graphic g;
    ASSERT_TRUE(GraphicFromBox(kZplGraphics, 100, 40, 0, 4, 0, -1, req, g));
    EXPECT_EQ(g.offset, (win::POINT{-2, -2}));
    ASSERT_EQ(g.text.rfind("~DGR:TEMP.GRF,00704,016,", 0), 0u)
        << g.text.substr(0, 30);  // 44 rows of 16 bytes
    const std::string dots = Dots(kZplGraphics, g, true);
    EXPECT_EQ(dots.substr(0, 105), std::string(104, '#') + "\n");

    // PCX prints 0 bits: the stride padding after dot 103 must stay 1 (blank).
    ASSERT_TRUE(GraphicFromBox(kPcxGraphics, 100, 40, 0, 4, 0, -1, req, g));
    PcxImage pcx = DecodePcx(Bytes(g.bytes.begin(), g.bytes.end()));
    ASSERT_EQ(pcx.bytesPerLine, 16);
    EXPECT_EQ(Bytes(pcx.data.begin() + 20 * 16 + 12, pcx.data.begin() + 21 * 16),
              (Bytes{0xF0, 0xFF, 0xFF, 0xFF}));

    const win::POINT line[] = {{0, 0}, {60, 0}};
    ASSERT_TRUE(GraphicFromPolyline(kTsplGraphics, 60, 2, 2, -1, 2, line, 2, GraphicRequest{}, g));
    EXPECT_EQ(g.size[0], 8);
    EXPECT_EQ(g.size[1], 2);
    // Style 2 with a 2-dot pen: entries {2, 2} scaled once more by the pen width.
    EXPECT_EQ(Dots(kTsplGraphics, g, false).substr(0, 12), "####....####");

    // A picture: decoded, drawn on white at its element size, rows of dark as 0.
    BitmapPtr picture = BlockRaster(8, 4, 0, 0, 4, 4);
    std::vector<uint8_t> png;
    ASSERT_EQ(picture->SaveToMemory(png, "image/png"), Ok);
    ASSERT_TRUE(GraphicFromImageBytes(kTsplGraphics, png.data(), static_cast<int>(png.size()), 8, 4,
                                      GraphicRequest{}, g));
    EXPECT_EQ(ToBytes(g.bytes), (Bytes{0x0F, 0x0F, 0x0F, 0x0F}));

    EXPECT_FALSE(GraphicFromEllipse(kCpclGraphics, 0, 10, 1, 0, -1, GraphicRequest{}, g));
    const char junk[] = "junk";
    EXPECT_FALSE(GraphicFromImageBytes(kPcxGraphics, junk, 4, 10, 10, GraphicRequest{}, g));
    EXPECT_FALSE(GraphicFromBitmap(kPcxGraphics, nullptr, GraphicRequest{}, g));
}

TEST(EmitterChainTest, EscPosFromALabelBitmap) {
    std::vector<char> out;
    ASSERT_TRUE(EncodeEscPosRaster(BlockRaster(16, 30, 0, 0, 16, 30), out));
    EscPosImage img = DecodeEscPos(ToBytes(out));
    EXPECT_EQ(img.bandRows, (std::vector<int>{24, 6}));
    for (const Bytes& row : img.rows) EXPECT_EQ(row, (Bytes{0xFF, 0xFF}));
    std::vector<char> none;
    EXPECT_FALSE(EncodeEscPosRaster(nullptr, none));
    EXPECT_TRUE(none.empty());
}

// The luma read from a drawing-layer bitmap, its threshold and the packed plane must be exactly
// what the pixel-by-pixel forms give (paper, near-paper and ink mixed, widths off a byte and on one),
// or graphics would print other dots.
TEST(EmitterTest, LumaPlaneReadAndPackedAsThePixelForms) {
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<uint8_t>(seed >> 16); };
    for (int width : {1, 7, 8, 9, 16, 21, 64}) {
        BgrRaster r(width, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t v = next();
                if (v < 200) continue;  // paper, often in runs of eight or more
                if (v < 220)
                    r.SetPixel(x, y, 255, 254, 255);
                else
                    r.SetPixel(x, y, next(), next(), next());
            }
        r.SetPixel(width - 1, 4, 10, 10, 10);  // ink in the last column: nothing to trim
        BitmapPtr bitmap = BitmapFromPixels(r);
        ASSERT_TRUE(bitmap);
        const LumaPlane expected = ComputeLuma(r.View());
        for (bool trim : {false, true}) {
            LumaPlane plane;
            int blank = -1;
            ASSERT_TRUE(ReadLuma(bitmap.get(), plane, trim ? &blank : nullptr));
            EXPECT_EQ(plane.luma, expected.luma) << width;
            if (trim) EXPECT_EQ(blank, 0) << width;
        }
        const int t = OtsuThreshold(r.View());
        EXPECT_EQ(OtsuThreshold(expected), t) << width;
        for (bool darkIsOne : {true, false})
            EXPECT_EQ(PackOneBit(expected, t, darkIsOne).bits, PackOneBit(r.View(), t, darkIsOne).bits)
                << width << (darkIsOne ? " dark as 1" : " dark as 0");
    }
}

// Rasters of pure black and white are packed straight from their pixels: every product must be the one
// the luma plane and the threshold search give, for the texts a run draws (faces, sizes, alignments,
// wrapping, reversed, trimmed by the row languages), one-level rasters, seeded random dot patterns with
// blank columns at the right, bars, at every quarter turn; rasters with grey or turned by other
// angles take the luma way.
TEST(EmitterChainTest, TwoLevelRastersEmitWhatTheLumaWayDoes) {
    struct Source {
        std::string name;
        std::function<BitmapPtr()> make;
        bool text = false;
        bool reversed = false;
        bool twoLevel = true;  // whether the shortcut must take it
    };
    std::vector<Source> sources;
    const char16_t* const texts[] = {u"K123", u"Item 123", u"品名 B-7", u"Wrap this line over two", u"i"};
    const char16_t* const faces[] = {u"Arial", u"宋体"};
    int n = 0;
    for (const char16_t* text : texts)
        for (const char16_t* face : faces)
            for (int size : {9, 24, 40})
                for (bool reverse : {false, true}) {
                    ++n;
                    win::LOGFONTW lf;
                    lf.lfHeight = size;
                    lf.lfWeight = n % 3 == 0 ? win::FW_BOLD : win::FW_NORMAL;
                    win::SetFaceName(lf, face);
                    const int hAlign = n % 3;
                    const bool fillBox = n % 4 == 1;
                    const bool singleLine = n % 5 != 0;
                    sources.push_back({"text " + std::to_string(n),
                                       [=] {
                                           return RasterizeText(text, &lf, 150, 60, hAlign, n % 2, 0, false,
                                                                singleLine, reverse, fillBox, false);
                                       },
                                       true, reverse});
                }
    sources.push_back({"paper only", [] { return NewRaster(13, 4); }, true});
    sources.push_back({"ink only", [] { return BlockRaster(9, 3, 0, 0, 9, 3); }, true});
    sources.push_back({"ink only reversed", [] { return BlockRaster(17, 2, 0, 0, 17, 2); }, true, true});
    uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int i = 0; i < 40; ++i) {
        const int w = 1 + static_cast<int>(next() % 70);
        const int h = 1 + static_cast<int>(next() % 9);
        const int inkRight = 1 + static_cast<int>(next() % w);  // blank columns after it
        const uint32_t density = next() % 100;
        BgrRaster r(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < inkRight; ++x)
                if (next() % 100 < density) r.SetPixel(x, y, 0, 0, 0);
        const bool grey = i % 8 == 7;
        if (grey) r.SetPixel(inkRight - 1, h - 1, 254, 255, 255);
        sources.push_back({"dots " + std::to_string(i), [r] { return BitmapFromPixels(r); }, i % 2 == 0,
                           i % 4 == 2, !grey});
    }

    // Bars: one row of columns repeated down, then rows of their own (a barcode's text line).
    for (int i = 0; i < 8; ++i) {
        const int w = 9 + static_cast<int>(next() % 90);
        const int h = 2 + static_cast<int>(next() % 12);
        BgrRaster r(w, h);
        std::vector<bool> bar(w);
        for (int x = 0; x < w; ++x) bar[x] = next() % 3 == 0;
        const int barRows = 1 + static_cast<int>(next() % h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y < barRows ? bar[x] : next() % 5 == 0) r.SetPixel(x, y, 0, 0, 0);
        const bool grey = i == 5;
        if (grey) r.SetPixel(w / 2, h - 1, 128, 128, 128);
        sources.push_back(
            {"bars " + std::to_string(i), [r] { return BitmapFromPixels(r); }, i % 2 == 1, false, !grey});
    }

    int shortcuts = 0;
    for (const Source& src : sources) {
        OneBitRaster probe;
        const BitmapPtr sample = src.make();
        ASSERT_TRUE(sample) << src.name;
        const bool twoLevel = PackTwoLevel(sample.get(), true, probe, nullptr);
        if (src.name.rfind("text", 0) != 0) EXPECT_EQ(twoLevel, src.twoLevel) << src.name;
        shortcuts += twoLevel;
        for (const FamilyCase& f : kFamilies)
            for (int angle : {0, 90, 180, 270, -90, 45}) {
                GraphicRequest req;
                req.angle = angle;
                req.text = src.text;
                req.reversed = src.reversed;
                req.position = {1000, 1000};  // IPL: the turned offset must not take it left of 0
                Graphic fast, general;
                const std::string where = src.name + ' ' + f.name + ' ' + std::to_string(angle);
                ASSERT_TRUE(EmitGraphic(*f.family, src.make(), req, fast)) << where;
                ASSERT_TRUE(EmitGraphicByLuma(*f.family, src.make(), req, general)) << where;
                EXPECT_EQ(fast.text, general.text) << where;
                EXPECT_EQ(fast.bytes, general.bytes) << where;
                EXPECT_EQ(fast.size[0], general.size[0]) << where;
                EXPECT_EQ(fast.size[1], general.size[1]) << where;
                EXPECT_EQ(fast.width, general.width) << where;
                EXPECT_EQ(fast.height, general.height) << where;
                EXPECT_EQ(fast.offset, general.offset) << where;
            }
    }
    // Text drawn without smoothing is two-level: the shortcut is what the run takes.
    EXPECT_GE(shortcuts, static_cast<int>(sources.size()) - 8);
}

}  // namespace
}  // namespace tarnok
