/*
 * Implements the single-line and multi-line text wizards, plus the two small dialogs the
 * single-line wizard opens to define a drop-down list or a date pattern. Both wizards derive from
 * TextWizardBase, which carries the TextFields copied from a label and handles the commands the
 * wizards share. Each dialog fills its controls from those fields in OnInit, updates which
 * controls are enabled in OnCommand, and validates and copies everything back in OnOk. ApplyTo
 * then writes the fields into a label. The list and date definitions pass between the dialogs as
 * small JSON texts, read and written by the helpers near the top.
 */
#include "editors/TextWizards.h"

#include <json/value.h>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"

using namespace editors;

namespace editors {

// A new text starts from the default dialog font at 96 dpi.
TextFields::TextFields() : font(DialogFont::Default(96).ToElement()) {}

// Each integer flag of the label becomes true for any nonzero value.
TextFields::TextFields(const tarnok::DLabel& t)
    : printable(t.printable != 0),
      inverse(t.inverse != 0),
      autoSize(t.autoSize != 0),
      areaInverse(t.fillBox != 0),
      shrinkToFit(t.shrinkToFit != 0),
      editable(t.formInput != 0),
      formatType(t.formatType),
      hAlign(t.hAlign),
      angle(t.angle),
      textColour(t.textColor),
      backColour(t.backgroundColor),
      content(t.defaultContent),
      dataSource(t.dataSource),
      formatText(t.format),
      font(t.font) {}

// Returns an empty list for empty text, unparsable JSON or a missing items array. Within the
// array, an entry is kept only if it is an object whose text and value are both strings, so
// {"text":"a","value":1} is skipped while its neighbours are kept.
std::vector<std::pair<std::u16string, std::u16string>> ReadComboItems(const std::u16string& json) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    Json::Value root;
    if (json.empty() || !tarnok::ParseJson(tarnok::WideStringToUtf8(json), root)) return out;
    // A null root passes this check; indexing it then yields a null items value, so the array
    // check below returns the empty list.
    if (!root.isObject() && !root.isNull()) return out;
    const Json::Value& items = root["items"];
    if (!items.isArray()) return out;
    for (const Json::Value& item : items) {
        if (!item.isObject() || !item["text"].isString() || !item["value"].isString()) continue;
        out.emplace_back(tarnok::Utf8StringToWide(item["text"].asString()),
                         tarnok::Utf8StringToWide(item["value"].asString()));
    }
    return out;
}

// Writes {"items":[{"text":…,"value":…},…]} in list order, which is the shape ReadComboItems
// reads. An empty list gives an empty array.
std::u16string WriteComboItems(const std::vector<std::pair<std::u16string, std::u16string>>& items) {
    Json::Value list(Json::arrayValue);
    for (const auto& [text, value] : items) {
        Json::Value item(Json::objectValue);
        item["text"] = tarnok::WideStringToUtf8(text);
        item["value"] = tarnok::WideStringToUtf8(value);
        list.append(item);
    }
    Json::Value root(Json::objectValue);
    root["items"] = list;
    return tarnok::Utf8StringToWide(tarnok::WriteStyledJson(root));
}

std::u16string ReadDatePattern(const std::u16string& json) {
    Json::Value root;
    // Empty text, unparsable JSON, a non-object root or a format that is not a string all give an
    // empty pattern.
    if (json.empty() || !tarnok::ParseJson(tarnok::WideStringToUtf8(json), root)) return {};
    if (!root.isObject() || !root["format"].isString()) return {};
    return tarnok::Utf8StringToWide(root["format"].asString());
}

std::u16string WriteDatePattern(const std::u16string& pattern) {
    // Writes {"format": pattern}, the shape ReadDatePattern expects.
    Json::Value root(Json::objectValue);
    root["format"] = tarnok::WideStringToUtf8(pattern);
    return tarnok::Utf8StringToWide(tarnok::WriteStyledJson(root));
}

}  // namespace editors

