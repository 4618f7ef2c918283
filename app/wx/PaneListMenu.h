#pragma once
// The View menu's "工具栏和停靠窗口(&T)" submenu (59392): the toolbars, then
// the docking panes, that the frame's wxAuiManager holds, each with a check
// mark while it is shown; choosing one shows or hides it. The list is read
// from the manager every time the menus open, so panes docked later appear
// without any change here.

#include <wx/aui/framemanager.h>
#include <wx/string.h>

#include <vector>

class wxFrame;
class wxMenu;

namespace tarnok {

struct PaneMenuEntry {
    wxString name;     // the pane's name in the manager
    wxString caption;  // the menu text
    bool shown = false;
    bool toolbar = false;
};

// The entries of the submenu: toolbars first, then panes, each group in the
// manager's order; the centre pane and panes without a caption are not listed.
std::vector<PaneMenuEntry> PaneMenuEntries(const wxAuiPaneInfoArray& panes);

// Fills menu with the entries of manager's panes (first item id: kPaneMenuFirst).
inline constexpr int kPaneMenuFirst = 31000;
void FillPaneListMenu(wxMenu& menu, wxAuiManager& manager);

// Fills every submenu with the command id 59392 of the frame's menu bar each
// time a menu opens.
void AttachPaneListMenu(wxFrame& frame, wxAuiManager& manager);

}  // namespace tarnok
