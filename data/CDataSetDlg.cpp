/*
 * Runs the data set list, where each row is a .json file in the set folder that Refresh reads to
 * show its bound source name and SQL; editing, naming and previewing go through DataDialogs. Most
 * actions pass through CheckSelected, which turns the selected row into its file path and offers
 * to drop rows whose file is gone. OnOK loads the chosen file's fields for the caller. The preview
 * dialog runs the SQL over a connection string and copies up to a row limit into text cells.
 */
#include "data/CDataSetDlg.h"

#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "data/DataSourceFile.h"
#include "data/VariantToText.h"

namespace tarnok {

CDataSetDlg::CDataSetDlg(int pickMode, DialogService& ui, DataDialogs& dialogs, std::u16string sourceFolder,
                         std::u16string setFolder)
    : pickMode_(pickMode),
      ui_(ui),
      dialogs_(dialogs),
      sourceFolder_(sourceFolder.empty() ? ProgramDataFolder(kDataSourceFolderName) : sourceFolder),
      setFolder_(setFolder.empty() ? ProgramDataFolder(kDataSetFolderName) : setFolder) {}

std::u16string CDataSetDlg::RowPath(int row) const {
    // The caller must pass a valid row index; every caller checks the selection first.
    return JoinDataPath(setFolder_, rows[row].name + u".json");
}

std::vector<std::u16string> CDataSetDlg::Names() const {
    std::vector<std::u16string> names;
    for (const auto& r : rows) names.push_back(r.name);
    return names;
}

void CDataSetDlg::Refresh() {
    rows.clear();
    selection = -1;
    for (const auto& name : ListDataFiles(setFolder_, u".json")) {
        Row row{name, {}, {}};
        DataSetFile f;
        // A file that fails to load or lacks either key still gets a row, with its source and SQL
        // left empty.
        if (LoadDataSetFile(JoinDataPath(setFolder_, name + u".json"), f) == DataSetLoad::Ok &&
            f.hasDataSource && f.hasSql) {
            // Values that are not text are left blank rather than reported.
            if (f.dataSourceIsText) row.source = DataSourceNameOf(f.dataSource);
            if (f.sqlIsText) row.sql = f.sql;
        }
        rows.push_back(std::move(row));
    }
}

void CDataSetDlg::OnAdd() {
    // The list is reread, which drops the selection, only when EditDataSet returns true.
    if (dialogs_.EditDataSet(sourceFolder_, setFolder_, u"", u"", Names())) Refresh();
}

bool CDataSetDlg::CheckSelected(const char16_t* noneMessage, std::u16string& path) {
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        // A null noneMessage makes a missing selection silent, as OnEdit uses it.
        if (noneMessage) ui_.MessageBox(noneMessage);
        return false;
    }
    path = RowPath(selection);
    if (DataFileExists(path)) return true;
    // Returns false even when the row is removed, so the caller stops its action either way.
    if (ui_.MessageBox(u"选中的数据集不存在，是否从列表中移除此项？", MsgButtons::YesNo) == MsgAnswer::Yes) {
        rows.erase(rows.begin() + selection);
        selection = -1;
    }
    return false;
}

void CDataSetDlg::OnEdit() {
    std::u16string path;
    if (!CheckSelected(nullptr, path)) return;
    if (dialogs_.EditDataSet(sourceFolder_, setFolder_, path, rows[selection].name, Names())) Refresh();
}

