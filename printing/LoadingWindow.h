#pragma once
// The wx window of the wait dialog: a small captionless modal dialog that
// paints CLoadingDlg, ticks it every 100 ms and ends when its task is done; Esc
// ends the wait (the task runs on). The UI-thread queue is drained by the
// modal loop (see ConnectUiQueueToWx), so workers' sends are handled meanwhile.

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

// Wakes the wx event loop whenever a worker queues a message, and drains the queue there; call once
// on the user-interface thread after the wx application is up.
void ConnectUiQueueToWx();

}  // namespace tarnok
