/*
 * Drives the data set editor. The data source list comes from .udl files in the source folder;
 * choosing a source lists its tables through a live connection, and choosing a table lists its
 * columns, each step clearing the lists below it. Keyword, table and column buttons splice text
 * into the SQL at the stored selection. Save and Save As first describe the SQL on the selected
 * source to collect its accepted fields, then write name.json in the set folder. Whenever a
 * connection is asked for and the source's file has vanished, the user may drop it from the list.
 */
#include "data/CDataSetEditorDlg.h"

#include <algorithm>

#include "core/TextHelpers.h"
#include "data/CDataSourceDlg.h"
#include "data/DataFiles.h"
#include "data/DataSourceFile.h"

namespace tarnok {

namespace {
// Only ASCII A-Z are folded, so other letters must match exactly; "Table" equals "TABLE".
bool EqualNoCase(std::u16string a, std::u16string b) {
    auto fold = [](std::u16string& s) {
        for (auto& c : s)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    };
    fold(a);
    fold(b);
    return a == b;
}
}  // namespace

const std::vector<CDataSetEditorDlg::Keyword>& CDataSetEditorDlg::Keywords() {
    // Each entry pairs a button id with its label and the text inserted, padded with spaces so it
    // does not fuse with its neighbours; the join entries leave a gap before ON for the table
    // name.
    static const std::vector<Keyword> k = {
        {14129, u"SELECT", u" SELECT "},
        {14143, u"*", u" * "},
        {14130, u"FROM", u" FROM "},
        {14131, u"WHERE", u" WHERE "},
        {14132, u"LEFT JOIN", u" LEFT JOIN  ON "},
        {14133, u"RIGHT JOIN", u" RIGHT JOIN  ON "},
        {14134, u"INNER JOIN", u" INNER JOIN  ON "},
        {14139, u"IN", u" IN () "},
        {14140, u"NOT IN", u" NOT IN () "},
        {14141, u"IS NULL", u" IS NULL "},
        {14142, u"IS NOT NULL", u" IS NOT NULL "},
        {14135, u"ORDER BY", u" ORDER BY "},
        {14137, u"ASC", u" ASC "},
        {14138, u"DESC", u" DESC "},
    };
    return k;
}

CDataSetEditorDlg::CDataSetEditorDlg(DialogService& ui, DataDialogs& dialogs, std::u16string sourceFolder,
                                     std::u16string setFolder, std::u16string path, std::u16string name)
    : nameLabel(std::move(name)),
      ui_(ui),
      dialogs_(dialogs),
      sourceFolder_(std::move(sourceFolder)),
      setFolder_(std::move(setFolder)),
      path_(std::move(path)) {}

void CDataSetEditorDlg::OnInitDialog() {
    // Filter 1 keeps user tables and views; it is set first so any table listing done by
    // LoadDataSet uses it.
    filter = 1;
    FillDataSources();
    // An empty path means a new data set, so nothing is loaded.
    if (!path_.empty()) LoadDataSet(path_);
}

void CDataSetEditorDlg::FillDataSources() {
    sources = ListDataFiles(sourceFolder_, u".udl");
    sourceSelection = -1;
}

void CDataSetEditorDlg::LoadDataSet(const std::u16string& path) {
    DataSetFile f;
    DataSetLoad r = LoadDataSetFile(path, f);
    // Only a damaged file is reported; any other failure, or a file lacking either key, leaves the
    // editor empty without a message.
    if (r == DataSetLoad::Damaged) {
        ui_.MessageBox(u"读取数据集文件出错！");
        return;
    }
    if (r != DataSetLoad::Ok || !f.hasDataSource || !f.hasSql) return;
    if (f.dataSourceIsText) {
        std::u16string file = ResolveDataSource(f.dataSource, sourceFolder_);
        if (!DataFileExists(file)) {
            ui_.MessageBox(kMsgBoundSourceMissing);
            sourceSelection = -1;
        } else {
            std::u16string name = DataSourceNameOf(f.dataSource);
            sourceSelection = -1;
            // Matched ignoring ASCII case, so a name stored in a different case still selects its
            // list entry.
            for (size_t i = 0; i < sources.size(); ++i)
                if (EqualNoCase(sources[i], name)) {
                    sourceSelection = static_cast<int>(i);
                    break;
                }
            if (sourceSelection >= 0) {
                std::u16string conn = GetConnectionAt(sourceSelection);
                if (!conn.empty()) ListTables(conn);
            }
        }
    }
    // The SQL is loaded even when the bound source is missing or not text.
    if (f.sqlIsText) sql = f.sql;
}

std::u16string CDataSetEditorDlg::GetConnectionAt(int index) {
    if (index < 0 || index >= static_cast<int>(sources.size())) return {};
    std::u16string path = JoinDataPath(sourceFolder_, sources[index] + u".udl");
    if (DataFileExists(path)) return DataSourceConnection(path);
    // When the .udl is gone the user may drop it; the selection then moves so it still names the
    // same entry, e.g. selection 3 becomes 2 when entry 1 is removed.
    if (ui_.MessageBox(kMsgSourceGone, MsgButtons::YesNo) == MsgAnswer::Yes) {
        sources.erase(sources.begin() + index);
        if (sourceSelection == index)
            sourceSelection = -1;
        else if (sourceSelection > index)
            --sourceSelection;
    }
    // An empty string means no connection in every failing case, and callers test for it.
    return {};
}

std::u16string CDataSetEditorDlg::GetSelectedConnection() {
    if (sourceSelection < 0 || sourceSelection >= static_cast<int>(sources.size())) {
        ui_.MessageBox(kMsgSelectSource);
        return {};
    }
    return GetConnectionAt(sourceSelection);
}

bool CDataSetEditorDlg::Open(db::Connection& c, const std::u16string& connection) {
    std::u16string message;
    if (OpenDataConnection(c, connection, message)) return true;
    ui_.MessageBox(message);
    return false;
}

void CDataSetEditorDlg::ListTables(const std::u16string& connection) {
    tables.clear();
    // The lists are cleared before connecting, so a failure leaves no stale tables or columns from
    // another source.
    tableSelection = -1;
    columns.clear();
    columnSelection.clear();
    db::Connection c;
    if (!Open(c, connection)) return;
    std::vector<db::TableInfo> list;
    db::Error e;
    if (!c.ListTables(list, e)) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return;
    }
    for (const auto& t : list) {
        std::u16string type = Utf8StringToWide(t.type);
        bool user = EqualNoCase(type, u"TABLE") || EqualNoCase(type, u"VIEW");
        bool system = EqualNoCase(type, u"SYSTEM TABLE") || EqualNoCase(type, u"SYSTEM VIEW");
        // Filter 0 keeps every type, 1 only TABLE and VIEW, -1 only the system kinds; any other
        // type appears only under 0.
        if (filter == 0 || (filter == 1 && user) || (filter == -1 && system))
            tables.push_back(Utf8StringToWide(t.name));
    }
}