void CDataSetDlg::OnDelete() {
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        ui_.MessageBox(u"请选中一个数据集！");
        return;
    }
    if (ui_.MessageBox(u"您确定要删除数据集【" + rows[selection].name + u"】？", MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    std::u16string path = RowPath(selection);
    // A file that is already gone is not an error, and its row is still removed.
    if (DataFileExists(path) && !DeleteDataFile(path)) {
        ui_.MessageBox(u"删除失败！");
        return;
    }
    rows.erase(rows.begin() + selection);
    selection = -1;
}

void CDataSetDlg::OnPreview() {
    std::u16string path;
    if (!CheckSelected(u"请选择一个数据集！", path)) return;
    DataSetFile f;
    // Here a source or SQL that is not text counts as a format error, whereas Refresh only leaves
    // it blank.
    if (LoadDataSetFile(path, f) != DataSetLoad::Ok || !f.dataSourceIsText || !f.sqlIsText) {
        ui_.MessageBox(kMsgDataSetFormat);
        return;
    }
    std::u16string source = ResolveDataSource(f.dataSource, sourceFolder_);
    if (!DataFileExists(source)) {
        ui_.MessageBox(u"当前数据集所绑定的数据源不存在！");
        return;
    }
    if (f.sql.empty()) {
        ui_.MessageBox(u"当前数据集的SQL不正确！");
        return;
    }
    dialogs_.Preview(DataSourceConnection(source), f.sql);
}

void CDataSetDlg::OnViewMenu(int menuChoice) {
    // Any choice but the list item, including 0 for the button face, selects the icon view; only
    // the two menu items change the caption.
    iconView = menuChoice != ID_VIEW_LIST;
    if (menuChoice == ID_VIEW_ICON) viewCaption = u"图标";
    if (menuChoice == ID_VIEW_LIST) viewCaption = u"列表";
}

bool CDataSetDlg::OnOK() {
    std::u16string path;
    if (!CheckSelected(u"请选择一个数据集！", path)) return false;
    DataSetFile f;
    // A damaged file is reported rather than picked with no fields.
    if (LoadDataSetFile(path, f) != DataSetLoad::Ok) {
        ui_.MessageBox(kMsgDataSetFormat);
        return false;
    }
    // Nothing is stored unless the file loaded, so a failed OK keeps the earlier choice.
    ChosenFields = ToFieldMap(f.fields);
    ChosenName = rows[selection].name;
    return true;
}

// ---- preview ----

CDataSetPreviewDlg::CDataSetPreviewDlg(DialogService& ui, std::u16string connection, std::u16string sql)
    : ui_(ui), connection_(std::move(connection)), sql_(std::move(sql)) {}

int CDataSetPreviewDlg::RowLimit(const std::u16string& text) {
    // Digits are read until the first non-digit, and reading stops at kMaxRows so a long run
    // cannot overflow: "25x" gives 25, "12345" stops at 12345 and gives 10000, and "x5" gives 0
    // and so 1.
    long long n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c - u'0');
        if (n >= kMaxRows) return kMaxRows;
    }
    return n <= 0 ? 1 : static_cast<int>(n);
}

void CDataSetPreviewDlg::RunPreview() {
    db::Connection c;
    std::u16string message;
    if (!OpenDataConnection(c, connection_, message)) {
        ui_.MessageBox(message);
        return;
    }
    db::Error e;
    auto rs = c.Execute(WideStringToUtf8(sql_), {}, e);
    if (!rs) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return;
    }
    // The limit is read before the old results are cleared.
    int limit = RowLimit(limitText);
    columns.clear();
    rows.clear();
    // An empty result leaves both lists empty, so no "#" column appears.
    if (rs->IsEOF() || rs->FieldCount() == 0) return;
    columns.push_back(u"#");
    for (int i = 0; i < rs->FieldCount(); ++i) columns.push_back(Utf8StringToWide(rs->FieldName(i)));
    db::Variant v;
    while (!rs->IsEOF() && static_cast<int>(rows.size()) < limit) {
        std::vector<std::u16string> row;
        row.reserve(columns.size());
        // Each row starts with its 1-based number for the "#" column.
        row.push_back(Utf8StringToWide(std::to_string(rows.size() + 1)));
        // Read by position, so two columns of the same name each show their own value.
        for (int i = 0; i < rs->FieldCount(); ++i) {
            if (!rs->GetValue(i, v, e)) {
                ui_.MessageBox(Utf8StringToWide(e.description));
                // On a read error the rows gathered so far stay shown.
                return;
            }
            std::u16string text;
            VariantToText(v, text);
            row.push_back(std::move(text));
        }
        rows.push_back(std::move(row));
        if (!rs->MoveNext(e)) {
            ui_.MessageBox(Utf8StringToWide(e.description));
            return;
        }
    }
}

}  // namespace tarnok
