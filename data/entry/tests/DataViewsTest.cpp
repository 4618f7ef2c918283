// The data dialogs as real wx windows under Xvfb: each opens, shows what a user would see
// (a screenshot under build/.../artifacts/) and closes through its own OK handling.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/entry/tests/FakeDataService.h"
#include "data/entry/tests/RecordingPrompter.h"
#include "data/entry/tests/WxTestSupport.h"
#include "data/entry/views/DataViews.h"
#include "platform/framework/WxText.h"

using namespace tarnok;
using namespace datatest;
namespace fs = std::filesystem;

// Uses a real SQLite Flow.db in a temporary folder, so the editor's save and the list's load go
// through DBFlowHelper. CreateTableIfMissing has to run before any dialog touches the store.
TEST(DataViews, SerialNumberDialogs) {
    TempDir t;
    DBFlowHelper store(Utf8StringToWide((t.dir / "Flow.db").string()));
    store.CreateTableIfMissing();
    RecordingPrompter p;

    // The editor saves a new definition and closes with OK.
    CFlowEditDlg edit(nullptr, true, nullptr, &p, &store);
    // RunModal runs the lambda while the dialog is modal. Clicking wxID_OK goes through the
    // dialog's own OK handling, which saves and ends the modal loop, so wxID_OK is what comes
    // back.
    EXPECT_EQ(RunModal(edit,
                       [&] {
                           Type(&edit, kFlowEditName, "批次号");
                           Type(&edit, kFlowEditPrefix, "LOT-");
                           Click(&edit, kFlowEditPreviewButton);
                           // The composition picture fills its place in "说明".
                           wxWindow* picture = edit.FindWindow(kFlowEditPicture);
                           ASSERT_NE(picture, nullptr);
                           EXPECT_TRUE(picture->IsShownOnScreen());
                           // A minimum width of 200 pixels shows that the layout gave the picture
                           // real room rather than collapsing it.
                           EXPECT_GE(picture->GetSize().x, 200);
                           Screenshot(&edit, "flow_edit");
                           Click(&edit, wxID_OK);
                       }),
              wxID_OK);
    // The save went to the store as a new definition.
    EXPECT_EQ(p.Last(), "message:新建成功！");

    // The list shows it; OK with nothing selected takes the only row.
    CFlowListDlg list(nullptr, true, &p, &store);
    EXPECT_EQ(RunModal(list,
                       [&] {
                           // Pumping events lets the list load and lay out before its cells are
                           // read.
                           Pump(100);
                           auto* view = dynamic_cast<wxListCtrl*>(list.FindWindow(kFlowListView));
                           ASSERT_EQ(view->GetItemCount(), 1);
                           EXPECT_EQ(view->GetItemText(0, 1), wxString::FromUTF8("批次号"));
                           // Column 8 shows the range as "min - max", here from the new-definition
                           // defaults 1 and 99999.
                           EXPECT_EQ(view->GetItemText(0, 8), "1 - 99999");
                           Screenshot(&list, "flow_list");
                           Click(&list, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(list.ChosenName(), u"批次号");
    // Only the prefix is checked, because the rest of the sample depends on the date format and
    // the counter.
    EXPECT_EQ(WideStringToUtf8(list.ChosenSample()).rfind("LOT-", 0), 0u);

    CFlowDateDlg date(u"%Y-%m-%d %A", nullptr, &p);
    EXPECT_EQ(RunModal(date,
                       [&] {
                           Click(&date, FlowDateController::kPreviewButton);
                           Screenshot(&date, "flow_date");
                           Click(&date, wxID_OK);
                       }),
              wxID_OK);
    // Preview does not alter the format, so OK returns the text passed in.
    EXPECT_EQ(date.Format(), u"%Y-%m-%d %A");
}

TEST(DataViews, SerialNumberListThroughTheWebBehindTheWaitDialog) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    fake.Set("GetFlows",
             TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":[{"FID":"W1","FName":"网络流水",
        "FPrefix":"N","FIndex":7,"FIndexLength":3,"FIndexMin":1,"FIndexMax":999,"FIndexStep":1,"FIndexType":0}]})"));
    DataService service;
    service.SetSession(fake.Session());
    RecordingPrompter p;
    // With no store, the list loads through the service. The call runs inside the real wait
    // dialog, so the row arrives after some event processing and PumpUntil polls for it instead of
    // a fixed Pump.
    CFlowListDlg list(nullptr, false, &p, nullptr, &service);  // the real wait dialog runs the call
    EXPECT_EQ(RunModal(list,
                       [&] {
                           auto* view = dynamic_cast<wxListCtrl*>(list.FindWindow(kFlowListView));
                           ASSERT_TRUE(PumpUntil([&] { return view->GetItemCount() == 1; }));
                           EXPECT_EQ(view->GetItemText(0, 1), wxString::FromUTF8("网络流水"));
                           Screenshot(&list, "flow_list_web");
                           Click(&list, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(list.ChosenId(), u"W1");
    // Prefix "N" plus index 7 padded to FIndexLength 3 gives "N007".
    EXPECT_EQ(list.ChosenSample(), u"N007");  // no date format in the reply: prefix and counter
    EXPECT_TRUE(p.shown.empty());
}

TEST(DataViews, FormatDialogs) {
    RecordingPrompter p;
    // Kind 2 takes a GS1 JSON list: type 0 entries carry a fixed value, and type 1 entries name a
    // variable. AddVariable gives 批号 the value A17, so the preview reads
    // "(01)06901234567892(10)A17".
    CFormatDlg gs(
        nullptr, 2,
        uR"([{"code":"01","type":0,"value":"06901234567892"},{"code":"10","type":1,"value":"批号"}])", &p);
    gs.AddVariable(u"批号", u"A17");
    EXPECT_EQ(RunModal(gs,
                       [&] {
                           auto* preview = dynamic_cast<wxTextCtrl*>(gs.FindWindow(kFormatGsPreview));
                           EXPECT_EQ(preview->GetValue(), "(01)06901234567892(10)A17");
                           Screenshot(&gs, "format_gs1");
                           Click(&gs, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(gs.Kind(), 2);

    CFormatDlg text(nullptr, 0, u"条码：{0}", &p);
    text.AddVariable(u"品名", u"苹果");
    // Replacing runVarEdit keeps the insert button from opening a real variable dialog: it sets
    // the name and reports OK, so {"品名"} is inserted at the caret, which was moved to the end.
    text.runVarEdit = [](VarEditController& c) { return c.name = u"品名", true; };
    EXPECT_EQ(RunModal(text,
                       [&] {
                           auto* edit = dynamic_cast<wxTextCtrl*>(text.FindWindow(kFormatTextEdit));
                           edit->SetInsertionPointEnd();
                           Click(&text, kFormatInsertVariable);
                           Screenshot(&text, "format_template");
                           Click(&text, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(WideStringToUtf8(text.Text()), "条码：{0}{\"品名\"}");

    // A refused OK keeps the dialog open with the input in place.
    CFormatDlg lua(nullptr, 1, u"", &p);
    EXPECT_EQ(RunModal(lua,
                       [&] {
                           // The first OK with an empty format is refused with a balloon, and the
                           // dialog stays modal. The sample button then gives the field content,
                           // so the second OK is accepted.
                           Click(&lua, wxID_OK);
                           EXPECT_TRUE(lua.IsModal());
                           EXPECT_EQ(p.Last(), "balloon:格式串不能为空！");
                           Click(&lua, kFormatLuaSampleButton);
                           Click(&lua, kFormatLuaManual);
                           Pump(200);
                           Screenshot(&lua, "format_lua");
                           Click(&lua, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(lua.Kind(), 1);

    const FormatVariables names = {{u"品名", u"x"}, {u"规格", u"y"}};
    // The combo lists the controller's variable names, and OK writes the chosen one back into
    // pick.name.
    VarEditController pick(names);
    CVarEditDlg var(nullptr, pick, &p);
    EXPECT_EQ(RunModal(var,
                       [&] {
                           dynamic_cast<wxComboBox*>(var.FindWindow(kVarEditCombo))
                               ->SetValue(wxString::FromUTF8("规格"));
                           Screenshot(&var, "format_var_edit");
                           Click(&var, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(pick.name, u"规格");

    const FormatVariables vars = {{u"批号", u"A"}};
    GsEditController add(vars);
    CGsEditDlg gsEdit(nullptr, add, &p);
    EXPECT_EQ(RunModal(gsEdit,
                       [&] {
                           // Choosing list row 1 yields code "01"; the typed fixed text comes back
                           // in gsEdit.fixed.
                           Select(&gsEdit, kGsEditList, 1);
                           Type(&gsEdit, kGsEditFixedText, "06901234567892");
                           Screenshot(&gsEdit, "format_gs_edit");
                           Click(&gsEdit, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(gsEdit.code, u"01");
    EXPECT_EQ(gsEdit.fixed, u"06901234567892");

    // The script joins 'v=' with field a of the JSON sample, so Run shows "v=7".
    LuaDebugController dbg(u"function format(d) return 'v=' .. (d.a or '') end", u"{\"a\":\"7\"}");
    CLuaDebugDlg debug(nullptr, dbg, &p);
    RunModal(debug, [&] {
        Click(&debug, kLuaDebugRun);
        auto* result = dynamic_cast<wxTextCtrl*>(debug.FindWindow(kLuaDebugResult));
        EXPECT_EQ(result->GetValue(), "v=7");
        Screenshot(&debug, "format_lua_debug");
        // This dialog ends with cancel, as its close button does, so RunModal's result is not
        // checked.
        debug.EndModal(wxID_CANCEL);  // "关闭"
    });
}

TEST(DataViews, DataFieldPicker) {
    TempDir t;
    std::ofstream(t.dir / "商品.json") << R"([{"name":"SKU","desc":"货号"},{"name":"Price","desc":"单价"}])";
    DataFieldList label;
    label.push_back(std::make_unique<DataField>(DataField{u"品名", u"名称"}));
    RecordingPrompter p;
    // One label field and one catalogue file give two tabs.
    CDataItemDlg picker(true, &label, u"", nullptr, &p, t.dir.string());
    EXPECT_EQ(RunModal(picker,
                       [&] {
                           auto* tabs = dynamic_cast<wxNotebook*>(picker.FindWindow(kDataItemTabs));
                           ASSERT_EQ(tabs->GetPageCount(), 2u);
                           tabs->SetSelection(1);
                           Pump(100);
                           Click(&picker, wxID_OK);
                           // OK on the file's tab with no row selected is refused with a message.
                           EXPECT_EQ(p.Last(), "message:请选择一个字段！");
                           // The file's rows are sorted by name (Price, SKU), so row 1 is SKU.
                           Select(&picker, kDataItemList, 1);
                           Screenshot(&picker, "data_item_picker");
                           Click(&picker, wxID_OK);
                       }),
              wxID_OK);
    EXPECT_EQ(picker.ChosenName(), u"SKU");
}
