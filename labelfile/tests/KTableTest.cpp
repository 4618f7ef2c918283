#include <gtest/gtest.h>

#include <climits>

#include "labelfile/KTable.h"

using namespace tarnok;

namespace {

struct GridCanvas {
    explicit GridCanvas(int w = 420, int h = 300) : bmp(w, h, Gdiplus::PixelFormat24bppRGB), g(&bmp) {
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
    }
    uint32_t At(int x, int y) {
        Gdiplus::Color c;
        bmp.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
    // Pixels of the colour inside [x0, x1) x [y0, y1).
    int Count(uint32_t colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == colour;
        return n;
    }
    Gdiplus::Bitmap bmp;
    Gdiplus::Graphics g;
};

// A rows x columns table at (10, 10) dots on a 254-dpi target (10 units a dot),
// cells 40 dots square, 2-dot rules.
vmq::TableRecord Table(int rows, int columns) {
    vmq::TableRecord r;
    r.x = 100;
    r.y = 100;
    r.rows = rows;
    r.columns = columns;
    r.lineWidth = 20;
    r.rowHeights.assign(rows, 400);
    r.columnWidths.assign(columns, 400);
    r.cells.assign(static_cast<size_t>(rows) * columns, vmq::TableCell{});
    return r;
}

const char* kColumns = R"([
  {"Name":"品名","Value":"","DataSource":"name","Align":0,"Weight":1},
  {"Name":"Qty","Value":"","DataSource":"qty","Align":2,"Weight":1},
  {"Name":"Mark","Value":"OK","DataSource":"","Align":1,"Weight":2}
])";

// A grid at (10, 10) dots, 400 wide, rows 30 dots high, red 2-dot rules.
vmq::GridRecord Grid(int rows, int follow) {
    vmq::GridRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 4000;
    r.rowHeight = 300;
    r.rows = rows;
    r.rowsFollowData = follow;
    r.lineWidth = 20;
    r.lineColor = 0x0000FF;
    win::SetFaceName(r.font, u"Arial");
    r.font.lfHeight = 200;
    r.columnsJson = std::string(kColumns);
    return r;
}

const char* kThreeRecords = R"([{"name":"AAA","qty":12},{"name":"BBB","qty":3.5},{"name":"CCC","qty":null}])";

}  // namespace

TEST(KTable, UnitsAt203And300Dpi) {
    vmq::TableRecord r = Table(1, 2);
    r.x = 1000;
    r.columnWidths = {2540, 1000};
    r.rowHeights = {317};
    KTable t203(203, r), t300(300, r);
    EXPECT_EQ(t203.xDots, 80);  // 79.92
    EXPECT_EQ(t300.xDots, 118);
    EXPECT_EQ(t203.columnWidthsDots, (std::vector<int>{203, 80}));
    EXPECT_EQ(t300.columnWidthsDots, (std::vector<int>{300, 118}));
    EXPECT_EQ(t203.rowHeightsDots, (std::vector<int>{25}));
    EXPECT_EQ(t203.columnWidths, (std::vector<int>{254, 100}));
    win::RECT rc;
    t300.GetDotRect(&rc);
    EXPECT_EQ(rc, (win::RECT{118, 12, 118 + 418, 12 + 37}));
    t300.Offset(5, 5);
    t300.GetRect(&rc);
    EXPECT_EQ(rc, (win::RECT{100, 10, 100 + 354, 10 + 32}));  // tenths do not move
}

