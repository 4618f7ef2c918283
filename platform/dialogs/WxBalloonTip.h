#pragma once
// The balloon tip that a refused entry shows on its box: a borderless window
// of our own that never takes the focus, painted with fixed colours (dark
// text on a light ground, whatever the desktop theme), placed under the box
// and kept over its dialog, with or without a window manager. It does not
// close when the focus moves (the dialog puts the focus into the refused box
// right after), only after its time, on a key or click in the box's dialog,
// or with the dialog.

#include <wx/string.h>

class wxWindow;

namespace tarnok {

// Shows the tip under anchor, replacing a tip already up. title may be empty;
// warning draws the warning sign before the text.
void ShowBalloonTip(wxWindow* anchor, const wxString& title, const wxString& text, bool warning,
                    int timeoutMs = 5000);
// The tip on screen, or null.
wxWindow* CurrentBalloonTip();
// The text the tip on screen shows ("" when none is up).
wxString CurrentBalloonText();

}  // namespace tarnok
