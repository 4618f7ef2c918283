#pragma once
// CButtonListCtrl: a report list whose cells are edited in place, through one
// edit box, or through a "..." button for the cells registered as button cells.
// CDatePickerDlg: a month calendar with two owner-drawn buttons (CDrawButton).

#include <wx/calctrl.h>
#include <wx/listctrl.h>

#include <functional>
#include <optional>
#include <string>

#include "data/ButtonListCells.h"
#include "data/wx/ViewSupport.h"

class wxTextCtrl;
class wxButton;

namespace tarnok {

// Sent to the parent after a cell was edited in place (the control id, row, column and
// text ride in the event: id, GetInt() row, GetExtraLong() column, GetString() text).
wxDECLARE_EVENT(EVT_BUTTON_LIST_CELL_EDITED, wxCommandEvent);

class CButtonListCtrl : public wxListCtrl {
public:
    CButtonListCtrl(wxWindow* parent, int id, const wxSize& size, long style);
    void SetReadOnlyColumn(int column) { cells_.SetReadOnlyColumn(column); }
    void SetButtonCell(int row, int column) { cells_.SetButtonCell(row, column); }
    void ClearButtonCells() { cells_.ClearButtonCells(); }
    // A button cell's "...": true with the new text (the query-scheme list opens the set editor).
    std::function<bool(std::u16string& text)> editButtonCell;
    // Starts editing a cell as a click on it would (tests and keyboard use).
    void BeginCellEdit(int row, int column);
    void EndCellEdit(bool cancelled);
    bool IsEditing() const { return editRow_ >= 0; }

private:
    void OnLeftDown(wxMouseEvent& e);
    wxRect CellRect(int row, int column);
    void Store(int row, int column, const wxString& text);

    ButtonListCells cells_;
    wxTextCtrl* edit_ = nullptr;
    wxButton* button_ = nullptr;
    int editRow_ = -1, editColumn_ = -1;
    wxString startText_;
};

class CDrawButton : public wxWindow {
public:
    CDrawButton(wxWindow* parent, int id, const wxString& caption, DrawButtonColors colors);
    DrawButtonColors colors;
    wxString Caption;

private:
    void OnPaint(wxPaintEvent&);
};

class CDatePickerDlg : public wxDialog {
public:
    enum Id { IDD = 15241, IDC_CALENDAR = 15288 };
    explicit CDatePickerDlg(wxWindow* parent);
    std::optional<long long> PickedDay;  // local midnight, seconds since 1970

private:
    wxCalendarCtrl* calendar_;
};

}  // namespace tarnok
