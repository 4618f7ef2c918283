// The designer's side of a damaged label: what the reader hands to the model
// must keep the model's int arithmetic (a position plus a size, a drag, a
// table's sum, the sheet) from overflowing, and leave sound values alone.
#include <gtest/gtest.h>

#include <climits>

#include "core/DAction.h"
#include "core/DGrid.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "labelfile/VMQCodec.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace tarnok;

namespace {

template <class T>
T& Only(DElementMap& map, int id) {
    auto* e = dynamic_cast<T*>(map.at(id).get());
    if (e == nullptr) throw std::runtime_error("wrong class");
    return *e;
}

// Writes the label with the real writer (it stores values as they are) and
// reads it back into a fresh paper.
void RoundTrip(const DPaper& paper, const DElementMap& map, DPaper& outPaper, DElementMap& outMap) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeVMQ(paper, map, image));
    ASSERT_TRUE(DecodeVMQ(image, &outPaper, &outMap, true));
}

}  // namespace

TEST(VMQCodecDesigner, DamagedPositionsAndSizesStayInsideTenMetres) {
    DPaper paper;
    paper.labelWidth = INT_MAX;
    paper.marginLeft = INT_MIN;
    paper.rowGap = 1000001;      // one past the limit
    paper.columnGap = -1000000;  // at the limit
    paper.columns = INT_MAX;     // bounded to the cells of one sheet when read
    DElementMap map;
    auto box = std::make_unique<DBox>(&paper, POINT{0, 0}, POINT{1, 1});
    box->x = INT_MAX;
    box->y = INT_MIN;
    box->width = INT_MAX;
    box->height = -INT_MAX;
    box->lineWidth = INT_MAX;
    box->cornerRadius = 1000000;
    map[box->id] = std::move(box);
    auto line = std::make_unique<DLine>(&paper, POINT{INT_MIN, 999999}, POINT{INT_MAX, -1000001});
    map[line->id] = std::move(line);

    DPaper p2;
    DElementMap m2;
    RoundTrip(paper, map, p2, m2);
    EXPECT_EQ(p2.labelWidth, 1000000);
    EXPECT_EQ(p2.marginLeft, -1000000);
    EXPECT_EQ(p2.rowGap, 1000000);
    EXPECT_EQ(p2.columnGap, -1000000);
    EXPECT_EQ(p2.columns, tarnok::vmq::kMaxSheetSide);
    // -10 m of margin, then 1000 labels of 10 m whose -10 m gaps take back
    // all but one: summed in int this wrapped.
    EXPECT_EQ(p2.SheetWidth(), 0);

    const DBox& b = Only<DBox>(m2, 1);
    EXPECT_EQ(b.Rect(), (RECT{1000000, -1000000, 2000000, -2000000}));
    EXPECT_EQ(b.lineWidth, 1000000);
    EXPECT_EQ(b.cornerRadius, 1000000);
    const DLine& l = Only<DLine>(m2, 2);
    EXPECT_EQ(l.x, -1000000);
    EXPECT_EQ(l.y, 999999);
    EXPECT_EQ(l.x2, 1000000);
    EXPECT_EQ(l.y2, -1000000);
}

TEST(VMQCodecDesigner, TableSizesKeepEveryRunningTotalInsideTheLimit) {
    DPaper paper;
    DElementMap map;
    auto t = std::make_unique<DTable>(&paper, POINT{0, 0}, 2, 3, 100, 100, 20, 0, win::kNoColor, 0);
    t->columnWidths = {INT_MAX, INT_MAX, 5};  // summed in int, these wrapped
    t->rowHeights = {-INT_MAX, 700};
    map[t->id] = std::move(t);
    auto sound = std::make_unique<DTable>(&paper, POINT{0, 0}, 2, 2, 400000, 300, 20, 0, win::kNoColor, 0);
    sound->columnWidths = {600000, 400000};  // exactly 10 m: read unchanged
    map[sound->id] = std::move(sound);

    DPaper p2;
    DElementMap m2;
    RoundTrip(paper, map, p2, m2);
    const DTable& a = Only<DTable>(m2, 1);
    EXPECT_EQ(a.columnWidths, (std::vector<int>{1000000, 0, 0}));
    EXPECT_EQ(a.rowHeights, (std::vector<int>{-1000000, 700}));
    EXPECT_EQ(a.Rect(), (RECT{0, 0, 1000000, -999300}));
    EXPECT_EQ(Only<DTable>(m2, 2).columnWidths, (std::vector<int>{600000, 400000}));
}

