// Every data dialog opens under Xvfb, is drawn, and closes through its OK button
// (or its cancel button or close box where it has no OK); a screenshot of each is kept as an artifact.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>

#include "core/JsonUtil.h"
#include "data/DataSetFile.h"
#include "data/QuerySchemeFile.h"
#include "data/StringSet.h"
#include "data/tests/DataTestSupport.h"
#include "data/wx/ButtonListCtrl.h"
#include "data/wx/Views.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/framework/tests/WxTestSupport.h"

namespace {

using namespace tarnok;
using datatest::U8;
using datatest::W;

using wxdialogtest::RunAndPress;
using wxdialogtest::Settle;

// Thin wrapper so the lambdas below read as waits; each result is checked with EXPECT_TRUE.
bool WaitFor(const std::function<bool()>& condition) { return wxtest::PumpUntil(condition); }

// Each test gets a program folder with one data source, Stock, built from kStockScript, one data
// set file over it and a query scheme bound to that set; dialog messages go to ui_ instead of real
// boxes.
class DataViewsTest : public datatest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Installed before any view is built so every message the views show lands in ui_;
        // TearDown removes it so no later test keeps a pointer to this fixture's member.
        SetDataDialogServiceOverride(&ui_);
        MakeSource("Stock", datatest::kStockScript);
        ASSERT_TRUE(EnsureDataFolder(sets_));
        // The set 库存 selects every Stock row and lists two fields, Name and Qty.
        ASSERT_TRUE(
            WriteDataFile(JoinDataPath(sets_, u"库存.json"),
                          DataSetFileText(u"Stock", u"SELECT * FROM Stock", {{u"Name", 200}, {u"Qty", 3}})));
        schemePath_ = W(Path("label.ini"));
        // The scheme binds the label field 品名 to the set's Name column; through this binding the
        // solution dialog finds the set and its two fields.
        ASSERT_TRUE(QuerySchemeFile(schemePath_)
                        .WriteBinding({JoinDataPath(sets_, u"库存.json"), {{u"品名", u"Name"}}}));
    }
    void TearDown() override {
        SetDataDialogServiceOverride(nullptr);
        ProgramFolderTest::TearDown();
    }
    std::u16string schemePath_;
    ScriptedDialogService ui_;
};

TEST_F(DataViewsTest, TheQuerySchemeDialogRunsItsQueryOnOk) {
    SolutionView v(nullptr, schemePath_);
    // The fields come from the bound set; index 1 below is Qty.
    ASSERT_EQ(v.ctl.fields.size(), 2u);
    int r = RunAndPress(v, "query_scheme_dialog", wxID_OK, [&v] {
        // A condition typed through the widgets: Qty 大于 5.
        auto* field = static_cast<wxChoice*>(v.FindWindow(CSolutionDlg::IDC_FIELD));
        field->SetSelection(1);
        // SetSelection raises no event, so the choice event is sent by hand for the view to react
        // to the new field.
        wxCommandEvent e(wxEVT_CHOICE, CSolutionDlg::IDC_FIELD);
        e.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(e);
        auto* compare = static_cast<wxChoice*>(v.FindWindow(CSolutionDlg::IDC_COMPARE));
        compare->SetSelection(compare->FindString(wxString::FromUTF8("大于")));
        wxCommandEvent c(wxEVT_CHOICE, CSolutionDlg::IDC_COMPARE);
        c.SetEventObject(compare);
        compare->GetEventHandler()->ProcessEvent(c);
        // ChangeValue raises no text event; the test relies on the add command to pick up the
        // typed value.
        static_cast<wxTextCtrl*>(v.FindWindow(CSolutionDlg::IDC_VALUE))->ChangeValue("5");
        wxWindow* add = v.FindWindow(CSolutionDlg::IDC_ADD_CONDITION);
        wxCommandEvent a(wxEVT_BUTTON, CSolutionDlg::IDC_ADD_CONDITION);
        a.SetEventObject(add);
        add->GetEventHandler()->ProcessEvent(a);
        // One list row shows the add accepted the condition and the view mirrored it.
        EXPECT_EQ(static_cast<wxListCtrl*>(v.FindWindow(CSolutionDlg::IDC_CONDITIONS))->GetItemCount(), 1);
    });
    EXPECT_EQ(r, wxID_OK) << U8(ui_.Last());
    // ResultRows is filled by the query that OK runs with the condition added above.
    EXPECT_EQ(v.ctl.ResultRows.RowCount(), 3u);  // Qty 10, 120 and 7
}

