// The text wizards and the two input-type dialogs headless: defaults, the OK
// checks with their messages, what unbinding clears, serial numbers, and the
// input-definition JSON byte for byte.

#include <gtest/gtest.h>

#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/TextWizards.h"

using namespace editors;
using SW = CLabelWizard;
using MW = CLabelMultiline;

namespace {

// A bound single-line text with every binding feature set.
tarnok::DLabelSingleline BoundText() {
    // The fields set below are the ones the unbinding test expects ApplyTo to reset: data source,
    // format, key field, form input, input type with its definition, and the serial factor with
    // its id and name.
    tarnok::DLabelSingleline t(nullptr);
    t.dataSource = u"Name";
    t.format = u"{0}元";
    t.keyField = 1;
    t.formInput = 1;
    t.inputType = kInputCombo;
    // The definition is the combo JSON that WriteComboItems makes from one text/value pair, so a
    // wizard opened on this text starts with the combo type ticked and its define button enabled.
    t.inputDefinition = WriteComboItems({{u"甲", u"1"}});
    t.serialFactor = 1;
    t.serialFactorId = u"F1";
    t.serialFactorName = u"流水一";
    t.defaultContent = u"0001";
    t.font = DialogFont::Default(96).ToElement();
    return t;
}

// The expected combo definition, byte for byte: three-space indents, " : " between key and value,
// and a closing newline. The second item shows that a row added with only a text still gets a
// "value" key holding an empty string.
const char16_t* const kComboJson =
    u"{\n"
    u"   \"items\" : [\n"
    u"      {\n"
    u"         \"text\" : \"甲\",\n"
    u"         \"value\" : \"1\"\n"
    u"      },\n"
    u"      {\n"
    u"         \"text\" : \"乙\",\n"
    u"         \"value\" : \"\"\n"
    u"      }\n"
    u"   ]\n"
    u"}\n";

}  // namespace

// A wizard built with no element shows its defaults, and OK pressed at once must succeed and leave
// it unbound, auto-sized and printable, with text colour 0 and no back colour.
TEST(TextWizard, ANewTextConfirmedAsItOpens) {
    SW w(1, {});
    MemoryDialogHost host(w);
    EXPECT_EQ(host.GetText(ids::kFontCaption), u"宋体(9pt)");
    EXPECT_TRUE(host.GetCheck(SW::kPlain));
    EXPECT_FALSE(host.IsEnabled(SW::kLeft)) << "auto-size disables the alignment";
    ASSERT_TRUE(host.PressOk());
    EXPECT_TRUE(w.autoSize);
    EXPECT_TRUE(w.printable);
    EXPECT_EQ(w.textColour, 0u);
    EXPECT_EQ(w.backColour, win::kNoColor);
    EXPECT_EQ(w.font.lfHeight, 318) << "9 pt by the one unit rule";
    EXPECT_EQ(win::GetFaceName(w.font), u"宋体");
    EXPECT_EQ(w.hAlign, 0);
    EXPECT_TRUE(w.dataSource.empty());
}

