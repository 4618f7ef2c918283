// The print context: loading, binding records, the language dispatch, multi-up
// sheets, the ESC/POS path, label bitmaps and printer pages.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <utility>

#include "core/TextHelpers.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KText.h"
#include "printer/TransportSpooler.h"
#include "printer/tests/VMQContextTestUtil.h"

using namespace tarnok;
using namespace ctxtest;

namespace {

// A label with one static text, a 1-D code bound to "code" and a QR Code bound to "qr".
vmq::Image BoundLabel(const char* language, int columns = 1, int rows = 1,
                      const char* symbology = "Code 128") {
    // Elements are added in this order (text, 1-D code, QR), so the second element of a loaded
    // context is the 1-D code, which the multi-up test depends on.
    vmq::Image image = LabelImage(language, columns, rows);
    Add(image, vmq::RecordType::Text, Text(100, 100, "STATIC"));
    vmq::Barcode1DRecord code = Code128(100, 800, "DEF1", "code");
    // The symbology is set after the Code 128 builder, so the same builder also yields a
    // CPCL-native Code 39.
    code.symbology = symbology;
    Add(image, vmq::RecordType::Barcode1D, code);
    Add(image, vmq::RecordType::Barcode2D, Qr(3500, 1500, "QRDEF", "qr"));
    return image;
}

// CPCL prints Code 39 with its own command; its Code 128 subsets would be the
// printer's own, so Code 128 goes out as a graphic there.
constexpr const char* kCpclNative = "Code 39";

// Where a native CPCL 1-D code with this content stands: "B 39 n r h x y data".
std::pair<int, int> CpclBarcodeAt(const std::string& job, const std::string& data) {
    // Matching the data followed by CRLF finds the last field of a command line; searching for "
    // R1\r\n" will not match "R10".
    size_t end = job.find(" " + data + "\r\n");
    if (end == std::string::npos) return {-1, -1};
    // When the match is on the first line, rfind returns npos and npos + 1 wraps to 0, so the
    // substring starts at the beginning of the job.
    size_t start = job.rfind('\n', end);
    std::istringstream line(job.substr(start + 1, end - start - 1));
    std::string b, type;
    int narrow, ratio, height, x, y;
    // For example, "B 39 1 2 50 30 40 R1" reads as b "B", type "39", narrow 1, ratio 2, height 50,
    // x 30, y 40, which gives {30, 40}.
    line >> b >> type >> narrow >> ratio >> height >> x >> y;
    return {x, y};
}

}  // namespace

// ---------------------------------------------------------------- loading

TEST(VMQContextLoad, RefusesDamagedAndOldImagesAndClearsTheErrorOnSuccess) {
    VMQContext ctx;
    std::vector<char> good = Bytes(BoundLabel("ZPL"));
    // This is a copy, so good stays intact for the successful load at the end.
    std::vector<char> old = good;
    old[8] = 5;  // version 5
    // Dropping the last byte gives a truncated image, which the loader must treat as damaged (-1),
    // like null input.
    std::vector<char> cut(good.begin(), good.end() - 1);

    // Null data with length 0 counts as a damaged file, not as an empty label.
    EXPECT_EQ(ctx.Load(nullptr, 0, 203, 1), -1);
    EXPECT_EQ(ctx.message, u"加载失败：VMQ文件已损坏！");
    EXPECT_EQ(ctx.Load(cut.data(), static_cast<int>(cut.size()), 203, 1), -1);
    EXPECT_EQ(ctx.errorCode, -1);
    // A failed load leaves no elements behind for a later Encode to print.
    EXPECT_TRUE(ctx.elements.empty());
    EXPECT_EQ(ctx.Load(old.data(), static_cast<int>(old.size()), 203, 1), -2);
    EXPECT_EQ(ctx.message, u"加载失败：VMQ版本已废弃！");

    // A good load after a failed one must not leave the old code behind.
    EXPECT_EQ(ctx.Load(good.data(), static_cast<int>(good.size()), 203, 0), 0);
    EXPECT_EQ(ctx.errorCode, 0);
    // Success clears both the code and the message that the failed loads left.
    EXPECT_TRUE(ctx.message.empty());
    EXPECT_EQ(ctx.elements.size(), 3u);
    EXPECT_EQ(ctx.fullSetup, 0);
}

TEST(VMQContextLoad, DpiZeroTakesTheDesignDpiAndAGivenDpiScalesElements) {
    vmq::Image image = BoundLabel("ZPL");
    image.paper.dpi = 300;
    VMQContext design, scaled;
    // A requested dpi of 0 keeps the label's own 300 dpi; 203 rescales everything to that printer
    // resolution.
    ASSERT_EQ(Load(design, image, 0), 0);
    ASSERT_EQ(Load(scaled, image, 203), 0);
    EXPECT_EQ(design.paper.dpi, 300);
    // 50 mm / 25.4 x 300 = 590.55, which rounds to 591; at 203 dpi it is 399.6, which rounds to
    // 400.
    EXPECT_EQ(design.paper.labelWidthDots, 591);  // 50 mm at 300 dpi
    EXPECT_EQ(scaled.paper.labelWidthDots, 400);
    auto* text300 = static_cast<KLabel*>(design.elements.front().get());
    auto* text203 = static_cast<KLabel*>(scaled.elements.front().get());
    EXPECT_EQ(text300->widthDots, 354);
    // The text's 354 dots at 300 dpi scale by 203/300 to 239.5, which rounds to 240.
    EXPECT_EQ(text203->widthDots, 240);
}