TEST(KTable, RulesSkipMergedCellsAndNoFillIsDrawn) {
    // 2 x 2, the first cell spans both columns: no rule between the top cells.
    vmq::TableRecord r = Table(2, 2);
    r.cells[0].colSpan = 2;
    r.cells[1].merged = true;
    r.lineColor = 0x0000FF;  // red
    r.fillColor = 0x00FF00;  // never printed
    struct Row {
        int monochrome;
        uint32_t rule;
    } rows[] = {{0, 0xFF0000}, {1, 0x000000}};
    for (const Row& row : rows) {
        KTable t(254, r);
        GridCanvas c;
        t.Draw(row.monochrome, &c.g);
        EXPECT_EQ(c.At(30, 10), row.rule);   // outer top
        EXPECT_EQ(c.At(10, 70), row.rule);   // outer left
        EXPECT_EQ(c.At(90, 30), row.rule);   // right edge of the spanning cell
        EXPECT_EQ(c.At(30, 50), row.rule);   // between the rows
        EXPECT_EQ(c.At(50, 70), row.rule);   // between the bottom cells
        EXPECT_EQ(c.At(70, 90), row.rule);   // outer bottom
        EXPECT_EQ(c.At(50, 30), 0xFFFFFFu);  // merged away
        EXPECT_EQ(c.At(30, 30), 0xFFFFFFu);  // no fill
    }
}

TEST(KTable, SpansAreClampedToTheTable) {
    struct Row {
        int rowSpan, colSpan, wantRow, wantCol;
        const char* why;
    } rows[] = {
        {5, 9, 2, 2, "past the last row and column"},
        {0, -3, 1, 1, "zero and negative"},
        {INT_MAX, INT_MIN, 2, 1, "extremes"},
    };
    for (const Row& row : rows) {
        vmq::TableRecord r = Table(2, 2);
        r.cells[0].rowSpan = row.rowSpan;
        r.cells[0].colSpan = row.colSpan;
        r.cells[3].colSpan = 7;  // the last cell can span nothing more
        KTable t(254, r);
        EXPECT_EQ(t.Cell(0, 0).rowSpan, row.wantRow) << row.why;
        EXPECT_EQ(t.Cell(0, 0).colSpan, row.wantCol) << row.why;
        EXPECT_EQ(t.Cell(1, 1).colSpan, 1) << row.why;
        GridCanvas c;
        t.Draw(0, &c.g);                                // never reads past the arrays (ASan)
        EXPECT_EQ(c.At(90, 70), 0x000000u) << row.why;  // the outer right rule stays put
    }
    // Counts without their arrays (a damaged record) draw nothing.
    vmq::TableRecord bad = Table(2, 2);
    bad.rows = 1000;
    bad.columnWidths.clear();
    KTable t(254, bad);
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.columns, 0);
    GridCanvas c;
    t.Draw(0, &c.g);
    EXPECT_EQ(c.Count(0x000000, 0, 0, 420, 300), 0);
}

TEST(KTable, SvgWritesRectAndOwnedRules) {
    vmq::TableRecord r = Table(1, 2);
    r.cells[0].colSpan = 2;
    r.cells[1].merged = true;
    r.dashStyle = 2;
    KTable t(254, r);
    std::string svg;
    t.WriteSvg(svg);
    EXPECT_EQ(
        svg,
        "<g stroke-width=\"2\" stroke-dasharray=\"4,4\" stroke=\"rgb(0,0,0)\">"
        "<rect x=\"10\" y=\"10\" width=\"80\" height=\"40\" stroke-width=\"2\" fill=\"none\"/>"
        "<line x1=\"10\" y1=\"50\" x2=\"90\" y2=\"50\"/><line x1=\"90\" y1=\"10\" x2=\"90\" y2=\"50\"/></g>");
}

