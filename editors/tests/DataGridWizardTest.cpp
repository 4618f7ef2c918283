// The data-grid wizard and its column dialog headless: the new grid, the font
// unit rule, the column list and its JSON.

#include <gtest/gtest.h>

#include "core/DPaper.h"
#include "editors/DataGridWizard.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"

using tarnok::CDataGridWizard;
using tarnok::CGridEditorDlg;
using namespace editors;
using GW = CDataGridWizard;
using CD = CGridEditorDlg;

namespace {

// Drives the data-grid wizard and its column dialog through the in-memory dialog host, with no
// window shown. AddColumn builds one script for a column dialog, and the modal runner hands these
// scripts out in order, one for each click on the wizard's add button. The tests check several
// things in turn: the new wizard's default texts and the order in which OK is refused (source
// first, then the column list), then the grid that CreateGrid places on a paper. They also cover
// the point-to-unit font conversion in both directions, the column list's buttons and selection,
// and the column dialog's checks and weight clamp.
std::function<void(MemoryDialogHost&)> AddColumn(const char16_t* name, const char16_t* source, int alignRadio,
                                                 const char16_t* weight) {
    // Captures by value so the script outlives this call. The data-field picker must not be open,
    // and OK must be accepted once the fields are filled.
    return [=](MemoryDialogHost& h) {
        EXPECT_FALSE(h.IsShown(ids::kPickDataField));
        h.Type(CD::kName, name);
        h.Type(CD::kSource, source);
        h.Click(alignRadio);
        h.Type(CD::kWeight, weight);
        EXPECT_TRUE(h.PressOk());
    };
}

}  // namespace

TEST(DataGridWizard, NewGridOnASixtyMillimetreLabel) {
    // Queues two column scripts, used up in order by the two add clicks below: a centred column of
    // weight 2, then a right-aligned one of weight 1.
    ScopedModalRunner runner(MemoryRunner(
        {AddColumn(u"名称", u"name", CD::kCentre, u"2"), AddColumn(u"数量", u"qty", CD::kRight, u"1")}));
    GW w(1, {});
    MemoryDialogHost h(w);
    // A new wizard starts at 12 pt, 5 rows and a 5.00 mm row height.
    EXPECT_EQ(h.GetText(GW::kFontCaption), u"宋体(12pt)");
    EXPECT_EQ(h.GetText(GW::kRows), u"5");
    EXPECT_EQ(h.GetText(GW::kRowHeight), u"5.00");
    // With an empty source, OK is refused and the reason shows as a balloon on the field.
    EXPECT_FALSE(h.PressOk());
    EXPECT_EQ(h.Balloons().back().text, u"数据源不能为空");
    h.Type(GW::kSource, u"Items");
    EXPECT_FALSE(h.PressOk());
    // With a source but no columns, the refusal comes as a message box instead of a balloon.
    EXPECT_EQ(h.Messages(), std::vector<std::u16string>{u"列集合不能为空"});
    h.Click(GW::kAdd);
    h.Click(GW::kAdd);
    // Each list row joins name, an empty field, source, alignment text and weight with tabs.
    EXPECT_EQ(h.ListItems(GW::kColumns),
              (std::vector<std::u16string>{u"名称\t\tname\t居中对齐\t2", u"数量\t\tqty\t右对齐\t1"}));
    ASSERT_TRUE(h.PressOk());

    tarnok::DPaper paper;
    // 6000 units is 60 mm. The grid sits 100 in from each side, so its width is 6000 − 2 × 100 =
    // 5800.
    paper.labelWidth = 6000;
    auto grid = w.CreateGrid(&paper);
    EXPECT_EQ(grid->x, 100);
    EXPECT_EQ(grid->y, 100);
    EXPECT_EQ(grid->width, 5800);
    EXPECT_EQ(grid->rows, 5);
    // The typed 5.00 mm row height is stored as 500.
    EXPECT_EQ(grid->rowHeight, 500);
    EXPECT_EQ(grid->lineWidth, 20);
    // 12 × 2540 / 72 = 423.3, stored as 423.
    EXPECT_EQ(grid->font.lfHeight, 423) << "12 pt by the one unit rule";
    std::string json;
    grid->ColumnsToJson(json);
    // Align follows the radio: centre gives 1 and right gives 2. Keys come out sorted, and Value
    // is empty because the dialog never sets it.
    EXPECT_EQ(json,
              "[\n"
              "   {\n"
              "      \"Align\" : 1,\n"
              "      \"DataSource\" : \"name\",\n"
              "      \"Name\" : \"名称\",\n"
              "      \"Value\" : \"\",\n"
              "      \"Weight\" : 2\n"
              "   },\n"
              "   {\n"
              "      \"Align\" : 2,\n"
              "      \"DataSource\" : \"qty\",\n"
              "      \"Name\" : \"数量\",\n"
              "      \"Value\" : \"\",\n"
              "      \"Weight\" : 1\n"
              "   }\n"
              "]\n");
}

