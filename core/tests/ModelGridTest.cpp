// Data grid: row counts, column widths, columns JSON, column ownership, handles.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/DGrid.h"
#include "core/DPaper.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

namespace {

std::unique_ptr<DGridColumn> Col(const char16_t* name, const char16_t* value, const char16_t* ds, int align,
                                 int weight) {
    auto c = std::make_unique<DGridColumn>();
    c->name = name;
    c->value = value;
    c->dataSource = ds;
    c->align = align;
    c->weight = weight;
    return c;
}

}  // namespace

TEST(ModelGrid, DrawnRowsFollowTheData) {
    DPaper paper;
    struct Case {
        int follow;
        const char* data;  // nullptr: none bound
        int rows;
    } cases[] = {
        {1, R"([{},{},{}])", 3}, {1, R"([{},{},{},{},{},{},{},{}])", 5},
        {1, R"({"a":1})", 0},    {1, nullptr, 5},
        {0, R"([{},{},{}])", 5}, {0, R"({"a":1})", 5},
    };
    for (const Case& c : cases) {
        DGrid g(&paper);
        g.rows = 5;
        g.rowsFollowData = c.follow;
        if (c.data) g.SetDataJson(c.data);
        EXPECT_EQ(g.DrawnRowCount(), c.rows) << c.follow << " " << (c.data ? c.data : "none");
    }
}

TEST(ModelGrid, CellTextsByDataKind) {
    DPaper paper;
    DGrid g(&paper);
    g.rows = 5;
    DGridColumn fixed;
    fixed.value = u"固定";
    DGridColumn bound;
    bound.dataSource = u"名称";
    bound.value = u"unused";
    EXPECT_EQ(g.CellText(4, fixed), u"固定");  // no data: fixed texts
    ASSERT_TRUE(g.SetDataJson(R"([{"名称":"甲"},{"名称":2},{}])"));
    EXPECT_EQ(g.CellText(0, bound), u"甲");
    EXPECT_EQ(g.CellText(1, bound), u"2");
    EXPECT_EQ(g.CellText(2, bound), u"");
    EXPECT_EQ(g.CellText(3, bound), u"");
    EXPECT_EQ(g.CellText(2, fixed), u"固定");
    EXPECT_EQ(g.CellText(3, fixed), u"");
    EXPECT_FALSE(g.SetDataJson(R"({"a":1})"));
    EXPECT_EQ(g.CellText(0, fixed), u"");
}

TEST(ModelGrid, SetDataJsonResults) {
    DPaper paper;
    DGrid g(&paper);
    EXPECT_TRUE(g.SetDataJson("[]"));
    EXPECT_TRUE(g.SetDataJson("null"));
    EXPECT_FALSE(g.SetDataJson(""));
    EXPECT_FALSE(g.SetDataJson("{\"a\":1}"));
    EXPECT_TRUE(g.data.isObject());
    EXPECT_FALSE(g.SetDataJson("[1,"));
    EXPECT_FALSE(g.SetDataJson(std::string(100000, '[')));
}

TEST(ModelGrid, ColumnWidthsFollowTheWeights) {
    DPaper paper;
    DGrid g(&paper);
    g.width = 1000;
    g.columns.push_back(Col(u"a", u"", u"", 0, 1));
    g.columns.push_back(Col(u"b", u"", u"", 0, 2));
    g.columns.push_back(Col(u"c", u"", u"", 0, 1));
    EXPECT_EQ(g.ColumnPixelWidths(1.0f), (std::vector<int>{250, 500, 250}));
    EXPECT_EQ(g.ColumnPixelWidths(0.1f), (std::vector<int>{25, 50, 25}));
    for (auto& c : g.columns) c->weight = 0;
    EXPECT_TRUE(g.ColumnPixelWidths(1.0f).empty());
}

TEST(ModelGrid, DrawsHeaderAndRowLines) {
    DPaper paper;
    DGrid g(&paper, POINT{0, 0}, 200, 2, 0, 50, 2, 0, 0, u"");
    g.columns.push_back(Col(u"", u"", u"", 0, 1));
    g.columns.push_back(Col(u"", u"", u"", 0, 3));
    Canvas c(260, 200);
    g.Draw(*c.g, false, 1.0f);
    EXPECT_TRUE(c.Dark(100, 0));    // top border
    EXPECT_TRUE(c.Dark(0, 120));    // left border
    EXPECT_TRUE(c.Dark(50, 75));    // right line of column 0 (width 50)
    EXPECT_TRUE(c.Dark(199, 140));  // right line of column 1
    EXPECT_TRUE(c.Dark(120, 100));  // bottom of data row 0
    EXPECT_TRUE(c.Dark(120, 149));  // bottom of data row 1 (3 rows of 50)
    EXPECT_FALSE(c.Dark(120, 170));
    EXPECT_FALSE(c.Dark(120, 75));

    // All weights 0: only the top and left borders.
    for (auto& col : g.columns) col->weight = 0;
    Canvas d(260, 200);
    g.Draw(*d.g, false, 1.0f);
    EXPECT_TRUE(d.Dark(100, 0));
    EXPECT_TRUE(d.Dark(0, 120));
    EXPECT_FALSE(d.Dark(50, 75));
    EXPECT_FALSE(d.Dark(120, 100));
}

