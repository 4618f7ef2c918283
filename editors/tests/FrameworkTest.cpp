// The dialog layer every editor shares: the length box, the line-style list,
// the font unit rule and the in-memory host that drives a dialog by its ids.

#include <gtest/gtest.h>

#include <optional>

#include "editors/EditorDialog.h"
#include "editors/EditorIds.h"
#include "editors/FloatEdit.h"
#include "editors/FontUnits.h"
#include "editors/MemoryDialogHost.h"
#include "editors/PenStyleComboBox.h"

using namespace editors;

// Values are hundredths, so -5 becomes "-0.05": the minus sign is kept even when the whole part is
// zero, and large values such as 100000 are not grouped.
TEST(FloatEdit, ShowsHundredthsWithTwoDecimals) {
    struct Row {
        int value;
        const char16_t* shown;
    } rows[] = {{-5, u"-0.05"}, {0, u"0.00"}, {20, u"0.20"}, {-1050, u"-10.50"}, {100000, u"1000.00"}};
    for (const Row& r : rows) EXPECT_EQ(CFloatEdit::Format(r.value), r.shown) << r.value;
}

// Parsing scales by 100 and rounds half away from zero, so "-0.005" gives -1 and "0.004" gives 0.
// A leading space and a missing whole part are accepted, text after the number is ignored ("12abc"
// gives 1200), text with no leading number gives 0, and too large a value stops at the int
// maximum.
TEST(FloatEdit, ReadsHalfAwayFromZeroAndNonNumbersAsZero) {
    struct Row {
        const char16_t* text;
        int value;
    } rows[] = {
        {u"1.234", 123}, {u"-0.005", -1},  {u"0.005", 1},  {u"0.004", 0}, {u"x", 0},
        {u"", 0},        {u"12abc", 1200}, {u" 2.5", 250}, {u".5", 50},   {u"99999999999", 2147483647},
    };
    for (const Row& r : rows) EXPECT_EQ(CFloatEdit::Parse(r.text), r.value) << r.value;
}

// A default box refuses the minus key, as the "not negative" row shows, so the signed cases need
// their own box with a negative minimum.
TEST(FloatEdit, KeyFilter) {
    CFloatEdit positive;
    CFloatEdit signedEdit;
    // -10000 to 10000 hundredths is -100.00 to 100.00.
    signedEdit.SetRange(-10000, 10000);
    struct Row {
        const CFloatEdit* edit;
        char32_t ch;
        const char16_t* text;
        int selStart, selEnd;
        bool accepted;
        const char* why;
    } rows[] = {
        {&positive, U'7', u"1.2", 3, 3, true, "digits"},
        {&positive, 8, u"1.2", 3, 3, true, "backspace and other control characters"},
        {&positive, U'.', u"", 0, 0, true, "a point into an empty box"},
        {&positive, U'.', u"12", 2, 2, true, "the first point"},
        {&positive, U'.', u"1.2", 3, 3, false, "a second point"},
        {&positive, U'-', u"", 0, 0, false, "no minus when the minimum is not negative"},
        {&positive, U'a', u"", 0, 0, false, "letters"},
        {&positive, U'５', u"", 0, 0, false, "wide digits"},
        {&signedEdit, U'-', u"12", 0, 0, true, "minus at the start"},
        {&signedEdit, U'-', u"12", 1, 1, false, "minus inside the number"},
        {&signedEdit, U'-', u"-12", 0, 0, false, "a second minus in front of the first"},
        {&signedEdit, U'-', u"-12", 0, 1, true, "a minus replacing the selected one"},
    };
    // The filter judges a key against the current text and selection, so a minus is refused inside
    // the number but accepted when it replaces the selected leading minus.
    for (const Row& r : rows)
        EXPECT_EQ(r.edit->AcceptsChar(r.ch, r.text, r.selStart, r.selEnd), r.accepted) << r.why;
}