namespace {

// The groups both wizards show the same way.
GroupSpec BindingGroup(bool multi) {
    // The data source check starts enabled, while the name edit and the picker start disabled
    // until OnInit or the check's command enables them.
    ControlRow name = {
        {.kind = ControlKind::Check, .id = ids::kDataSourceCheckAlt, .text = u"数据源"},
        {.kind = ControlKind::Edit, .id = ids::kDataSourceNameAlt, .disabled = true},
        {.kind = ControlKind::Button, .id = ids::kPickDataField, .text = u"选择(S)...", .disabled = true}};
    // multi selects a taller multiline edit under CLabelMultiline's content id instead of
    // CLabelWizard's single-line edit.
    ControlRow content = {
        multi ? ControlSpec{.kind = ControlKind::Edit,
                            .id = CLabelMultiline::kContent,
                            .width = 320,
                            .height = 60,
                            .multiline = true}
              : ControlSpec{.kind = ControlKind::Edit, .id = CLabelWizard::kContent, .width = 320}};
    return {.title = u"内容(C)", .rows = {name, content}};
}

ControlRow OptionsRow(std::initializer_list<std::pair<int, const char16_t*>> checks) {
    ControlRow row;
    for (auto [id, text] : checks) {
        // Only auto size, no-print and inverse start enabled; every other option waits for OnInit
        // or a command to enable it.
        bool startsOff =
            id != CLabelWizard::kAutoSize && id != CLabelWizard::kNoPrint && id != CLabelWizard::kInverse;
        row.push_back({.kind = ControlKind::Check, .id = id, .text = text, .disabled = startsOff});
    }
    return row;
}

GroupSpec FormatGroup(int column) {
    return {.title = u"格式串(F)",
            .rows = {{{.kind = ControlKind::Edit, .id = ids::kFormatText, .width = 200, .disabled = true},
                      {.kind = ControlKind::Button,
                       .id = ids::kFormatButton,
                       .text = u"定义(D)...",
                       .disabled = true}}},
            .column = column};
}

GroupSpec FontGroup(int column) {
    return {.title = u"字体(F)",
            .rows = {{{.kind = ControlKind::Label, .id = ids::kFontCaption, .width = 150},
                      {.kind = ControlKind::Button, .id = ids::kFontButton, .text = u"选择(S)..."}}},
            .column = column};
}

ControlRow HAlignRow() {
    return {{.kind = ControlKind::Radio, .id = CLabelWizard::kLeft, .text = u"左对齐", .firstInGroup = true},
            {.kind = ControlKind::Radio, .id = CLabelWizard::kRight, .text = u"右对齐"},
            {.kind = ControlKind::Radio, .id = CLabelWizard::kCentre, .text = u"水平居中"}};
}

int HAlignRadio(int align) {
    // 1 maps to centre, 2 to right, and any other value to left; ReadHAlign maps the radios back
    // the same way.
    return align == 1 ? CLabelWizard::kCentre : align == 2 ? CLabelWizard::kRight : CLabelWizard::kLeft;
}

int ReadHAlign(const DialogHost& h) {
    return h.GetCheck(CLabelWizard::kRight) ? 2 : h.GetCheck(CLabelWizard::kCentre) ? 1 : 0;
}

// The colour buttons, rotation and font caption both wizards open with.
void InitLook(DialogHost& h, const TextFields& f, const DialogFont& font) {
    h.SetText(ids::kFontCaption, font.Caption());
    h.SetColour(ids::kLineColour, f.textColour);
    h.SetColour(ids::kFillColour, f.backColour);
}

// What the two wizards write the same way.
void ApplyCommon(const TextFields& f, tarnok::DLabel& t) {
    // printable is stored as 1 or 0, while the other flags are assigned from the bools directly.
    t.printable = f.printable ? 1 : 0;
    t.inverse = f.inverse;
    t.autoSize = f.autoSize;
    t.fillBox = f.areaInverse;
    t.shrinkToFit = f.shrinkToFit;
    t.formInput = f.editable;
    t.formatType = static_cast<uint8_t>(f.formatType);
    t.hAlign = f.hAlign;
    t.angle = f.angle;
    t.textColor = f.textColour;
    t.backgroundColor = f.backColour;
    t.dataSource = f.dataSource;
    t.format = f.formatText;
    t.defaultContent = f.content;
    // The font and defaultContent are both set before ApplyDefaultContent runs, so that call sees
    // the new values.
    t.SetFont(&f.font);
    t.ApplyDefaultContent();
}

}  // namespace