// A damaged header's dpi: held to the designer's range, and none at all is 203,
// as the designer shows the label (8400 dpi once made every raster enormous).
TEST(VMQContextLoad, ADamagedDesignDpiIsReadAsTheDesignerReadsIt) {
    struct Case {
        int headerDpi, dpi, labelWidthDots;
    } cases[] = {
        {8400, 2400, 4724},        // 50 mm at the designer's largest dpi
        {2147483647, 2400, 4724},  // the largest header value
        {50, 72, 142},             // below the smallest
        {0, 203, 400},             // none: the default
        {-300, 203, 400},          // negative: the default
        {600, 600, 1181},          // a sound dpi is kept
    };
    for (const Case& c : cases) {
        vmq::Image image = BoundLabel("ZPL");
        image.paper.dpi = c.headerDpi;
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, image, 0), 0) << c.headerDpi;
        EXPECT_EQ(ctx.paper.dpi, c.dpi) << c.headerDpi;
        // The clamped value also replaces the design dpi, so later scaling starts from 2400 or 72
        // and not from the damaged header value.
        EXPECT_EQ(ctx.paper.designDpi, c.dpi) << c.headerDpi;
        EXPECT_EQ(ctx.paper.labelWidthDots, c.labelWidthDots) << c.headerDpi;
    }
}

TEST(VMQContextLoad, KeyFieldsDefaultRowAndSerialTextsAreNotPrinted) {
    vmq::Image image = LabelImage("ZPL");
    vmq::TextRecord key = Text(0, 0, "K-DEFAULT", "key");
    key.keyField = true;
    Add(image, vmq::RecordType::Text, key);
    vmq::SerialTextRecord serial;
    serial.text = "No.0001";
    Add(image, vmq::RecordType::SerialText, serial);
    vmq::Barcode1DRecord code = Code128(0, 800, "C-DEFAULT", "code");
    code.keyField = true;
    Add(image, vmq::RecordType::Barcode1D, code);
    vmq::TextRecord hidden = Text(0, 0, "H-DEFAULT", "hidden");
    hidden.printable = false;
    Add(image, vmq::RecordType::Text, hidden);

    VMQContext ctx;
    ASSERT_EQ(Load(ctx, image), 0);
    // The three elements are the key text, the key code and the hidden text.
    EXPECT_EQ(ctx.elements.size(), 3u) << "the serial-number text has no print-side element";
    // Key fields are listed in the order they were added; the hidden text is not a key field, so
    // it is absent.
    EXPECT_EQ(ctx.keyFields, (std::list<std::u16string>{u"key", u"code"}));
    std::u16string first;
    EXPECT_TRUE(ctx.GetFirstFieldName(first));
    EXPECT_EQ(first, u"key");
    Json::Value row;
    ctx.BuildDefaultDataRow(row);
    EXPECT_EQ(row["key"].asString(), "K-DEFAULT");
    EXPECT_EQ(row["code"].asString(), "C-DEFAULT");
    // Elements that do not print still contribute their defaults, so every bound name gets a
    // value.
    EXPECT_EQ(row["hidden"].asString(), "H-DEFAULT") << "invisible elements count for the default row";

    VMQContext empty;
    ASSERT_EQ(Load(empty, LabelImage("ZPL")), 0);
    // A stale value is planted to show that a label with no fields clears the output rather than
    // leaving it untouched.
    first = u"stale";
    EXPECT_FALSE(empty.GetFirstFieldName(first));
    EXPECT_TRUE(first.empty());
}

// ---------------------------------------------------------------- encoding

TEST(VMQContextEncode, ReportsEachRefusalWithItsCodeAndMessage) {
    struct Case {
        const char* language;
        int columns, copies;
        const char* json;
        int code;
        const char16_t* message;
    } cases[] = {
        {"CPCL", 1, 0, "{}", -1, u"打印份数不正确"},
        {"CPCL", 1, 1, "{\"code\":", -3, u"JSON格式不正确"},
        {"CPCL", 1, 1, "[{\"code\":\"A1\"}]", -5, u"打印数据必须的JSON对象"},
        {"CPCL", 2, 1, "42", -4, u"打印数据必须的JSON对象或JSON对象数组"},
        {"CPCL", 2, 1, "[{}, 7]", -4, u"打印数据必须的JSON对象或JSON对象数组"},
        // A multi-up sheet without records would print nothing yet pass as printed.
        {"CPCL", 2, 1, nullptr, -7, u"打印失败：没有打印数据！"},
        {"CPCL", 2, 1, "[]", -7, u"打印失败：没有打印数据！"},
        {"CPCL", 2, 1, "[{\"code\":\"A1\"}, null]", -7, u"打印失败：第2条打印数据为空！"},
        {"CPCL", 2, 1, "[{}, {}, {}]", -6, u"打印失败：打印数据有3条记录，超出标签纸的2个标签位！"},
        {"CPCL", 1, 1, "{\"code\":\"12\\u4e2d\"}", -8, u"打印失败：条码内容不正确（Code 128：12中）！"},
    };
    for (const Case& c : cases) {
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, BoundLabel(c.language, c.columns)), 0);
        // The output starts non-empty, so the check below proves that Encode clears it on refusal
        // and not merely that it stayed empty.
        std::vector<char> out{'x'};
        // A null record is passed with length 0.
        int len = c.json ? static_cast<int>(std::strlen(c.json)) : 0;
        // The first argument is false, so defaults are not filled in and the record alone decides
        // what is printed.
        EXPECT_EQ(ctx.Encode(false, c.copies, c.json, len, out), c.code) << (c.json ? c.json : "null");
        EXPECT_EQ(ctx.errorCode, c.code);
        EXPECT_EQ(ctx.message, c.message) << (c.json ? c.json : "null");
        EXPECT_TRUE(out.empty()) << "a refused send leaves no bytes to be sent";
    }

    VMQContext nothing;
    ASSERT_EQ(Load(nothing, LabelImage("CPCL")), 0);
    std::vector<char> out;
    // A label with no elements is refused (-2) even when defaults are allowed and no record is
    // needed.
    EXPECT_EQ(nothing.Encode(true, 1, nullptr, 0, out), -2);
    EXPECT_EQ(nothing.message, u"没有打印元素");
}

