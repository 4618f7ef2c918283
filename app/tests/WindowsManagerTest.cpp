// The windows dialog's logic over a frame stand-in: the list in tab order with
// the active window chosen, the enable rules, activate, save and close (a
// label kept open at its save question stays listed).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/WindowsManager.h"

using tarnok::CWindowsManagerDlg;
using tarnok::LabelWindowEntry;
using tarnok::LabelWindows;

namespace {

// Starts with three label windows, of which 12 is both active and modified. It reacts like a frame
// would: a save clears the modified flag, and a close removes the entry unless its id is in kept,
// moving the active window to the first one left, or 0 when none are left.
struct FakeWindows : LabelWindows {
    std::vector<LabelWindowEntry> open{{11, u"甲", false}, {12, u"乙", true}, {13, u"丙", false}};
    uint64_t active = 12;
    std::vector<uint64_t> kept;  // windows whose close is refused
    std::vector<std::string> calls;

    std::vector<LabelWindowEntry> Windows() override { return open; }
    uint64_t ActiveWindow() override { return active; }
    void ActivateWindow(uint64_t id) override {
        calls.push_back("activate " + std::to_string(id));
        active = id;
    }
    bool SaveWindow(uint64_t id) override {
        calls.push_back("save " + std::to_string(id));
        for (auto& e : open)
            if (e.id == id) e.modified = false;
        return true;
    }
    bool CloseWindow(uint64_t id) override {
        calls.push_back("close " + std::to_string(id));
        if (std::find(kept.begin(), kept.end(), id) != kept.end()) return false;
        std::erase_if(open, [&](const LabelWindowEntry& e) { return e.id == id; });
        if (active == id) active = open.empty() ? 0 : open.front().id;
        return true;
    }
};

TEST(WindowsManager, ListsInTabOrderWithTheActiveChosenAndChangedMarked) {
    FakeWindows w;
    CWindowsManagerDlg dlg(w);
    dlg.OnInitDialog();
    // A modified window is listed with a trailing '*'. The initial selection is the index of the
    // active window: id 12 sits at index 1.
    EXPECT_EQ(dlg.ItemTexts(), (std::vector<std::u16string>{u"甲", u"乙*", u"丙"}));
    EXPECT_EQ(dlg.selection, std::vector<int>{1});

    struct Row {
        std::vector<int> chosen;
        bool activate, saveClose;
    };
    // Activate is enabled only with exactly one row chosen; save and close are enabled with one
    // row or more.
    for (const Row& r : {Row{{}, false, false}, Row{{0}, true, true}, Row{{0, 2}, false, true}}) {
        dlg.selection = r.chosen;
        EXPECT_EQ(dlg.ActivateEnabled(), r.activate) << r.chosen.size();
        EXPECT_EQ(dlg.SaveEnabled(), r.saveClose);
        EXPECT_EQ(dlg.CloseEnabled(), r.saveClose);
    }
    dlg.selection = {0, 2};
    EXPECT_FALSE(dlg.OnActivate()) << "two chosen: nothing to activate";
    dlg.selection = {2};
    EXPECT_TRUE(dlg.OnActivate());
    EXPECT_EQ(w.active, 13u);
}

TEST(WindowsManager, SaveAndCloseWorkOnTheChosenWindows) {
    FakeWindows w;
    w.kept = {13};  // the user keeps this one at its save question
    CWindowsManagerDlg dlg(w);
    dlg.OnInitDialog();
    dlg.selection = {1};
    dlg.OnSave();
    EXPECT_EQ(dlg.ItemTexts()[1], u"乙") << "saved: no longer marked";
    // After a save the list is rebuilt with the mark cleared, and the same row stays chosen.
    EXPECT_EQ(dlg.selection, std::vector<int>{1});

    dlg.selection = {1, 2};
    // Returns false because a window is still open. The calls show that close is tried on each
    // chosen window in list order, and the refused window 13 is still tried after 12 has gone.
    EXPECT_FALSE(dlg.OnClose());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"save 12", "close 12", "close 13"}));
    EXPECT_EQ(dlg.ItemTexts(), (std::vector<std::u16string>{u"甲", u"丙"}));
    // After the rebuild the kept window has moved from index 2 to index 1, and the selection
    // follows it there.
    EXPECT_EQ(dlg.selection, std::vector<int>{1}) << "the kept window stays chosen";

    w.kept.clear();
    dlg.selection = {0, 1};
    // Returns true once no window is left, which tells the caller to end the dialog.
    EXPECT_TRUE(dlg.OnClose()) << "no window left: the dialog ends";
    EXPECT_TRUE(dlg.Items().empty());
}

}  // namespace
