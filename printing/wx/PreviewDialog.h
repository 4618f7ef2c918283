#pragma once
// The wx window of the print dialog: a resizable dialog, shown maximised, whose
// whole client area is one toolkit host panel with the dialog's tree (200 ms
// interface tick). Esc and the close box go to the controller, which stops a
// print run between pages before the dialog goes.

#include <wx/dialog.h>

#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/WorkPump.h"
#include "printing/CQOVPreviewPro.h"

class wxEventLoopBase;

namespace framework {
class UIHostPanel;
}

namespace tarnok {

class PreviewDialog : public wxDialog, public PreviewWindow {
public:
    PreviewDialog(wxWindow* parent, CQOVPreviewPro& controller);
    ~PreviewDialog() override;

    // Sets the dialog up (labels, rows, the query-scheme offer) and runs it modally: kDialogOk or
    // kDialogCancel.
    int RunModal();
    // The same set-up, shown without a modal loop (window tests drive it from their own loop).
    void OpenModeless();

    framework::UIHostPanel* HostPanel() const { return panel_; }
    CQOVPreviewPro& Controller() const { return controller_; }
    int Result() const { return result_; }

    // ---- PreviewWindow
    void EndDialog(int result) override;
    bool PumpMessagesFor(unsigned ms) override;

private:
    void SetUp();
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CQOVPreviewPro& controller_;
    framework::UIHostPanel* panel_ = nullptr;
    WxDialogService dialogs_{this};
    int result_ = 0;
    framework::WorkPump pump_;
    wxEventLoopBase* modalLoop_ = nullptr;  // the loop of RunModal, while it runs
};

// Runs the print dialog over parent with the job; data dialogs from factory (may be null).
int RunPrintPreview(wxWindow* parent, int offerQueryScheme, PrintJob* job, PrintDialogFactory* factory);

}  // namespace tarnok
