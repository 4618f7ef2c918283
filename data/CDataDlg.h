#pragma once
// The print data dialog "打印数据设置" (dialog 13448): rows typed in on the page
// "手动录入" or read from a workbook's sheet on the page "文件导入", which also
// writes an empty template workbook. OK turns the shown page's rows into
// PrintRowsJson.

#include <string>
#include <vector>

#include "data/DataDialogs.h"

namespace tarnok {

// The rows shared by both pages: "#" then one column per distinct field.
class DataRowList {
public:
    void SetFields(const std::vector<std::u16string>& fieldNames);  // distinct, in order
    const std::vector<std::u16string>& Fields() const { return fields_; }
    int ColumnOf(const std::u16string& field) const;  // 1-based; 0 when not a field

    struct Row {
        std::u16string number;              // "#"
        std::vector<std::u16string> cells;  // one per field
    };
    std::vector<Row> rows;
    int selection = -1;

    Row& Append();  // numbered by the rows before it plus 1
    // The double click: asks "您确定删除行[%s]吗" for the selected row and deletes it on yes.
    void DeleteSelected(DialogService& ui);
    std::string ToPrintRows() const;

private:
    std::vector<std::u16string> fields_;
};

class CDataFormPage {
public:
    enum Id { IDD = 13450, IDC_ADD = 14027, IDC_RESET = 14025, IDC_EDITOR = 14026, IDC_LIST = 14020 };
    void OnInit(const std::vector<std::u16string>& fieldNames);
    void OnAdd();                              // "添加": a row from the editor, which is then emptied
    void OnReset();                            // "重置": a row from the editor, which keeps its values
    std::vector<std::u16string> editorValues;  // one per distinct field
    DataRowList list;
};

class CDataFilePage {
public:
    enum Id { IDD = 15014, IDC_IMPORT = 15034, IDC_TEMPLATE = 15035, IDC_SHEETS = 15036, IDC_LIST = 14020 };
    CDataFilePage(DialogService& ui) : ui_(ui) {}
    void OnInit(const std::vector<std::u16string>& fieldNames);
    void OnImport();  // "从Excel导入"
    void OnSheetClicked(int index);
    void OnTemplate();  // "生成Excel模板"
    // Lists the sheets of a workbook (the import after its file dialog).
    bool ListSheets(const std::u16string& path);
    std::u16string workbookPath;  // the workbook whose sheets are listed
    std::vector<std::u16string> sheets;
    int sheetSelection = -1;
    DataRowList list;

private:
    DialogService& ui_;
};

class CDataDlg {
public:
    enum Id { IDD = 13448, IDC_TABS = 14019 };
    explicit CDataDlg(DialogService& ui) : filePage(ui) {}
    void OnInitDialog();
    void OnOK();  // the shown page's rows into ResultRows
    std::vector<std::u16string> FieldNames;
    int tab = 0;  // 0 "手动录入", 1 "文件导入"
    CDataFormPage formPage;
    CDataFilePage filePage;
    std::string ResultRows;
};

}  // namespace tarnok