namespace editors {

// This overload keeps the TextFields defaults; the one below copies the label's settings through
// TextFields.
TextWizardBase::TextWizardBase(int localMode, LabelFields fields, int contentId)
    : localMode_(localMode), fields_(std::move(fields)), contentId_(contentId) {}

TextWizardBase::TextWizardBase(int localMode, LabelFields fields, int contentId,
                               const tarnok::DLabel& element)
    : TextFields(element), localMode_(localMode), fields_(std::move(fields)), contentId_(contentId) {}

// Must run before anything uses dialogFont_: the font button in HandleSharedCommand and each
// wizard's OnOk both dereference it, so each OnInit calls this first.
void TextWizardBase::OpenFont() {
    dialogFont_.emplace(font, Host().ScreenDpi());
    InitLook(Host(), *this, *dialogFont_);
}

bool TextWizardBase::HandleSharedCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case CLabelWizard::kInverse:
            // Area inverse is usable only with inverse on and auto size off. OnInit and the auto
            // size command apply the same rule.
            h.Enable(CLabelWizard::kAreaInverse,
                     h.GetCheck(CLabelWizard::kInverse) && !h.GetCheck(CLabelWizard::kAutoSize));
            return true;
        case CLabelWizard::kUseFormat:
            h.Enable(ids::kFormatButton, h.GetCheck(CLabelWizard::kUseFormat));
            return true;
        case ids::kPickDataField: {
            std::u16string chosen;
            // The picker starts from the name now in the edit, and the edit changes only when a
            // field is chosen.
            if (PickDataField({localMode_, fields_, h.GetText(ids::kDataSourceNameAlt)}, chosen))
                h.SetText(ids::kDataSourceNameAlt, chosen);
            return true;
        }
        case ids::kFormatButton:
            // The format button works on the base's formatType, formatText and variables, together
            // with the data source name edit and this wizard's content edit.
            RunFormatButton(ids::kDataSourceNameAlt, contentId_, formatType, formatText, variables);
            return true;
        case ids::kFontButton:
            ChooseFontFor(*dialogFont_);
            return true;
        default:
            // Any other id goes to the rotation handler, whose result tells the caller whether the
            // command was handled.
            return HandleRotationButton(id);
    }
}

// Fails when the source name is empty. With the format check off, format is left untouched and the
// result is true. Otherwise format receives the typed text, and CheckFormatRule decides the
// result.
bool TextWizardBase::CheckBinding(std::u16string& format) {
    DialogHost& h = Host();
    // The comma operator shows the message first and then yields false.
    if (h.GetText(ids::kDataSourceNameAlt).empty()) return h.MessageBox(u"数据源名称不能为空！"), false;
    if (!h.GetCheck(CLabelWizard::kUseFormat)) return true;
    format = h.GetText(ids::kFormatText);
    return CheckFormatRule(formatType, format);
}

}  // namespace editors

// ---- single-line ----

CLabelWizard::CLabelWizard(int localMode, LabelFields fields)
    : TextWizardBase(localMode, std::move(fields), kContent) {}

// serial and keyField become true for any nonzero value in the element.
CLabelWizard::CLabelWizard(int localMode, LabelFields fields, const tarnok::DLabelSingleline& element)
    : TextWizardBase(localMode, std::move(fields), kContent, element),
      serial(element.serialFactor != 0),
      keyField(element.keyField != 0),
      inputType(element.inputType),
      serialId(element.serialFactorId),
      serialName(element.serialFactorName) {
    // The definition waits in its working text; the field itself is written at OK.
    if (element.inputType == kInputCombo) comboJson = element.inputDefinition;
    // For any other input type, both working texts stay empty, so a list or date type must be
    // defined before OK accepts it.
    if (element.inputType == kInputDate) dateJson = element.inputDefinition;
}

// The edit type radios and the define button start disabled; EnableInputTypes turns them on once
// editable is checked.
DialogLayout CLabelWizard::Layout() const {
    return {
        .dialogId = kDialogId,
        .caption = u"单行文本向导",
        .header = HeaderKind::Banner,
        .bannerResource = 13251,
        .groups =
            {BindingGroup(false),
             {.title = u"选项(O)",
              .rows =
                  {OptionsRow({{kAutoSize, u"自适应大小"}, {kNoPrint, u"不打印"}, {kInverse, u"反色"}}),
                   OptionsRow(
                       {{kUseFormat, u"格式串"}, {kAreaInverse, u"区域反色"}, {kEditable, u"预览可编辑"}}),
                   OptionsRow({{kKeyField, u"关键词"}, {kSerial, u"自动流水"}, {kShrink, u"超长整体缩小"}})}},
             {.title = u"编辑类型(E)",
              .rows = {{{.kind = ControlKind::Radio,
                         .id = kPlain,
                         .text = u"普通文本",
                         .disabled = true,
                         .firstInGroup = true},
                        {.kind = ControlKind::Radio, .id = kCombo, .text = u"下拉列表", .disabled = true},
                        {.kind = ControlKind::Radio, .id = kDate, .text = u"日期选择", .disabled = true},
                        {.kind = ControlKind::Button,
                         .id = kDefineInput,
                         .text = u"定义(D)...",
                         .disabled = true}}}},
             FormatGroup(0),
             {.title = u"流水因子(F)",
              .rows = {{{.kind = ControlKind::Edit, .id = ids::kSerialName, .width = 200, .disabled = true},
                        {.kind = ControlKind::Button,
                         .id = ids::kPickSerial,
                         .text = u"选择(S)...",
                         .disabled = true}}}},
             FontGroup(1),
             ColourGroup(u"字体颜色(C)", ids::kLineColour, 1),
             ColourGroup(u"背景颜色(B)", ids::kFillColour, 1, u"无", win::kNoColor),
             RotationGroup(1),
             {.title = u"对齐(A)", .rows = {HAlignRow()}, .column = 1}},
    };
}

