#pragma once
// The data set list "数据集配置" (dialog 15020) in manage or pick mode, and the
// preview "数据集预览" (dialog 15055) of a data set's first rows.

#include <memory>
#include <string>
#include <vector>

#include "data/DataDialogs.h"
#include "data/DataSetFile.h"

namespace tarnok {

class CDataSetDlg {
public:
    enum Id {
        IDD = 15020,
        IDC_LIST = 15045,
        IDC_REFRESH = 15066,
        IDC_ADD = 15067,
        IDC_EDIT = 15068,
        IDC_DELETE = 15069,
        IDC_PREVIEW = 15070,
        IDC_VIEW = 15091,
        ID_VIEW_ICON = 20000,
        ID_VIEW_LIST = 20001
    };
    struct Row {
        std::u16string name, source, sql;
    };

    // pickMode 1: "确定" and "取消" are shown and OK hands back the chosen data set.
    CDataSetDlg(int pickMode, DialogService& ui, DataDialogs& dialogs, std::u16string sourceFolder = {},
                std::u16string setFolder = {});

    void OnInitDialog() { Refresh(); }
    void Refresh();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnPreview();
    // menuChoice: ID_VIEW_ICON, ID_VIEW_LIST, or 0 for a click on the button's face.
    void OnViewMenu(int menuChoice);
    // True when the dialog ends with OK.
    bool OnOK();

    int PickMode() const { return pickMode_; }
    std::vector<Row> rows;
    int selection = -1;
    bool iconView = false;
    std::u16string viewCaption = u"列表";
    std::u16string ChosenName;
    DataSetFieldMap ChosenFields;

private:
    std::u16string RowPath(int row) const;
    bool CheckSelected(const char16_t* noneMessage, std::u16string& path);
    std::vector<std::u16string> Names() const;

    int pickMode_;
    DialogService& ui_;
    DataDialogs& dialogs_;
    std::u16string sourceFolder_, setFolder_;
};

class CDataSetPreviewDlg {
public:
    enum Id { IDD = 15055, IDC_GRID = 14020, IDC_LIMIT = 15205, IDC_MAX = 15206, IDC_REFRESH = 13008 };
    static constexpr int kMaxRows = 10000;

    CDataSetPreviewDlg(DialogService& ui, std::u16string connection, std::u16string sql);

    void OnInitDialog() { RunPreview(); }
    void RunPreview();
    // The row limit the box gives: 0 or empty 1, 1..9999 as they are, 10000 and above 10000.
    static int RowLimit(const std::u16string& text);

    std::u16string limitText = u"200";
    std::vector<std::u16string> columns;  // "#" first, when there are rows
    std::vector<std::vector<std::u16string>> rows;

private:
    DialogService& ui_;
    std::u16string connection_, sql_;
};

}  // namespace tarnok
