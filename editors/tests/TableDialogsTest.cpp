// The table wizard and editor headless: even shares of the label or table,
// counts that reset the shares, and the batch cell size.

#include <gtest/gtest.h>

#include <memory>

#include "core/DPaper.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/TableDialogs.h"

using namespace editors;
using TW = CTableWizard;
using TE = CTableEditor;

// The wizard takes the label's size in hundredths of a millimetre. It divides the size less a 2 mm
// margin evenly among 3 columns and 2 rows. Width: (6500 - 200) / 3 = 2100, shown as 21.00.
// Height: (4500 - 200) / 2 = 2150, shown as 21.50.
TEST(TableWizard, OpensWithEvenSharesOfTheLabel) {
    TW w(6500, 4500);
    MemoryDialogHost host(w);
    EXPECT_EQ(host.GetText(TW::kColumns), u"3");
    EXPECT_EQ(host.GetText(TW::kRows), u"2");
    EXPECT_EQ(host.GetText(TW::kColumnWidth), u"21.00");
    EXPECT_EQ(host.GetText(TW::kRowHeight), u"21.50");
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.20");
    EXPECT_EQ(host.GetColour(ids::kFillColour), win::kNoColor);
    EXPECT_EQ(host.SpinRange(TW::kColumnsSpin), (std::pair{1, 100}));
    // A label smaller than the 2 mm margin gives no room rather than a negative one.
    TW tiny(150, 150);
    MemoryDialogHost th(tiny);
    EXPECT_EQ(th.GetText(TW::kColumnWidth), u"0.00");
}

TEST(TableWizard, ANewCountResetsTheShareEvenAfterTyping) {
    TW w(6500, 4500);
    MemoryDialogHost host(w);
    // A typed width stands only until the column count changes. With 4 columns the width becomes
    // 6300 / 4 = 1575. One more row, 3 in all, gives 4300 / 3 = 1433.33, shown as "14.33".
    host.Type(TW::kColumnWidth, u"30");
    host.Type(TW::kColumns, u"4");
    EXPECT_EQ(host.GetText(TW::kColumnWidth), u"15.75");
    host.Spin(TW::kRowsSpin, 1);
    EXPECT_EQ(host.GetText(TW::kRowHeight), u"14.33");
    host.Type(TW::kRowHeight, u"5");
    host.Type(TW::kRows, u"3");
    EXPECT_EQ(host.GetText(TW::kRowHeight), u"5") << "the same count is no change";
    // 0 is below the spin's range and counts as one column, which gets all 6300.
    host.Type(TW::kColumns, u"0");
    EXPECT_EQ(host.GetText(TW::kColumnWidth), u"63.00") << "a count below the spin's range counts as 1";
    host.Type(TW::kColumns, u"4");
    host.Type(ids::kLineWidth, u"0");
    host.Click(ids::kAngle90);
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(w.columns, 4);
    EXPECT_EQ(w.rows, 3);
    EXPECT_EQ(w.columnWidth, 1575);
    EXPECT_EQ(w.rowHeight, 500);
    EXPECT_EQ(w.lineWidth, 0) << "a line width of 0 is accepted";
    EXPECT_EQ(w.angle, 90);
}

// A new table is placed 1 mm (100) in from the label's corner, with the even shares shown when the
// wizard opened.
TEST(TableWizard, NewTableLandsAtOneMillimetre) {
    tarnok::DPaper paper;
    TW w(6500, 4500);
    MemoryDialogHost host(w);
    host.ChooseColourOn(ids::kFillColour, 0xEEEEEE);
    host.Select(ids::kPenStyle, 1);
    ASSERT_TRUE(host.PressOk());
    std::unique_ptr<tarnok::DTable> t(w.CreateTable(&paper));
    EXPECT_EQ(t->x, 100);
    EXPECT_EQ(t->y, 100);
    EXPECT_EQ(t->columnWidths, (std::vector<int>{2100, 2100, 2100}));
    EXPECT_EQ(t->rowHeights, (std::vector<int>{2150, 2150}));
    EXPECT_EQ(t->fillColor, 0xEEEEEEu);
    EXPECT_EQ(t->dashStyle, 1);
}

namespace {

// Builds a table at (100, 100) with the given rows, columns and cell sizes. The constructor's
// remaining arguments are fixed here.
tarnok::DTable Table(tarnok::DPaper* paper, int rows, int columns, int columnWidth, int rowHeight) {
    return tarnok::DTable(paper, {100, 100}, rows, columns, columnWidth, rowHeight, 20, 0, win::kNoColor, 0);
}

}  // namespace

