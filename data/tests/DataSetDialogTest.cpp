/*
 * Tests the data-set, data-source and data-link dialogs against real SQLite files in a program
 * folder that belongs to each test alone. Each test calls a dialog's handlers directly:
 * OnInitDialog first, then it sets a public selection or text field and calls the On* handler that
 * reads it. It checks the dialog's public lists, the messages recorded by ScriptedDialogService,
 * and the prompts answered from the queues of ScriptedDataDialogs. Files the dialogs write are
 * read back through the data-file helpers, and the row count of Stock is checked to prove that a
 * refused statement never ran.
 */
#include <fstream>

#include "data/CDataSetDlg.h"
#include "data/CDataSetEditorDlg.h"
#include "data/CDataSourceDlg.h"
#include "data/DataLinkDlg.h"
#include "data/tests/DataTestSupport.h"

namespace {

using namespace tarnok;
using datatest::U8;
using datatest::W;

// Each test starts with one data source, "Stock", whose database also holds a table with a blank
// in its name, a column named Select and a BLOB column.
class DataSetDialogTest : public datatest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The extra table is added to the shared stock script so that the editor must quote both
        // its name and the column name Select when it lists columns.
        MakeSource("Stock",
                   datatest::kStockScript +
                       std::string("CREATE TABLE \"Order Lines\"(\"Select\" INT, Item TEXT, Pic BLOB);"));
    }
    // An empty path and name open the editor for a new data set; a path and name load that
    // data-set file when OnInitDialog runs.
    CDataSetEditorDlg Editor(const std::u16string& path = {}, const std::u16string& name = {}) {
        return CDataSetEditorDlg(ui_, dialogs_, sources_, sets_, path, name);
    }
    ScriptedDialogService ui_;
    datatest::ScriptedDataDialogs dialogs_;
};