TEST_F(DataViewsTest, TheDataSetDialogsOpenAndClose) {
    {
        DataSetView v(nullptr, 1, sources_, sets_);
        ASSERT_EQ(v.ctl.rows.size(), 1u);
        int r = RunAndPress(v, "data_set_list_pick", wxID_OK, [&v] {
            // The pick reads this selection on OK; SetItemState changes it without any click.
            static_cast<wxListCtrl*>(v.FindWindow(CDataSetDlg::IDC_LIST))
                ->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        });
        EXPECT_EQ(r, wxID_OK);
        EXPECT_EQ(v.ctl.ChosenName, u"库存");
        EXPECT_EQ(v.ctl.ChosenFields.size(), 2u);
    }
    {
        DataSetEditorView v(nullptr, sources_, sets_, JoinDataPath(sets_, u"库存.json"), u"库存");
        // Start runs after construction; a sourceSelection of 0 shows the set's source was found
        // as the only source.
        v.Start();
        EXPECT_EQ(v.ctl.sourceSelection, 0);
        EXPECT_EQ(RunAndPress(v, "data_set_editor", wxID_CANCEL), wxID_CANCEL);
    }
    {
        PreviewView v(nullptr, DataSourceConnection(SourcePath("Stock")), u"SELECT * FROM Stock");
        // The preview query has already run, filling the grid with the Stock rows before the
        // dialog opens.
        EXPECT_EQ(static_cast<wxListCtrl*>(v.FindWindow(CDataSetPreviewDlg::IDC_GRID))->GetItemCount(), 4);
        EXPECT_EQ(RunAndPress(v, "data_set_preview", wxID_CANCEL), wxID_CANCEL);
    }
    {
        DataSourceView v(nullptr, sources_);
        auto* list = static_cast<wxListCtrl*>(v.FindWindow(CDataSourceDlg::IDC_LIST));
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_NE(list->GetImageList(wxIMAGE_LIST_SMALL), nullptr);  // the icon table is linked in
        EXPECT_EQ(RunAndPress(v, "data_source_list", wxID_CANCEL), wxID_CANCEL);
    }
}