void CLabelWizard::EnableBound(bool on) {
    // The format button and the serial picker are not in this list; they follow their own checks.
    for (int id : {ids::kDataSourceNameAlt, ids::kPickDataField, kUseFormat, kEditable, kKeyField, kSerial})
        Host().Enable(id, on);
}

void CLabelWizard::EnableInputTypes() {
    bool on = Host().GetCheck(kEditable);
    for (int id : {kPlain, kCombo, kDate}) Host().Enable(id, on);
    // The define button also needs list or date selected, since plain text has nothing to define.
    Host().Enable(kDefineInput, on && (Host().GetCheck(kCombo) || Host().GetCheck(kDate)));
}

void CLabelWizard::OnInit() {
    DialogHost& h = Host();
    // Runs first so that dialogFont_ exists before any command or OnOk.
    OpenFont();
    h.SetCheck(kAutoSize, autoSize);
    // Auto size excludes alignment and shrinking, so those controls start disabled when it is on.
    for (int id : {kLeft, kRight, kCentre, kShrink}) h.Enable(id, !autoSize);
    h.SetCheck(kNoPrint, !printable);
    h.SetCheck(kInverse, inverse);
    h.Enable(kAreaInverse, inverse && !autoSize);
    h.SetCheck(kShrink, shrinkToFit);
    h.SetCheck(kAreaInverse, areaInverse);
    h.SetCheck(kKeyField, keyField);
    // An unbound text always shows the plain radio, and its binding controls keep their disabled
    // state from Layout.
    if (dataSource.empty()) {
        h.SetCheck(kPlain, true);
    } else {
        h.SetCheck(ids::kDataSourceCheckAlt, true);
        h.SetText(ids::kDataSourceNameAlt, dataSource);
        EnableBound(true);
        if (!formatText.empty()) {
            h.SetCheck(kUseFormat, true);
            h.Enable(ids::kFormatButton, true);
            h.SetText(ids::kFormatText, formatText);
        }
        if (serial) {
            h.SetCheck(kSerial, true);
            h.Enable(ids::kPickSerial, true);
            h.SetText(ids::kSerialName, serialName);
            // With serial on, the content edit is disabled, in the same way the serial command
            // disables it.
            h.Enable(kContent, false);
        }
        if (editable) {
            h.SetCheck(kEditable, true);
            // An unknown input type falls back to the plain radio.
            int radio = inputType == kInputCombo ? kCombo : inputType == kInputDate ? kDate : kPlain;
            h.SetCheck(radio, true);
            EnableInputTypes();
        } else {
            h.SetCheck(kPlain, true);
        }
    }
    h.SetText(kContent, content);
    h.SetCheck(HAlignRadio(hAlign), true);
    InitRotation(angle);
}

void CLabelWizard::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case ids::kDataSourceCheckAlt:
            EnableBound(h.GetCheck(id));
            break;
        case kAutoSize: {
            bool on = h.GetCheck(kAutoSize);
            for (int r : {kLeft, kRight, kCentre, kShrink}) h.Enable(r, !on);
            h.Enable(kAreaInverse, !on && h.GetCheck(kInverse));
            break;
        }
        case kSerial: {
            bool on = h.GetCheck(kSerial);
            h.Enable(ids::kPickSerial, on);
            // Serial and typed content exclude each other: the content edit is enabled only while
            // serial is off.
            h.Enable(kContent, !on);
            break;
        }
        case kEditable:
        case kPlain:
        case kCombo:
        case kDate:
            EnableInputTypes();
            break;
        case kDefineInput:
            // The definition dialogs change only the working texts, and only when confirmed with
            // OK; those texts reach inputData in OnOk.
            if (h.GetCheck(kCombo)) {
                CEditComboDlg dlg(comboJson);
                if (dlg.DoModal() == IDOK) comboJson = dlg.result;
            } else if (h.GetCheck(kDate)) {
                CEditDateDlg dlg(dateJson);
                if (dlg.DoModal() == IDOK) dateJson = dlg.result;
            }
            break;
        case ids::kPickSerial: {
            SerialChoice chosen;
            // The chosen factor is kept only when the picker returns true.
            if (RunSerialButton(localMode_, kContent, chosen)) {
                serialId = chosen.id;
                serialName = chosen.name;
            }
            break;
        }
        default:
            // Inverse, format, data field, font and rotation commands fall through to the shared
            // handler.
            HandleSharedCommand(id);
            break;
    }
}

