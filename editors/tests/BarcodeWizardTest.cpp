// The 1-D and 2-D barcode wizards and their property sheets headless: the OK
// checks of every symbology, what the canvas writes, the sheets' enable rules,
// and live previews that a real reader (zxing-cpp) decodes.

#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/ShapeEditors.h"
#include "platform/gdiplus/GdiPlus.h"

using tarnok::CBarcode2DEditor;
using tarnok::CBarcode2DWizard;
using tarnok::CBarcodeEditor;
using tarnok::CBarcodeWizard;
using namespace editors;
using W1 = CBarcodeWizard;
using S1 = CBarcodeEditor;
using W2 = CBarcode2DWizard;
using S2 = CBarcode2DEditor;

namespace {

// Converts a UTF-16 name to UTF-8, because SCOPED_TRACE and the failure messages take narrow
// strings.
std::string U8(const std::u16string& s) { return tarnok::WideStringToUtf8(s); }

// Decodes a preview picture as a reader sees it on screen: a margin of the
// picture's own background around it for the quiet zone.
std::string Decode(const Gdiplus::Bitmap* picture, ZXing::BarcodeFormat format) {
    // A missing picture and a failed lock both come back as marker strings in angle brackets. An
    // expected-text comparison then fails and shows the marker in its message.
    if (!picture) return "<no preview>";
    // GetWidth, LockBits and UnlockBits are non-const members, hence the cast. The bits are locked
    // for reading only.
    auto& bitmap = const_cast<Gdiplus::Bitmap&>(*picture);
    int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, w, h);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return "<unreadable>";
    // Each side gets a 40-pixel margin. For example, a 100 × 50 picture becomes a 180 × 130 grey
    // image with the picture's top-left corner at (40, 40).
    const int margin = 40, W = w + 2 * margin, H = h + 2 * margin;
    // Reads one pixel of the locked 32bpp ARGB rows, whose bytes run blue, green, red, alpha. With
    // weights 299/587/114 out of 1000, white gives 255 and black gives 0.
    auto lum = [&](int x, int y) {
        const uint8_t* p =
            static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride + x * 4;
        return static_cast<uint8_t>((p[2] * 299 + p[1] * 587 + p[0] * 114) / 1000);
    };
    uint8_t background = 0;  // the lightest pixel: a bar may touch the corner
    // Takes the maximum over every pixel, so a picture drawn on white gives 255 and the margin
    // matches the picture's own light background.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) background = std::max(background, lum(x, y));
    // The buffer is filled with the background first. The loop below copies the picture into the
    // middle, so only the margin keeps that value.
    std::vector<uint8_t> grey(static_cast<size_t>(W) * H, background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[static_cast<size_t>(y + margin) * W + x + margin] = lum(x, y);
    // The unlock comes only after the copy, because lum reads straight from data.Scan0.
    bitmap.UnlockBits(&data);
    ZXing::DecodeHints hints;
    // Restricting hints to one format makes a symbol of another format come back as no symbol.
    // Extended Code 39 mode lets the mixed-case Code 39 Extended rows decode as typed.
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryCode39ExtendedMode(true);
    ZXing::Result r = ZXing::ReadBarcode(ZXing::ImageView(grey.data(), W, H, ZXing::ImageFormat::Lum), hints);
    // An invalid result gives a third marker, distinct from the two above.
    return r.isValid() ? r.text() : std::string("<no symbol>");
}

}  // namespace

// ---------------------------------------------------------------- 1-D wizard

