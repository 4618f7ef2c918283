// The data source list and the data set list.

#include <wx/menu.h>

#include "data/wx/DataViews.h"
#include "data/wx/Views.h"

namespace tarnok {

// Builds the list and the button bar, then lets the controller load. Each command button goes
// through Run, so every command sees the current selection and the list is redrawn afterwards. The
// base class is constructed before ctl, so the ui and dialogs passed to ctl already exist.
// ctl.OnInitDialog runs only once all widgets exist, and Sync then shows what it loaded.
DataSourceView::DataSourceView(wxWindow* parent, std::u16string folder)
    : DataListDialogBase(parent, CDataSourceDlg::IDD, "数据源配置", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ctl(ui, dialogs, std::move(folder)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, CDataSourceDlg::IDC_LIST, wxDefaultPosition, wxSize(700, 320),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // Widths are in pixels. Sync supplies two values per row in this order: name, then connection.
    SetColumns(list_, {{u"数据源标志", 180}, {u"连接字符串", 500}});
    // Only a small image list is set, and Sync passes image 0, so every row shows this one icon in
    // report mode.
    SetListIcon(list_, kIconDataSource, wxIMAGE_LIST_SMALL);
    top->Add(list_, 1, wxALL | wxEXPAND, 5);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    // Refresh is the default button, so Enter triggers it unless a focused control takes the key.
    AddButton(this, bar, CDataSourceDlg::IDC_REFRESH, "刷新", [this] {
        Run(&CDataSourceDlg::Refresh);
    })->SetDefault();
    AddButton(this, bar, CDataSourceDlg::IDC_ADD, "添加", [this] { Run(&CDataSourceDlg::OnAdd); });
    AddButton(this, bar, CDataSourceDlg::IDC_EDIT, "修改", [this] { Run(&CDataSourceDlg::OnEdit); });
    AddButton(this, bar, CDataSourceDlg::IDC_DELETE, "删除", [this] { Run(&CDataSourceDlg::OnDelete); });
    AddButton(this, bar, CDataSourceDlg::IDC_TEST, "测试连接", [this] { Run(&CDataSourceDlg::OnTest); });
    // Without a window manager there is no title-bar close box: the button
    // (and Esc, which presses it) is the way out.
    bar->AddStretchSpacer();
    // There is no handler here: wxDialog itself handles wxID_CANCEL and ends the modal loop with
    // wxID_CANCEL.
    AddButton(this, bar, wxID_CANCEL, "关闭", nullptr);
    top->Add(bar, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    // A wxID_CANCEL window exists here, so the base class's Esc hook skips the event and wx
    // presses this button.
    SetEscapeId(wxID_CANCEL);
    ctl.OnInitDialog();
    Sync();
}

// Every command passes through here. The list's selection is copied into ctl.selection first (-1
// when nothing is selected), because the controller reads the row from there. Sync runs
// afterwards, because the command may have changed ctl.rows or ctl.selection.
void DataSourceView::Run(void (CDataSourceDlg::*command)()) {
    ctl.selection = SelectedRow(list_);
    (ctl.*command)();
    Sync();
}

// Rebuilds every item from ctl.rows, then reselects ctl.selection. SelectRow ignores an index
// outside the new row count, such as -1 or the last row after a delete.
void DataSourceView::Sync() {
    std::vector<std::vector<std::u16string>> rows;
    for (const auto& r : ctl.rows) rows.push_back({r.name, r.connection});
    FillList(list_, rows, 0);
    SelectRow(list_, ctl.selection);
}

// A nonzero pickMode adds OK and Cancel so a data set can be chosen; zero gives only a close
// button.
DataSetView::DataSetView(wxWindow* parent, int pickMode, std::u16string sourceFolder,
                         std::u16string setFolder)
    : DataListDialogBase(parent, CDataSetDlg::IDD, "数据集配置", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ctl(pickMode, ui, dialogs, std::move(sourceFolder), std::move(setFolder)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, CDataSetDlg::IDC_LIST, wxDefaultPosition, wxSize(700, 320),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    SetColumns(list_, {{u"数据集名称", 100}, {u"关联数据源", 100}, {u"SQL", 480}});
    // There are two image lists: the normal one serves icon view and the small one serves report
    // view, so rows keep an icon after the view menu switches style.
    SetListIcon(list_, kIconDataSetLarge, wxIMAGE_LIST_NORMAL);
    SetListIcon(list_, kIconDataSetSmall, wxIMAGE_LIST_SMALL);
    top->Add(list_, 1, wxALL | wxEXPAND, 5);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, bar, CDataSetDlg::IDC_REFRESH, "刷新", [this] {
        Run(&CDataSetDlg::Refresh);
    })->SetDefault();
    AddButton(this, bar, CDataSetDlg::IDC_ADD, "添加", [this] { Run(&CDataSetDlg::OnAdd); });
    AddButton(this, bar, CDataSetDlg::IDC_EDIT, "修改", [this] { Run(&CDataSetDlg::OnEdit); });
    AddButton(this, bar, CDataSetDlg::IDC_DELETE, "删除", [this] { Run(&CDataSetDlg::OnDelete); });
    AddButton(this, bar, CDataSetDlg::IDC_PREVIEW, "预览", [this] { Run(&CDataSetDlg::OnPreview); });
    // This button gets no onClick because its handler needs the button pointer to place the popup
    // menu; that handler is bound just below.
    auto* view = AddButton(this, bar, CDataSetDlg::IDC_VIEW, "列表", nullptr);
    view->Bind(wxEVT_BUTTON, [this, view](wxCommandEvent&) {
        wxMenu menu(U("查看"));
        menu.Append(CDataSetDlg::ID_VIEW_ICON, U("图标"));
        menu.Append(CDataSetDlg::ID_VIEW_LIST, U("列表"));
        // The menu opens just under the button. Dismissing it returns wxID_NONE, which is passed
        // on as 0.
        int choice = GetPopupMenuSelectionFromUser(menu, view->GetPosition() + wxPoint(0, view->GetSize().y));
        ctl.OnViewMenu(choice == wxID_NONE ? 0 : choice);
        view->SetLabel(ToWx(ctl.viewCaption));
        // Returning to report mode needs the columns re-added. SetColumns also clears all items,
        // so Sync must follow to refill the list.
        list_->SetWindowStyleFlag((ctl.iconView ? wxLC_ICON : wxLC_REPORT) | wxLC_SINGLE_SEL);
        if (!ctl.iconView) SetColumns(list_, {{u"数据集名称", 100}, {u"关联数据源", 100}, {u"SQL", 480}});
        Sync();
    });
    bar->AddStretchSpacer();
    if (pickMode) {
        AddButton(this, bar, wxID_OK, "确定", [this] {
            // The selection is copied first because OnOK reads it. On a false result the dialog
            // stays open and Sync shows whatever ctl changed.
            ctl.selection = SelectedRow(list_);
            if (ctl.OnOK())
                EndModal(wxID_OK);
            else
                Sync();
        });
        AddButton(this, bar, wxID_CANCEL, "取消", nullptr);
    } else {
        AddButton(this, bar, wxID_CANCEL, "关闭", nullptr);
    }
    top->Add(bar, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    ctl.OnInitDialog();
    Sync();
}

// This works the same way as DataSourceView::Run: the selection goes into ctl first, then the
// command runs, then the list is redrawn.
void DataSetView::Run(void (CDataSetDlg::*command)()) {
    ctl.selection = SelectedRow(list_);
    (ctl.*command)();
    Sync();
}

void DataSetView::Sync() {
    std::vector<std::vector<std::u16string>> rows;
    // Rows carry three values (name, source, SQL). In icon view only the first value is shown.
    for (const auto& r : ctl.rows) rows.push_back({r.name, r.source, r.sql});
    FillList(list_, rows, 0);
    SelectRow(list_, ctl.selection);
}

void RunDataSourceDialog(wxWindow* parent) {
    DataSourceView v(parent);
    v.ShowModal();
}

// Returns true only in pick mode after OK. Each out-pointer may be null, and that copy is then
// skipped. In browse mode the result is always false.
bool RunDataSetDialog(wxWindow* parent, bool pickMode, std::u16string* chosenName,
                      DataSetFieldMap* chosenFields) {
    DataSetView v(parent, pickMode ? 1 : 0);
    if (v.ShowModal() != wxID_OK || !pickMode) return false;
    if (chosenName) *chosenName = v.ctl.ChosenName;
    if (chosenFields) *chosenFields = v.ctl.ChosenFields;
    return true;
}

}  // namespace tarnok