namespace {

// A dialog with one length box and spin, a line-style list and a colour
// button with "无", enough to drive the shared parts through the host.
class Probe : public EditorDialog {
public:
    // Width is in hundredths, so 20 shows as "0.20"; style 7 is past the end of the five-entry
    // list.
    int width = 20;
    int style = 7;
    win::COLORREF fill = 0x123456;
    // The stored fields start at -1 and 0 so a test can tell whether OnOk ever reached them.
    int storedWidth = -1, storedStyle = -1;
    win::COLORREF storedFill = 0;

    // A single row pairs the length box with its spin, so spin steps change that box.
    DialogLayout Layout() const override {
        return {
            .dialogId = 1,
            .caption = u"probe",
            .groups = {
                {.rows = {
                     {{.kind = ControlKind::FloatEdit, .id = ids::kLineWidth, .spinId = ids::kLineWidthSpin},
                      {.kind = ControlKind::PenStyle, .id = ids::kPenStyle},
                      {.kind = ControlKind::ColourButton,
                       .id = ids::kFillColour,
                       .autoLabel = u"无",
                       .autoColour = win::kNoColor}}}}}};
    }
    void OnInit() override {
        Float(ids::kLineWidth, ids::kLineWidthSpin).SetValue(width);
        CPenStyleComboBox::Fill(Host(), ids::kPenStyle, style);
        Host().SetColour(ids::kFillColour, fill);
    }
    // Validation comes first: when it fails, nothing is copied out, which is what the out-of-range
    // test checks with storedWidth still -1.
    bool OnOk() override {
        if (!ValidateFloats()) return false;
        storedWidth = Float(ids::kLineWidth).GetValue();
        storedStyle = CPenStyleComboBox::Read(Host(), ids::kPenStyle);
        storedFill = Host().GetColour(ids::kFillColour);
        return true;
    }
};

}  // namespace

// Style 7 is capped to the last entry, index 4, and a negative style is capped to 0.
TEST(PenStyleComboBox, CapsTheStyleAndHandsBackTheIndex) {
    Probe p;
    MemoryDialogHost host(p);
    EXPECT_EQ(host.ListItems(ids::kPenStyle),
              (std::vector<std::u16string>{u"实线", u"虚线", u"点线", u"点虚线", u"双点虚线"}));
    EXPECT_EQ(host.GetListSelection(ids::kPenStyle), 4) << "style 7 shows 双点虚线";
    host.Select(ids::kPenStyle, 2);
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(p.storedStyle, 2) << "点线";
    EXPECT_EQ(CPenStyleComboBox::Cap(-3), 0);
}

// 99995 is 999.95; one step is 0.10 (0.20 goes to 0.30), so a step up would pass 1000.00 and is
// clamped there, and five steps down from 0.30 would reach -0.20 and stop at 0.00.
TEST(EditorFramework, SpinStepsTheBoxWithinItsRange) {
    Probe p;
    p.width = 99995;
    MemoryDialogHost host(p);
    host.Spin(ids::kLineWidthSpin, 1);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"1000.00") << "clamped at the maximum";
    host.Spin(ids::kLineWidthSpin, 1);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"1000.00");
    host.Type(ids::kLineWidth, u"0.2");
    host.Spin(ids::kLineWidthSpin, 1);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.30");
    host.Spin(ids::kLineWidthSpin, -5);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.00") << "clamped at the minimum";
}

// 150000 is 1500.00, above the 1000.00 maximum: it is displayed rather than blanked, and OK is
// refused with one balloon on the box. "1000.004" rounds to 100000, which lies within range.
TEST(EditorFramework, OutOfRangeIsShownAndRefusedAtOk) {
    Probe p;
    p.width = 150000;
    MemoryDialogHost host(p);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"1500.00") << "shown, not an empty box";
    EXPECT_FALSE(host.PressOk());
    ASSERT_EQ(host.Balloons().size(), 1u);
    EXPECT_EQ(host.Balloons()[0].id, ids::kLineWidth);
    EXPECT_EQ(host.Balloons()[0].text, u"请输入0.00到1000.00之间的数值！");
    EXPECT_EQ(p.storedWidth, -1) << "nothing handed back";
    host.Type(ids::kLineWidth, u"1000.004");
    EXPECT_TRUE(host.PressOk()) << "100000 after rounding";
    EXPECT_EQ(p.storedWidth, 100000);
}

