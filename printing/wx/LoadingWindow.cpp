#include "printing/wx/LoadingWindow.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/UiThreadQueue.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

namespace {

class LoadingDialogWx : public wxDialog {
public:
    LoadingDialogWx(wxWindow* parent, CLoadingDlg& dialog, bool running)
        : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kLoadingWidth, kLoadingHeight),
                   wxBORDER_SIMPLE),
          dialog_(dialog),
          timer_(this) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);  // no erase: the paint covers everything
        Bind(wxEVT_PAINT, &LoadingDialogWx::OnPaint, this);
        Bind(wxEVT_TIMER, &LoadingDialogWx::OnTick, this);
        Bind(wxEVT_CHAR_HOOK, &LoadingDialogWx::OnKey, this);
        CentreOnScreen();
        if (running) timer_.Start(static_cast<int>(kLoadingTickMs));
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        gdi::CDC frame(size.x, size.y);
        dialog_.Paint(&frame, size.x, size.y);
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
        if (cr && frame.GetBitmap()->CairoSurface()) {
            cairo_save(cr);
            cairo_set_source_surface(cr, frame.GetBitmap()->CairoSurface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    void OnTick(wxTimerEvent&) {
        framework::UiThreadQueue::Instance().ProcessPending();
        const bool done = dialog_.Tick();
        Refresh(false);
        if (done) {
            timer_.Stop();
            EndModal(wxID_OK);
        }
    }
    void OnKey(wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            timer_.Stop();
            EndModal(wxID_CANCEL);
            return;
        }
        event.Skip();
    }

    CLoadingDlg& dialog_;
    wxTimer timer_;
};

}  // namespace

int LoadingWindow::RunModal(CLoadingDlg& dialog) {
    std::u16string error;
    const bool running = dialog.Open(error);
    if (!running) ShowMessage(error);
    LoadingDialogWx window(parent_, dialog, running);
    return window.ShowModal() == wxID_OK ? 1 : 2;
}

void LoadingWindow::ShowMessage(const std::u16string& text) {
    WxDialogService(parent_).MessageBox(text, MsgButtons::Ok);
}

}  // namespace tarnok
