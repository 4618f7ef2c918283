/*
 * Tests the VMQ label writer and parser against byte images built independently with Bytes,
 * through round trips of a label holding one record of each kind, hand-built version 6 images, and
 * damaged or hostile input. The damage tests write a good image with WriteImage and corrupt copies
 * at hard-coded offsets, so they hold only while the writer's layout matches those offsets.
 * CutUtf8 and BoundSheet are checked directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#include "labelfile/VMQFormat.h"

using namespace tarnok::vmq;

namespace {

// Builds expected images by offset, independently of the writer.
struct Bytes {
    // Image under construction; every setter grows it with zero bytes first, so any offset never
    // written reads as zero, which is how the NULs after strings appear.
    std::vector<uint8_t> b;
    explicit Bytes(size_t n = 0) : b(n, 0) {}
    // Only extends, never shrinks, so setters may be called in any offset order.
    void Grow(size_t n) {
        if (b.size() < n) b.resize(n, 0);
    }
    void I32(size_t off, int32_t v) {
        Grow(off + 4);
        // Stores v least significant byte first; going through uint32_t makes negative values such
        // as -7 give their two's complement bytes F9 FF FF FF.
        for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
    void U8(size_t off, uint8_t v) {
        Grow(off + 1);
        b[off] = v;
    }
    void Str(size_t off, const std::string& s) {
        Grow(off + s.size());
        // Copies no terminating NUL; a following NUL exists only if a later write or Grow extends
        // the image past it.
        std::memcpy(b.data() + off, s.data(), s.size());
    }
    // Lays out the 208-byte header with the magic at 0, the version at 8 and the record count at
    // 172, leaving the length at 4 for Finish.
    void Header(int32_t version, int32_t count) {
        Grow(208);
        Str(0, "VMQ");
        I32(8, version);
        I32(172, count);
    }
    // Must be called last, after every field and Grow, because it stores the current size at
    // offset 4; HeaderChecks shows the parser refuses a buffer even one byte off this value.
    void Finish() { I32(4, static_cast<int32_t>(b.size())); }
};

// Only height, weight and face name are set here.
win::LOGFONTW Font(int height) {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = 700;
    win::SetFaceName(lf, u"宋体");
    return lf;
}

// Records are pushed in the order Line, Ellipse, Diamond, Rectangle, Table, Picture, Text,
// Barcode1D, Barcode2D, IconPath, WordArt, SerialText, Grid, so indices 0 to 12 are the positions
// that the round-trip test's records[i] and the hostile test's recordAt(i) rely on.
Image EveryKind() {
    Image img;
    img.paper.labelWidth = 5000;
    img.paper.labelHeight = 3000;
    img.paper.rows = 1;
    img.paper.columns = 2;
    img.paper.id = "01234567-89AB-cdef-0123-456789ABCDEF";
    img.paper.language = "ZPL";
    img.fieldList = "[ \"name\" ]\n";
    img.rfidJson = "{\"Type\":1}";
    img.records.push_back({RecordType::Line, LineRecord{true, 1, 2, 3, 4, 0, 5, 6, 2}});
    img.records.push_back({RecordType::Ellipse, ShapeRecord{true, 1, 2, 3, 4, 90, 5, 6, -1, 1}});
    img.records.push_back({RecordType::Diamond, ShapeRecord{false, 7, 8, 9, 10, 45, 1, 2, 3, 4}});
    img.records.push_back({RecordType::Rectangle, RectangleRecord{true, 1, 2, 3, 4, 5, 6, 7, 8, 3, 270}});
    // With two row heights and three column widths the table needs 2 x 3 = 6 cells;
    // EmptyLabelAndMismatchedBodies shows the writer refuses a table whose arrays are missing.
    TableRecord table{true, 10, 20, 0, 2, 3, 25, 0, -1, 0};
    table.rowHeights = {100, 200};
    table.columnWidths = {300, 400, 500};
    table.cells.resize(6);
    table.cells[0].colSpan = 2;
    table.cells[1].merged = true;
    img.records.push_back({RecordType::Table, table});
    PictureRecord pic;
    pic.dataSource = "photo";
    pic.png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    img.records.push_back({RecordType::Picture, pic});
    TextRecord text;
    text.font = Font(350);
    text.dataSource = "name";
    text.serialFactor = true;
    text.serialFactorId = "S1";
    text.serialFactorName = "流水";
    text.content = "张三";
    text.format = "[name]!";
    text.inputType = 1;
    text.inputDefinition = "a|b";
    text.lineHeight = 120;
    text.keyField = true;
    img.records.push_back({RecordType::Text, text});
    Barcode1DRecord code;
    code.symbology = "Code 128";
    code.content = "ABC123";
    code.wideRatio = 2.5f;
    code.font = Font(9);
    code.quietZone = 10;
    img.records.push_back({RecordType::Barcode1D, code});
    Barcode2DRecord qr;
    qr.symbology = "QR Code";
    // Non-ASCII content checks that UTF-8 bytes pass through unchanged, and the logo gives the
    // record a variable-length blob whose size the hostile test later corrupts.
    qr.content = "https://example.invalid/的";
    qr.logo = {1, 2, 3, 4};
    qr.qrMask = 3;
    qr.fixedSize = true;
    img.records.push_back({RecordType::Barcode2D, qr});
    IconPathRecord icon;
    // The round trip checks that the third point keeps its type value.
    icon.points = {{0, 0.5f, 1.5f}, {1, 10.f, 0.f}, {0x81, 10.f, 10.f}};
    img.records.push_back({RecordType::IconPath, icon});
    WordArtRecord art;
    art.style = 3;
    art.text = "Hello";
    art.font = Font(500);
    img.records.push_back({RecordType::WordArt, art});
    SerialTextRecord serial;
    serial.text = "0001";
    serial.definition = "{\"id\":1}";
    img.records.push_back({RecordType::SerialText, serial});
    GridRecord grid;
    grid.rows = 4;
    grid.dataSource = "items";
    grid.columnsJson = "[]";
    grid.reservedValue = 9;
    img.records.push_back({RecordType::Grid, grid});
    return img;
}

}  // namespace

// Expected layout: header 0 to 207, the RFID JSON "{}" with its NUL at 208 to 210, one 8-byte
// table entry at 211, then the line record at 219 padded to 56 bytes.
TEST(VMQFormat, HeaderAndLineRecordByteExact) {
    Image img;
    img.paper.marginLeft = 11;
    img.paper.labelWidth = 5000;
    img.paper.labelHeight = 3000;
    img.paper.rows = 1;
    img.paper.columns = 1;
    img.paper.dpi = 203;
    img.paper.backgroundColor = -1;
    img.paper.cornerRadius = 50;
    img.paper.texture = 2;
    img.paper.id = "ID";
    img.paper.language = "TSPL";
    img.paper.offsetHorizontal = -7;
    img.paper.offsetVertical = 8;
    img.rfidJson = "{}";
    img.records.push_back({RecordType::Line, LineRecord{true, 100, 200, 300, 400, 99, 25, 0x0000FF, 2}});

    Bytes e;
    e.Header(7, 1);
    e.I32(12, 11);
    e.I32(28, 5000);
    e.I32(32, 3000);
    e.I32(36, 1);
    e.I32(40, 1);
    e.I32(52, 203);
    e.I32(56, -1);
    e.I32(60, 50);  // corner radius before texture
    e.I32(64, 2);
    e.Str(72, "ID");
    e.Str(122, "TSPL");
    // No field list is set, so the value at 176 stays 0.
    e.I32(176, 0);
    e.I32(180, -7);
    e.I32(184, 8);
    e.I32(188, 3);
    e.Str(208, "{}");  // blob 2 and its NUL at 210
    // The record offset is 211 + 8 = 219, directly after the single table entry.
    e.I32(211, 219);   // table: offset, code
    e.I32(215, 1);
    e.U8(219, 1);
    e.I32(223, 100);
    e.I32(227, 200);
    e.I32(231, 300);
    e.I32(235, 400);
    e.I32(239, 0);  // a line stores no angle
    e.I32(243, 25);
    e.I32(247, 0xFF);
    e.I32(251, 2);
    // Pads the record to 56 bytes; its last field ends at 255, so bytes 255 to 274 must be zero.
    e.Grow(219 + 56);
    e.Finish();

    std::vector<uint8_t> out;
    ASSERT_TRUE(WriteImage(img, out));
    EXPECT_EQ(out, e.b);
}

TEST(VMQFormat, TextRecordOffsetsByteExact) {
    Image img;
    TextRecord t;
    t.singleLine = false;
    t.x = 1;
    t.vAlign = 2;
    t.font = Font(300);
    t.dataSource = "f";
    t.content = "ab";
    t.format = "x";
    t.formatType = 1;
    t.shrinkToFit = true;
    t.lineHeight = 150;
    img.records.push_back({RecordType::Text, t});
    std::vector<uint8_t> out;
    ASSERT_TRUE(WriteImage(img, out));
    // With no blobs and one 8-byte table entry, the record starts at 208 + 8 = 216.
    const size_t o = 208 + 8;
    // Size is the 496-byte fixed part plus content "ab" with NUL (3) plus format "x" with NUL (2).
    ASSERT_EQ(out.size(), o + 496 + 3 + 2);
    EXPECT_EQ(out[o + 3], 0);  // multi-line
    EXPECT_EQ(out[o + 8], 1);
    EXPECT_EQ(out[o + 40], 2);
    int32_t h;
    std::memcpy(&h, &out[o + 44], 4);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(out[o + 44 + 28], 0x8B);  // face name "宋" (U+5B8B) little-endian
    EXPECT_EQ(out[o + 136], 'f');
    // Content length counts the NUL: "ab" gives 2 + 1 = 3, and "x" below gives 2.
    EXPECT_EQ(out[o + 288], 3);
    EXPECT_EQ(out[o + 292], 2);
    EXPECT_EQ(out[o + 296], 1);
    EXPECT_EQ(out[o + 297], 1);
    EXPECT_EQ(out[o + 304], 150);
    EXPECT_EQ(std::string(out.begin() + o + 496, out.end()), std::string("ab\0x\0", 5));
}

// Writing, parsing and writing again must give identical bytes, so any field the parser drops or
// misreads shows up as a difference.
TEST(VMQFormat, EveryKindRoundTripsByteForByte) {
    Image img = EveryKind();
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(WriteImage(img, first));
    Image back;
    ASSERT_EQ(ParseImage(first.data(), first.size(), back), ParseStatus::Ok);
    ASSERT_EQ(back.records.size(), img.records.size());
    ASSERT_TRUE(WriteImage(back, second));
    EXPECT_EQ(first, second);

    const auto& text = std::get<TextRecord>(back.records[6].body);
    EXPECT_EQ(text.content, "张三");
    EXPECT_EQ(text.inputDefinition, "a|b");
    EXPECT_EQ(win::GetFaceName(text.font), u"宋体");
    EXPECT_EQ(std::get<Barcode1DRecord>(back.records[7].body).wideRatio, 2.5f);
    EXPECT_EQ(std::get<TableRecord>(back.records[4].body).cells[0].colSpan, 2);
    EXPECT_EQ(std::get<IconPathRecord>(back.records[9].body).points[2].type, 0x81);
    EXPECT_EQ(back.records[2].type, RecordType::Diamond);
    EXPECT_EQ(std::get<SerialTextRecord>(back.records[11].body).reservedValue, 0);  // written 0
    // Unlike SerialText, the grid's reserved value survives the round trip.
    EXPECT_EQ(std::get<GridRecord>(back.records[12].body).reservedValue, 9);
    EXPECT_EQ(back.rfidJson, "{\"Type\":1}");
}

TEST(VMQFormat, Version6Records) {
    Bytes e;
    e.Header(6, 3);
    // Three 8-byte table entries take 24 bytes, so text starts at 232; its 212 fixed bytes plus
    // "hello" put the barcode at 449, and 260 fixed bytes plus "123" put the QR record at 712.
    size_t table = 208, text = table + 24, code = text + 212 + 5, qr = code + 260 + 3;
    e.I32(table, static_cast<int32_t>(text));
    e.I32(table + 4, 7);
    e.I32(table + 8, static_cast<int32_t>(code));
    e.I32(table + 12, 8);
    e.I32(table + 16, static_cast<int32_t>(qr));
    e.I32(table + 20, 9);
    e.U8(text, 1);
    e.U8(text + 1, 1);  // content is the format
    e.U8(text + 4, 1);  // single line
    e.I32(text + 8, 77);
    e.Str(text + 136, "field");
    // Version 6 content length is 5 for "hello", with no NUL stored, unlike the version 7 text
    // layout.
    e.I32(text + 188, 5);
    e.U8(text + 194, 1);  // key field
    e.Str(text + 212, "hello");
    e.U8(code, 1);
    e.U8(code + 1, 1);  // not read
    e.U8(code + 2, 1);  // show text
    e.I32(code + 24, 3);
    e.Str(code + 136, "EAN-13");
    // Barcode content length, 3 for "123".
    e.I32(code + 236, 3);
    e.Str(code + 260, "123");
    e.U8(qr, 1);
    e.I32(qr + 24, 4);
    e.I32(qr + 40, -1);
    e.Str(qr + 44, "QR Code");
    // The lengths at 144 and 148 are both 2: content "qr" at 172 and the two logo bytes directly
    // after it at 174.
    e.I32(qr + 144, 2);
    e.I32(qr + 148, 2);
    e.Str(qr + 172, "qr");
    e.U8(qr + 174, 0xAA);
    e.U8(qr + 175, 0xBB);
    e.Finish();

    Image img;
    ASSERT_EQ(ParseImage(e.b.data(), e.b.size(), img), ParseStatus::Ok);
    ASSERT_EQ(img.records.size(), 3u);
    const auto& t = std::get<TextRecord>(img.records[0].body);
    EXPECT_EQ(t.version, 6);
    EXPECT_TRUE(t.contentIsFormat);
    EXPECT_TRUE(t.singleLine);
    EXPECT_TRUE(t.keyField);
    EXPECT_EQ(t.x, 77);
    EXPECT_EQ(t.dataSource, "field");
    EXPECT_EQ(t.content, "hello");
    const auto& c = std::get<Barcode1DRecord>(img.records[1].body);
    EXPECT_TRUE(c.showText);
    EXPECT_EQ(c.narrowWidth, 3);
    EXPECT_EQ(c.symbology, "EAN-13");
    EXPECT_EQ(c.content, "123");
    const auto& q = std::get<Barcode2DRecord>(img.records[2].body);
    EXPECT_EQ(q.magnificationX, 4);
    EXPECT_EQ(q.qrMask, -1);
    EXPECT_EQ(q.content, "qr");
    EXPECT_EQ(q.logo, (std::vector<uint8_t>{0xAA, 0xBB}));
}

TEST(VMQFormat, HeaderChecks) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteImage(EveryKind(), good));
    Image img;
    struct Row {
        std::function<void(std::vector<uint8_t>&)> damage;
        ParseStatus want;
        const char* why;
    } rows[] = {
        {[](auto& b) { b.push_back(0); }, ParseStatus::Damaged, "one byte longer than its length field"},
        {[](auto& b) { b.pop_back(); }, ParseStatus::Damaged, "one byte shorter"},
        {[](auto& b) { b[1] = 'X'; }, ParseStatus::Damaged, "wrong magic"},
        {[](auto& b) { b[3] = 9; }, ParseStatus::Ok, "fourth magic byte is not checked"},
        {[](auto& b) { b[8] = 5; }, ParseStatus::TooOld, "version 5"},
        {[](auto& b) { b[8] = 8; }, ParseStatus::Ok, "version 8 reads as 7"},
        {[](auto& b) { b.resize(2); }, ParseStatus::Damaged, "shorter than the magic"},
    };
    for (const auto& r : rows) {
        auto b = good;
        r.damage(b);
        EXPECT_EQ(ParseImage(b.data(), b.size(), img), r.want) << r.why;
    }
    // A null buffer of length zero is refused rather than read.
    EXPECT_EQ(ParseImage(nullptr, 0, img), ParseStatus::Damaged);
}

TEST(VMQFormat, HostileCountsAndLengthsAreRefused) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteImage(EveryKind(), good));
    auto put = [](std::vector<uint8_t>& b, size_t off, int32_t v) { std::memcpy(&b[off], &v, 4); };
    Image tmp;
    // Parsing the unmodified image first shows that each Damaged result below comes from its own
    // corruption.
    ASSERT_EQ(ParseImage(good.data(), good.size(), tmp), ParseStatus::Ok);
    // Locate the records through the table (after the blobs).
    size_t table = 208 + 12 + 11;
    auto recordAt = [&](int i) {
        uint32_t off;
        // Entry i is 8 bytes at table + 8 * i, and its first 4 bytes hold the record's offset.
        std::memcpy(&off, &good[table + 8 * i], 4);
        return static_cast<size_t>(off);
    };
    struct Row {
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* why;
    } rows[] = {
        {[&](auto& b) { put(b, 172, 0x7FFFFFFF); }, "element count past the end"},
        {[&](auto& b) { put(b, 172, -1); }, "negative element count"},
        {[&](auto& b) { put(b, 176, 0x7FFFFFF0); }, "field list past the end"},
        {[&](auto& b) { put(b, table, static_cast<int32_t>(b.size() - 10)); }, "record past the end"},
        {[&](auto& b) { put(b, table, 4); }, "record inside the header"},
        {[&](auto& b) {
             // Rows and columns of 0x10000 each give 0x10000 x 0x10000 = 2^32 cells, which does
             // not fit in 32 bits.
             put(b, recordAt(4) + 16, 0x10000);
             put(b, recordAt(4) + 20, 0x10000);
         },
         "table cells overflow"},
        {[&](auto& b) { put(b, recordAt(4) + 16, -3); }, "negative table rows"},
        {[&](auto& b) { put(b, recordAt(5) + 24, 0x7FFFFFFF); }, "picture bytes past the end"},
        {[&](auto& b) { put(b, recordAt(6) + 288, 0x7FFFFFFF); }, "text content past the end"},
        {[&](auto& b) { put(b, recordAt(8) + 256, 0x7FFFFFFF); }, "logo past the end"},
        {[&](auto& b) { put(b, recordAt(9) + 32, 0x7FFFFFFF); }, "icon points past the end"},
        {[&](auto& b) { put(b, recordAt(12) + 188, 0x7FFFFFFF); }, "grid columns past the end"},
    };
    for (const auto& r : rows) {
        auto b = good;
        r.damage(b);
        Image img;
        EXPECT_EQ(ParseImage(b.data(), b.size(), img), ParseStatus::Damaged) << r.why;
    }
}

TEST(VMQFormat, RandomDamageNeverReadsOutOfBounds) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteImage(EveryKind(), good));
    // A fixed seed makes every run corrupt the same bytes, so a failure can be reproduced.
    std::mt19937 rng(42);
    for (int i = 0; i < 3000; ++i) {
        auto b = good;
        int flips = 1 + static_cast<int>(rng() % 8);
        // Picks 1 to 8 positions at 208 or beyond, leaving the header intact so damage reaches the
        // blobs, table and records instead of failing the header checks.
        for (int f = 0; f < flips; ++f) b[208 + rng() % (b.size() - 208)] = static_cast<uint8_t>(rng());
        Image img;
        ParseImage(b.data(), b.size(), img);  // any status; ASan and UBSan watch the reads
    }
}

TEST(VMQFormat, FixedFieldsCutAtCharacterBoundaries) {
    // CutUtf8 keeps at most n bytes without splitting a character: "中文" is 6 bytes, n = 4 or 3
    // keeps the first 3, and n = 2 keeps nothing.
    EXPECT_EQ(CutUtf8("abc", 5), "abc");
    EXPECT_EQ(CutUtf8("中文", 4), "中");  // 6 bytes, cut inside the second character
    EXPECT_EQ(CutUtf8("中文", 3), "中");
    EXPECT_EQ(CutUtf8("中文", 2), "");
    Image img;
    // The 3-byte character cannot fit in the fixed id field at 72, so the cut falls before it and
    // only the 48 'a' bytes are stored.
    img.paper.id = std::string(48, 'a') + "中";  // 51 bytes
    std::vector<uint8_t> out;
    ASSERT_TRUE(WriteImage(img, out));
    // Reading as a C string relies on a NUL directly after the 48 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&out[72])), std::string(48, 'a'));
    Image back;
    ASSERT_EQ(ParseImage(out.data(), out.size(), back), ParseStatus::Ok);
    EXPECT_EQ(back.paper.id, std::string(48, 'a'));
}

TEST(VMQFormat, EmptyLabelAndMismatchedBodies) {
    Image img;
    std::vector<uint8_t> out;
    ASSERT_TRUE(WriteImage(img, out));
    // An empty label is the 208-byte header alone: no blobs, no table and no records.
    EXPECT_EQ(out.size(), 208u);
    Image back;
    ASSERT_EQ(ParseImage(out.data(), out.size(), back), ParseStatus::Ok);
    EXPECT_TRUE(back.records.empty());
    // No RFID blob was written, so the parser leaves rfidJson empty rather than holding an empty
    // string.
    EXPECT_FALSE(back.rfidJson.has_value());

    // A record whose body type does not match its declared kind makes WriteImage fail instead of
    // writing.
    img.records.push_back({RecordType::Ellipse, LineRecord{}});
    EXPECT_FALSE(WriteImage(img, out));
    img.records[0] = {RecordType::Table, TableRecord{true, 0, 0, 0, 2, 2}};  // arrays missing
    EXPECT_FALSE(WriteImage(img, out));
}

TEST(VMQFormat, SheetIsBoundOnEachSideAndInAll) {
    const struct {
        int32_t columns, rows, boundColumns, boundRows;
    } cases[] = {
        {100, 100, 100, 100},              // at the bound in all
        {1000, 1000, 1000, 10},            // a side at its bound leaves ten rows
        {INT32_MAX, INT32_MAX, 1000, 10},  // a damaged block
        {1, 5000, 1, 1000},                // one column: rows to the side's bound
        {0, 50000, 0, 1000},               // counts below 1 count as 1 and stay
        {-5, -5, -5, -5},
        {201, 50, 201, 49},  // one row fewer keeps 201 x 49 within
    };
    // BoundSheet clamps columns and rows in place; each case checks both results and that the
    // clamped sheet stays within kMaxSheetCells.
    for (const auto& c : cases) {
        int32_t columns = c.columns, rows = c.rows;
        BoundSheet(columns, rows);
        EXPECT_EQ(columns, c.boundColumns) << c.columns << " x " << c.rows;
        EXPECT_EQ(rows, c.boundRows) << c.columns << " x " << c.rows;
        EXPECT_LE(SheetCells(columns, rows), kMaxSheetCells);
    }
}
