#pragma once
// The dialogs the design canvas opens, over the editors' controllers (shown
// through the editors' wx view) and the shell's message boxes. Each works on
// the copy the canvas hands over and leaves the rest to the canvas. Wizards
// not built yet answer Cancel, so the canvas creates or changes nothing.

#include "ui/CanvasDialogs.h"

class ShellDialogs;

class EditorCanvasDialogs : public tarnok::CanvasDialogFactory {
public:
    explicit EditorCanvasDialogs(ShellDialogs& shell) : shell_(shell) {}

    int RunRfidWizard(const tarnok::CanvasDialogContext& c, tarnok::DRfidSetting& setting) override;
    int RunTableWizard(const tarnok::CanvasDialogContext& c, int paperWidth, int paperHeight,
                       tarnok::TableWizardValues& values) override;
    int RunTextWizard(const tarnok::CanvasDialogContext& c, tarnok::DLabel& text, bool editing) override;
    int RunOpenPictureDialog(const tarnok::CanvasDialogContext& c, const std::u16string& filter,
                             const std::u16string& defaultExtension, std::string& path) override;
    int RunBarcodeWizard(const tarnok::CanvasDialogContext& c, int dpi, tarnok::DBarcode& code,
                         bool editing) override;
    int RunBarcode2DWizard(const tarnok::CanvasDialogContext& c, tarnok::DBarcode2D& code,
                           bool editing) override;
    int RunWordArtWizard(const tarnok::CanvasDialogContext& c, tarnok::DWordArt& art, bool editing) override;
    int RunDataGridWizard(const tarnok::CanvasDialogContext& c, tarnok::DGrid& grid, bool editing) override;
    int RunPaperWizard(const tarnok::CanvasDialogContext& c, tarnok::DPaper& paper) override;
    int RunLineEditor(const tarnok::CanvasDialogContext& c, tarnok::DLine& line) override;
    int RunShapeEditor(const tarnok::CanvasDialogContext& c, tarnok::DShape& shape) override;
    int RunTableEditor(const tarnok::CanvasDialogContext& c, tarnok::DTable& table,
                       tarnok::TableUniformSize& uniform) override;
    int RunImageEditor(const tarnok::CanvasDialogContext& c, tarnok::DImage& image,
                       std::shared_ptr<Gdiplus::Bitmap>& newPicture) override;
    int RunIconEditor(const tarnok::CanvasDialogContext& c, tarnok::DPath& icon) override;
    void ShowMessage(const tarnok::CanvasDialogContext& c, const std::u16string& text) override;
    int AskYesNo(const tarnok::CanvasDialogContext& c, const std::u16string& text) override;

private:
    ShellDialogs& shell_;
};