TEST(VMQContextEncode, ReadsTheRecordByItsLengthNotUpToANul) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("CPCL", 1, 1, kCpclNative)), 0);
    // The caller's buffer holds more than the record, and no NUL.
    const char buffer[] = {'{', '"', 'c', 'o', 'd', 'e', '"', ':', '"',
                           'L', 'E', 'N', '9', '"', '}', '#', '#'};
    std::vector<char> out;
    // The 15 bytes are exactly the JSON object; the two '#' bytes after it are never read.
    ASSERT_EQ(ctx.Encode(false, 1, buffer, 15, out), 0) << WideStringToUtf8(ctx.message);
    EXPECT_EQ(Count(Str(out), "LEN9"), 1u);
    // A length that stops short of the end is honoured even though a NUL follows later.
    const char whole[] = "{\"code\":\"LEN9\"}";
    // sizeof - 2 drops both the NUL and the closing brace, so the 14 bytes seen do not parse.
    EXPECT_EQ(ctx.Encode(false, 1, whole, static_cast<int>(sizeof whole - 2), out), -3);
    EXPECT_EQ(ctx.message, u"JSON格式不正确");
}

TEST(VMQContextEncode, MissingBoundFieldUsesTheDefaultOnlyWhenAllowed) {
    struct Case {
        bool useDefaults;
        const char* json;
        size_t defaults, given;
    } cases[] = {
        {true, "{}", 1, 0},
        {false, "{}", 0, 0},
        {true, "{\"code\":\"GIVEN7\"}", 0, 1},
        {false, "{\"code\":\"GIVEN7\"}", 0, 1},
        {true, nullptr, 1, 0},
    };
    // useDefaults true with "{}" prints DEF1 once, false prints neither value, and a given value
    // prints alone whatever the flag; a null record with defaults behaves like "{}".
    for (const Case& c : cases) {
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, BoundLabel("CPCL", 1, 1, kCpclNative)), 0);
        std::vector<char> out;
        int len = c.json ? static_cast<int>(std::strlen(c.json)) : 0;
        ASSERT_EQ(ctx.Encode(c.useDefaults, 1, c.json, len, out), 0) << WideStringToUtf8(ctx.message);
        EXPECT_EQ(Count(Str(out), "DEF1"), c.defaults) << c.useDefaults << (c.json ? c.json : "null");
        EXPECT_EQ(Count(Str(out), "GIVEN7"), c.given);
    }
}

TEST(VMQContextEncode, LanguageNamesAreMatchedWithoutRegardToCase) {
    // Each call loads its own context and encodes with defaults and no record, so the bytes depend
    // only on the language name.
    auto encode = [](const char* language) {
        VMQContext ctx;
        EXPECT_EQ(Load(ctx, BoundLabel(language)), 0);
        std::vector<char> out;
        EXPECT_EQ(ctx.Encode(true, 1, nullptr, 0, out), 0) << language << WideStringToUtf8(ctx.message);
        return Str(out);
    };
    // Each canonical name shows its own language.
    EXPECT_NE(encode("ZPL").find("^XA"), std::string::npos);
    // rfind with position 0 tests that the job starts with the prefix.
    EXPECT_EQ(encode("TSPL").rfind("SIZE ", 0), 0u);
    EXPECT_EQ(encode("CPCL").rfind("! 0 ", 0), 0u);
    EXPECT_EQ(encode("IPL").rfind("\x02", 0), 0u) << "IPL frames its commands with STX";

    struct Case {
        const char* given;
        const char* chooses;
    } cases[] = {
        {"tspl", "TSPL"},
        {"Cpcl-Hm", "CPCL-HM"},
        {"tspl-gp-3120tu", "TSPL-GP-3120TU"},
        {"pplb", "PPLB"},
        {"ZPLII", "ZPL"},
        {"", "ZPL"},
        {"NO SUCH LANGUAGE", "ZPL"},
    };
    // Names are matched without regard to case, and "ZPLII", an empty name and an unknown name all
    // give the ZPL bytes.
    for (const Case& c : cases) EXPECT_EQ(encode(c.given), encode(c.chooses)) << c.given;
    EXPECT_NE(encode("TSPL-GP-3120TU"), encode("TSPL")) << "the maker variant is its own encoder";
}

