#include "printing/wx/PreviewDialog.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>

#include "platform/framework/UIHostPanel.h"

namespace tarnok {

PreviewDialog::PreviewDialog(wxWindow* parent, CQOVPreviewPro& controller)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("打印预览"), wxDefaultPosition, wxSize(840, 620),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      controller_(controller) {
    panel_ = new framework::UIHostPanel(
        this, wxID_ANY,
        framework::UIHostPanelOptions{.timerMilliseconds = 200, .timerId = 1, .dialogKeys = true});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel_, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &PreviewDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &PreviewDialog::OnCharHook, this);
}

PreviewDialog::~PreviewDialog() {
    controller_.SetWindow(nullptr);
    controller_.SetDialogService(nullptr);
}

void PreviewDialog::SetUp() {
    controller_.SetWindow(this);
    controller_.SetDialogService(&dialogs_);
    controller_.OnInitDialog(panel_);
    Layout();
    Maximize(true);
}

int PreviewDialog::RunModal() {
    SetUp();
    // The first call taken inside ShowModal runs in the dialog's own loop.
    CallAfter([this] { modalLoop_ = wxEventLoopBase::GetActive(); });
    ShowModal();
    modalLoop_ = nullptr;
    return result_;
}

void PreviewDialog::OpenModeless() {
    SetUp();
    Show();
}

void PreviewDialog::EndDialog(int result) {
    result_ = result;
    if (!IsModal()) {
        Hide();
        return;
    }
    EndModal(result == kDialogOk ? wxID_OK : wxID_CANCEL);
    // wx ends a modal loop only while it is the active one. Esc or the close box can be taken while
    // a nested loop is still active (a dialog opened from this one that has just ended), and the
    // dialog's loop would then go on behind a hidden window: it is told to end once it runs again.
    if (modalLoop_ && wxEventLoopBase::GetActive() != modalLoop_) modalLoop_->ScheduleExit();
}

bool PreviewDialog::PumpMessagesFor(unsigned ms) {
    // The tree is disabled meanwhile, so what the user does here only paints, moves or sizes the
    // window, or (Esc, the close box) asks the run to stop. Before a repaint the page list shows the
    // page being printed.
    return pump_.PumpFor(ms, [this] { controller_.ShowRunProgress(); });
}

void PreviewDialog::OnClose(wxCloseEvent& event) {
    if (controller_.IsPrinting() && event.CanVeto()) {
        event.Veto();  // the run stops after its current page, then the dialog closes
        controller_.RequestClose();
        return;
    }
    controller_.RequestClose();
}

void PreviewDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        controller_.RequestClose();
        return;
    }
    event.Skip();
}

int RunPrintPreview(wxWindow* parent, int offerQueryScheme, PrintJob* job, PrintDialogFactory* factory) {
    CQOVPreviewPro controller(offerQueryScheme, job);
    controller.SetFactory(factory);
    PreviewDialog dialog(parent, controller);
    return dialog.RunModal();
}

}  // namespace tarnok
