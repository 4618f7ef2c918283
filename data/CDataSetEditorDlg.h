#pragma once
// The data set editor "数据集编辑" (dialog 15053): pick a data source, browse its
// tables and columns, compose the SQL, preview it and save the data set. Saving
// learns the columns without running the query and refuses statements that are
// not queries; the file names its data source by name.

#include <set>
#include <string>
#include <vector>

#include "data/DataDialogs.h"
#include "data/DataSetFile.h"
#include "platform/db/Connection.h"

namespace tarnok {

class CDataSetEditorDlg {
public:
    enum Id {
        IDD = 15053,
        IDC_NAME = 15093,
        IDC_SAVE_AS = 15065,
        IDC_SAVE = 15060,
        IDC_PREVIEW = 13232,
        IDC_SOURCES = 15052,
        IDC_SOURCE_REFRESH = 15098,
        IDC_SOURCE_NEW = 15053,
        IDC_SOURCE_EDIT = 15054,
        IDC_TABLES = 15036,
        IDC_FILTER_USER = 14127,
        IDC_FILTER_SYSTEM = 14125,
        IDC_FILTER_ALL = 14126,
        IDC_ADD_TABLE = 15056,
        IDC_COLUMNS = 15037,
        IDC_ADD_FIELDS = 15057,
        IDC_SQL = 14024,
        IDC_CLEAR = 14128,
    };
    struct Keyword {
        int id;
        const char16_t* caption;
        const char16_t* text;
    };
    static const std::vector<Keyword>& Keywords();

    CDataSetEditorDlg(DialogService& ui, DataDialogs& dialogs, std::u16string sourceFolder,
                      std::u16string setFolder, std::u16string path, std::u16string name);

    void OnInitDialog();
    void FillDataSources();
    void LoadDataSet(const std::u16string& path);
    // "File Name=<path>" of the entry, or "" after the removal question of a missing file.
    std::u16string GetConnectionAt(int index);
    std::u16string GetSelectedConnection();
    void ListTables(const std::u16string& connection);
    void ListColumns(const std::u16string& connection, const std::u16string& table);
    bool CollectFields(std::u16string& connection, std::u16string& sql, std::vector<DataSetField>& fields);
    bool SaveDataSet(const std::u16string& connection, const std::u16string& sql,
                     const std::vector<DataSetField>& fields, const std::u16string& name);

    void OnNewDataSource();
    void OnEditDataSource();
    void OnPreview();
    void OnSave();    // true result of the run comes only from OnSaveAs
    bool OnSaveAs();  // true when the editor ends with OK
    void OnAddTable();
    void OnAddFields();
    void OnInsertKeyword(int id);
    void OnFilterChanged(int filter);  // 1 user, -1 system, 0 all
    void OnDataSourceChanged();
    void OnTableChanged();

    // Puts text in place of the SQL box's selection (at the caret when nothing is selected).
    void ReplaceSqlSelection(const std::u16string& text);

    std::vector<std::u16string> DataSetNames;
    std::u16string nameLabel;
    int filter = 1;
    std::vector<std::u16string> sources;
    int sourceSelection = -1;
    std::vector<std::u16string> tables;
    int tableSelection = -1;
    std::vector<std::u16string> columns;
    std::set<int> columnSelection;
    std::u16string sql;
    size_t sqlSelStart = 0, sqlSelEnd = 0;
    bool endedWithOk = false;

private:
    bool Open(db::Connection& c, const std::u16string& connection);  // tells the provider's message

    DialogService& ui_;
    DataDialogs& dialogs_;
    std::u16string sourceFolder_, setFolder_, path_;
};

}  // namespace tarnok
