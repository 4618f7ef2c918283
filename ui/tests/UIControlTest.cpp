// The control tree and its manager on the headless host: routing, focus,
// hover and tooltips, popups, drags, dock layout, paint order and deletion.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/framework/FakeUIHost.h"
#include "platform/win/VirtualKeys.h"
#include "ui/UIManager.h"

using namespace tarnok;

namespace {

// A control that writes every hook into a shared log as "name:event".
class Probe : public UIControl {
public:
    // The log pointer may be null, in which case Log drops every event; the inner probe in
    // OwnerOperations is built that way. Bounds are in the parent's coordinates.
    Probe(UIBaseManager* m, std::string name, std::vector<std::string>* log, int x, int y, int w, int h)
        : UIControl(m), name_(std::move(name)), log_(log) {
        SetBounds(x, y, w, h);
    }
    // The value OnKeyDown returns: when true the key stops at this control, so in the keys test
    // only "inner:key55" is logged and host.KeyDown reports true.
    bool takeKeys = false;
    bool OnKeyDown(int key, int) override {
        Log("key" + std::to_string(key));
        return takeKeys;
    }
    void OnMouseDown(POINT*) override { Log("down"); }
    void OnMouseUp(POINT*) override { Log("up"); }
    void OnClick(POINT*) override { Log("click"); }
    void OnDoubleClick(POINT*) override { Log("dbl"); }
    void OnMouseEnter(POINT*) override { Log("enter"); }
    // A leave whose point has a negative x is logged with "(-1)", which lets the hover test tell a
    // move onto no control from a move onto a sibling.
    void OnMouseLeave(POINT* p) override { Log("leave" + (p->x < 0 ? std::string("(-1)") : "")); }
    // Always claims the wheel; the delta is logged with its sign.
    bool OnMouseWheel(int, int delta, POINT*) override {
        Log("wheel" + std::to_string(delta));
        return true;
    }
    void OnTimer(int, DWORD) override { Log("timer"); }
    void OnFocusGained() override { Log("focus"); }
    void OnFocusLost() override { Log("blur"); }
    void OnDragStartEnd(POINT*) override { Log("dragstartend"); }
    void OnDragMove(POINT*) override { Log("dragmove"); }
    // Counts each layout before delegating, so a test can check that one resize laid the root out
    // exactly once.
    void Layout() override {
        ++layouts;
        UIControl::Layout();
    }
    int layouts = 0;

private:
    // Entries read "name:event"; Take compares them in order, so the order of the hooks is part of
    // each expectation.
    void Log(const std::string& e) {
        if (log_) log_->push_back(name_ + ":" + e);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

// Root fills the 400 x 300 host; a spans (10,10)-(110,110) and b spans (60,60)-(160,160), so both
// hold points with x and y from 60 to 110, and b is on top there because it was added last.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        manager.SetHostWindow(&host);
        root = new Probe(&manager, "root", &log, 0, 0, 400, 300);
        manager.SetRoot(root);
        a = new Probe(&manager, "a", &log, 10, 10, 100, 100);
        b = new Probe(&manager, "b", &log, 60, 60, 100, 100);  // overlaps a, added last
        root->AddChild(a);
        root->AddChild(b);
    }
    void TearDown() override { delete root; }
    // Hands back the log and leaves it empty, so each check sees only the events since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Declared before manager, so the host is destroyed after the manager that keeps a pointer to
    // it.
    framework::FakeUIHost host{400, 300};
    UIManager manager;
    std::vector<std::string> log;
    Probe* root = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

// The order expected is press, focus, release, click; focus moves on the press, not on the click.
TEST_F(Tree, PressGoesToTheLastAddedChildAndClickNeedsReleaseInside) {
    host.Click(80, 80);  // inside both a and b
    EXPECT_EQ(Take(), (Log{"b:down", "b:focus", "b:up", "b:click"}));
    EXPECT_EQ(manager.GetFocused(), b);
    EXPECT_EQ(manager.GetPressed(), nullptr);

    // Press on b, move out over a, release there: b gets the release, nobody a click.
    host.Press(150, 150);
    // (20,20) lies only in a, yet a logs no enter while b is pressed.
    host.Move(20, 20);
    host.Release(20, 20);
    EXPECT_EQ(Take(), (Log{"b:down", "b:up"})) << "the pressed control keeps the move and the release";
}

// With b disabled the press at (80,80) falls through to a below it, but b still gets hover, wheel
// and timer.
TEST_F(Tree, DisabledChildGetsNoPressesButMovesWheelAndTimer) {
    b->SetEnabled(false);
    host.Click(80, 80);
    host.DoubleClick(80, 80);
    EXPECT_EQ(Take(), (Log{"a:down", "a:focus", "a:up", "a:click", "a:dbl"}));

    host.Move(150, 150);
    host.Wheel(-120, 150, 150);
    // Every control gets the tick: children from the last added to the first, then the root.
    host.Tick(10);
    Log got = Take();
    EXPECT_EQ(got[0], "b:enter");
    EXPECT_EQ(got[1], "b:wheel-120") << "the wheel delta stays signed";
    EXPECT_EQ(got[2], "b:timer") << "timer goes to the last child first";
    EXPECT_EQ(got[3], "a:timer");
    EXPECT_EQ(got[4], "root:timer");
}

// Inner sits at (5,5) in a, so it covers (15,15)-(35,35) in the window and the click at (20,20)
// lands on it; '7' has key code 55.
TEST_F(Tree, KeysNeverReachAControlWithADisabledAncestor) {
    auto* inner = new Probe(&manager, "inner", &log, 5, 5, 20, 20);
    inner->takeKeys = true;
    a->AddChild(inner);
    host.Click(20, 20);  // focus inner
    ASSERT_EQ(manager.GetFocused(), inner);
    Take();
    EXPECT_TRUE(host.KeyDown('7'));
    EXPECT_EQ(Take(), (Log{"inner:key55"}));

    // Root's takeKeys is false, so with inner cut off nothing claims the key and KeyDown returns
    // false.
    a->SetEnabled(false);
    EXPECT_FALSE(host.KeyDown('7'));
    Log got = Take();
    // rfind with position 0 only matches at the start, so this checks that no entry comes from
    // inner.
    for (const std::string& e : got) EXPECT_EQ(e.rfind("inner:", 0), std::string::npos) << e;
    EXPECT_EQ(got.back(), "root:key55") << "the key still reaches the enabled part of the tree";
}

TEST_F(Tree, NonFocusablePressKeepsTheFocus) {
    host.Click(20, 20);
    ASSERT_EQ(manager.GetFocused(), a);
    b->SetFocusable(false);
    host.Click(150, 150);
    EXPECT_EQ(manager.GetFocused(), a);
}

TEST_F(Tree, HoverLeavesTheOldControlBeforeEnteringTheNewOne) {
    host.Move(20, 20);
    host.Move(150, 150);
    EXPECT_EQ(Take(), (Log{"a:enter", "a:leave", "b:enter"}));
    EXPECT_EQ(manager.GetHover(), b);
    // (500,500) is outside the 400 x 300 host, so b's leave carries the negative point.
    host.Move(500, 500);  // over no control
    EXPECT_EQ(Take(), (Log{"b:leave(-1)"}));
    EXPECT_EQ(manager.GetHover(), nullptr);
}

TEST_F(Tree, TooltipShowsAtTheFirstTickAfter500msAndIsPaintedLast) {
    b->SetTooltipText(u"Tip");
    host.Move(140, 120);
    // The delay must be passed, not met: 500 ms shows nothing, 501 ms shows the tip.
    host.Tick(500);
    EXPECT_EQ(manager.GetTooltipControl(), nullptr) << "500 ms is not enough";
    host.Tick(1);
    EXPECT_EQ(manager.GetTooltipControl(), b);
    // b covers the box's place; the box must still be on top: the pointer is
    // nearer the left/top edges, so the box is 20 px right of and below it.
    b->SetBackgroundColour(0x0000FF);
    // Sampled at 17 px right of and below the pointer, 3 px inside the box's corner, the pixel
    // must have the tooltip's fill and not b's background.
    auto dc = host.Paint();
    Gdiplus::Color c;
    dc->GetBitmap()->GetPixel(140 + 20 - 3, 120 + 20 - 3, &c);  // inside the 5 px margin
    EXPECT_EQ(c.ToCOLORREF(), 0xB6F8F5u);
    // Near the right/bottom edges the box flips to the left of and above the pointer.
    b->SetBounds(300, 200, 100, 100);
    host.Move(390, 290);
    // The move started a new hover, so 600 ms after it is again past the delay.
    host.Tick(600);
    dc = host.Paint();
    dc->GetBitmap()->GetPixel(390 - 20 + 3, 290 - 20 + 3, &c);
    EXPECT_EQ(c.ToCOLORREF(), 0xB6F8F5u);

    host.Move(20, 20);
    EXPECT_EQ(manager.GetTooltipControl(), nullptr) << "moving onto another control clears it";
}

// The popup lies at (200,10)-(250,60), over root only, and it is not a child of root.
TEST_F(Tree, PopupTakesPressesFirstAndAPressOutsideOnlyClosesIt) {
    auto* popup = new Probe(&manager, "popup", &log, 200, 10, 50, 50);
    manager.AddOwnedControl(popup);  // deleted with the manager
    manager.SetPopup(popup);
    host.Click(210, 20);
    EXPECT_EQ(Take(), (Log{"popup:down", "popup:focus", "popup:up", "popup:click"}));
    host.Click(20, 20);  // outside: the press closes it and reaches nobody
    EXPECT_EQ(manager.GetPopup(), nullptr);
    // The closing press reaches no control, so a gets a release without a press and therefore no
    // click.
    EXPECT_EQ(Take(), (Log{"a:up"})) << "the release is a plain one: no press, no click";
    host.Click(20, 20);
    // The popup keeps the focus until a's press takes it: the blur falls between a's down and a's
    // focus.
    EXPECT_EQ(Take(), (Log{"a:down", "popup:blur", "a:focus", "a:up", "a:click"}));
}

TEST_F(Tree, DeletingTrackedControlsClearsEveryManagerPointer) {
    auto* popup = new Probe(&manager, "popup", &log, 200, 10, 50, 50);
    manager.SetPopup(popup);
    delete popup;
    EXPECT_EQ(manager.GetPopup(), nullptr);

    host.Click(150, 150);  // b focused
    host.Move(150, 150);   // b hovered
    host.Press(150, 150);  // b pressed
    b->SetTooltipText(u"x");
    // 600 ms passes the tooltip delay, so b becomes the tooltip control before it is deleted.
    host.Tick(600);
    ASSERT_EQ(manager.GetTooltipControl(), b);
    delete b;
    EXPECT_EQ(manager.GetFocused(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(manager.GetPressed(), nullptr);
    EXPECT_EQ(manager.GetTooltipControl(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1) << "a deleted child leaves its parent";
    // Everything still works afterwards (ASan catches a stale pointer here).
    host.Move(155, 155);
    host.Release(155, 155);
    host.KeyDown(win::VK_RETURN);
    host.Paint();
}

// The listener deletes b while the click is being delivered; afterwards the manager holds no
// pressed or focused pointer to it.
TEST_F(Tree, ClickHandlerDeletingItsControlIsHarmless) {
    struct Deleter : OnClickListener {
        void OnClick(UIControl* sender) override { delete sender; }
    } deleter;
    b->SetOnClickListener(&deleter);
    host.Click(150, 150);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(manager.GetPressed(), nullptr);
    EXPECT_EQ(manager.GetFocused(), nullptr);
}

TEST_F(Tree, CaptureLostMidPressGivesNoClickLater) {
    host.Press(20, 20);
    // Losing capture ends the press, so the release below is not paired with it.
    host.LoseCapture();  // a modal loop took the mouse
    EXPECT_EQ(manager.GetPressed(), nullptr);
    Take();
    host.Release(300, 250);  // a late release elsewhere, over the root only
    EXPECT_EQ(Take(), (Log{"root:up"}));
}

// a covers (10,10)-(110,110); pressing at (20,20) and moving to (220,120) shifts the ghost by
// (200,100), so its centre is at (260,160).
TEST_F(Tree, DragReportsStartMovesEndAndPaintsAHalfTransparentGhost) {
    a->SetDraggable(true);
    a->SetBackgroundColour(0x000000);  // black on the white page
    host.Press(20, 20);
    host.Move(220, 120);  // offset (200, 100)
    Log got = Take();
    // The move reaches the dragging control as the dragging one, as the pressed
    // one and once more on its way through the tree, then the control under it.
    EXPECT_EQ(got, (Log{"a:down", "a:focus", "a:dragstartend", "a:dragmove", "a:dragmove", "a:dragmove",
                        "root:enter"}));
    auto dc = host.Paint();
    Gdiplus::Color c;
    dc->GetBitmap()->GetPixel(10 + 200 + 50, 10 + 100 + 50, &c);  // inside the moved rectangle
    // Black at alpha 0x80 over white gives 255 x (1 - 128/255) = 127, which is 0x7F.
    EXPECT_NEAR(c.GetR(), 0x7F, 1) << "black at alpha 0x80 over white";
    dc->GetBitmap()->GetPixel(20, 20, &c);
    EXPECT_EQ(c.ToCOLORREF(), 0u) << "the control itself stays where it is";
    host.Release(220, 120);
    EXPECT_EQ(Take(), (Log{"a:dragstartend", "a:up"})) << "released outside itself: no click";
    EXPECT_EQ(manager.GetDragging(), nullptr);
    dc = host.Paint();
    dc->GetBitmap()->GetPixel(260, 160, &c);
    EXPECT_EQ(c.ToCOLORREF(), 0xFFFFFFu) << "the ghost is gone";
}

// b's left edge is at x = 60 and its border is 2 px wide, so x = 60 and 61 show the border and x =
// 62 shows b's content.
TEST_F(Tree, PaintOrderAndBordersByPixel) {
    a->SetBackgroundColour(0x0000FF);
    b->SetBackgroundColour(0x00FF00);
    b->SetBorder(2, 0xFF0000);
    auto dc = host.Paint();
    auto at = [&](int x, int y) {
        Gdiplus::Color c;
        dc->GetBitmap()->GetPixel(x, y, &c);
        return c.ToCOLORREF();
    };
    EXPECT_EQ(at(30, 30), 0x0000FFu);
    EXPECT_EQ(at(100, 100), 0x00FF00u) << "the later child paints over the earlier one";
    EXPECT_EQ(at(60, 100), 0xFF0000u) << "border drawn after content";
    EXPECT_EQ(at(61, 100), 0xFF0000u);
    EXPECT_EQ(at(62, 100), 0x00FF00u);
    EXPECT_EQ(at(300, 250), 0xFFFFFFu) << "no background colour: nothing painted";
}

// Root has no padding, so the fill-docked child takes the whole new 500 x 400.
TEST_F(Tree, ResizeLaysOutOnceAndRepaintsOnce) {
    host.ClearInvalidations();
    a->SetDock(DockFill);
    host.Resize(500, 400);
    EXPECT_EQ(root->layouts, 1);
    EXPECT_EQ(host.InvalidateCalls(), 1);
    EXPECT_EQ(root->GetWidth(), 500);
    EXPECT_EQ(a->GetWidth(), 500);
    EXPECT_EQ(a->GetHeight(), 400);
}

// Each docked child takes room from the free area in turn: left ends at 45 and with its right
// margin 2 sets L = 47; top ends at 35, bottom margin 2 gives T = 37; right is 20 wide at 295 - 3
// - 20 = 272, so R = 272; bottom is 10 high, so B = 185; fill gets (47,37)-(272,185) less its 1 px
// margins.
TEST(DockLayout, FreeAreaArithmetic) {
    framework::FakeUIHost host(300, 200);
    UIManager manager;
    manager.SetHostWindow(&host);
    auto* root = new UIControl(&manager);
    root->SetSize(300, 200);
    root->SetPadding(5, 5, 5, 5);
    struct Row {
        int dock;
        UIEdges margin;
        int w, h;
        RECT expect;  // x, y, x + width, y + height after layout
        const char* why;
    };
    // Free area starts (5, 5)-(295, 195).
    const Row rows[] = {
        {DockLeft, {0, 3, 2, 4}, 40, 0, {5, 8, 45, 191}, "top margin 3 starts 3 lower; 3 + 4 shorter"},
        {DockTop, {1, 0, 0, 2}, 0, 30, {48, 5, 295, 35}, "top spans only right of the left child (L = 47)"},
        {DockRight, {0, 0, 3, 0}, 20, 0, {272, 37, 292, 195}, "right from R - mR; below the top child"},
        {DockBottom, {0, 0, 0, 0}, 0, 10, {47, 185, 272, 195}, "bottom between left and right children"},
        {DockFill, {1, 1, 1, 1}, 0, 0, {48, 38, 271, 184}, "fill takes the rest inside its margins"},
        {DockNone, {0, 0, 0, 0}, 7, 9, {11, 12, 18, 21}, "undocked keeps position and size"},
    };
    std::vector<UIControl*> kids;
    for (const Row& r : rows) {
        auto* c = new UIControl(&manager);
        // A zero width or height in a row is a side the dock stretches, so it is replaced by 7 or
        // 9 only to give the control a nonzero start size.
        c->SetBounds(11, 12, r.w ? r.w : 7, r.h ? r.h : 9);
        c->SetDock(r.dock);
        c->SetMargin(r.margin.left, r.margin.top, r.margin.right, r.margin.bottom);
        root->AddChild(c);
        kids.push_back(c);
    }
    auto* hidden = new UIControl(&manager);
    hidden->SetVisible(false);
    hidden->SetDock(DockLeft);
    root->AddChild(hidden);  // skipped: takes no room
    root->Layout();
    for (size_t i = 0; i < kids.size(); ++i) {
        RECT got{kids[i]->GetX(), kids[i]->GetY(), kids[i]->GetX() + kids[i]->GetWidth(),
                 kids[i]->GetY() + kids[i]->GetHeight()};
        EXPECT_EQ(got, rows[i].expect) << rows[i].why;
    }
    delete root;
}

// The manager is deleted while its tree still lives; both calls afterwards must leave it
// untouched.
TEST(UIManagerLifetime, TreeOutlivingTheManagerDoesNotCallIt) {
    auto* manager = new UIManager;
    auto* root = new UIControl(manager);
    root->AddChild(new UIControl(manager));
    manager->SetRoot(root);
    delete manager;
    root->Invalidate();
    delete root;  // must not touch the deleted manager (ASan)
}

// With a filling root, LayoutRoot and RelayoutControl each end in exactly one invalidation, and
// invalidation is enabled again afterwards.
TEST_F(Tree, OwnerOperations) {
    // Layouts run with invalidation suspended and end in exactly one repaint.
    a->SetDock(DockFill);
    host.ClearInvalidations();
    manager.LayoutRoot();
    EXPECT_EQ(host.InvalidateCalls(), 1);
    EXPECT_EQ(a->GetWidth(), 400);
    host.ClearInvalidations();
    manager.RelayoutControl(a);
    EXPECT_EQ(host.InvalidateCalls(), 1);
    EXPECT_TRUE(manager.IsInvalidationEnabled());

    // Coordinates through the tree and onto the screen.
    auto* inner = new Probe(&manager, "inner", nullptr, 7, 9, 20, 20);
    b->AddChild(inner);  // b at (60, 60)
    RECT window{70, 80, 90, 100}, local;
    // Inner sits at (60 + 7, 60 + 9) = (67,69) in the window, so (70,80)-(90,100) becomes
    // (3,11)-(23,31).
    inner->MapRectFromWindow(&local, &window);
    EXPECT_EQ(local, (RECT{3, 11, 23, 31}));
    host.SetScreenOrigin(POINT{1000, 500});
    POINT screen;
    inner->MapToScreen(&screen);
    // The result is the screen origin (1000,500) plus inner's window position (67,69).
    EXPECT_EQ(screen, (POINT{1067, 569}));

    b->SetVisible(false);
    EXPECT_FALSE(inner->IsVisibleInTree());
    b->SetVisible(true);
    EXPECT_TRUE(inner->IsVisibleInTree());

    // Only the children are disabled: inner reports disabled while b itself stays enabled.
    b->SetChildrenEnabled(false);
    EXPECT_FALSE(inner->IsEnabled());
    EXPECT_TRUE(b->IsEnabled());

    inner->SetTooltipText(u"x");
    inner->SetTooltipText(nullptr);
    EXPECT_TRUE(inner->GetTooltipText().empty());

    host.SetTickCount(5000);
    // ResetHover takes the hover time from the host's tick count and clears any tooltip.
    manager.ResetHover(inner);
    EXPECT_EQ(manager.GetHover(), inner);
    EXPECT_EQ(manager.GetHoverTime(), 5000u);
    EXPECT_EQ(manager.GetTooltipControl(), nullptr);

    inner->SetPreferredSize(120, 24);
    EXPECT_EQ(inner->GetPreferredHeight(), 24);
}

// A refused child gets no parent and is not counted, so it stays the caller's object; here both
// live on the stack.
TEST(UIControlTree, RefusedChildStaysTheCallers) {
    struct Picky : UIControl {
        using UIControl::UIControl;
        bool AcceptChild(UIControl*) override { return false; }
    };
    UIManager manager;
    Picky parent(&manager);
    UIControl child(&manager);
    EXPECT_FALSE(parent.AddChild(&child));
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(child.GetParent(), nullptr);
}
