/*
 * Tests the query dialog, which reads a label's binding from a scheme INI file, loads the bound
 * data set's fields, turns the condition rows into SQL, and maps the result columns to label
 * fields. BuildQueryStatement wraps the data-set SQL as a subquery under an alias made from the
 * number it is given, and adds a WHERE clause whose values are bound as parameters. RunQuery
 * checks the conditions, runs the statement, and fills ResultRows, with each entry of parameters
 * added to every record. Schemes of conditions and parameters are saved to and loaded from the
 * same INI file, and a damaged count there is reported.
 */
#include "core/JsonUtil.h"
#include "data/CArrayEditDlg.h"
#include "data/CSolutionDlg.h"
#include "data/DataSetFile.h"
#include "data/QueryRun.h"
#include "data/StringSet.h"
#include "data/tests/DataTestSupport.h"
#include "platform/win/IniEngine.h"

namespace {

using namespace tarnok;
using datatest::U8;
using datatest::W;

// A label bound to the data set "库存" over the data source "Stock", mapping the label
// fields 品名 and 数量 to the columns Name and Qty.
class SolutionTest : public datatest::ProgramFolderTest {
protected:
    // The source, the data-set file and the binding are written in this order, because the binding
    // names the data-set file.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        MakeSource("Stock", datatest::kStockScript);
        WriteDataSet("Stock", "SELECT * FROM Stock");
        schemePath_ = W(Path("Solution.ini"));
        QuerySchemeFile f(schemePath_);
        ASSERT_TRUE(
            f.WriteBinding({JoinDataPath(sets_, u"库存.json"), {{u"品名", u"Name"}, {u"数量", u"Qty"}}}));
    }
    // Rewrites the one data-set file; Guid is listed as a field although Stock has no such column.
    void WriteDataSet(const std::string& source, const std::string& sql) {
        ASSERT_TRUE(EnsureDataFolder(sets_));
        ASSERT_TRUE(WriteDataFile(JoinDataPath(sets_, u"库存.json"), DataSetFileText(W(source), W(sql),
                                                                                     {{u"Id", 3},
                                                                                      {u"Name", 200},
                                                                                      {u"Code", 129},
                                                                                      {u"Qty", 3},
                                                                                      {u"Price", 5},
                                                                                      {u"Note", 202},
                                                                                      {u"Guid", 72}})));
    }
    // Runs the query of the given conditions and parameters; the records, or null when the dialog stays open.
    Json::Value Run(CSolutionDlg& dlg) {
        // A false RunQuery means the dialog stays open, and Run then gives a null value.
        if (!dlg.RunQuery()) return Json::Value();
        return dlg.ResultRows.ToJson();
    }

    std::u16string schemePath_;
    ScriptedDialogService ui_;
    datatest::ScriptedDataDialogs dialogs_;
};

TEST_F(SolutionTest, TheTwoConditionQueryBindsItsValuesAndBuildsRecords) {
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    EXPECT_TRUE(ui_.shown.empty());
    ASSERT_EQ(dlg.fields.size(), 7u);
    EXPECT_EQ(dlg.schemes, std::vector<std::u16string>{kDefaultSchemeName});
    // ( Name 包含 螺 与   Qty 大于 5 )   — the example of the query execution.
    dlg.conditions = {{u"(", u"Name", u"包含", u"螺", u"", u"与", 200},
                      {u"", u"Qty", u"大于", u"5", u")", u"", 3}};
    dlg.parameters = {{u"$打印份数$", u"3"}};
    QueryStatement st;
    std::u16string msg;
    auto quote = [](const std::string& n) { return "\"" + n + "\""; };
    // The trailing semicolon of the data-set SQL is dropped, and the number 1700000000 becomes the
    // alias t_Temp1700000000.
    ASSERT_TRUE(
        BuildQueryStatement(u"SELECT * FROM Stock;", dlg.conditions, dlg.fields, 1700000000, quote, st, msg));
    EXPECT_EQ(
        st.sql,
        "SELECT * FROM (SELECT * FROM Stock) AS t_Temp1700000000 WHERE (\"Name\" LIKE ? AND \"Qty\" > ?)");
    ASSERT_EQ(st.params.size(), 2u);
    // The "contains" value is wrapped in '%' for LIKE, while the other value is bound as typed,
    // together with the condition's type.
    EXPECT_EQ(st.params[0].value, "%螺%");
    EXPECT_EQ(st.params[1].value, "5");
    EXPECT_EQ(st.params[1].type, 3);

    Json::Value rows = Run(dlg);
    ASSERT_TRUE(rows.isArray()) << U8(ui_.Last());
    ASSERT_EQ(rows.size(), 1u);  // 螺丝 M3 (10); 螺母 has only 5
    EXPECT_EQ(rows[0]["品名"].asString(), "螺丝 M3");
    EXPECT_EQ(rows[0]["数量"].asString(), "10");
    // Each record also carries every parameter as a field of its own.
    EXPECT_EQ(rows[0]["$打印份数$"].asString(), "3");
}