TEST(VMQContextEncode, MultiUpFillsTheCellsInOrderAndLeavesElementsWhereTheyWere) {
    struct Case {
        const char* json;
        int code;
        std::vector<const char*> printed, absent;
    } cases[] = {
        {"[{\"code\":\"R1\"},{\"code\":\"R2\"},{\"code\":\"R3\"},{\"code\":\"R4\"}]",
         0,
         {"R1", "R2", "R3", "R4"},
         {}},
        {"[{\"code\":\"R1\"},{\"code\":\"R2\"},{\"code\":\"R3\"}]", 0, {"R1", "R2", "R3"}, {"DEF1"}},
        {"{\"code\":\"R1\"}", 0, {"R1"}, {"DEF1"}},
        {"[{\"code\":\"R1\"},{\"code\":\"R2\"},{\"code\":\"R3\"},{\"code\":\"R4\"},{\"code\":\"R5\"}]",
         -6,
         {},
         {}},
        {nullptr, -7, {}, {}},
    };
    for (const Case& c : cases) {
        VMQContext ctx;
        // The 2 x 2 sheet has four cells; three records leave the fourth cell empty, and it does
        // not fall back to DEF1.
        ASSERT_EQ(Load(ctx, BoundLabel("CPCL", 2, 2, kCpclNative)), 0);
        // The second element is the 1-D code, in the order BoundLabel adds them.
        auto* code = static_cast<KBarcode*>(std::next(ctx.elements.begin())->get());
        // The position is read before encoding and compared afterwards, which proves that placing
        // the code in each cell leaves the element where it was.
        const int x = code->xDots, y = code->yDots;
        std::vector<char> out;
        int len = c.json ? static_cast<int>(std::strlen(c.json)) : 0;
        // Five records exceed the four cells (-6), and a null record on a sheet has nothing to
        // print (-7).
        ASSERT_EQ(ctx.Encode(true, 1, c.json, len, out), c.code) << WideStringToUtf8(ctx.message);
        std::string text = Str(out);
        for (const char* v : c.printed) EXPECT_EQ(Count(text, v), 1u) << v;
        for (const char* v : c.absent) EXPECT_EQ(Count(text, v), 0u) << v;
        EXPECT_EQ(code->xDots, x);
        EXPECT_EQ(code->yDots, y);
    }

    // Record i stands in column i mod 2, row i div 2, each moved by a cell pitch.
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("CPCL", 2, 2, kCpclNative)), 0);
    const char three[] = "[{\"code\":\"R1\"},{\"code\":\"R2\"},{\"code\":\"R3\"}]";
    std::vector<char> out;
    ASSERT_EQ(ctx.Encode(true, 1, three, static_cast<int>(sizeof three - 1), out), 0);
    const auto r1 = CpclBarcodeAt(Str(out), "R1"), r2 = CpclBarcodeAt(Str(out), "R2"),
               r3 = CpclBarcodeAt(Str(out), "R3");
    // The code's design position (100, 800) gives 8 and 64 dots at the 203 dpi load, and cell 0
    // adds the sheet's left and top margins.
    EXPECT_EQ(r1, std::make_pair(8 + ctx.paper.marginLeftDots, 64 + ctx.paper.marginTopDots));
    // Record 2 sits in column 1, one label width plus one column gap to the right, on the same
    // row.
    EXPECT_EQ(r2, std::make_pair(r1.first + ctx.paper.labelWidthDots + ctx.paper.columnGapDots, r1.second));
    // Record 3 wraps to row 1, one label height plus one row gap down, in column 0.
    EXPECT_EQ(r3, std::make_pair(r1.first, r1.second + ctx.paper.labelHeightDots + ctx.paper.rowGapDots));
}

// Every name a paper may carry but ESC, whose raster has no per-element commands.
const std::vector<std::string> kCommandLanguages = LanguageNames(false);

// Whatever the language, the user reads one text for one fault (some once
// named the element in English).
TEST(VMQContextEncode, AnElementTheLanguageCannotWriteFailsTheSendWithOneText) {
    vmq::PictureRecord picture;
    picture.width = picture.height = 1000;
    // These bytes are not a PNG, so no graphic can be made from the picture.
    picture.png = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    vmq::Barcode2DRecord aztec = Qr(100, 100, "AB");
    aztec.symbology = "Aztec";
    // 300 bytes are more than a version-1 QR Code can hold, and printAsGraphic makes it a graphic
    // that cannot be generated.
    vmq::Barcode2DRecord tooLong = Qr(100, 100, std::string(300, 'x').c_str());
    tooLong.printAsGraphic = true;
    tooLong.qrVersion = 1;
    const struct {
        std::function<void(vmq::Image&)> add;
        const char* message;
    } cases[] = {
        {[&](vmq::Image& i) { Add(i, vmq::RecordType::Picture, picture); },
         "打印失败：图片无法输出，无法生成图形！"},
        {[&](vmq::Image& i) { Add(i, vmq::RecordType::Barcode2D, aztec); },
         "打印失败：二维码[Aztec]无法输出，打印机语言不支持该条码类型！"},
        {[&](vmq::Image& i) { Add(i, vmq::RecordType::Barcode2D, tooLong); },
         "打印失败：二维码[QR Code]无法输出，无法生成图形！"},
    };
    for (const auto& c : cases) {
        for (const std::string& language : kCommandLanguages) {
            vmq::Image image = LabelImage(language.c_str());
            c.add(image);
            VMQContext ctx;
            ASSERT_EQ(Load(ctx, image), 0) << language;
            std::vector<char> out;
            // The same code and the same text are expected whatever the language and whichever
            // element fails.
            EXPECT_EQ(ctx.Encode(true, 1, nullptr, 0, out), context::kElementUnwritten) << language;
            EXPECT_EQ(WideStringToUtf8(ctx.message), c.message) << language;
            EXPECT_TRUE(out.empty()) << language;
        }
    }
}

