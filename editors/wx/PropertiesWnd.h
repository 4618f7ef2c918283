#pragma once
// The properties pane "属性": a docking pane (a panel that a wxAuiManager
// places) with the label's element list, a small toolbar and a property grid
// with a description area. It shows the paper or one element through
// PropertiesController and hands each change back through it; the grid is
// rebuilt after the change notification has returned, never inside it.

#include <wx/panel.h>

#include <functional>
#include <map>
#include <string>

#include "editors/PropertiesController.h"
#include "editors/wx/WxDialogHost.h"

class wxChoice;
class wxToolBar;
class wxPropertyGridManager;
class wxPropertyGridEvent;
class wxPGProperty;

namespace tarnok {
class UIBaseCanvas;
class DElement;
}  // namespace tarnok

class CPropertiesWnd : public wxPanel {
public:
    // The frame's pane id and the control and command ids of the pane.
    static constexpr int kPaneId = 151;
    static constexpr int kElementList = 192;
    static constexpr int kGrid = 193;
    static constexpr int kToolBar = 184;
    static constexpr int kCmdAlphabetic = 153;
    static constexpr int kCmdProperties = 154;
    static constexpr int kCmdOther = 155;
    static constexpr int kCmdExpandAll = 156;
    // Pixels of the description area below the grid: a title and two lines.
    static constexpr int kDescriptionHeight = 64;

    // The word-art style chooser: true with the chosen style's name.
    using StyleChooser = std::function<bool(wxWindow* parent, std::u16string& style)>;

    CPropertiesWnd(wxWindow* parent, tarnok::UIBaseCanvas* canvas = nullptr, wxWindowID id = wxID_ANY);
    ~CPropertiesWnd() override;

    // The document's two refreshes (the pane follows the canvas given).
    void ShowPaperProperties(tarnok::UIBaseCanvas& canvas);
    void ShowElementProperties(tarnok::UIBaseCanvas& canvas, const tarnok::DElement* element);
    // The frame passes null when the canvas's document closes, so the pane
    // never keeps a canvas that is gone (its rows are then emptied).
    void SetCanvas(tarnok::UIBaseCanvas* canvas);

    editors::PropertiesController& Controller() { return controller_; }
    // The message box of the DPI question and the colour and font dialogs.
    void SetServices(editors::WxDialogServices services) { services_ = std::move(services); }
    // Until the style chooser dialog is plugged in, a menu of the style names.
    void SetStyleChooser(StyleChooser chooser) { chooseStyle_ = std::move(chooser); }
    void SetScreenDpi(int dpi) { dpi_ = dpi; }

    wxChoice* ElementList() const { return elementList_; }
    wxToolBar* ToolBar() const { return toolBar_; }
    wxPropertyGridManager* Grid() const { return grid_; }
    // The grid's property of a row key ("group.name" or "name"); null for none.
    wxPGProperty* PropertyOf(const std::u16string& key) const;

    bool IsAlphabetic() const { return alphabetic_; }
    void SetAlphabetic(bool on);
    void ExpandAll();
    // Grid rebuilds done (each refresh or change ends in one, after the event).
    int RebuildCount() const { return rebuilds_; }

private:
    void ScheduleRebuild();
    void Rebuild();
    wxPGProperty* MakeProperty(const editors::PropertyRow& row);
    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnElementChosen();
    bool ChooseColour(const editors::PropertyRow& row, wxString& value);
    bool ChooseFont(const editors::PropertyRow& row, wxString& value);
    bool ChooseStyle(const editors::PropertyRow& row, wxString& value);

    editors::PropertiesController controller_;
    editors::WxDialogServices services_;
    StyleChooser chooseStyle_;
    int dpi_ = 0;
    wxChoice* elementList_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
    wxPropertyGridManager* grid_ = nullptr;
    std::map<wxPGProperty*, std::u16string> keys_;
    bool alphabetic_ = false;
    bool rebuildPending_ = false;
    int rebuilds_ = 0;
    // The font a font row's dialog chose, sent with the row's change.
    win::LOGFONTW pendingFont_;
    std::u16string pendingFontKey_;
};