TEST_F(SolutionTest, ConditionsAreCheckedAgainstTheDataSetBeforeAnySqlIsBuilt) {
    std::vector<DataSetField> fields = {{u"Name", 200}, {u"Qty", 3}};
    auto quote = [](const std::string& n) { return "\"" + n + "\""; };
    struct Case {
        QueryCondition row;
        const char16_t* message;
    };
    // Each case must fail with its message before any SQL is built: unknown field, bad brackets, a
    // comparison or connector not in the dialog's lists, a connector on the last row, and a set
    // that does not parse.
    const Case cases[] = {
        {{u"", u"Name; DROP TABLE Stock", u"等于", u"a", u"", u"", 200},
         u"查询条件第1行无效：查询项目不是当前数据集的字段"},
        {{u"(x", u"Name", u"等于", u"a", u"", u"", 200}, u"查询条件第1行无效：括号不正确"},
        {{u"", u"Name", u"等于", u"a", u"))))) ", u"", 200}, u"查询条件第1行无效：括号不正确"},
        {{u"", u"Name", u"= 1 OR 1=1 --", u"a", u"", u"", 200}, u"查询条件第1行无效：比较关系不正确"},
        {{u"", u"Name", u"等于", u"a", u"", u"AND", 200}, u"查询条件第1行无效：逻辑连接不正确"},
        {{u"", u"Name", u"等于", u"a", u"", u"与", 200}, u"查询条件第1行无效：最后一个条件不能有逻辑连接"},
        {{u"", u"Name", u"包含在集合内", u"not json", u"", u"", 200}, u"查询条件第1行无效：集合为空"},
    };
    for (const auto& c : cases) {
        QueryStatement st;
        std::u16string msg;
        EXPECT_FALSE(BuildQueryStatement(u"SELECT 1", {c.row}, fields, 0, quote, st, msg)) << U8(c.message);
        EXPECT_EQ(msg, c.message);
    }
    // A set of a, b, a: two parameters; "为空" binds nothing; values keep "%" as typed.
    QueryStatement st;
    std::u16string msg;
    // The set a, b, a binds two values, so the duplicate is dropped; "为空" becomes IS NULL and
    // binds nothing.
    ASSERT_TRUE(BuildQueryStatement(
        u"SELECT 1",
        {{u"", u"Name", u"包含在集合内", WriteStringSet({u"a", u"b", u"a"}), u"", u"或", 200},
         {u"", u"Qty", u"为空", u"", u"", u"或", 3},
         {u"", u"Name", u"包含", u"50%", u"", u"", 200}},
        fields, 0, quote, st, msg))
        << U8(msg);
    EXPECT_EQ(
        st.sql,
        "SELECT * FROM (SELECT 1) AS t_Temp0 WHERE \"Name\" IN (?,?) OR \"Qty\" IS NULL OR \"Name\" LIKE ?");
    ASSERT_EQ(st.params.size(), 3u);
    // The '%' the user typed stays in the value, which is then wrapped in '%' like any other.
    EXPECT_EQ(st.params[2].value, "%50%%");
    // With no conditions, the statement has no WHERE clause.
    ASSERT_TRUE(BuildQueryStatement(u"SELECT 1", {}, fields, 5, quote, st, msg));
    EXPECT_EQ(st.sql, "SELECT * FROM (SELECT 1) AS t_Temp5");
}