// Type sends each character through the key filter, so "1x.-5." keeps only "1.5"; Paste skips the
// filter, so each of these strings reaches OK unchecked and is refused there as not a number.
TEST(EditorFramework, PastedTextIsCheckedLikeTypedText) {
    Probe p;
    MemoryDialogHost host(p);
    EXPECT_EQ(host.Type(ids::kLineWidth, u"1x.-5."), u"1.5") << "the key filter drops what it refuses";
    for (const char16_t* pasted : {u"x", u"", u"1.2.3", u"-1", u"1e3", u"12 "}) {
        host.Paste(ids::kLineWidth, pasted);
        EXPECT_FALSE(host.PressOk()) << "pasted text no key could type";
        EXPECT_EQ(host.Balloons().back().text, kMsgNotANumber);
    }
    host.Paste(ids::kLineWidth, u"0.004");
    EXPECT_TRUE(host.PressOk());
    // 0.004 rounds to 0 hundredths, within range, so the pasted text is accepted.
    EXPECT_EQ(p.storedWidth, 0);
}

// The second host is built on the same probe, so OnInit shows fill 0x123456 again; without a
// colourAnswer, ChooseOther acts as a cancelled colour dialog.
TEST(EditorFramework, ColourButtonAutomaticEntryAndOther) {
    Probe p;
    {
        MemoryDialogHost host(p);
        EXPECT_EQ(host.GetColour(ids::kFillColour), 0x123456u);
        host.ChooseAutomatic(ids::kFillColour);
        ASSERT_TRUE(host.PressOk());
        // The automatic entry hands back the layout's autoColour, kNoColor.
        EXPECT_EQ(p.storedFill, win::kNoColor) << "无 hands back no colour";
    }
    MemoryDialogHost host(p);
    host.ChooseOther(ids::kFillColour);
    EXPECT_EQ(host.GetColour(ids::kFillColour), 0x123456u) << "a cancelled colour dialog changes nothing";
    host.colourAnswer = 0x00FF00;
    host.ChooseOther(ids::kFillColour);
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(p.storedFill, 0x00FF00u);
}

// With no runner installed DoModal returns IDCANCEL; each ScopedModalRunner supplies the script
// for its own scope only.
TEST(EditorFramework, DoModalHandsResultsOutOnOkOnly) {
    Probe p;
    EXPECT_EQ(p.DoModal(), IDCANCEL) << "no window layer";
    {
        ScopedModalRunner r(MemoryRunner({[](MemoryDialogHost& h) {
            h.Type(ids::kLineWidth, u"0.5");
            h.PressCancel();
        }}));
        // Cancel skips OnOk, so the typed 0.5 never reaches storedWidth.
        EXPECT_EQ(p.DoModal(), IDCANCEL);
        EXPECT_EQ(p.storedWidth, -1);
    }
    ScopedModalRunner r(MemoryRunner({[](MemoryDialogHost& h) {
        h.Type(ids::kLineWidth, u"0.5");
        h.PressOk();
    }}));
    EXPECT_EQ(p.DoModal(), IDOK);
    // "0.5" is 50 hundredths.
    EXPECT_EQ(p.storedWidth, 50);
    EXPECT_EQ(p.GetHost(), nullptr) << "the host is gone after the run";
}

