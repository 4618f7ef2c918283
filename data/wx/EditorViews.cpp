// The data set editor, the query-scheme dialog and the print data dialog.

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/wrapsizer.h>

#include "data/QueryRun.h"
#include "data/wx/ButtonListCtrl.h"
#include "data/wx/DataViews.h"
#include "data/wx/Views.h"

namespace tarnok {

namespace {
// Converts each UTF-16 string for a wx list, keeping order, so list indexes match the controller's
// vector indexes.
wxArrayString Strings(const std::vector<std::u16string>& v) {
    wxArrayString a;
    for (const auto& s : v) a.Add(ToWx(s));
    return a;
}
// A selection outside the list, such as -1 or 5 for a list of 3, clears the choice instead of
// passing a bad index to wx.
void SetChoices(wxChoice* c, const std::vector<std::u16string>& v, int selection) {
    c->Set(Strings(v));
    c->SetSelection(selection >= 0 && selection < static_cast<int>(v.size()) ? selection : wxNOT_FOUND);
}
// Widgets placed in the group must be children of GetStaticBox(), as the callers below create
// them.
wxStaticBoxSizer* Group(wxWindow* parent, const char* title, int orient) {
    return new wxStaticBoxSizer(orient, parent, U(title));
}
}  // namespace

// ---- data set editor ----

DataSetEditorView::DataSetEditorView(wxWindow* parent, std::u16string sourceFolder, std::u16string setFolder,
                                     std::u16string path, std::u16string name)
    : DataListDialogBase(parent, CDataSetEditorDlg::IDD, "数据集编辑",
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ctl(ui, dialogs, std::move(sourceFolder), std::move(setFolder), std::move(path), std::move(name)) {
    // The controller ctl holds all editor state. The widgets only mirror it: each handler copies
    // the widgets into ctl with Pull, runs one controller command, and then pushes the result back
    // with Sync.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    auto* current = Group(this, "当前数据集", wxHORIZONTAL);
    name_ = new wxStaticText(current->GetStaticBox(), CDataSetEditorDlg::IDC_NAME, wxEmptyString,
                             wxDefaultPosition, wxSize(200, -1));
    current->Add(name_, 1, wxALL, 3);
    head->Add(current, 1, wxALL, 3);
    // Wraps a command in the Pull, command, Sync sequence; the command is copied into the returned
    // handler, which keeps only this and that copy.
    auto run = [this](auto command) {
        return [this, command] {
            Pull();
            command();
            Sync();
        };
    };
    // The save-as button keeps its id in the layout but is hidden and gets no command.
    auto* saveAs = AddButton(this, head, CDataSetEditorDlg::IDC_SAVE_AS, "另存为", nullptr);
    saveAs->Hide();
    // Whether the set had a name is read before OnSave, which may set one. Only a set that was
    // unnamed before saving closes the dialog with OK, and only after the controller reports
    // endedWithOk; saving a named set keeps the editor open.
    AddButton(this, head, CDataSetEditorDlg::IDC_SAVE, "保存", run([this] {
                  bool named = !ctl.nameLabel.empty();
                  ctl.OnSave();
                  if (!named && ctl.endedWithOk) EndModal(wxID_OK);
              }));
    AddButton(this, head, CDataSetEditorDlg::IDC_PREVIEW, "预览", run([this] { ctl.OnPreview(); }));
    // No command is given, so the wxID_CANCEL button is left to the dialog's own handling.
    AddButton(this, head, wxID_CANCEL, "取消", nullptr);
    top->Add(head, 0, wxEXPAND);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* src = Group(this, "数据源", wxVERTICAL);
    sources_ =
        new wxChoice(src->GetStaticBox(), CDataSetEditorDlg::IDC_SOURCES, wxDefaultPosition, wxSize(180, -1));
    src->Add(sources_, 0, wxALL | wxEXPAND, 3);
    auto* srcButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(src->GetStaticBox(), srcButtons, CDataSetEditorDlg::IDC_SOURCE_REFRESH, "刷新",
              run([this] { ctl.FillDataSources(); }));
    AddButton(src->GetStaticBox(), srcButtons, CDataSetEditorDlg::IDC_SOURCE_NEW, "新建",
              run([this] { ctl.OnNewDataSource(); }));
    AddButton(src->GetStaticBox(), srcButtons, CDataSetEditorDlg::IDC_SOURCE_EDIT, "编辑",
              run([this] { ctl.OnEditDataSource(); }));
    src->Add(srcButtons);
    middle->Add(src, 0, wxALL | wxEXPAND, 3);

    auto* tab = Group(this, "数据表", wxVERTICAL);
    tables_ = new wxListBox(tab->GetStaticBox(), CDataSetEditorDlg::IDC_TABLES, wxDefaultPosition,
                            wxSize(180, 180));
    tab->Add(tables_, 1, wxALL | wxEXPAND, 3);
    auto* filters = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group, so the three filter buttons are mutually exclusive.
    user_ = new wxRadioButton(tab->GetStaticBox(), CDataSetEditorDlg::IDC_FILTER_USER, U("用户"),
                              wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    system_ = new wxRadioButton(tab->GetStaticBox(), CDataSetEditorDlg::IDC_FILTER_SYSTEM, U("系统"));
    all_ = new wxRadioButton(tab->GetStaticBox(), CDataSetEditorDlg::IDC_FILTER_ALL, U("全部"));
    for (auto* r : {user_, system_, all_}) filters->Add(r, 0, wxALL, 2);
    tab->Add(filters);
    AddButton(tab->GetStaticBox(), tab, CDataSetEditorDlg::IDC_ADD_TABLE, "添加表到SQL",
              run([this] { ctl.OnAddTable(); }));
    middle->Add(tab, 0, wxALL | wxEXPAND, 3);

    auto* colGroup = Group(this, "表字段", wxVERTICAL);
    // wxLB_EXTENDED allows several fields to be selected; Pull reads them all into
    // columnSelection.
    columns_ = new wxListBox(colGroup->GetStaticBox(), CDataSetEditorDlg::IDC_COLUMNS, wxDefaultPosition,
                             wxSize(180, 180), 0, nullptr, wxLB_EXTENDED);
    colGroup->Add(columns_, 1, wxALL | wxEXPAND, 3);
    AddButton(colGroup->GetStaticBox(), colGroup, CDataSetEditorDlg::IDC_ADD_FIELDS, "添加字段到SQL",
              run([this] { ctl.OnAddFields(); }));
    middle->Add(colGroup, 0, wxALL | wxEXPAND, 3);
    top->Add(middle, 0, wxEXPAND);

    auto* sqlGroup = Group(this, "SQL", wxVERTICAL);
    auto* keys = new wxWrapSizer(wxHORIZONTAL);
    // One button per SQL keyword. The id is copied per iteration and handed to OnInsertKeyword,
    // which works on the SQL text and selection range that Pull has just read.
    for (const auto& k : CDataSetEditorDlg::Keywords()) {
        int id = k.id;
        auto* b = new wxButton(sqlGroup->GetStaticBox(), id, ToWx(k.caption), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT);
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            Pull();
            ctl.OnInsertKeyword(id);
            Sync();
        });
        keys->Add(b, 0, wxALL, 2);
    }
    // Clearing reuses the keyword path with IDC_CLEAR, so the controller decides what clearing
    // does to the SQL text.
    AddButton(sqlGroup->GetStaticBox(), keys, CDataSetEditorDlg::IDC_CLEAR, "清空",
              run([this] { ctl.OnInsertKeyword(CDataSetEditorDlg::IDC_CLEAR); }));
    sqlGroup->Add(keys, 0, wxEXPAND);
    sql_ = new wxTextCtrl(sqlGroup->GetStaticBox(), CDataSetEditorDlg::IDC_SQL, wxEmptyString,
                          wxDefaultPosition, wxSize(600, 140), wxTE_MULTILINE);
    sqlGroup->Add(sql_, 1, wxALL | wxEXPAND, 3);
    top->Add(sqlGroup, 1, wxALL | wxEXPAND, 3);
    SetSizerAndFit(top);

    sources_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Pull();
        ctl.OnDataSourceChanged();
        Sync();
    });
    // A single click on a table only changes the table; a double click adds it to the SQL, as the
    // button does.
    tables_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        Pull();
        ctl.OnTableChanged();
        Sync();
    });
    tables_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        Pull();
        ctl.OnAddTable();
        Sync();
    });
    columns_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        Pull();
        ctl.OnAddFields();
        Sync();
    });
    // Filter values are 1 for user, -1 for system and 0 for all, matching the checks at the end of
    // Sync. The value is copied into the capture because a structured binding cannot be captured
    // directly.
    const std::pair<wxRadioButton*, int> filtersById[] = {{user_, 1}, {system_, -1}, {all_, 0}};
    for (auto [r, value] : filtersById)
        r->Bind(wxEVT_RADIOBUTTON, [this, value = value](wxCommandEvent&) {
            Pull();
            ctl.OnFilterChanged(value);
            Sync();
        });
}