TEST_F(SolutionTest, AFailingQueryShowsTheDatabaseErrorAndKeepsTheDialogOpen) {
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    // A value that is not a number for an integer column.
    dlg.conditions = {{u"", u"Qty", u"大于", u"many", u"", u"", 3}};
    EXPECT_TRUE(Run(dlg).isNull());
    EXPECT_TRUE(dlg.ResultRows.empty());
    EXPECT_NE(U8(ui_.Last()).find("many"), std::string::npos);
    // A data set whose SQL the database refuses.
    WriteDataSet("Stock", "SELECT * FROM Missing");
    // The data set is read by OnInitDialog, so a new dialog is needed to see the rewritten file.
    CSolutionDlg broken(schemePath_, ui_, dialogs_);
    broken.OnInitDialog();
    EXPECT_TRUE(Run(broken).isNull());
    EXPECT_NE(U8(ui_.Last()).find("Missing"), std::string::npos);
    // No record: its own message, dialog open.
    dlg.conditions = {{u"", u"Qty", u"大于", u"1000", u"", u"", 3}};
    EXPECT_TRUE(Run(dlg).isNull());
    EXPECT_EQ(ui_.Last(), u"查询不到相关数据！");
}

TEST_F(SolutionTest, ParametersTakeThePlaceOfColumnsAndMappingsMayBeEmpty) {
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    dlg.conditions = {{u"", u"Id", u"等于", u"2", u"", u"", 3}};
    // A parameter named after a column takes the column's place in the record.
    dlg.parameters = {{u"Name", u"固定"}};
    Json::Value rows = Run(dlg);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Name"].asString(), "固定");
    // The mapping 品名 to Name is left out of the record because the parameter Name took that
    // column's place.
    EXPECT_FALSE(rows[0].isMember("品名"));  // the mapping to Name is dropped
    // A NULL column gives an empty text.
    dlg.mapping = {{u"备注", u"Note"}};
    dlg.parameters.clear();
    rows = Run(dlg);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["备注"].asString(), "");
    // No usable mapping: asked; no keeps the dialog open, yes gives the empty array.
    dlg.mapping = {{u"x", u"Nowhere"}};
    ui_.answers = {MsgAnswer::No};
    EXPECT_TRUE(Run(dlg).isNull());
    EXPECT_EQ(ui_.Last(), u"标签与绑定的数据源映射关系异常，是否继续？");
    ui_.answers = {MsgAnswer::Yes};
    rows = Run(dlg);
    EXPECT_TRUE(rows.isArray() && rows.empty());
}

