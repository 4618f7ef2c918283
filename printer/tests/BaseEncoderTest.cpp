// The layout every encoder shares: page rotation, sheet size, rotated origin
// and point mapping, the pen-centred outline, the diamond, table borders and
// grid cells. At 254 dpi ten hundredths of a millimetre are one dot, so the
// records below read directly in dots (x 10).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "labelfile/KPaper.h"
#include "labelfile/KTable.h"
#include "printer/BaseEncoder.h"

namespace tarnok {
namespace {

// Writes nothing; opens the shared helpers to the tests.
class LayoutProbe : public BaseEncoder {
public:
    using BaseEncoder::BaseEncoder;
    void Begin() override { SetUpPage(); }
    void End() override {}
    void DrawLine(KLine*) override {}
    void DrawBox(KBox*) override {}
    void DrawEllipse(KEllipse*) override {}
    void DrawText(KLabel*) override {}
    void DrawImage(KImage*) override {}
    void DrawTable(KTable*) override {}
    void DrawBarcode1D(KBarcode*) override {}
    void DrawBarcode2D(KBarcode2D*) override {}
    void DrawDiamond(KDiamond*) override {}
    void DrawPath(KPath*) override {}
    void DrawWordArt(KWordArt*) override {}
    void DrawGrid(KGrid*) override {}
    void GetOutput(std::vector<char>& out) override { out.clear(); }

