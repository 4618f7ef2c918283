// The list controls on the headless host: grid rows, recycling and item
// rectangles, the scroll bars' geometry and input, the tree, the stacking
// container, the tab strip, the items and adapters, and their pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/FakeUIHost.h"
#include "ui/ImageAdapter.h"
#include "ui/ListAdapter.h"
#include "ui/UIBitmap.h"
#include "ui/UIGrid.h"
#include "ui/UIImage.h"
#include "ui/UIListItem.h"
#include "ui/UIManager.h"
#include "ui/UISeparator.h"
#include "ui/UISplitH.h"
#include "ui/UITab.h"
#include "ui/UITree.h"

using namespace tarnok;

namespace {

// Reads from the bitmap behind the device context, so a test sees what the last paint left in
// memory; the result is a COLORREF, whose low byte is the red channel that darkIn masks out.
COLORREF PixelAt(gdi::CDC& dc, int x, int y) {
    Gdiplus::Color c;
    dc.GetBitmap()->GetPixel(x, y, &c);
    return c.ToCOLORREF();
}

// The middle of the scroll thumb's artwork.
COLORREF ThumbFill() {
    // Tests compare screen pixels against this sample of the thumb's artwork to tell whether a
    // thumb was drawn at a spot, so the sample point must lie inside the thumb's fill.
    Gdiplus::Color c;
    LoadBitmapResource(kBitmapScrollThumb)->GetPixel(8, 7, &c);
    return c.ToCOLORREF();
}

// Widens each char on its own, which holds because std::to_string yields only ASCII digits and a
// minus sign; Num(12) gives u"12".
std::u16string Num(int i) {
    std::string s = std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

// A panel whose content has a set size.
class SizedPanel : public UIPanel {
public:
    // The panel is given no size for its content until contentWidth and contentHeight are set and
    // Layout runs, as Panel does.
    explicit SizedPanel(UIBaseManager* m) : UIPanel(m) {}
    int contentWidth = 0, contentHeight = 0;
    // The extents are set from the current left and top, so scrolling can move content_ without
    // changing its size: a top of -58 with a height of 300 gives a bottom of 242.
    void ComputeContentSize() override {
        content_.right = content_.left + contentWidth;
        content_.bottom = content_.top + contentHeight;
    }
};

// Each test gets a fresh 400 by 300 host and manager, with one root control filling the host, so
// host coordinates are root coordinates.
class Lists : public ::testing::Test {
protected:
    // The host is attached to the manager before the root is installed; the white background makes
    // any spot no control paints read 0xFFFFFF, which several pixel checks rely on.
    void SetUp() override {
        manager.SetHostWindow(&host);
        root = new UIControl(&manager);
        root->SetSize(400, 300);
        root->SetBackgroundColour(0xFFFFFF);
        manager.SetRoot(root);
    }
    // The root is detached from the manager before it is deleted, so the manager holds no pointer
    // to the freed control.
    void TearDown() override {
        manager.SetRoot(nullptr);
        delete root;
    }
    // Builds a control of type T on this fixture's manager, places it in root coordinates and
    // makes it a child of the root; the test keeps the raw pointer.
    template <typename T>
    T* Add(int x, int y, int w, int h) {
        T* c = new T(&manager);
        c->SetBounds(x, y, w, h);
        root->AddChild(c);
        return c;
    }
    // A grid of fonts named "0", "1", ...: the bound name tells the index.
    UIGrid* FontGrid(int x, int y, int w, int h, int count) {
        auto* grid = Add<UIGrid>(x, y, w, h);
        auto* adapter = new FontAdapter(&manager);
        // Record i is named Num(i), so record 3 is named u"3"; GridScrolledOneRowRebindsSlotZero
        // reads the name back from a recycled slot.
        for (int i = 0; i < count; ++i)
            adapter->records.push_back(std::make_unique<LibraryItem>(LibraryItem{Num(i)}));
        grid->SetAdapter(adapter);
        return grid;
    }
    // Layout runs once here so the bars, arrows and thumb rectangles exist before a test reads
    // them; the panel sits at the root's origin, so host clicks such as (90, 75) land at the same
    // panel coordinates.
    SizedPanel* Panel(int w, int h, int contentW, int contentH) {
        auto* p = Add<SizedPanel>(0, 0, w, h);
        p->contentWidth = contentW;
        p->contentHeight = contentH;
        p->Layout();
        return p;
    }
    // Counts only visible children, because the grid hides surplus item controls rather than
    // deleting them, and GetChildCount would count those too.
    static std::vector<UIControl*> Shown(UIControl* c) {
        std::vector<UIControl*> v;
        for (UIControl* child : c->GetChildren())
            if (child->IsVisible()) v.push_back(child);
        return v;
    }

    // The same size as the root, so the painted bitmap covers the whole tree of controls.
    framework::FakeUIHost host{400, 300};
    UIManager manager;
    UIControl* root = nullptr;
};

// Each listener appends the item index it receives, keeping the order of events; for drags only
// the last point and rectangle are kept.
struct ItemEvents : OnItemClickListener, OnItemDbClickListener, OnItemDragListener {
    std::vector<int> clicks, doubles, drags;
    RECT dragRect{};
    POINT dragPoint{};
    void OnItemClick(UIControl*, UIBaseAdapter*, int i) override { clicks.push_back(i); }
    void OnItemDbClick(UIControl*, UIBaseAdapter*, int i) override { doubles.push_back(i); }
    // The point and rectangle are copied out so the test can read them after the callback returns.
    void OnItemDrag(UIControl*, UIBaseAdapter*, POINT* p, RECT* r, int i) override {
        drags.push_back(i);
        dragPoint = *p;
        dragRect = *r;
    }
};

}  // namespace

// ---------------------------------------------------------------- grid

TEST_F(Lists, GridRowsRecyclingAndItemRects) {
    // 150 wide: items (150 - 15) / 3 - 4 = 41 square, rows 45 apart.
    UIGrid* grid = FontGrid(10, 10, 150, 200, 9);
    // The first paint binds one item control per item, nine here.
    host.Paint();
    ASSERT_EQ(grid->GetChildCount(), 9);
    auto* fonts = static_cast<FontAdapter*>(grid->GetAdapter());
    fonts->records.resize(7);
    // The row count is expected to update on notification, before any paint: 7 items in 3 columns
    // give ceil(7 / 3) = 3 rows.
    fonts->NotifyDataChanged();
    EXPECT_EQ(grid->GetRows(), 3) << "7 items in 3 columns";
    host.Paint();
    std::vector<UIControl*> shown = Shown(grid);
    ASSERT_EQ(shown.size(), 7u) << "the two controls left over are hidden, not deleted";
    EXPECT_EQ(grid->GetChildCount(), 9);
    EXPECT_EQ(shown[6]->GetId(), 6);
    // Item 6 is row 2, column 0: y = 2 * 45 plus the 2-pixel margin = 92.
    EXPECT_EQ(shown[6]->GetY(), 2 * 45 + 2) << "alone in the third row";

    RECT r;
    ASSERT_TRUE(grid->GetItemRect(4, &r));
    // Item 4 is row 1, column 1, so the rectangle starts at 1 * 45 on both axes and spans 41;
    // unlike the child's position it has no 2-pixel margin.
    EXPECT_EQ(r, (RECT{45, 45, 86, 86}));
    // Index 7 equals the item count and -1 is below zero; both are rejected.
    EXPECT_FALSE(grid->GetItemRect(7, &r));
    EXPECT_FALSE(grid->GetItemRect(-1, &r));
    UIGrid* bare = Add<UIGrid>(200, 0, 100, 100);
    EXPECT_FALSE(bare->GetItemRect(0, &r)) << "no adapter";
    // With no adapter a paint binds nothing.
    host.Paint();
    EXPECT_EQ(bare->GetChildCount(), 0);
}

TEST_F(Lists, GridScrolledOneRowRebindsSlotZero) {
    // 7 items make 3 rows, 3 * 45 = 135 pixels of content in a 90-pixel grid, so a vertical bar is
    // needed.
    UIGrid* grid = FontGrid(0, 0, 150, 90, 7);
    host.Paint();
    ASSERT_TRUE(grid->HasVBar()) << "3 rows, 135 of content in 90";
    // One row stride up moves row 1 to the top.
    grid->ScrollToY(-45);
    EXPECT_EQ(grid->GetFirstVisibleRow(), 1);
    host.Paint();
    // Slot 0 is reused rather than replaced and rebound to the first item of row 1, index 1 * 3 =
    // 3.
    auto* slot0 = dynamic_cast<UIFontItem*>(grid->GetChild(0));
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(slot0->GetId(), 3);
    EXPECT_EQ(slot0->GetItem()->name, u"3");
    EXPECT_EQ(slot0->GetY(), 2) << "row 1 at the top of the viewport";
    EXPECT_EQ(Shown(grid).size(), 4u) << "rows 1 and 2 meet the viewport, row 0 no longer";
}

TEST_F(Lists, LongGridBindsOnlyTheCellsInView) {
    // 100000 items check that the number of children follows the viewport, not the item count.
    UIGrid* grid = FontGrid(0, 0, 150, 100, 100000);
    host.Paint();
    EXPECT_LE(grid->GetChildCount(), 9) << "three rows meet a 100-pixel viewport";
    // 5000 row strides make row 5000 the first visible, whose first item is 5000 * 3 = 15000.
    grid->ScrollToY(-45 * 5000);
    host.Paint();
    EXPECT_LE(grid->GetChildCount(), 9);
    EXPECT_EQ(grid->GetChild(0)->GetId(), 15000);
}

TEST_F(Lists, GridItemClickAndDrag) {
    auto* grid = Add<UIGrid>(0, 0, 150, 200);
    // The items have no images; a click only needs the cells to be bound.
    auto* images = new ImageAdapter(&manager);
    for (int i = 0; i < 4; ++i) images->AddItem(new LibraryItem{Num(i)}, nullptr);
    grid->SetAdapter(images);
    ItemEvents events;
    grid->SetOnItemClickListener(&events);
    grid->SetOnItemDbClickListener(&events);
    grid->SetOnItemDragListener(&events);
    host.Paint();
    // x 57 is past 2 + 45, inside column 1 of row 0, so item 1; the click is one press and one
    // release, giving a click and a drag event.
    host.Click(2 + 45 + 10, 2 + 10);
    EXPECT_EQ(events.clicks, std::vector<int>{1});
    EXPECT_EQ(events.drags, std::vector<int>{1}) << "every release after a press on an item";
    // y 57 is inside row 1, column 0, so item 3.
    host.DoubleClick(2 + 10, 2 + 45 + 10);
    EXPECT_EQ(events.doubles, std::vector<int>{3});

    // Item 0 is pressed at (12, 12), then moved twice by (20, 5), a travel of (40, 10) in all.
    host.Press(12, 12);
    host.Move(32, 17);
    host.Move(52, 22);
    EXPECT_TRUE(grid->IsDragging());
    host.Release(52, 22);
    EXPECT_FALSE(grid->IsDragging());
    ASSERT_EQ(events.drags.back(), 0);
    EXPECT_EQ(events.dragPoint, (POINT{52, 22}));
    // Item 0's cell {2, 2, 43, 43}, 41 square at the 2-pixel margin, shifted by (40, 10).
    EXPECT_EQ(events.dragRect, (RECT{2 + 40, 2 + 10, 43 + 40, 43 + 10})) << "moved by the travel";
}

// ---------------------------------------------------------------- scroll bars

TEST_F(Lists, ScrollBarGeometry) {
    // One case per row: panel size, content size, the bars expected, the vertical thumb's length
    // and the reason printed on failure.
    struct Row {
        int w, h, contentW, contentH;
        bool vBar, hBar;
        int vThumb;  // length, -1 when empty
        const char* why;
    };
    // The bar is 15 wide and each arrow 16 long, so a 100-high bar has 100 - 32 = 68 of track, and
    // the thumb is track * shown / content, truncated: 68 * 100 / 200 = 34; with both bars the
    // track is 85 - 32 = 53, giving 53 * 85 / 95 = 47 and 53 * 85 / 120 = 37.
    const Row rows[] = {
        {100, 100, 100, 100, false, false, -1, "content that exactly fits has no bars"},
        {100, 100, 50, 10000, true, false, 16, "the thumb is never shorter than 16"},
        {100, 100, 50, 200, true, false, 34, "68 of track, half the content shown"},
        {100, 40, 50, 400, true, false, 8, "a track shorter than 16 is filled by the thumb"},
        {100, 20, 50, 400, true, false, -1, "no track at all: no thumb"},
        {100, 100, 120, 95, true, true, 47, "the horizontal bar takes the height the content needed"},
        {100, 100, 95, 120, true, true, 37, "the vertical bar takes the width the content needed"},
    };
    for (const Row& r : rows) {
        SizedPanel* p = Panel(r.w, r.h, r.contentW, r.contentH);
        EXPECT_EQ(p->HasVBar(), r.vBar) << r.why;
        EXPECT_EQ(p->HasHBar(), r.hBar) << r.why;
        // The viewport ends exactly where the bar begins, 15 pixels in from the right when the
        // vertical bar is shown.
        EXPECT_EQ(p->GetViewport().right, r.vBar ? r.w - 15 : r.w) << r.why << ": no overlap and no gap";
        if (r.vBar) EXPECT_EQ(p->GetUpArrow().left, p->GetViewport().right) << r.why;
        // An empty thumb reads as -1 so it can be compared with the table.
        EXPECT_EQ(p->GetVThumb().IsEmpty() ? -1 : p->GetVThumb().Height(), r.vThumb) << r.why;
        delete p;
    }
}

TEST_F(Lists, FittingContentShowsDisabledArrowsEvenWhenAlwaysShown) {
    // 80 by 100 of content fits a 100 by 100 panel, so without SetVScrollAlways there would be no
    // bar.
    SizedPanel* p = Panel(100, 100, 80, 100);
    p->SetVScrollAlways();
    EXPECT_TRUE(p->HasVBar());
    EXPECT_TRUE(p->GetVThumb().IsEmpty());
    EXPECT_EQ(p->UpArrowBitmap(), 12506);
    EXPECT_EQ(p->DownArrowBitmap(), 12507);
    auto dc = host.Paint();
    // x 92 lies in the bar, which spans 85 to 100; y 50 is mid-track.
    EXPECT_NE(PixelAt(*dc, 92, 50), 0xEDEDEDu) << "the bar is drawn";
    EXPECT_NE(PixelAt(*dc, 92, 50), 0xFFFFFFu) << "the bar is drawn";
    // The track runs from 16, below the up arrow, to 84, above the down arrow.
    for (int y = 16; y < 84; ++y) ASSERT_NE(PixelAt(*dc, 92, y), ThumbFill()) << "no thumb, y " << y;
}

TEST_F(Lists, ArrowsThumbDragAndWheel) {
    // 300 by 300 of content gives both bars; 53 * 85 / 300 = 15 is raised to the 16 minimum.
    SizedPanel* p = Panel(100, 100, 300, 300);
    // Both bars: viewport 85 x 85, vertical track 16..69 (53), thumb 16 long.
    ASSERT_EQ(p->GetVThumb(), (RECT{85, 16, 100, 32}));
    // y 75 falls on the down arrow, which spans 69 to 85 above the horizontal bar.
    host.Press(90, 75);  // down arrow
    EXPECT_EQ(p->GetScrollState(), ScrollDownArrow);
    EXPECT_EQ(p->DownArrowBitmap(), 12517);
    // The release ends the press and moves the thumb 10 pixels; the content moves in the same
    // ratio, scroll range 300 - 85 = 215 over thumb travel 53 - 16 = 37, so 215 * 10 / 37 = 58.
    host.Release(90, 75);
    EXPECT_EQ(p->GetScrollState(), ScrollNone);
    EXPECT_EQ(p->GetVThumb().top, 26);
    EXPECT_EQ(p->GetContent().top, -(215 * 10 / 37));

    // The thumb spans 26 to 42 after the arrow step, so y 30 grabs it.
    host.Press(90, 30);   // on the thumb
    host.Move(90, 1000);  // dragged far past the end
    // The thumb stops at the track's end, 69.
    EXPECT_EQ(p->GetVThumb().bottom, 69);
    EXPECT_EQ(p->GetContent().bottom, 85) << "the last of the content at the viewport's bottom";
    host.Release(90, 1000);

    const int top = p->GetContent().top, left = p->GetContent().left;
    // y 92 is inside the horizontal bar; a positive delta scrolls toward the start, so nothing
    // moves at x 0.
    host.Wheel(120, 50, 92);  // over the horizontal track
    EXPECT_EQ(p->GetContent().left, left) << "already at the left end";
    // One notch in the other direction moves the content 30 pixels.
    host.Wheel(-120, 50, 92);
    EXPECT_EQ(p->GetContent().left, left - 30);
    EXPECT_EQ(p->GetContent().top, top) << "the wheel over the horizontal bar scrolls x only";
    // Over the viewport the wheel scrolls y; the content sat at its bottom, top 85 - 300 = -215,
    // and moves to -185.
    host.Wheel(120, 40, 40);
    EXPECT_EQ(p->GetContent().top, top + 30);
}

TEST_F(Lists, ThumbThatCannotTravelLeavesTheContentAlone) {
    // 40 high leaves 40 - 32 = 8 of track, which the thumb fills, so the thumb has no travel.
    SizedPanel* p = Panel(100, 40, 50, 400);  // track 8, thumb 8
    ASSERT_EQ(p->GetVThumb().Height(), 8);
    // The down arrow spans 24 to 40, the thumb 16 to 24.
    host.Press(90, 30);  // down arrow
    host.Release(90, 30);
    host.Press(90, 20);  // thumb
    host.Move(90, 30);
    host.Release(90, 30);
    EXPECT_EQ(p->GetContent().top, 0);
    p->ScrollToY(-100);
    EXPECT_EQ(p->GetContent().top, -100) << "the wheel and ScrollToY still scroll";
}

// ---------------------------------------------------------------- tree

TEST_F(Lists, TreeRowsExpandSelectAndKeys) {
    auto* tree = Add<UITree>(0, 0, 200, 200);
    // A parent id of 0 places the item at the top level; ids are given in order of insertion
    // starting at 1, so Other gets 4.
    int a = tree->AddItem(0, 0, 0, u"Root", u"/labels", false);
    int b = tree->AddItem(a, 1, 1, u"Shelf", u"/labels/Shelf", true);
    tree->AddItem(b, 2, 2, u"Price.vmq", u"/labels/Shelf/Price.vmq", false);
    int d = tree->AddItem(0, 1, 0, u"Other", u"/other", false);
    EXPECT_EQ(d, 4);
    tree->Layout();
    // Reads the text of the rows the tree currently shows, top to bottom.
    auto texts = [&] {
        std::vector<std::u16string> v;
        for (UITreeItem* it : tree->GetRows()) v.push_back(it->text);
        return v;
    };
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Root", u"Other"}))
        << "a collapsed parent hides the subtree";

    // Rows are 20 pixels high, so y 5 is row 0; the click both expands Root and selects it.
    host.Click(10, 5);  // Root's expander
    EXPECT_EQ(tree->GetSelectedId(), a);
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Root", u"Shelf", u"Price.vmq", u"Other"}))
        << "the children come below their parent in insertion order";
    // Other is the fourth row, y 60 to 80.
    host.Click(10, 65);  // Other's expander: no children, only selected
    EXPECT_EQ(tree->GetSelectedId(), d);
    EXPECT_EQ(tree->GetRows().size(), 4u);
    // Four rows end at y 80, so y 150 hits no row and the selection stays.
    host.Click(100, 150);  // below the last row
    EXPECT_EQ(tree->GetSelectedId(), d);

    // The key matches regardless of letter case.
    tree->SelectItemByKey(u"/LABELS/shelf/PRICE.VMQ");
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem()->text, u"Price.vmq");
    auto dc = host.Paint();
    // The selected row is white on blue.
    EXPECT_EQ(PixelAt(*dc, 2 * 20 + 40, 40 + 10), kUISelectionBlue);
    // Clearing drops the selection and restarts ids at 1.
    tree->Clear();
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->AddItem(0, 0, 0, u"x", u"", false), 1);
}