TEST(BarcodeWizard, OkChecksAndResultsOfEverySymbology) {
    // For each symbology: a content it takes (and what the wizard hands
    // back), a pasted one it cannot encode and the library's reason.
    struct Row {
        const char16_t* name;
        bool check;
        const char16_t* good;
        const char16_t* bad;
        // why is null where the test checks only that a single balloon sits on the content box,
        // not its wording.
        const char16_t* why;
    } rows[] = {
        {u"Codabar", false, u"123-456", u"12A", u"[Codabar] The text contains not suported chars."},
        {u"Code 11", false, u"123-45", u"12.5", u"[Code11] The text contains not suported chars."},
        {u"Code 39", false, u"TARNOK 39", u"tarnok", u"[Code39] The text contains unsuported chars."},
        {u"Code 39 Extended", false, u"Tarnok-39", u"标签", u"[Code39] The text contains unsuported chars."},
        {u"Code 93", true, u"CODE 93", u"A&B", u"[Code93] The text contains unsuported chars."},
        {u"Code 93 Extended", true, u"Code&93", u"é", u"[Code93] The text contains unsuported chars."},
        {u"Code 128", true, u"Tarnok\n128", u"标签", u"[Code128B] The text contains not suported chars."},
        {u"Code 128 A", true, u"TARNOK\t1", u"tarnok", u"[Code128A] The text contains not suported chars."},
        {u"Code 128 B", true, u"tarnok", u"a\nb", u"[Code128B] The text contains not suported chars."},
        {u"Code 128 C", true, u"123456", u"12AB", u"[Code128C] The text contains not suported chars."},
        {u"EAN 8", true, u"1234567", u"123456A", nullptr},
        {u"EAN 13", false, u"1234567890128", u"1234567890127", nullptr},
        {u"Interleaved 2 of 5", false, u"123456", u"12 34", u"[Interleaved2of5] Only numbers suported."},
        {u"Standard 2 of 5", false, u"12345", u"12-45", u"[Standard2of5] Only numbers suported."},
        {u"Plessey", false, u"12345", u"1234A", u"[MSIPlessey] Only numbers suported."},
        {u"UPC A", true, u"01234567890", u"0123456789A", nullptr},
        {u"UPC E", true, u"0123456", u"2123456", u"[UPCE] Invalid number system."},
        {u"Postnet", false, u"12345", u"1234-", u"[PostNet] O padrao suporta apenas numeros."},
    };
    // The table must match the sheet's symbology list one for one. A symbology added to the sheet
    // fails here until it gets a row.
    ASSERT_EQ(std::size(rows), S1::Symbologies().size()) << "one row per symbology of the sheet";
    tarnok::DPaper paper;
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.name));
        W1 w(1, {}, 203);
        w.symbology = r.name;
        w.addCheckDigit = r.check;
        MemoryDialogHost host(w);
        // Paste puts the whole bad text in at once, so the typing filter cannot drop characters
        // before OK judges them.
        host.Paste(W1::kContent, r.bad);
        EXPECT_FALSE(host.PressOk());
        // Exactly one balloon is expected: the refusal stops at the first failed check.
        ASSERT_EQ(host.Balloons().size(), 1u);
        EXPECT_EQ(host.Balloons()[0].id, W1::kContent);
        if (r.why) EXPECT_EQ(host.Balloons()[0].text, r.why);
        // typedContent stays empty because OK stores nothing until every check has passed.
        EXPECT_TRUE(w.typedContent.empty()) << "a refusal writes nothing";

        // Pasting replaces the bad text, and the second OK on the same host must now succeed.
        host.Paste(W1::kContent, r.good);
        ASSERT_TRUE(host.PressOk());
        EXPECT_EQ(w.typedContent, r.good);
        // The new element is placed at the given point. The null callback is the hook that clears
        // other key marks; no key mark is set here.
        auto code = w.CreateBarcode(&paper, {150, 250}, nullptr);
        ASSERT_TRUE(code);
        EXPECT_TRUE(code->HasSymbol()) << "what OK lets through always has bars";
        EXPECT_EQ(code->symbology, r.name);
        EXPECT_EQ(code->content, r.good);
        EXPECT_EQ(code->x, 150);
        EXPECT_EQ(code->y, 250);
    }
}

TEST(BarcodeWizard, LengthRulesAndTheTypingFilter) {
    struct Row {
        const char16_t* name;
        bool check;
        const char16_t* text;
        const char16_t* message;  // null: accepted
    } rows[] = {
        {u"EAN 13", true, u"12345678901", u"[EAN 13]内容长度必须等于12"},
        {u"EAN 13", true, u"123456789012", nullptr},
        {u"EAN 13", false, u"123456789012", u"[EAN 13]内容长度必须等于13"},
        {u"EAN 8", false, u"1234567", u"[EAN 8]内容长度必须等于8"},
        {u"UPC A", true, u"0123456789", u"[UPC A]内容长度必须等于11"},
        {u"UPC E", false, u"0123456", u"[UPC E]内容长度必须等于8"},
        {u"Code 128 C", true, u"12345", u"[Code 128 C]内容长度必须为偶数"},
        {u"code 128 c", true, u"12345", u"[Code128C] Invalid text length."},  // the rule's name is exact
        {u"Code 128", true, u"", u"内容不能为空"},
    };
    // The length rules depend on the check-digit box. EAN 13 takes 12 digits when the wizard adds
    // the check digit and 13 when it does not. The lower-case name misses the wizard's own rule,
    // so the library's message comes through instead.
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.name) + " " + U8(r.text));
        W1 w(1, {}, 203);
        w.symbology = r.name;
        w.addCheckDigit = r.check;
        MemoryDialogHost host(w);
        host.Paste(W1::kContent, r.text);
        // PressOk succeeds exactly for the rows with no message.
        EXPECT_EQ(host.PressOk(), r.message == nullptr);
        if (r.message) {
            ASSERT_EQ(host.Balloons().size(), 1u);
            EXPECT_EQ(host.Balloons()[0].text, r.message);
            EXPECT_EQ(host.Balloons()[0].id, W1::kContent);
        }
    }
    // Typing: a 13th digit is refused with the check digit added, letters
    // always; Enter passes the filter and the check at OK judges the result.
    W1 ean(1, {}, 203);
    ean.symbology = u"EAN 13";
    MemoryDialogHost host(ean);
    // addCheckDigit is left at its default here. Typing stops at twelve of the fourteen digits,
    // which shows the default adds the check digit.
    EXPECT_EQ(host.Type(W1::kContent, u"12345678901234"), u"123456789012");
    // The arguments are the character, the current text and the selection start and end. With all
    // twelve digits selected (0 to 12), the nine replaces them. At the caret after the twelfth
    // (12, 12), it would make a thirteenth digit and is refused.
    EXPECT_TRUE(ean.AcceptsChar(W1::kContent, u'9', u"123456789012", 0, 12)) << "typed over a selection";
    EXPECT_FALSE(ean.AcceptsChar(W1::kContent, u'9', u"123456789012", 12, 12));
    EXPECT_FALSE(ean.AcceptsChar(W1::kContent, u'X', u"", 0, 0));
    // Typing into the symbology name box leaves it unchanged; the symbology is chosen only through
    // the sheet.
    EXPECT_EQ(host.Type(W1::kSymbologyName, u"Code 128"), u"EAN 13") << "the symbology box only shows";
    W1 c39(1, {}, 203);
    c39.symbology = u"Code 39";
    c39.addCheckDigit = false;
    MemoryDialogHost h39(c39);
    // The Code 39 filter lets upper case and the newline through and drops the lower case. OK then
    // refuses the newline with the library's message.
    EXPECT_EQ(h39.Type(W1::kContent, u"AB\ncd"), u"AB\n");
    EXPECT_FALSE(h39.PressOk());
    EXPECT_EQ(h39.Balloons().back().text, u"[Code39] The text contains unsuported chars.");
}

