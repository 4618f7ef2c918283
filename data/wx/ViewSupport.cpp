/*
 * Holds the helpers the data dialogs share for building button rows, list columns, list rows,
 * icons and selection. It also holds their common base, DataListDialogBase. That base gives each
 * dialog a dialog service (the test override when one is set, otherwise its own), a nested-dialog
 * factory rooted at the dialog, and Esc closing even where no cancel button exists.
 */
#include "data/wx/ViewSupport.h"

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>

#include "platform/resources/Resources.h"

namespace tarnok {

// Captions in the source are UTF-8 literals, so they are decoded explicitly rather than by the
// current locale.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

wxSizer* OkCancelRow(wxWindow* parent, bool withCancel) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The stretch spacer pushes the buttons to the right, and OK becomes the default for Enter.
    row->AddStretchSpacer();
    AddButton(parent, row, wxID_OK, "确定", nullptr)->SetDefault();
    if (withCancel) AddButton(parent, row, wxID_CANCEL, "取消", nullptr);
    return row;
}

void SetColumns(wxListCtrl* list, const std::vector<std::pair<std::u16string, int>>& columns) {
    // ClearAll removes the items as well as the columns, so callers must refill the list
    // afterwards.
    list->ClearAll();
    for (size_t i = 0; i < columns.size(); ++i)
        list->InsertColumn(static_cast<long>(i), ToWx(columns[i].first), wxLIST_FORMAT_LEFT,
                           columns[i].second);
}

void SetListIcon(wxListCtrl* list, unsigned resourceId, int which) {
    // A missing resource or an image that is not a valid PNG leaves the list unchanged, with no
    // error. The PNG handler is registered only the first time it is needed.
    const resources::ResourceBlob* blob = resources::FindResource("png", resourceId);
    if (!blob) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(blob->data, blob->size);
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) return;
    auto* images = new wxImageList(image.GetWidth(), image.GetHeight(), true, 1);
    images->Add(wxBitmap(image));
    // AssignImageList gives the list ownership of the image list.
    list->AssignImageList(images, which);
}

void FillList(wxListCtrl* list, const std::vector<std::vector<std::u16string>>& rows, int image) {
    // Freeze and Thaw hold off redraws until every row is in. Values past the column count are
    // dropped, missing values stay blank, and an empty row shows an empty first cell.
    list->Freeze();
    list->DeleteAllItems();
    int cols = list->GetColumnCount();
    for (size_t r = 0; r < rows.size(); ++r) {
        long item =
            list->InsertItem(static_cast<long>(r), rows[r].empty() ? wxString() : ToWx(rows[r][0]), image);
        for (int c = 1; c < cols && c < static_cast<int>(rows[r].size()); ++c)
            list->SetItem(item, c, ToWx(rows[r][c]));
    }
    list->Thaw();
}

int SelectedRow(wxListCtrl* list) {
    // Searching from -1 finds the first selected item, or returns -1 when none is selected.
    long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return static_cast<int>(i);
}

void SelectRow(wxListCtrl* list, int row) {
    if (row >= 0 && row < list->GetItemCount())
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

wxButton* AddButton(wxWindow* parent, wxSizer* sizer, int id, const char* utf8Caption,
                    std::function<void()> onClick) {
    auto* b = new wxButton(parent, id, U(utf8Caption));
    sizer->Add(b, 0, wxALL, 3);
    // onClick is captured by value. A null onClick binds nothing, so wx's default handling of ids
    // such as wxID_CANCEL applies.
    if (onClick) b->Bind(wxEVT_BUTTON, [onClick](wxCommandEvent&) { onClick(); });
    return b;
}

namespace {
// Null by default. It is read only in the DataListDialogBase constructor, so it must be set before
// a view is opened.
DialogService* g_serviceOverride = nullptr;
}

void SetDataDialogServiceOverride(DialogService* service) { g_serviceOverride = service; }

// wxUi is declared before ui, so it is already built when ui binds to either the override or wxUi.
DataListDialogBase::DataListDialogBase(wxWindow* parent, int id, const char* utf8Title, long style)
    : wxDialog(parent, id, U(utf8Title), wxDefaultPosition, wxDefaultSize, style),
      wxUi(this),
      ui(g_serviceOverride ? *g_serviceOverride : wxUi),
      dialogs(this) {
    // Esc cancels as it does in every dialog, also in the lists that have no 取消 button (wx only
    // answers Esc through such a button).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // Closes only when no wxID_CANCEL window exists; otherwise Skip lets wx's own Esc handling
        // press that button.
        if (IsEscapeKey(e) && !FindWindow(wxID_CANCEL)) {
            Close();
            return;
        }
        e.Skip();
    });
}

}  // namespace tarnok
