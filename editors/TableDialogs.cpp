/*
 * Implements two dialogs: the table wizard, which sizes the cells of a new table from the label's
 * usable area, and the table editor, which restyles an existing table and can give all its cells
 * one size. Each dialog runs Layout to describe its controls and OnInit to fill them from its
 * public fields. While it is open, OnCommand and OnTextChanged react to the controls, and OnOk
 * validates them and copies them back into the fields. CreateTable or ApplyTo then turns those
 * fields into a table. Both dialogs share the style groups and the even-split helpers.
 */
#include "editors/TableDialogs.h"

#include <algorithm>

#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"
#include "editors/PenStyleComboBox.h"

using namespace editors;

namespace editors {

// Example: a label length of 500 gives 300. Any length of 200 or less gives 0, never a negative
// length.
int UsableLength(int labelLength) { return std::max(0, labelLength - 200); }
// Integer division drops the remainder: 300 split 3 ways gives 100, and 302 split 3 ways also
// gives 100, so the shares can add up to less than the length.
int EvenSplit(int length, int count) { return count > 0 ? length / count : 0; }

}  // namespace editors

namespace {

// The groups both dialogs share: line, colours, style and rotation.
void AddStyleGroups(DialogLayout& l) {
    l.groups.push_back(ColourGroup(u"边框颜色(C)", ids::kLineColour, 1));
    l.groups.push_back(FillGroup(1));
    l.groups.push_back(PenStyleGroup(1));
    l.groups.push_back(RotationGroup(1));
}

}  // namespace

// ---- wizard ----

CTableWizard::CTableWizard(int labelWidth, int labelHeight)
    : usableWidth_(UsableLength(labelWidth)), usableHeight_(UsableLength(labelHeight)) {
    // rows and columns still hold their in-class defaults here (2 and 3), so a label 500 wide
    // starts with 300 / 3 = 100 per column.
    columnWidth = EvenSplit(usableWidth_, columns);
    rowHeight = EvenSplit(usableHeight_, rows);
}

DialogLayout CTableWizard::Layout() const {
    DialogLayout l{.dialogId = kDialogId,
                   .caption = u"表格",
                   .headerTitle = u"表格对象",
                   .headerDescription = u"定义表格对象的内容和样式。"};
    l.groups.push_back(
        {.title = u"尺寸(S)",
         .rows = {LengthRow(u"厚度(T)：", ids::kLineWidth, ids::kLineWidthSpin),
                  CountRow(u"行(R)：", kRows, kRowsSpin), CountRow(u"列(C)：", kColumns, kColumnsSpin),
                  LengthRow(u"列宽(W)：", kColumnWidth, kColumnWidthSpin),
                  LengthRow(u"行高(H)：", kRowHeight, kRowHeightSpin)}});
    AddStyleGroups(l);
    return l;
}

void CTableWizard::OnInit() {
    ShowOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    // The edits are paired with their spins before the SetValue calls below, which reach them by
    // id alone.
    Float(kColumnWidth, kColumnWidthSpin);
    Float(kRowHeight, kRowHeightSpin);
    // Known before the spins show them, so that showing them is no change.
    shownRows_ = rows;
    shownColumns_ = columns;
    // The range is set before the position, so the counts are placed within 1 to 100.
    Host().SetSpinRange(kRowsSpin, 1, 100);
    Host().SetSpinPos(kRowsSpin, rows);
    Host().SetSpinRange(kColumnsSpin, 1, 100);
    Host().SetSpinPos(kColumnsSpin, columns);
    // The width and height are recomputed from the current counts rather than taken from
    // columnWidth and rowHeight, so the dialog always opens with even shares.
    Float(kColumnWidth).SetValue(EvenSplit(usableWidth_, columns));
    Float(kRowHeight).SetValue(EvenSplit(usableHeight_, rows));
}

void CTableWizard::OnTextChanged(int id) {
    // A new count gives the cells an even share again, whatever was typed
    // into the width or height before.
    if (id == kColumns) {
        int n = Host().GetSpinPos(kColumnsSpin);
        // Only a count that differs from the one last shown resets the share. Re-entering the same
        // number keeps a width that the user typed.
        if (n != shownColumns_) {
            shownColumns_ = n;
            Float(kColumnWidth).SetValue(EvenSplit(usableWidth_, n));
        }
    } else if (id == kRows) {
        int n = Host().GetSpinPos(kRowsSpin);
        if (n != shownRows_) {
            shownRows_ = n;
            Float(kRowHeight).SetValue(EvenSplit(usableHeight_, n));
        }
    }
}

// Only the rotation buttons act here; changes to the counts arrive through OnTextChanged.
void CTableWizard::OnCommand(int id) { HandleRotationButton(id); }

bool CTableWizard::OnOk() {
    // Validation comes before any field is written, so a refused OK leaves every public field as
    // it was.
    if (!ValidateFloats()) return false;
    ReadOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    rows = Host().GetSpinPos(kRowsSpin);
    columns = Host().GetSpinPos(kColumnsSpin);
    columnWidth = Float(kColumnWidth).GetValue();
    rowHeight = Float(kRowHeight).GetValue();
    return true;
}

