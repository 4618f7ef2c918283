#pragma once
// The windows dialog ("窗口(&W)...", command 132): the open label windows in
// the order of their tabs, with activate, save and close for the chosen ones.
// This is the dialog's logic; the frame lends it its windows through
// LabelWindows and the wx view only shows it.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

struct LabelWindowEntry {
    uint64_t id = 0;  // stable while the window is open
    std::u16string title;
    bool modified = false;
};

// What the frame offers the dialog.
class LabelWindows {
public:
    virtual ~LabelWindows() = default;
    virtual std::vector<LabelWindowEntry> Windows() = 0;
    virtual uint64_t ActiveWindow() = 0;  // 0 when none is active
    virtual void ActivateWindow(uint64_t id) = 0;
    virtual bool SaveWindow(uint64_t id) = 0;
    // Closes the window with its label's save question; false when it stays open.
    virtual bool CloseWindow(uint64_t id) = 0;
};

class CWindowsManagerDlg {
public:
    // Control ids of the view (window tests drive them).
    static constexpr int kList = 14500, kActivate = 14501, kSave = 14502, kClose = 14503, kOk = 1;
    static constexpr const char16_t* kTitle = u"窗口";
    static constexpr const char16_t* kActivateText = u"激活(&A)";
    static constexpr const char16_t* kSaveText = u"保存(&S)";
    static constexpr const char16_t* kCloseText = u"关闭窗口(&C)";
    static constexpr const char16_t* kOkText = u"确定";

    explicit CWindowsManagerDlg(LabelWindows& windows) : windows_(windows) {}

    // Lists the windows with the active one chosen.
    void OnInitDialog();
    const std::vector<LabelWindowEntry>& Items() const { return items_; }
    // The row texts: a changed label carries a "*" after its title.
    std::vector<std::u16string> ItemTexts() const;
    // Chosen rows, by index into Items().
    std::vector<int> selection;

    bool ActivateEnabled() const { return selection.size() == 1; }
    bool SaveEnabled() const { return !selection.empty(); }
    bool CloseEnabled() const { return !selection.empty(); }

    // Activates the one chosen window; true when the dialog then ends.
    bool OnActivate();
    // Saves each chosen label; the list follows new titles.
    void OnSave();
    // Closes each chosen window (a label kept open at its save question stays
    // listed); true when no window is left, so the dialog ends.
    bool OnClose();

private:
    std::vector<uint64_t> ChosenIds() const;
    void Relist(const std::vector<uint64_t>& keep);

    LabelWindows& windows_;
    std::vector<LabelWindowEntry> items_;
};

}  // namespace tarnok
