// The designer library's windows under Xvfb with real keys: the search
// dialog (an empty box is refused and the dialog stays, blanks are accepted
// as words, Escape cancels) and the context menu of the dialog service.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "addin/host/DesignerLibraryDialogsWx.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/dialogs/testing/WxDialogDriver.h"

namespace {

using tarnok::CQOVSearch;
using wxdialogtest::Click;
using wxdialogtest::WhenModal;

// Types into the box with the keyboard once it has the focus.
void TypeIntoBox(wxDialog& dlg, const char* text) {
    auto* box = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CQOVSearch::IDC_WORDS));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wxtest::FocusInto(box));
    wxUIActionSimulator keys;
    keys.Text(text);
    ASSERT_TRUE(wxtest::PumpUntil([&] { return box->GetValue() == wxString::FromUTF8(text); }));
}

TEST(SearchDialogWindowTest, EmptyIsRefusedBlanksAreWords) {
    tarnok::ScriptedDialogService ui;
    CQOVSearch search(ui);
    WhenModal driver(CQOVSearch::IDD, [&](wxDialog& dlg) {
        EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("请输入搜索词"));
        Click(dlg, wxID_OK);
        EXPECT_EQ(ui.Last(), u"请输入搜索词！");
        EXPECT_EQ(ui.shown.back().controlId, CQOVSearch::IDC_WORDS);
        ASSERT_TRUE(dlg.IsModal());
        TypeIntoBox(dlg, "  ");
        wxdialogtest::Snapshot(dlg, "addin_search_dialog");
        Click(dlg, wxID_OK);
    });
    EXPECT_TRUE(tarnok::RunSearchDialog(nullptr, search));
    EXPECT_EQ(search.searchWords, u"  ");
}

TEST(SearchDialogWindowTest, EscapeCancels) {
    tarnok::ScriptedDialogService ui;
    CQOVSearch search(ui);
    WhenModal driver(CQOVSearch::IDD, [&](wxDialog& dlg) {
        TypeIntoBox(dlg, "Box");
        // Esc again, with the box focused, should the key reach the screen before the box has it.
        ASSERT_TRUE(wxtest::GiveUntil([] { wxUIActionSimulator().Char(WXK_ESCAPE); },
                                      [&] { return !dlg.IsModal(); }, dlg.FindWindow(CQOVSearch::IDC_WORDS)));
    });
    EXPECT_FALSE(tarnok::RunSearchDialog(nullptr, search));
    EXPECT_TRUE(search.searchWords.empty());
    EXPECT_TRUE(ui.shown.empty());
}

TEST(DesignerLibraryMenuWindowTest, PopupMenuAnswersTheChosenCommandOrNothing) {
    wxFrame frame(nullptr, wxID_ANY, "menu", wxPoint(100, 100), wxSize(300, 200));
    frame.Show();
    ASSERT_TRUE(wxtest::PumpUntil([&] { return frame.IsShownOnScreen(); }));
    tarnok::WxDialogService service(&frame);
    const std::vector<tarnok::PopupMenuEntry> entries{{20014, u"类别管理"}, {20013, u"刷新"}};
    // Keys once the menu is open: the second item, or Escape.
    std::vector<int> keys;
    frame.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) {
        frame.CallAfter([&] {
            wxdialogtest::Settle();
            wxUIActionSimulator sim;
            for (int key : keys) sim.Char(key);
        });
    });
    const wxPoint at = frame.ClientToScreen(wxPoint(20, 20));
    keys = {WXK_DOWN, WXK_DOWN, WXK_RETURN};
    EXPECT_EQ(service.PopupMenu(entries, at.x, at.y), 20013);
    keys = {WXK_ESCAPE};
    EXPECT_EQ(service.PopupMenu(entries, at.x, at.y), 0);
}

}  // namespace