// ---------------------------------------------------------------- containers

TEST_F(Lists, SplitShareTabStripAndRadio) {
    // The fixed child keeps its 35; the two sharing children split the remaining 235 - 35 = 200
    // evenly, 100 each, in the order added, so bottom starts at 100 + 35 = 135.
    auto* split = Add<UISplitH>(0, 0, 200, 235);
    auto* fixed = new UIControl(&manager);
    fixed->SetPreferredSize(200, 35);
    auto* top = new UITab(&manager);
    top->SetDock(kDockShare);
    // 27 is the header height the tab control keeps when collapsed.
    top->SetPreferredSize(200, 27);
    auto* bottom = new UIControl(&manager);
    bottom->SetDock(kDockShare);
    split->AddChild(top);
    split->AddChild(fixed);
    split->AddChild(bottom);
    split->Layout();
    EXPECT_EQ(top->GetHeight(), 100);
    EXPECT_EQ(fixed->GetHeight(), 35);
    EXPECT_EQ(bottom->GetHeight(), 100);
    EXPECT_EQ(bottom->GetY(), 135);

    auto* page0 = new UIControl(&manager);
    // The tab buttons are laid side by side in the tab control's group, each as wide as its label
    // needs.
    top->AddTab(u"数据", page0);
    top->AddTab(u"Properties", new UIControl(&manager));
    top->AddTab(u"C", new UIControl(&manager));
    const auto& tabs = top->GetGroup()->GetChildren();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[2]->GetX(), tabs[0]->GetWidth() + tabs[1]->GetWidth()) << "right after the first two";
    // The page becomes visible only after the first tab is selected and the root laid out.
    top->SelectFirstTab();
    manager.LayoutRoot();
    EXPECT_TRUE(page0->IsVisible());

    RECT box = top->GetCollapseBox()->GetWindowRect();
    // Collapsing leaves the header only; the sharing sibling takes what is freed: 235 - 27 - 35 =
    // 173.
    host.Click(box.left + 5, box.top + 5);
    EXPECT_EQ(top->GetHeight(), 27) << "collapsed to its header";
    EXPECT_FALSE(top->GetContent()->IsVisible());
    EXPECT_EQ(bottom->GetHeight(), 235 - 27 - 35);
    // A second click restores the even split of 100 each.
    host.Click(box.left + 5, box.top + 5);
    EXPECT_EQ(top->GetHeight(), 100);
    EXPECT_TRUE(page0->IsVisible() && top->GetContent()->IsVisible());
    RECT second = tabs[1]->GetWindowRect();
    // Clicking a tab switches the page and hides the previous one.
    host.Click(second.left + 3, second.top + 3);
    EXPECT_EQ(top->GetCurrentIndex(), 1);
    EXPECT_FALSE(page0->IsVisible());

    auto* radio = Add<UIRadioButton>(300, 0, 20, 20);
    radio->SetCheckable(false);
    host.Click(305, 5);
    EXPECT_FALSE(radio->IsChecked()) << "a radio that is not checkable never checks";
}

