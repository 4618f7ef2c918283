#pragma once
// The designer's one top-level window: menu bar, four toolbars drawn with our
// own images, the seven-pane status bar, docking panes (wxAuiManager) and the
// open labels as tabs (wxAuiNotebook). The frame owns the font toolbar's
// controls that the document reads and writes, routes the active label's
// commands through the document command map, closes tabs in document order,
// and keeps the chosen look in the user's settings.

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/DocCommands.h"
#include "app/ShellServices.h"
#include "app/ToolbarButtons.h"

class CQOVClientApp;
class CQOVProDoc;
class CQOVClientView;
class WxShellDialogs;
class wxComboBox;
class wxChoice;
class wxOwnerDrawnComboBox;
class CPenWidthComboBox;
class wxAuiNotebookEvent;
class wxAuiToolBarEvent;
class CPropertiesWnd;
namespace tarnok {
class CanvasDialogFactory;
class CDataSourceWnd;
struct LibraryPanes;
}  // namespace tarnok

namespace mainframe {
inline constexpr const char16_t* kTitle = u"乔码森专业版";
inline constexpr const char16_t* kHelpMissing = u"帮助文档丢失！";
inline constexpr const char* kHelpFileName = "tarnok-manual.html";
// Creation failures.
inline constexpr const char16_t* kMenuBarFailed = u"未能创建菜单栏\n";
inline constexpr const char16_t* kToolBarFailed[4] = {u"未能创建工具栏01\n", u"未能创建工具栏02\n",
                                                      u"未能创建工具栏03\n", u"未能创建工具栏04\n"};
inline constexpr const char16_t* kStatusBarFailed = u"未能创建状态栏\n";
inline constexpr const char16_t* kPanesFailed = u"未能创建停靠窗口\n";
// Looks 205 to 219; the stored default is 215.
inline constexpr int kLookFirst = 205, kLookLast = 219, kLookDefault = 215;
// The 32 colours of the colour buttons (Windows order 0x00BBGGRR).
extern const win::COLORREF kPalette[32];
// The font size box's items.
inline constexpr int kFontSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}  // namespace mainframe

// The program dialogs that other subsystems provide; a missing one leaves its
// command disabled.
struct FrameDialogs {
    std::function<void(wxWindow*)> settings;      // 32813 "设置"
    std::function<void(wxWindow*)> printLog;      // 32929
    std::function<void(wxWindow*)> addinManager;  // 32944
    std::function<void(wxWindow*)> about;         // 57664
};

// Which documents a tab-closing command closes, in document-list order. Empty
// when the rule closes nothing (fewer than two documents, no active one).
std::vector<int> TabsToClose(int command, int documentCount, int activeIndex);
// Whether a tab-closing command is enabled.
bool TabCommandEnabled(int command, int documentCount, int activeIndex);
// A stored look outside the menu's values is applied as the default.
int EffectiveLook(int stored);

class CMainFrame : public wxFrame, public FrameSink, public FormatControls {
public:
    CMainFrame(CQOVClientApp& app, WxShellDialogs& dialogs);
    ~CMainFrame() override;

    // Builds bars and panes; false (after the message) when a part fails.
    virtual bool OnCreate();

    // ---- documents
    // Adds a tab for every open document without one, drops tabs of closed ones.
    void SyncTabs();
    CQOVProDoc* ActiveDocument() const;
    CQOVClientView* ViewOf(const CQOVProDoc* doc) const;
    // The properties pane lets go of every canvas before labels may close.
    void ReleasePaneCanvas();
    // Closes one label with its save question; false when it stays open.
    bool CloseDocument(CQOVProDoc* doc);
    void OnFileOpen();
    virtual void OnFileNew() {}
    // Runs one command id as the menus and toolbars send it.
    void RunCommand(int id);
    // The enable/check state the frame shows for an id.
    CommandState CommandStateOf(int id);

    // ---- the font toolbar's controls (the document reads and writes them)
    bool GetSelectedFontName(std::u16string& name) override;
    bool GetFontSizeText(std::u16string& text) override;
    bool GetTextColor(win::COLORREF& c) override;
    bool GetBackColor(win::COLORREF& c) override;
    bool GetLineColor(win::COLORREF& c) override;
    bool GetFillColor(win::COLORREF& c) override;
    int PenWidthSelection() override;
    int PenStyleSelection() override;
    // Sets a colour button and runs its command, as a choice from its menu does.
    void ChooseButtonColour(int command, int32_t colour);