    using BaseEncoder::DiamondPoints;
    using BaseEncoder::ForEachGridPart;
    using BaseEncoder::ForEachTableBorder;
    using BaseEncoder::PenCentredOutline;
    using BaseEncoder::SheetSize;
    using BaseEncoder::TurnAngle;
};

std::unique_ptr<KPaper> MakePaper(int rotation, int columns = 1, int rows = 1) {
    vmq::PaperBlock b;
    b.dpi = 254;
    b.labelWidth = 1000;  // 100 dots
    b.labelHeight = 600;  // 60 dots
    b.columns = columns;
    b.rows = rows;
    b.columnGap = 20;
    b.rowGap = 30;
    b.marginLeft = 10;
    b.marginRight = 40;
    b.marginTop = 50;
    b.marginBottom = 70;
    b.rotation = rotation;
    auto p = std::make_unique<KPaper>();
    p->InitFromHeader(254, b);
    return p;
}

std::string Describe(const BorderSegment& s) {
    return (s.vertical ? "V " : "H ") + std::to_string(s.x) + "," + std::to_string(s.y) + " " +
           std::to_string(s.length);
}

TEST(BaseEncoderTest, PageRotationKeepsOnlyQuarterTurns) {
    struct Case {
        int paper, expected;
    } cases[] = {{0, 0},    {90, 90},     {180, 180}, {270, 270},
                 {450, 90}, {720, 0},     {-90, 0},  // a negative remainder is no turn
                 {45, 0},   {360 + 45, 0}};
    for (const Case& c : cases) EXPECT_EQ(BaseEncoder::PageRotation(c.paper), c.expected) << c.paper;
}

TEST(BaseEncoderTest, SheetSizeCountsColumnsRowsGapsAndMargins) {
    struct Case {
        int columns, rows, width, height;
    } cases[] = {
        {1, 1, 100 + 1 + 4, 60 + 5 + 7},
        {2, 2, 2 * 100 + 2 + 1 + 4, 2 * 60 + 3 + 5 + 7},
        {0, -3, 100 + 1 + 4, 60 + 5 + 7},  // no columns or rows count as one
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(0, c.columns, c.rows);
        LayoutProbe probe(paper.get(), 1, 0);
        probe.Begin();
        EXPECT_EQ(probe.sheetWidth, c.width) << c.columns;
        EXPECT_EQ(probe.sheetHeight, c.height) << c.rows;
        int w10 = 0, h10 = 0;
        probe.SheetSize(true, w10, h10);  // the same sums in tenths of a millimetre
        EXPECT_EQ(w10, c.width);
        EXPECT_EQ(h10, c.height);
    }
}

TEST(BaseEncoderTest, RotatedOriginAndPointMapping) {
    // W = 105, H = 72 for the single label.
    const int W = 105, H = 72;
    struct Case {
        int rotation, originX, originY;
        win::POINT in, out;
    } cases[] = {
        {0, 0, 0, {7, 9}, {7, 9}},
        {90, -H, 0, {0, 0}, {H, 0}},
        {90, -H, 0, {W, H}, {0, W}},
        {90, -H, 0, {7, 9}, {H - 9, 7}},
        {180, -W, -H, {7, 9}, {W - 7, H - 9}},
        {270, 0, -W, {7, 9}, {9, W - 7}},
        {450, -H, 0, {7, 9}, {H - 9, 7}},
    };
    for (const Case& c : cases) {
        auto paper = MakePaper(c.rotation);
        LayoutProbe probe(paper.get(), 1, 0);
        EXPECT_EQ(probe.originX, 0);  // zero until Begin
        probe.Begin();
        EXPECT_EQ(probe.originX, c.originX) << c.rotation;
        EXPECT_EQ(probe.originY, c.originY) << c.rotation;
        win::POINT p = c.in;
        probe.MapPoint(p);
        EXPECT_EQ(p.x, c.out.x) << c.rotation;
        EXPECT_EQ(p.y, c.out.y) << c.rotation;
    }
}

TEST(BaseEncoderTest, TurnAngleAddsThePageRotation) {
    auto paper = MakePaper(270);
    LayoutProbe probe(paper.get(), 1, 0);
    EXPECT_EQ(probe.TurnAngle(0), 270);
    EXPECT_EQ(probe.TurnAngle(90), 0);
    EXPECT_EQ(probe.TurnAngle(135), 45);
    EXPECT_EQ(probe.TurnAngle(-90), 180);
}

TEST(BaseEncoderTest, PenCentredOutlineOnUprightAndTurnedPages) {
    auto upright = MakePaper(0);
    LayoutProbe a(upright.get(), 1, 0);
    a.Begin();
    // Pen 5: half 2; the box runs from (8, 18) to (8 + 40 + 5, 18 + 30 + 5).
    auto o = a.PenCentredOutline(10, 20, 40, 30, 5);
    EXPECT_EQ(o.x, 8);
    EXPECT_EQ(o.y, 18);
    EXPECT_EQ(o.width, 45);
    EXPECT_EQ(o.height, 35);

    auto turned = MakePaper(90);  // (x, y) -> (72 - y, x)
    LayoutProbe b(turned.get(), 1, 0);
    b.Begin();
    o = b.PenCentredOutline(10, 20, 40, 30, 5);
    EXPECT_EQ(o.x, 72 - 53);
    EXPECT_EQ(o.y, 8);
    EXPECT_EQ(o.width, 35);
    EXPECT_EQ(o.height, 45);
}

TEST(BaseEncoderTest, DiamondHalvesRoundHalfAwayFromZero) {
    win::POINT p[5];
    LayoutProbe::DiamondPoints(5, 7, p);
    const win::POINT expected[5] = {{0, 4}, {3, 0}, {5, 4}, {3, 7}, {0, 4}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p[i].x, expected[i].x) << i;
        EXPECT_EQ(p[i].y, expected[i].y) << i;
    }
}

vmq::TableRecord TableRecord2x2() {
    vmq::TableRecord r;
    r.x = 100;
    r.y = 200;
    r.rows = 2;
    r.columns = 2;
    r.lineWidth = 20;  // 2 dots
    r.rowHeights = {100, 150};
    r.columnWidths = {300, 400};
    r.cells.assign(4, vmq::TableCell{});
    return r;
}

std::vector<std::string> TableBorders(const vmq::TableRecord& r, bool tenths = false) {
    KTable table(254, r);
    std::vector<std::string> out;
    LayoutProbe::ForEachTableBorder(
        table, [&](const BorderSegment& s) { out.push_back(Describe(s)); }, tenths);
    return out;
}

TEST(BaseEncoderTest, TableBordersWithAndWithoutMergedCells) {
    // Plain 2 x 2 at (10, 20): columns 30, 40; rows 10, 15; pen 2.
    EXPECT_EQ(TableBorders(TableRecord2x2()),
              (std::vector<std::string>{"H 10,20 70", "V 10,20 25",     // top, left
                                        "H 10,30 32", "V 40,20 12",     // cell 0,0
                                        "H 40,30 42", "V 80,20 12",     // cell 0,1
                                        "H 10,45 32", "V 40,30 17",     // cell 1,0
                                        "H 40,45 42", "V 80,30 17"}));  // cell 1,1

    // Cell 0,0 spans both columns; 0,1 is merged into it.
    vmq::TableRecord spanned = TableRecord2x2();
    spanned.cells[0].colSpan = 2;
    spanned.cells[1].merged = true;
    EXPECT_EQ(TableBorders(spanned),
              (std::vector<std::string>{"H 10,20 70", "V 10,20 25", "H 10,30 72", "V 80,20 12", "H 10,45 32",
                                        "V 40,30 17", "H 40,45 42", "V 80,30 17"}));

    vmq::TableRecord allMerged = TableRecord2x2();
    for (auto& c : allMerged.cells) c.merged = true;
    EXPECT_EQ(TableBorders(allMerged), (std::vector<std::string>{"H 10,20 70", "V 10,20 25"}));

    // The millimetre languages walk the same layout in tenths.
    EXPECT_EQ(TableBorders(allMerged, true), (std::vector<std::string>{"H 10,20 70", "V 10,20 25"}));
}

struct GridWalk {
    std::vector<std::string> borders;
    std::vector<std::string> texts;
};

GridWalk WalkGrid(const std::string& columnsJson, const std::string& data, int follow, int rows = 3) {
    vmq::GridRecord r;
    r.x = 100;
    r.y = 200;
    r.width = 900;  // 90 dots
    r.rowHeight = 100;
    r.lineWidth = 20;
    r.rows = rows;
    r.rowsFollowData = follow;
    r.columnsJson = columnsJson;
    KGrid grid(254, r);
    grid.SetDataJson(data);
    GridWalk w;
    LayoutProbe::ForEachGridPart(
        grid, [&](const BorderSegment& s) { w.borders.push_back(Describe(s)); },
        [&](const GridCellText& t) {
            w.texts.push_back(std::to_string(t.x) + "," + std::to_string(t.y) + " " +
                              std::to_string(t.width) + "x" + std::to_string(t.height) + " a" +
                              std::to_string(t.hAlign) + (t.header ? " header " : " ") +
                              std::string(t.text.begin(), t.text.end()));
        });
    return w;
}

const char* kTwoColumns = R"([{"Name":"Id","Value":"","DataSource":"id","Align":2,"Weight":1},)"
                          R"({"Name":"","Value":"x","DataSource":"","Align":0,"Weight":2}])";

TEST(BaseEncoderTest, GridCellsFollowTheBoundRows) {
    GridWalk w = WalkGrid(kTwoColumns, R"([{"id":"7"},{"id":"8"}])", 1);
    // Two data rows: outer borders of 3 row heights; columns 30 and 60 wide.
    EXPECT_EQ(w.borders, (std::vector<std::string>{"H 10,20 90", "V 10,20 30",  // outer
                                                   "H 10,30 30", "V 40,20 10", "H 40,30 60", "V 100,20 10",
                                                   "H 10,40 30", "V 40,30 10", "H 40,40 60", "V 100,30 10",
                                                   "H 10,50 30", "V 40,40 10", "H 40,50 60", "V 100,40 10"}));
    // The header is centred and the empty header name is left out; fixed
    // values fill every bound row.
    EXPECT_EQ(w.texts, (std::vector<std::string>{"10,20 30x8 a1 header Id", "10,30 30x8 a2 7",
                                                 "40,30 60x8 a0 x", "10,40 30x8 a2 8", "40,40 60x8 a0 x"}));
}

TEST(BaseEncoderTest, GridEdgeCases) {
    // Bound to an object while following the data: header row and outer borders only.
    GridWalk object = WalkGrid(kTwoColumns, R"({"id":"7"})", 1);
    EXPECT_EQ(object.borders.size(), 2u + 4u);
    EXPECT_EQ(object.borders[1], "V 10,20 10");
    EXPECT_EQ(object.texts, (std::vector<std::string>{"10,20 30x8 a1 header Id"}));

    // Columns that weigh nothing: nothing at all, not even the outer borders.
    GridWalk weightless =
        WalkGrid(R"([{"Name":"A","Value":"","DataSource":"","Align":0,"Weight":0}])", "[]", 0);
    EXPECT_TRUE(weightless.borders.empty());
    EXPECT_TRUE(weightless.texts.empty());

    GridWalk noColumns = WalkGrid("[]", "[]", 0);
    EXPECT_TRUE(noColumns.borders.empty());
}

}  // namespace
}  // namespace tarnok