TEST(BarcodeWizard, BindingRulesAndTheMarksOfAnUnboundCode) {
    // The stub picker always answers with one definition (id, name, sample) and reports success.
    // The previous picker is kept and restored at the end of the test.
    SerialPicker previous = SetSerialPicker([](int, SerialChoice& c) {
        c = {u"F1", u"批号", u"000123"};
        return true;
    });
    tarnok::DPaper paper;
    // A bound barcode that is the key field, editable, with a rule and a
    // serial number.
    tarnok::DBarcode bound(&paper);
    bound.symbology = u"Code 128";
    bound.narrowWidth = 2;
    bound.symbolHeight = 500;
    bound.dataSource = u"批号";
    bound.defaultContent = u"000123";
    bound.format = u"{0}";
    // Every mark that depends on a binding is set, so the unbinding below has something to drop.
    bound.keyField = bound.formInput = bound.serialFactor = true;
    bound.serialFactorId = u"F1";
    bound.serialFactorName = u"批号";
    {
        W1 w(1, {}, bound);
        MemoryDialogHost host(w);
        EXPECT_TRUE(host.GetCheck(ids::kDataSourceCheck));
        EXPECT_TRUE(host.GetCheck(W1::kSerialCheck));
        EXPECT_FALSE(host.IsEnabled(W1::kContent)) << "a serial number locks the content";
        EXPECT_EQ(host.GetText(ids::kFormatText), u"{0}");
        // Unbinding: the boxes are disabled but keep their ticks; none of
        // them counts any more, and nothing refuses OK.
        host.Click(ids::kDataSourceCheck);
        EXPECT_FALSE(host.IsEnabled(W1::kSerialCheck));
        // If OK fails, the streamed text shows the first message box, saying which check refused.
        ASSERT_TRUE(host.PressOk()) << (host.Messages().empty() ? "" : U8(host.Messages()[0]));
        EXPECT_TRUE(host.Messages().empty());
        EXPECT_FALSE(w.keyField);
        EXPECT_FALSE(w.editable);
        EXPECT_FALSE(w.serialBound);
        EXPECT_TRUE(w.dataSource.empty());
        EXPECT_TRUE(w.format.empty());
        int cleared = 0;
        // ApplyTo writes back into the same element. Its callback is the clear-other-key-marks
        // hook, which a code with no key mark never calls.
        w.ApplyTo(bound, [&] { ++cleared; });
        EXPECT_EQ(cleared, 0) << "an unbound code takes no key mark";
        EXPECT_FALSE(bound.keyField);
        EXPECT_FALSE(bound.serialFactor);
        EXPECT_TRUE(bound.serialFactorId.empty());
        EXPECT_TRUE(bound.format.empty());
    }
    {
        // Bound with the serial box ticked but no definition chosen.
        W1 w(1, {}, 203);
        MemoryDialogHost host(w);
        host.Click(ids::kDataSourceCheck);
        host.Type(ids::kDataSourceName, u"code");
        host.Type(W1::kContent, u"A1");
        // Ticking the serial box locks the content before any definition is chosen. OK then
        // refuses with a message box rather than a balloon.
        host.Click(W1::kSerialCheck);
        EXPECT_FALSE(host.IsEnabled(W1::kContent));
        EXPECT_FALSE(host.PressOk());
        EXPECT_EQ(host.Messages(), std::vector<std::u16string>{u"请选择流水因子！"});
        // Choosing one replaces the content with its sample.
        host.Click(ids::kPickSerial);
        EXPECT_EQ(host.GetText(W1::kContent), u"000123");
        EXPECT_EQ(host.GetText(ids::kSerialName), u"批号");
        host.Click(W1::kKeyField);
        // Ticking the format box with no rule text refuses with a balloon. Unticking it again lets
        // OK through, with the key mark and the serial binding kept.
        host.Click(W1::kFormatCheck);
        EXPECT_FALSE(host.PressOk());
        EXPECT_EQ(host.Balloons().back().text, u"格式串不能为空！");
        host.Click(W1::kFormatCheck);
        ASSERT_TRUE(host.PressOk());
        int cleared = 0;
        // With the key mark set, CreateBarcode calls the hook once before the new element is
        // returned.
        auto code = w.CreateBarcode(&paper, {0, 0}, [&] { ++cleared; });
        EXPECT_EQ(cleared, 1) << "a key mark first clears every other";
        EXPECT_TRUE(code->keyField);
        EXPECT_TRUE(code->serialFactor);
        EXPECT_EQ(code->serialFactorId, u"F1");
        EXPECT_EQ(code->content, u"000123");
    }
    {
        // Empty name of a bound code.
        W1 w(1, {}, 203);
        MemoryDialogHost host(w);
        // Binding without typing a name fails on the name box, even though the content is filled.
        host.Click(ids::kDataSourceCheck);
        host.Type(W1::kContent, u"A1");
        EXPECT_FALSE(host.PressOk());
        EXPECT_EQ(host.Balloons().back().id, ids::kDataSourceName);
        EXPECT_EQ(host.Balloons().back().text, u"数据源名称不能为空！");
    }
    // Restores the original picker so that later tests do not see the stub.
    SetSerialPicker(previous);
}

