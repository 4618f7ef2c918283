#pragma once
// The wx window of the wait dialog: a small captionless modal dialog that
// paints CLoadingDlg, ticks it every 100 ms and ends when its task is done; Esc
// ends the wait (the task runs on). The UI-thread queue is drained every tick
// and, once ConnectUiThreadQueueToWx has run, whenever a worker queues a
// message, so a worker's send is handled while the wait is shown.

#include <wx/dialog.h>
#include <wx/timer.h>

#include "printing/CLoadingDlg.h"

namespace tarnok {

class LoadingWindow : public LoadingHost {
public:
    explicit LoadingWindow(wxWindow* parent = nullptr) : parent_(parent) {}
    int RunModal(CLoadingDlg& dialog) override;
    void ShowMessage(const std::u16string& text) override;

private:
    wxWindow* parent_;
};

}  // namespace tarnok