// ---------------------------------------------------------------- items and adapters

TEST_F(Lists, AdaptersBindOnlyTheirOwnItemClass) {
    // The second item has no bitmap.
    ImageAdapter images(&manager);
    images.AddItem(new LibraryItem{u"a.png", u"/p/a.png"}, std::make_shared<Gdiplus::Bitmap>(4, 4));
    images.AddItem(new LibraryItem{u"b.png", u"/p/b.png"}, nullptr);
    ListAdapter labels(&manager);
    labels.items.push_back(std::make_unique<LabelListItem>(LabelListItem{.number = 1, .name = u"Price"}));
    DataSourceAdapter bindings(&manager);
    bindings.records.push_back(
        std::make_unique<DataBinding>(DataBinding{.kind = DataBinding::kGrid, .name = u"Rows"}));
    bindings.records.push_back(
        std::make_unique<DataBinding>(DataBinding{.kind = DataBinding::kText, .name = u"Name"}));

    UIListItem listItem(&manager);
    UIIconItem icon(&manager);
    // The image adapter binds only icon items, so the list item stays unbound.
    images.BindItem(&listItem, 0);
    EXPECT_EQ(listItem.GetItem(), nullptr) << "a list item through the image adapter";
    labels.BindItem(&icon, 0);
    // Neither call binds: the label adapter does not bind icons, and index 2 is past the two
    // images.
    images.BindItem(&icon, 2);
    EXPECT_EQ(icon.GetItem(), nullptr) << "wrong class, index out of range";
    images.BindItem(&icon, 1);
    EXPECT_EQ(icon.GetItem()->name, u"b.png");
    EXPECT_EQ(icon.GetImage(), nullptr) << "a name not cached is an empty cell";
    std::shared_ptr<Gdiplus::Bitmap> image;
    // Only index 0 has a bitmap; index 5 is out of range.
    EXPECT_TRUE(images.GetItemImage(0, image));
    EXPECT_FALSE(images.GetItemImage(5, image));

    UIDataSourceItem row(&manager);
    row.SetSize(200, 24);
    bindings.BindItem(&row, 0);
    // The row holds the adapter's record itself, and its tooltip is the record's name.
    ASSERT_EQ(row.GetRecord(), bindings.GetItem(0));
    EXPECT_EQ(row.GetTooltipText(), u"Rows");
    EXPECT_EQ(bindings.GetItem(2), nullptr);

    // selectedIndex is set directly; GetSelectedItem looks up the item at that index.
    labels.selectedIndex = 0;
    ASSERT_NE(labels.GetSelectedItem(), nullptr);
    labels.Clear();
    EXPECT_EQ(labels.selectedIndex, -1) << "cleared items leave no selection behind";
    // An item added after Clear is not selected, since the index is -1.
    labels.items.push_back(std::make_unique<LabelListItem>());
    EXPECT_EQ(labels.GetSelectedItem(), nullptr);
}

