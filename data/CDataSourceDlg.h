#pragma once
// The data source list "数据源配置" (dialog 15036): every data-link file of the
// DataSource folder with its connection string (passwords masked), and the
// commands to add, edit, delete and test them.

#include <string>
#include <vector>

#include "data/DataDialogs.h"

namespace tarnok {

class CDataSourceDlg {
public:
    enum Id {
        IDD = 15036,
        IDC_LIST = 15101,
        IDC_REFRESH = 15098,
        IDC_ADD = 15097,
        IDC_EDIT = 15099,
        IDC_DELETE = 15100,
        IDC_TEST = 15103
    };
    struct Row {
        std::u16string name;
        std::u16string connection;  // shown with passwords masked
    };

    CDataSourceDlg(DialogService& ui, DataDialogs& dialogs, std::u16string folder = {});

    void OnInitDialog() { Refresh(); }
    void Refresh();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnTest();

    const std::u16string& Folder() const { return folder_; }
    std::vector<Row> rows;
    int selection = -1;  // the selection mark; outside the rows counts as none

private:
    bool SelectedPath(std::u16string& path);  // false after the messages of a missing selection or file

    DialogService& ui_;
    DataDialogs& dialogs_;
    std::u16string folder_;
};

// The shared steps of a new data source (data link dialog, name dialog, folder,
// file) and of editing one; the data source list and the data set editor use them.
bool PromptNewDataSource(DialogService& ui, DataDialogs& dialogs, const std::u16string& folder,
                         const std::vector<std::u16string>& taken, std::u16string& name,
                         std::u16string& connection);
void PromptEditDataSource(DialogService& ui, DataDialogs& dialogs, const std::u16string& path);

// "数据源格式" (dialog 13425): one read-only text.
class CDataSourceFormat {
public:
    enum Id { IDD = 13425, IDC_TEXT = 13278 };
    explicit CDataSourceFormat(std::u16string text) : text(std::move(text)) {}
    std::u16string text;
};

}  // namespace tarnok