// The controller is initialised here rather than in the constructor, and the widgets show nothing
// from it until this Sync.
void DataSetEditorView::Start() {
    ctl.OnInitDialog();
    Sync();
}

// The selection indexes are wxNOT_FOUND (-1) when nothing is selected. The SQL selection is stored
// as a from/to range, and the controller inserts text there.
void DataSetEditorView::Pull() {
    ctl.sourceSelection = sources_->GetSelection();
    ctl.tableSelection = tables_->GetSelection();
    wxArrayInt sel;
    columns_->GetSelections(sel);
    ctl.columnSelection.clear();
    for (int i : sel) ctl.columnSelection.insert(i);
    ctl.sql = FromWx(sql_->GetValue());
    long from = 0, to = 0;
    sql_->GetSelection(&from, &to);
    ctl.sqlSelStart = static_cast<size_t>(from);
    ctl.sqlSelEnd = static_cast<size_t>(to);
}

// The lists are refilled from the controller each time. A table selection is applied only when it
// is in range, and column selections past the end of the new list are skipped.
void DataSetEditorView::Sync() {
    name_->SetLabel(ToWx(ctl.nameLabel));
    SetChoices(sources_, ctl.sources, ctl.sourceSelection);
    tables_->Set(Strings(ctl.tables));
    if (ctl.tableSelection >= 0 && ctl.tableSelection < static_cast<int>(ctl.tables.size()))
        tables_->SetSelection(ctl.tableSelection);
    columns_->Set(Strings(ctl.columns));
    for (int i : ctl.columnSelection)
        if (i < static_cast<int>(ctl.columns.size())) columns_->SetSelection(i);
    // ChangeValue, unlike SetValue, emits no text event. The selection range is then restored so
    // the caret stays where the controller left it.
    sql_->ChangeValue(ToWx(ctl.sql));
    sql_->SetSelection(static_cast<long>(ctl.sqlSelStart), static_cast<long>(ctl.sqlSelEnd));
    user_->SetValue(ctl.filter == 1);
    system_->SetValue(ctl.filter == -1);
    all_->SetValue(ctl.filter == 0);
}

