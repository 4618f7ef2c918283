/*
 * Provides a report list whose cells are edited in place, an owner-drawn button, and a calendar
 * dialog that uses it. A click on an editable cell of the already focused row opens either a
 * borderless text box over the cell or a narrow "..." button. Only one editor exists at a time,
 * and editRow_ and editColumn_ track it. Ending an edit writes the cell and sends
 * EVT_BUTTON_LIST_CELL_EDITED to the parent with row, column and text.
 */
#include "data/wx/ButtonListCtrl.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "data/wx/Views.h"

namespace tarnok {

wxDEFINE_EVENT(EVT_BUTTON_LIST_CELL_EDITED, wxCommandEvent);

CButtonListCtrl::CButtonListCtrl(wxWindow* parent, int id, const wxSize& size, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, size, style) {
    Bind(wxEVT_LEFT_DOWN, &CButtonListCtrl::OnLeftDown, this);
    // A scroll ends an open edit first.
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) {
        EndCellEdit(false);
        e.Skip();
    });
}

// The focused row is read before the default handling runs, so the first click on a row only
// selects and focuses it, and a later click on that same row edits the cell.
void CButtonListCtrl::OnLeftDown(wxMouseEvent& e) {
    int flags = 0;
    long row = HitTest(e.GetPosition(), flags);
    long focusedBefore = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    e.Skip();  // selection and focus as usual
    // Clicks off any row, and Shift or Ctrl clicks, stay plain selection gestures.
    if (row < 0 || e.ShiftDown() || e.ControlDown()) return;
    std::vector<int> widths;
    for (int c = 0; c < GetColumnCount(); ++c) widths.push_back(GetColumnWidth(c));
    wxRect rowRect;
    GetItemRect(row, rowRect);
    int column = ButtonListCells::ColumnAt(widths, rowRect.x, e.GetPosition().x);
    if (column < 0 || focusedBefore != row) return;
    // Deferred so the editor is created after the default selection and focus handling for this
    // click has run.
    CallAfter([this, row, column] { BeginCellEdit(static_cast<int>(row), column); });
}

// Sums the widths of the earlier columns from the row's left edge: for widths 50, 85 and 100 and
// column 2, x is r.x + 135 and the width is 100. If ScrollToShow asks for a scroll, the list moves
// and x is summed again, because the row rectangle has shifted.
wxRect CButtonListCtrl::CellRect(int row, int column) {
    wxRect r;
    GetItemRect(row, r);
    int x = r.x;
    for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
    int w = GetColumnWidth(column);
    int client = GetClientSize().x;
    int scroll = ButtonListCells::ScrollToShow(x, w, client);
    if (scroll) {
        ScrollList(scroll, 0);
        GetItemRect(row, r);
        x = r.x;
        for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
    }
    return wxRect(x, r.y, w, r.height);
}

// ProcessEvent runs the handlers at once, so the owner's model already holds the text when Store
// returns; a command event that the parent leaves unhandled travels on up to its own parents.
void CButtonListCtrl::Store(int row, int column, const wxString& text) {
    SetItem(row, column, text);
    wxCommandEvent done(EVT_BUTTON_LIST_CELL_EDITED, GetId());
    done.SetEventObject(this);
    done.SetInt(row);
    done.SetExtraLong(column);
    done.SetString(text);
    GetParent()->GetEventHandler()->ProcessEvent(done);
}