TEST_F(SolutionTest, SchemesSaveLoadAndTheDefaultEntryIsNeverTouched) {
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    dlg.OnSchemeClicked(0);  // the default entry: empty lists
    // The editors: a GUID field offers only the comparisons for every type.
    dlg.OnFieldChanged(6);
    EXPECT_EQ(dlg.compareChoices, (std::vector<std::u16string>{u"等于", u"不等于", u"包含在集合内",
                                                               u"不包含在集合内", u"为空", u"不为空"}));
    dlg.OnFieldChanged(1);  // Name, a text
    EXPECT_EQ(dlg.compareChoices.size(), 8u);
    dlg.OnAddCondition();
    EXPECT_EQ(ui_.Last(), u"请选择比较关系！");
    // The comparison is selected by its text, so the test does not depend on its index.
    auto pick = [&dlg](const char16_t* text) {
        auto it = std::find(dlg.compareChoices.begin(), dlg.compareChoices.end(), text);
        ASSERT_NE(it, dlg.compareChoices.end());
        dlg.OnCompareChanged(static_cast<int>(it - dlg.compareChoices.begin()));
    };
    pick(u"包含在集合内");
    // A set comparison shows the set button and hides the value box.
    EXPECT_TRUE(dlg.setShown && !dlg.valueShown);
    dlg.OnAddCondition();
    EXPECT_EQ(ui_.Last(), u"请设置比较值！");
    dialogs_.sets = {u"[\"螺母\",\n\"垫片 50%\"]"};
    // OnSetButton takes its value from the queued set editor.
    dlg.OnSetButton();
    dlg.connectorIndex = 2;
    dlg.OnAddCondition();
    dlg.OnFieldChanged(3);
    dlg.connectorIndex = 0;
    // "为空" disables the value box, and the condition is added with an empty value.
    pick(u"为空");
    EXPECT_FALSE(dlg.valueEnabled);
    dlg.OnAddCondition();
    ASSERT_EQ(dlg.conditions.size(), 2u);
    EXPECT_EQ(dlg.conditions[1].value, u"");
    dlg.paramName = u"$打印份数$";
    dlg.paramValue = u"2";
    dlg.OnAddParameter();
    dlg.paramName = u"$打印份数$";
    dlg.OnAddParameter();
    // A parameter name that already exists is refused.
    EXPECT_EQ(ui_.Last(), u"参数名已存在！");
    dlg.paramName = u"name";
    dlg.parameters.push_back({u"NAME", u"x"});
    // NAME and name count as the same parameter name.
    dlg.OnAddParameter();
    EXPECT_EQ(ui_.Last(), u"参数名已存在！");
    dlg.parameters.pop_back();

    // Saving with the default entry current asks for a name, which may not be the default's.
    dialogs_.names = {u"套件"};
    // With the default entry current, saving asks for a new name, and the default's name is passed
    // as taken.
    dlg.OnSave();
    ASSERT_EQ(dialogs_.takenAsked.size(), 1u);
    EXPECT_TRUE(IsDataNameTaken(kDefaultSchemeName, dialogs_.takenAsked[0]));
    EXPECT_EQ(dlg.schemes, (std::vector<std::u16string>{kDefaultSchemeName, u"套件"}));
    // Deleting the default entry is refused: the binding stays.
    dlg.OnSchemeClicked(0);
    dlg.OnDeleteScheme();
    EXPECT_EQ(ui_.Last(), u"默认方案不能删除！");

    // A new dialog reads the saved scheme back from the INI file.
    CSolutionDlg again(schemePath_, ui_, dialogs_);
    again.OnInitDialog();
    ASSERT_EQ(again.fields.size(), 7u);
    again.OnSchemeClicked(1);
    EXPECT_EQ(again.currentScheme, u"套件");
    ASSERT_EQ(again.conditions.size(), 2u);
    std::vector<std::u16string> members;
    ASSERT_TRUE(ParseStringSet(again.conditions[0].value, members));
    EXPECT_EQ(members, (std::vector<std::u16string>{u"螺母", u"垫片 50%"}));
    ASSERT_EQ(again.parameters.size(), 1u);
    Json::Value rows = Run(again);
    // Both set members match a row, so two records are returned, and each carries the saved
    // parameter.
    ASSERT_EQ(rows.size(), 2u) << U8(ui_.Last());
    EXPECT_EQ(rows[1]["品名"].asString(), "垫片 50%");
    EXPECT_EQ(rows[1]["$打印份数$"].asString(), "2");
    // Deleting a saved scheme asks by name.
    again.OnSchemeClicked(1);
    again.OnDeleteScheme();
    // The confirmation names the scheme; after it the list keeps only the default entry.
    EXPECT_EQ(ui_.shown[ui_.shown.size() - 1].text, u"您确定要删除方案【套件】？");
    EXPECT_EQ(again.schemes.size(), 1u);
}

