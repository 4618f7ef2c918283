#pragma once
// The query-scheme dialog "条件过滤" (dialog 15031): the label's saved schemes, the
// condition and parameter lists, and on OK the query (RunQuery) whose records go to
// the print dialog as PrintRowsJson. A failing query keeps the dialog open: a partial
// batch is never handed on as if it were complete.

#include <string>
#include <vector>

#include "data/DataDialogs.h"
#include "data/DataSetFile.h"
#include "data/QuerySchemeFile.h"
#include "printing/PrintRows.h"

namespace tarnok {

class CSolutionDlg {
public:
    enum Id {
        IDD = 15031,
        IDC_SCHEMES = 15086,
        IDC_SAVE = 15089,
        IDC_DELETE_SCHEME = 15090,
        IDC_VIEW = 15092,
        ID_VIEW_ICON = 20000,
        ID_VIEW_LIST = 20001,
        IDC_LEFT = 15071,
        IDC_FIELD = 15075,
        IDC_COMPARE = 15074,
        IDC_VALUE = 15077,
        IDC_SET_VALUE = 15095,
        IDC_SET_BUTTON = 14136,
        IDC_RIGHT = 15072,
        IDC_CONNECTOR = 15073,
        IDC_ADD_CONDITION = 15079,
        IDC_DELETE_CONDITION = 15080,
        IDC_CLEAR_CONDITIONS = 15081,
        IDC_CURRENT = 15085,
        IDC_CONDITIONS = 15087,
        IDC_PARAM_NAME = 15076,
        IDC_PARAM_VALUE = 15078,
        IDC_ADD_PARAM = 15082,
        IDC_DELETE_PARAM = 15083,
        IDC_CLEAR_PARAMS = 15084,
        IDC_PARAMS = 15088,
    };
    static const std::vector<std::u16string>& LeftBracketTexts();   // "", "(" ... "(((("
    static const std::vector<std::u16string>& RightBracketTexts();  // "", ")" ... "))))"
    static const std::vector<std::u16string>& ConnectorTexts();     // "", "与", "或"
    static const std::vector<std::u16string>& ParamNameTexts();     // "$打印份数$", "$流水份数$"

    CSolutionDlg(std::u16string schemePath, DialogService& ui, DataDialogs& dialogs);

    void OnInitDialog();
    // A click in the scheme list: an entry's index, or -1 beside the entries.
    void OnSchemeClicked(int index);
    void OnFieldChanged(int index);
    void OnCompareChanged(int index);
    void OnSetButton();  // the "..." beside the set value
    void OnAddCondition();
    void OnDeleteConditions();  // every selected row
    void OnClearConditions();
    void OnAddParameter();
    void OnDeleteParameters();
    void OnClearParameters();
    void OnSave();
    void OnDeleteScheme();
    void OnViewMenu(int menuChoice);  // 0: the button's face
    // True when the dialog ends with OK and ResultRows holds the records.
    bool RunQuery();

    // Data loaded at opening.
    std::u16string connection;  // "File Name=<data source>", "" when none
    std::u16string dataSetSql;
    std::vector<std::pair<std::u16string, std::u16string>> mapping;
    std::vector<DataSetField> fields;

    // Scheme list.
    std::vector<std::u16string> schemes;
    int schemeSelection = -1;
    std::u16string currentScheme;
    bool iconView = true;
    std::u16string viewCaption = u"图标";

    // Condition editors.
    int leftIndex = 0, rightIndex = 0, connectorIndex = 0;
    int fieldIndex = -1;
    std::vector<std::u16string> compareChoices;
    int compareIndex = -1;
    std::u16string valueText, setText;
    bool valueEnabled = true, valueShown = true, setShown = false;

    // Lists.
    std::vector<QueryCondition> conditions;
    std::vector<int> conditionSelection;
    std::vector<ExtraParameter> parameters;
    std::vector<int> parameterSelection;
    std::u16string paramName, paramValue;

    // The records after OK (PrintRowsJson) as one table: the print dialog loads them as they are,
    // without writing and parsing them again as text.
    RecordTable ResultRows;

private:
    void LoadBinding();
    QueryScheme CurrentLists() const;

    QuerySchemeFile file_;
    DialogService& ui_;
    DataDialogs& dialogs_;
};

}  // namespace tarnok