TEST(ModelGrid, ColumnsJsonIsStyledAndRoundTrips) {
    DGridColumns cols;
    cols.push_back(Col(u"品名", u"x\"y", u"", 1, 2));
    cols.push_back(Col(u"", u"", u"qty", 2, 1));
    std::string json;
    GridColumnsToJson(cols, json);
    EXPECT_EQ(json,
              "[\n"
              "   {\n"
              "      \"Align\" : 1,\n"
              "      \"DataSource\" : \"\",\n"
              "      \"Name\" : \"\xE5\x93\x81\xE5\x90\x8D\",\n"
              "      \"Value\" : \"x\\\"y\",\n"
              "      \"Weight\" : 2\n"
              "   },\n"
              "   {\n"
              "      \"Align\" : 2,\n"
              "      \"DataSource\" : \"qty\",\n"
              "      \"Name\" : \"\",\n"
              "      \"Value\" : \"\",\n"
              "      \"Weight\" : 1\n"
              "   }\n"
              "]\n");
    DGridColumns back;
    GridColumnsFromJson(json.data(), static_cast<int>(json.size()), back);
    EXPECT_TRUE(GridColumnsEqual(back, cols));
    GridColumnsFromJson(json.data(), static_cast<int>(json.size()), back);  // read twice: no duplicates
    EXPECT_EQ(back.size(), 2u);
    std::string again;
    GridColumnsToJson(back, again);
    EXPECT_EQ(again, json);

    DGridColumns none;
    GridColumnsToJson(none, json);
    EXPECT_EQ(json, "[]\n");
    GridColumnsFromJson(json.data(), static_cast<int>(json.size()), back);
    EXPECT_TRUE(back.empty());
}

TEST(ModelGrid, MalformedColumnEntriesAreSkipped) {
    const std::string json = R"([
        {"Name":"ok","Value":"","DataSource":"","Align":0,"Weight":1},
        {"Name":"frac","Value":"","DataSource":"","Align":0,"Weight":1.5},
        {"Name":"noalign","Value":"","DataSource":"","Weight":1},
        {"Name":5,"Value":"","DataSource":"","Align":0,"Weight":1},
        {"Name":"big","Value":"","DataSource":"","Align":0,"Weight":4294967296},
        {"Name":"real","Value":"","DataSource":"","Align":0,"Weight":1.0},
        7,
        {"Name":"ok2","Value":"v","DataSource":"d","Align":-1,"Weight":3,"Extra":true}
    ])";
    DGridColumns cols;
    GridColumnsFromJson(json.data(), static_cast<int>(json.size()), cols);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0]->name, u"ok");
    EXPECT_EQ(cols[1]->name, u"ok2");
    EXPECT_EQ(cols[1]->align, -1);

    for (const char* bad : {"", "{}", "[1,", "\"text\"", "[]"}) {
        cols.push_back(Col(u"stale", u"", u"", 0, 1));
        GridColumnsFromJson(bad, static_cast<int>(std::strlen(bad)), cols);
        EXPECT_TRUE(cols.empty()) << bad;
    }
}

TEST(ModelGrid, SetColumnsStoresDeepCopies) {
    DPaper paper;
    DGrid g(&paper);
    DGridColumns mine;
    mine.push_back(Col(u"A", u"1", u"", 0, 1));
    EXPECT_TRUE(g.SetColumns(mine));
    ASSERT_EQ(g.columns.size(), 1u);
    EXPECT_NE(g.columns[0].get(), mine[0].get());
    mine[0]->name = u"changed by the caller";  // the caller keeps and may change its own
    EXPECT_EQ(g.columns[0]->name, u"A");
    mine.clear();
    EXPECT_EQ(g.columns[0]->name, u"A");

    DGridColumns same;
    same.push_back(Col(u"A", u"1", u"", 0, 1));
    EXPECT_FALSE(g.SetColumns(same));
    EXPECT_EQ(same.size(), 1u);  // still the caller's
}

TEST(ModelGrid, OnlyTheSideHandlesChangeTheWidth) {
    DPaper paper;
    DGrid g(&paper, POINT{1000, 1000}, 1000, 1, 0, 500, 20, 0, 0, u"data");
    EXPECT_TRUE(g.IsDataBound());
    EXPECT_EQ(g.Rect(), (RECT{1000, 1000, 2000, 2000}));
    DHitInfo hit;
    EXPECT_FALSE(g.HitTestHandle({2000, 1000}, &hit, 1.0f, false));  // no corner handles
    ASSERT_TRUE(g.HitTestHandle({2010, 1500}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleRight);
    RECT start = hit.rect;
    g.ResizeByHandle(kHandleRight, 0, 0, 0, 0, -5000, 300, false, start);
    EXPECT_EQ(g.Rect(), (RECT{1000, 1000, 1001, 2000}));
    g.SetRect(&start);
    ASSERT_TRUE(g.HitTestHandle({995, 1490}, &hit, 1.0f, false));
    EXPECT_EQ(hit.kind, kHandleLeft);
    g.ResizeByHandle(kHandleLeft, 0, 0, 0, 0, -200, 0, false, start);
    EXPECT_EQ(g.Rect(), (RECT{800, 1000, 2000, 2000}));
    g.ResizeByHandle(kHandleBottom, 0, 0, 0, 0, 0, 500, false, g.Rect());
    EXPECT_EQ(g.Rect(), (RECT{800, 1000, 2000, 2000}));
}

TEST(ModelGrid, AbsurdRowCountsNeitherOverflowNorStall) {
    DPaper paper;
    DGrid g(&paper, POINT{0, 0}, 1000, 2000000000, 0, 500, 20, 0, 0, u"");
    g.columns.push_back(Col(u"a", u"fixed", u"", 0, 1));
    EXPECT_EQ(g.Rect().bottom, INT32_MAX);
    Canvas c(120, 120);
    g.Draw(*c.g, false, 0.1f);
    EXPECT_TRUE(c.Dark(50, 100));  // the rows that show are drawn
}
