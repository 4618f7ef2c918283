#include <wx/app.h>
#include <wx/busyinfo.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "data/entry/views/DataViews.h"

namespace tarnok {

void WxWaitRunner(const std::u16string& text, const std::function<void()>& task) {
    std::atomic<bool> done{false};
    wxBusyInfo info(ToWx(text));
    std::thread worker([&] {
        task();
        done = true;
    });
    while (!done) {
        if (wxTheApp) wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
}

DataDialogBase::DataDialogBase(wxWindow* parent, const wxString& title, DialogService* prompter)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    if (!prompter) {
        own_ = std::make_unique<WxDialogService>(this);
        prompter = own_.get();
    }
    prompter_ = prompter;
}

}  // namespace tarnok