bool CLabelWizard::OnOk() {
    DialogHost& h = Host();
    // Checked first, written after: a refusal keeps every field as it was.
    bool bound = h.GetCheck(ids::kDataSourceCheckAlt);
    // Editable counts only while the text is bound; an unbound text is never editable.
    bool useEditable = bound && h.GetCheck(kEditable);
    // A text that is bound but not editable keeps its previous input type, and newInputData stays
    // empty, so inputData is cleared.
    int newInputType = inputType;
    std::u16string newInputData;
    std::u16string newFormat;
    if (bound) {
        if (useEditable) {
            if (h.GetCheck(kCombo)) {
                // A list or date must have been defined, or loaded from the element, before OK is
                // accepted.
                if (comboJson.empty()) return h.MessageBox(u"请定义编辑类型！"), false;
                newInputType = kInputCombo;
                newInputData = comboJson;
            } else if (h.GetCheck(kDate)) {
                if (dateJson.empty()) return h.MessageBox(u"请定义编辑类型！"), false;
                newInputType = kInputDate;
                newInputData = dateJson;
            } else {
                newInputType = kInputPlain;
            }
        }
        // Serial requires a chosen factor id.
        if (h.GetCheck(kSerial) && serialId.empty()) return h.MessageBox(u"请选择流水因子！"), false;
        if (!CheckBinding(newFormat)) return false;
    }
    // Nothing can fail past this point, so all the fields below change together.
    autoSize = h.GetCheck(kAutoSize);
    printable = !h.GetCheck(kNoPrint);
    inverse = h.GetCheck(kInverse);
    areaInverse = h.GetCheck(kAreaInverse);
    shrinkToFit = h.GetCheck(kShrink);
    angle = ReadRotation();
    hAlign = ReadHAlign(h);
    content = h.GetText(kContent);
    if (bound) {
        inputType = newInputType;
        inputData = newInputData;
        editable = useEditable;
        keyField = h.GetCheck(kKeyField);
        serial = h.GetCheck(kSerial);
        dataSource = h.GetText(ids::kDataSourceNameAlt);
        // newFormat is empty when the format check is off, so unchecking it clears the stored
        // format.
        formatText = newFormat;
    } else {
        // Unbound: nothing of the binding survives, the input type included.
        editable = keyField = serial = false;
        inputType = kInputPlain;
        dataSource.clear();
        formatText.clear();
        inputData.clear();
    }
    textColour = h.GetColour(ids::kLineColour);
    backColour = h.GetColour(ids::kFillColour);
    // The font is taken from the dialog font, which the font button may have changed.
    font = dialogFont_->ToElement();
    return true;
}

// The serial id and name are written even when serial is off; they hold whatever was last chosen
// or loaded.
void CLabelWizard::ApplyTo(tarnok::DLabel& t) const {
    ApplyCommon(*this, t);
    t.keyField = keyField;
    t.inputType = static_cast<uint8_t>(inputType);
    t.inputDefinition = inputData;
    t.serialFactor = serial;
    t.serialFactorId = serialId;
    t.serialFactorName = serialName;
}

// ---- multi-line ----

CLabelMultiline::CLabelMultiline(int localMode, LabelFields fields)
    : TextWizardBase(localMode, std::move(fields), kContent) {}

CLabelMultiline::CLabelMultiline(int localMode, LabelFields fields, const tarnok::DLabelMultiline& element)
    : TextWizardBase(localMode, std::move(fields), kContent, element),
      vAlign(element.vAlign),
      lineHeight(element.lineHeight) {}

// The line height edit starts disabled; SetLineHeightState enables it.
DialogLayout CLabelMultiline::Layout() const {
    return {
        .dialogId = kDialogId,
        .caption = u"多行文本向导",
        .header = HeaderKind::Banner,
        .bannerResource = 13251,
        .groups =
            {BindingGroup(true),
             {.title = u"选项(O)",
              .rows = {OptionsRow({{kAutoSize, u"自适应大小"}, {kNoPrint, u"不打印"}, {kInverse, u"反色"}}),
                       OptionsRow({{kUseFormat, u"格式串"},
                                   {kAreaInverse, u"区域反色"},
                                   {kEditable, u"预览可编辑"}}),
                       OptionsRow({{kShrink, u"超长整体缩小"}, {kUseLineHeight, u"行高缩放"}})}},
             {.title = u"行高倍数(L)",
              .rows = {{{.kind = ControlKind::FloatEdit,
                         .id = kLineHeight,
                         .spinId = kLineHeightSpin,
                         .disabled = true}}}},
             FormatGroup(0),
             FontGroup(1),
             ColourGroup(u"字体颜色(C)", ids::kLineColour, 1),
             ColourGroup(u"背景颜色(B)", ids::kFillColour, 1, u"无", win::kNoColor),
             RotationGroup(1),
             {.title = u"对齐(A)",
              .rows = {HAlignRow(),
                       {{.kind = ControlKind::Radio, .id = kTop, .text = u"上对齐", .firstInGroup = true},
                        {.kind = ControlKind::Radio, .id = kBottom, .text = u"下对齐"},
                        {.kind = ControlKind::Radio, .id = kMiddle, .text = u"垂直居中"}}},
              .column = 1}},
    };
}