// The editor only lists tables and columns and checks the SQL text; saving writes the data-set
// file without running the statement.
TEST_F(DataSetDialogTest, TheEditorListsQuotedTablesAndSavesWithoutRunningTheQuery) {
    auto ed = Editor();
    // OnInitDialog fills the source list from the sources folder, which holds only Stock.udl here.
    ed.OnInitDialog();
    ASSERT_EQ(ed.sources, std::vector<std::u16string>{u"Stock"});
    ed.sourceSelection = 0;
    ed.OnDataSourceChanged();
    EXPECT_EQ(ed.tables, (std::vector<std::u16string>{u"Stock", u"Order Lines"}));
    // Filter -1 switches the table list to the schema table; filter 1 switches it back to the user
    // tables.
    ed.OnFilterChanged(-1);
    EXPECT_EQ(ed.tables, std::vector<std::u16string>{u"sqlite_schema"});
    ed.OnFilterChanged(1);
    // A table name with a blank and a reserved column name list their columns; BLOB is left out.
    ed.tableSelection = 1;
    ed.OnTableChanged();
    // No message was shown, so the column query over the quoted table name succeeded.
    EXPECT_TRUE(ui_.shown.empty()) << U8(ui_.Last());
    // The list starts with "*", and the Pic column is missing because it is a BLOB.
    EXPECT_EQ(ed.columns, (std::vector<std::u16string>{u"*", u"Select", u"Item"}));
    ed.tableSelection = 0;
    ed.OnTableChanged();
    ed.OnInsertKeyword(14129);
    // With the Stock columns listed as *, Id, Name, Code, Qty, indexes 2 and 4 pick Name and Qty,
    // which gives "Name,Qty" in the result.
    ed.columnSelection = {2, 4};
    ed.OnAddFields();
    ed.OnInsertKeyword(14130);
    ed.OnAddTable();
    EXPECT_EQ(ed.sql, u" SELECT Name,Qty FROM Stock");

    // A statement with a side effect is refused and writes nothing.
    ed.sql = u"DELETE FROM Stock";
    // A name is queued so that a refusal before the name prompt shows up as an empty takenAsked.
    dialogs_.names = {u"坏"};
    EXPECT_FALSE(ed.OnSaveAs());
    EXPECT_EQ(ui_.Last(), u"数据集的SQL必须是一条查询语句（SELECT）");
    EXPECT_TRUE(dialogs_.takenAsked.empty());
    EXPECT_FALSE(DataFileExists(JoinDataPath(sets_, u"坏.json")));
    // Stock still holds its four rows, so the DELETE was never executed.
    EXPECT_EQ(Scalar(Path("Stock.db"), "SELECT count(*) FROM Stock"), "4");

    // Price is aliased as Qty, so two columns share one name; the saved field list keeps three
    // names, and Qty takes the type of the later column.
    ed.sql = u"SELECT Qty, Name, Code, Price AS Qty FROM Stock";
    dialogs_.names = {u"库存"};
    // The names in DataSetNames are passed to the name prompt as the names already taken.
    ed.DataSetNames = {u"其他"};
    ASSERT_TRUE(ed.OnSaveAs()) << U8(ui_.Last());
    EXPECT_EQ(dialogs_.takenAsked.back(), ed.DataSetNames);
    EXPECT_EQ(ed.nameLabel, u"库存");
    DataSetFile f;
    ASSERT_EQ(LoadDataSetFile(JoinDataPath(sets_, u"库存.json"), f), DataSetLoad::Ok);
    EXPECT_EQ(f.dataSource, u"Stock");  // by name, not by path
    ASSERT_EQ(f.fields.size(), 3u);
    EXPECT_EQ(f.fields[0].name, u"Qty");
    EXPECT_EQ(f.fields[0].type, 5);  // the later column of the name
    EXPECT_EQ(f.fields[2].name, u"Code");
    EXPECT_EQ(f.fields[2].type, 129);

    // Loading it again selects the source and the SQL; a missing source is told.
    auto again = Editor(JoinDataPath(sets_, u"库存.json"), u"库存");
    // The reopened editor finds the source by its name, selects index 0, and restores the SQL.
    again.OnInitDialog();
    EXPECT_EQ(again.sourceSelection, 0);
    EXPECT_EQ(again.sql, ed.sql);
    // Removing the .udl file makes the bound source missing; the editor warns, selects nothing,
    // and still keeps the SQL.
    std::filesystem::remove(U8(SourcePath("Stock")));
    auto gone = Editor(JoinDataPath(sets_, u"库存.json"), u"库存");
    gone.OnInitDialog();
    EXPECT_EQ(ui_.Last(), u"注意：当前数据集所绑定的数据源不存在！");
    EXPECT_EQ(gone.sourceSelection, -1);
    EXPECT_EQ(gone.sql, ed.sql);
}

