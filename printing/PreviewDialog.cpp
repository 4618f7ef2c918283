#include "printing/PreviewDialog.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include <chrono>
#include <thread>

#include "platform/framework/UIHostPanel.h"
#include "platform/framework/UiThreadQueue.h"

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
    ShowModal();
    return result_;
}

void PreviewDialog::OpenModeless() {
    SetUp();
    Show();
}

void PreviewDialog::EndDialog(int result) {
    result_ = result;
    if (IsModal())
        EndModal(result == kDialogOk ? wxID_OK : wxID_CANCEL);
    else
        Hide();
}

bool PreviewDialog::PumpMessagesFor(unsigned ms) {
    // The tree is disabled meanwhile, so what the user does here only paints, moves or sizes the
    // window, or (Esc, the close box) asks the run to stop. Without an interval the pages go out at
    // the printer's pace: the window is handled (input, and a repaint that shows the page being
    // printed) once per kPumpPeriod, not after every page, which would cost more than the page.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (ms == 0 && start - lastPump_ < kPumpPeriod) return wxTheApp != nullptr;
    const auto wait = std::chrono::milliseconds(ms);
    for (;;) {
        controller_.ShowRunProgress();
        if (wxTheApp) wxTheApp->Yield(true);
        framework::UiThreadQueue::Instance().ProcessPending();
        lastPump_ = Clock::now();
        const auto elapsed = lastPump_ - start;
        if (elapsed >= wait) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(20), wait - elapsed));
    }
    return wxTheApp != nullptr;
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