TEST(TextWizard, OkChecksKeepTheDialogOpenWithTheirMessage) {
    struct Case {
        const char* why;
        std::function<void(MemoryDialogHost&)> act;
        std::u16string message;  // a message box, or
        std::u16string balloon;  // a balloon on the format box
    };
    // The first four cases expect a message box. The two format cases leave the message empty, and
    // that empty message is what sends the loop to the balloon branch.
    const Case cases[] = {
        {"bound without a name", [](MemoryDialogHost& h) { h.Click(ids::kDataSourceCheckAlt); },
         u"数据源名称不能为空！"},
        {"serial without a definition",
         [](MemoryDialogHost& h) {
             // Binding is ticked and a name is typed so that the name check passes and the serial
             // check is the one that refuses.
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"N");
             h.Click(SW::kSerial);
         },
         u"请选择流水因子！"},
        {"combo list not defined",
         [](MemoryDialogHost& h) {
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"N");
             // Editable is ticked before combo; choosing combo without ever opening its definition
             // dialog is what gets refused.
             h.Click(SW::kEditable);
             h.Click(SW::kCombo);
         },
         u"请定义编辑类型！"},
        {"date not defined",
         [](MemoryDialogHost& h) {
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"N");
             h.Click(SW::kEditable);
             h.Click(SW::kDate);
         },
         u"请定义编辑类型！"},
        {"format ticked, none set",
         [](MemoryDialogHost& h) {
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"N");
             // Ticking the format box with nothing typed gives the balloon on the format box, not
             // a message box.
             h.Click(SW::kUseFormat);
         },
         u"", u"格式串不能为空！"},
        {"format rule without a placeholder",
         [](MemoryDialogHost& h) {
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"N");
             h.Click(SW::kUseFormat);
             // The text has no placeholder such as the {0} in the bound text's format, so the
             // format check rejects it.
             h.Paste(ids::kFormatText, u"纯文本");
         },
         u"", u"格式串格式不正确！"},
    };
    // Each case gets a fresh wizard and host, so the message and balloon counts of one case never
    // carry into the next.
    for (const Case& c : cases) {
        SW w(1, {});
        MemoryDialogHost host(w);
        c.act(host);
        EXPECT_FALSE(host.PressOk()) << c.why;
        if (!c.message.empty()) {
            ASSERT_EQ(host.Messages().size(), 1u) << c.why;
            EXPECT_EQ(host.Messages()[0], c.message) << c.why;
        } else {
            ASSERT_EQ(host.Balloons().size(), 1u) << c.why;
            EXPECT_EQ(host.Balloons()[0].id, ids::kFormatText);
            EXPECT_EQ(host.Balloons()[0].text, c.balloon) << c.why;
        }
        // Checking dataSource shows that a refused OK leaves the wizard's result fields untouched
        // even though the name was typed.
        EXPECT_TRUE(w.dataSource.empty()) << c.why << ": a refusal writes nothing";
        EXPECT_TRUE(host.Misuses().empty());
    }
}

// The wizard opens on a fully bound text. Unticking binding and confirming must reset every
// binding field that ApplyTo writes, and put the input type back to kInputPlain.
TEST(TextWizard, UnbindingClearsEveryBindingFieldAndTheInputType) {
    tarnok::DLabelSingleline t = BoundText();
    SW w(1, {}, t);
    MemoryDialogHost host(w);
    EXPECT_TRUE(host.GetCheck(SW::kCombo));
    EXPECT_TRUE(host.IsEnabled(SW::kDefineInput));
    EXPECT_FALSE(host.IsEnabled(SW::kContent)) << "a serial number fills the content";
    EXPECT_EQ(host.GetText(ids::kSerialName), u"流水一");
    EXPECT_TRUE(w.inputData.empty()) << "the definition waits in its working text until OK";
    // The text opens bound, so this click unticks the data-source box, and that in turn disables
    // the key-field box.
    host.Click(ids::kDataSourceCheckAlt);
    EXPECT_FALSE(host.IsEnabled(SW::kKeyField));
    ASSERT_TRUE(host.PressOk());
    // ApplyTo writes into the same element the wizard was built from, so the checks below see
    // exactly what OK changed.
    w.ApplyTo(t);
    EXPECT_TRUE(t.dataSource.empty());
    EXPECT_TRUE(t.format.empty());
    EXPECT_TRUE(t.inputDefinition.empty());
    EXPECT_EQ(t.inputType, kInputPlain);
    EXPECT_EQ(t.keyField, 0);
    EXPECT_EQ(t.formInput, 0);
    EXPECT_EQ(t.serialFactor, 0);
}