// The list holds three files: a valid one, one with broken JSON, and one with empty SQL.
TEST_F(DataSetDialogTest, TheListPicksPreviewsAndReportsDamagedFiles) {
    ASSERT_TRUE(EnsureDataFolder(sets_));
    ASSERT_TRUE(WriteDataFile(JoinDataPath(sets_, u"好.json"),
                              DataSetFileText(u"Stock", u"SELECT * FROM Stock", {{u"Name", 200}})));
    ASSERT_TRUE(WriteDataFile(JoinDataPath(sets_, u"坏.json"), "{ not json"));
    ASSERT_TRUE(WriteDataFile(JoinDataPath(sets_, u"空.json"), DataSetFileText(u"Stock", u"", {})));
    CDataSetDlg dlg(1, ui_, dialogs_, sources_, sets_);
    dlg.OnInitDialog();
    // A damaged file still gets a row, with an empty SQL.
    ASSERT_EQ(dlg.rows.size(), 3u);
    // The row order is not checked, so rows are found by name; -1 means the name is not listed.
    auto row = [&](const char16_t* name) {
        for (size_t i = 0; i < dlg.rows.size(); ++i)
            if (dlg.rows[i].name == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(dlg.rows[row(u"好")].source, u"Stock");
    EXPECT_EQ(dlg.rows[row(u"坏")].sql, u"");
    // Nothing has been selected yet, so OnOK asks for a selection.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选择一个数据集！");
    dlg.selection = row(u"坏");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"数据集配置格式不正确！");
    // A damaged file shows the format message and never reaches dialogs_.Preview.
    dlg.OnPreview();
    EXPECT_EQ(ui_.Last(), u"数据集配置格式不正确！");
    dlg.selection = row(u"空");
    dlg.OnPreview();
    EXPECT_EQ(ui_.Last(), u"当前数据集的SQL不正确！");
    dlg.selection = row(u"好");
    dlg.OnPreview();
    // Only the valid set reached the preview, with the connection built from its source's .udl
    // file.
    ASSERT_EQ(dialogs_.previews.size(), 1u);
    EXPECT_EQ(dialogs_.previews[0].first, DataSourceConnection(SourcePath("Stock")));
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.ChosenName, u"好");
    // ChosenFields is the field map read from the chosen file.
    EXPECT_EQ(dlg.ChosenFields, (DataSetFieldMap{{u"Name", 200}}));
    // Deleting a row whose file is gone only removes the row; a missing file on edit asks.
    std::filesystem::remove(U8(JoinDataPath(sets_, u"空.json")));
    dlg.selection = row(u"空");
    ui_.answers = {MsgAnswer::Yes, MsgAnswer::No};
    // The file is already gone, so after the confirmation, which names the set, only the row is
    // removed: 3 rows become 2.
    dlg.OnDelete();
    EXPECT_EQ(ui_.shown[ui_.shown.size() - 1].text, u"您确定要删除数据集【空】？");
    EXPECT_EQ(dlg.rows.size(), 2u);
    dlg.OnViewMenu(CDataSetDlg::ID_VIEW_ICON);
    EXPECT_TRUE(dlg.iconView);
    EXPECT_EQ(dlg.viewCaption, u"图标");
    // An unknown menu id leaves the view caption unchanged.
    dlg.OnViewMenu(0);
    EXPECT_EQ(dlg.viewCaption, u"图标");
}

// The table has 100000 rows, and the query repeats the name Id so that columns must be told apart
// by their position.
TEST_F(DataSetDialogTest, PreviewShowsAtMostTheLimitOfALargeTableAndSameNamedColumnsByPosition) {
    std::string script =
        "CREATE TABLE Big(Id INTEGER PRIMARY KEY, Name TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
        " INSERT INTO Big SELECT i, 'row ' || i FROM n;";
    MakeSource("Big", script);
    std::u16string conn = DataSourceConnection(SourcePath("Big"));
    CDataSetPreviewDlg p(ui_, conn, u"SELECT Id, Name, Id * 2 AS Id FROM Big ORDER BY Id");
    p.OnInitDialog();
    // The default limit gives 200 rows; the first column "#" is the row number, so row 200 reads
    // 200, 200, "row 200", 400.
    ASSERT_EQ(p.rows.size(), 200u);
    EXPECT_EQ(p.columns, (std::vector<std::u16string>{u"#", u"Id", u"Name", u"Id"}));
    EXPECT_EQ(p.rows[199], (std::vector<std::u16string>{u"200", u"200", u"row 200", u"400"}));
    // Each entry pairs a limit text with the row count expected: "0" and empty give 1, 25000 is
    // cut to 10000, and 9999 is kept.
    const std::pair<const char16_t*, size_t> limits[] = {
        {u"0", 1}, {u"", 1}, {u"25000", 10000}, {u"9999", 9999}};
    for (const auto& [text, n] : limits) {
        p.limitText = text;
        p.RunPreview();
        EXPECT_EQ(p.rows.size(), n) << U8(text);
    }
    // A query with no rows clears the columns and rows left from before.
    CDataSetPreviewDlg none(ui_, conn, u"SELECT * FROM Big WHERE Id < 0");
    none.columns = {u"old"};
    none.rows = {{u"x"}};
    none.OnInitDialog();
    EXPECT_TRUE(none.columns.empty() && none.rows.empty());
    CDataSetPreviewDlg bad(ui_, conn, u"SELECT * FROM Nowhere");
    bad.OnInitDialog();
    // The message shows the database's own error, which names the missing table.
    EXPECT_NE(U8(ui_.Last()).find("Nowhere"), std::string::npos);
}