// An OK-only box answers IDOK even when the user cancelled; a yes/no box maps a cancel to IDNO.
TEST(EditorFramework, MessageBoxesGoThroughTheDialogService) {
    // What the user answers (or whether the box was closed) becomes the
    // host's answer; an information box has only OK, whatever closed it.
    struct Row {
        MessageButtons buttons;
        std::optional<tarnok::MsgAnswer> answer;  // none: the service's default
        tarnok::MsgButtons shownWith;
        int result;
    } rows[] = {
        {MessageButtons::Ok, std::nullopt, tarnok::MsgButtons::Ok, IDOK},
        {MessageButtons::Ok, tarnok::MsgAnswer::Cancel, tarnok::MsgButtons::Ok, IDOK},
        {MessageButtons::YesNo, tarnok::MsgAnswer::Yes, tarnok::MsgButtons::YesNo, IDYES},
        {MessageButtons::YesNo, tarnok::MsgAnswer::No, tarnok::MsgButtons::YesNo, IDNO},
        {MessageButtons::YesNo, tarnok::MsgAnswer::Cancel, tarnok::MsgButtons::YesNo, IDNO},
    };
    for (const Row& r : rows) {
        tarnok::ScriptedDialogService service;
        // With no scripted answer pushed, the service's default answer decides.
        if (r.answer) service.answers.push_back(*r.answer);
        EXPECT_EQ(MessageBoxThrough(service, u"您确定要清空列表吗？", r.buttons), r.result);
        ASSERT_EQ(service.shown.size(), 1u);
        EXPECT_EQ(service.shown[0].text, u"您确定要清空列表吗？");
        EXPECT_EQ(service.shown[0].buttons, r.shownWith);
        EXPECT_EQ(service.shown[0].controlId, -1) << "a message box, not a tip";
    }
}

