#pragma once
// The toolbars' tooltips on screen: after the pointer rests on a button for
// half a second, a popup shows the tooltip CMFCToolTipCtrlEx draws (picture,
// the button's text and its description); moving off the button, leaving the
// toolbar or pressing a button hides it. The toolbars' own (native) tooltips
// stay off: their buttons carry no short help.

#include <wx/bitmap.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include <vector>

#include "app/ToolTipCtrlEx.h"

class wxAuiToolBar;

namespace tarnok {

class ToolTipPopup : public wxPopupWindow {
public:
    static constexpr int kDelayMs = 500;

    explicit ToolTipPopup(wxWindow* owner);
    void Attach(wxAuiToolBar* bar);

    void ShowTip(const wxString& title, const wxString& description, const wxPoint& screen);
    void HideTip();
    // The text of the tooltip on screen (empty while none is shown).
    const wxString& ShownTitle() const { return shownTitle_; }

private:
    void OnMotion(wxAuiToolBar* bar, wxMouseEvent& e);
    void Forget();

    CMFCToolTipCtrlEx ctrl_;
    wxBitmap bitmap_;
    wxTimer timer_;
    wxAuiToolBar* bar_ = nullptr;  // the toolbar under the pointer
    int tool_ = -1;                // the tool under the pointer, or -1
    wxPoint pointer_;              // screen
    wxString shownTitle_;
};

// One tooltip popup for these toolbars, owned by owner.
ToolTipPopup* AttachToolTips(wxWindow* owner, const std::vector<wxAuiToolBar*>& bars);

}  // namespace tarnok