TEST_F(Lists, GlyphThumbnailFillsSixtyAndRepeats) {
    PathAdapter glyphs(&manager);
    auto path = std::make_shared<Gdiplus::GraphicsPath>();
    // A 30 by 15 rectangle at (10, 20), its long side twice the short.
    path->AddRectangle(Gdiplus::RectF(10, 20, 30, 15));  // 2:1, off the origin
    glyphs.AddItem(new LibraryItem{u"1"}, path);
    glyphs.AddItem(new LibraryItem{u"2"}, std::make_shared<Gdiplus::GraphicsPath>());
    std::shared_ptr<Gdiplus::GraphicsPath> cached;
    ASSERT_TRUE(glyphs.GetItemImage(0, cached));
    Gdiplus::RectF bounds;
    cached->GetBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.X, 0);
    // Moved to the origin and scaled by 60 / 30 = 2, so the outline becomes 60 by 30.
    EXPECT_FLOAT_EQ(bounds.Width, 60) << "normalised when added, before any paint";

    std::shared_ptr<Gdiplus::Bitmap> first, second;
    // Rendering the same name twice must give identical pixels.
    ASSERT_TRUE(glyphs.RenderThumbnail(u"1", first));
    ASSERT_TRUE(glyphs.RenderThumbnail(u"1", second));
    ASSERT_EQ(first->GetWidth(), 60u);
    auto pixel = [](Gdiplus::Bitmap* b, int x, int y) {
        Gdiplus::Color c;
        b->GetPixel(x, y, &c);
        return c.ToCOLORREF();
    };
    // The 60 by 30 outline fills the top half of the 60 by 60 thumbnail in black; (30, 45), below
    // it, is background.
    EXPECT_EQ(pixel(first.get(), 1, 1), 0u);
    EXPECT_EQ(pixel(first.get(), 58, 28), 0u) << "the long side fills 60";
    EXPECT_EQ(pixel(first.get(), 30, 45), 0xEDEDEDu);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(pixel(first.get(), x, y), pixel(second.get(), x, y));
    // A path with no points and a name never added both fail.
    EXPECT_FALSE(glyphs.RenderThumbnail(u"2", first)) << "an empty outline";
    EXPECT_FALSE(glyphs.RenderThumbnail(u"9", first)) << "not cached";
}