// ---- query schemes ----

SolutionView::SolutionView(wxWindow* parent, std::u16string schemePath)
    : DataListDialogBase(parent, CSolutionDlg::IDD, "条件过滤", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ctl(std::move(schemePath), ui, dialogs) {
    // Uses the same Pull, command, Sync wrapper as the data set editor.
    auto run = [this](auto command) {
        return [this, command] {
            Pull();
            command();
            Sync();
        };
    };
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The scheme list starts in icon mode; Sync switches it to report mode when ctl.iconView is
    // false.
    schemes_ = new wxListCtrl(this, CSolutionDlg::IDC_SCHEMES, wxDefaultPosition, wxSize(180, 380),
                              wxLC_ICON | wxLC_SINGLE_SEL);
    SetListIcon(schemes_, kIconSchemeLarge, wxIMAGE_LIST_NORMAL);
    SetListIcon(schemes_, kIconSchemeSmall, wxIMAGE_LIST_SMALL);
    left->Add(schemes_, 1, wxALL | wxEXPAND, 3);
    auto* schemeBar = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, schemeBar, CSolutionDlg::IDC_SAVE, "保存", run([this] { ctl.OnSave(); }));
    AddButton(this, schemeBar, CSolutionDlg::IDC_DELETE_SCHEME, "删除",
              run([this] { ctl.OnDeleteScheme(); }));
    viewButton_ = AddButton(this, schemeBar, CSolutionDlg::IDC_VIEW, "图标", nullptr);
    left->Add(schemeBar);
    top->Add(left, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // A 2 by 6 grid: the six labels fill the first row, and the six editors added below fill the
    // second, so the order of the Add calls sets the pairing.
    auto* editors = new wxFlexGridSizer(2, 6, 3, 3);
    for (const char* label : {"左括号", "查询项目", "比较关系", "比较值", "右括号", "逻辑连接"})
        editors->Add(new wxStaticText(this, wxID_ANY, U(label)));
    left_ = new wxChoice(this, CSolutionDlg::IDC_LEFT, wxDefaultPosition, wxSize(60, -1),
                         Strings(CSolutionDlg::LeftBracketTexts()));
    field_ = new wxChoice(this, CSolutionDlg::IDC_FIELD, wxDefaultPosition, wxSize(110, -1));
    compare_ = new wxChoice(this, CSolutionDlg::IDC_COMPARE, wxDefaultPosition, wxSize(120, -1));
    auto* valueBox = new wxBoxSizer(wxHORIZONTAL);
    value_ = new wxTextCtrl(this, CSolutionDlg::IDC_VALUE, wxEmptyString, wxDefaultPosition, wxSize(130, -1));
    // The read-only set text and its "..." button sit beside the plain value box; Sync shows or
    // hides each pair from ctl.valueShown and ctl.setShown.
    setValue_ = new wxTextCtrl(this, CSolutionDlg::IDC_SET_VALUE, wxEmptyString, wxDefaultPosition,
                               wxSize(100, -1), wxTE_READONLY);
    setButton_ = new wxButton(this, CSolutionDlg::IDC_SET_BUTTON, "...", wxDefaultPosition, wxSize(30, -1));
    valueBox->Add(value_);
    valueBox->Add(setValue_);
    valueBox->Add(setButton_);
    right_ = new wxChoice(this, CSolutionDlg::IDC_RIGHT, wxDefaultPosition, wxSize(60, -1),
                          Strings(CSolutionDlg::RightBracketTexts()));
    connector_ = new wxChoice(this, CSolutionDlg::IDC_CONNECTOR, wxDefaultPosition, wxSize(60, -1),
                              Strings(CSolutionDlg::ConnectorTexts()));
    editors->Add(left_);
    editors->Add(field_);
    editors->Add(compare_);
    editors->Add(valueBox);
    editors->Add(right_);
    editors->Add(connector_);
    right->Add(editors, 0, wxALL, 3);
    auto* condBar = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, condBar, CSolutionDlg::IDC_ADD_CONDITION, "加入", run([this] { ctl.OnAddCondition(); }));
    AddButton(this, condBar, CSolutionDlg::IDC_DELETE_CONDITION, "删除",
              run([this] { ctl.OnDeleteConditions(); }));
    AddButton(this, condBar, CSolutionDlg::IDC_CLEAR_CONDITIONS, "清空",
              run([this] { ctl.OnClearConditions(); }));
    condBar->Add(new wxStaticText(this, wxID_ANY, U("当前方案：")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    current_ =
        new wxStaticText(this, CSolutionDlg::IDC_CURRENT, wxEmptyString, wxDefaultPosition, wxSize(150, -1));
    condBar->Add(current_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    right->Add(condBar);
    // Every column except the value column (3) is read-only. Sync turns the value cell into a
    // "..." button cell for rows whose comparison IsSetComparison accepts, and that button opens
    // dialogs.EditSet.
    conditions_ = new CButtonListCtrl(this, CSolutionDlg::IDC_CONDITIONS, wxSize(480, 180),
                                      wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    for (int c : {0, 1, 2, 4, 5}) conditions_->SetReadOnlyColumn(c);
    conditions_->editButtonCell = [this](std::u16string& text) { return dialogs.EditSet(text); };
    SetColumns(conditions_, {{u"左括号", 50},
                             {u"查询项目", 85},
                             {u"比较关系", 100},
                             {u"比较值", 130},
                             {u"右括号", 50},
                             {u"逻辑连接", 60}});
    right->Add(conditions_, 1, wxALL | wxEXPAND, 3);
    auto* paramGroup = Group(this, "附加参数", wxVERTICAL);
    auto* paramBar = new wxBoxSizer(wxHORIZONTAL);
    paramBar->Add(new wxStaticText(paramGroup->GetStaticBox(), wxID_ANY, U("参数名")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    paramName_ = new wxComboBox(paramGroup->GetStaticBox(), CSolutionDlg::IDC_PARAM_NAME, wxEmptyString,
                                wxDefaultPosition, wxSize(110, -1), Strings(CSolutionDlg::ParamNameTexts()));
    paramBar->Add(paramName_);
    paramBar->Add(new wxStaticText(paramGroup->GetStaticBox(), wxID_ANY, U("参数值")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    paramValue_ = new wxTextCtrl(paramGroup->GetStaticBox(), CSolutionDlg::IDC_PARAM_VALUE, wxEmptyString,
                                 wxDefaultPosition, wxSize(100, -1));
    paramBar->Add(paramValue_);
    AddButton(paramGroup->GetStaticBox(), paramBar, CSolutionDlg::IDC_ADD_PARAM, "加入",
              run([this] { ctl.OnAddParameter(); }));
    AddButton(paramGroup->GetStaticBox(), paramBar, CSolutionDlg::IDC_DELETE_PARAM, "删除",
              run([this] { ctl.OnDeleteParameters(); }));
    AddButton(paramGroup->GetStaticBox(), paramBar, CSolutionDlg::IDC_CLEAR_PARAMS, "清空",
              run([this] { ctl.OnClearParameters(); }));
    paramGroup->Add(paramBar);
    // params_ is a child of the static box, not of the dialog, so its cell-edit event reaches the
    // dialog's handler by command-event propagation.
    params_ = new CButtonListCtrl(paramGroup->GetStaticBox(), CSolutionDlg::IDC_PARAMS, wxSize(300, 100),
                                  wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    // Only the value column is edited in place; the name column is read-only.
    params_->SetReadOnlyColumn(0);
    SetColumns(params_, {{u"参数名", 75}, {u"参数值", 75}});
    paramGroup->Add(params_, 1, wxALL | wxEXPAND, 3);
    paramGroup->Add(
        new wxStaticText(paramGroup->GetStaticBox(), wxID_ANY, U("注意：附加参数会覆盖查询结果中的同名列")),
        0, wxALL, 3);
    right->Add(paramGroup, 0, wxALL | wxEXPAND, 3);
    auto* okBar = new wxBoxSizer(wxHORIZONTAL);
    okBar->AddStretchSpacer();
    // OK runs the query from the current widget state and closes only when RunQuery succeeds;
    // otherwise Sync shows whatever the controller changed.
    AddButton(this, okBar, wxID_OK, "确定", [this] {
        Pull();
        if (ctl.RunQuery())
            EndModal(wxID_OK);
        else
            Sync();
    });
    AddButton(this, okBar, wxID_CANCEL, "取消", nullptr);
    right->Add(okBar, 0, wxALL | wxEXPAND, 3);
    top->Add(right, 1, wxEXPAND);
    SetSizerAndFit(top);

    // Selecting a scheme loads it into the controller, which then refills the conditions and
    // parameters through Sync.
    schemes_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        Pull();
        ctl.OnSchemeClicked(static_cast<int>(e.GetIndex()));
        Sync();
    });
    field_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Pull();
        ctl.OnFieldChanged(field_->GetSelection());
        Sync();
    });
    compare_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Pull();
        ctl.OnCompareChanged(compare_->GetSelection());
        Sync();
    });
    setButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Pull();
        ctl.OnSetButton();
        Sync();
    });
    // Values edited in place go back into the controller's rows.
    Bind(EVT_BUTTON_LIST_CELL_EDITED, [this](wxCommandEvent& e) {
        // Only the conditions' value column (3) and the parameters' value column (1) are written
        // back, and an out-of-range row is ignored. No Sync follows, because the list cell already
        // shows the new text.
        size_t row = static_cast<size_t>(e.GetInt());
        std::u16string text = FromWx(e.GetString());
        if (e.GetId() == CSolutionDlg::IDC_CONDITIONS && row < ctl.conditions.size() && e.GetExtraLong() == 3)
            ctl.conditions[row].value = text;
        if (e.GetId() == CSolutionDlg::IDC_PARAMS && row < ctl.parameters.size() && e.GetExtraLong() == 1)
            ctl.parameters[row].value = text;
    });
    // The menu pops up just below the view button. A dismissed menu returns wxID_NONE, which
    // reaches OnViewMenu as 0.
    viewButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMenu menu(U("查看"));
        menu.Append(CSolutionDlg::ID_VIEW_ICON, U("图标"));
        menu.Append(CSolutionDlg::ID_VIEW_LIST, U("列表"));
        int choice = GetPopupMenuSelectionFromUser(
            menu, viewButton_->GetPosition() + wxPoint(0, viewButton_->GetSize().y));
        Pull();
        ctl.OnViewMenu(choice == wxID_NONE ? 0 : choice);
        Sync();
    });
    ctl.OnInitDialog();
    Sync();
}