TEST(TextWizard, SerialNumberFillsAndLocksTheContent) {
    // SetSerialPicker installs the picker and returns the one it replaced, which the test puts
    // back at the end. The lambda checks that the wizard passes on its first constructor argument,
    // then answers with an id, a name and a sample.
    SerialPicker previous = SetSerialPicker([](int mode, SerialChoice& c) {
        EXPECT_EQ(mode, 3);
        c = {u"F9", u"批号", u"A0001"};
        return true;
    });
    // Mode 3 is used here, not 1, so the picker's check proves the value is forwarded rather than
    // fixed.
    SW w(3, {});
    MemoryDialogHost host(w);
    host.Click(ids::kDataSourceCheckAlt);
    host.Type(ids::kDataSourceNameAlt, u"Lot");
    host.Click(SW::kSerial);
    // The pick fills the content box with the sample A0001, shows the chosen name, and locks the
    // content box.
    host.Click(ids::kPickSerial);
    EXPECT_EQ(host.GetText(SW::kContent), u"A0001");
    EXPECT_EQ(host.GetText(ids::kSerialName), u"批号");
    EXPECT_FALSE(host.IsEnabled(SW::kContent));
    host.Click(SW::kKeyField);
    ASSERT_TRUE(host.PressOk());
    tarnok::DLabelSingleline t(nullptr);
    w.ApplyTo(t);
    EXPECT_EQ(t.serialFactor, 1);
    EXPECT_EQ(t.serialFactorId, u"F9");
    EXPECT_EQ(t.keyField, 1);
    EXPECT_EQ(t.defaultContent, u"A0001");
    SetSerialPicker(previous);
}

// A multiline text made from the bound text keeps its data source "Name". The multiline wizard has
// no serial or key-field controls, and its ApplyTo zeroes the serial factor, its id and the key
// field.
TEST(TextWizard, MultilineTextsNeverKeepASerialBindingOrTheKeyField) {
    tarnok::DLabelSingleline bound = BoundText();
    tarnok::DLabelMultiline t(bound);
    MW w(1, {}, t);
    MemoryDialogHost host(w);
    EXPECT_FALSE(host.Exists(SW::kSerial));
    EXPECT_FALSE(host.Exists(SW::kKeyField));
    ASSERT_TRUE(host.PressOk());
    w.ApplyTo(t);
    EXPECT_EQ(t.dataSource, u"Name");
    EXPECT_EQ(t.serialFactor, 0);
    EXPECT_TRUE(t.serialFactorId.empty());
    EXPECT_EQ(t.keyField, 0);
}

// A line-height multiple can be used only while neither auto-size nor shrink-to-fit is on.
TEST(TextWizard, MultilineLineHeightOnlyWithoutAutoSizeOrShrink) {
    tarnok::DLabelMultiline t(nullptr);
    t.defaultContent = u"x";
    t.autoSize = 1;
    t.font = DialogFont::Default(96).ToElement();
    MW w(1, {}, t);
    MemoryDialogHost host(w);
    // The element has autoSize set, so the use-line-height box starts disabled.
    EXPECT_FALSE(host.IsEnabled(MW::kUseLineHeight));
    host.Click(MW::kAutoSize);  // off
    host.Click(MW::kUseLineHeight);
    EXPECT_TRUE(host.IsEnabled(MW::kLineHeight));
    // Before anything is typed, the box shows the multiple 1.00.
    EXPECT_EQ(host.GetText(MW::kLineHeight), u"1.00");
    host.Type(MW::kLineHeight, u"1.5");
    ASSERT_TRUE(host.PressOk());
    // The multiple is stored in hundredths, so the typed 1.5 becomes 1.5 × 100 = 150.
    EXPECT_EQ(w.lineHeight, 150);

    // The first wizard was never applied to t, so this second wizard again opens with auto-size
    // on.
    MW again(1, {}, t);
    MemoryDialogHost h2(again);
    h2.Click(MW::kAutoSize);
    h2.Click(MW::kUseLineHeight);
    h2.Type(MW::kLineHeight, u"2");
    // Shrink is ticked after "2" is typed. That disables the box, and OK then stores 0 rather than
    // 200.
    h2.Click(MW::kShrink);
    EXPECT_FALSE(h2.IsEnabled(MW::kLineHeight));
    ASSERT_TRUE(h2.PressOk());
    EXPECT_EQ(again.lineHeight, 0) << "shrink to fit turns the multiple off whatever the box shows";
}