TEST_F(Lists, ListPixels) {
    // A property list: long names cut at 85, values from 95.
    auto* props = Add<UIList>(0, 0, 300, 100);
    auto* pairs = new PropAdapter(&manager);
    pairs->AddProperty(u"WWWWWWWWWWWWWWWWWWWW", u"Value");
    // A property with a null name still takes a row.
    pairs->AddProperty(nullptr, u"x");
    props->SetAdapter(pairs);
    // A label list below it, item 2 selected, cut by the list's bottom edge.
    auto* labels = Add<UIList>(0, 150, 200, 100);
    auto* found = new ListAdapter(&manager);
    for (int i = 0; i < 4; ++i)
        found->items.push_back(std::make_unique<LabelListItem>(LabelListItem{.number = i + 1, .name = u"L"}));
    found->selectedIndex = 2;
    labels->SetAdapter(found);
    auto dc = host.Paint();

    // Item 0 sits at (2, 2); its name is drawn from x 7.
    auto darkIn = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 4; y < 18; ++y)
                if ((PixelAt(*dc, x, y) & 0xFF) < 0x80) return true;
        return false;
    };
    // The name starts at x 7 and is cut 85 later, at 92; the value starts at 2 + 95 = 97.
    EXPECT_TRUE(darkIn(80, 92)) << "the name runs up to the cut";
    EXPECT_FALSE(darkIn(92, 97)) << "cut at 85 pixels";
    EXPECT_TRUE(darkIn(97, 140)) << "the value from 95";

    // Items are 44 high from a 2-pixel margin, so item 2 starts at 150 + 2 + 88 = 240, and y 243
    // is inside it.
    EXPECT_EQ(PixelAt(*dc, 150, 150 + 2 * 44 + 5), kUISelectionBlue) << "the selected item";
    // The list ends at y 250, so 255 shows the root's white.
    EXPECT_EQ(PixelAt(*dc, 150, 255), 0xFFFFFFu) << "clipped at the list's edge";
    // Four 44-pixel items exceed the 100-pixel list, so a bar spans x 185 to 200; the thumb starts
    // below the up arrow at 150 + 16.
    EXPECT_EQ(PixelAt(*dc, 192, 150 + 16 + 10), ThumbFill()) << "the thumb at the top of the track";
    EXPECT_NE(PixelAt(*dc, 192, 150 + 80), ThumbFill());

    // Data fields: a text binding's image keyed on white, a data grid's name
    // with no image; pressed, the row is blue with the image keyed on black.
    auto* fields = Add<UIList>(250, 150, 150, 100);
    auto* bindings = new DataSourceAdapter(&manager);
    bindings->records.push_back(
        std::make_unique<DataBinding>(DataBinding{.kind = DataBinding::kText, .name = u"A"}));
    bindings->records.push_back(
        std::make_unique<DataBinding>(DataBinding{.kind = DataBinding::kGrid, .name = u"B"}));
    fields->SetAdapter(bindings);
    dc = host.Paint();
    Gdiplus::Bitmap* text = LoadBitmapResource(kBitmapBindingText);
    // The list at (250, 150), plus the item's 2-pixel margin, plus 2 more inside the item.
    const int ix = 250 + 2 + 2, iy = 150 + 2 + 2;  // the image of row 0
    int keyed = 0, ink = 0;
    // Each white pixel of the artwork must show the item's grey; every other pixel must be copied
    // unchanged.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Gdiplus::Color c;
            text->GetPixel(x, y, &c);
            if (c.ToCOLORREF() == 0xFFFFFF) {
                keyed += PixelAt(*dc, ix + x, iy + y) == kUIItemGrey;
            } else {
                ink += PixelAt(*dc, ix + x, iy + y) == c.ToCOLORREF();
            }
        }
    // All 16 * 16 = 256 pixels fall in one group or the other.
    EXPECT_EQ(keyed + ink, 256) << "white left out, the rest copied";
    // Shows that real artwork was drawn, not just the background.
    EXPECT_GT(ink, 10);
    // Row 1, 44 pixels lower, is the grid binding, which draws no image.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(PixelAt(*dc, ix + x, iy + 44 + y), kUIItemGrey) << "a grid has no image";
    // The row is checked while the button is still down, before the release.
    host.Press(ix + 60, iy + 5);
    dc = host.Paint();
    EXPECT_EQ(PixelAt(*dc, ix + 120, iy + 5), kUISelectionBlue);
    // The artwork's corner pixel is checked here; with the row highlighted, black rather than
    // white is left out.
    EXPECT_NE(PixelAt(*dc, ix + 1, iy + 1), 0u) << "black left out of the highlighted image";
    host.Release(ix + 60, iy + 5);
}

