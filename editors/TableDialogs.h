#pragma once
// The table wizard (a new table from the label's size) and the table editor
// (line, colours, rotation and an optional even cell size of an existing
// table). Neither changes the counts of an existing table or merges cells.

#include "core/DPaper.h"
#include "core/DTable.h"
#include "editors/EditorDialog.h"

namespace editors {
// The room a table may take on a label: the size less 2 mm, at least 0.
int UsableLength(int labelLength);
// An even share of a length; 0 for no rows or columns.
int EvenSplit(int length, int count);
}  // namespace editors

class CTableWizard : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15017;
    static constexpr int kRows = 14105, kRowsSpin = 14109;
    static constexpr int kColumns = 14106, kColumnsSpin = 14110;
    static constexpr int kColumnWidth = 14107, kColumnWidthSpin = 14111;
    static constexpr int kRowHeight = 14108, kRowHeightSpin = 14112;

    CTableWizard(int labelWidth, int labelHeight);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    void OnTextChanged(int id) override;

    // The new table as the canvas makes it: at (1 mm, 1 mm), every column of
    // the column width and every row of the row height.
    tarnok::DTable* CreateTable(tarnok::DPaper* paper) const;

    int angle = 0;
    int lineWidth = 20;
    int rows = 2;
    int columns = 3;
    win::COLORREF lineColour = 0;
    win::COLORREF fillColour = win::kNoColor;
    int dashStyle = 0;
    int columnWidth;
    int rowHeight;

private:
    int usableWidth_;
    int usableHeight_;
    int shownRows_ = 0, shownColumns_ = 0;
};

class CTableEditor : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 13258;
    static constexpr int kBatch = 15039;
    static constexpr int kSplitByPaper = 15040;
    static constexpr int kSplitByTable = 15041;
    static constexpr int kCellWidth = 14107, kCellWidthSpin = 14111;
    static constexpr int kCellHeight = 14108, kCellHeightSpin = 14112;

    // The label's size comes from the table's paper (none: 0 × 0).
    explicit CTableEditor(const tarnok::DTable& table);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // Writes the result as the canvas does: line, colours, style and angle;
    // with the batch flag, a cell size above 0 for every column or row.
    void ApplyTo(tarnok::DTable& table) const;

    int width, height;  // the table's, at least 0
    int rows, columns;  // shown only
    bool batch = false;
    int angle;
    int lineWidth;
    win::COLORREF lineColour;
    win::COLORREF fillColour;
    int dashStyle;
    int cellWidth = 1000;
    int cellHeight = 1000;

private:
    void ShowSplit(int totalWidth, int totalHeight);
    int usableWidth_;
    int usableHeight_;
};