void CLabelMultiline::SetLineHeightState() {
    DialogHost& h = Host();
    // Line height scaling is offered only when neither auto size nor shrink is on, and the edit
    // and its spin follow the scaling check.
    bool off = h.GetCheck(kAutoSize) || h.GetCheck(kShrink);
    h.Enable(kUseLineHeight, !off);
    bool on = !off && h.GetCheck(kUseLineHeight);
    h.Enable(kLineHeight, on);
    h.Enable(kLineHeightSpin, on);
}

void CLabelMultiline::OnInit() {
    DialogHost& h = Host();
    OpenFont();
    h.SetCheck(kAutoSize, autoSize);
    // Unlike the single-line wizard, auto size here also locks the vertical alignment radios.
    for (int id : {kLeft, kRight, kCentre, kTop, kBottom, kMiddle, kShrink}) h.Enable(id, !autoSize);
    h.SetCheck(kNoPrint, !printable);
    h.SetCheck(kInverse, inverse);
    h.Enable(kAreaInverse, inverse && !autoSize);
    h.SetCheck(kShrink, shrinkToFit);
    h.SetCheck(kAreaInverse, areaInverse);
    // editable is checked from the field even for an unbound text, but the check stays disabled
    // until the source is bound.
    h.SetCheck(kEditable, editable);
    if (!dataSource.empty()) {
        h.SetCheck(ids::kDataSourceCheckAlt, true);
        h.SetText(ids::kDataSourceNameAlt, dataSource);
        for (int id : {ids::kDataSourceNameAlt, ids::kPickDataField, kUseFormat, kEditable})
            h.Enable(id, true);
        if (!formatText.empty()) {
            h.SetCheck(kUseFormat, true);
            h.Enable(ids::kFormatButton, true);
            h.SetText(ids::kFormatText, formatText);
        }
    }
    h.SetText(kContent, content);
    h.SetCheck(HAlignRadio(hAlign), true);
    // 1 maps to middle, 2 to bottom, and any other value to top; OnOk maps the radios back the
    // same way.
    h.SetCheck(vAlign == 1 ? kMiddle : vAlign == 2 ? kBottom : kTop, true);
    InitRotation(angle);
    CFloatEdit& lh = Float(kLineHeight, kLineHeightSpin);
    lh.SetRange(0, 1000000);
    bool usable = !autoSize && !shrinkToFit;
    // A stored line height below 1 means none: the check starts off and the edit shows 100.
    // Example: lineHeight 150 with neither auto size nor shrink checks the box and shows 150.
    h.SetCheck(kUseLineHeight, usable && lineHeight >= 1);
    lh.SetValue(usable && lineHeight >= 1 ? lineHeight : 100);
    // Runs after the checks are set, because it reads them.
    SetLineHeightState();
}

void CLabelMultiline::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case ids::kDataSourceCheckAlt: {
            bool on = h.GetCheck(id);
            for (int c : {ids::kDataSourceNameAlt, ids::kPickDataField, kUseFormat, kEditable})
                h.Enable(c, on);
            // The format button follows both the binding and the format check, so unbinding
            // disables it.
            h.Enable(ids::kFormatButton, on && h.GetCheck(kUseFormat));
            break;
        }
        case kAutoSize: {
            bool on = h.GetCheck(kAutoSize);
            for (int r : {kLeft, kRight, kCentre, kTop, kBottom, kMiddle, kShrink}) h.Enable(r, !on);
            h.Enable(kAreaInverse, !on && h.GetCheck(kInverse));
            SetLineHeightState();
            break;
        }
        case kShrink:
        case kUseLineHeight:
            SetLineHeightState();
            break;
        default:
            HandleSharedCommand(id);
            break;
    }
}