// For the bracket and connector choices, max(0, …) turns "no selection" (-1) into the first item;
// field and compare indexes keep -1.
void SolutionView::Pull() {
    ctl.leftIndex = std::max(0, left_->GetSelection());
    ctl.rightIndex = std::max(0, right_->GetSelection());
    ctl.connectorIndex = std::max(0, connector_->GetSelection());
    ctl.fieldIndex = field_->GetSelection();
    ctl.compareIndex = compare_->GetSelection();
    ctl.valueText = FromWx(value_->GetValue());
    ctl.paramName = FromWx(paramName_->GetValue());
    ctl.paramValue = FromWx(paramValue_->GetValue());
    ctl.conditionSelection.clear();
    // GetNextItem from -1 walks every selected row in order and returns -1 after the last.
    for (long i = -1; (i = conditions_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        ctl.conditionSelection.push_back(static_cast<int>(i));
    ctl.parameterSelection.clear();
    for (long i = -1; (i = params_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        ctl.parameterSelection.push_back(static_cast<int>(i));
}

void SolutionView::Sync() {
    // The list style is reset only when icon or report mode actually changes. Entering report mode
    // adds the single name column.
    long style = (ctl.iconView ? wxLC_ICON : wxLC_REPORT) | wxLC_SINGLE_SEL;
    if ((schemes_->GetWindowStyleFlag() & (wxLC_ICON | wxLC_REPORT)) != (style & (wxLC_ICON | wxLC_REPORT))) {
        schemes_->SetWindowStyleFlag(style);
        if (!ctl.iconView) SetColumns(schemes_, {{u"方案名称", 100}});
    }
    // Covers report mode on the first Sync, when no switch happened but the list still has no
    // column.
    if (!ctl.iconView && schemes_->GetColumnCount() == 0) SetColumns(schemes_, {{u"方案名称", 100}});
    // Scheme items are rebuilt only when their count differs from ctl.schemes; with an equal
    // count, the existing items and their selection stay.
    if (schemes_->GetItemCount() != static_cast<int>(ctl.schemes.size())) {
        schemes_->DeleteAllItems();
        for (size_t i = 0; i < ctl.schemes.size(); ++i)
            schemes_->InsertItem(static_cast<long>(i), ToWx(ctl.schemes[i]), 0);
    }
    viewButton_->SetLabel(ToWx(ctl.viewCaption));
    std::vector<std::u16string> names;
    for (const auto& f : ctl.fields) names.push_back(f.name);
    // Field names are reset only when their count changes, while the comparison choices are reset
    // on every Sync because they depend on the chosen field.
    if (field_->GetCount() != names.size()) field_->Set(Strings(names));
    field_->SetSelection(ctl.fieldIndex);
    compare_->Set(Strings(ctl.compareChoices));
    compare_->SetSelection(ctl.compareIndex);
    left_->SetSelection(ctl.leftIndex);
    right_->SetSelection(ctl.rightIndex);
    connector_->SetSelection(ctl.connectorIndex);
    value_->ChangeValue(ToWx(ctl.valueText));
    value_->Show(ctl.valueShown);
    value_->Enable(ctl.valueEnabled);
    setValue_->ChangeValue(ToWx(ctl.setText));
    setValue_->Show(ctl.setShown);
    setButton_->Show(ctl.setShown);
    current_->SetLabel(ToWx(ctl.currentScheme));
    // Each row follows the column order given to SetColumns: left bracket, field, comparison,
    // value, right bracket, connector.
    std::vector<std::vector<std::u16string>> rows;
    for (const auto& c : ctl.conditions)
        rows.push_back({c.leftBrackets, c.fieldName, c.compareType, c.value, c.rightBrackets, c.connector});
    FillList(conditions_, rows);
    // Button cells are cleared and set again after each fill, so they follow the current rows and
    // comparisons.
    conditions_->ClearButtonCells();
    for (size_t i = 0; i < ctl.conditions.size(); ++i)
        if (IsSetComparison(ctl.conditions[i].compareType))
            conditions_->SetButtonCell(static_cast<int>(i), 3);
    rows.clear();
    for (const auto& p : ctl.parameters) rows.push_back({p.name, p.value});
    FillList(params_, rows);
    Layout();
}

// On cancel, false is returned and resultRows is left untouched; on OK, the controller's rows are
// moved out.
bool RunSolutionDialog(wxWindow* parent, const std::u16string& schemePath, RecordTable& resultRows) {
    SolutionView v(parent, schemePath);
    if (v.ShowModal() != wxID_OK) return false;
    resultRows = std::move(v.ctl.ResultRows);
    return true;
}

// ---- print data ----

DataView::DataView(wxWindow* parent, std::vector<std::u16string> fieldNames)
    : DataListDialogBase(parent, CDataDlg::IDD, "打印数据设置", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ctl(ui) {
    // Field names and OnInitDialog come before any widget is built, because the list columns are
    // read from formPage.list.Fields().
    ctl.FieldNames = std::move(fieldNames);
    ctl.OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    tabs_ = new wxNotebook(this, CDataDlg::IDC_TABS, wxDefaultPosition, wxSize(640, 420));
    // A "#" column 30 pixels wide, then one 80-pixel column per field. The file page reuses this
    // list with the field columns narrowed to 60.
    std::vector<std::pair<std::u16string, int>> listColumns = {{u"#", 30}};
    for (const auto& f : ctl.formPage.list.Fields()) listColumns.push_back({f, 80});

    auto* form = new wxPanel(tabs_, CDataFormPage::IDD);
    auto* fs = new wxBoxSizer(wxVERTICAL);
    auto* fbar = new wxBoxSizer(wxHORIZONTAL);
    AddButton(form, fbar, CDataFormPage::IDC_ADD, "添加", [this] {
        ctl.formPage.OnAdd();
        Sync();
    });
    AddButton(form, fbar, CDataFormPage::IDC_RESET, "重置", [this] {
        ctl.formPage.OnReset();
        Sync();
    });
    fs->Add(fbar);
    auto* editGroup = new wxStaticBoxSizer(wxVERTICAL, form, U("数据编辑(单击行可编辑)"));
    // Shown with the name first; the value cell is edited in place.
    auto* editor = new CButtonListCtrl(editGroup->GetStaticBox(), CDataFormPage::IDC_EDITOR, wxSize(-1, 120),
                                       wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    // Column 0 holds the field name and stays read-only; column 1 holds the value typed for it.
    editor->SetReadOnlyColumn(0);
    editor_ = editor;
    SetColumns(editor_, {{u"名称", 100}, {u"数值", 100}});
    editGroup->Add(editor_, 1, wxEXPAND);
    fs->Add(editGroup, 0, wxALL | wxEXPAND, 3);
    auto* listGroup = new wxStaticBoxSizer(wxVERTICAL, form, U("数据列表(双击删除一行)"));
    formList_ = new wxListCtrl(listGroup->GetStaticBox(), CDataFormPage::IDC_LIST, wxDefaultPosition,
                               wxSize(-1, 160), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    SetColumns(formList_, listColumns);
    listGroup->Add(formList_, 1, wxEXPAND);
    fs->Add(listGroup, 1, wxALL | wxEXPAND, 3);
    form->SetSizer(fs);

    auto* file = new wxPanel(tabs_, CDataFilePage::IDD);
    auto* files = new wxBoxSizer(wxVERTICAL);
    auto* ebar = new wxBoxSizer(wxHORIZONTAL);
    AddButton(file, ebar, CDataFilePage::IDC_IMPORT, "从Excel导入", [this] {
        ctl.filePage.OnImport();
        Sync();
    });
    AddButton(file, ebar, CDataFilePage::IDC_TEMPLATE, "生成Excel模板", [this] {
        ctl.filePage.OnTemplate();
        Sync();
    });
    files->Add(ebar);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* sheetGroup = new wxStaticBoxSizer(wxVERTICAL, file, U("Sheet列表"));
    sheets_ = new wxListCtrl(sheetGroup->GetStaticBox(), CDataFilePage::IDC_SHEETS, wxDefaultPosition,
                             wxSize(130, 300), wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    SetColumns(sheets_, {{u"Sheet名称", 100}});
    sheetGroup->Add(sheets_, 1, wxEXPAND);
    row->Add(sheetGroup, 0, wxALL | wxEXPAND, 3);
    auto* fileGroup = new wxStaticBoxSizer(wxVERTICAL, file, U("数据列表(双击删除一行)"));
    fileList_ = new wxListCtrl(fileGroup->GetStaticBox(), CDataFilePage::IDC_LIST, wxDefaultPosition,
                               wxSize(-1, 300), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    for (auto& c : listColumns)
        if (c.first != u"#") c.second = 60;
    SetColumns(fileList_, listColumns);
    fileGroup->Add(fileList_, 1, wxEXPAND);
    row->Add(fileGroup, 1, wxALL | wxEXPAND, 3);
    files->Add(row, 1, wxEXPAND);
    file->SetSizer(files);

    tabs_->AddPage(form, U("手动录入"), true);
    tabs_->AddPage(file, U("文件导入"));
    top->Add(tabs_, 1, wxALL | wxEXPAND, 3);
    auto* okBar = new wxBoxSizer(wxHORIZONTAL);
    okBar->AddStretchSpacer();
    AddButton(this, okBar, wxID_OK, "确定", [this] {
        // The file-import tab (index 1) selects the file page's rows; every other selection,
        // including none, selects the form page.
        ctl.tab = tabs_->GetSelection() == 1 ? 1 : 0;
        ctl.OnOK();
        EndModal(wxID_OK);
    });
    AddButton(this, okBar, wxID_CANCEL, "取消", nullptr);
    top->Add(okBar, 0, wxALL | wxEXPAND, 3);
    SetSizerAndFit(top);

    // Selecting a row starts editing its value cell after the selection event is done. The typed
    // CButtonListCtrl pointer is captured because editor_ is used only as a list.
    editor_->Bind(wxEVT_LIST_ITEM_SELECTED, [editor](wxListEvent& e) {
        int row = static_cast<int>(e.GetIndex());
        editor->CallAfter([editor, row] { editor->BeginCellEdit(row, 1); });
    });
    // The edited value goes into editorValues at the same index as the field; other ids and
    // out-of-range rows are ignored.
    Bind(EVT_BUTTON_LIST_CELL_EDITED, [this](wxCommandEvent& e) {
        size_t row = static_cast<size_t>(e.GetInt());
        if (e.GetId() == CDataFormPage::IDC_EDITOR && row < ctl.formPage.editorValues.size())
            ctl.formPage.editorValues[row] = FromWx(e.GetString());
    });
    // Activating a row (double click or Enter) selects it in the controller and deletes it through
    // DeleteSelected, then refreshes.
    formList_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        ctl.formPage.list.selection = static_cast<int>(e.GetIndex());
        ctl.formPage.list.DeleteSelected(ui);
        Sync();
    });
    fileList_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        ctl.filePage.list.selection = static_cast<int>(e.GetIndex());
        ctl.filePage.list.DeleteSelected(ui);
        Sync();
    });
    // Clicking a sheet lets the file page load that sheet; Sync then shows the new rows.
    sheets_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        ctl.filePage.OnSheetClicked(static_cast<int>(e.GetIndex()));
        Sync();
    });
    Sync();
}

// editorValues is read at each field index, so it must hold at least as many entries as Fields().
// Each list row starts with its number, followed by its cells, to match the "#" column.
void DataView::Sync() {
    std::vector<std::vector<std::u16string>> rows;
    const auto& fields = ctl.formPage.list.Fields();
    for (size_t i = 0; i < fields.size(); ++i) rows.push_back({fields[i], ctl.formPage.editorValues[i]});
    FillList(editor_, rows);
    auto listRows = [](const DataRowList& l) {
        std::vector<std::vector<std::u16string>> out;
        for (const auto& r : l.rows) {
            std::vector<std::u16string> line = {r.number};
            line.insert(line.end(), r.cells.begin(), r.cells.end());
            out.push_back(std::move(line));
        }
        return out;
    };
    FillList(formList_, listRows(ctl.formPage.list));
    FillList(fileList_, listRows(ctl.filePage.list));
    // Sheets are refilled only when their count changes, so the selection in the sheet list
    // survives the Sync that follows a sheet click.
    if (sheets_->GetItemCount() != static_cast<int>(ctl.filePage.sheets.size())) {
        rows.clear();
        for (const auto& s : ctl.filePage.sheets) rows.push_back({s});
        FillList(sheets_, rows);
    }
}

// Cancel returns false and leaves resultRows unchanged; OK copies the controller's row text out.
bool RunDataDialog(wxWindow* parent, const std::vector<std::u16string>& fieldNames, std::string& resultRows) {
    DataView v(parent, fieldNames);
    if (v.ShowModal() != wxID_OK) return false;
    resultRows = v.ctl.ResultRows;
    return true;
}

}  // namespace tarnok
