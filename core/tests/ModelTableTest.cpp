// Table element: proportional split, handle and line drags, spans, drawing.
#include <gtest/gtest.h>

#include "core/DPaper.h"
#include "core/DTable.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

namespace {

DTable Table(DPaper* paper, int rows, int cols, int size) {
    return DTable(paper, POINT{1000, 1000}, rows, cols, size, size, 20, 0, win::kNoColor, 0);
}

}  // namespace

TEST(ModelTable, ProportionalSplitAddsUpExactly) {
    struct Case {
        std::vector<int> values, snapshot;
        int snapshotTotal, total;
        std::vector<int> expected;
        const char* why;
    } cases[] = {
        {{1, 1, 1}, {5, 5, 5}, 15, 1000, {333, 333, 334}, "1:1:1, the last takes the remainder"},
        {{1, 1}, {100, 300}, 400, 1000, {250, 750}, "1:3"},
        {{7, 7, 7}, {0, 0, 0}, 0, 100, {33, 33, 34}, "no snapshot total: equal parts"},
        {{7, 7}, {1, 1}, 2, 0, {0, 0}, "a total of 0 zeroes every value"},
        {{7, 7}, {1, 1, 1}, 3, 100, {7, 7}, "count differs from the snapshot: unchanged"},
        {{5, 5, 5}, {1, 1, 100}, 102, 3, {0, 0, 3}, "small totals never go negative"},
    };
    for (Case& c : cases) {
        ScaleProportional(c.values, c.total, c.snapshot, c.snapshotTotal);
        EXPECT_EQ(c.values, c.expected) << c.why;
    }
}

TEST(ModelTable, BoxHandleDragsResizeTheOuterRowOrColumn) {
    DPaper paper;
    struct Case {
        int kind, dx, dy;
        bool shift;
        std::vector<int> cols, rows;
        RECT rect;
        const char* why;
    } cases[] = {
        {0,
         100,
         100,
         false,
         {400, 500, 500},
         {400, 500, 500},
         {1100, 1100, 2500, 2500},
         "top-left shrinks the first column and row; bottom-right stays"},
        {4, 100, -100, false, {500, 500, 600}, {500, 500, 400}, {1000, 1000, 2600, 2400}, "bottom-right"},
        {7,
         -200,
         0,
         false,
         {700, 500, 500},
         {500, 500, 500},
         {800, 1000, 2500, 2500},
         "left grows the first column"},
        {0,
         150,
         0,
         true,
         {450, 450, 450},
         {500, 500, 500},
         {1150, 1000, 2500, 2500},
         "shift scales every column in proportion"},
        {5, 0, -600, true, {500, 500, 500}, {300, 300, 300}, {1000, 1000, 2500, 1900}, "shift bottom"},
        {1,
         0,
         2000,
         false,
         {500, 500, 500},
         {0, 500, 500},
         {1000, 1500, 2500, 2500},
         "a row never goes below 0"},
    };
    for (const Case& c : cases) {
        DTable t = Table(&paper, 3, 3, 500);
        DHitInfo hit;
        RECT start = t.Rect();
        t.BeginResize(start);
        t.ResizeByHandle(c.kind, 0, 0, c.dx, c.dy, c.dx, c.dy, c.shift, start);
        EXPECT_EQ(t.columnWidths, c.cols) << c.why;
        EXPECT_EQ(t.rowHeights, c.rows) << c.why;
        EXPECT_EQ(t.Rect(), c.rect) << c.why;
    }
}