bool CLabelMultiline::OnOk() {
    DialogHost& h = Host();
    bool bound = h.GetCheck(ids::kDataSourceCheckAlt);
    std::u16string newFormat;
    // Validation comes first, so a refusal writes no field.
    if (bound && !CheckBinding(newFormat)) return false;
    bool useLineHeight = h.GetCheck(kUseLineHeight) && !h.GetCheck(kAutoSize) && !h.GetCheck(kShrink);
    // The float edit is validated only when its value will be used.
    if (useLineHeight && !ValidateFloats()) return false;
    autoSize = h.GetCheck(kAutoSize);
    printable = !h.GetCheck(kNoPrint);
    inverse = h.GetCheck(kInverse);
    areaInverse = h.GetCheck(kAreaInverse);
    editable = h.GetCheck(kEditable);
    shrinkToFit = h.GetCheck(kShrink);
    angle = ReadRotation();
    hAlign = ReadHAlign(h);
    vAlign = h.GetCheck(kBottom) ? 2 : h.GetCheck(kMiddle) ? 1 : 0;
    content = h.GetText(kContent);
    // Unbinding clears the source; newFormat is empty then, so the format is cleared as well.
    dataSource = bound ? h.GetText(ids::kDataSourceNameAlt) : u"";
    formatText = newFormat;
    textColour = h.GetColour(ids::kLineColour);
    backColour = h.GetColour(ids::kFillColour);
    font = dialogFont_->ToElement();
    // 0 stores no line height, which OnInit reads back as the scaling check off.
    lineHeight = useLineHeight ? Float(kLineHeight).GetValue() : 0;
    return true;
}

void CLabelMultiline::ApplyTo(tarnok::DLabel& t) const {
    ApplyCommon(*this, t);
    t.vAlign = vAlign;
    t.lineHeight = lineHeight;
    // Not offered by this wizard: a multi-line text carries neither.
    t.keyField = 0;
    t.serialFactor = 0;
    t.serialFactorId.clear();
    t.serialFactorName.clear();
}

// ---- combo list ----

CEditComboDlg::CEditComboDlg(const std::u16string& itemsJson) : input_(itemsJson) {}

DialogLayout CEditComboDlg::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"编辑下拉列表项",
            .header = HeaderKind::None,
            .groups = {{.rows = {{{.kind = ControlKind::Label, .text = u"文本："},
                                  {.kind = ControlKind::Edit, .id = kText, .width = 100},
                                  {.kind = ControlKind::Label, .text = u"值："},
                                  {.kind = ControlKind::Edit, .id = kValue, .width = 100},
                                  {.kind = ControlKind::Button, .id = kAdd, .text = u"添加"}},
                                 {{.kind = ControlKind::ListView,
                                   .id = kList,
                                   .height = 180,
                                   .columns = {{u"文本", 120}, {u"值", 120}}}},
                                 {{.kind = ControlKind::Button, .id = kClear, .text = u"清空"},
                                  {.kind = ControlKind::Button, .id = kDelete, .text = u"删除"},
                                  {.kind = ControlKind::Button, .id = kUp, .text = u"上移"},
                                  {.kind = ControlKind::Button, .id = kDown, .text = u"下移"}}}}}};
}

// Rebuilds the whole list from rows_ on each call, joining text and value with a tab, then selects
// the given index (-1 for none).
void CEditComboDlg::ShowRows(int selection) {
    std::vector<std::u16string> items;
    for (const auto& [text, value] : rows_) items.push_back(text + u"\t" + value);
    Host().SetListItems(kList, items);
    Host().SetListSelection(kList, selection);
}

// Returns the selected index, or -1 after telling the user, when no row within rows_ is selected.
int CEditComboDlg::Selected() {
    int i = Host().GetListSelection(kList);
    if (i < 0 || i >= static_cast<int>(rows_.size())) {
        Host().MessageBox(u"请选择一条记录");
        return -1;
    }
    return i;
}

void CEditComboDlg::OnInit() {
    // Malformed or empty input gives an empty list rather than an error.
    rows_ = ReadComboItems(input_);
    ShowRows(-1);
}

