/*
 * Edits a data-grid element: its data source, row-count rule, row height, border line, body font
 * and an ordered list of columns, each column edited in a modal CGridEditorDlg. OnInit copies the
 * public fields into the controls and the columns into shown_, which the add, edit, delete and
 * move buttons change while the dialog is open. OnOk validates and only then copies the controls
 * and shown_ back into the public fields, so a cancelled dialog leaves them as they were.
 * CreateGrid builds a new grid from those fields; ApplyTo writes them into an existing grid and
 * reports whether anything changed.
 */
#include "editors/DataGridWizard.h"

#include <algorithm>

#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"

namespace tarnok {

using namespace editors;

namespace {

// Align code 1 shows as centred and 2 as right; any other value shows as left, the same fallback
// the column dialog uses when it ticks a radio.
const char16_t* AlignText(int align) { return align == 1 ? u"居中对齐" : align == 2 ? u"右对齐" : u"左对齐"; }

// Widens each char of the decimal text into UTF-16, which works because to_string yields only
// ASCII digits and a minus sign; 150 becomes u"150".
std::u16string Number(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// A new grid's body font: 12 points of "宋体".
win::LOGFONTW DefaultGridFont() {
    // Starts from the default dialog font at 96 dpi in element form and replaces only its height.
    win::LOGFONTW lf = DialogFont::Default(96).ToElement();
    lf.lfHeight = PointsToHeight(12);
    return lf;
}

}  // namespace

// ---- column dialog ----

DialogLayout CGridEditorDlg::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"数据列编辑",
            .header = HeaderKind::None,
            .groups = {
                {.rows = {{{.kind = ControlKind::Label, .text = u"列名：", .width = 70},
                           {.kind = ControlKind::Edit, .id = kName}},
                          {{.kind = ControlKind::Label, .text = u"内容：", .width = 70},
                           {.kind = ControlKind::Edit, .id = kContent}},
                          {{.kind = ControlKind::Label, .text = u"数据源：", .width = 70},
                           {.kind = ControlKind::Edit, .id = kSource},
                           {.kind = ControlKind::Button, .id = ids::kPickDataField, .text = u"选择(S)..."}},
                          {{.kind = ControlKind::Label, .text = u"对齐方式：", .width = 70},
                           {.kind = ControlKind::Radio, .id = kLeft, .text = u"左对齐", .firstInGroup = true},
                           {.kind = ControlKind::Radio, .id = kRight, .text = u"右对齐"},
                           {.kind = ControlKind::Radio, .id = kCentre, .text = u"水平居中"}},
                          {{.kind = ControlKind::Label, .text = u"宽度权重：", .width = 70},
                           {.kind = ControlKind::IntSpin, .id = kWeight, .spinId = kWeightSpin}}}}}};
}

void CGridEditorDlg::OnInit() {
    DialogHost& h = Host();
    // The column dialog never offers the picker, so the data source is typed by hand.
    h.Show(ids::kPickDataField, false);
    // Empty values are not written, so those boxes keep the text they were built with.
    if (!column.name.empty()) h.SetText(kName, column.name);
    if (!column.value.empty()) h.SetText(kContent, column.value);
    if (!column.dataSource.empty()) h.SetText(kSource, column.dataSource);
    // GetSpinPos in OnOk reads the buddy box's text kept within 1 to 10000.
    h.SetSpinRange(kWeightSpin, 1, 10000);
    h.SetSpinPos(kWeightSpin, column.weight);
    // Exactly one radio is ticked on open: 1 centre, 2 right, anything else left.
    h.SetCheck(column.align == 1 ? kCentre : column.align == 2 ? kRight : kLeft, true);
}

bool CGridEditorDlg::OnOk() {
    DialogHost& h = Host();
    // Checks run in the order name, source, weight; the first empty box gets a balloon and the
    // dialog stays open.
    if (h.GetText(kName).empty()) return h.ShowBalloon(kName, u"列名不能为空！"), false;
    if (h.GetText(kSource).empty()) return h.ShowBalloon(kSource, u"数据源不能为空！"), false;
    if (h.GetText(kWeight).empty()) return h.ShowBalloon(kWeight, u"宽度权重不能为空！"), false;
    int align;
    // Radio ids and stored codes differ in order: left is 0, right 2, centre 1.
    if (h.GetCheck(kLeft))
        align = 0;
    else if (h.GetCheck(kRight))
        align = 2;
    else if (h.GetCheck(kCentre))
        align = 1;
    else
        return h.MessageBox(u"请选择对齐方式！"), false;
    // Fields are written only after every check passed, so a rejected OK leaves column untouched.
    column.align = align;
    column.name = h.GetText(kName);
    column.value = h.GetText(kContent);
    column.dataSource = h.GetText(kSource);
    column.weight = h.GetSpinPos(kWeightSpin);
    return true;
}

// ---- wizard ----

CDataGridWizard::CDataGridWizard(int localMode, LabelFields fields)
    : font(DefaultGridFont()), localMode_(localMode), fields_(std::move(fields)) {}

