/*
 * Views for serial-number definitions: a list dialog, an editor, a date-format helper and a drawn
 * picture of the five parts of a number. The list dialog loads its rows through FlowListController
 * when it opens and again after any edit that saved, and it opens the editor through the
 * replaceable runEditor. The editor moves values with WriteControls (controller fields to widgets)
 * and ReadControls (widgets to fields). Each handler reads the widgets first, lets the controller
 * act, then writes the fields back, so the widgets and the fields stay in step. The date helper
 * checks a format against the current time before handing it back.
 */
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/TextHelpers.h"
#include "data/entry/views/DataViews.h"

namespace tarnok {

namespace {

// How a serial number is composed: the five parts side by side with an example of each, and the
// number they make, each part in its own colour. Drawn on a fixed canvas and scaled to the
// window, so the picture keeps its proportions at any size.
class FlowPicture : public wxWindow {
public:
    // A fixed logical canvas; Paint scales it uniformly to the client area.
    static constexpr int kWidth = 292, kHeight = 112;

    FlowPicture(wxWindow* parent, int id) : wxWindow(parent, id, wxDefaultPosition, wxSize(kWidth, kHeight)) {
        // wxBG_STYLE_PAINT is needed for wxAutoBufferedPaintDC and stops a separate background
        // erase before each paint.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        // The scale depends on the client size, so each resize repaints; Skip keeps the default
        // size handling.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            Refresh();
            e.Skip();
        });
    }

private:
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxSize size = GetClientSize();
        // The smaller ratio keeps the proportions. For example, a 584x112 client gives min(2, 1) =
        // 1, and the x origin becomes (584 - 292) / 2 = 146, so the picture is centred
        // horizontally.
        const double scale = std::min(size.x / double(kWidth), size.y / double(kHeight));
        // A zero-sized client gives a scale of 0, and nothing is drawn.
        if (scale <= 0) return;
        dc.SetDeviceOrigin(static_cast<int>((size.x - kWidth * scale) / 2),
                           static_cast<int>((size.y - kHeight * scale) / 2));
        dc.SetUserScale(scale, scale);

        struct Part {
            const char* name;
            const char* example;
            wxColour fill, ink;
        };
        const Part parts[] = {
            {"前缀", "SN-", wxColour(0xDD, 0xEB, 0xF7), wxColour(0x1F, 0x4E, 0x79)},
            {"日期", "20240305", wxColour(0xE2, 0xF0, 0xD9), wxColour(0x38, 0x56, 0x23)},
            {"中缀", "-", wxColour(0xFF, 0xF2, 0xCC), wxColour(0x7F, 0x60, 0x00)},
            {"流水", "00001", wxColour(0xFC, 0xE4, 0xD6), wxColour(0x84, 0x3C, 0x0C)},
            {"后缀", "A", wxColour(0xED, 0xE0, 0xF5), wxColour(0x5B, 0x2C, 0x6F)},
        };
        // Five boxes of 52 with gaps of 6, starting at 4, end at x = 4 + 5*58 = 294. The check
        // below gives 294 - 6 + 4 = 292, which just fits kWidth.
        constexpr int kBox = 52, kGap = 6, kLeft = 4, kTop = 4, kBoxHeight = 26;
        wxFont font = GetFont();
        font.SetPointSize(10);
        wxFont small = font;
        small.SetPointSize(8);
        int x = kLeft;
        std::vector<int> centres;
        for (const Part& p : parts) {
            dc.SetPen(wxPen(p.ink));
            dc.SetBrush(wxBrush(p.fill));
            dc.DrawRoundedRectangle(x, kTop, kBox, kBoxHeight, 4);
            dc.SetFont(font);
            dc.SetTextForeground(p.ink);
            const wxString name = wxString::FromUTF8(p.name);
            wxSize t = dc.GetTextExtent(name);
            // The part name is centred in its box, and the example is drawn centred 4 units below
            // it.
            dc.DrawText(name, x + (kBox - t.x) / 2, kTop + (kBoxHeight - t.y) / 2);
            dc.SetFont(small);
            const wxString example = wxString::FromUTF8(p.example);
            t = dc.GetTextExtent(example);
            dc.DrawText(example, x + (kBox - t.x) / 2, kTop + kBoxHeight + 4);
            // Each box's horizontal centre is kept so the arrows below can start there.
            centres.push_back(x + kBox / 2);
            x += kBox + kGap;
        }
        // If the boxes overflow the canvas, the picture stops before the composed number is drawn.
        if (x - kGap + kLeft > kWidth) return;