TEST(BarcodeWizard, AFormatRuleIsCheckedOnTheTextItMakes) {
    // The rule names another field of the label: its sample comes from the
    // variables the canvas fills.
    FormatDialog previous = SetFormatDialog([](FormatRequest& r) {
        r.formatType = 0;
        r.formatText = u"{0}-{\"lot\"}";
        return true;
    });
    W1 w(1, {}, 203);
    w.symbology = u"Code 39";
    w.addCheckDigit = false;
    // variables supplies the sample value of "lot". Changing it between the two OKs, without
    // reopening the format dialog, changes the result, so the rule is evaluated afresh at each OK.
    w.variables = {{u"lot", u"a7"}};
    MemoryDialogHost host(w);
    host.Click(ids::kDataSourceCheck);
    host.Type(ids::kDataSourceName, u"code");
    host.Type(W1::kContent, u"X1");
    host.Click(W1::kFormatCheck);
    host.Click(ids::kFormatButton);
    EXPECT_FALSE(host.PressOk()) << "lower case from the other field";
    EXPECT_EQ(host.Balloons().back().text, u"[Code39] The text contains unsuported chars.");
    w.variables = {{u"lot", u"A7"}};
    ASSERT_TRUE(host.PressOk());
    tarnok::DPaper paper;
    auto code = w.CreateBarcode(&paper, {0, 0}, nullptr);
    // The element keeps both texts: content holds the formatted X1-A7, defaultContent holds the
    // typed X1, and format holds the rule.
    EXPECT_EQ(code->content, u"X1-A7");
    EXPECT_EQ(code->defaultContent, u"X1");
    EXPECT_EQ(code->format, u"{0}-{\"lot\"}");
    SetFormatDialog(previous);
}