// Record data never carries a control byte into a command: a TSPL printer
// acts on ESC ! wherever it stands (reset, cancel), and CPCL and PPLE have no
// escape for it. The elements print as graphics instead.
TEST(VMQContextEncode, ControlBytesInRecordDataNeverReachACommand) {
    // After JSON decoding, the value holds ESC, '!', 'R', 'B', STX, ETX and SOH; ESC ! R is the
    // sequence a TSPL printer acts on wherever it stands.
    const char record[] = R"({"v":"A\u001b!RB\u0002\u0003\u0001"})";
    for (const char* language : {"TSPL", "TSPL-SP-T11/L21", "TSPL-GP-3120TU", "CPCL", "CPCL-HM",
                                 "CPCL-HM-A300S", "CPCL-SP-T11/L21", "CPCL-ZICOX-CC3", "PPLE"}) {
        vmq::Image image = LabelImage(language);
        vmq::TextRecord text = Text(100, 100, "T", "v");
        text.font.lfHeight = 300;  // a size the maker variants print in a printer font
        Add(image, vmq::RecordType::Text, text);
        Add(image, vmq::RecordType::Barcode1D, Code128(100, 800, "C", "v"));
        Add(image, vmq::RecordType::Barcode2D, Qr(3500, 1500, "Q", "v"));
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, image), 0) << language;
        std::vector<char> out;
        ASSERT_EQ(ctx.Encode(false, 1, record, static_cast<int>(sizeof record - 1), out), 0)
            << language << ": " << WideStringToUtf8(ctx.message);
        // Neither the data nor the ESC ! R sequence may appear anywhere in the job, so both
        // elements must have gone out as graphics.
        EXPECT_EQ(Str(out).find("A\x1b!RB"), std::string::npos) << language;
        EXPECT_EQ(Str(out).find("\x1b!R"), std::string::npos) << language;
    }
}

// A word art without text draws nothing in the model, so no language refuses
// the label for it.
TEST(VMQContextEncode, AWordArtWithoutTextIsSkippedInEveryLanguage) {
    // LanguageNames() without an argument includes ESC, so the raster path is covered as well.
    for (const std::string& language : LanguageNames()) {
        vmq::Image image = LabelImage(language.c_str());
        // The line makes sure the label still has something to print once the word art is skipped.
        Add(image, vmq::RecordType::Line, Line(100, 100, 2000, 100));
        vmq::WordArtRecord art;
        art.x = art.y = 500, art.width = 2000, art.height = 800;
        art.text = "";
        win::SetFaceName(art.font, u"Arial");
        art.font.lfHeight = 400;
        Add(image, vmq::RecordType::WordArt, art);
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, image), 0) << language;
        std::vector<char> out;
        EXPECT_EQ(ctx.Encode(true, 1, nullptr, 0, out), 0)
            << language << ": " << WideStringToUtf8(ctx.message);
        EXPECT_FALSE(out.empty()) << language;
    }
}

// ---------------------------------------------------------------- ESC/POS

TEST(VMQContextEscPos, PrintsTheBoundLabelReadableForEveryCopy) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("esc")), 0);
    const char json[] = "{\"code\":\"ESC-128\",\"qr\":\"https://example.org/q?1\"}";
    std::vector<char> out;
    // Three copies must give three identical raster jobs.
    ASSERT_EQ(ctx.Encode(false, 3, json, static_cast<int>(sizeof json - 1), out), 0);
    EXPECT_EQ(ctx.message, u"成功");
    std::vector<Dots> jobs = DecodeEscPos(out);
    ASSERT_EQ(jobs.size(), 3u) << "one raster job per copy";
    EXPECT_EQ(jobs[0].ink, jobs[2].ink);
    // 400 dots is the 50 mm label at 203 dpi; a single label has no margins to add.
    EXPECT_EQ(jobs[0].width, 400);  // one label, no margins
    EXPECT_EQ(jobs[0].Decode(ZXing::BarcodeFormat::Code128), "ESC-128");
    EXPECT_EQ(jobs[0].Decode(ZXing::BarcodeFormat::QRCode), "https://example.org/q?1");
}

TEST(VMQContextEscPos, CopiesBeyondTheJobBoundAreRefusedNotBuilt) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("ESC")), 0);
    const char json[] = "{\"code\":\"ESC-128\"}";
    std::vector<char> one;
    ASSERT_EQ(ctx.Encode(false, 1, json, static_cast<int>(sizeof json - 1), one), 0);
    // Integer division gives the largest copy count whose job, one.size() bytes per copy, still
    // fits within kMaxJobBytes.
    const int fits = static_cast<int>(context::kMaxJobBytes / one.size());
    std::vector<char> out;
    ASSERT_EQ(ctx.Encode(false, fits, json, static_cast<int>(sizeof json - 1), out), 0);
    // Copies are concatenated byte for byte, so the size is exactly one copy's size times the
    // count.
    EXPECT_EQ(out.size(), one.size() * fits);
    // One more copy, and a million: the error, and nothing built.
    for (int copies : {fits + 1, 1000000}) {
        EXPECT_EQ(ctx.Encode(false, copies, json, static_cast<int>(sizeof json - 1), out),
                  context::kJobTooLarge);
        EXPECT_EQ(ctx.errorCode, context::kJobTooLarge);
        EXPECT_EQ(ctx.message, u"打印失败：打印数据过大，请减少打印份数！");
        EXPECT_TRUE(out.empty());
    }
}