void CDataSetEditorDlg::ListColumns(const std::u16string& connection, const std::u16string& table) {
    // "*" always heads the column list, even when the table cannot be described.
    columns.assign(1, u"*");
    columnSelection.clear();
    db::Connection c;
    if (!Open(c, connection)) return;
    // The table name is quoted, so names with blanks or reserved words list too.
    std::vector<db::ColumnInfo> cols;
    db::Error e;
    // WHERE 1=2 matches no rows, so only the column layout is fetched.
    if (!c.Describe("SELECT * FROM " + c.QuoteIdentifier(WideStringToUtf8(table)) + " WHERE 1=2", cols, e)) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return;
    }
    for (const auto& col : cols)
        if (IsAcceptedFieldType(col.type)) columns.push_back(Utf8StringToWide(col.name));
}

bool CDataSetEditorDlg::CollectFields(std::u16string& connection, std::u16string& sqlOut,
                                      std::vector<DataSetField>& fields) {
    // GetSelectedConnection has already shown its own message when this comes back empty.
    connection = GetSelectedConnection();
    if (connection.empty()) return false;
    if (sql.empty()) {
        ui_.MessageBox(kMsgSqlEmpty);
        return false;
    }
    sqlOut = sql;
    db::Connection c;
    if (!Open(c, connection)) return false;
    std::vector<db::ColumnInfo> cols;
    db::Error e;
    if (!c.Describe(WideStringToUtf8(sql), cols, e)) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return false;
    }
    std::vector<std::pair<std::u16string, int>> named;
    for (const auto& col : cols) named.emplace_back(Utf8StringToWide(col.name), col.type);
    // Only columns of accepted types become fields of the data set.
    fields = AcceptedFields(named);
    return true;
}

bool CDataSetEditorDlg::SaveDataSet(const std::u16string& connection, const std::u16string& sqlText,
                                    const std::vector<DataSetField>& fields, const std::u16string& name) {
    // The file records the source through the name derived from the connection's .udl path, not
    // the connection text itself.
    std::string text = DataSetFileText(DataSourceNameOf(DataSourcePathOf(connection)), sqlText, fields);
    if (!EnsureDataFolder(setFolder_)) {
        ui_.MessageBox(u"保存失败：创建数据集目录失败！");
        return false;
    }
    if (!WriteDataFile(JoinDataPath(setFolder_, name + u".json"), text)) {
        ui_.MessageBox(u"操作失败：写入数据出错！");
        return false;
    }
    return true;
}

