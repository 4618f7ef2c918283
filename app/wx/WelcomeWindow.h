#pragma once
// The splash on screen: a frameless dialog centred on the screen that shows
// the picture CWelcomeDlg draws and closes itself with OK when its timer
// fires (three seconds).

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <optional>

#include "app/WelcomeDlg.h"

namespace tarnok {

class CWelcomeWindow : public wxDialog {
public:
    CWelcomeWindow(wxWindow* parent, CWelcomeDlg& logic);

    // Runs modally; wxID_OK once the timer has closed it.
    int Run();
    // Called once the splash is on screen (window tests take its picture here).
    std::function<void(CWelcomeWindow&)> onShown;
    bool HasPicture() const { return picture_.IsOk(); }

private:
    void OnPaint(wxPaintEvent& e);

    CWelcomeDlg& logic_;
    wxBitmap picture_;
    wxTimer timer_;
};

// The splash of a normal start: the program's version (none: "乔码森") and
// the current local year on the picture.
int RunWelcomeDialog(wxWindow* parent, std::optional<ProgramVersion> version,
                     std::function<void(CWelcomeWindow&)> onShown = {});

}  // namespace tarnok
