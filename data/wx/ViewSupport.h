#pragma once
// Small helpers shared by the data views (internal to data/wx).

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataDialogs.h"
#include "platform/dialogs/WxDialogService.h"

namespace tarnok {

// Replaces a report list's rows (columns already set); every row shows image when >= 0.
void FillList(wxListCtrl* list, const std::vector<std::vector<std::u16string>>& rows, int image = -1);
// The list icons of the data dialogs (png resources of our own).
inline constexpr unsigned kIconSchemeLarge = 13482, kIconSchemeSmall = 13483, kIconDataSource = 15410,
                          kIconDataSetLarge = 15411, kIconDataSetSmall = 15412;
// Gives the list an image list of one icon for the given kind (wxIMAGE_LIST_NORMAL or _SMALL).
void SetListIcon(wxListCtrl* list, unsigned resourceId, int which);
void SetColumns(wxListCtrl* list, const std::vector<std::pair<std::u16string, int>>& columns);
int SelectedRow(wxListCtrl* list);  // the focused/selected row, -1 when none
void SelectRow(wxListCtrl* list, int row);
wxButton* AddButton(wxWindow* parent, wxSizer* sizer, int id, const char* utf8Caption,
                    std::function<void()> onClick);
wxString U(const char* utf8);
// "确定" (and "取消") at the right of a row, added to sizer.
wxSizer* OkCancelRow(wxWindow* parent, bool withCancel = true);

// The nested dialogs opened as windows.
class WxDataDialogs : public DataDialogs {
public:
    explicit WxDataDialogs(wxWindow* parent) : parent_(parent) {}
    bool AskName(const std::vector<std::u16string>& taken, std::u16string& name) override;
    bool EditDataLink(const std::u16string& initial, std::u16string& result) override;
    bool EditSet(std::u16string& setText) override;
    void Preview(const std::u16string& connection, const std::u16string& sql) override;
    bool EditDataSet(const std::u16string& sourceFolder, const std::u16string& setFolder,
                     const std::u16string& path, const std::u16string& name,
                     const std::vector<std::u16string>& dataSetNames) override;

private:
    wxWindow* parent_;
};

// Tests answer the message boxes of the views they open through their own service.
void SetDataDialogServiceOverride(DialogService* service);

// A dialog base: owns the dialog service and the nested-dialog seam for its controller.
// (Named apart from the data-entry views' base: both live in one program, and two
// classes of one name there share one destructor.)
class DataListDialogBase : public wxDialog {
public:
    DataListDialogBase(wxWindow* parent, int id, const char* utf8Title, long style = wxDEFAULT_DIALOG_STYLE);
    WxDialogService wxUi;
    DialogService& ui;
    WxDataDialogs dialogs;
};

}  // namespace tarnok