        // The number: the examples one after another, each in its part's colour, under a bracket
        // from every part.
        dc.SetFont(font.Bold());
        int total = 0;
        // The total width of the bold examples is measured so the whole number can be centred on
        // the canvas.
        for (const Part& p : parts) total += dc.GetTextExtent(wxString::FromUTF8(p.example)).x;
        int tx = (kWidth - total) / 2;
        // kArrowTop works out to 4 + 26 + 20 = 50, below the example captions at 34. The number's
        // text starts at 84.
        constexpr int kNumberTop = 84, kArrowTop = kTop + kBoxHeight + 20;
        for (size_t i = 0; i < std::size(parts); ++i) {
            const Part& p = parts[i];
            const wxString example = wxString::FromUTF8(p.example);
            const wxSize t = dc.GetTextExtent(example);
            dc.SetPen(wxPen(p.ink));
            // Each arrow runs from its box's centre to the middle of that part's text in the
            // number.
            dc.DrawLine(centres[i], kArrowTop, tx + t.x / 2, kNumberTop - 4);
            dc.SetBrush(wxBrush(p.ink));
            // A small triangle: its tip is at kNumberTop - 1 = 83 and its base is 6 units wide at
            // 78.
            const wxPoint head[] = {{tx + t.x / 2, kNumberTop - 1},
                                    {tx + t.x / 2 - 3, kNumberTop - 6},
                                    {tx + t.x / 2 + 3, kNumberTop - 6}};
            dc.DrawPolygon(3, head);
            dc.SetTextForeground(p.ink);
            dc.DrawText(example, tx, kNumberTop);
            // tx advances by each example's width, so the parts sit one after another with no
            // gaps.
            tx += t.x;
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- list

CFlowListDlg::CFlowListDlg(wxWindow* parent, bool localMode, DialogService* prompter, DBFlowHelper* store,
                           DataService* service, WaitRunner wait)
    : DataDialogBase(parent, wxString::FromUTF8("流水因子列表"), prompter),
      controller_(localMode, store ? store : (localMode ? DBFlowHelper::GetInstance() : nullptr),
                  service ? service : (localMode ? nullptr : DataService::GetInstance()), Prompter(), wait),
      store_(store ? store : (localMode ? DBFlowHelper::GetInstance() : nullptr)),
      service_(service ? service : (localMode ? nullptr : DataService::GetInstance())),
      wait_(wait) {
    // One row can be selected at a time; Chosen and the OK, Modify and Delete handlers use that
    // single selection.
    list_ = new wxListCtrl(this, kFlowListView, wxDefaultPosition, wxSize(900, 300),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // The column titles and widths come from kFlowListColumnTable; Fill writes the same number of
    // cells per row.
    for (int c = 0; c < kFlowListColumns; ++c)
        list_->AppendColumn(ToWx(kFlowListColumnTable[c].title), wxLIST_FORMAT_LEFT,
                            kFlowListColumnTable[c].width);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> ids[] = {{kFlowListNew, "新建"},    {kFlowListModify, "修改"},
                                               {kFlowListDelete, "删除"}, {kFlowListRefresh, "刷新"},
                                               {wxID_OK, "确定"},         {wxID_CANCEL, "取消"}};
    for (auto [id, label] : ids) buttons->Add(new wxButton(this, id, wxString::FromUTF8(label)), 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, 1, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);

    // The default editor gets the same mode, prompter, store, service and wait runner as this
    // list. store_ and service_ hold the defaults already resolved above, so the editor and this
    // list use the same ones.
    runEditor = [this](const FlowNO* existing) {
        CFlowEditDlg edit(this, controller_.LocalMode(), existing, &Prompter(), store_, service_, wait_);
        return edit.ShowModal() == wxID_OK;
    };
    Bind(wxEVT_BUTTON, &CFlowListDlg::OnNew, this, kFlowListNew);
    Bind(wxEVT_BUTTON, &CFlowListDlg::OnModify, this, kFlowListModify);
    Bind(wxEVT_BUTTON, &CFlowListDlg::OnDelete, this, kFlowListDelete);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Reload(); }, kFlowListRefresh);
    Bind(wxEVT_BUTTON, &CFlowListDlg::OnOk, this, wxID_OK);
    // Activating a row (double-click or Enter) edits that row, like Modify.
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFlowListDlg::OnActivate, this);
}