TEST(VMQContextEscPos, RunningOutOfMemoryIsTheSendsErrorNotAnException) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not mix with the sanitizer's shadow memory";
#else
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("ESC")), 0);
    const char json[] = "{\"code\":\"ESC-128\"}";
    std::vector<char> one;
    ASSERT_EQ(ctx.Encode(false, 1, json, static_cast<int>(sizeof json - 1), one), 0);
    // A job just inside the bound, in a child whose address space cannot hold it.
    const int copies = static_cast<int>(context::kMaxJobBytes / one.size());
    // The address-space limit is set only in the forked child, so the parent test process keeps
    // its memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Threads of the parent leave malloc arenas behind with address space reserved but not
        // yet usable (mapped without access), and malloc grows into it without asking for more:
        // past the limit below. The child runs no other thread, so it gives those back first.
        if (std::FILE* maps = std::fopen("/proc/self/maps", "r")) {
            std::vector<std::pair<uintptr_t, uintptr_t> > reserved;
            char line[512];
            while (std::fgets(line, sizeof line, maps)) {
                unsigned long from = 0, to = 0;
                char perms[5] = {};
                // %4s reads a permission field such as "---p" into a 5-byte buffer that leaves
                // room for the NUL.
                if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) == 3 &&
                    std::strcmp(perms, "---p") == 0)
                    reserved.emplace_back(from, to);
            }
            std::fclose(maps);
            // Unmapping the inaccessible reservations keeps malloc from growing into space that
            // the limit below would not count.
            for (const auto& [from, to] : reserved) munmap(reinterpret_cast<void*>(from), to - from);
        }
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        // The first field of statm is the total program size in pages; exit codes 3 and 4 mark
        // setup failures, which are distinct from the test's own 1.
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
        std::fclose(statm);
        const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        // The limit is current use plus 16 MiB (16 << 20 bytes), far below what the job of copies
        // needs.
        const rlimit limit{used + (rlim_t{16} << 20), used + (rlim_t{16} << 20)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
        std::vector<char> out;
        const int code = ctx.Encode(false, copies, json, static_cast<int>(sizeof json - 1), out);
        // _exit skips atexit handlers and static destructors, so the child ends without running
        // the parent's test framework shutdown.
        _exit(code == context::kOutOfMemory && ctx.message == u"打印失败：内存不足！" && out.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exception escaping Encode would reach std::terminate and abort, which shows up here as a
    // signal rather than an exit.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status)
                                   << " (an escaped exception)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(VMQContextEscPos, MultiUpPrintsEveryCellOfTheSheet) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("ESC", 2, 1)), 0);
    const char json[] = "[{\"code\":\"LEFT\"},{\"code\":\"RIGHT\"}]";
    std::vector<char> out;
    ASSERT_EQ(ctx.Encode(false, 1, json, static_cast<int>(sizeof json - 1), out), 0);
    std::vector<Dots> jobs = DecodeEscPos(out);
    ASSERT_EQ(jobs.size(), 1u);
    const Dots& sheet = jobs[0];
    const int cellW = ctx.paper.labelWidthDots, gap = ctx.paper.columnGapDots,
              left = ctx.paper.marginLeftDots;
    EXPECT_GE(sheet.width, left + 2 * cellW + gap);
    // Cuts one cell-wide window out of the sheet raster at x0 = left + column x (label width +
    // gap); pixels past the sheet's width count as blank.
    auto cell = [&](int column) {
        Dots d;
        d.width = cellW;
        d.height = sheet.height;
        const int x0 = left + column * (cellW + gap);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < cellW; ++x) d.ink.push_back(x0 + x < sheet.width && sheet.At(x0 + x, y));
        return d;
    };
    EXPECT_EQ(cell(0).Decode(ZXing::BarcodeFormat::Code128), "LEFT");
    EXPECT_EQ(cell(1).Decode(ZXing::BarcodeFormat::Code128), "RIGHT");
}

// ---------------------------------------------------------------- bitmaps and pages

TEST(VMQContextRender, LabelBitmapShowsTheBoundRecordOnTheLabelsSize) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("ZPL")), 0);
    Gdiplus::Bitmap* raw = nullptr;
    const char json[] = "{\"code\":\"BMP-1\"}";
    ASSERT_EQ(ctx.RenderLabelBitmap(true, json, static_cast<int>(sizeof json - 1), &raw), 0);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
    ASSERT_TRUE(bitmap);
    // 400 x 240 is 50 x 30 mm at 203 dpi.
    EXPECT_EQ(bitmap->GetWidth(), 400u);
    EXPECT_EQ(bitmap->GetHeight(), 240u);
    Dots dots = FromBitmap(bitmap.get());
    EXPECT_EQ(dots.Decode(ZXing::BarcodeFormat::Code128), "BMP-1");
    EXPECT_EQ(dots.Decode(ZXing::BarcodeFormat::QRCode), "QRDEF") << "the missing member takes its default";

    // A present but empty member falls back to the default on a bitmap as well.
    const char empty[] = "{\"code\":\"\"}";
    ASSERT_EQ(ctx.RenderLabelBitmap(true, empty, static_cast<int>(sizeof empty - 1), &raw), 0);
    bitmap.reset(raw);
    EXPECT_EQ(FromBitmap(bitmap.get()).Decode(ZXing::BarcodeFormat::Code128), "DEF1");

    const char bad[] = "{\"code\":\"\\u4e2d\"}";
    EXPECT_EQ(ctx.RenderLabelBitmap(true, bad, static_cast<int>(sizeof bad - 1), &raw),
              context::kInvalidBarcode);
    // raw still held the previous bitmap's pointer (now owned by bitmap), so this proves that a
    // refused render writes null instead of leaving it there.
    EXPECT_EQ(raw, nullptr);
}

// The label bitmap is one label: a sheet wider than any bitmap (100 columns of 50 mm) still has one.
TEST(VMQContextRender, LabelBitmapOfAWideSheetIsOneLabel) {
    VMQContext ctx;
    vmq::Image image = BoundLabel("ZPL");
    // 100 columns of 50 mm make a sheet wider than any bitmap, yet the label bitmap stays one
    // label of 400 dots.
    image.paper.columns = 100;
    ASSERT_EQ(Load(ctx, image), 0);
    Gdiplus::Bitmap* raw = nullptr;
    const char json[] = "{\"code\":\"WIDE-1\"}";
    ASSERT_EQ(ctx.RenderLabelBitmap(true, json, static_cast<int>(sizeof json - 1), &raw), 0)
        << WideStringToUtf8(ctx.message);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetWidth(), 400u);
    EXPECT_EQ(FromBitmap(bitmap.get()).Decode(ZXing::BarcodeFormat::Code128), "WIDE-1");
}

