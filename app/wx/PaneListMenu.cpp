/*
 * Rebuilds the pane-list submenu from the frame's wxAuiManager each time a menu opens, and toggles
 * a pane when an item is chosen. Filling and toggling both call PaneMenuEntries, so a menu id
 * minus kPaneMenuFirst is the same entry index in both, provided the panes have not changed in
 * between.
 */
#include "app/wx/PaneListMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <set>

#include "app/wx/CommandIds.h"

namespace tarnok {

namespace {
constexpr int kPaneListCommand = 59392;
// Caps the items, so ids run from 31000 to 31199, the same range the handler binds.
constexpr int kPaneMenuMax = 200;

// Shows or hides the pane of the entry that was chosen.
void TogglePane(wxAuiManager& manager, int index) {
    const std::vector<PaneMenuEntry> entries = PaneMenuEntries(manager.GetAllPanes());
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    wxAuiPaneInfo& pane = manager.GetPane(entries[index].name);
    if (!pane.IsOk()) return;
    pane.Show(!pane.IsShown());
    manager.Update();
}
}  // namespace

std::vector<PaneMenuEntry> PaneMenuEntries(const wxAuiPaneInfoArray& panes) {
    std::vector<PaneMenuEntry> bars, others;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& p = panes.Item(i);
        // The centre pane (the notebook) and uncaptioned panes get no entry.
        if (p.dock_direction == wxAUI_DOCK_CENTER || p.caption.empty()) continue;
        PaneMenuEntry e{p.name, p.caption, p.IsShown(), p.IsToolbar()};
        (e.toolbar ? bars : others).push_back(e);
    }
    // Toolbars come first, then the other panes, each group in manager order.
    bars.insert(bars.end(), others.begin(), others.end());
    return bars;
}

void FillPaneListMenu(wxMenu& menu, wxAuiManager& manager) {
    while (menu.GetMenuItemCount() > 0) menu.Destroy(menu.FindItemByPosition(0));
    const std::vector<PaneMenuEntry> entries = PaneMenuEntries(manager.GetAllPanes());
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kPaneMenuMax); ++i) {
        // A separator goes between the last toolbar and the first pane; with toolbar, toolbar,
        // pane it comes before item 2.
        if (i > 0 && !entries[i].toolbar && entries[i - 1].toolbar) menu.AppendSeparator();
        menu.AppendCheckItem(kPaneMenuFirst + static_cast<int>(i), entries[i].caption)
            ->Check(entries[i].shown);
    }
}

void AttachPaneListMenu(wxFrame& frame, wxAuiManager& manager) {
    // Each submenu is bound once, so repeated opens don't stack handlers; two handlers would
    // toggle a pane twice and leave it unchanged.
    auto bound = std::make_shared<std::set<wxMenu*>>();
    // The frame and manager are captured by reference and must outlive these handlers.
    frame.Bind(wxEVT_MENU_OPEN, [&frame, &manager, bound](wxMenuEvent& e) {
        e.Skip();
        wxMenuBar* bar = frame.GetMenuBar();
        wxMenuItem* item = bar ? bar->FindItem(WxIdOf(kPaneListCommand)) : nullptr;
        wxMenu* list = item ? item->GetSubMenu() : nullptr;
        // The list is filled as its parent menu opens, never while it is itself opening.
        if (!list || e.GetMenu() == list) return;
        FillPaneListMenu(*list, manager);
        // The choice is handled by the submenu itself, before the frame's command routing.
        if (bound->insert(list).second) {
            list->Bind(
                wxEVT_MENU,
                [&manager](wxCommandEvent& c) { TogglePane(manager, c.GetId() - kPaneMenuFirst); },
                kPaneMenuFirst, kPaneMenuFirst + kPaneMenuMax - 1);
        }
    });
}

}  // namespace tarnok
