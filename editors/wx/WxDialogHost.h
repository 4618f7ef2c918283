#pragma once
// The one wx view of every editor: a wxDialog built from the controller's
// layout, each control under the id the controller uses, with the painted
// header, length boxes with their spins, the line-style list, colour buttons
// and balloon tips. Message boxes and the colour, font and file dialogs go
// through WxDialogServices, which tests replace to answer them.

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <string>

#include "editors/DialogHost.h"
#include "editors/EditorDialog.h"

class wxTextCtrl;
class wxSpinButton;
class wxPanel;

namespace editors {

// The common dialogs behind the host; each answers like DialogHost's.
struct WxDialogServices {
    std::function<int(wxWindow* parent, const std::u16string& text, MessageButtons buttons)> messageBox;
    std::function<bool(wxWindow* parent, win::COLORREF& colour)> chooseColour;
    std::function<bool(wxWindow* parent, win::LOGFONTW& font, int dpi)> chooseFont;
    std::function<bool(wxWindow* parent, const OpenFileRequest& request, std::u16string& path)> openFile;
    // The real wx dialogs; message boxes are the program's dialog service's.
    static WxDialogServices Native();
};

struct WxDialogOptions {
    wxWindow* parent = nullptr;
    int screenDpi = 0;  // 0: the display's own
    WxDialogServices services = WxDialogServices::Native();
    // Called once the dialog is on screen and running modally (window tests
    // drive it from here).
    std::function<void(class WxDialogHost&)> onShown;
};

class WxDialogHost : public wxDialog, public DialogHost {
public:
    WxDialogHost(EditorDialog& dialog, const WxDialogOptions& options);
    ~WxDialogHost() override;

    // Shows the dialog modally: IDOK or IDCANCEL.
    int RunModal();
    // The window of a control id (1 and 2 are OK and Cancel); null for none.
    wxWindow* Control(int id) const;
    const std::u16string& LastBalloon() const { return lastBalloon_; }
    int LastBalloonId() const { return lastBalloonId_; }
    int HeaderHeight() const { return headerHeight_; }

    // DialogHost
    void SetText(int id, const std::u16string& text) override;
    std::u16string GetText(int id) const override;
    void SetCheck(int id, bool on) override;
    bool GetCheck(int id) const override;
    void Enable(int id, bool on) override;
    bool IsEnabled(int id) const override;
    void Show(int id, bool on) override;
    bool HasFocus(int id) const override;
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
    void Repaint() override;
    void RepaintControl(int id) override;
    void EndDialog(int result) override;

private:
    struct Spin {
        int buddy = 0;  // 0: a spin that only reports deltas
        int minimum = 0, maximum = 100;
        mutable int pos = 0;
        wxSpinButton* button = nullptr;
    };
    void Build(const DialogLayout& layout);
    wxWindow* MakeControl(wxWindow* parent, const ControlSpec& spec);
    void BindText(wxTextCtrl* text, int id, bool digitsOnly);
    void OnSpin(int spinId, int delta);
    void OnOkButton();
    bool SpinAllowsMinus(int boxId) const;

    EditorDialog& dialog_;
    WxDialogOptions options_;
    int dpi_;
    int headerHeight_ = 0;
    std::map<int, wxWindow*> controls_;
    // Tab pages: (tab control id, page) -> the page's window and its sizer.
    std::map<std::pair<int, int>, std::pair<wxWindow*, wxSizer*>> pages_;
    bool quiet_ = false;  // a selection set by the dialog reports nothing
    std::map<int, Spin> spins_;
    std::map<int, std::vector<int>> iconImages_;  // icon lists: the picture of each item
    std::u16string lastBalloon_;
    int lastBalloonId_ = 0;
    bool building_ = true;
};

// Installs the wx view as the runner of every editor's DoModal; returns the
// runner before it.
ModalRunner InstallWxModalRunner(WxDialogOptions options = WxDialogOptions());

}  // namespace editors
