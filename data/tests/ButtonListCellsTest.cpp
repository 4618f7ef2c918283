/*
 * Checks the rules behind the button list and the date picker: which editor a cell opens, which
 * column a point falls in, how far to scroll, and the picked day's time value.
 */
#include <gtest/gtest.h>

#include "data/ButtonListCells.h"

namespace {

using tarnok::ButtonListCells;

TEST(ButtonListCellsTest, CellsOpenTheirEditorByColumnAndButtonRules) {
    ButtonListCells cells;
    // Column 2 is marked twice and the button cell is set twice, so repeated marks must be
    // harmless.
    for (int c : {0, 1, 2, 4, 5, 2}) cells.SetReadOnlyColumn(c);
    cells.SetButtonCell(3, 3);
    cells.SetButtonCell(3, 3);
    EXPECT_EQ(cells.EditorFor(3, 3), ButtonListCells::Editor::Button);  // a set row, whatever its position
    EXPECT_EQ(cells.EditorFor(0, 3), ButtonListCells::Editor::Edit);
    EXPECT_EQ(cells.EditorFor(3, 1), ButtonListCells::Editor::None);
    cells.ClearButtonCells();
    EXPECT_EQ(cells.EditorFor(3, 3), ButtonListCells::Editor::Edit);

    const std::vector<int> widths = {50, 85, 100};
    // Each column includes its right edge: 0 to 50 is column 0, 51 to 135 is column 1, 136 to 235
    // is column 2, and anything outside gives -1.
    const std::pair<int, int> hits[] = {{-1, -1}, {0, 0},   {50, 0},  {51, 1},
                                        {135, 1}, {136, 2}, {235, 2}, {236, -1}};
    for (auto [x, col] : hits) EXPECT_EQ(ButtonListCells::ColumnAt(widths, 0, x), col) << x;
    // The offset is subtracted: x 40 at offset -20 is position 60, which falls in column 1.
    EXPECT_EQ(ButtonListCells::ColumnAt(widths, -20, 40), 1);  // a list scrolled to the right

    EXPECT_EQ(ButtonListCells::ScrollToShow(10, 50, 100), 0);
    // 80 plus 50 passes 100 by 30, so the scroll is 30; a start past the view (120) or before it
    // (-30) comes back unchanged.
    EXPECT_EQ(ButtonListCells::ScrollToShow(80, 50, 100), 30);
    EXPECT_EQ(ButtonListCells::ScrollToShow(120, 50, 100), 120);
    EXPECT_EQ(ButtonListCells::ScrollToShow(-30, 50, 100), -30);
}

TEST(DatePickerTest, ThePickedDayIsLocalMidnight) {
    // Tests run with TZ=UTC.
    EXPECT_EQ(tarnok::LocalMidnight(2024, 3, 5), 1709596800LL);
    EXPECT_EQ(tarnok::kDatePickerOk.face, 0xE6AA5Cu);
}

}  // namespace
