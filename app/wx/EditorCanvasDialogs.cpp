/*
 * Answers the design canvas's dialog requests with the editors' modal controllers and the shell's
 * message boxes. Each Run method builds a controller over the element or values the canvas passes
 * and shows it through Ok. Only on IDOK does it copy the controller's result back into that same
 * reference and return kDialogOk. Any other close returns kDialogCancel without that copy. The
 * barcode wizards get the label's field names and descriptions through FieldsOf.
 */
#include "app/wx/EditorCanvasDialogs.h"

#include "app/ShellServices.h"
#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/DialogHost.h"
#include "editors/PaperWizard.h"
#include "editors/ShapeEditors.h"
#include "editors/TableDialogs.h"

using tarnok::kDialogCancel;
using tarnok::kDialogNo;
using tarnok::kDialogOk;
using tarnok::kDialogYes;

namespace {

// Pairs each non-null data field's name with its description, in the context's order. A null
// dataFields pointer gives an empty list, so the wizards then offer no fields.
editors::LabelFields FieldsOf(const tarnok::CanvasDialogContext& c) {
    editors::LabelFields out;
    if (c.dataFields)
        for (const auto& f : *c.dataFields)
            if (f) out.push_back({f->name, f->description});
    return out;
}

// Only IDOK counts as acceptance; every caller treats any other value DoModal returns as a cancel.
bool Ok(editors::EditorDialog& dialog) { return dialog.DoModal() == editors::IDOK; }

// The canvas clears the other key marks itself.
const std::function<void()> kNoKeyMarks = [] {};

}  // namespace

// The RFID, text, word-art and data-grid wizards and the picture dialogs come
// with their editors; until then they create nothing.
int EditorCanvasDialogs::RunRfidWizard(const tarnok::CanvasDialogContext&, tarnok::DRfidSetting&) {
    return kDialogCancel;
}
int EditorCanvasDialogs::RunTextWizard(const tarnok::CanvasDialogContext&, tarnok::DLabel&, bool) {
    return kDialogCancel;
}
int EditorCanvasDialogs::RunOpenPictureDialog(const tarnok::CanvasDialogContext&, const std::u16string&,
                                              const std::u16string&, std::string&) {
    return kDialogCancel;
}
int EditorCanvasDialogs::RunWordArtWizard(const tarnok::CanvasDialogContext&, tarnok::DWordArt&, bool) {
    return kDialogCancel;
}
int EditorCanvasDialogs::RunDataGridWizard(const tarnok::CanvasDialogContext&, tarnok::DGrid&, bool) {
    return kDialogCancel;
}
int EditorCanvasDialogs::RunImageEditor(const tarnok::CanvasDialogContext&, tarnok::DImage&,
                                        std::shared_ptr<Gdiplus::Bitmap>&) {
    return kDialogCancel;
}

int EditorCanvasDialogs::RunTableWizard(const tarnok::CanvasDialogContext&, int paperWidth, int paperHeight,
                                        tarnok::TableWizardValues& v) {
    // The wizard's chosen values are copied into v field by field only after OK, so a cancel
    // leaves v as the canvas filled it.
    CTableWizard wizard(paperWidth, paperHeight);
    if (!Ok(wizard)) return kDialogCancel;
    v.rows = wizard.rows;
    v.columns = wizard.columns;
    v.columnWidth = wizard.columnWidth;
    v.rowHeight = wizard.rowHeight;
    v.lineWidth = wizard.lineWidth;
    v.lineColor = wizard.lineColour;
    v.fillColor = wizard.fillColour;
    v.dashStyle = wizard.dashStyle;
    v.angle = wizard.angle;
    return kDialogOk;
}