int CFlowListDlg::ShowModal() {
    // Loading here rather than in the constructor means each showing starts from fresh rows.
    Reload();  // before the list shows, as the dialog's opening
    return DataDialogBase::ShowModal();
}

void CFlowListDlg::Reload() {
    controller_.Load();
    Fill();
}

// Rows are numbered from 1: FlowRowTexts gets row + 1. Cell 0 creates the item, and the other
// cells fill columns 1 onward.
void CFlowListDlg::Fill() {
    list_->DeleteAllItems();
    int row = 0;
    for (const FlowNO& f : controller_.Rows()) {
        const auto cells = FlowRowTexts(f, row + 1);
        list_->InsertItem(row, ToWx(cells[0]));
        for (int c = 1; c < kFlowListColumns; ++c)
            list_->SetItem(row, c, ToWx(cells[static_cast<size_t>(c)]));
        ++row;
    }
}

// ChooseRow maps the list selection (-1 when none) to a row index; a negative result means there
// is no usable row. When it sets only, the first row is highlighted and focused so the list shows
// the row that was taken.
int CFlowListDlg::Chosen() {
    bool only = false;
    const int row =
        controller_.ChooseRow(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), &only);
    if (only)
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return row;
}

void CFlowListDlg::OnNew(wxCommandEvent&) {
    // A null definition makes the editor start a new one; the list reloads only when the editor
    // reports a save.
    if (runEditor(nullptr)) Reload();
}

void CFlowListDlg::OnModify(wxCommandEvent&) {
    const int row = Chosen();
    if (row < 0) return;
    // The editor gets a pointer to a local copy, not into the controller's row vector, which
    // Reload replaces.
    const FlowNO flow = controller_.Rows()[static_cast<size_t>(row)];
    if (runEditor(&flow)) Reload();
}

void CFlowListDlg::OnActivate(wxListEvent& event) {
    const long row = event.GetIndex();
    // The event index is checked against the current rows before it is used.
    if (row < 0 || row >= static_cast<long>(controller_.Rows().size())) return;
    const FlowNO flow = controller_.Rows()[static_cast<size_t>(row)];
    if (runEditor(&flow)) Reload();
}

void CFlowListDlg::OnDelete(wxCommandEvent&) {
    const int row = Chosen();
    // After a successful delete the list is redrawn from the controller's rows without calling
    // Load again.
    if (row >= 0 && controller_.Delete(row)) Fill();
}

void CFlowListDlg::OnOk(wxCommandEvent&) {
    const int row = Chosen();
    // The dialog closes only when the controller accepts the chosen row; the Chosen* getters then
    // report it.
    if (row >= 0 && controller_.Accept(row)) EndModal(wxID_OK);
}

// ---------------------------------------------------------------- editor

namespace {

// Puts a label in the first grid column and an edit in the second. When extra is given, the edit
// and extra share one horizontal sizer in that second cell. Either way the edit is returned.
wxTextCtrl* AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id,
                   wxSizer* extra = nullptr) {
    grid->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(160, -1));
    if (!extra) {
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    }
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(edit, 1, wxEXPAND);
    line->Add(extra, 0, wxLEFT, 4);
    grid->Add(line, 1, wxEXPAND);
    return edit;
}