void CButtonListCtrl::BeginCellEdit(int row, int column) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return;
    auto editor = cells_.EditorFor(row, column);
    if (editor == ButtonListCells::Editor::None) return;
    // Any open edit is committed first, because the fields below are overwritten.
    EndCellEdit(false);
    editRow_ = row;
    editColumn_ = column;
    startText_ = GetItemText(row, column);
    wxRect cell = CellRect(row, column);
    if (editor == ButtonListCells::Editor::Button) {
        // The button takes the right 35 pixels: a cell at x 200 with width 130 has GetRight 329,
        // so the button spans 295 to 329.
        if (cell.width > 35) cell = wxRect(cell.GetRight() - 34, cell.y, 35, cell.height);
        button_ = new wxButton(this, 1, "...", cell.GetPosition(), cell.GetSize());
        button_->SetFont(GetFont());
        button_->SetFocus();
        // Row and column are copied before EndCellEdit resets them to -1. When editButtonCell is
        // unset or returns false, nothing is stored.
        button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            std::u16string text = FromWx(startText_);
            int r = editRow_, c = editColumn_;
            bool changed = editButtonCell && editButtonCell(text);
            EndCellEdit(true);
            if (changed) Store(r, c, ToWx(text));
        });
        return;
    }
    edit_ = new wxTextCtrl(this, 0, startText_, cell.GetPosition(), cell.GetSize(),
                           wxTE_PROCESS_ENTER | wxBORDER_NONE);
    edit_->SetFont(GetFont());
    edit_->SelectAll();
    edit_->SetFocus();
    // Enter, Escape and focus loss all end the edit through CallAfter, so the text box is not
    // destroyed inside one of its own handlers.
    edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndCellEdit(false); }); });
    edit_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& k) {
        if (k.GetKeyCode() == WXK_ESCAPE)
            CallAfter([this] { EndCellEdit(true); });
        else
            k.Skip();
    });
    edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& f) {
        f.Skip();
        CallAfter([this] { EndCellEdit(false); });
    });
}

// The position is cleared first, so a re-entrant call from Store's handlers or from a queued
// CallAfter sees no edit in progress. A cancelled text edit still stores, using startText_, so the
// parent is notified either way; the button path never stores here.
void CButtonListCtrl::EndCellEdit(bool cancelled) {
    int row = editRow_, column = editColumn_;
    editRow_ = editColumn_ = -1;
    if (edit_) {
        wxString text = cancelled ? startText_ : edit_->GetValue();
        edit_->Destroy();
        edit_ = nullptr;
        if (row >= 0) Store(row, column, text);
    }
    if (button_) {
        button_->Destroy();
        button_ = nullptr;
    }
}

// ---- date picker ----

namespace {
// Unpacks a colour word with red in the lowest byte: 0x0000FF gives red 255, and 0xFF0000 gives
// blue 255.
wxColour FromColorWord(unsigned c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

CDrawButton::CDrawButton(wxWindow* parent, int id, const wxString& caption, DrawButtonColors c)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(80, 28)), colors(c), Caption(caption) {
    // wxAutoBufferedPaintDC needs the paint background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDrawButton::OnPaint, this);
    // Releasing the left button raises wxEVT_BUTTON on this window itself, so handlers bound on
    // the button, as the date dialog binds them, receive the click.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        GetEventHandler()->ProcessEvent(click);
    });
}

// The face colour fills the client area first; then a black-outlined rectangle in the inner colour
// is drawn over the same area, and the caption is centred on a transparent background.
void CDrawButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxRect r = GetClientRect();
    dc.SetBrush(wxBrush(FromColorWord(colors.face)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(r);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(FromColorWord(colors.inner)));
    dc.DrawRectangle(r);
    dc.SetTextForeground(FromColorWord(colors.text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(Caption, r, wxALIGN_CENTER);
}

CDatePickerDlg::CDatePickerDlg(wxWindow* parent)
    : wxDialog(parent, IDD, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    calendar_ = new wxCalendarCtrl(this, IDC_CALENDAR);
    top->Add(calendar_, 1, wxALL | wxEXPAND, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new CDrawButton(this, wxID_OK, U("确定"), kDatePickerOk);
    auto* cancel = new CDrawButton(this, wxID_CANCEL, U("取消"), kDatePickerCancel);
    row->AddStretchSpacer();
    row->Add(ok, 0, wxALL, 4);
    row->Add(cancel, 0, wxALL, 4);
    top->Add(row, 0, wxEXPAND);
    SetSizerAndFit(top);
    CentreOnParent();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDateTime d = calendar_->GetDate();
        // wxDateTime months are zero-based, hence the +1. PickedDay stays empty unless OK is
        // pressed.
        PickedDay = LocalMidnight(d.GetYear(), d.GetMonth() + 1, d.GetDay());
        EndModal(wxID_OK);
    });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
}

}  // namespace tarnok