int EditorCanvasDialogs::RunBarcodeWizard(const tarnok::CanvasDialogContext& c, int dpi,
                                          tarnok::DBarcode& code, bool editing) {
    // Editing starts the wizard from the existing code; a new code starts from the dpi instead,
    // which the editing path never passes on.
    std::unique_ptr<CBarcodeWizard> wizard =
        editing ? std::make_unique<CBarcodeWizard>(c.localMode, FieldsOf(c), code)
                : std::make_unique<CBarcodeWizard>(c.localMode, FieldsOf(c), dpi);
    if (!Ok(*wizard)) return kDialogCancel;
    wizard->ApplyTo(code, kNoKeyMarks);
    return kDialogOk;
}

int EditorCanvasDialogs::RunBarcode2DWizard(const tarnok::CanvasDialogContext& c, tarnok::DBarcode2D& code,
                                            bool editing) {
    std::unique_ptr<CBarcode2DWizard> wizard =
        editing ? std::make_unique<CBarcode2DWizard>(c.localMode, FieldsOf(c), code)
                : std::make_unique<CBarcode2DWizard>(c.localMode, FieldsOf(c));
    if (!Ok(*wizard)) return kDialogCancel;
    // The third argument is true only for a new code, so ApplyTo can tell a creation from an edit.
    wizard->ApplyTo(code, kNoKeyMarks, !editing);
    return kDialogOk;
}

int EditorCanvasDialogs::RunPaperWizard(const tarnok::CanvasDialogContext& c, tarnok::DPaper& paper) {
    CPaperWizard wizard(c.localMode, paper);
    if (!Ok(wizard)) return kDialogCancel;
    // The wizard's paper replaces the whole value rather than being merged field by field.
    paper = wizard.paper;
    return kDialogOk;
}

int EditorCanvasDialogs::RunLineEditor(const tarnok::CanvasDialogContext&, tarnok::DLine& line) {
    CLineEditor editor(line);
    if (!Ok(editor)) return kDialogCancel;
    editor.ApplyTo(line);
    return kDialogOk;
}

int EditorCanvasDialogs::RunShapeEditor(const tarnok::CanvasDialogContext&, tarnok::DShape& shape) {
    // A box gets its own editor; other shapes go through the shared COutlineEditor base, chosen by
    // the shape's dynamic type.
    if (auto* box = dynamic_cast<tarnok::DBox*>(&shape)) {
        CBoxEditor editor(*box);
        if (!Ok(editor)) return kDialogCancel;
        editor.ApplyTo(*box);
        return kDialogOk;
    }
    std::unique_ptr<COutlineEditor> editor;
    if (auto* e = dynamic_cast<tarnok::DEllipse*>(&shape))
        editor = std::make_unique<CEllipseEditor>(*e);
    else if (auto* d = dynamic_cast<tarnok::DDiamond*>(&shape))
        editor = std::make_unique<CDiamondEditor>(*d);
    // A shape that is neither box, ellipse nor diamond leaves editor null, so no dialog is shown
    // and Cancel is returned.
    if (!editor || !Ok(*editor)) return kDialogCancel;
    editor->ApplyTo(shape);
    return kDialogOk;
}

int EditorCanvasDialogs::RunTableEditor(const tarnok::CanvasDialogContext&, tarnok::DTable& table,
                                        tarnok::TableUniformSize&) {
    CTableEditor editor(table);
    if (!Ok(editor)) return kDialogCancel;
    editor.ApplyTo(table);
    return kDialogOk;
}

int EditorCanvasDialogs::RunIconEditor(const tarnok::CanvasDialogContext&, tarnok::DPath& icon) {
    CPathEditor editor(icon);
    if (!Ok(editor)) return kDialogCancel;
    editor.ApplyTo(icon);
    return kDialogOk;
}

void EditorCanvasDialogs::ShowMessage(const tarnok::CanvasDialogContext&, const std::u16string& text) {
    shell_.MessageBox(text, tarnok::MsgButtons::Ok);
}

int EditorCanvasDialogs::AskYesNo(const tarnok::CanvasDialogContext&, const std::u16string& text) {
    // Any answer other than Yes maps to kDialogNo.
    return shell_.MessageBox(text, tarnok::MsgButtons::YesNo) == tarnok::MsgAnswer::Yes ? kDialogYes
                                                                                        : kDialogNo;
}
