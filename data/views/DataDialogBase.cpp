/*
 * Implements DialogPrompter with wx message boxes and a rich tooltip, runs blocking work behind a
 * busy notice, and gives each data dialog a prompter. DataDialogBase uses the prompter it is
 * handed or, when given null, creates and owns a WxPrompter bound to itself.
 */
#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/richtooltip.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "data/views/DataViews.h"
#include "platform/framework/WxText.h"

namespace tarnok {

using framework::ToWx;

void WxPrompter::Message(const std::u16string& text) {
    wxMessageDialog box(owner_, ToWx(text), wxString(), wxOK);
    box.ShowModal();
}

bool WxPrompter::AskYesNo(const std::u16string& text) {
    wxMessageDialog box(owner_, ToWx(text), wxString(), wxYES_NO);
    return box.ShowModal() == wxID_YES;
}

bool WxPrompter::Balloon(int controlId, const std::u16string& text) {
    wxWindow* control = owner_ ? owner_->FindWindow(controlId) : nullptr;
    // Nothing is shown and false comes back when there is no owner, no child with that id, or the
    // child is not on screen.
    if (!control || !control->IsShownOnScreen()) return false;
    wxRichToolTip tip(wxString(), ToWx(text));
    tip.SetIcon(wxICON_NONE);
    tip.ShowFor(control);
    control->SetFocus();
    return true;
}

void WxWaitRunner(const std::u16string& text, const std::function<void()>& task) {
    std::atomic<bool> done{false};
    wxBusyInfo info(ToWx(text));
    std::thread worker([&] {
        task();
        done = true;
    });
    // The UI thread yields every 10 ms until the worker is done; task and done live on this stack,
    // so join comes before returning.
    while (!done) {
        if (wxTheApp) wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
}

DataDialogBase::DataDialogBase(wxWindow* parent, const wxString& title, DialogPrompter* prompter)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    if (!prompter) {
        own_ = std::make_unique<WxPrompter>(this);
        prompter = own_.get();
    }
    prompter_ = prompter;
}

}  // namespace tarnok
