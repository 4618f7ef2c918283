/*
 * Gives the 1-D and 2-D code dialogs their shared parts. CodeWizardBase builds the data-binding,
 * look and preview groups, and InitShared fills them from the committed fields. ReadBinding and
 * CommitShared, called from a derived OnOk, validate and store them back. Its preview comes from
 * the derived DrawPreviewSymbol and QuietZone, scaled per module and redrawn whenever the content
 * text changes. CodeSheetBase gives the property sheets a symbology tree and a preview fitted to
 * its box, both driven by the derived sheet.
 */
#include "editors/CodeWizard.h"

#include <algorithm>

#include "barcode/Symbology.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "editors/BarcodePreview.h"
#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"

namespace editors {

// Symbology comparisons that need not be exact go through the library's name comparison.
bool SameSymbology(const std::u16string& a, const char16_t* b) { return tarnok::barcode::NamesEqual(a, b); }

// Every binding control starts disabled. EnableBinding opens them when the data source box is
// ticked, and the format and serial buttons follow their own checks.
std::vector<GroupSpec> CodeWizardBase::BindingGroups() const {
    return {
        {.title = u"条码数据(B)",
         .rows =
             {{{.kind = ControlKind::Check, .id = ids::kDataSourceCheck, .text = u"数据源"}},
              {{.kind = ControlKind::Edit, .id = ids::kDataSourceName, .width = 180, .disabled = true},
               {.kind = ControlKind::Button,
                .id = ids::kPickDataField,
                .text = u"选择(S)...",
                .disabled = true}},
              {{.kind = ControlKind::Edit, .id = kContent, .width = 280, .height = 60, .multiline = true}},
              {{.kind = ControlKind::Check, .id = kFormatCheck, .text = u"格式串", .disabled = true},
               {.kind = ControlKind::Check, .id = kEditable, .text = u"预览可编辑", .disabled = true},
               {.kind = ControlKind::Check, .id = kKeyField, .text = u"关键词", .disabled = true},
               {.kind = ControlKind::Check, .id = kSerialCheck, .text = u"自动流水", .disabled = true}}}},
        {.title = u"格式串(F)",
         .rows = {{{.kind = ControlKind::Edit, .id = ids::kFormatText, .width = 180, .readOnly = true},
                   {.kind = ControlKind::Button,
                    .id = ids::kFormatButton,
                    .text = u"定义(D)...",
                    .disabled = true}}}},
        {.title = u"流水因子(F)",
         .rows = {{{.kind = ControlKind::Edit, .id = ids::kSerialName, .width = 180, .readOnly = true},
                   {.kind = ControlKind::Button,
                    .id = ids::kPickSerial,
                    .text = u"选择(S)...",
                    .disabled = true}}}},
    };
}

// The background colour offers a "none" entry carried as win::kNoColor.
std::vector<GroupSpec> CodeWizardBase::LookGroups(const char16_t* colourTitle) const {
    return {ColourGroup(colourTitle, ids::kLineColour, 1),
            ColourGroup(u"背景颜色(B)", ids::kFillColour, 1, u"无", win::kNoColor),
            {.title = u"边框厚度(T)",
             .rows = {{{.kind = ControlKind::FloatEdit, .id = ids::kLineWidth, .spinId = ids::kLineWidthSpin},
                       {.kind = ControlKind::Label, .text = u"毫米"}}},
             .column = 1},
            RotationGroup(1)};
}

// Placed in the second column beside the binding and look groups.
GroupSpec CodeWizardBase::PreviewGroup(int width, int height) const {
    return {.title = u"预览",
            .rows = {{{.kind = ControlKind::Picture,
                       .id = kPreview,
                       .width = width,
                       .height = height,
                       .keepAspect = true}}},
            .column = 2};
}

// The binding controls open only when a data source is stored, and the format and serial parts
// only within that. A bound serial disables the content box, since the serial supplies the value.
// The preview is drawn last, after the content is in place; showContent false leaves the box
// untouched.
void CodeWizardBase::InitShared(bool showContent) {
    CFloatEdit& border = Float(ids::kLineWidth, ids::kLineWidthSpin);
    border.SetRange(0, 100000);
    border.SetValue(borderThickness);
    if (showContent) Host().SetText(kContent, typedContent);
    Host().SetCheck(kEditable, editable);
    Host().SetCheck(kKeyField, keyField);
    if (!dataSource.empty()) {
        Host().SetText(ids::kDataSourceName, dataSource);
        Host().SetCheck(ids::kDataSourceCheck, true);
        EnableBinding(true);
        if (!format.empty()) {
            Host().SetCheck(kFormatCheck, true);
            Host().SetText(ids::kFormatText, format);
            Host().Enable(ids::kFormatButton, true);
        }
        if (serialBound) {
            Host().SetCheck(kSerialCheck, true);
            Host().Enable(ids::kPickSerial, true);
            Host().SetText(ids::kSerialName, serialName);
            Host().Enable(kContent, false);
        }
    }
    InitRotation(angle);
    Host().SetColour(ids::kLineColour, colour);
    Host().SetColour(ids::kFillColour, backgroundColour);
    UpdatePreview();
}

// The format button and serial picker are not included; their own checks enable them.
void CodeWizardBase::EnableBinding(bool on) {
    for (int id :
         {ids::kDataSourceName, ids::kPickDataField, kFormatCheck, kEditable, kKeyField, kSerialCheck})
        Host().Enable(id, on);
}

void CodeWizardBase::OnCommand(int id) {
    // Rotation buttons are checked first, and a handled one ends the command.
    if (HandleRotationButton(id)) return;
    switch (id) {
        case ids::kDataSourceCheck:
            EnableBinding(Host().GetCheck(ids::kDataSourceCheck));
            break;
        case ids::kPickDataField: {
            std::u16string chosen;
            if (PickDataField({localMode_, fields_, Host().GetText(ids::kDataSourceName)}, chosen))
                Host().SetText(ids::kDataSourceName, chosen);
            break;
        }
        case kFormatCheck:
            Host().Enable(ids::kFormatButton, Host().GetCheck(kFormatCheck));
            break;
        case ids::kFormatButton:
            RunFormatButton(ids::kDataSourceName, kContent, formatType, format, variables);
            break;
        case kSerialCheck: {
            bool on = Host().GetCheck(kSerialCheck);
            Host().Enable(ids::kPickSerial, on);
            // The content box is unavailable while a serial supplies the value.
            Host().Enable(kContent, !on);
            break;
        }
        case ids::kPickSerial: {
            SerialChoice chosen{serialId, serialName, {}};
            // serialId and serialName change only when the picker succeeds, so cancelling keeps
            // the previous choice.
            if (RunSerialButton(localMode_, kContent, chosen)) {
                serialId = chosen.id;
                serialName = chosen.name;
            }
            break;
        }
        default:
            break;
    }
}

// Only the content box affects the preview.
void CodeWizardBase::OnTextChanged(int id) {
    if (id == kContent) UpdatePreview();
}

const Gdiplus::Bitmap* CodeWizardBase::PictureOf(int id) const {
    return id == kPreview ? preview_.get() : nullptr;
}

// Empty content or a failed draw clears the picture; the control is repainted either way.
void CodeWizardBase::UpdatePreview() {
    if (!GetHost()) return;
    std::u16string content = Host().GetText(kContent);
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    int module = 1;
    if (!content.empty() && DrawPreviewSymbol(content, path, size, module)) {
        // With its quiet zone, so that what the preview shows scans.
        Gdiplus::Size quiet = QuietZone(module);
        // The quiet zone goes on both sides. Example: a 300×100-dot symbol with module 2 gets a
        // 20×4 zone, making 340×108.
        Gdiplus::Size whole(size.Width + 2 * quiet.Width, size.Height + 2 * quiet.Height);
        // The scale is chosen for the symbol with its zone, and RenderSymbol adds the zone around
        // the path in black on the sheets' grey.
        preview_ = RenderSymbol(path, size, ModuleScale(whole, module, PreviewWidth(), PreviewHeight()), 0,
                                win::kNoColor, quiet);
    } else {
        preview_.reset();
    }
    Host().RepaintControl(kPreview);
}

bool CodeWizardBase::ReadBinding(Binding& out) {
    // Reset first, so an unbound dialog yields an empty binding and returns true.
    out = Binding();
    if (!Host().GetCheck(ids::kDataSourceCheck)) return true;
    bool serial = Host().GetCheck(kSerialCheck);
    // A ticked serial with none picked is refused with a message box rather than a balloon.
    if (serial && serialId.empty()) {
        Host().MessageBox(u"请选择流水因子！");
        return false;
    }
    std::u16string name = Host().GetText(ids::kDataSourceName);
    if (name.empty()) {
        Host().ShowBalloon(ids::kDataSourceName, u"数据源名称不能为空！");
        return false;
    }
    if (Host().GetCheck(kFormatCheck)) {
        std::u16string rule = Host().GetText(ids::kFormatText);
        // A rule CheckFormatRule rejects stops the read.
        if (!CheckFormatRule(formatType, rule)) return false;
        out.format = rule;
    }
    out.serialBound = serial;
    out.dataSource = name;
    out.editable = Host().GetCheck(kEditable);
    out.keyField = Host().GetCheck(kKeyField);
    return true;
}

// Call only after every validation in OnOk has passed, as it overwrites the committed fields from
// the controls.
void CodeWizardBase::CommitShared(const std::u16string& content, const Binding& binding) {
    typedContent = content;
    serialBound = binding.serialBound;
    dataSource = binding.dataSource;
    format = binding.format;
    editable = binding.editable;
    keyField = binding.keyField;
    angle = ReadRotation();
    colour = Host().GetColour(ids::kLineColour);
    backgroundColour = Host().GetColour(ids::kFillColour);
    borderThickness = Float(ids::kLineWidth).GetValue();
}

std::u16string CodeWizardBase::ShownText(const std::u16string& content, const std::u16string& field,
                                         const std::u16string& rule) const {
    // Without a rule the typed content is the encoded text.
    if (rule.empty()) return content;
    Json::Value record(Json::objectValue);
    for (const auto& [name, value] : variables)
        record[tarnok::WideStringToUtf8(name)] = tarnok::WideStringToUtf8(value);
    // The field is set after the variables, so the content wins over a variable of the same name.
    record[tarnok::WideStringToUtf8(field)] = tarnok::WideStringToUtf8(content);
    std::u16string out;
    // Codes take a GS1 list with its separators, not the bracketed reading.
    if (!tarnok::FormatFieldValue(false, formatType, rule.c_str(), field.c_str(), record, out)) out.clear();
    return out;
}

// ---- the property sheets ----

const Gdiplus::Bitmap* CodeSheetBase::PictureOf(int id) const {
    return id == kPreview ? preview_.get() : nullptr;
}

GroupSpec CodeSheetBase::TreeGroup(int width, int height) const {
    return {.rows = {{{.kind = ControlKind::Label, .text = u"条码类型："}},
                     {{.kind = ControlKind::Tree, .id = kTree, .width = width, .height = height}}}};
}

GroupSpec CodeSheetBase::PreviewGroup(int width, int height) const {
    return {.rows = {{{.kind = ControlKind::Check, .id = kPrintAsGraphic, .text = u"以图形方式打印条码(P)"}},
                     {{.kind = ControlKind::Picture,
                       .id = kPreview,
                       .width = width,
                       .height = height,
                       .keepAspect = true}}},
            .column = 1};
}

void CodeSheetBase::InitTree(const std::vector<std::u16string>& names, const std::u16string& symbology,
                             bool printAsGraphic) {
    Host().SetListItems(kTree, names);
    auto match = std::find(names.begin(), names.end(), symbology);
    // A symbology missing from the list leaves the tree with no selection (-1).
    Host().SetListSelection(kTree, match == names.end() ? -1 : static_cast<int>(match - names.begin()));
    Host().SetCheck(kPrintAsGraphic, printAsGraphic);
}

const std::u16string* CodeSheetBase::SelectedName(const std::vector<std::u16string>& names) const {
    int sel = Host().GetListSelection(kTree);
    // Null when nothing is selected or the index falls outside the list.
    return sel >= 0 && sel < static_cast<int>(names.size()) ? &names[sel] : nullptr;
}

// The previous picture stays when the draw failed or RenderSymbol returned null (empty symbol or a
// scale of 0).
void CodeSheetBase::ShowSample(bool drawn, const Gdiplus::GraphicsPath& path, const Gdiplus::Size& size,
                               int width, int height) {
    if (!drawn) return;
    auto bitmap = RenderSymbol(path, size, FitScale(size, width, height));
    if (!bitmap) return;
    preview_ = std::move(bitmap);
    Host().RepaintControl(kPreview);
}

}  // namespace editors
