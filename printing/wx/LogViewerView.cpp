#include "printing/wx/LogViewerView.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <map>

#include "platform/dialogs/WxDialogService.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "printing/ProgramIni.h"
#include "printing/wx/PreviewDialog.h"

namespace tarnok {

namespace {

wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// A reprint's row and its detail's mark.
wxColour ReprintColour() { return wxColour(192, 0, 0); }

class LogDetailView : public wxDialog {
public:
    LogDetailView(wxWindow* parent, CLogDetailDlg detail)
        : wxDialog(parent, wxID_ANY, U("打印数据"), wxDefaultPosition, wxSize(520, 400),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          detail_(std::move(detail)) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        const std::u16string mark = detail_.MarkText();
        if (!mark.empty()) {
            auto* text = new wxStaticText(this, kReprintMarkId, ToWx(mark));
            text->SetForegroundColour(ReprintColour());
            text->SetFont(text->GetFont().Bold());
            top->Add(text, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        }
        auto* book = new wxNotebook(this, 15252);
        book->AddPage(new wxPanel(book), U("文本"));
        book->AddPage(new wxPanel(book), U("JSON"));
        top->Add(book, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        edit_ = new wxTextCtrl(this, 15253, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY);
        top->Add(edit_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* close = new wxButton(this, wxID_OK, U("关闭"));
        top->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizer(top);
        edit_->SetValue(ToWx(detail_.TextOfTab(0)));
        book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
            edit_->SetValue(ToWx(detail_.TextOfTab(e.GetSelection())));
        });
        CentreOnParent();
    }

private:
    CLogDetailDlg detail_;
    wxTextCtrl* edit_;
};

time64_t FromDate(const wxDateTime& d) { return static_cast<time64_t>(d.GetTicks()); }

class LogViewerView : public wxDialog {
public:
    LogViewerView(wxWindow* parent, CLogLocalDlg& c)
        : wxDialog(parent, wxID_ANY, U("打印日志"), wxDefaultPosition, wxSize(1020, 520),
                   wxDEFAULT_DIALOG_STYLE),
          c_(c) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* bar = new wxBoxSizer(wxHORIZONTAL);
        bar->Add(new wxStaticText(this, wxID_ANY, U("打印日期：")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        start_ = new wxDatePickerCtrl(this, 14114);
        end_ = new wxDatePickerCtrl(this, 14115);
        bar->Add(start_, 0, wxALL, 3);
        bar->Add(new wxStaticText(this, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        bar->Add(end_, 0, wxALL, 3);
        field_ = new wxChoice(this, 15233);
        field_->Append(U("关键词"));
        field_->Append(U("打印内容"));
        field_->SetSelection(0);
        bar->Add(field_, 0, wxALL, 3);
        keyword_ = new wxTextCtrl(this, 14075, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                                  wxTE_PROCESS_ENTER);
        keyword_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Query(); });
        bar->Add(keyword_, 0, wxALL, 3);
        Button(bar, 14116, "查询", [this] { Query(); });
        Button(bar, 14117, "标签补打", [this] { c_.OnReprint(Selection()); });
        Button(bar, 14118, "清除日志", [this] {
            if (c_.OnClearLog()) ShowRows();
        });
        auto* asc =
            new wxRadioButton(this, 14119, U("按时间升序排列"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        auto* desc = new wxRadioButton(this, 14120, U("按时间降序排列"));
        asc->SetValue(true);
        asc->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (c_.SortAscending()) ShowRows();
        });
        desc->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (c_.SortDescending()) ShowRows();
        });
        top->Add(bar, 0, wxEXPAND | wxALL, 4);
        auto* order = new wxBoxSizer(wxHORIZONTAL);
        order->Add(asc, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        order->Add(desc, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        top->Add(order, 0, wxLEFT, 4);

        auto* body = new wxBoxSizer(wxHORIZONTAL);
        tree_ =
            new wxTreeCtrl(this, 14121, wxDefaultPosition, wxSize(200, -1), wxTR_DEFAULT_STYLE | wxTR_SINGLE);
        body->Add(tree_, 0, wxEXPAND | wxALL, 4);
        list_ = new wxListCtrl(this, 14113, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
        const std::pair<const char*, int> columns[] = {
            {"打印时间", 140}, {"打印份数", 80}, {"关键词", 100}, {"打印数据", 380}};
        for (int i = 0; i < 4; ++i)
            list_->InsertColumn(i, U(columns[i].first), wxLIST_FORMAT_LEFT, columns[i].second);
        list_->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                    [this](wxListEvent& e) { ShowDetail(static_cast<int>(e.GetIndex())); });
        body->Add(list_, 1, wxEXPAND | wxALL, 4);
        top->Add(body, 1, wxEXPAND);
        SetSizer(top);
        // Enter anywhere but the keyword box is swallowed: it never closes the viewer. Esc closes it
        // (it has no 取消 button, through which wx would answer Esc).
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            const bool enter = e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER;
            if (enter && FindFocus() != keyword_) return;
            if (IsEscapeKey(e)) {
                Close();
                return;
            }
            e.Skip();
        });