// The preview of the list and of the editor's SQL box runs one query and never
// changes data, over both providers; the message says why a statement is refused.
TEST_F(DataSetDialogTest, PreviewRunsOnlyAQueryAndTheTableKeepsItsRows) {
    // Every case runs over the SQLite provider, and also over ODBC when a SQLite ODBC driver is
    // configured; both point at the same Stock.db.
    std::vector<std::pair<std::string, std::u16string>> sources = {
        {"SQLite", DataSourceConnection(SourcePath("Stock"))}};
#ifdef TARNOK_SQLITE_ODBC_DRIVER
    ASSERT_TRUE(WriteDataSourceFile(SourcePath("Odbc"),
                                    W(std::string("Provider=MSDASQL;Driver=") + TARNOK_SQLITE_ODBC_DRIVER +
                                      ";Database=" + Path("Stock.db"))));
    sources.emplace_back("ODBC", DataSourceConnection(SourcePath("Odbc")));
#endif
    // Each entry pairs a refused statement with the message expected; in the third, the apostrophe
    // inside the "--" comment must not hide the semicolon on the next line.
    const std::pair<const char16_t*, const char16_t*> refused[] = {
        {u"DELETE FROM Stock", u"数据集的SQL必须是一条查询语句（SELECT）"},
        {u"SELECT * FROM Stock; DELETE FROM Stock", u"一次只能执行一条SQL语句"},
        {u"SELECT 1 -- it's\n; DELETE FROM Stock", u"一次只能执行一条SQL语句"},
        // Queries that write: refused by their text, whatever the driver would do.
        {u"WITH d AS (DELETE FROM Stock RETURNING *) SELECT * FROM d",
         u"数据集的SQL必须是一条查询语句（SELECT）"},
        {u"WITH x AS (SELECT 1) DELETE FROM Stock RETURNING *", u"数据集的SQL必须是一条查询语句（SELECT）"},
        {u"WITH x AS (SELECT 1) UPDATE Stock SET Name = '' RETURNING *",
         u"数据集的SQL必须是一条查询语句（SELECT）"},
    };
    for (const auto& [provider, conn] : sources) {
        for (const auto& [sql, why] : refused) {
            CDataSetPreviewDlg p(ui_, conn, sql);
            p.OnInitDialog();
            EXPECT_EQ(ui_.Last(), why) << provider << " " << U8(sql);
            EXPECT_TRUE(p.rows.empty());
            // The row count stays at 4 after every refused case, so nothing reached the database.
            EXPECT_EQ(Scalar(Path("Stock.db"), "SELECT count(*) FROM Stock"), "4")
                << provider << " " << U8(sql);
        }
        // A single trailing semicolon is accepted as one statement.
        CDataSetPreviewDlg ok(ui_, conn, u"SELECT Name FROM Stock;");
        ok.OnInitDialog();
        EXPECT_EQ(ok.rows.size(), 4u) << provider << " " << U8(ui_.Last());
    }
}