namespace {

// A printer page drawn into memory: HORZRES x VERTRES device pixels.
struct MemoryPage {
    MemoryPage(int w, int h) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr = cairo_create(surface);
        // The page is painted white first, so Ink counts only what the context drew.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        page.cr = cr;
        page.horzRes = w;
        page.vertRes = h;
        page.dpi = 203;
    }
    ~MemoryPage() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Dots Ink() {
        // Cairo requires a flush before reading the pixel data directly after drawing.
        cairo_surface_flush(surface);
        Dots d;
        d.width = cairo_image_surface_get_width(surface);
        d.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                // An RGB24 pixel is one 32-bit word with red in bits 16 to 23, green in 8 to 15,
                // blue in 0 to 7, and the top byte unused.
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                // A pixel counts as ink when its channel sum is below 384, that is, when their
                // average is below 128.
                d.ink.push_back(((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) < 3 * 128);
            }
        return d;
    }
    // The destructor destroys the context before the surface it draws on.
    cairo_surface_t* surface;
    cairo_t* cr;
    PrintPage page;
};

// A label whose outline is a box around the whole label, so the ink shows
// where the sheet landed.
vmq::Image FramedLabel(int rotation) {
    vmq::Image image = LabelImage("ZPL");
    // Zero margins put the frame at the sheet's origin, so the ink's box is the sheet itself.
    image.paper.marginLeft = image.paper.marginTop = 0;
    image.paper.rotation = rotation;
    Add(image, vmq::RecordType::Rectangle, Box(0, 0, 4980, 2980, 40));
    return image;
}

}  // namespace

TEST(VMQContextPrintToDC, FitToPageKeepsTheTurnedSheetCentredOnThePage) {
    // A landscape page, so that the turned sheet is limited by its height.
    for (int rotation : {0, 90, 180, 270}) {
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, FramedLabel(rotation)), 0);
        // On a 1000 x 500 page the 50 x 30 sheet scales to 833 x 500 and, turned, to 300 x 500, so
        // height limits it in every rotation.
        MemoryPage page(1000, 500);
        ASSERT_EQ(ctx.PrintToDC(true, nullptr, 0, page.page, true, true), 0);
        std::vector<int> box = page.Ink().Box();
        ASSERT_GE(box[0], 0) << rotation;
        // The four gaps between the ink and the page edges; equal gaps within 3 pixels mean the
        // sheet is centred.
        const int left = box[0], top = box[1], right = 1000 - box[2], bottom = 500 - box[3];
        EXPECT_NEAR(left, right, 3) << rotation;
        EXPECT_NEAR(top, bottom, 3) << rotation;
        EXPECT_NEAR(box[3] - box[1], 500, 3) << "the sheet fills the limiting side";
    }
}

TEST(VMQContextPrintToDC, WithoutFittingTheSheetLandsInTheTopLeftCorner) {
    for (int rotation : {0, 90, 180, 270}) {
        VMQContext ctx;
        ASSERT_EQ(Load(ctx, FramedLabel(rotation)), 0);
        MemoryPage page(800, 800);
        ASSERT_EQ(ctx.PrintToDC(true, nullptr, 0, page.page, false, false), 0);
        std::vector<int> box = page.Ink().Box();
        const bool turned = rotation == 90 || rotation == 270;
        EXPECT_LE(box[0], 1) << rotation;
        EXPECT_LE(box[1], 1) << rotation;
        // Unfitted at the page's 203 dpi the sheet is 400 x 240 dots; a 90 or 270 rotation swaps
        // that to 240 x 400.
        EXPECT_NEAR(box[2], turned ? 240 : 400, 2) << rotation;
        EXPECT_NEAR(box[3], turned ? 400 : 240, 2) << rotation;
    }
}

TEST(VMQContextPrintToDC, RefusesAnInvalidBarcodeAndAnEmptyLabel) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, BoundLabel("ZPL")), 0);
    MemoryPage page(500, 500);
    const char bad[] = "{\"code\":\"\\u4e2d\"}";
    EXPECT_EQ(ctx.PrintToDC(false, bad, static_cast<int>(sizeof bad - 1), page.page, false, true),
              context::kInvalidBarcode);
    EXPECT_EQ(ctx.message, u"打印失败：条码内容不正确（Code 128：中）！");

    VMQContext empty;
    ASSERT_EQ(Load(empty, LabelImage("ZPL")), 0);
    // An empty label is refused on a page with -1, while Encode refuses it with -2.
    EXPECT_EQ(empty.PrintToDC(true, nullptr, 0, page.page, false, true), -1);
    EXPECT_EQ(empty.message, u"没有打印元素");
}

TEST(VMQContextPrintToDC, MultiUpDrawsOnlyTheCellsThatHaveARecord) {
    vmq::Image image = FramedLabel(0);
    image.paper.columns = 2;
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, image), 0);
    // The second cell starts one label width plus one column gap from the left edge of the
    // unfitted page.
    const int cell = ctx.paper.labelWidthDots + ctx.paper.columnGapDots;
    struct Case {
        const char* json;
        bool left, right;
    } cases[] = {
        {"[{},{}]", true, true},
        {"[{}]", true, false},
        {"{}", true, false},
    };
    // A single object on a 2-up sheet fills only the first cell, just like a one-element array.
    for (const Case& c : cases) {
        MemoryPage page(900, 300);
        ASSERT_EQ(ctx.PrintToDC(true, c.json, static_cast<int>(std::strlen(c.json)), page.page, false, true),
                  0);
        Dots ink = page.Ink();
        EXPECT_EQ(ink.InkIn(0, 0, cell - 1, 300) > 0, c.left) << c.json;
        EXPECT_EQ(ink.InkIn(cell, 0, 900, 300) > 0, c.right) << c.json;
    }
}

