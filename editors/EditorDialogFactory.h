#pragma once
// The real wizards and property editors behind the design canvas. The canvas
// hands every dialog a copy (a new element with its defaults, or the element
// or paper being edited); this factory opens the matching editor on it, and
// on OK writes the editor's results into that copy. The canvas then takes
// from the copy what its rules name, so the label itself is never touched
// here: key marks, serial bindings, shown values and undo stay the canvas's.
//
// The factory keeps no state of its own beyond the message service, so one
// factory serves every canvas of the program:
//     canvas->SetDialogFactory(&factory);
// The dialogs run through the installed modal runner (InstallWxModalRunner in
// the program, MemoryRunner in tests); WxEditorDialogFactory does both.

#include "platform/dialogs/DialogService.h"
#include "ui/CanvasDialogs.h"

namespace editors {

class EditorDialogFactory : public tarnok::CanvasDialogFactory {
public:
    // Message boxes and the picture file dialog go through messages, which
    // must outlive the factory.
    explicit EditorDialogFactory(tarnok::DialogService* messages) : messages_(messages) {}

    int RunRfidWizard(const tarnok::CanvasDialogContext& context, tarnok::DRfidSetting& setting) override;
    int RunTableWizard(const tarnok::CanvasDialogContext& context, int paperWidth, int paperHeight,
                       tarnok::TableWizardValues& values) override;
    int RunTextWizard(const tarnok::CanvasDialogContext& context, tarnok::DLabel& text,
                      bool editing) override;
    int RunOpenPictureDialog(const tarnok::CanvasDialogContext& context, const std::u16string& filter,
                             const std::u16string& defaultExtension, std::string& path) override;
    int RunBarcodeWizard(const tarnok::CanvasDialogContext& context, int dpi, tarnok::DBarcode& code,
                         bool editing) override;
    int RunBarcode2DWizard(const tarnok::CanvasDialogContext& context, tarnok::DBarcode2D& code,
                           bool editing) override;
    int RunWordArtWizard(const tarnok::CanvasDialogContext& context, tarnok::DWordArt& art,
                         bool editing) override;
    int RunDataGridWizard(const tarnok::CanvasDialogContext& context, tarnok::DGrid& grid,
                          bool editing) override;
    int RunPaperWizard(const tarnok::CanvasDialogContext& context, tarnok::DPaper& paper) override;

    int RunLineEditor(const tarnok::CanvasDialogContext& context, tarnok::DLine& line) override;
    int RunShapeEditor(const tarnok::CanvasDialogContext& context, tarnok::DShape& shape) override;
    int RunTableEditor(const tarnok::CanvasDialogContext& context, tarnok::DTable& table,
                       tarnok::TableUniformSize& uniform) override;
    int RunImageEditor(const tarnok::CanvasDialogContext& context, tarnok::DImage& image,
                       std::shared_ptr<Gdiplus::Bitmap>& newPicture) override;
    int RunIconEditor(const tarnok::CanvasDialogContext& context, tarnok::DPath& icon) override;

    void ShowMessage(const tarnok::CanvasDialogContext& context, const std::u16string& text) override;
    int AskYesNo(const tarnok::CanvasDialogContext& context, const std::u16string& text) override;

protected:
    void SetMessages(tarnok::DialogService* messages) { messages_ = messages; }

private:
    tarnok::DialogService* messages_;
};

}  // namespace editors