// Copies the grid's settings; the grid holds columns by pointer, so each non-null one is copied by
// value and null entries are skipped.
CDataGridWizard::CDataGridWizard(int localMode, LabelFields fields, const tarnok::DGrid& grid)
    : dataSource(grid.dataSource),
      rowCountType(grid.rowsFollowData),
      rows(grid.rows),
      rowHeight(grid.rowHeight),
      lineWidth(grid.lineWidth),
      lineColour(grid.lineColor),
      style(grid.dashStyle),
      font(grid.font),
      localMode_(localMode),
      fields_(std::move(fields)) {
    for (const auto& c : grid.columns)
        if (c) columns.push_back(*c);
}

DialogLayout CDataGridWizard::Layout() const {
    // The five list buttons share one row under the list view.
    ControlRow buttons;
    for (auto [id, text] :
         {std::pair{kAdd, u"添加"}, {kEdit, u"修改"}, {kDelete, u"删除"}, {kUp, u"上移"}, {kDown, u"下移"}})
        buttons.push_back({.kind = ControlKind::Button, .id = id, .text = text, .width = 60});
    return {
        .dialogId = kDialogId,
        .caption = u"动态表格",
        .headerTitle = u"动态表格对象",
        .headerDescription = u"定义动态表格对象的数据源、字体和样式。",
        .groups =
            {{.rows =
                  {{{.kind = ControlKind::Label, .text = u"数据源："},
                    {.kind = ControlKind::Edit, .id = kSource},
                    {.kind = ControlKind::Button, .id = ids::kPickDataField, .text = u"选择(S)..."}},
                   {{.kind = ControlKind::Radio, .id = kFixedRows, .text = u"固定行数", .firstInGroup = true},
                    {.kind = ControlKind::Radio, .id = kMaxRows, .text = u"最大行数"},
                    {.kind = ControlKind::IntSpin, .id = kRows, .spinId = kRowsSpin}}}},
             {.title = u"行高(H)", .rows = {LengthRow(u"", kRowHeight, kRowHeightSpin)}},
             {.title = u"表体字体(F)",
              .rows = {{{.kind = ControlKind::Edit, .id = kFontCaption, .disabled = true},
                        {.kind = ControlKind::Button, .id = kFontButton, .text = u"选择(S)..."}}}},
             {.title = u"边框厚度(T)", .rows = {LengthRow(u"", kLineWidth, kLineWidthSpin)}, .column = 1},
             ColourGroup(u"边框颜色(C)", kLineColour, 1),
             {.title = u"边框样式(S)",
              .rows = {{{.kind = ControlKind::DropList, .id = kStyle, .width = 120}}},
              .column = 1},
             {.title = u"列集合(L)",
              .rows = {{{.kind = ControlKind::ListView,
                         .id = kColumns,
                         .height = 150,
                         .columns = {{u"列名", 80},
                                     {u"内容", 80},
                                     {u"数据源", 80},
                                     {u"对齐方式", 80},
                                     {u"宽度权重", 80}}}},
                       buttons},
              .column = 2}},
    };
}

// Rebuilds every row from shown_, its cells joined by tabs; a column named "A" with empty content,
// source "x", align 1 and weight 2 becomes "A\t\tx\t居中对齐\t2". A selection of -1 selects nothing.
void CDataGridWizard::ShowColumns(int selection) {
    std::vector<std::u16string> items;
    for (const auto& c : shown_)
        items.push_back(c.name + u"\t" + c.value + u"\t" + c.dataSource + u"\t" + AlignText(c.align) + u"\t" +
                        Number(c.weight));
    Host().SetListItems(kColumns, items);
    Host().SetListSelection(kColumns, selection);
}

// Callers stop on -1, which comes after a message box when no row, or one past the end of shown_,
// is selected.
int CDataGridWizard::Selected() {
    int i = Host().GetListSelection(kColumns);
    if (i < 0 || i >= static_cast<int>(shown_.size())) {
        Host().MessageBox(u"请选择一个数据源！");
        return -1;
    }
    return i;
}

void CDataGridWizard::OnInit() {
    DialogHost& h = Host();
    if (!dataSource.empty()) h.SetText(kSource, dataSource);
    // OnCommand and OnOk dereference dialogFont_, so both depend on OnInit having run first.
    dialogFont_.emplace(font, h.ScreenDpi());
    h.SetText(kFontCaption, dialogFont_->Caption());
    h.SetSpinRange(kRowsSpin, 1, 1000);
    h.SetSpinPos(kRowsSpin, rows);
    CFloatEdit& lw = Float(kLineWidth, kLineWidthSpin);
    lw.SetRange(0, 100000);
    lw.SetValue(lineWidth);
    h.SetColour(kLineColour, lineColour);
    h.SetListItems(kStyle, {u"样式一", u"样式二"});
    // The list has two entries, so a stored style outside 0..1 is shown as the nearest one.
    h.SetListSelection(kStyle, std::clamp(style, 0, 1));
    // Row-count type 1 ticks the maximum radio; any other value ticks fixed.
    h.SetCheck(rowCountType == 1 ? kMaxRows : kFixedRows, true);
    CFloatEdit& rh = Float(kRowHeight, kRowHeightSpin);
    rh.SetRange(0, 100000);
    rh.SetValue(rowHeight);
    // Edits go to this working copy until OK copies it back.
    shown_ = columns;
    ShowColumns(-1);
}