TEST(KGrid, ColumnWidthsByWeight) {
    struct Row {
        int widthUnits;
        std::vector<int> weights, want;
        const char* why;
    } rows[] = {
        {4000, {1, 1, 2}, {100, 100, 200}, "exact"},
        {1000, {1, 1, 1}, {33, 33, 33}, "MulDiv rounds each: the last rule ends at x + 99"},
        {1000, {1, 2}, {33, 67}, "66.7 rounds up"},
        {1000, {0, 0}, {}, "no weight: nothing but the outer rules"},
        {1000, {INT_MAX, INT_MAX}, {50, 50}, "weights that overflow int when added"},
    };
    for (const Row& row : rows) {
        vmq::GridRecord r = Grid(1, 0);
        r.width = row.widthUnits;
        std::string json = "[";
        for (size_t i = 0; i < row.weights.size(); ++i)
            json += (i ? "," : "") +
                    std::string(R"({"Name":"","Value":"","DataSource":"","Align":0,"Weight":)") +
                    std::to_string(row.weights[i]) + "}";
        r.columnsJson = json + "]";
        KGrid grid(254, r);
        EXPECT_EQ(grid.ColumnWidthsDots(), row.want) << row.why;
    }
}

TEST(KGrid, RowsFromTheBoundArray) {
    struct Row {
        int follow;
        const char* json;
        int want;
        const char* why;
    } rows[] = {
        {1, kThreeRecords, 3, "rows follow the data"},
        {0, kThreeRecords, 10, "fixed rows, 7 of them empty"},
        {1, R"({"name":"A"})", 0, "not an array: the header only"},
        {0, R"({"name":"A"})", 10, "not an array: ruled empty rows"},
        {1, "[]", 0, "nothing bound"},
        {1, "null", 0, "null has no records"},
        {1, "[1,", 0, "text that does not parse"},
    };
    for (const Row& row : rows) {
        KGrid grid(254, Grid(10, row.follow));
        grid.SetDataJson(row.json);
        EXPECT_EQ(grid.DataRowCount(), row.want) << row.why;
        win::RECT rc;
        grid.GetDotRect(&rc);
        EXPECT_EQ(rc.bottom, 10 + (row.want + 1) * 30) << row.why;
    }
}

TEST(KGrid, DrawsHeaderAndCellsInBlackWithColouredRules) {
    KGrid grid(254, Grid(5, 0));
    ASSERT_EQ(grid.columns.size(), 3u);
    grid.SetDataJson(kThreeRecords);
    EXPECT_EQ(grid.CellText(0, *grid.columns[1]), u"12");
    EXPECT_EQ(grid.CellText(1, *grid.columns[1]), u"3.5");
    EXPECT_EQ(grid.CellText(2, *grid.columns[1]), u"");
    EXPECT_EQ(grid.CellText(2, *grid.columns[2]), u"OK");
    EXPECT_EQ(grid.CellText(3, *grid.columns[2]), u"");  // a fixed value only where there is a record

    GridCanvas c;
    grid.Draw(0, &c.g);
    // Columns 100, 100, 200 dots from x 10; rows 30 dots from y 10.
    EXPECT_EQ(c.At(50, 10), 0xFF0000u);    // top rule, red
    EXPECT_EQ(c.At(110, 25), 0xFF0000u);   // header rule between columns
    EXPECT_EQ(c.At(210, 175), 0xFF0000u);  // last data row is ruled
    auto black = [&](int col, int row) {
        int x0 = col == 0 ? 12 : col == 1 ? 112 : 212, x1 = col == 0 ? 108 : col == 1 ? 208 : 408;
        return c.Count(0x000000, x0, 12 + 30 * row, x1, 38 + 30 * row);
    };
    EXPECT_GT(black(0, 0), 10);  // header names
    EXPECT_GT(black(2, 0), 10);
    EXPECT_GT(black(0, 1), 10);  // "AAA"
    EXPECT_GT(black(2, 3), 10);  // "OK" in the third record's row
    EXPECT_EQ(black(1, 3), 0);   // a null member is empty
    EXPECT_EQ(black(2, 4), 0);   // beyond the data: no fixed value
    EXPECT_EQ(black(0, 5), 0);

    // The vector form walks the same layout: 2 outer rules, 2 per cell of the
    // header and 5 rows, one glyph path per non-empty text (3 names, 8 cells).
    std::string svg;
    grid.WriteSvg(svg);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<line"), 2u + 6 * 3 * 2);
    EXPECT_EQ(count("<path d=\"M "), 11u);
    EXPECT_EQ(count("stroke=\"none\" fill=\"rgb(0,0,0)\"/>"), 11u);

    GridCanvas mono;
    grid.Draw(1, &mono.g);
    EXPECT_EQ(mono.At(50, 10), 0x000000u);

    // Right-aligned numbers sit at the right of their cell.
    int left = 0, right = 0;
    for (int y = 42; y < 68; ++y) {
        left += c.At(115, y) == 0x000000;
        for (int x = 180; x < 208; ++x) right += c.At(x, y) == 0x000000;
    }
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 5);
}

