#include <fstream>

#include "core/JsonUtil.h"
#include "data/CDataDlg.h"
#include "data/tests/DataTestSupport.h"
#include "platform/db/Xls.h"

namespace {

using namespace tarnok;
using datatest::U8;
using datatest::W;

class DataEntryTest : public datatest::ProgramFolderTest {
protected:
    Json::Value Result(CDataDlg& dlg) {
        dlg.OnOK();
        Json::Value v;
        EXPECT_TRUE(ParseJson(dlg.ResultRows, v));
        return v;
    }
    ScriptedDialogService ui_;
};

TEST_F(DataEntryTest, TypedRowsNumberThemselvesAndKeepOrResetTheEditor) {
    CDataDlg dlg(ui_);
    dlg.FieldNames = {u"A", u"B", u"A"};
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.formPage.list.Fields(), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(Result(dlg), Json::Value(Json::arrayValue));  // no row: the empty array
    dlg.formPage.editorValues = {u"1", u"甲"};
    dlg.formPage.OnReset();  // the editor keeps its values
    EXPECT_EQ(dlg.formPage.editorValues[1], u"甲");
    dlg.formPage.editorValues[0] = u"2";
    dlg.formPage.OnAdd();  // the editor is emptied
    EXPECT_EQ(dlg.formPage.editorValues, (std::vector<std::u16string>{u"", u""}));
    dlg.formPage.OnAdd();
    dlg.formPage.list.selection = 1;
    dlg.formPage.list.DeleteSelected(ui_);
    EXPECT_EQ(ui_.Last(), u"您确定删除行[2]吗");
    Json::Value rows = Result(dlg);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["B"].asString(), "甲");
    EXPECT_EQ(dlg.formPage.list.rows[1].number, u"3");  // the other rows keep their numbers

    CDataDlg none(ui_);
    none.OnInitDialog();
    none.formPage.OnAdd();
    none.formPage.OnAdd();
    none.formPage.OnReset();  // no editor row: nothing
    rows = Result(none);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["#"].asInt(), 2);
    none.tab = 1;
    none.filePage.OnTemplate();
    EXPECT_EQ(ui_.Last(), u"此标签为静态标签，无需使用模板！");
}

TEST_F(DataEntryTest, TheTemplateRoundTripsAndSheetsImportByExactColumnName) {
    CDataDlg dlg(ui_);
    dlg.FieldNames = {u"品名", u"数量", u"B"};
    dlg.OnInitDialog();
    dlg.tab = 1;
    // The template: one sheet "Sheet1" whose first row holds the field names, replacing an old file.
    std::string tpl = Path("template.xls");
    std::ofstream(tpl) << "old";
    ui_.savePaths = {W(tpl)};
    dlg.filePage.OnTemplate();
    EXPECT_TRUE(ui_.shown.empty()) << U8(ui_.Last());
    EXPECT_EQ(ui_.fileSpecs.back().fileName, u"template.xls");
    ui_.openPaths = {W(tpl)};
    dlg.filePage.OnImport();
    EXPECT_EQ(dlg.filePage.sheets, std::vector<std::u16string>{u"Sheet1"});
    db::XlsWorkbook wb;
    db::Error e;
    ASSERT_TRUE(wb.Open(tpl, e));
    auto rs = wb.OpenSheet("Sheet1", e);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->FieldName(0), "品名");
    EXPECT_TRUE(rs->IsEOF());
    // A sheet without data rows leaves the list unchanged.
    dlg.filePage.list.Append();
    dlg.filePage.OnSheetClicked(0);
    EXPECT_EQ(dlg.filePage.list.rows.size(), 1u);

    // A filled workbook: "b" does not match "B"; "数量" numbers become texts; the sheet list is per workbook.
    std::string data = Path("data.xls");
    ASSERT_TRUE(db::WriteXlsWorkbook(data,
                                     {{"库存",
                                       {{{"品名"}, {"b"}, {"数量", 0, false}, {"多余"}},
                                        {{"螺丝"}, {"x"}, {"", 12, true}, {"?"}},
                                        {{"螺母"}, {"y"}, {"", 2.5, true}, {"?"}}}},
                                      {"Empty", {}}},
                                     e))
        << e.description;
    ui_.openPaths = {W(data)};
    dlg.filePage.OnImport();
    EXPECT_EQ(dlg.filePage.sheets, (std::vector<std::u16string>{u"库存", u"Empty"}));
    dlg.filePage.OnSheetClicked(0);
    Json::Value rows = Result(dlg);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["品名"].asString(), "螺丝");
    EXPECT_EQ(rows[0]["数量"].asString(), "12");
    EXPECT_EQ(rows[1]["数量"].asString(), "2.5");
    EXPECT_EQ(rows[0]["B"].asString(), "");
    // OK on the file page returns its rows even when the typed page has rows too.
    dlg.formPage.OnAdd();
    EXPECT_EQ(Result(dlg).size(), 2u);
    // A file that is not a workbook: the page is unchanged.
    std::ofstream(Path("junk.xls")) << "junk";
    ui_.openPaths = {W(Path("junk.xls"))};
    dlg.filePage.OnImport();
    EXPECT_EQ(U8(ui_.Last()).rfind("连接失败！", 0), 0u);
    EXPECT_EQ(dlg.filePage.sheets.size(), 2u);
}

}  // namespace