        c_.FillLabelTree();
        // It opens on the rows of the label printed last, so the user sees a log at once.
        const bool opened = c_.OpenOnMostRecentLabel();
        FillTree();
        if (opened) {
            start_->SetValue(wxDateTime(static_cast<time_t>(c_.startDate)));
            ShowRows();
        }
        tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
            auto it = items_.find(e.GetItem().GetID());
            TakeInputs();
            if (c_.OnLabelSelected(it == items_.end() ? -1 : it->second)) ShowRows();
        });
        CentreOnParent();
    }

private:
    void Button(wxSizer* s, int id, const char* text, std::function<void()> f) {
        auto* b = new wxButton(this, id, U(text));
        b->Bind(wxEVT_BUTTON, [f](wxCommandEvent&) { f(); });
        s->Add(b, 0, wxALL, 3);
    }
    void FillTree() {
        tree_->DeleteAllItems();
        items_.clear();
        std::vector<wxTreeItemId> ids;
        for (size_t i = 0; i < c_.tree.size(); ++i) {
            const LabelTreeItem& item = c_.tree[i];
            wxTreeItemId id = item.parent < 0 ? tree_->AddRoot(ToWx(item.text))
                                              : tree_->AppendItem(ids[item.parent], ToWx(item.text));
            ids.push_back(id);
            items_[id.GetID()] = static_cast<int>(i);
        }
        if (!ids.empty()) {
            const int selected =
                c_.selectedItem >= 0 && c_.selectedItem < static_cast<int>(ids.size()) ? c_.selectedItem : 0;
            tree_->ExpandAll();
            tree_->SelectItem(ids[selected]);
        }
    }
    void TakeInputs() {
        c_.startDate = FromDate(start_->GetValue());
        c_.endDate = FromDate(end_->GetValue());
        c_.fieldIndex = field_->GetSelection();
        c_.keyword = FromWx(keyword_->GetValue());
    }
    void Query() {
        auto it = items_.find(tree_->GetSelection().GetID());
        c_.selectedItem = it == items_.end() ? -1 : it->second;
        TakeInputs();
        if (c_.OnQuery()) ShowRows();
    }
    void ShowRows() {
        list_->Freeze();
        list_->DeleteAllItems();
        const auto rows = c_.FillList();
        for (size_t r = 0; r < rows.size(); ++r) {
            long item = list_->InsertItem(static_cast<long>(r), ToWx(rows[r][0]));
            for (int col = 1; col < 4; ++col) list_->SetItem(item, col, ToWx(rows[r][col]));
            if (c_.IsReprintRow(static_cast<int>(r))) list_->SetItemTextColour(item, ReprintColour());
        }
        list_->Thaw();
    }
    std::vector<int> Selection() const {
        std::vector<int> rows;
        for (long i = -1; (i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
            rows.push_back(static_cast<int>(i));
        return rows;
    }
    void ShowDetail(int row) {
        if (row < 0) return;
        MakeLogDetailView(this, c_.DetailOf(row))->ShowModal();
    }

    CLogLocalDlg& c_;
    wxDatePickerCtrl *start_, *end_;
    wxChoice* field_;
    wxTextCtrl* keyword_;
    wxTreeCtrl* tree_;
    wxListCtrl* list_;
    std::map<void*, int> items_;
};

}  // namespace

std::unique_ptr<wxDialog> MakeLogViewerView(wxWindow* parent, CLogLocalDlg& controller) {
    return std::make_unique<LogViewerView>(parent, controller);
}

std::unique_ptr<wxDialog> MakeLogDetailView(wxWindow* parent, CLogDetailDlg detail) {
    return std::make_unique<LogDetailView>(parent, std::move(detail));
}

void RunProgramLogViewer(wxWindow* parent, PrintDialogFactory* factory) {
    WxDialogService ui(parent);
    const std::string labels = win::JoinPath(win::GetProgramFolder(), "Files/UserLabels");
    std::unique_ptr<wxDialog> view;
    CLogLocalDlg controller(
        ui, Utf8StringToWide(labels), GetProgramIniPath(),
        [&view, factory](PrintJob& job) { RunPrintPreview(view.get(), 0, &job, factory); });
    view = MakeLogViewerView(parent, controller);
    ui.SetParent(view.get());
    view->ShowModal();
}

}  // namespace tarnok
