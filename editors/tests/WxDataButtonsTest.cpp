// The editors' buttons that open the data layer's dialogs (data field, serial
// number, format rule), pressed for real under Xvfb in a barcode editor: each
// data dialog comes up, is answered with real input and closed with its OK, and
// the editor shows what it chose. Screenshots: editor_data_*.png.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>

#include "core/TextHelpers.h"
#include "data/entry/FormatDialogs.h"
#include "data/entry/views/DataViews.h"
#include "editors/BarcodeWizard.h"
#include "editors/EditorIds.h"
#include "editors/tests/WxTestSupport.h"
#include "editors/wx/WxEditorDialogFactory.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/framework/WxText.h"
#include "platform/win/System.h"
#include "printing/DBFlowHelper.h"

using tarnok::CBarcodeWizard;
using namespace editors;
using namespace editors::test;

namespace {

// A real click on a list row.
void ClickRow(wxDialog& d, int listId, long row) {
    auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(listId));
    ASSERT_NE(list, nullptr);
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(row, r));
    ClickAt(list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2)));
}

// The dialog's OK, through the button's own event, as a click on it delivers it.
void PressOk(wxDialog& d) { EXPECT_TRUE(wxdialogtest::Click(d, wxID_OK)); }

void Shot(wxDialog& d, const std::string& name) {
    d.Raise();
    EXPECT_TRUE(wxtest::PumpUntil([&] { return d.IsShownOnScreen(); })) << name;
    Screenshot(d, "data_" + name);
}

}  // namespace

TEST(WxDataButtons, EachButtonOpensItsDataDialogAndTakesItsAnswer) {
    // A program folder of the test's own, holding one serial-number definition.
    char tmpl[] = "/tmp/editor-data-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    win::SetProgramFolderOverride(tmpl);
    tarnok::FlowNO flow;
    flow.FID = u"F1";
    flow.FName = u"批次";
    flow.FPrefix = u"LOT";
    flow.FIndex = flow.FIndexMin = 1;
    ASSERT_TRUE(tarnok::DBFlowHelper::GetInstance()->Insert(flow));

    editors::WxEditorDialogFactory factory(static_cast<wxWindow*>(nullptr));
    CBarcodeWizard w(1, {{u"品名", u"商品名称"}, {u"批号", u"生产批号"}}, 203);
    struct Step {
        int enable, button;  // the check box that enables the button, and the button
        const char* title;   // the data dialog it opens
        std::function<void(wxDialog&)> answer;
        int shownId;  // where the editor shows the answer
        std::u16string expected;
        bool seen = false;
        std::u16string shown;
    } steps[] = {
        {ids::kDataSourceCheck, ids::kPickDataField, "数据源列表",
         [](wxDialog& d) {
             ClickRow(d, tarnok::kDataItemList, 1);
             Shot(d, "fields");
             PressOk(d);
         },
         ids::kDataSourceName, u"批号"},
        {CBarcodeWizard::kSerialCheck, ids::kPickSerial, "流水因子列表",
         [](wxDialog& d) {
             ClickRow(d, tarnok::kFlowListView, 0);
             Shot(d, "serials");
             PressOk(d);
         },
         ids::kSerialName, u"批次"},
        {CBarcodeWizard::kFormatCheck, ids::kFormatButton, "格式串编辑",
         [](wxDialog& d) {
             auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(tarnok::kFormatTextEdit));
             ASSERT_NE(edit, nullptr);
             edit->SetFocus();
             Pump(50);
             edit->SelectAll();
             wxUIActionSimulator().Text("{0}-X");
             Pump(100);
             Shot(d, "format");
             PressOk(d);
         },
         ids::kFormatText, u"{0}-X"},
    };
    wxdialogtest::NextDialog driver;
    std::u16string contentShown;
    const int rc = RunDialog(w, {[&](WxDialogHost& h) {
                                 for (Step& step : steps) {
                                     Click(h, step.enable);
                                     driver.Expect(step.title, step.answer);
                                     Click(h, step.button);
                                     step.seen = driver.seen;
                                     step.shown = h.GetText(step.shownId);
                                 }
                                 contentShown = h.GetText(CBarcodeWizard::kContent);
                                 Screenshot(h, "data_buttons_editor");
                             }});
    EXPECT_EQ(rc, IDCANCEL);
    for (const Step& step : steps) {
        EXPECT_TRUE(step.seen) << step.title;
        EXPECT_EQ(step.shown, step.expected) << step.title;
    }
    EXPECT_EQ(tarnok::WideStringToUtf8(contentShown).rfind("LOT", 0), 0u) << "the next number as sample";

    win::SetProgramFolderOverride("");
    std::filesystem::remove_all(tmpl);
}