TEST(VMQCodecDesigner, ClampedLabelIsDrawnEditedAndUndoneToTheSameBytes) {
    // The designer's round of a damaged label: draw, drag a handle, move, undo.
    DPaper paper;
    DElementMap map;
    auto box = std::make_unique<DBox>(&paper, POINT{0, 0}, POINT{1, 1});
    box->x = box->y = box->width = box->height = INT_MAX;
    map[box->id] = std::move(box);
    auto t = std::make_unique<DTable>(&paper, POINT{INT_MAX, 0}, 1, 3, INT_MAX, INT_MAX, 20, 0, 0xFF, 0);
    map[t->id] = std::move(t);
    DPaper p2;
    DElementMap m2;
    RoundTrip(paper, map, p2, m2);
    std::vector<uint8_t> before;
    ASSERT_TRUE(EncodeVMQ(p2, m2, before));

    DAction undo;
    undo.Capture(p2, m2);
    Gdiplus::Bitmap bitmap(32, 32, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics g(&bitmap);
    for (auto& [id, e] : m2) {
        e->Draw(g, true, 4.0f * 2400 / 2540);
        RECT start = e->Rect();
        e->BeginResize(start);
        e->ResizeByHandle(kHandleBottomRight, 0, 0, 2000, 2000, 2000, 2000, false, start);
        e->EndResize(start);
        e->Offset(2000, 2000);
    }
    EXPECT_EQ(Only<DBox>(m2, 1).Rect(), (RECT{1002000, 1002000, 2004000, 2004000}));
    undo.Restore(p2, m2);
    std::vector<uint8_t> after;
    ASSERT_TRUE(EncodeVMQ(p2, m2, after));
    EXPECT_EQ(after, before);
}

TEST(VMQCodecDesigner, FullTurnsAndNegativeGridRowsAreTakenByTheirSize) {
    DPaper paper;
    paper.labelHeight = 4000;
    DElementMap map;
    const int angles[] = {INT_MIN, -360, -359, 0, 359, 360, 450, INT_MAX};
    for (int a : angles) {
        auto box = std::make_unique<DBox>(&paper, POINT{0, 0}, POINT{10, 10});
        box->angle = a;  // the model negates it: INT_MIN could not be
        map[box->id] = std::move(box);
    }
    auto grid = std::make_unique<DGrid>(&paper);
    grid->rowHeight = -500;
    grid->rows = 1000000;
    map[grid->id] = std::move(grid);

    DPaper p2;
    DElementMap m2;
    RoundTrip(paper, map, p2, m2);
    const int expected[] = {-128, 0, -359, 0, 359, 0, 90, 127};  // the same turn, below 360
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m2.at(i + 1)->angle, expected[i]) << angles[i];
    const DGrid& g = Only<DGrid>(m2, 9);
    EXPECT_EQ(g.rowHeight, -500);
    EXPECT_EQ(g.rows, 8) << "4000 / 500: the rows reach no further than the label is high";
}

// A negative stored row count reads as the print side reads it: with rows
// following the data it takes every record the label can show, otherwise none.
TEST(VMQCodecDesigner, ANegativeGridRowCountFollowsTheDataAsPrinted) {
    for (int follow : {1, 0}) {
        DPaper paper;
        paper.labelHeight = 4000;
        DElementMap map;
        auto grid = std::make_unique<DGrid>(&paper);
        grid->rowHeight = 500;
        grid->rows = -1;
        grid->rowsFollowData = follow;
        map[grid->id] = std::move(grid);
        DPaper p2;
        DElementMap m2;
        RoundTrip(paper, map, p2, m2);
        EXPECT_EQ(Only<DGrid>(m2, 1).rows, follow ? 8 : 0) << "follow " << follow;
    }
}
