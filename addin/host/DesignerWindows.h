#pragma once
// The windows the add-in's designer opens in the host program: the desktop
// program's paper wizard, save-label dialog, sample print, settings and sample
// data text, the canvas's wizards and editors, the preview host window over a
// job, the popup menus, and the designer's about box.

#include <memory>

#include "addin/host/HostDialogs.h"
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/UILocalDesigner.h"

class wxWindow;

namespace editors {
class WxEditorDialogFactory;
}

namespace tarnok {

class DialogService;

class HostDesignerDialogs : public DesignerDialogs {
public:
    // parent: the designer's window; messages: its message boxes.
    HostDesignerDialogs(wxWindow* parent, DialogService& messages, AddinFolders folders);
    ~HostDesignerDialogs() override;

    CanvasDialogFactory* CanvasDialogs() override;
    bool RunPaperWizard(void* parent, DPaper& paper) override;
    bool RunSaveLabelDialog(void* parent, const std::u16string& userLabelsFolder,
                            SaveLabelChoice& out) override;
    bool RunSamplePrint(void* parent, UIBaseCanvas& canvas, const std::u16string& title) override;
    void RunSettings(void* parent) override;
    void ShowDataFormat(void* parent, const std::u16string& text) override;
    void RunAbout(void* parent) override;
    void RunPreview(PrintJob& job) override;
    int TrackPopupMenu(void* parent, const DesignerMenu& menu, POINT screenPoint) override;

private:
    wxWindow* parent_;
    DialogService& messages_;
    AddinFolders folders_;
    HostKernelDialogs kernelDialogs_;
    std::unique_ptr<editors::WxEditorDialogFactory> canvasDialogs_;
};

// The about box "关于 乔码森" of the running program, modal over parent.
void RunDesignerAbout(wxWindow* parent);

}  // namespace tarnok