TEST_F(DataSetDialogTest, DataSourceListAddsEditsTestsAndDeletes) {
    std::filesystem::remove_all(U8(sources_));
    // A plain file stands where the sources folder should be; the list comes up empty.
    std::ofstream(U8(sources_)) << "a file in the folder's place";
    CDataSourceDlg dlg(ui_, dialogs_, sources_);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.rows.empty());
    MakeDb(Path("x.db"), "CREATE TABLE t(a);");
    // Cancelling the name dialog after a confirmed data link writes nothing.
    dialogs_.links = {W("Provider=SQLite;Data Source=" + Path("x.db") + ";Password=secret")};
    // The link is confirmed, but no name is queued, so the name prompt cancels and nothing is
    // written.
    dlg.OnAdd();
    EXPECT_TRUE(dlg.rows.empty());
    dialogs_.links = {W("Provider=SQLite;Data Source=" + Path("x.db") + ";Password=secret")};
    dialogs_.names = {u"本地"};
    dlg.OnAdd();
    ASSERT_EQ(dlg.rows.size(), 1u);
    // The row shows the connection with its password masked by asterisks.
    EXPECT_EQ(U8(dlg.rows[0].connection), "Provider=SQLite;Data Source=" + Path("x.db") + ";Password=******");
    EXPECT_TRUE(DataFileExists(JoinDataPath(sources_, u"本地.udl")));
    dlg.OnTest();
    EXPECT_EQ(ui_.Last(), u"请选择一个数据源！");
    dlg.selection = 0;
    dlg.OnTest();
    EXPECT_EQ(ui_.Last(), u"连接成功！");
    // Edit rewrites the file; the row shows the old text until the refresh.
    dialogs_.links = {W("Provider=SQLite;Data Source=" + Path("gone.db"))};
    // OnEdit rewrites the .udl file but leaves the row's text as it was; only Refresh reads the
    // file again.
    dlg.OnEdit();
    EXPECT_NE(U8(dlg.rows[0].connection).find("x.db"), std::string::npos);
    dlg.Refresh();
    EXPECT_NE(U8(dlg.rows[0].connection).find("gone.db"), std::string::npos);
    dlg.selection = 0;
    dlg.OnTest();
    // A failed test shows a message that includes the database path.
    EXPECT_NE(U8(ui_.Last()).find("gone.db"), std::string::npos);
    ui_.answers = {MsgAnswer::Yes};
    // After a Yes answer, the delete removes both the row and the .udl file.
    dlg.OnDelete();
    EXPECT_TRUE(dlg.rows.empty());
    EXPECT_FALSE(DataFileExists(JoinDataPath(sources_, u"本地.udl")));
}

// A new link defaults to SQLite, and OnOK fails and points at the file control until a file is
// chosen through OnBrowse.
TEST(DataLinkTest, BuildsStringsPerKindAndKeepsUnknownKeysWhenEditing) {
    ScriptedDialogService ui;
    DataLinkDlg fresh(ui, u"");
    EXPECT_EQ(fresh.kind, DataLinkDlg::Kind::Sqlite);
    EXPECT_FALSE(fresh.OnOK());
    EXPECT_EQ(ui.shown.back().controlId, DataLinkDlg::IDC_FILE);
    ui.openPaths = {u"/data/库.db"};
    fresh.OnBrowse();
    ASSERT_TRUE(fresh.OnOK());
    EXPECT_EQ(fresh.Result, u"Provider=SQLite;Data Source=/data/库.db");

    // "MSDASQL.1" is read as ODBC, and the user and password are parsed out of the string.
    DataLinkDlg odbc(ui, u"Provider=MSDASQL.1;DSN=stock;UID=sa;PWD=old;Mode=Read;Persist Security Info=True");
    EXPECT_EQ(odbc.kind, DataLinkDlg::Kind::Odbc);
    EXPECT_EQ(odbc.user, u"sa");
    EXPECT_EQ(odbc.password, u"old");
    odbc.password = u"new;pw";
    odbc.database = u"labels";
    ASSERT_TRUE(odbc.OnOK());
    // The provider is written as MSDASQL, the unknown keys keep their place, the password with ';'
    // is quoted, and Database is appended at the end.
    EXPECT_EQ(odbc.Result,
              u"Provider=MSDASQL;DSN=stock;UID=sa;PWD=\"new;pw\";Mode=Read;Persist Security "
              u"Info=True;Database=labels");

    // An unrecognised provider is treated as raw text and passed through unchanged.
    DataLinkDlg other(ui, u"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=x");
    EXPECT_EQ(other.kind, DataLinkDlg::Kind::Raw);
    ASSERT_TRUE(other.OnOK());
    EXPECT_EQ(other.Result, u"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=x");
    other.OnTest();
    // Testing a raw link shows a message that names its provider.
    EXPECT_NE(U8(ui.Last()).find("SQLOLEDB"), std::string::npos);
}

}  // namespace
