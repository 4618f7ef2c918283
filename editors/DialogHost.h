#pragma once
// The one seam between an editor's logic and its window: every control is
// reached by its id. The wx view implements it over real widgets; the
// in-memory host implements it for headless tests, which then read the
// balloons and message boxes and answer the common dialogs.

#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"
#include "platform/win/WinTypes.h"

namespace editors {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Buttons of a message box.
enum class MessageButtons { Ok, YesNo };

// What an open-file dialog asks for: the filter in the "text|patterns||" form
// the editors write, and the extension added to a bare name.
struct OpenFileRequest {
    std::u16string filter;
    std::u16string defaultExtension;
};

// A dialog host's message box shown by the program's dialog service, so the
// editors' boxes look and answer like every other of the program: IDYES or
// IDNO for a question (a box closed without an answer is a no), else IDOK.
int MessageBoxThrough(tarnok::DialogService& service, const std::u16string& text, MessageButtons buttons);

class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual void SetText(int id, const std::u16string& text) = 0;
    virtual std::u16string GetText(int id) const = 0;
    virtual void SetCheck(int id, bool on) = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void Enable(int id, bool on) = 0;
    virtual bool IsEnabled(int id) const = 0;
    virtual void Show(int id, bool on) = 0;
    virtual bool HasFocus(int id) const = 0;

    // Drop-down lists: the items in order, the selected index (-1 for none).
    virtual void SetListItems(int id, const std::vector<std::u16string>& items) = 0;
    virtual void SetListSelection(int id, int index) = 0;
    virtual int GetListSelection(int id) const = 0;
    // List views and icon lists use the same three: an item of a list view is
    // its cells joined by '\t'; the selection is the selection mark.

    // Spins. A spin with a buddy box reads its position from the box's text,
    // kept inside its range; a spin without one only reports deltas.
    virtual void SetSpinRange(int id, int minimum, int maximum) = 0;
    virtual void SetSpinPos(int id, int pos) = 0;
    virtual int GetSpinPos(int id) const = 0;

    // Colour buttons hand back the value of their automatic entry when that is
    // chosen (win::kNoColor for "无").
    virtual void SetColour(int id, win::COLORREF colour) = 0;
    virtual win::COLORREF GetColour(int id) const = 0;

    // A balloon tip on the box at fault (no title, no icon).
    virtual void ShowBalloon(int id, const std::u16string& text) = 0;
    // The message box of the dialog; IDOK, IDYES or IDNO.
    virtual int MessageBox(const std::u16string& text, MessageButtons buttons = MessageButtons::Ok) = 0;

    // Common dialogs; false when cancelled, the value unchanged.
    virtual bool ChooseColour(win::COLORREF& colour) = 0;
    // The font's lfHeight is in pixels at ScreenDpi(), negative for a
    // character height, as the font dialog keeps it.
    virtual bool ChooseFont(win::LOGFONTW& font) = 0;
    virtual bool ChooseOpenFile(const OpenFileRequest& request, std::u16string& path) = 0;
    // Vertical pixels per inch of the screen the dialogs are shown on.
    virtual int ScreenDpi() const = 0;

    // Repaints the dialog (a new picture, a new header).
    virtual void Repaint() = 0;
    // Repaints one control (a preview picture), by default the whole dialog.
    virtual void RepaintControl(int id) { Repaint(); }
    // Closes the dialog with a result of its own (IDNO: "remove it").
    virtual void EndDialog(int result) = 0;
};

}  // namespace editors