TEST(KGrid, RowCountFromAFileIsCappedByTheLabel) {
    vmq::GridRecord r = Grid(INT_MAX, 0);
    KGrid unknown(254, r);          // no label height yet: capped to the tallest label
    EXPECT_EQ(unknown.rows, 2184);  // rows starting above 65535 dots
    // A 200-dot label with the grid at y 10 and rows of 30: the header and 6
    // data rows reach into it (the last one partly).
    KGrid grid(254, r, 200);
    EXPECT_EQ(grid.rows, 6);
    grid.SetDataJson("[]");
    EXPECT_EQ(grid.DataRowCount(), 6);
    GridCanvas c;
    grid.Draw(0, &c.g);
    EXPECT_EQ(c.At(50, 190), 0xFF0000u);  // rule of the last data row's bottom
    EXPECT_EQ(c.At(50, 250), 0xFFFFFFu);

    // A small count is kept; a grid below the label gets no data rows.
    r.rows = 3;
    EXPECT_EQ(KGrid(254, r, 200).rows, 3);
    r.y = 3000;
    EXPECT_EQ(KGrid(254, r, 200).rows, 0);

    // A damaged paper's height (a label kilometres tall) caps nothing more
    // than the tallest label does: a grid of a million rows would hang a send.
    r = Grid(INT_MAX, 0);
    EXPECT_EQ(KGrid(254, r, 1000000000).rows, 2184);
}

// A negative stored count is compared with the data as an unsigned number: it
// takes every record when rows follow the data, bounded by the label like any
// count, and no rows otherwise.
TEST(KGrid, ANegativeRowCountTakesAllTheDataBoundedByTheLabel) {
    const char* tenRecords = "[{},{},{},{},{},{},{},{},{},{}]";
    const struct {
        int rows, follow, labelHeight;
        const char* json;
        int want;
        const char* why;
    } cases[] = {
        {-1, 1, 0, kThreeRecords, 3, "every record"},
        {INT_MIN, 1, 0, kThreeRecords, 3, "the most negative count too"},
        {-1, 1, 200, tenRecords, 6, "no more rows than reach into the label"},
        {-1, 1, 0, "null", 0, "null has no records"},
        {-1, 0, 0, kThreeRecords, 0, "fixed rows: a negative count is none"},
    };
    for (const auto& c : cases) {
        KGrid grid(254, Grid(c.rows, c.follow), c.labelHeight);
        grid.SetDataJson(c.json);
        EXPECT_EQ(grid.DataRowCount(), c.want) << c.why;
    }
}

TEST(KGrid, BadColumnsDrawNothing) {
    for (const char* json : {"not json", "{}", "[]", R"([{"Name":"x","Weight":"1"}])"}) {
        vmq::GridRecord r = Grid(2, 0);
        r.columnsJson = std::string(json);
        KGrid grid(254, r);
        EXPECT_TRUE(grid.columns.empty()) << json;
        GridCanvas c;
        grid.Draw(0, &c.g);
        EXPECT_EQ(c.Count(0xFF0000, 0, 0, 420, 300), 0) << json;
        std::string svg;
        grid.WriteSvg(svg);
        EXPECT_EQ(svg, "<g stroke-width=\"2\" stroke=\"rgb(255,0,0)\"></g>") << json;
    }
}