void CDataGridWizard::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case ids::kPickDataField: {
            std::u16string chosen;
            // The box's text goes to the picker as the current name; only a confirmed pick
            // replaces it.
            if (PickDataField({localMode_, fields_, h.GetText(kSource)}, chosen)) h.SetText(kSource, chosen);
            break;
        }
        case kFontButton:
            // A cancelled font dialog leaves both the font and its caption unchanged.
            if (!ChooseFontFor(*dialogFont_)) break;
            // The caption lives in this dialog's own box.
            h.SetText(kFontCaption, dialogFont_->Caption());
            break;
        case kAdd: {
            CGridEditorDlg dlg;
            if (dlg.DoModal() != IDOK) break;
            // A new column always goes to the end of the list.
            shown_.push_back(dlg.column);
            ShowColumns(h.GetListSelection(kColumns));
            break;
        }
        case kEdit: {
            int i = Selected();
            if (i < 0) break;
            CGridEditorDlg dlg;
            // The dialog edits a copy; only IDOK writes it back into row i.
            dlg.column = shown_[i];
            if (dlg.DoModal() != IDOK) break;
            shown_[i] = dlg.column;
            ShowColumns(i);
            break;
        }
        case kDelete: {
            int i = Selected();
            if (i < 0) break;
            // Any answer other than yes keeps the column.
            if (h.MessageBox(u"您确定删除数据列[" + shown_[i].name + u"]？", MessageButtons::YesNo) != IDYES)
                break;
            shown_.erase(shown_.begin() + i);
            // After a delete nothing stays selected.
            ShowColumns(-1);
            break;
        }
        case kUp:
        case kDown: {
            int i = Selected();
            if (i < 0) break;
            // Moving the first row up (j = -1) or the last row down (j = size) does nothing.
            int j = id == kUp ? i - 1 : i + 1;
            if (j < 0 || j >= static_cast<int>(shown_.size())) break;
            std::swap(shown_[i], shown_[j]);
            // The selection mark keeps its index.
            ShowColumns(i);
            break;
        }
        default:
            break;
    }
}

bool CDataGridWizard::OnOk() {
    DialogHost& h = Host();
    // Checks run in the order source, row count, row type, non-empty columns, float boxes; the
    // first failure keeps the dialog open with no field written.
    if (h.GetText(kSource).empty()) return h.ShowBalloon(kSource, u"数据源不能为空"), false;
    if (h.GetText(kRows).empty()) return h.ShowBalloon(kRows, u"行数不能为空"), false;
    int type;
    if (h.GetCheck(kFixedRows))
        type = 0;
    else if (h.GetCheck(kMaxRows))
        type = 1;
    else
        return h.MessageBox(u"请选择行数类型"), false;
    if (shown_.empty()) return h.MessageBox(u"列集合不能为空"), false;
    if (!ValidateFloats()) return false;
    rowCountType = type;
    rows = h.GetSpinPos(kRowsSpin);
    lineColour = h.GetColour(kLineColour);
    // No selection in the style list stores style 0.
    style = std::max(0, h.GetListSelection(kStyle));
    lineWidth = Float(kLineWidth).GetValue();
    rowHeight = Float(kRowHeight).GetValue();
    dataSource = h.GetText(kSource);
    columns = shown_;
    // The font goes back from dialog form into element form.
    font = dialogFont_->ToElement();
    return true;
}

std::unique_ptr<tarnok::DGrid> CDataGridWizard::CreateGrid(tarnok::DPaper* paper) const {
    // Without a paper the width is max(0, -200) = 0; a label 5000 wide gives 4800.
    int labelWidth = paper ? paper->labelWidth : 0;
    auto grid = std::make_unique<tarnok::DGrid>(paper, win::POINT{100, 100}, std::max(0, labelWidth - 200),
                                                rows, rowCountType, rowHeight, lineWidth, style, lineColour,
                                                dataSource.c_str());
    // ApplyTo adds the font and the columns, which the constructor does not take.
    ApplyTo(*grid);
    return grid;
}

bool CDataGridWizard::ApplyTo(tarnok::DGrid& grid) const {
    bool changed = false;
    // Writes a field and marks a change only when the value differs, so applying unchanged
    // settings returns false.
    auto set = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    set(grid.rowHeight, rowHeight);
    set(grid.rowsFollowData, rowCountType);
    set(grid.rows, rows);
    set(grid.lineWidth, lineWidth);
    set(grid.lineColor, lineColour);
    set(grid.dashStyle, style);
    // Font, data source and columns go through the grid's own setters, whose results are OR-ed in.
    changed |= grid.SetFont(&font);
    changed |= grid.SetDataSource(dataSource.c_str());
    tarnok::DGridColumns list;
    // Each call builds a fresh list of owned copies of the columns.
    for (const auto& c : columns) list.push_back(std::make_unique<tarnok::DGridColumn>(c));
    changed |= grid.SetColumns(list);
    return changed;
}

}  // namespace tarnok