// A spin button beside an edit; the spin's id is the edit's id plus 100.
wxSizer* Spin(wxWindow* parent, int editId) {
    auto* s = new wxBoxSizer(wxHORIZONTAL);
    // OnSpin subtracts 100 from the event id to find the edit, so the two ids must keep this
    // offset.
    auto* spin = new wxSpinButton(parent, editId + 100, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // OnSpin works from the edit's text, not from the spin's own position; the wide range keeps
    // the arrows from stopping at a limit.
    spin->SetRange(-1000000, 1000000);
    s->Add(spin, 0, wxEXPAND);
    return s;
}

}  // namespace

CFlowEditDlg::CFlowEditDlg(wxWindow* parent, bool localMode, const FlowNO* existing, DialogService* prompter,
                           DBFlowHelper* store, DataService* service, WaitRunner wait)
    : DataDialogBase(parent, wxString::FromUTF8("编辑流水因子"), prompter),
      controller_(localMode, existing, store ? store : (localMode ? DBFlowHelper::GetInstance() : nullptr),
                  service ? service : (localMode ? nullptr : DataService::GetInstance()), Prompter(), wait) {
    // Two columns (label and value), with a vertical gap of 6 and a horizontal gap of 8; the value
    // column grows.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    name_ = AddRow(this, grid, "名称：", kFlowEditName);
    prefix_ = AddRow(this, grid, "前缀：", kFlowEditPrefix);
    auto* dateButtons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> dates[] = {{kFlowEditYear, "YYYY"},
                                                 {kFlowEditYearMonth, "YYYYMM"},
                                                 {kFlowEditYearMonthDay, "YYYYMMDD"},
                                                 {kFlowEditHelp, "帮助"}};
    for (auto [id, label] : dates)
        dateButtons->Add(new wxButton(this, id, wxString::FromUTF8(label), wxDefaultPosition, wxSize(80, -1)),
                         0, wxLEFT, 2);
    // The three preset buttons and the help button sit beside the date-format edit. Their ids are
    // bound below as one range from kFlowEditYear to kFlowEditHelp, so they must stay consecutive.
    dateFormat_ = AddRow(this, grid, "日期格式：", kFlowEditDateFormat, dateButtons);
    // The offset row holds the offset edit, its spin and the unit combo in one line.
    auto* offsetExtra = Spin(this, kFlowEditDateOffset);
    unit_ = new wxComboBox(this, kFlowEditDateUnit, wxString(), wxDefaultPosition, wxSize(70, -1));
    for (const char16_t* u : kFlowUnitNames) unit_->Append(ToWx(u));
    offsetExtra->Add(unit_, 0, wxLEFT, 4);
    offset_ = AddRow(this, grid, "日期偏移：", kFlowEditDateOffset, offsetExtra);
    infix_ = AddRow(this, grid, "中缀：", kFlowEditInfix);
    index_ = AddRow(this, grid, "当前流水：", kFlowEditIndex, Spin(this, kFlowEditIndex));
    length_ = AddRow(this, grid, "流水长度：", kFlowEditLength, Spin(this, kFlowEditLength));
    // The range row is the minimum's spin, a dash, the maximum edit and its spin. AddRow then puts
    // the minimum edit in front of all of these.
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(Spin(this, kFlowEditMin));
    range->Add(new wxStaticText(this, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    max_ = new wxTextCtrl(this, kFlowEditMax, wxString(), wxDefaultPosition, wxSize(100, -1));
    range->Add(max_);
    range->Add(Spin(this, kFlowEditMax));
    min_ = AddRow(this, grid, "流水范围：", kFlowEditMin, range);
    step_ = AddRow(this, grid, "流水步进：", kFlowEditStep, Spin(this, kFlowEditStep));
    // The reset row is built by hand because its value is a combo, not an edit.
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("重置周期：")), 0, wxALIGN_CENTER_VERTICAL);
    reset_ = new wxComboBox(this, kFlowEditReset, wxString(), wxDefaultPosition, wxSize(100, -1));
    for (const char16_t* r : kFlowResetNames) reset_->Append(ToWx(r));
    grid->Add(reset_);
    suffix_ = AddRow(this, grid, "后缀：", kFlowEditSuffix);

    auto* explain = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("说明"));
    // The picture is a child of the static box, as wxStaticBoxSizer contents should be.
    explain->Add(new FlowPicture(explain->GetStaticBox(), kFlowEditPicture), 1, wxEXPAND | wxALL, 6);
    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("结果预览"));
    preview_ = new wxStaticText(previewBox->GetStaticBox(), kFlowEditPreview, wxString(), wxDefaultPosition,
                                wxSize(220, 90));
    previewBox->Add(preview_, 1, wxEXPAND | wxALL, 6);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(explain, 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(previewBox, 1, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(grid, 1, wxEXPAND | wxALL, 8);
    body->Add(side, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kFlowEditPreviewButton, wxString::FromUTF8("预览")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_OK, wxString::FromUTF8("确定")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消")), 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);

    // The widgets are filled before the sample is read, so the opening preview matches what the
    // editor shows.
    WriteControls();
    std::u16string text;
    FlowNO sample = controller_.Read();
    // The sample is a copy with its FIndexType set to 0; the controller's own fields are not
    // changed.
    sample.FIndexType = 0;
    std::list<std::u16string> numbers;
    GenerateFlowNumbers(5, sample, numbers);  // the opening preview is made without checks
    // Each number is followed by "\r\n", so five numbers give five lines and a trailing line
    // break.
    for (const auto& n : numbers) text += n + u"\r\n";
    preview_->SetLabel(ToWx(text));

    Bind(wxEVT_SPIN_UP, &CFlowEditDlg::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CFlowEditDlg::OnSpin, this);
    Bind(wxEVT_BUTTON, &CFlowEditDlg::OnPreview, this, kFlowEditPreviewButton);
    Bind(wxEVT_BUTTON, &CFlowEditDlg::OnOk, this, wxID_OK);
    // Any id in the range other than the three presets falls to the help branch in OnDateButton.
    Bind(wxEVT_BUTTON, &CFlowEditDlg::OnDateButton, this, kFlowEditYear, kFlowEditHelp);
}

// ChangeValue sets the text without sending text-change events.
void CFlowEditDlg::WriteControls() {
    const FlowEditFields& f = controller_.Fields();
    name_->ChangeValue(ToWx(f.name));
    prefix_->ChangeValue(ToWx(f.prefix));
    dateFormat_->ChangeValue(ToWx(f.dateFormat));
    infix_->ChangeValue(ToWx(f.infix));
    suffix_->ChangeValue(ToWx(f.suffix));
    offset_->ChangeValue(ToWx(f.dateOffset));
    index_->ChangeValue(ToWx(f.index));
    length_->ChangeValue(ToWx(f.length));
    min_->ChangeValue(ToWx(f.minimum));
    max_->ChangeValue(ToWx(f.maximum));
    step_->ChangeValue(ToWx(f.step));
    unit_->SetSelection(f.unitIndex);
    reset_->SetSelection(f.resetIndex);
}

void CFlowEditDlg::ReadControls() {
    FlowEditFields& f = controller_.Fields();
    f.name = FromWx(name_->GetValue());
    f.prefix = FromWx(prefix_->GetValue());
    f.dateFormat = FromWx(dateFormat_->GetValue());
    f.infix = FromWx(infix_->GetValue());
    f.suffix = FromWx(suffix_->GetValue());
    f.dateOffset = FromWx(offset_->GetValue());
    f.index = FromWx(index_->GetValue());
    f.length = FromWx(length_->GetValue());
    f.minimum = FromWx(min_->GetValue());
    f.maximum = FromWx(max_->GetValue());
    f.step = FromWx(step_->GetValue());
    // A text typed into a combo that names no entry selects none.
    f.unitIndex = unit_->FindString(unit_->GetValue(), true);
    // FindString with case sensitivity on returns wxNOT_FOUND (-1) when nothing matches.
    f.resetIndex = reset_->FindString(reset_->GetValue(), true);
}

// The widgets are read first so text typed since the last sync is not lost when WriteControls runs
// at the end.
void CFlowEditDlg::OnSpin(wxSpinEvent& event) {
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    ReadControls();
    const int edit = event.GetId() - 100;
    // The length edit is stepped by the controller. Any other edit is parsed as a number and moved
    // by one, so "12" with the up arrow becomes "13".
    if (edit == kFlowEditLength) {
        controller_.StepLength(delta);
    } else if (auto* ctrl = dynamic_cast<wxTextCtrl*>(FindWindow(edit))) {
        long v = 0;
        ctrl->GetValue().ToLong(&v);
        ctrl->ChangeValue(wxString::Format("%ld", v + delta));
        // The edit is read again so the fields hold the stepped value before WriteControls writes
        // them back.
        ReadControls();
    }
    WriteControls();
}

void CFlowEditDlg::OnDateButton(wxCommandEvent& event) {
    ReadControls();
    switch (event.GetId()) {
        case kFlowEditYear:
            controller_.SetDateFormat(u"%Y");
            break;
        case kFlowEditYearMonth:
            controller_.SetDateFormat(u"%Y%m");
            break;
        case kFlowEditYearMonthDay:
            controller_.SetDateFormat(u"%Y%m%d");
            break;
        default: {
            // The help dialog starts from the current format, and its result replaces the format
            // only when the user confirms it.
            CFlowDateDlg help(controller_.Fields().dateFormat, this, &Prompter());
            if (help.ShowModal() == wxID_OK) controller_.SetDateFormat(help.Format());
        }
    }
    WriteControls();
}

void CFlowEditDlg::OnPreview(wxCommandEvent&) {
    ReadControls();
    std::u16string text;
    // When Preview fails, the previous preview text stays.
    if (controller_.Preview(text)) preview_->SetLabel(ToWx(text));
}

void CFlowEditDlg::OnOk(wxCommandEvent&) {
    ReadControls();
    // The editor closes with wxID_OK only after the controller saves, and that result is what
    // runEditor reports.
    if (controller_.Save()) EndModal(wxID_OK);
}

// ---------------------------------------------------------------- date format

CFlowDateDlg::CFlowDateDlg(const std::u16string& format, wxWindow* parent, DialogService* prompter)
    : DataDialogBase(parent, wxString::FromUTF8("日期格式编辑"), prompter), controller_(format, Prompter()) {
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which runs the same check as the
    // preview button.
    edit_ = new wxTextCtrl(this, FlowDateController::kEdit, ToWx(format), wxDefaultPosition, wxSize(240, -1),
                           wxTE_PROCESS_ENTER);
    auto* previewButton = new wxButton(this, FlowDateController::kPreviewButton, wxString::FromUTF8("预览"));
    // The preview button is the default button, so Enter triggers a check rather than OK.
    previewButton->SetDefault();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(edit_, 1, wxEXPAND | wxRIGHT, 4);
    line->Add(previewButton);
    line->Add(new wxButton(this, wxID_OK, wxString::FromUTF8("确定")), 0, wxLEFT, 4);
    auto* resultBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("结果预览"));
    result_ = new wxStaticText(resultBox->GetStaticBox(), FlowDateController::kResult, wxString());
    resultBox->Add(result_, 0, wxEXPAND | wxALL, 4);
    auto* helpBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("格式说明"));
    helpBox->Add(new wxStaticText(helpBox->GetStaticBox(), wxID_ANY, ToWx(FlowDateController::HelpText())), 0,
                 wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(line, 0, wxEXPAND | wxALL, 8);
    top->Add(resultBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(helpBox, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunCheck(); }, FlowDateController::kPreviewButton);
    edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { RunCheck(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // OK closes only when the current text passes the check, so Format() always returns a
            // checked format.
            if (RunCheck()) EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CFlowDateDlg::RunCheck() {
    // Format() is written through here, so the check always tests the text now in the edit.
    controller_.Format() = FromWx(edit_->GetValue());
    // The format is checked against the current time. On failure the previous result label stays
    // and false is returned.
    if (!controller_.Check(static_cast<time64_t>(std::time(nullptr)))) return false;
    result_->SetLabel(ToWx(controller_.Result()));
    return true;
}

}  // namespace tarnok
