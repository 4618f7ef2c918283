#include "platform/dialogs/WxBalloonTip.h"

#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace tarnok {

namespace {

constexpr int kPad = 8;
constexpr int kIconSize = 16;

class BalloonTip;
BalloonTip* gCurrent = nullptr;

class BalloonTip : public wxFrame {
public:
    BalloonTip(wxWindow* anchor, const wxString& title, const wxString& text, bool warning, int timeoutMs)
        : wxFrame(wxGetTopLevelParent(anchor), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                  wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT),
          title_(title),
          text_(text) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        font_ = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (warning)
            icon_ = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX, wxSize(kIconSize, kIconSize));
        wxClientDC dc(this);
        dc.SetFont(font_);
        wxCoord tw = 0, th = 0, bw = 0, bh = 0;
        dc.GetMultiLineTextExtent(text_, &tw, &th);
        if (!title_.empty()) {
            dc.SetFont(font_.Bold());
            dc.GetMultiLineTextExtent(title_, &bw, &bh);
        }
        textLeft_ = kPad + (icon_.IsOk() ? kIconSize + kPad / 2 : 0);
        titleHeight_ = title_.empty() ? 0 : bh + kPad / 2;
        const int width = textLeft_ + std::max(tw, bw) + kPad;
        const int height = kPad + titleHeight_ + std::max<int>(th, icon_.IsOk() ? kIconSize : 0) + kPad;
        SetSize(width, height);
        // Under the box, a little in from its left edge, kept on the screen.
        const wxRect box = anchor->GetScreenRect();
        wxPoint at(box.x + std::min(12, box.width / 2), box.GetBottom() + 2);
        const wxSize screen = wxGetDisplaySize();
        at.x = std::max(0, std::min(at.x, screen.x - width));
        if (at.y + height > screen.y) at.y = std::max(0, box.y - height - 2);
        Move(at);
        Bind(wxEVT_PAINT, &BalloonTip::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Close(); });
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(); });
        if (timeoutMs > 0) timer_.StartOnce(timeoutMs);
        // A key or click in the dialog means the user has read it.
        owner_ = wxGetTopLevelParent(anchor);
        owner_->Bind(wxEVT_CHAR_HOOK, &BalloonTip::OnOwnerKey, this);
        // Without a window manager, the toolkit raises the dialog when a box
        // in it takes the focus, over the tip: the tip goes back on top.
        owner_->Bind(wxEVT_CHILD_FOCUS, &BalloonTip::OnOwnerFocus, this);
    }
    ~BalloonTip() override {
        if (gCurrent == this) gCurrent = nullptr;
        if (owner_) Unhook();
    }
    const wxString& Text() const { return text_; }
    void Close() {
        timer_.Stop();
        if (gCurrent == this) gCurrent = nullptr;
        Hide();
        if (owner_) Unhook();
        CallAfter([this] { Destroy(); });
    }
    // Puts the tip over its dialog, leaving the focus where it is (raising a
    // frame the toolkit's way would activate it).
    void RaiseOnly() {
        if (GdkWindow* w = m_widget ? gtk_widget_get_window(m_widget) : nullptr) gdk_window_raise(w);
        // A paint that came before the window was mapped is lost: paint again.
        Refresh();
    }
    // The same once the events of the moment are done.
    void RaiseLater() {
        CallAfter([this] {
            if (gCurrent == this && IsShown()) RaiseOnly();
        });
    }

private:
    void Unhook() {
        owner_->Unbind(wxEVT_CHAR_HOOK, &BalloonTip::OnOwnerKey, this);
        owner_->Unbind(wxEVT_CHILD_FOCUS, &BalloonTip::OnOwnerFocus, this);
        owner_ = nullptr;
    }
    void OnOwnerFocus(wxChildFocusEvent& e) {
        e.Skip();
        RaiseLater();
    }
    void OnOwnerKey(wxKeyEvent& e) {
        e.Skip();
        Close();
    }
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBrush(wxBrush(wxColour(0xFF, 0xFF, 0xE1)));
        dc.SetPen(wxPen(wxColour(0x76, 0x76, 0x76)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (icon_.IsOk()) dc.DrawBitmap(icon_, kPad, kPad + titleHeight_, true);
        if (!title_.empty()) {
            dc.SetFont(font_.Bold());
            dc.DrawText(title_, textLeft_, kPad);
        }
        dc.SetFont(font_);
        // DrawLabel keeps the lines of a multi-line text.
        dc.DrawLabel(
            text_, wxRect(textLeft_, kPad + titleHeight_, size.x - textLeft_, size.y - kPad - titleHeight_));
    }

    wxString title_, text_;
    wxFont font_;
    wxBitmap icon_;
    int textLeft_ = kPad, titleHeight_ = 0;
    wxTimer timer_;
    wxWindow* owner_ = nullptr;
};

}  // namespace

void ShowBalloonTip(wxWindow* anchor, const wxString& title, const wxString& text, bool warning,
                    int timeoutMs) {
    if (!anchor || !wxGetTopLevelParent(anchor)) return;
    if (gCurrent) gCurrent->Close();
    gCurrent = new BalloonTip(anchor, title, text, warning, timeoutMs);
    gCurrent->ShowWithoutActivating();
    gCurrent->RaiseOnly();
    // The caller moves the focus into the refused box next.
    gCurrent->RaiseLater();
}

wxWindow* CurrentBalloonTip() { return gCurrent; }

wxString CurrentBalloonText() { return gCurrent ? gCurrent->Text() : wxString(); }

}  // namespace tarnok