TEST_F(Lists, SmallControlsDraw) {
    // The status label's sunken frame is dark on the left and white on the right.
    auto* status = Add<UIStatusLabel>(0, 0, 120, 24);
    status->SetText(u"Ready");
    auto* combo = Add<UIComboBox>(0, 30, 120, 22);
    combo->SetText(nullptr);
    // A new separator is 2 wide before it is given bounds.
    auto* line = new UISeparator(&manager);
    EXPECT_EQ(line->GetWidth(), 2);
    line->SetBounds(130, 0, 4, 50);
    root->AddChild(line);
    auto dc = host.Paint();
    EXPECT_EQ(PixelAt(*dc, 2, 10), kUILineGrey) << "sunken frame, left";
    EXPECT_EQ(PixelAt(*dc, 117, 10), 0xFFFFFFu) << "sunken frame, right";
    EXPECT_EQ(PixelAt(*dc, 60, 1), 0xC8D0D4u) << "status background";
    // The separator draws a dark column then a white one.
    EXPECT_EQ(PixelAt(*dc, 132, 20), kUILineGrey);
    EXPECT_EQ(PixelAt(*dc, 133, 20), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(*dc, 0, 40), kUILineGrey) << "combo edge";
    EXPECT_EQ(PixelAt(*dc, 120 - 8, 30 + 9), kUILineGrey) << "drop-down arrow";
    // A null text draws nothing, so the middle of the combo stays white.
    EXPECT_EQ(PixelAt(*dc, 60, 40), 0xFFFFFFu) << "no text";
}