TEST(BarcodeWizard, PropertySheetAdaptsToTheSymbology) {
    W1 w(1, {}, 203);
    // 2.4 is nearer 2 than 3, so the ratio list opens on 2:1. The next test shows 2.5 opening on
    // 3:1.
    w.wideRatio = 2.4f;
    std::vector<std::u16string> ratioItems;
    int ratioSel = -1;
    // ScopedModalRunner makes the next modal dialogs run headless. Each lambda in the list drives
    // one dialog in turn; here it is the property sheet opened by kDefine.
    ScopedModalRunner runner(MemoryRunner({[&](MemoryDialogHost& s) {
        EXPECT_EQ(s.GetListSelection(S1::kTree), 6) << "Code 128";
        EXPECT_TRUE(s.GetCheck(S1::kCheckDigit));
        EXPECT_FALSE(s.IsEnabled(S1::kCheckDigit));
        EXPECT_FALSE(s.IsShown(S1::kStars));
        ratioItems = s.ListItems(S1::kRatio);
        ratioSel = s.GetListSelection(S1::kRatio);
        EXPECT_FALSE(s.IsEnabled(S1::kRatio));

        // The tree indices follow the row order of the first test: 2 is Code 39, 6 is Code 128, 11
        // is EAN 13 and 17 is Postnet.
        s.Select(S1::kTree, 11);  // EAN 13
        EXPECT_FALSE(s.IsEnabled(S1::kTextAbove));
        EXPECT_TRUE(s.IsEnabled(S1::kTextBelow));
        EXPECT_FALSE(s.IsEnabled(S1::kAlignLeft));
        EXPECT_TRUE(s.IsEnabled(S1::kCheckDigit));
        s.Select(S1::kTree, 17);  // Postnet
        for (int id : {S1::kNoText, S1::kTextBelow, S1::kTextAbove}) EXPECT_FALSE(s.IsEnabled(id));
        s.Select(S1::kTree, 2);  // Code 39
        EXPECT_TRUE(s.IsShown(S1::kStars));
        EXPECT_TRUE(s.IsEnabled(S1::kRatio));
        s.Click(S1::kStars);
        s.Click(S1::kTextAbove);
        s.Click(S1::kAlignRight);
        s.Click(S1::kCustomFont);
        s.SetText(S1::kFace, u"宋体");
        // Size entry 5 is 12, and it ends up as lfHeight 12 in the wizard's font.
        s.Select(S1::kSize, 5);  // 12
        s.Select(S1::kRatio, 1);
        s.Type(S1::kNarrow, u"3");
        // A typed height of 8.5 is stored as symbolHeight 850, while the narrow width of 3 is
        // stored as is.
        s.Type(S1::kHeight, u"8.5");
        s.Click(S1::kPrintAsGraphic);
        s.PressOk();
    }}));
    MemoryDialogHost host(w);
    host.Type(W1::kContent, u"abc");
    // The typed "abc" suits the starting Code 128 but not Code 39. After the sheet's OK switches
    // symbologies, the content box is emptied.
    host.Click(W1::kDefine);
    EXPECT_EQ(ratioItems, (std::vector<std::u16string>{u"2:1", u"3:1"}));
    EXPECT_EQ(ratioSel, 0) << "2.4 shows 2:1";
    EXPECT_EQ(w.symbology, u"Code 39");
    EXPECT_EQ(host.GetText(W1::kSymbologyName), u"Code 39");
    EXPECT_EQ(host.GetText(W1::kContent), u"") << "lower case no longer fits: cleared";
    EXPECT_TRUE(w.showStars);
    EXPECT_TRUE(w.showText);
    EXPECT_TRUE(w.textOnTop);
    EXPECT_EQ(w.textAlign, 2);
    EXPECT_TRUE(w.customFont);
    EXPECT_EQ(win::GetFaceName(w.font), u"宋体");
    EXPECT_EQ(w.font.lfHeight, 12);
    EXPECT_EQ(w.wideRatio, 3.0f);
    EXPECT_EQ(w.narrowWidth, 3);
    EXPECT_EQ(w.symbolHeight, 850);
    EXPECT_TRUE(w.printAsGraphic);
}

TEST(BarcodeWizard, SheetCancelKeepsEverythingAndOkSnapsTheRatio) {
    W1 w(1, {}, 203);
    w.wideRatio = 2.5f;
    w.symbology = u"Codabar";
    {
        ScopedModalRunner runner(MemoryRunner({[&](MemoryDialogHost& s) {
            EXPECT_EQ(s.GetListSelection(S1::kRatio), 1) << "2.5 shows 3:1";
            s.Select(S1::kTree, 11);
            s.Type(S1::kNarrow, u"7");
            // Cancel discards the symbology change to EAN 13 and the narrow width of 7. The wizard
            // keeps Codabar, narrow width 2 and the typed content.
            s.PressCancel();
        }}));
        MemoryDialogHost host(w);
        host.Type(W1::kContent, u"123");
        host.Click(W1::kDefine);
        EXPECT_EQ(w.symbology, u"Codabar");
        EXPECT_EQ(w.narrowWidth, 2);
        EXPECT_EQ(host.GetText(W1::kContent), u"123");
    }
    // An OK that changes nothing still snaps the ratio to the entry shown, so 2.5 becomes 3.0.
    ScopedModalRunner runner(MemoryRunner({[&](MemoryDialogHost& s) { s.PressOk(); }}));
    MemoryDialogHost host(w);
    host.Click(W1::kDefine);
    EXPECT_EQ(w.wideRatio, 3.0f);
}

