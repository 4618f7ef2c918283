#pragma once
// The dialog host without a window: controls are records keyed by id, built
// from the dialog's layout. Tests type into boxes (through the dialog's key
// filter), click, step spins, choose colours, press OK, read the balloons and
// message boxes, and queue the answers of message boxes and common dialogs.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editors/DialogHost.h"
#include "editors/DialogLayout.h"
#include "editors/EditorDialog.h"

namespace editors {

class MemoryDialogHost : public DialogHost {
public:
    struct Balloon {
        int id;
        std::u16string text;
    };

    // Builds the controls of the dialog's layout, attaches and initialises it.
    explicit MemoryDialogHost(EditorDialog& dialog, int screenDpi = 96);
    ~MemoryDialogHost() override;

    // ---- what a user does ----
    // Types the text into the box (selection: everything, so the text
    // replaces the old one when replace is true, else appended); characters
    // the key filter refuses are dropped. Returns the box's text afterwards.
    std::u16string Type(int id, const std::u16string& text, bool replace = true);
    // Pastes: the text goes in unfiltered, as a paste does.
    void Paste(int id, const std::u16string& text);
    // A button, check box or radio button.
    void Click(int id);
    // A spin arrow: +1 up, -1 down.
    void Spin(int spinId, int delta);
    void Select(int listId, int index);
    // Chooses the automatic entry of a colour button, or a colour from its
    // palette.
    void ChooseAutomatic(int id);
    void ChooseColourOn(int id, win::COLORREF colour);
    // "其他...": runs the colour dialog (answered by colourAnswer).
    void ChooseOther(int id);
    bool PressOk();
    void PressCancel();
    int Result() const { return result_; }

    // ---- what the user sees ----
    const std::vector<Balloon>& Balloons() const { return balloons_; }
    const std::vector<std::u16string>& Messages() const { return messages_; }
    std::vector<std::u16string> ListItems(int id) const;
    std::pair<int, int> SpinRange(int id) const;
    bool IsShown(int id) const;
    bool Exists(int id) const { return controls_.count(id) != 0; }
    int Repaints() const { return repaints_; }
    // What the test did that the dialog cannot take (unknown ids, acting on
    // a closed dialog); empty in a test that drives the dialog right.
    const std::vector<std::string>& Misuses() const { return misuses_; }

    // ---- answers of what the dialog asks ----
    std::deque<int> messageAnswers;                // IDOK when empty
    std::optional<win::COLORREF> colourAnswer;     // cancelled when empty
    std::optional<win::LOGFONTW> fontAnswer;       // cancelled when empty
    std::optional<std::u16string> openFileAnswer;  // cancelled when empty
    std::vector<OpenFileRequest> openFileRequests;
    int focusId = 0;  // the control that has the keyboard focus

    // DialogHost
    void SetText(int id, const std::u16string& text) override;
    std::u16string GetText(int id) const override;
    void SetCheck(int id, bool on) override;
    bool GetCheck(int id) const override;
    void Enable(int id, bool on) override;
    bool IsEnabled(int id) const override;
    void Show(int id, bool on) override;
    bool HasFocus(int id) const override { return focusId != 0 && focusId == id; }
    void SetListItems(int id, const std::vector<std::u16string>& items) override;
    void SetListSelection(int id, int index) override;
    int GetListSelection(int id) const override;
    void SetSpinRange(int id, int minimum, int maximum) override;
    void SetSpinPos(int id, int pos) override;
    int GetSpinPos(int id) const override;
    void SetColour(int id, win::COLORREF colour) override;
    win::COLORREF GetColour(int id) const override;
    void ShowBalloon(int id, const std::u16string& text) override;
    int MessageBox(const std::u16string& text, MessageButtons buttons) override;
    bool ChooseColour(win::COLORREF& colour) override;
    bool ChooseFont(win::LOGFONTW& font) override;
    bool ChooseOpenFile(const OpenFileRequest& request, std::u16string& path) override;
    int ScreenDpi() const override { return dpi_; }
    void Repaint() override { ++repaints_; }
    void EndDialog(int result) override;

private:
    struct Control {
        ControlSpec spec;
        std::u16string text;
        bool checked = false;
        bool enabled = true;
        bool shown = true;
        std::vector<std::u16string> items;
        int selection = -1;
        int spinMin = 0, spinMax = 100;
        mutable int spinPos = 0;
        int buddy = 0;  // a spin's box
        int radioGroup = 0;
        win::COLORREF colour = 0;
    };
    Control& At(int id);
    const Control& At(int id) const;
    bool RequireOpen() const;
    void Misuse(const std::string& what) const;
    bool SpinAllowsMinus(int boxId) const;

    EditorDialog& dialog_;
    int dpi_;
    std::map<int, Control> controls_;
    std::vector<Balloon> balloons_;
    std::vector<std::u16string> messages_;
    int result_ = 0;
    int repaints_ = 0;
    mutable std::vector<std::string> misuses_;
    Control spare_;  // what an unknown id reaches
};

// A modal runner that opens each dialog on an in-memory host and hands it to
// the script; the script presses OK or Cancel (a script that does neither
// cancels). Scripts for nested dialogs are taken in order; a dialog with no
// script left is cancelled.
ModalRunner MemoryRunner(std::vector<std::function<void(MemoryDialogHost&)>> scripts, int screenDpi = 96);

}  // namespace editors
