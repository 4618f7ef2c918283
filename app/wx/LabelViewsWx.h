// The label library panes over wxWidgets: the tree control (CViewTree, which
// offers the tree operations the pane controllers use), the preset pane
// "预置标签" and the my-labels pane "我的标签" with its search row and toolbar,
// and the function that docks both on the left of the main frame.
#pragma once

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>

#include "library/LabelViews.h"

class wxTextCtrl;
class wxButton;
class wxToolBar;
class wxImageList;
class wxMenu;
class CMainFrame;
class CQOVClientApp;

namespace tarnok {

class CViewTree : public wxTreeCtrl, public tarnok::library::LabelTree {
public:
    static constexpr int kControlId = 194;
    CViewTree(wxWindow* parent, long style);

    using TreeItem = tarnok::library::TreeItem;
    using wxTreeCtrl::Expand;
    using wxTreeCtrl::SelectItem;
    TreeItem InsertItem(TreeItem parent, const std::u16string& text, int image, int data) override;
    void Expand(TreeItem item) override;
    void DeleteAllItems() override { wxTreeCtrl::DeleteAllItems(); }
    void DeleteItem(TreeItem item) override;
    void SelectItem(TreeItem item) override;
    TreeItem Selection() const override;
    TreeItem Parent(TreeItem item) const override;
    std::vector<TreeItem> Children(TreeItem item) const override;
    std::u16string Text(TreeItem item) const override;
    void SetText(TreeItem item, const std::u16string& text) override;
    int Data(TreeItem item) const override;
    void SetRedraw(bool on) override;

    static wxTreeItemId Id(TreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
    static TreeItem Of(const wxTreeItemId& id) { return reinterpret_cast<TreeItem>(id.GetID()); }
};

// What both panes share: the tree with its images, the frame around it, the
// focus, the context menu and the double click.
class CLabelPaneWx : public wxPanel {
public:
    CLabelPaneWx(wxWindow* parent, int paneId);
    ~CLabelPaneWx() override;
    CViewTree* Tree() const { return tree_; }
    virtual tarnok::library::CLabelViewBase& Controller() = 0;
    // Runs a pane command and brings the controls up to date.
    void Run(int command);
    // Answers the context menu in place of the pop-up (window tests): the
    // chosen wx id, or wxID_NONE.
    std::function<int(wxMenu& menu)> chooseFromMenu;

protected:
    void CreateTree(long style);
    virtual void LayoutControls(const wxSize& client) = 0;
    virtual void UpdateControls() {}
    void OnContextMenu(const wxPoint& screen);
    CViewTree* tree_ = nullptr;
    std::unique_ptr<wxImageList> images_;
    bool menuPending_ = false;
};

class CSysLabelView : public CLabelPaneWx {
public:
    CSysLabelView(wxWindow* parent, tarnok::library::LabelPaneContext context,
                  const std::u16string& sysLabelsFolder);
    tarnok::library::CSysLabelViewPro& Controller() override { return *controller_; }

protected:
    void LayoutControls(const wxSize& client) override;

private:
    std::unique_ptr<tarnok::library::CSysLabelViewPro> controller_;
};

class CUserLabelView : public CLabelPaneWx {
public:
    static constexpr int kSearchBoxId = 1008, kSearchButtonId = 1009, kToolBarId = 512;
    CUserLabelView(wxWindow* parent, tarnok::library::LabelPaneContext context);
    tarnok::library::CUserLabelViewPro& Controller() override { return *controller_; }
    wxTextCtrl* SearchBox() const { return search_; }
    wxToolBar* ToolBar() const { return toolBar_; }

protected:
    void LayoutControls(const wxSize& client) override;
    void UpdateControls() override;

private:
    std::unique_ptr<tarnok::library::CUserLabelViewPro> controller_;
    wxTextCtrl* search_ = nullptr;
    wxButton* searchButton_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
};

// The two panes docked on the left of the frame, with the frame's document
// list behind them; returned for the frame to keep.
struct LibraryPanes {
    CUserLabelView* mine = nullptr;
    CSysLabelView* preset = nullptr;
    std::unique_ptr<tarnok::library::LibraryDialogs> dialogs;
    std::unique_ptr<tarnok::library::LibraryDocuments> documents;
};
LibraryPanes DockLibraryPanes(CMainFrame& frame, CQOVClientApp& app, tarnok::DialogService& messages);

}  // namespace tarnok