TEST(BarcodeWizard, SheetPreviewShowsTheSampleOfTheCheckDigitChoice) {
    // The sheet's EAN 13 sample suits either choice. Both previews decode to the same 13 digits,
    // whether the last digit is added by the code or is already part of the sample.
    for (bool check : {true, false}) {
        W1 w(1, {}, 203);
        w.symbology = u"EAN 13";
        w.addCheckDigit = check;
        S1 sheet(w);
        MemoryDialogHost host(sheet);
        EXPECT_EQ(Decode(sheet.PictureOf(S1::kPreview), ZXing::BarcodeFormat::EAN13), "1234567890128")
            << check;
    }
    // A symbology the library cannot draw leaves the previous picture.
    W1 w(1, {}, 203);
    S1 sheet(w);
    MemoryDialogHost host(sheet);
    const Gdiplus::Bitmap* before = sheet.PictureOf(S1::kPreview);
    ASSERT_NE(before, nullptr);
    // Height 0 is the case the library cannot draw. The picture still shown afterwards is the
    // earlier one, and it decodes as the Code 128 sample.
    host.Type(S1::kHeight, u"0");
    EXPECT_EQ(Decode(sheet.PictureOf(S1::kPreview), ZXing::BarcodeFormat::Code128), "123456");
}

// Every symbology's live preview, at two bar widths, read back by zxing-cpp
// where it reads the symbology.
TEST(BarcodeWizard, LivePreviewDecodesToTheTypedContent) {
    struct Row {
        const char16_t* name;
        bool check;
        const char16_t* typed;
        ZXing::BarcodeFormat format;  // None: zxing does not read it
        const char* decoded;
    } rows[] = {
        {u"Codabar", false, u"123-456", ZXing::BarcodeFormat::Codabar, "123-456"},
        {u"Code 11", false, u"123-45", ZXing::BarcodeFormat::None, nullptr},
        {u"Code 39", false, u"TARNOK 39", ZXing::BarcodeFormat::Code39, "TARNOK 39"},
        {u"Code 39 Extended", false, u"Tarnok-39", ZXing::BarcodeFormat::Code39, "Tarnok-39"},
        {u"Code 93", true, u"CODE 93", ZXing::BarcodeFormat::Code93, "CODE 93"},
        {u"Code 93 Extended", true, u"Code&93", ZXing::BarcodeFormat::Code93, "Code&93"},
        {u"Code 128", true, u"Tarnok 128", ZXing::BarcodeFormat::Code128, "Tarnok 128"},
        {u"Code 128 A", true, u"TARNOK", ZXing::BarcodeFormat::Code128, "TARNOK"},
        {u"Code 128 B", true, u"tarnok", ZXing::BarcodeFormat::Code128, "tarnok"},
        {u"Code 128 C", true, u"123456", ZXing::BarcodeFormat::Code128, "123456"},
        {u"EAN 8", true, u"1234567", ZXing::BarcodeFormat::EAN8, "12345670"},
        {u"EAN 13", true, u"690123456789", ZXing::BarcodeFormat::EAN13, "6901234567892"},
        {u"Interleaved 2 of 5", false, u"123456", ZXing::BarcodeFormat::ITF, "123456"},
        {u"Standard 2 of 5", false, u"12345", ZXing::BarcodeFormat::None, nullptr},
        {u"Plessey", false, u"12345", ZXing::BarcodeFormat::None, nullptr},
        {u"UPC A", true, u"01234567890", ZXing::BarcodeFormat::UPCA, "012345678905"},
        {u"UPC E", true, u"0123456", ZXing::BarcodeFormat::UPCE, "01234565"},
        {u"Postnet", false, u"12345", ZXing::BarcodeFormat::None, nullptr},
    };
    // decoded is what zxing reports, check digit included: for example, the typed 1234567 for EAN
    // 8 reads back as 12345670. Rows with format None are only checked for a preview and repaints.
    for (const Row& r : rows) {
        // Narrow widths 1 and 3 test the thinnest bars and a wider setting for each symbology.
        for (int narrow : {1, 3}) {
            SCOPED_TRACE(U8(r.name) + " narrow " + std::to_string(narrow));
            W1 w(1, {}, 203);
            w.symbology = r.name;
            w.addCheckDigit = r.check;
            w.narrowWidth = narrow;
            MemoryDialogHost host(w);
            // With no content, no preview picture exists yet.
            EXPECT_EQ(w.Preview(), nullptr) << "nothing typed, nothing shown";
            int before = host.Repaints();
            host.Type(W1::kContent, r.typed);
            ASSERT_NE(w.Preview(), nullptr);
            // Typing goes through the host's key handling, and each keystroke bumps the repaint
            // count.
            EXPECT_GT(host.Repaints(), before) << "each keystroke repaints the preview";
            if (r.decoded) EXPECT_EQ(Decode(w.PictureOf(W1::kPreview), r.format), r.decoded);
        }
    }
}

TEST(BarcodeWizard, AHugePasteKeepsThePreviewBounded) {
    W1 w(1, {}, 203);
    MemoryDialogHost host(w);
    // 5000 digits go to the default symbology (the later decode shows it is Code 128) in one
    // paste.
    host.Paste(W1::kContent, std::u16string(5000, u'7'));
    ASSERT_NE(w.Preview(), nullptr);
    // The width must not exceed 4096 pixels, however long the content is.
    EXPECT_LE(w.Preview()->GetWidth(), 4096u);
    // After the huge code, a short content must again give a picture a reader can decode, not one
    // shrunk to fit the limit.
    host.Paste(W1::kContent, u"TARNOK");
    EXPECT_EQ(Decode(w.Preview(), ZXing::BarcodeFormat::Code128), "TARNOK")
        << "short codes keep whole pixels";
}