// Returns a newly allocated table, which the caller then owns.
tarnok::DTable* CTableWizard::CreateTable(tarnok::DPaper* paper) const {
    auto* t = new tarnok::DTable(paper, {100, 100}, rows, columns, columnWidth, rowHeight, lineWidth,
                                 lineColour, fillColour, dashStyle);
    // The rotation is not among the constructor's arguments, so it is set after construction.
    t->angle = angle;
    return t;
}

// ---- editor ----

CTableEditor::CTableEditor(const tarnok::DTable& table)
    : width(std::max(0, table.GetWidth())),
      height(std::max(0, table.GetHeight())),
      rows(table.rows),
      columns(table.columns),
      angle(table.angle),
      lineWidth(table.lineWidth),
      lineColour(table.lineColor),
      fillColour(table.fillColor),
      dashStyle(table.dashStyle),
      usableWidth_(UsableLength(table.paper ? table.paper->labelWidth : 0)),
      usableHeight_(UsableLength(table.paper ? table.paper->labelHeight : 0)) {}

// The cell size edits and both split buttons start disabled; only the batch check turns them on,
// in OnCommand.
DialogLayout CTableEditor::Layout() const {
    DialogLayout l{.dialogId = kDialogId,
                   .caption = u"表格",
                   .headerTitle = u"表格对象",
                   .headerDescription = u"定义表格对象的内容和样式。"};
    l.groups.push_back(
        {.title = u"尺寸(S)",
         .rows = {
             LengthRow(u"厚度(T)：", ids::kLineWidth, ids::kLineWidthSpin),
             {{.kind = ControlKind::Check, .id = kBatch, .text = u"批量设置单元格大小"}},
             LengthRow(u"宽度(W)：", kCellWidth, kCellWidthSpin, true),
             LengthRow(u"高度(H)：", kCellHeight, kCellHeightSpin, true),
             {{.kind = ControlKind::Button, .id = kSplitByPaper, .text = u"按纸张大小均分", .disabled = true},
              {.kind = ControlKind::Button,
               .id = kSplitByTable,
               .text = u"按表格大小均分",
               .disabled = true}}}});
    AddStyleGroups(l);
    return l;
}

// Divides the given totals by the table's own column and row counts; with 0 columns or 0 rows,
// EvenSplit shows 0.
void CTableEditor::ShowSplit(int totalWidth, int totalHeight) {
    Float(kCellWidth).SetValue(EvenSplit(totalWidth, columns));
    Float(kCellHeight).SetValue(EvenSplit(totalHeight, rows));
}

void CTableEditor::OnInit() {
    ShowOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    Float(kCellWidth, kCellWidthSpin);
    Float(kCellHeight, kCellHeightSpin);
    // The dialog opens with the split of the paper's usable area, not of the table's current size;
    // for a table without paper, that split is 0 by 0.
    ShowSplit(usableWidth_, usableHeight_);
    // A table without rows or columns has no cells to size.
    Host().Enable(kBatch, rows > 0 && columns > 0);
}

void CTableEditor::OnCommand(int id) {
    // A rotation button ends the dispatch here once HandleRotationButton reports it handled.
    if (HandleRotationButton(id)) return;
    if (id == kBatch) {
        bool on = Host().GetCheck(kBatch);
        // Both split buttons, both edits and both spins follow the batch check together. This
        // undoes the disabled state they were given in Layout.
        for (int c : {kSplitByPaper, kSplitByTable, kCellWidth, kCellHeight, kCellWidthSpin, kCellHeightSpin})
            Host().Enable(c, on);
    } else if (id == kSplitByPaper) {
        ShowSplit(usableWidth_, usableHeight_);
    } else if (id == kSplitByTable) {
        // Example: a table 900 wide with 3 columns shows 300 per cell.
        ShowSplit(width, height);
    }
}

bool CTableEditor::OnOk() {
    if (!ValidateFloats()) return false;
    // With batch off, cellWidth and cellHeight keep their previous values (1000 by default), and
    // ApplyTo ignores them.
    batch = Host().GetCheck(kBatch);
    ReadOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    if (batch) {
        cellWidth = Float(kCellWidth).GetValue();
        cellHeight = Float(kCellHeight).GetValue();
    }
    return true;
}

void CTableEditor::ApplyTo(tarnok::DTable& table) const {
    table.angle = angle;
    table.lineWidth = lineWidth;
    table.lineColor = lineColour;
    table.fillColor = fillColour;
    table.dashStyle = dashStyle;
    // Without batch, the existing per-column widths and per-row heights are kept.
    if (!batch) return;
    // A size of 0 or less is skipped, so that dimension keeps its own values. A table with no
    // columns has an empty range, and nothing is filled.
    if (cellWidth > 0) std::fill(table.columnWidths.begin(), table.columnWidths.end(), cellWidth);
    if (cellHeight > 0) std::fill(table.rowHeights.begin(), table.rowHeights.end(), cellHeight);
}