// One point is 2540/72 units: 330 is 9.36 points, rounded to 9, and 500 is 14.17 points, stored
// back as 14 × 2540 / 72 = 493.9, so 494.
TEST(FontUnits, OneRuleBothWays) {
    // Points of an element height and back: 9 pt is 317.5 units, stored as 318.
    struct Row {
        int height, points, storedAgain;
    } rows[] = {{317, 9, 318}, {318, 9, 318}, {330, 9, 318}, {423, 12, 423}, {500, 14, 494}, {0, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(HeightToPoints(r.height), r.points) << r.height;
        EXPECT_EQ(PointsToHeight(r.points), r.storedAgain) << r.height;
    }
}

// Dialog pixels come from points at the screen DPI: 9 pt is 12 px at 96 dpi and 15 px at 120, and
// 14 pt is 18.7, so 19, and 23.3, so 23. The dialog height is negative, as LOGFONT uses for
// character height.
TEST(FontUnits, DialogPixelsUseTheScreenDpiBothWays) {
    struct Row {
        int dpi, height, pixels;
        const char16_t* caption;
    } rows[] = {
        {96, 318, 12, u"宋体(9pt)"},
        {120, 318, 15, u"宋体(9pt)"},
        {96, 500, 19, u"宋体(14pt)"},
        {120, 500, 23, u"宋体(14pt)"},
    };
    for (const Row& r : rows) {
        win::LOGFONTW lf;
        lf.lfHeight = r.height;
        win::SetFaceName(lf, u"宋体");
        DialogFont f(lf, r.dpi);
        EXPECT_EQ(f.Dialog().lfHeight, -r.pixels) << r.dpi << " dpi, height " << r.height;
        EXPECT_EQ(f.Caption(), r.caption);
        // Going through the dialog font and back gives the same value as rounding the height to
        // points and back.
        EXPECT_EQ(f.ToElement().lfHeight, PointsToHeight(HeightToPoints(r.height)))
            << "unchanged font keeps its points";
    }
    // A font chosen as 9 points in the dialog (12 px at 96 dpi, 15 px at 120)
    // is stored as 9 points, never as its pixel count read as points.
    for (int dpi : {96, 120}) {
        DialogFont f = DialogFont::Default(dpi);
        // The dialog height is set as the pixel count of 9 points at this DPI, so ToElement must
        // convert pixels back to points, giving 318.
        f.Dialog().lfHeight = -PointsToPixels(9, dpi);
        EXPECT_EQ(f.ToElement().lfHeight, 318) << dpi;
        EXPECT_EQ(f.Caption(), u"宋体(9pt)");
    }
}

namespace {

// A dialog with the font button and its caption box.
class FontProbe : public EditorDialog {
public:
    win::LOGFONTW elementFont;
    // The font is built in OnInit because it needs the host's screen DPI, which does not exist
    // before the host does.
    std::optional<DialogFont> font;
    DialogLayout Layout() const override {
        return {.groups = {{.rows = {{{.kind = ControlKind::Edit, .id = ids::kFontCaption},
                                      {.kind = ControlKind::Button, .id = ids::kFontButton}}}}}};
    }
    void OnInit() override {
        font.emplace(elementFont, Host().ScreenDpi());
        Host().SetText(ids::kFontCaption, font->Caption());
    }
    // ChooseFontFor asks the host for a font; with no fontAnswer set the choice counts as
    // cancelled and the caption stays.
    void OnCommand(int id) override {
        if (id == ids::kFontButton) ChooseFontFor(*font);
    }
    bool OnOk() override {
        elementFont = font->ToElement();
        return true;
    }
};

}  // namespace

// The caption and the stored height must not depend on DPI: 14 points gives 494 at both 96 and
// 120.
TEST(FontUnits, FontButtonShowsPointsAtTheScreenDpiAndStoresThem) {
    for (int dpi : {96, 120}) {
        FontProbe p;
        p.elementFont.lfHeight = 318;
        win::SetFaceName(p.elementFont, u"宋体");
        MemoryDialogHost host(p, dpi);
        EXPECT_EQ(host.GetText(ids::kFontCaption), u"宋体(9pt)") << dpi;
        host.Click(ids::kFontButton);  // cancelled
        EXPECT_EQ(host.GetText(ids::kFontCaption), u"宋体(9pt)");
        win::LOGFONTW chosen = p.font->Dialog();
        chosen.lfHeight = -PointsToPixels(14, dpi);
        win::SetFaceName(chosen, u"Arial");
        host.fontAnswer = chosen;
        host.Click(ids::kFontButton);
        EXPECT_EQ(host.GetText(ids::kFontCaption), u"Arial(14pt)") << dpi;
        ASSERT_TRUE(host.PressOk());
        EXPECT_EQ(p.elementFont.lfHeight, 494) << "14 points, at any screen DPI";
    }
}

// Misuse is collected as text in call order rather than thrown: an unknown id, an automatic entry
// on the pen-style list, and typing after OK has closed the dialog.
TEST(EditorFramework, MemoryHostReportsMisuseWithoutThrowing) {
    Probe p;
    MemoryDialogHost host(p);
    EXPECT_TRUE(host.Misuses().empty());
    host.Click(4242);
    host.ChooseAutomatic(ids::kPenStyle);
    ASSERT_TRUE(host.PressOk());
    host.Type(ids::kLineWidth, u"1");
    EXPECT_EQ(host.Misuses(), (std::vector<std::string>{"no control 4242", "no automatic entry on 14054",
                                                        "the dialog is closed"}));
}

namespace {

// A data-bound dialog's shared buttons: name box, content box, format rule
// and serial number.
class BindingProbe : public EditorDialog {
public:
    // 100 is a local id for the content box, used as the value source for formats and serials.
    static constexpr int kContent = 100;
    int formatType = 0;
    std::u16string formatText;
    SerialChoice serial;
    // These pairs reach the format dialog after the pair of name box and content box.
    std::vector<std::pair<std::u16string, std::u16string>> variables{{u"单价", u"9.90"}, {u"品名", u"苹果"}};

    DialogLayout Layout() const override {
        return {.groups = {{.rows = {{{.kind = ControlKind::Edit, .id = ids::kDataSourceNameAlt},
                                      {.kind = ControlKind::Edit, .id = kContent},
                                      {.kind = ControlKind::Button, .id = ids::kFormatButton},
                                      {.kind = ControlKind::Edit, .id = ids::kFormatText},
                                      {.kind = ControlKind::Button, .id = ids::kPickSerial},
                                      {.kind = ControlKind::Edit, .id = ids::kSerialName}}}}}};
    }
    void OnInit() override {}
    void OnCommand(int id) override {
        if (id == ids::kFormatButton)
            RunFormatButton(ids::kDataSourceNameAlt, kContent, formatType, formatText, variables);
        if (id == ids::kPickSerial) RunSerialButton(1, kContent, serial);
    }
    // OnOk checks the probe's formatText field, not the box, so the test sets the field directly
    // to try an invalid rule.
    bool OnOk() override { return CheckFormatRule(formatType, formatText); }
};

}  // namespace

// With the name box empty the format button shows a balloon on that box and never calls the
// dialog. Once filled, the request's variables begin with name and content, then the probe's own,
// and the returned text lands in the format text box.
TEST(EditorFramework, FormatAndSerialButtons) {
    BindingProbe p;
    MemoryDialogHost host(p);
    std::vector<FormatRequest> seen;
    // The replaced format dialog is returned and restored right after use, so no other test sees
    // this lambda.
    FormatDialog previousFormat = SetFormatDialog([&](FormatRequest& r) {
        seen.push_back(r);
        r.formatText = u"{0}元";
        return true;
    });
    host.Click(ids::kFormatButton);
    ASSERT_EQ(host.Balloons().size(), 1u);
    EXPECT_EQ(host.Balloons()[0].id, ids::kDataSourceNameAlt);
    EXPECT_EQ(host.Balloons()[0].text, u"数据源名称不能为空！");
    EXPECT_TRUE(seen.empty());

    EXPECT_FALSE(host.PressOk());
    EXPECT_EQ(host.Balloons().back().text, u"格式串不能为空！");
    EXPECT_EQ(host.Balloons().back().id, ids::kFormatText);

    host.Type(ids::kDataSourceNameAlt, u"价格");
    host.Type(BindingProbe::kContent, u"12");
    host.Click(ids::kFormatButton);
    SetFormatDialog(previousFormat);
    ASSERT_EQ(seen.size(), 1u);
    using V = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ(seen[0].variables, (V{{u"价格", u"12"}, {u"单价", u"9.90"}, {u"品名", u"苹果"}}));
    EXPECT_EQ(host.GetText(ids::kFormatText), u"{0}元");

    p.formatText = u"no placeholder";
    EXPECT_FALSE(host.PressOk());
    EXPECT_EQ(host.Balloons().back().text, u"格式串格式不正确！");
    p.formatText = u"{0}元";

    // With no serial picker installed the button leaves both boxes untouched.
    host.Click(ids::kPickSerial);  // no picker installed: nothing happens
    EXPECT_EQ(host.GetText(ids::kSerialName), u"");
    // The picker succeeds only for local mode 1, which RunSerialButton passes; its choice fills
    // the serial name box with the name, the content box with the value, and the probe's serial
    // with the id.
    SerialPicker previousSerial = SetSerialPicker([](int localMode, SerialChoice& c) {
        c = {u"7", u"箱号", u"A0001"};
        return localMode == 1;
    });
    host.Click(ids::kPickSerial);
    SetSerialPicker(previousSerial);
    EXPECT_EQ(host.GetText(ids::kSerialName), u"箱号");
    EXPECT_EQ(host.GetText(BindingProbe::kContent), u"A0001");
    EXPECT_EQ(p.serial.id, u"7");
    EXPECT_TRUE(host.PressOk());
}