TEST(DataGridWizard, FontOfAnEditedGridFollowsTheUnitRule) {
    tarnok::DGrid grid(nullptr);
    grid.dataSource = u"Rows";
    // 317 shows as 9 pt, because 317 × 72 / 2540 ≈ 8.99 rounds to 9.
    grid.font.lfHeight = 317;
    grid.columns.push_back(
        std::make_unique<tarnok::DGridColumn>(tarnok::DGridColumn{u"A", u"", u"a", 0, 10000}));
    GW w(1, {}, grid);
    MemoryDialogHost h(w);
    EXPECT_EQ(h.GetText(GW::kFontCaption), u"宋体(9pt)");
    ASSERT_TRUE(h.PressOk());
    // 9 × 2540 / 72 = 317.5 rounds to 318, so the height moves by one even though nothing was
    // typed.
    EXPECT_EQ(w.font.lfHeight, 318) << "9 pt written back as round(9 × 2540 / 72)";
    // 10000, the top of the weight range, survives the round trip unchanged.
    EXPECT_EQ(w.columns[0].weight, 10000);
    // The first write carries the new height 318 into the grid and reports a change.
    EXPECT_TRUE(w.ApplyTo(grid));
    EXPECT_FALSE(w.ApplyTo(grid)) << "a second write changes nothing";
}

TEST(DataGridWizard, ColumnListButtons) {
    tarnok::DGrid grid(nullptr);
    grid.dataSource = u"Rows";
    for (const char16_t* n : {u"A", u"B"})
        grid.columns.push_back(
            std::make_unique<tarnok::DGridColumn>(tarnok::DGridColumn{n, u"", u"s", 0, 1}));
    GW w(1, {}, grid);
    MemoryDialogHost h(w);
    // With no row selected, edit, delete and up each show the same prompt.
    for (int id : {GW::kEdit, GW::kDelete, GW::kUp}) h.Click(id);
    EXPECT_EQ(h.Messages(), std::vector<std::u16string>(3, u"请选择一个数据源！"));
    // Up on the first row and down on the last row are no-ops.
    h.Select(GW::kColumns, 0);
    h.Click(GW::kUp);
    h.Select(GW::kColumns, 1);
    h.Click(GW::kDown);
    EXPECT_EQ(h.Messages().size(), 3u) << "the ends change nothing and say nothing";
    // Row 1 is still selected, so up swaps A and B.
    h.Click(GW::kUp);
    EXPECT_EQ(h.ListItems(GW::kColumns)[0].substr(0, 1), u"B");
    EXPECT_EQ(h.GetListSelection(GW::kColumns), 1) << "the selection mark keeps its index";
    // Answers the delete confirmation with No, so the list keeps both columns.
    h.messageAnswers = {IDNO};
    h.Click(GW::kDelete);
    EXPECT_EQ(h.Messages().back(), u"您确定删除数据列[A]？");
    EXPECT_EQ(h.ListItems(GW::kColumns).size(), 2u);
}

TEST(GridColumnDialog, ChecksAndWeightRange) {
    // Each case leaves exactly one field empty, and the balloon must land on that field's control.
    struct Case {
        const char16_t *name, *source, *weight;
        int balloonId;
        const char16_t* balloon;
    } const cases[] = {
        {u"", u"s", u"1", CD::kName, u"列名不能为空！"},
        {u"n", u"", u"1", CD::kSource, u"数据源不能为空！"},
        {u"n", u"s", u"", CD::kWeight, u"宽度权重不能为空！"},
    };
    for (const Case& c : cases) {
        CD d;
        MemoryDialogHost h(d);
        h.Type(CD::kName, c.name);
        h.Type(CD::kSource, c.source);
        h.Type(CD::kWeight, c.weight);
        EXPECT_FALSE(h.PressOk());
        ASSERT_EQ(h.Balloons().size(), 1u);
        EXPECT_EQ(h.Balloons()[0].id, c.balloonId);
        EXPECT_EQ(h.Balloons()[0].text, c.balloon);
    }
    CD d;
    MemoryDialogHost h(d);
    // A fresh dialog starts left-aligned, which is stored as align 0.
    EXPECT_TRUE(h.GetCheck(CD::kLeft));
    EXPECT_EQ(h.SpinRange(CD::kWeightSpin), (std::pair{1, 10000}));
    h.Type(CD::kName, u"n");
    h.Type(CD::kSource, u"s");
    // 20000 lies above the spin's upper bound of 10000 and is clamped on OK.
    h.Type(CD::kWeight, u"20000");
    ASSERT_TRUE(h.PressOk());
    EXPECT_EQ(d.column.weight, 10000);
    EXPECT_EQ(d.column.align, 0);
}