TEST_F(DataViewsTest, TheEntryAndSmallDialogsCloseWithOk) {
    {
        // Each field name becomes a row of the editor; column 1 of that row holds its value.
        DataView v(nullptr, {u"品名", u"数量"});
        int r = RunAndPress(v, "print_data_dialog", wxID_OK, [&v] {
            // The value cells typed into in place.
            auto* editor = static_cast<CButtonListCtrl*>(v.FindWindow(CDataFormPage::IDC_EDITOR));
            const char* values[] = {"螺丝", "3"};
            for (int row = 0; row < 2; ++row) {
                editor->BeginCellEdit(row, 1);
                // The in-place edit is the list's child with id 0; ChangeValue then
                // EndCellEdit(false) commits the text as typing and Enter would.
                static_cast<wxTextCtrl*>(editor->FindWindow(0))->ChangeValue(wxString::FromUTF8(values[row]));
                editor->EndCellEdit(false);
            }
            wxWindow* add = v.FindWindow(CDataFormPage::IDC_ADD);
            wxCommandEvent a(wxEVT_BUTTON, CDataFormPage::IDC_ADD);
            a.SetEventObject(add);
            // The add command stores the typed values as one record; only that record is expected
            // in ResultRows.
            add->GetEventHandler()->ProcessEvent(a);
        });
        EXPECT_EQ(r, wxID_OK);
        Json::Value rows;
        ASSERT_TRUE(ParseJson(v.ctl.ResultRows, rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["品名"].asString(), "螺丝");
    }
    {
        ArrayEditView v(nullptr, u"[\"a\",\"b\"]");
        // Shown and closed with no edits, the text must still parse to the same two members.
        EXPECT_EQ(RunAndPress(v, "set_editor", wxID_OK), wxID_OK);
        std::vector<std::u16string> m;
        ASSERT_TRUE(ParseStringSet(v.ctl.Text, m));
        EXPECT_EQ(m, (std::vector<std::u16string>{u"a", u"b"}));
    }
    {
        DataLinkView v(nullptr, W("Provider=SQLite;Data Source=" + Path("Stock.db")));
        EXPECT_EQ(RunAndPress(v, "data_link", wxID_OK), wxID_OK);
        // An SQLite link must come back unchanged after a show and OK.
        EXPECT_EQ(v.ctl.Result, W("Provider=SQLite;Data Source=" + Path("Stock.db")));
    }
    {
        NameView v(nullptr, {u"库存"});
        int r = RunAndPress(v, "name_dialog", wxID_OK, [&v] {
            // A name not in the taken list is accepted and copied to Name.
            static_cast<wxTextCtrl*>(v.FindWindow(NameView::kIdName))
                ->ChangeValue(wxString::FromUTF8("新库存"));
        });
        EXPECT_EQ(r, wxID_OK);
        EXPECT_EQ(v.Name, u"新库存");
    }
    {
        DataSourceFormatView v(nullptr, u"{\n   \"品名\" : \"螺丝\"\n}");
        EXPECT_EQ(RunAndPress(v, "data_source_format", wxID_OK), wxID_OK);
    }
}

TEST_F(DataViewsTest, ConditionValuesAreEditedInPlaceAndSetCellsOpenTheSetEditor) {
    SolutionView v(nullptr, schemePath_);
    // Rows set straight on the controller; the second uses the set-membership operator and a set
    // value, which gives its value cell a button.
    v.ctl.conditions = {{u"", u"Qty", u"大于", u"5", u"", u"与", 3},
                        {u"", u"Name", u"包含在集合内", u"[\"a\"]", u"", u"", 200}};
    int r = RunAndPress(v, "query_scheme_in_place", wxID_CANCEL, [&v] {
        // The view mirrors the rows after any command; a clear of nothing does just that.
        wxWindow* none = v.FindWindow(CSolutionDlg::IDC_DELETE_PARAM);
        wxCommandEvent c(wxEVT_BUTTON, CSolutionDlg::IDC_DELETE_PARAM);
        c.SetEventObject(none);
        // The event is handled at once, so the list already holds both rows on the next line.
        none->GetEventHandler()->ProcessEvent(c);
        auto* list = static_cast<CButtonListCtrl*>(v.FindWindow(CSolutionDlg::IDC_CONDITIONS));
        ASSERT_EQ(list->GetItemCount(), 2);
        list->BeginCellEdit(0, 1);  // a read-only column starts nothing
        EXPECT_FALSE(list->IsEditing());
        list->BeginCellEdit(0, 3);
        ASSERT_TRUE(list->IsEditing());
        auto* edit = static_cast<wxTextCtrl*>(list->FindWindow(0));
        ASSERT_NE(edit, nullptr);
        edit->ChangeValue("7");
        list->EndCellEdit(false);
        EXPECT_EQ(v.ctl.conditions[0].value, u"7");
        list->BeginCellEdit(0, 3);
        static_cast<wxTextCtrl*>(list->FindWindow(0))->ChangeValue("9");
        list->EndCellEdit(true);  // Esc restores the cell's former text
        EXPECT_EQ(v.ctl.conditions[0].value, u"7");
        std::u16string asked;
        // editButtonCell receives the cell text and may replace it; returning true, as here, lets
        // the new text reach the controller.
        list->editButtonCell = [&asked](std::u16string& text) {
            asked = text;
            text = u"[\"b\"]";
            return true;
        };
        list->BeginCellEdit(1, 3);
        // Child id 1 is the button the set cell shows while it is being edited; clicking it calls
        // editButtonCell with the current value.
        wxWindow* dots = list->FindWindow(1);
        ASSERT_NE(dots, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, 1);
        click.SetEventObject(dots);
        dots->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(asked, u"[\"a\"]");
        EXPECT_EQ(v.ctl.conditions[1].value, u"[\"b\"]");
    });
    EXPECT_EQ(r, wxID_CANCEL);
}

TEST_F(DataViewsTest, TheDatePickerHandsBackTheChosenDayAtMidnight) {
    CDatePickerDlg v(nullptr);
    // OK without touching the calendar still hands back a day.
    EXPECT_EQ(RunAndPress(v, "date_picker", wxID_OK), wxID_OK);
    ASSERT_TRUE(v.PickedDay.has_value());
    EXPECT_EQ(*v.PickedDay % 86400, 0);  // TZ=UTC in tests
    CDatePickerDlg cancelled(nullptr);
    EXPECT_EQ(RunAndPress(cancelled, "date_picker_cancel", wxID_CANCEL), wxID_CANCEL);
    // Cancel leaves PickedDay empty.
    EXPECT_FALSE(cancelled.PickedDay.has_value());
}

// Real input through the X server: a click into the name box, typed text, a click on OK.
TEST_F(DataViewsTest, TheNameDialogTakesTypedInputAndRefusesATakenName) {
    NameView v(nullptr, {u"taken"});
    // CallAfter runs once ShowModal has entered its loop, so the simulated input reaches a dialog
    // that is shown and modal.
    v.CallAfter([this, &v] {
        Settle();
        wxUIActionSimulator sim;
        auto clickOn = [&sim](wxWindow* w) {
            // Ten pixels in from the left and halfway down lands inside the control whatever its
            // width.
            sim.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(10, w->GetSize().y / 2));
            Settle();
            sim.MouseClick();
            Settle();
        };
        auto* edit = static_cast<wxTextCtrl*>(v.FindWindow(NameView::kIdName));
        clickOn(edit);
        EXPECT_TRUE(WaitFor([edit] { return wxWindow::FindFocus() == edit; }));
        sim.Text("Taken");
        EXPECT_TRUE(WaitFor([edit] { return edit->GetValue() == "Taken"; }));
        // Each OK again should the click come before the dialog took input: until it is refused (a
        // second refusal says the same) or the dialog closes.
        wxtest::ClickUntil(v.FindWindow(wxID_OK), [&] { return !ui_.shown.empty() || !v.IsModal(); });
        // If the first OK already closed the dialog there is nothing left to type into; the checks
        // after ShowModal decide the outcome.
        if (!v.IsModal()) return;
        // Refused (names compare without letter case); the text stays for the user to change.
        edit->SetFocus();
        edit->SetInsertionPointEnd();
        EXPECT_TRUE(WaitFor([edit] { return wxWindow::FindFocus() == edit; }));
        sim.Text("2");
        EXPECT_TRUE(WaitFor([edit] { return edit->GetValue() == "Taken2"; }));
        wxtest::ClickUntil(v.FindWindow(wxID_OK), [&] { return !v.IsModal(); });
        // If OK never closed the dialog, ending it with wxID_ABORT lets ShowModal return, so the
        // test fails on r instead of hanging.
        if (v.IsModal()) v.EndModal(wxID_ABORT);
    });
    int r = v.ShowModal();
    // The refusal's message is the last one the scripted service recorded.
    EXPECT_EQ(ui_.Last(), u"名称已存在！");
    EXPECT_EQ(r, wxID_OK);
    EXPECT_EQ(v.Name, u"Taken2");
}

}  // namespace
