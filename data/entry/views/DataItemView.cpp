/*
 * A data-field picker: a tab strip, one two-column list of names and descriptions, and a search
 * box, all driven by a DataItemController. The constructor calls Open on the controller before it
 * reads the tab texts, so the tabs exist only after Open. FillList rebuilds the list from Rows()
 * after the opening, each tab change and each search. OK passes the selected row index, or -1 when
 * none is selected, to the controller and closes the dialog only when the controller accepts it.
 */
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "data/entry/views/DataViews.h"

namespace tarnok {

// An empty catalogueFolder falls back to DataFieldCatalogueFolder(). A null service becomes the
// shared DataService only outside local mode, so in local mode it stays null. Prompter() can be
// used here because the base class is built before controller_.
CDataItemDlg::CDataItemDlg(bool localMode, const DataFieldList* labelFields,
                           const std::u16string& currentName, wxWindow* parent, DialogService* prompter,
                           std::string catalogueFolder, DataService* service, WaitRunner wait)
    : DataDialogBase(parent, wxString::FromUTF8("数据源列表"), prompter),
      controller_(localMode, labelFields, currentName,
                  catalogueFolder.empty() ? DataFieldCatalogueFolder() : std::move(catalogueFolder),
                  service ? service : (localMode ? nullptr : DataService::GetInstance()), Prompter(),
                  std::move(wait)) {
    // The tab control only switches groups; one list below shows the current group, in the
    // controller's name order.
    tabs_ = new wxNotebook(this, kDataItemTabs, wxDefaultPosition, wxSize(440, 40));
    list_ = new wxListCtrl(this, kDataItemList, wxDefaultPosition, wxSize(440, 260),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    list_->AppendColumn(wxString::FromUTF8("字段名称"), wxLIST_FORMAT_LEFT, 150);
    list_->AppendColumn(wxString::FromUTF8("字段描述"), wxLIST_FORMAT_LEFT, 200);
    search_ =
        new wxTextCtrl(this, kDataItemSearch, wxString(), wxDefaultPosition, wxSize(200, -1), wxHSCROLL);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(search_, 1, wxRIGHT, 4);
    bottom->Add(new wxButton(this, kDataItemSearchButton, wxString::FromUTF8("搜索")), 0, wxRIGHT, 12);
    bottom->Add(new wxButton(this, wxID_OK, wxString::FromUTF8("确定")), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消")));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabs_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // Open must run before TabTexts is read, or the notebook would get no pages.
    controller_.Open();
    for (const auto& name : controller_.TabTexts()) tabs_->AddPage(new wxPanel(tabs_), ToWx(name));
    FillList();

    // Skip lets the notebook go on handling the page change after the list has been refilled for
    // the new page index.
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        controller_.Fill(e.GetSelection());
        FillList();
        e.Skip();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The typed text goes into the controller before Search, so the search always uses
            // what is currently in the box.
            controller_.searchText = FromWx(search_->GetValue());
            controller_.Search();
            FillList();
        },
        kDataItemSearchButton);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (controller_.Ok(
                    static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))))
                EndModal(wxID_OK);
        },
        wxID_OK);
}

// Clearing first stops rows from the previous group or search from staying behind; rows keep the
// controller's order, with the name in column 0 and the description in column 1.
void CDataItemDlg::FillList() {
    list_->DeleteAllItems();
    long row = 0;
    for (const auto& r : controller_.Rows()) {
        list_->InsertItem(row, ToWx(r.name));
        list_->SetItem(row, 1, ToWx(r.description));
        ++row;
    }
}

}  // namespace tarnok