TEST(VMQContextPrintToDC, RecordsTheSheetCannotHoldAreReportedNotDropped) {
    vmq::Image image = FramedLabel(0);
    image.paper.columns = 2;
    VMQContext sheet;
    ASSERT_EQ(Load(sheet, image), 0);
    VMQContext single;
    ASSERT_EQ(Load(single, FramedLabel(0)), 0);
    struct Case {
        VMQContext* ctx;
        const char* json;
        int code;
        const char16_t* message;
    } cases[] = {
        {&sheet, "[{}, {}, {}]", context::kTooManyRecords,
         u"打印失败：打印数据有3条记录，超出标签纸的2个标签位！"},
        {&sheet, "[{}, null]", context::kNoRecord, u"打印失败：第2条打印数据为空！"},
        {&single, "[{}, {}]", context::kTooManyRecords,
         u"打印失败：打印数据有2条记录，超出标签纸的1个标签位！"},
    };
    for (const Case& c : cases) {
        MemoryPage page(900, 300);
        EXPECT_EQ(
            c.ctx->PrintToDC(true, c.json, static_cast<int>(std::strlen(c.json)), page.page, false, true),
            c.code)
            << c.json;
        EXPECT_EQ(c.ctx->errorCode, c.code) << c.json;
        EXPECT_EQ(c.ctx->message, c.message) << c.json;
        // The count and null checks run before any drawing, so a refused sheet leaves the page
        // blank.
        EXPECT_EQ(page.Ink().InkIn(0, 0, 900, 300), 0) << "nothing drawn for " << c.json;
    }
    // A text that does not parse still binds as an empty record.
    MemoryPage page(900, 300);
    // Unlike Encode, which refuses text that does not parse with -3, a page binds it as an empty
    // record and prints with 0.
    EXPECT_EQ(sheet.PrintToDC(true, "[{", 2, page.page, false, true), 0);
}

TEST(VMQContextEncode, PpleLockPasswordComesFromTheSettingWithItsDefault) {
    vmq::Image image = LabelImage("PPLE");
    image.rfidJson = R"({"type":1,"mimeType":0,"readonly":1,"hex":1,"text":"DEADBEEF"})";
    struct Case {
        const char* setting;
        const char* expected;
        const char* absent;
    } cases[] = {
        {"", "RZ3,2,\"A4D20C96\"", "0BADC0DE"},
        {"0badc0de", "RZ3,2,\"0BADC0DE\"", "A4D20C96"},
    };
    for (const Case& c : cases) {
        VMQContext ctx;
        // An empty setting puts the built-in default password in the lock command; a given one is
        // written in upper case, so "0badc0de" becomes "0BADC0DE".
        ctx.rfidLockPassword = c.setting;
        ASSERT_EQ(Load(ctx, image), 0);
        std::vector<char> out;
        ASSERT_EQ(ctx.Encode(true, 1, nullptr, 0, out), 0) << WideStringToUtf8(ctx.message);
        EXPECT_NE(Str(out).find(c.expected), std::string::npos) << Str(out);
        EXPECT_EQ(Str(out).find(c.absent), std::string::npos) << Str(out);
    }
}

// A text that stays the same from label to label is rasterised twice per
// loaded label and its graphic used again; the bytes of every label are still
// those a fresh context makes, in every language, with changing texts beside it.
TEST(VMQContextEncode, TextGraphicsKeptBetweenLabelsGiveTheSameBytes) {
    // The first and third records are identical, and the last is short, so the cached graphics are
    // used beside a changing text of another size.
    const char* records[] = {"{\"t\":\"第一 A-001\"}", "{\"t\":\"第二 A-002\"}", "{\"t\":\"第一 A-001\"}",
                             "{\"t\":\"X\"}"};
    for (const char* language : {"ZPL", "TSPL", "CPCL", "PPLA", "PPLB", "IPL", "PPLE"}) {
        vmq::Image image = LabelImage(language);
        Add(image, vmq::RecordType::Text, Text(100, 100, "固定文本 FIXED"));
        Add(image, vmq::RecordType::Text, Text(100, 800, "DEF", "t"));
        auto turned = Text(2500, 1000, "TURNED");
        turned.width = 1200;
        turned.height = 500;
        turned.angle = 90;
        Add(image, vmq::RecordType::Text, turned);
        VMQContext kept;
        // kept is loaded once and encodes every record, while fresh is reloaded for each record as
        // the reference bytes.
        ASSERT_EQ(Load(kept, image), 0);
        for (const char* record : records) {
            VMQContext fresh;
            ASSERT_EQ(Load(fresh, image), 0);
            std::vector<char> a, b;
            const int length = static_cast<int>(std::strlen(record));
            ASSERT_EQ(kept.Encode(false, 1, record, length, a), 0)
                << language << WideStringToUtf8(kept.message);
            ASSERT_EQ(fresh.Encode(false, 1, record, length, b), 0) << language;
            // The comparison is byte for byte: reusing a cached graphic must not change a single
            // byte of the job.
            EXPECT_TRUE(a == b) << language << " " << record;
        }
        // A graphic is kept from its second time: the two fixed texts are
        // taken from the cache on labels 3 and 4.
        EXPECT_EQ(kept.TextGraphicsReused(), 4u) << language;
    }
}