// ---------------------------------------------------------------- 2-D wizard

TEST(Barcode2DWizard, OkChecksAndResultsOfEverySymbology) {
    tarnok::DPaper paper;
    // The symbologies come from the sheet's own list, so a new 2-D symbology is covered without a
    // table row.
    for (const std::u16string& name : S2::Symbologies()) {
        SCOPED_TRACE(U8(name));
        W2 w(1, {});
        w.symbology = name;
        MemoryDialogHost host(w);
        // OK with nothing typed refuses with a balloon for every symbology.
        EXPECT_FALSE(host.PressOk());
        EXPECT_EQ(host.Balloons().back().text, u"内容不能为空！");
        // Chinese text, punctuation and a CRLF must encode and come back unchanged in the
        // element's content.
        host.Paste(W2::kContent, u"标签 2-D\r\nline two");
        ASSERT_TRUE(host.PressOk());
        auto code = w.CreateBarcode2D(&paper, {100, 200}, nullptr);
        ASSERT_TRUE(code);
        EXPECT_TRUE(code->HasSymbol());
        EXPECT_EQ(code->content, u"标签 2-D\r\nline two");
        // A new 2-D wizard starts with a horizontal magnification of 3.
        EXPECT_EQ(code->magnificationX, 3);
        EXPECT_GT(code->width, 0);
    }
    // More than a fixed version holds, without growing: refused, not drawn empty.
    W2 w(1, {});
    w.version = 1;
    w.autoExtend = false;
    // The default symbology is QR Code, as the prefix of the refusal shows. Version 1 with
    // autoExtend off cannot hold 200 letters.
    MemoryDialogHost host(w);
    host.Paste(W2::kContent, std::u16string(200, u'A'));
    EXPECT_FALSE(host.PressOk());
    EXPECT_EQ(host.Balloons().back().text, u"[QR Code] The text is too long or cannot be encoded.");
}

TEST(Barcode2DWizard, SheetFactorsVersionsAndLevels) {
    W2 w(1, {});
    w.level = 7;  // outside 0-3
    // Three lambdas drive the sheet on the three kDefine clicks below, in order.
    ScopedModalRunner runner(
        MemoryRunner({[&](MemoryDialogHost& s) {
                          EXPECT_FALSE(s.IsEnabled(S2::kVertical)) << "QR Code has square modules";
                          // Selecting index 40 stores version 40, so list index equals version
                          // number, with index 0 before version 1.
                          EXPECT_EQ(s.ListItems(S2::kVersion).size(), 41u);
                          EXPECT_EQ(s.GetListSelection(S2::kLevel), 3) << "an unknown level shows 超高";
                          EXPECT_EQ(s.GetListSelection(S2::kMask), 0) << "automatic";
                          s.Type(S2::kHorizontal, u"5");
                          // Typing into the disabled vertical box has no effect for QR Code. Its
                          // horizontal factor of 5 is copied into both.
                          s.Type(S2::kVertical, u"9");
                          s.Select(S2::kVersion, 40);
                          s.PressOk();
                      },
                      [&](MemoryDialogHost& s) {
                          s.Select(S2::kTree, 1);  // PDF 417
                          EXPECT_TRUE(s.IsEnabled(S2::kVertical));
                          EXPECT_FALSE(s.IsEnabled(S2::kVersion));
                          s.Type(S2::kVertical, u"9");
                          s.PressOk();
                      },
                      [&](MemoryDialogHost& s) {
                          // Clearing the tree selection makes OK refuse with a message box. Cancel
                          // then leaves the PDF 417 choice from the second run in place.
                          s.SetListSelection(S2::kTree, -1);
                          EXPECT_FALSE(s.PressOk());
                          EXPECT_EQ(s.Messages(), std::vector<std::u16string>{u"请选择条码类型！"});
                          s.PressCancel();
                      }}));
    MemoryDialogHost host(w);
    host.Click(W2::kDefine);
    EXPECT_EQ(w.magnificationX, 5);
    EXPECT_EQ(w.magnificationY, 5) << "QR Code takes the horizontal factor for both";
    EXPECT_EQ(w.version, 40);
    EXPECT_EQ(w.level, 7) << "stored unchanged unless another level is picked";
    host.Click(W2::kDefine);
    EXPECT_EQ(w.symbology, u"PDF 417");
    EXPECT_EQ(host.GetText(W2::kSymbologyName), u"PDF 417");
    EXPECT_EQ(w.magnificationX, 5);
    EXPECT_EQ(w.magnificationY, 9);
    host.Click(W2::kDefine);
    EXPECT_EQ(w.symbology, u"PDF 417");

    // Version 40 reaches the encoder unchanged.
    w.symbology = u"QR Code";
    w.level = 1;
    tarnok::DPaper paper;
    // Typing goes to the same host, so OK here checks the QR Code at version 40 and level 1.
    host.Type(W2::kContent, u"v40");
    ASSERT_TRUE(host.PressOk());
    auto code = w.CreateBarcode2D(&paper, {0, 0}, nullptr);
    EXPECT_EQ(code->qrVersion, 40);
    ASSERT_TRUE(code->HasSymbol());
    // A QR Code symbol has 17 + 4 × version modules per side, which is 177 at version 40.
    EXPECT_EQ(code->symbol->columns, 177);
}