void CDataSetEditorDlg::OnSave() {
    // An unnamed data set has no file to write, so Save acts as Save As.
    if (nameLabel.empty()) {
        OnSaveAs();
        return;
    }
    std::u16string conn, text;
    std::vector<DataSetField> fields;
    if (CollectFields(conn, text, fields)) SaveDataSet(conn, text, fields, nameLabel);
}

bool CDataSetEditorDlg::OnSaveAs() {
    std::u16string conn, text, name;
    std::vector<DataSetField> fields;
    if (!CollectFields(conn, text, fields)) return false;
    if (!dialogs_.AskName(DataSetNames, name)) return false;
    if (!SaveDataSet(conn, text, fields, name)) return false;
    nameLabel = name;
    // Only Save As marks the dialog as ended with OK; a plain Save leaves endedWithOk as it was.
    endedWithOk = true;
    return true;
}

void CDataSetEditorDlg::OnPreview() {
    std::u16string conn = GetSelectedConnection();
    if (conn.empty()) return;
    if (sql.empty()) {
        ui_.MessageBox(kMsgSqlEmpty);
        return;
    }
    dialogs_.Preview(conn, sql);
}

void CDataSetEditorDlg::OnNewDataSource() {
    std::u16string name, conn;
    // Only a source that was actually created is added to the list, at its end.
    if (PromptNewDataSource(ui_, dialogs_, sourceFolder_, sources, name, conn)) sources.push_back(name);
}

void CDataSetEditorDlg::OnEditDataSource() {
    std::u16string conn = GetSelectedConnection();
    if (!conn.empty()) PromptEditDataSource(ui_, dialogs_, DataSourcePathOf(conn));
}

void CDataSetEditorDlg::ReplaceSqlSelection(const std::u16string& text) {
    // The ends are ordered and clamped to the SQL length, so a reversed or stale selection still
    // gives a valid range: with sql "ab", start 5 and end 1, a is 1 and b is 2, so "b" is
    // replaced.
    size_t a = std::min({sqlSelStart, sqlSelEnd, sql.size()}),
           b = std::min(std::max(sqlSelStart, sqlSelEnd), sql.size());
    sql.replace(a, b - a, text);
    // The caret lands after the inserted text, so successive insertions follow one another.
    sqlSelStart = sqlSelEnd = a + text.size();
}

void CDataSetEditorDlg::OnAddTable() {
    if (tableSelection < 0 || tableSelection >= static_cast<int>(tables.size())) return;
    ReplaceSqlSelection(tables[tableSelection]);
}

void CDataSetEditorDlg::OnAddFields() {
    std::u16string text;
    // Selected columns are joined with commas in selection order and stale indices are skipped;
    // selecting "*" and "id" gives "*,id".
    for (int i : columnSelection) {
        if (i < 0 || i >= static_cast<int>(columns.size())) continue;
        if (!text.empty()) text += u",";
        text += columns[i];
    }
    if (!text.empty()) ReplaceSqlSelection(text);
}

void CDataSetEditorDlg::OnInsertKeyword(int id) {
    if (id == IDC_CLEAR) {
        sql.clear();
        sqlSelStart = sqlSelEnd = 0;
        return;
    }
    for (const auto& k : Keywords())
        if (k.id == id) ReplaceSqlSelection(k.text);
}

void CDataSetEditorDlg::OnFilterChanged(int value) {
    if (filter == value) return;
    filter = value;
    // Relisting the current source's tables applies the new filter.
    OnDataSourceChanged();
}

void CDataSetEditorDlg::OnDataSourceChanged() {
    if (sourceSelection < 0 || sourceSelection >= static_cast<int>(sources.size())) {
        tables.clear();
        tableSelection = -1;
        columns.clear();
        columnSelection.clear();
        return;
    }
    std::u16string conn = GetConnectionAt(sourceSelection);
    if (!conn.empty()) ListTables(conn);
}

void CDataSetEditorDlg::OnTableChanged() {
    if (tableSelection < 0 || tableSelection >= static_cast<int>(tables.size())) {
        columns.clear();
        columnSelection.clear();
        return;
    }
    std::u16string conn = GetSelectedConnection();
    // A valid table with a missing source leaves the column list as it was, after the message from
    // GetSelectedConnection.
    if (!conn.empty()) ListColumns(conn, tables[tableSelection]);
}

}  // namespace tarnok
