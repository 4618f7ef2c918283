#include "editors/EditorDialogFactory.h"

#include "core/TextHelpers.h"
#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/DataGridWizard.h"
#include "editors/PaperWizard.h"
#include "editors/RfidWizard.h"
#include "editors/ShapeEditors.h"
#include "editors/TableDialogs.h"
#include "editors/TextWizards.h"
#include "editors/WordArtWizard.h"

namespace editors {

using namespace tarnok;

namespace {

// The label's own fields, as the data-field picker lists them.
LabelFields FieldsOf(const CanvasDialogContext& context) {
    LabelFields fields;
    if (context.dataFields == nullptr) return fields;
    for (const auto& f : *context.dataFields)
        if (f) fields.push_back({f->name, f->description});
    return fields;
}

// The other bound elements' typed contents, for the format dialog's sample record.
CodeWizardBase::Variables VariablesOf(const CanvasDialogContext& context) {
    return {context.dataSources.begin(), context.dataSources.end()};
}

// The canvas clears the other elements' key marks itself when it takes a
// code's key mark, and only once it has accepted the result; the wizard
// writes into the canvas's copy, so it clears nothing.
const std::function<void()> kCanvasClearsKeyMarks;

}  // namespace

// ---------------------------------------------------------------- creation wizards

int EditorDialogFactory::RunRfidWizard(const CanvasDialogContext& context, DRfidSetting& setting) {
    CRfidWizard wizard(context.localMode, FieldsOf(context));
    wizard.setting = setting;
    wizard.variables = VariablesOf(context);
    const int result = wizard.DoModal();
    // The remove button ends the wizard with No: the canvas then drops the
    // label's RFID settings. The setting it was handed stays as it came.
    if (result == IDNO) return kDialogNo;
    if (result != IDOK) return kDialogCancel;
    setting = wizard.setting;
    return kDialogOk;
}

namespace {
template <class Wizard, class Text>
int RunText(const CanvasDialogContext& context, Text& text) {
    // A new text comes in with the canvas's current format (font, colour,
    // alignment), so the wizard starts from it rather than from its own
    // defaults; an edited one starts from the element.
    Wizard wizard(context.localMode, FieldsOf(context), text);
    wizard.variables = VariablesOf(context);
    if (wizard.DoModal() != IDOK) return kDialogCancel;
    wizard.ApplyTo(text);
    return kDialogOk;
}
}  // namespace

int EditorDialogFactory::RunTextWizard(const CanvasDialogContext& context, DLabel& text, bool) {
    if (auto* multi = dynamic_cast<DLabelMultiline*>(&text)) return RunText<CLabelMultiline>(context, *multi);
    if (auto* single = dynamic_cast<DLabelSingleline*>(&text)) return RunText<CLabelWizard>(context, *single);
    return kDialogCancel;
}

int EditorDialogFactory::RunWordArtWizard(const CanvasDialogContext&, DWordArt& art, bool editing) {
    std::unique_ptr<CLabelArtWizard> wizard =
        editing ? std::make_unique<CLabelArtWizard>(art) : std::make_unique<CLabelArtWizard>();
    if (wizard->DoModal() != IDOK) return kDialogCancel;
    wizard->ApplyTo(art);
    return kDialogOk;
}

int EditorDialogFactory::RunDataGridWizard(const CanvasDialogContext& context, DGrid& grid, bool editing) {
    std::unique_ptr<CDataGridWizard> wizard =
        editing ? std::make_unique<CDataGridWizard>(context.localMode, FieldsOf(context), grid)
                : std::make_unique<CDataGridWizard>(context.localMode, FieldsOf(context));
    if (wizard->DoModal() != IDOK) return kDialogCancel;
    // Whether anything changed is the canvas's to tell, field by field.
    wizard->ApplyTo(grid);
    return kDialogOk;
}

int EditorDialogFactory::RunTableWizard(const CanvasDialogContext&, int paperWidth, int paperHeight,
                                        TableWizardValues& values) {
    CTableWizard wizard(paperWidth, paperHeight);
    if (wizard.DoModal() != IDOK) return kDialogCancel;
    values.rows = wizard.rows;
    values.columns = wizard.columns;
    values.columnWidth = wizard.columnWidth;
    values.rowHeight = wizard.rowHeight;
    values.lineWidth = wizard.lineWidth;
    values.lineColor = wizard.lineColour;
    values.fillColor = wizard.fillColour;
    values.dashStyle = wizard.dashStyle;
    values.angle = wizard.angle;
    return kDialogOk;
}

int EditorDialogFactory::RunOpenPictureDialog(const CanvasDialogContext&, const std::u16string& filter,
                                              const std::u16string& defaultExtension, std::string& path) {
    if (messages_ == nullptr) return kDialogCancel;
    FileDialogSpec spec;
    spec.filter = filter;
    spec.defaultExtension = defaultExtension;
    std::u16string chosen;
    if (!messages_->OpenFile(spec, chosen) || chosen.empty()) return kDialogCancel;
    path = WideStringToUtf8(chosen);
    return kDialogOk;
}

int EditorDialogFactory::RunBarcodeWizard(const CanvasDialogContext& context, int dpi, DBarcode& code,
                                          bool editing) {
    std::unique_ptr<CBarcodeWizard> wizard =
        editing ? std::make_unique<CBarcodeWizard>(context.localMode, FieldsOf(context), code)
                : std::make_unique<CBarcodeWizard>(context.localMode, FieldsOf(context), dpi);
    wizard->variables = VariablesOf(context);
    if (wizard->DoModal() != IDOK) return kDialogCancel;
    wizard->ApplyTo(code, kCanvasClearsKeyMarks);
    return kDialogOk;
}

int EditorDialogFactory::RunBarcode2DWizard(const CanvasDialogContext& context, DBarcode2D& code,
                                            bool editing) {
    std::unique_ptr<CBarcode2DWizard> wizard =
        editing ? std::make_unique<CBarcode2DWizard>(context.localMode, FieldsOf(context), code)
                : std::make_unique<CBarcode2DWizard>(context.localMode, FieldsOf(context));
    wizard->variables = VariablesOf(context);
    if (wizard->DoModal() != IDOK) return kDialogCancel;
    wizard->ApplyTo(code, kCanvasClearsKeyMarks, !editing);
    return kDialogOk;
}

int EditorDialogFactory::RunPaperWizard(const CanvasDialogContext& context, DPaper& paper) {
    CPaperWizard wizard(context.localMode, paper);
    if (wizard.DoModal() != IDOK) return kDialogCancel;
    // The label keeps its id whatever the wizard holds; a changed DPI is
    // asked about by the canvas.
    const std::u16string id = paper.id;
    paper = wizard.paper;
    paper.id = id;
    return kDialogOk;
}

// ---------------------------------------------------------------- property editors

int EditorDialogFactory::RunLineEditor(const CanvasDialogContext&, DLine& line) {
    CLineEditor editor(line);
    if (editor.DoModal() != IDOK) return kDialogCancel;
    editor.ApplyTo(line);
    return kDialogOk;
}

namespace {
template <class Editor, class Shape>
int RunOutline(Shape& shape) {
    Editor editor(shape);
    if (editor.DoModal() != IDOK) return kDialogCancel;
    editor.ApplyTo(shape);
    return kDialogOk;
}
}  // namespace

int EditorDialogFactory::RunShapeEditor(const CanvasDialogContext&, DShape& shape) {
    if (auto* box = dynamic_cast<DBox*>(&shape)) return RunOutline<CBoxEditor>(*box);
    if (auto* ellipse = dynamic_cast<DEllipse*>(&shape)) return RunOutline<CEllipseEditor>(*ellipse);
    if (auto* diamond = dynamic_cast<DDiamond*>(&shape)) return RunOutline<CDiamondEditor>(*diamond);
    return kDialogCancel;
}

int EditorDialogFactory::RunTableEditor(const CanvasDialogContext&, DTable& table,
                                        TableUniformSize& uniform) {
    CTableEditor editor(table);
    if (editor.DoModal() != IDOK) return kDialogCancel;
    editor.ApplyTo(table);
    uniform.apply = editor.batch;
    uniform.columnWidth = editor.cellWidth;
    uniform.rowHeight = editor.cellHeight;
    return kDialogOk;
}

int EditorDialogFactory::RunImageEditor(const CanvasDialogContext& context, DImage& image,
                                        std::shared_ptr<Gdiplus::Bitmap>& newPicture) {
    CImageEditor editor(context.localMode, FieldsOf(context), image);
    if (editor.DoModal() != IDOK) return kDialogCancel;
    // The canvas sizes a new picture at its own zoom, so the picture goes
    // back as it is rather than through ApplyTo.
    image.dataSource = editor.dataSource;
    image.angle = editor.angle;
    image.printable = editor.notPrinted ? 0 : 1;
    if (editor.picture) newPicture = std::shared_ptr<Gdiplus::Bitmap>(editor.picture.release());
    return kDialogOk;
}

int EditorDialogFactory::RunIconEditor(const CanvasDialogContext&, DPath& icon) {
    CPathEditor editor(icon);
    if (editor.DoModal() != IDOK) return kDialogCancel;
    editor.ApplyTo(icon);
    return kDialogOk;
}

// ---------------------------------------------------------------- message boxes

void EditorDialogFactory::ShowMessage(const CanvasDialogContext&, const std::u16string& text) {
    if (messages_ != nullptr) messages_->MessageBox(text, MsgButtons::Ok);
}

int EditorDialogFactory::AskYesNo(const CanvasDialogContext&, const std::u16string& text) {
    // With nobody to ask, the answer that changes nothing.
    if (messages_ == nullptr) return kDialogNo;
    return messages_->MessageBox(text, MsgButtons::YesNo) == MsgAnswer::Yes ? kDialogYes : kDialogNo;
}

}  // namespace editors