TEST(InputTypes, ComboListDefinedThroughTheWizardIsItsJson) {
    // ScopedModalRunner answers each modal dialog the wizard opens with the next lambda in order:
    // the first define click gets the first lambda, the second define click gets the second.
    ScopedModalRunner runner(MemoryRunner(
        {[](MemoryDialogHost& h) {
             // Add with an empty text is refused with a balloon on the text box, and no row is
             // added.
             h.Click(CEditComboDlg::kAdd);
             ASSERT_EQ(h.Balloons().size(), 1u);
             EXPECT_EQ(h.Balloons()[0].text, u"文本不能为空");
             EXPECT_EQ(h.Balloons()[0].id, CEditComboDlg::kText);
             h.Type(CEditComboDlg::kText, u"甲");
             h.Type(CEditComboDlg::kValue, u"1");
             h.Click(CEditComboDlg::kAdd);
             // After a successful Add, the text box is cleared for the next item.
             EXPECT_EQ(h.GetText(CEditComboDlg::kText), u"");
             h.Type(CEditComboDlg::kText, u"乙");
             h.Click(CEditComboDlg::kAdd);
             // Each list row shows text and value separated by a tab, so an empty value leaves a
             // trailing tab.
             EXPECT_EQ(h.ListItems(CEditComboDlg::kList), (std::vector<std::u16string>{u"甲\t1", u"乙\t"}));
             h.PressOk();
         },
         [](MemoryDialogHost& h) {
             EXPECT_EQ(h.ListItems(CEditComboDlg::kList).size(), 2u);
             h.Click(CEditComboDlg::kClear);  // answered No
             h.PressCancel();
         }}));
    SW w(1, {});
    MemoryDialogHost host(w);
    host.Click(ids::kDataSourceCheckAlt);
    host.Type(ids::kDataSourceNameAlt, u"Kind");
    host.Click(SW::kEditable);
    host.Click(SW::kCombo);
    host.Click(SW::kDefineInput);
    // The combo dialog's OK puts its JSON into comboJson at once, while inputData stays empty
    // until the wizard's own OK.
    EXPECT_EQ(w.comboJson, kComboJson);
    host.Click(SW::kDefineInput);  // opened again on its JSON, cancelled
    EXPECT_EQ(w.comboJson, kComboJson);
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(w.inputType, kInputCombo);
    // The wizard's OK copies the working JSON into inputData and records the combo input type.
    EXPECT_EQ(w.inputData, kComboJson);
    EXPECT_TRUE(w.editable);
}

