#pragma once
// The seam between the design canvas and the wizards, editors and message
// boxes it opens. The canvas lives below the dialogs (editors/ sits above ui/),
// so it knows them only through this interface: the program plugs in the real
// dialogs, tests a scripted factory.
//
// Every dialog works on a copy the canvas hands it: a new element with its
// defaults (creation), a copy of the element or paper being edited, or a value
// record. The dialog writes its results into that copy and returns its end
// code; on OK the canvas takes from the copy exactly the values its rules name
// and does the rest itself (key field, serial binding, shown value, layout,
// undo). A dialog never touches the label.

#include <map>
#include <memory>
#include <string>

#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DPaper.h"
#include "core/DRfidSetting.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "core/DataField.h"
#include "ui/DialogResult.h"

namespace Gdiplus {
class Bitmap;
}

namespace tarnok {

// What every dialog opened from the canvas is given.
struct CanvasDialogContext {
    int localMode = 1;
    // The label's own data fields (the picker shows them as "默认").
    const DataFieldList* dataFields = nullptr;
    // Data-source name -> typed content of the other bound elements, for the
    // wizards' field lists and format previews.
    std::map<std::u16string, std::u16string> dataSources;
    // The native parent window (the host's dialog parent), or null for the
    // dialogs that open without one.
    void* parent = nullptr;
};

// The table wizard's values (equal column widths and row heights).
struct TableWizardValues {
    int rows = 2;
    int columns = 3;
    int columnWidth = 1000;
    int rowHeight = 500;
    int lineWidth = 20;
    COLORREF lineColor = 0;
    COLORREF fillColor = win::kNoColor;
    int dashStyle = 0;
    int angle = 0;
};

// The table editor's uniform-size option.
struct TableUniformSize {
    bool apply = false;
    int columnWidth = 0;
    int rowHeight = 0;
};

class CanvasDialogFactory {
public:
    virtual ~CanvasDialogFactory() = default;

    // ---- creation wizards and the paper (editing = false for a new element)
    // OK, Cancel or No (No removes the label's RFID settings).
    virtual int RunRfidWizard(const CanvasDialogContext& context, DRfidSetting& setting) = 0;
    virtual int RunTableWizard(const CanvasDialogContext& context, int paperWidth, int paperHeight,
                               TableWizardValues& values) = 0;
    // text is a DLabelSingleline or a DLabelMultiline.
    virtual int RunTextWizard(const CanvasDialogContext& context, DLabel& text, bool editing) = 0;
    // The file-open dialog of a new picture: filter and default extension as
    // given, read-only box hidden; path is the chosen file (UTF-8).
    virtual int RunOpenPictureDialog(const CanvasDialogContext& context, const std::u16string& filter,
                                     const std::u16string& defaultExtension, std::string& path) = 0;
    virtual int RunBarcodeWizard(const CanvasDialogContext& context, int dpi, DBarcode& code,
                                 bool editing) = 0;
    // A new logo picture goes into code.logo.
    virtual int RunBarcode2DWizard(const CanvasDialogContext& context, DBarcode2D& code, bool editing) = 0;
    virtual int RunWordArtWizard(const CanvasDialogContext& context, DWordArt& art, bool editing) = 0;
    virtual int RunDataGridWizard(const CanvasDialogContext& context, DGrid& grid, bool editing) = 0;
    virtual int RunPaperWizard(const CanvasDialogContext& context, DPaper& paper) = 0;

    // ---- property editors of the other kinds
    virtual int RunLineEditor(const CanvasDialogContext& context, DLine& line) = 0;
    // shape is a DBox, DEllipse or DDiamond.
    virtual int RunShapeEditor(const CanvasDialogContext& context, DShape& shape) = 0;
    virtual int RunTableEditor(const CanvasDialogContext& context, DTable& table,
                               TableUniformSize& uniform) = 0;
    // A new picture goes into newPicture (left empty when none was loaded);
    // "do not print" comes back as image.printable = 0.
    virtual int RunImageEditor(const CanvasDialogContext& context, DImage& image,
                               std::shared_ptr<Gdiplus::Bitmap>& newPicture) = 0;
    virtual int RunIconEditor(const CanvasDialogContext& context, DPath& icon) = 0;

    // ---- message boxes
    virtual void ShowMessage(const CanvasDialogContext& context, const std::u16string& text) = 0;
    // Yes and No buttons: kDialogYes or kDialogNo.
    virtual int AskYesNo(const CanvasDialogContext& context, const std::u16string& text) = 0;
};

}  // namespace tarnok