TEST(TableEditor, BatchSizeSplitsThePaperOrTheTable) {
    tarnok::DPaper paper;
    paper.labelWidth = 6500;
    paper.labelHeight = 4500;
    tarnok::DTable table = Table(&paper, 2, 4, 1500, 1000);  // 60 × 20 mm
    TE e(table);
    MemoryDialogHost host(e);
    for (int id : {TE::kCellWidth, TE::kCellHeight, TE::kSplitByPaper, TE::kSplitByTable})
        EXPECT_FALSE(host.IsEnabled(id)) << id;
    // Before the batch box is ticked, the cell fields are disabled. They show the label's usable
    // width, 6500 - 200 = 6300, split over 4 columns, which is 15.75.
    EXPECT_EQ(host.GetText(TE::kCellWidth), u"15.75") << "usable width ÷ columns";
    host.Click(TE::kBatch);
    EXPECT_TRUE(host.IsEnabled(TE::kSplitByTable));
    // Splitting by table divides the table's own size: 4 × 1500 over 4 columns gives 15.00, and 2
    // × 1000 over 2 rows gives 10.00. Splitting by paper then replaces the typed 12 with (4500 -
    // 200) / 2 = 2150.
    host.Click(TE::kSplitByTable);
    EXPECT_EQ(host.GetText(TE::kCellWidth), u"15.00");
    EXPECT_EQ(host.GetText(TE::kCellHeight), u"10.00");
    host.Type(TE::kCellHeight, u"12");
    host.Click(TE::kSplitByPaper);
    EXPECT_EQ(host.GetText(TE::kCellHeight), u"21.50");
    host.Type(TE::kCellHeight, u"0");
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(table);
    EXPECT_EQ(table.columnWidths, (std::vector<int>{1575, 1575, 1575, 1575}));
    EXPECT_EQ(table.rowHeights, (std::vector<int>{1000, 1000})) << "a height of 0 leaves the rows";
    EXPECT_EQ(table.rows, 2);
}

TEST(TableEditor, WithoutTheBatchBoxOnlyTheStyleChanges) {
    tarnok::DPaper paper;
    paper.labelWidth = 6500;
    paper.labelHeight = 4500;
    tarnok::DTable table = Table(&paper, 2, 4, 1500, 1000);
    table.dashStyle = 9;
    TE e(table);
    MemoryDialogHost host(e);
    // A dash style of 9 shows as entry 4, and OK stores 4.
    EXPECT_EQ(host.GetListSelection(ids::kPenStyle), 4);
    // The disabled cell field takes no typing, so the column widths stay at 1500.
    host.Type(TE::kCellWidth, u"abc");  // disabled: nothing reaches it
    host.Type(ids::kLineWidth, u"0.4");
    host.ChooseColourOn(ids::kLineColour, 0x0000FF);
    host.Type(ids::kAngle, u"270");
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(table);
    EXPECT_FALSE(e.batch);
    EXPECT_EQ(table.columnWidths, (std::vector<int>{1500, 1500, 1500, 1500}));
    EXPECT_EQ(table.lineWidth, 40);
    EXPECT_EQ(table.lineColor, 0x0000FFu);
    EXPECT_EQ(table.angle, 270);
    EXPECT_EQ(table.dashStyle, 4);
}

// A table with no rows or columns shows 0.00 and leaves the batch box disabled. EvenSplit returns
// 0 for a count of 0. A table whose paper is null also shows 0.00.
TEST(TableEditor, TableWithoutRowsOrColumnsNeverDividesByZero) {
    tarnok::DPaper paper;
    paper.labelWidth = 6500;
    paper.labelHeight = 4500;
    tarnok::DTable empty(&paper);  // as read from a file that holds no cells
    TE e(empty);
    MemoryDialogHost host(e);
    EXPECT_EQ(host.GetText(TE::kCellWidth), u"0.00");
    EXPECT_EQ(host.GetText(TE::kCellHeight), u"0.00");
    EXPECT_FALSE(host.IsEnabled(TE::kBatch)) << "no cells to size";
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(empty);
    EXPECT_TRUE(empty.columnWidths.empty());
    EXPECT_EQ(EvenSplit(6300, 0), 0);
    TE unbound(Table(nullptr, 1, 1, 1000, 1000));
    MemoryDialogHost uh(unbound);
    EXPECT_EQ(uh.GetText(TE::kCellWidth), u"0.00") << "a table without paper has no room to split";
}