TEST_F(SolutionTest, AMissingDataSourceIsToldOnceAndLeavesNoFields) {
    std::filesystem::remove(U8(SourcePath("Stock")));
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    // The missing source is reported exactly once, and no fields are loaded.
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.Last(), u"注意：当前数据集所绑定的数据源不存在！");
    EXPECT_TRUE(dlg.fields.empty());
    // Running the query then fails with the connection message.
    EXPECT_FALSE(dlg.RunQuery());
    EXPECT_EQ(ui_.Last(), u"数据库连接失败！");
}

// The set editor shows one member per line, joined by CRLF.
TEST(ArrayEditTest, OpensWithTheMembersAndWritesEveryLine) {
    CArrayEditDlg dlg(u"[\"a\", \"b\"]");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.edit, u"a\r\nb");
    dlg.edit = u"a\r\nb\r\na\r\n";
    dlg.OnOK();
    std::vector<std::u16string> m;
    ASSERT_TRUE(ParseStringSet(dlg.Text, m));
    // Each line is written: the repeated "a" is dropped, and the empty text after the last CRLF
    // becomes an empty member.
    EXPECT_EQ(m, (std::vector<std::u16string>{u"a", u"b", u""}));
    CArrayEditDlg bad(u"not json");
    bad.OnInitDialog();
    // Text that is not a JSON array opens an empty editor.
    EXPECT_TRUE(bad.edit.empty());
}

// The print dialog opens this dialog by itself for a label with a scheme file: a
// damaged count is told, not read for hours.
TEST_F(SolutionTest, ADamagedSchemeFileIsToldAndBindsNothing) {
    const std::string ini = U8(schemePath_);
    ASSERT_TRUE(QuerySchemeFile(schemePath_).WriteScheme(u"常用", QueryScheme{}));
    // A count of 2147483647 is written for a scheme and for the mapping of the default entry.
    ASSERT_TRUE(win::WritePrivateProfileValue("常用", "Count", "2147483647", ini));
    ASSERT_TRUE(win::WritePrivateProfileValue(U8(kDefaultSchemeName), "MappingCount", "2147483647", ini));
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    // The damaged mapping count is named in the message, and no fields or mapping are loaded.
    EXPECT_EQ(ui_.Last(), u"查询方案文件已损坏（MappingCount=2147483647）");
    EXPECT_TRUE(dlg.fields.empty() && dlg.mapping.empty());
    ASSERT_EQ(dlg.schemes.size(), 2u);
    dlg.OnSchemeClicked(1);
    // The damaged scheme is reported only when it is clicked, and it loads no conditions.
    EXPECT_EQ(ui_.Last(), u"查询方案文件已损坏（Count=2147483647）");
    EXPECT_TRUE(dlg.conditions.empty());
}

#ifdef TARNOK_SQLITE_ODBC_DRIVER
// The two-condition query of the first test runs again with the source rewritten to use the ODBC
// driver on the same database file.
TEST_F(SolutionTest, TheSameQueryRunsOverTheSqliteOdbcDriver) {
    ASSERT_TRUE(WriteDataSourceFile(SourcePath("Stock"),
                                    W(std::string("Provider=MSDASQL;Driver=") + TARNOK_SQLITE_ODBC_DRIVER +
                                      ";Database=" + Path("Stock.db"))));
    CSolutionDlg dlg(schemePath_, ui_, dialogs_);
    dlg.OnInitDialog();
    dlg.conditions = {{u"(", u"Name", u"包含", u"螺", u"", u"与", 200},
                      {u"", u"Qty", u"大于", u"5", u")", u"", 3}};
    Json::Value rows = Run(dlg);
    ASSERT_TRUE(rows.isArray()) << U8(ui_.Last());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["品名"].asString(), "螺丝 M3");
}
#endif

}  // namespace
