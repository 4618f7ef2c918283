/*
 * Runs a task behind a modal loading window parented to the app's top window, reporting whether
 * the wait dialog returned 1. Gives each data dialog a prompter, which is either the caller's or
 * one it owns.
 */
#include <wx/app.h>

#include "data/entry/views/DataViews.h"
#include "printing/CLoadingDlg.h"
#include "printing/wx/LoadingWindow.h"

namespace tarnok {

bool WxWaitRunner(const std::u16string& text, const std::function<void()>& task) {
    CLoadingDlg wait(
        [task](void*) -> unsigned {
            task();
            return 0;
        },
        nullptr, text);
    LoadingWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return wait.DoModal(window) == 1;
}

DataDialogBase::DataDialogBase(wxWindow* parent, const wxString& title, DialogService* prompter)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Without a caller's service, the dialog creates a WxDialogService on itself and owns it
    // through own_, so prompter_ is never null.
    if (!prompter) {
        own_ = std::make_unique<WxDialogService>(this);
        prompter = own_.get();
    }
    prompter_ = prompter;
}

}  // namespace tarnok