TEST(ModelTable, LineDragsMoveTheLineBetweenTwoRowsOrColumns) {
    DPaper paper;
    DTable t = Table(&paper, 3, 3, 500);
    DHitInfo hit;
    // The line between rows 0 and 1 lies at y = 1500.
    ASSERT_TRUE(t.HitTestHandle({1700, 1510}, &hit, 1.0f, true));
    EXPECT_EQ(hit.kind, kHandleTableRow);
    EXPECT_EQ(hit.subIndex, 1);
    RECT start = hit.rect;
    t.ResizeByHandle(hit.kind, hit.index, hit.subIndex, 0, 600, 0, 600, false, start);
    EXPECT_EQ(t.rowHeights, (std::vector<int>{1000, 0, 500}));
    EXPECT_EQ(t.Rect(), start);

    ASSERT_TRUE(t.HitTestHandle({2000, 1700}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleTableColumn);
    EXPECT_EQ(hit.index, 2);
    t.ResizeByHandle(hit.kind, hit.index, hit.subIndex, -100, 0, -100, 0, false, start);
    EXPECT_EQ(t.columnWidths, (std::vector<int>{500, 400, 600}));

    // With Shift the line moves and the rows below move with it.
    t.ResizeByHandle(kHandleTableRow, 0, 1, 0, 50, 0, 50, true, start);
    EXPECT_EQ(t.rowHeights, (std::vector<int>{1050, 0, 500}));

    DTable oneRow = Table(&paper, 1, 1, 500);
    EXPECT_FALSE(oneRow.HitTestHandle({1250, 1250}, &hit, 1.0f, false));
}

TEST(ModelTable, RotatedDragKeepsTheOppositeCorner) {
    DPaper paper;
    DTable t = Table(&paper, 2, 2, 500);
    t.angle = 90;
    RECT start = t.Rect();
    // Bottom-right corner on the page before the drag.
    PointD before = RotatePoint(start.right, start.bottom, t.x, t.y, 90);
    // Drag the top-left handle by (0, 100) on the page = (100, 0) in the table's axes.
    t.ResizeByHandle(0, 0, 0, 0, 100, 0, 100, false, start);
    EXPECT_EQ(t.columnWidths, (std::vector<int>{400, 500}));
    RECT now = t.Rect();
    PointD after = RotatePoint(now.right, now.bottom, t.x, t.y, 90);
    EXPECT_NEAR(after.x, before.x, 1.0);
    EXPECT_NEAR(after.y, before.y, 1.0);
}

TEST(ModelTable, SpansAreClampedToTheTable) {
    DPaper paper;
    DTable t(&paper);
    t.rows = 2;
    t.columns = 2;
    t.rowHeights = {100};              // damaged: one entry short
    t.columnWidths = {100, 100, 100};  // one too many
    t.cells = {{TableCell{5, 9, 0}}};
    t.Normalize();
    EXPECT_EQ(t.rowHeights.size(), 2u);
    EXPECT_EQ(t.columnWidths.size(), 2u);
    ASSERT_EQ(t.cells.size(), 2u);
    EXPECT_EQ(t.cells[0][0], (TableCell{2, 2, 0}));
    EXPECT_EQ(t.cells[1][1], (TableCell{1, 1, 0}));

    // Drawing a table whose spans were never normalised reads nothing past its arrays.
    DTable raw(&paper);
    raw.rows = 2;
    raw.columns = 2;
    raw.rowHeights = {100, 100};
    raw.columnWidths = {100, 100};
    raw.cells = {{TableCell{50, 50, 0}, TableCell{}}, {TableCell{}, TableCell{-3, 0, 0}}};
    Canvas c(100, 100);
    raw.Draw(*c.g, false, 0.25f);
    EXPECT_TRUE(c.Dark(25, 0));
}

TEST(ModelTable, MergedCellsDrawNoLines) {
    DPaper paper;
    DTable t(&paper, POINT{0, 0}, 2, 2, 100, 100, 2, 0, win::kNoColor, 0);
    t.cells[0][0].colSpan = 2;
    t.cells[0][1].merged = 1;
    Canvas c(220, 220);
    t.Draw(*c.g, false, 1.0f);
    EXPECT_TRUE(c.Dark(150, 100));  // one bottom line under both cells of row 0
    EXPECT_TRUE(c.Dark(50, 100));
    EXPECT_FALSE(c.Dark(100, 50));  // no line between them
    EXPECT_TRUE(c.Dark(100, 150));  // row 1 keeps its middle line
    EXPECT_TRUE(c.Dark(0, 50));     // left border
    EXPECT_TRUE(c.Dark(200, 50));   // right border
}

TEST(ModelTable, CopiesAreDeep) {
    DPaper paper;
    DTable t = Table(&paper, 2, 2, 500);
    DTable dup(t, paper.NewId());
    dup.columnWidths[0] = 1;
    dup.cells[0][0].merged = 1;
    EXPECT_EQ(t.columnWidths[0], 500);
    EXPECT_EQ(t.cells[0][0].merged, 0);
    EXPECT_NE(dup.id, t.id);
}