TEST(InputTypes, ComboListReadsOnlyWellTypedItemsAndEditsRows) {
    // The reader keeps only items whose text and value are both strings, so B, with the number 2
    // as its value, is dropped.
    CEditComboDlg d(
        u"{\"items\":[{\"text\":\"A\",\"value\":\"1\"},{\"text\":\"B\",\"value\":2},"
        u"{\"text\":\"C\",\"value\":\"3\"}]}");
    MemoryDialogHost h(d);
    EXPECT_EQ(h.ListItems(CEditComboDlg::kList), (std::vector<std::u16string>{u"A\t1", u"C\t3"}));
    // Up with no row selected only shows the message asking for a record to be chosen.
    h.Click(CEditComboDlg::kUp);
    EXPECT_EQ(h.Messages(), std::vector<std::u16string>{u"请选择一条记录"});
    // Up on the first row and Down on the last row are at the ends, so the list and the message
    // count stay as they were.
    h.Select(CEditComboDlg::kList, 0);
    h.Click(CEditComboDlg::kUp);
    h.Select(CEditComboDlg::kList, 1);
    h.Click(CEditComboDlg::kDown);
    EXPECT_EQ(h.Messages().size(), 1u) << "the ends change nothing and say nothing";
    // Up on row 1 (C) swaps it with A, and the selection follows the moved row to index 0.
    h.Click(CEditComboDlg::kUp);
    EXPECT_EQ(h.ListItems(CEditComboDlg::kList), (std::vector<std::u16string>{u"C\t3", u"A\t1"}));
    EXPECT_EQ(h.GetListSelection(CEditComboDlg::kList), 0);
    // messageAnswers queues the answers for the next confirmation boxes. Answering No to the
    // delete keeps both rows.
    h.messageAnswers = {IDNO};
    h.Click(CEditComboDlg::kDelete);
    EXPECT_EQ(h.Messages().back(), u"您确定要删除[C(3)]吗？");
    EXPECT_EQ(h.ListItems(CEditComboDlg::kList).size(), 2u);
    // Answering Yes to the clear empties the list, so the next OK is refused with the empty-list
    // message.
    h.messageAnswers = {IDYES};
    h.Click(CEditComboDlg::kClear);
    EXPECT_EQ(h.Messages().back(), u"您确定要清空列表吗？");
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Messages().back(), u"列表不能空！");

    // Empty text, non-JSON text, a top-level array, an "items" that is not an array, and an item
    // that is not an object each give an empty list instead of an error.
    for (const char16_t* bad : {u"", u"not json", u"[1,2]", u"{\"items\":{}}", u"{\"items\":[1]}"}) {
        CEditComboDlg e(bad);
        MemoryDialogHost eh(e);
        EXPECT_TRUE(eh.ListItems(CEditComboDlg::kList).empty());
    }
}

TEST(InputTypes, DatePatternChecksAndJson) {
    std::u16string asked;
    DatePatternFormatter previous =
        SetDatePatternFormatter([&](const std::u16string& p, std::u16string& out) {
            asked = p;
            if (p == u"bad") return false;
            out = u"2024-03-05";
            return true;
        });
    CEditDateDlg d(u"");
    MemoryDialogHost h(d);
    std::u16string help = h.GetText(CEditDateDlg::kHelp);
    // The help text has 11 line breaks, each a \r\n. The first line, counted with its \r\n, is
    // exactly 24 characters long.
    EXPECT_EQ(std::count(help.begin(), help.end(), u'\n'), 11);
    EXPECT_EQ(help.substr(0, 24), u"M —— 月份（1 2 ... 11 12）\r\n");
    // An empty pattern is refused with a balloon, not a message box.
    EXPECT_FALSE(h.PressOk());
    ASSERT_EQ(h.Balloons().size(), 1u);
    EXPECT_EQ(h.Balloons()[0].text, u"请输入格式串！");
    h.Type(CEditDateDlg::kPattern, u"bad");
    // Preview with a pattern the formatter rejects shows a message box.
    h.Click(CEditDateDlg::kPreview);
    EXPECT_EQ(h.Messages(), std::vector<std::u16string>{u"日期格式不正确！"});
    // Default fills in YYYY-MM-DD and previews it through the formatter, as the recorded pattern
    // shows.
    h.Click(CEditDateDlg::kDefault);
    EXPECT_EQ(asked, u"YYYY-MM-DD");
    EXPECT_EQ(h.GetText(CEditDateDlg::kSample), u"2024-03-05");
    ASSERT_TRUE(h.PressOk());
    // The result is a JSON object with the single key "format", laid out the same way as the combo
    // JSON.
    EXPECT_EQ(d.result, u"{\n   \"format\" : \"YYYY-MM-DD\"\n}\n");
    // The pattern comes back in; unreadable text reads as none.
    EXPECT_EQ(CEditDateDlg(d.result).pattern, u"YYYY-MM-DD");
    // A format that is not a string reads back as an empty pattern.
    EXPECT_EQ(CEditDateDlg(u"{\"format\":5}").pattern, u"");
    SetDatePatternFormatter(previous);
}