void CEditComboDlg::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case kAdd: {
            std::u16string text = h.GetText(kText);
            // An empty text is refused, but an empty value is allowed.
            if (text.empty()) {
                h.ShowBalloon(kText, u"文本不能为空");
                return;
            }
            rows_.emplace_back(text, h.GetText(kValue));
            h.SetText(kText, u"");
            h.SetText(kValue, u"");
            // The new row goes to the end, and the previous selection is kept.
            ShowRows(h.GetListSelection(kList));
            break;
        }
        case kClear:
            if (h.MessageBox(u"您确定要清空列表吗？", MessageButtons::YesNo) == IDYES) {
                rows_.clear();
                ShowRows(-1);
            }
            break;
        case kDelete: {
            int i = Selected();
            if (i < 0) return;
            std::u16string ask = u"您确定要删除[" + rows_[i].first + u"(" + rows_[i].second + u")]吗？";
            if (h.MessageBox(ask, MessageButtons::YesNo) == IDYES) {
                rows_.erase(rows_.begin() + i);
                ShowRows(-1);
            }
            break;
        }
        case kUp:
        case kDown: {
            int i = Selected();
            if (i < 0) return;
            int j = id == kUp ? i - 1 : i + 1;
            // Moving the first row up or the last row down does nothing.
            if (j < 0 || j >= static_cast<int>(rows_.size())) return;
            std::swap(rows_[i], rows_[j]);
            // The selection follows the moved row.
            ShowRows(j);
            break;
        }
        default:
            break;
    }
}

bool CEditComboDlg::OnOk() {
    // An empty list is refused, so an accepted result always holds at least one item.
    if (rows_.empty()) {
        Host().MessageBox(u"列表不能空！");
        return false;
    }
    result = WriteComboItems(rows_);
    return true;
}

// ---- date pattern ----

namespace {
// Shown in the help label as the list of tokens a pattern may use.
const char16_t* const kDateHelp =
    u"M —— 月份（1 2 ... 11 12）\r\n"
    u"MM —— 月份（01 02 ... 11 12）\r\n"
    u"MMM —— 月份（Jan Feb ... Nov Dec）\r\n"
    u"MMMM —— 月份（January February ... November December）\r\n"
    u"D —— 日期（1 2 ... 30 31）\r\n"
    u"DD —— 日期（01 02 ... 30 31）\r\n"
    u"Do —— 日期（1st 2nd ... 30th 31st）\r\n"
    u"d —— 星期（0 1 ... 5 6）\r\n"
    u"ddd —— 星期（Sun Mon ... Fri Sat）\r\n"
    u"dddd —— 星期（Sunday Monday ... Friday Saturday）\r\n"
    u"YY —— 年份（70 71 ... 29 30）\r\n"
    u"YYYY —— 年份（1970 1971 ... 2029 2030）";
}  // namespace

// An empty or unreadable definition leaves pattern empty, and OnInit then shows no pattern.
CEditDateDlg::CEditDateDlg(const std::u16string& dateJson) : pattern(ReadDatePattern(dateJson)) {}

DialogLayout CEditDateDlg::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"编辑日期格式",
            .header = HeaderKind::None,
            .groups = {{.rows = {{{.kind = ControlKind::Label, .text = u"格式串："},
                                  {.kind = ControlKind::Edit, .id = kPattern, .width = 180},
                                  {.kind = ControlKind::Button, .id = kPreview, .text = u"预览"},
                                  {.kind = ControlKind::Button, .id = kDefault, .text = u"默认"}}}},
                       {.title = u"结果预览",
                        .rows = {{{.kind = ControlKind::Label, .id = kSample, .width = 300}}}},
                       {.title = u"格式说明", .rows = {{{.kind = ControlKind::Label, .id = kHelp}}}}},
            // Enter in the pattern box previews; it does not confirm.
            .defaultButton = kPreview};
}

bool CEditDateDlg::CheckPattern() {
    DialogHost& h = Host();
    std::u16string text = h.GetText(kPattern);
    if (text.empty()) {
        h.ShowBalloon(kPattern, u"请输入格式串！");
        return false;
    }
    // pattern takes the typed text before it is tried, so it holds the last text tried even when
    // that text fails.
    pattern = text;
    std::u16string sample;
    // A pattern that cannot be formatted is refused with a message; a good one shows its sample.
    if (!FormatNowWithPattern(pattern, sample)) {
        h.MessageBox(u"日期格式不正确！");
        return false;
    }
    h.SetText(kSample, sample);
    return true;
}

void CEditDateDlg::OnInit() {
    Host().SetText(kHelp, kDateHelp);
    // A pattern loaded from the definition is previewed at once.
    if (!pattern.empty()) {
        Host().SetText(kPattern, pattern);
        CheckPattern();
    }
}

void CEditDateDlg::OnCommand(int id) {
    if (id == kPreview) {
        CheckPattern();
    } else if (id == kDefault) {
        // The default fills the edit and is previewed at once.
        Host().SetText(kPattern, u"YYYY-MM-DD");
        CheckPattern();
    }
}

bool CEditDateDlg::OnOk() {
    // OK repeats the check, so the result holds the pattern now in the edit, not the one last
    // previewed.
    if (!CheckPattern()) return false;
    result = WriteDatePattern(pattern);
    return true;
}
