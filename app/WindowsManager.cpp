/*
 * Keeps a snapshot of the frame's windows in items_ and the chosen rows as indices into it. Each
 * action first turns the selection into window ids, then calls the frame, then Relist reads the
 * windows again and chooses rows by id, so rows that moved or disappeared are handled.
 */
#include "app/WindowsManager.h"

#include <algorithm>

namespace tarnok {

void CWindowsManagerDlg::OnInitDialog() { Relist({windows_.ActiveWindow()}); }

std::vector<std::u16string> CWindowsManagerDlg::ItemTexts() const {
    std::vector<std::u16string> out;
    for (const auto& e : items_) out.push_back(e.modified ? e.title + u"*" : e.title);
    return out;
}

std::vector<uint64_t> CWindowsManagerDlg::ChosenIds() const {
    std::vector<uint64_t> ids;
    for (int i : selection)
        if (i >= 0 && i < static_cast<int>(items_.size())) ids.push_back(items_[i].id);
    return ids;
}

void CWindowsManagerDlg::Relist(const std::vector<uint64_t>& keep) {
    items_ = windows_.Windows();
    selection.clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (std::find(keep.begin(), keep.end(), items_[i].id) != keep.end()) selection.push_back(i);
}

bool CWindowsManagerDlg::OnActivate() {
    if (!ActivateEnabled()) return false;
    const std::vector<uint64_t> ids = ChosenIds();
    if (ids.empty()) return false;
    // Only the first id is used. ids can be empty despite ActivateEnabled when the single index is
    // out of range.
    windows_.ActivateWindow(ids.front());
    return true;
}

void CWindowsManagerDlg::OnSave() {
    // The list is read again: a first save gives a label its name.
    const std::vector<uint64_t> ids = ChosenIds();
    for (uint64_t id : ids) windows_.SaveWindow(id);
    Relist(ids);
}

bool CWindowsManagerDlg::OnClose() {
    const std::vector<uint64_t> ids = ChosenIds();
    std::vector<uint64_t> kept;
    for (uint64_t id : ids)
        if (!windows_.CloseWindow(id)) kept.push_back(id);
    Relist(kept);
    // When every chosen window closed, the active window is chosen again so the list still has a
    // selection.
    if (selection.empty() && !items_.empty()) Relist({windows_.ActiveWindow()});
    return items_.empty();
}

}  // namespace tarnok