TEST(Barcode2DWizard, LogoPicturesAndAnEditThatUnbinds) {
    std::string png = (std::filesystem::temp_directory_path() / "editors-logo.png").string();
    {
        // A 12 × 8 picture written with cairo serves as the logo file. Its width of 12 is checked
        // on the element at the end.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 12, 8);
        ASSERT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    tarnok::DPaper paper;
    tarnok::DBarcode2D code(&paper);
    code.symbology = u"QR Code";
    code.defaultContent = code.content = u"x";
    code.dataSource = u"id";
    code.format = u"{0}";
    code.keyField = true;
    code.serialFactor = true;
    code.serialFactorId = u"F";
    auto logo = std::make_shared<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
    code.logo = logo;
    {
        W2 w(1, {}, code);
        MemoryDialogHost host(w);
        EXPECT_EQ(w.PictureOf(W2::kLogo), logo.get());
        // openFileAnswer is what the host's file dialog returns. A missing file shows a message
        // box and keeps the shown logo.
        host.openFileAnswer = u"/no/such/picture.png";
        host.Click(W2::kChooseLogo);
        EXPECT_EQ(host.Messages(), std::vector<std::u16string>{u"图片加载失败！"});
        EXPECT_EQ(w.PictureOf(W2::kLogo), logo.get()) << "a failed load changes nothing";
        host.openFileAnswer = tarnok::Utf8StringToWide(png);
        host.Click(W2::kChooseLogo);
        // The loaded picture is held in newPicture and shown in the logo control. The element is
        // not touched until ApplyTo.
        ASSERT_NE(w.newPicture, nullptr);
        EXPECT_EQ(w.PictureOf(W2::kLogo), w.newPicture.get());
        // The file dialog is asked with the shared picture filter.
        EXPECT_EQ(host.openFileRequests[0].filter, kPictureFilter);
        host.PressCancel();
    }
    EXPECT_EQ(code.logo, logo) << "Cancel keeps the element's picture";
    W2 w(1, {}, code);
    MemoryDialogHost host(w);
    host.openFileAnswer = tarnok::Utf8StringToWide(png);
    host.Click(W2::kChooseLogo);
    // Unticking the binding drops the data source, format, serial binding and key mark at ApplyTo,
    // even though the element had all of them.
    host.Click(ids::kDataSourceCheck);
    host.Click(W2::kFixedSize);
    ASSERT_TRUE(host.PressOk());
    // A null hook is enough here, because an unbound code carries no key mark to set.
    w.ApplyTo(code, nullptr);
    // The file is removed only after ApplyTo. The picture is already loaded, so its width still
    // reads 12.
    std::filesystem::remove(png);
    ASSERT_NE(code.logo, nullptr);
    EXPECT_EQ(code.logo->GetWidth(), 12u);
    EXPECT_TRUE(code.dataSource.empty());
    EXPECT_TRUE(code.format.empty());
    EXPECT_FALSE(code.serialFactor);
    EXPECT_FALSE(code.keyField) << "an unbound code is no key field";
    EXPECT_TRUE(code.fixedSize);
}

TEST(Barcode2DWizard, LivePreviewDecodesToTheTypedContent) {
    struct Row {
        const char16_t* name;
        ZXing::BarcodeFormat format;
    } rows[] = {{u"QR Code", ZXing::BarcodeFormat::QRCode},
                {u"PDF 417", ZXing::BarcodeFormat::PDF417},
                {u"Data Matrix", ZXing::BarcodeFormat::DataMatrix}};
    for (const Row& r : rows) {
        // Magnifications 1 and 4 on both axes test the smallest module and a scaled one.
        for (int mag : {1, 4}) {
            SCOPED_TRACE(U8(r.name) + " x" + std::to_string(mag));
            W2 w(1, {});
            w.symbology = r.name;
            w.magnificationX = w.magnificationY = mag;
            MemoryDialogHost host(w);
            host.Type(W2::kContent, u"Tarnok label 2026-12");
            // The full typed text, digits and hyphen included, must come back from each of the
            // three readers.
            EXPECT_EQ(Decode(w.PictureOf(W2::kPreview), r.format), "Tarnok label 2026-12");
        }
    }
}