    // ---- FrameSink
    void SetStatusText(int pane, const std::u16string& text) override;
    void ShowPaperProperties(tarnok::UIBaseCanvas& canvas) override;
    void ShowElementProperties(tarnok::UIBaseCanvas& canvas, tarnok::DElement* element) override;
    void SetFontControls(const std::u16string& face, int points, uint32_t textColor,
                         uint32_t backColor) override;
    void SetLineColorButton(uint32_t color) override;
    void SetFillColorButton(uint32_t color) override;
    void RefreshDataFieldPane(const std::u16string& dataSetName,
                              const std::map<std::u16string, std::u16string>& fieldMapping,
                              const std::map<std::u16string, int>& fieldTypes) override;
    void RefreshMyLabels() override;
    void ShowMyLabel(const std::u16string& path) override;
    void AddRecentFile(const std::u16string& path) override;

    // ---- looks
    void OnApplicationLook(int id);
    int appLook = mainframe::kLookDefault;

    wxAuiManager& Aui() { return aui_; }
    wxAuiNotebook* Notebook() const { return notebook_; }
    wxAuiToolBar* ToolBar(int index) const { return toolBars_[index]; }
    wxComboBox* fontNameBox = nullptr;
    wxComboBox* fontSizeBox = nullptr;
    CPenWidthComboBox* penWidthBox = nullptr;
    wxChoice* penStyleBox = nullptr;
    FrameDialogs programDialogs;
    // The docking pane "属性" (null before OnCreate).
    CPropertiesWnd* propertiesPane = nullptr;
    // The label library panes "我的标签" and "预置标签" (empty before OnCreate).
    std::unique_ptr<tarnok::LibraryPanes> libraryPanes;
    // The docking pane "数据件" (null before OnCreate).
    tarnok::CDataSourceWnd* dataFieldsPane = nullptr;
    // The dialogs every label's canvas opens.
    tarnok::CanvasDialogFactory* canvasDialogs = nullptr;

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

    CQOVClientApp& app_;
    WxShellDialogs& dialogs_;

private:
    bool CreateToolBars();
    void CreateDataFieldPane();
    wxAuiToolBar* NewToolBar(int id, bool vertical);
    void AddImageTool(wxAuiToolBar* bar, int index, int command, const char* tooltip, unsigned image);
    void AddColourTool(wxAuiToolBar* bar, int command, const char* tooltip, unsigned image);
    void AddMenuTool(wxAuiToolBar* bar, int command, const char* tooltip, unsigned image);
    void RefreshToolBitmap(int command);
    void BuildMenus();
    void ShowToolMenu(wxAuiToolBarEvent& e);
    void ShowColourMenu(int command, wxAuiToolBar* bar, const wxPoint& at);
    void OnMenu(wxCommandEvent& e);
    void OnUpdateUI(wxUpdateUIEvent& e);
    void OnPageClose(wxAuiNotebookEvent& e);
    void OnPageChanged(wxAuiNotebookEvent& e);
    void OnTabRightUp(wxAuiNotebookEvent& e);
    void OnClose(wxCloseEvent& e);
    void CloseTabs(int command);
    void OnHelpManual();
    void RunDocumentFileCommand(int id, CQOVProDoc* doc);

    wxAuiManager aui_;
    wxAuiNotebook* notebook_ = nullptr;
    wxAuiToolBar* toolBars_[4] = {};
    wxMenuBar* menuNoLabel_ = nullptr;  // menu 130
    wxMenuBar* menuLabel_ = nullptr;    // menu 131
    // The images of every toolbar, and per colour button its colour and
    // whether it offers "无".
    CMFCToolBarEx images_;
    std::map<int, CMFCColorMenuButtonEx> colorButtons_;
    std::map<int, CMFCToolBarMenuButtonEx> menuButtons_;
    std::map<int, int> toolBarOf_;  // command -> toolbar index
    std::vector<std::u16string> recentFiles_;
};

class CMainFramePro : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    // File New: a new label through the paper wizard, shown in its own tab.
    void OnFileNew() override;
};
