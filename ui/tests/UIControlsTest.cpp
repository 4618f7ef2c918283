// The basic controls and the bitmap helpers on the headless host: label
// alignment, state bitmaps, check boxes and radio groups, the spin box's
// keystrokes and buttons, nine-grid pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/FakeUIHost.h"
#include "platform/win/VirtualKeys.h"
#include "ui/UIBitmap.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

using namespace tarnok;

namespace {

// Reads one pixel of the context's backing bitmap as a COLORREF, so drawn pixels compare directly
// with PixelOf results and with white, 0xFFFFFF.
COLORREF PixelAt(gdi::CDC& dc, int x, int y) {
    Gdiplus::Color c;
    dc.GetBitmap()->GetPixel(x, y, &c);
    return c.ToCOLORREF();
}

// Gives a loaded resource bitmap's pixel the same COLORREF form, so source and drawn pixels
// compare with a plain equality.
COLORREF PixelOf(Gdiplus::Bitmap* b, int x, int y) {
    Gdiplus::Color c;
    b->GetPixel(x, y, &c);
    return c.ToCOLORREF();
}

// The bounding box of the non-white pixels inside r.
RECT InkBox(gdi::CDC& dc, const RECT& r) {
    // Starts inverted, with left at r.right and right at r.left - 1, so the first ink pixel sets
    // every edge. If nothing but white is found the box stays inverted, left >= right, which
    // callers read as nothing drawn. For r = {0, 0, 200, 60} it starts as {200, 60, -1, -1}.
    RECT box{r.right, r.bottom, r.left - 1, r.top - 1};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (PixelAt(dc, x, y) != 0xFFFFFF) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are kept one past the last ink pixel, the exclusive RECT
                // convention, so width is right - left.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Each test gets a 300 x 200 fake host and a root of the same size, so host coordinates and root
// coordinates coincide and the bounds given to Add are also the points to click.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is attached to the fake host before the root exists; the root is then sized
        // to the host so a click anywhere in the host lands on the root or a child.
        manager.SetHostWindow(&host);
        root = new UIControl(&manager);
        root->SetSize(300, 200);
        manager.SetRoot(root);
    }
    // The fixture deletes only the root; children added through Add or AddChild are not deleted
    // separately here.
    void TearDown() override { delete root; }
    template <typename T>
    T* Add(int x, int y, int w, int h) {
        T* c = new T(&manager);
        c->SetBounds(x, y, w, h);
        root->AddChild(c);
        return c;
    }

    framework::FakeUIHost host{300, 200};
    UIManager manager;
    UIControl* root = nullptr;
};

// Implements all three listener interfaces and appends every callback's value in order, so a test
// can compare the whole sequence of notifications, including how many arrived.
struct ValueLog : OnValueChangedListener, OnCheckChangedListener, OnCheckIndexChangedListener {
    std::vector<int> values;
    std::vector<bool> checks;
    std::vector<int> indices;
    void OnValueChanged(UIControl*, int v) override { values.push_back(v); }
    void OnCheckChanged(UIControl*, bool c) override { checks.push_back(c); }
    void OnCheckIndexChanged(UIControl*, int i) override { indices.push_back(i); }
};

}  // namespace

// Paints once per flag combination and measures the ink of the text inside the label's 200 x 60
// bounds, checking gaps with a few pixels of tolerance rather than exact positions.
TEST_F(Controls, LabelAlignmentFlags) {
    struct Row {
        int flags;
        int h;  // 0 left, 1 centre, 2 right
        int v;  // 0 top, 1 centre, 2 bottom
        const char* why;
    };
    // The rows show 0x04 centring horizontally, 0x02 aligning right, 0x20 centring vertically and
    // 0x10 aligning to the bottom; the last two rows show right and bottom taking precedence when
    // combined with the centre flags.
    const Row rows[] = {
        {0, 0, 0, "no flags: top left"},
        {0x04 | 0x20, 1, 1, "centre both ways"},
        {0x02 | 0x04, 2, 0, "right wins over centre"},
        {0x10 | 0x20, 0, 2, "bottom wins over vertical centre"},
    };
    auto* label = Add<UILabel>(0, 0, 200, 60);
    label->SetText(u"Wg");
    for (const Row& r : rows) {
        label->SetAlignment(r.flags);
        auto dc = host.Paint();
        RECT ink = InkBox(*dc, RECT{0, 0, 200, 60});
        // If the label drew nothing, InkBox returns an inverted box and the row stops here, before
        // the gap checks work with meaningless numbers.
        ASSERT_LT(ink.left, ink.right) << r.why;
        // Each gap is measured against the label's bounds. Ink spanning x 80 to 120 gives leftGap
        // 80 and rightGap 80, which passes the centre check within 4 px.
        int leftGap = ink.left, rightGap = 200 - ink.right, topGap = ink.top, bottomGap = 60 - ink.bottom;
        if (r.h == 0) EXPECT_LT(leftGap, 3) << r.why;
        if (r.h == 1) EXPECT_NEAR(leftGap, rightGap, 4) << r.why;
        if (r.h == 2) EXPECT_LT(rightGap, 4) << r.why;
        if (r.v == 0) EXPECT_LT(topGap, 6) << r.why;
        if (r.v == 1) EXPECT_NEAR(topGap, bottomGap, 6) << r.why;
        if (r.v == 2) EXPECT_LT(bottomGap, 6) << r.why;
    }
}

// SetText invalidates only when the text differs: setting an identical string causes no
// invalidation, while the same text with a trailing space counts as a change and causes exactly
// one.
TEST_F(Controls, LabelSetTextRepaintsOnlyOnChange) {
    auto* label = Add<UILabel>(0, 0, 100, 20);
    label->SetText(u"份数");
    // Discards the first SetText's invalidation so only the two later calls are counted.
    host.ClearInvalidations();
    label->SetText(u"份数");
    EXPECT_EQ(host.InvalidateCalls(), 0);
    label->SetText(u"份数 ");
    EXPECT_EQ(host.InvalidateCalls(), 1);
    EXPECT_EQ(label->GetText(), u"份数 ");
}

// States without their own bitmap fall back to the one set under 0. Hover alone shows it, hover
// with pressed shows the bitmap set under 4, and disabled shows the normal one until a bitmap is
// set under 16.
TEST_F(Controls, ButtonStateBitmapsFallBackToNormal) {
    auto* button = Add<UIImageButton>(10, 10, 78, 30);
    button->SetStateBitmap(0, kBitmapSpinNormal);
    button->SetStateBitmap(4, kBitmapSpinUpPressed);
    // Moving the fake pointer inside the button's bounds, 10,10 to 88,40, is what sets the hover
    // state.
    host.Move(20, 20);
    EXPECT_EQ(button->GetState(), kStateHover);
    EXPECT_EQ(button->GetStateBitmap(), kBitmapSpinNormal) << "hover alone shows the normal bitmap";
    host.Press(20, 20);
    EXPECT_EQ(button->GetState(), kStateHover | kStatePressed);
    EXPECT_EQ(button->GetStateBitmap(), kBitmapSpinUpPressed);
    auto dc = host.Paint();
    // The pressed bitmap's pixel (43, 2) is compared at the button's origin plus that offset, so
    // the bitmap is drawn with its top-left at the button's top-left.
    EXPECT_EQ(PixelAt(*dc, 10 + 43, 10 + 2), PixelOf(LoadBitmapResource(kBitmapSpinUpPressed), 43, 2))
        << "the pressed bitmap is what is drawn";
    host.Release(20, 20);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetStateBitmap(), kBitmapSpinNormal) << "disabled without a state-16 bitmap";
    button->SetStateBitmap(16, kBitmapSpinDisabled);
    EXPECT_EQ(button->GetStateBitmap(), kBitmapSpinDisabled);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetState() & kStateDisabled, 0);
}

// Each click toggles the check and reports the new value, so three clicks from unchecked give
// true, false, true.
TEST_F(Controls, CheckBoxFlipsOnEachPressAndReports) {
    ValueLog log;
    auto* box = Add<UICheckBox>(10, 10, 20, 20);
    box->SetStateBitmap(0, kBitmapSpinNormal);
    box->SetStateBitmap(8, kBitmapSpinAtMaximum);
    box->SetOnCheckChangedListener(&log);
    host.Move(15, 15);
    host.Click(15, 15);
    host.Click(15, 15);
    host.Click(15, 15);
    EXPECT_EQ(log.checks, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(box->IsChecked());
    // After the clicks the pointer is still over the box, so the state is checked plus hover and
    // never pressed. The bitmap shown is the one set under 8.
    EXPECT_EQ(box->GetState(), kStateChecked | kStateHover) << "never the pressed bit";
    EXPECT_EQ(box->GetStateBitmap(), kBitmapSpinAtMaximum);
    // Changes through SetChecked do not reach the listener, so the log keeps its three entries.
    box->SetChecked(false);
    EXPECT_EQ(log.checks.size(), 3u) << "setting from code tells nobody";
}

TEST_F(Controls, RadioGroupKeepsOneCheckedAndReportsChangesOnly) {
    ValueLog log;
    auto* group = Add<UIRadioGroup>(0, 0, 300, 40);
    group->SetOnCheckIndexChangedListener(&log);
    std::vector<UIRadioButton*> buttons;
    // The label counts as a child but not as a radio button, so reported indices count radio
    // buttons only. The button at x 100 is index 2, not 3.
    group->AddChild(new UILabel(&manager));  // not a radio button: accepted, not registered
    for (int i = 0; i < 3; ++i) {
        auto* b = new UIRadioButton(&manager);
        b->SetBounds(i * 50, 0, 40, 40);
        group->AddChild(b);
        buttons.push_back(b);
    }
    EXPECT_EQ(group->GetChildCount(), 4);
    // A click at (110, 10) hits buttons[2], spanning x 100 to 140. Clicking it again while checked
    // reports nothing, so the log holds only 2, then 0.
    host.Click(110, 10);
    host.Click(110, 10);  // already checked: nothing
    host.Click(10, 10);
    EXPECT_EQ(log.indices, (std::vector<int>{2, 0}));
    EXPECT_TRUE(buttons[0]->IsChecked());
    EXPECT_FALSE(buttons[2]->IsChecked());
    // SetCheckedIndex moves the check, unchecking button 0, without notifying the listener.
    group->SetCheckedIndex(1);
    EXPECT_EQ(group->GetSelectedIndex(), 1);
    EXPECT_TRUE(buttons[1]->IsChecked());
    EXPECT_FALSE(buttons[0]->IsChecked());
    EXPECT_EQ(log.indices.size(), 2u) << "SetCheckedIndex tells nobody";

    // Deleting buttons[1] directly leaves two radio buttons. The one at x 100 is then index 1
    // among those remaining, and clicking it selects index 1.
    delete buttons[1];  // a registered button deleted on its own
    host.Click(110, 10);
    EXPECT_EQ(group->GetSelectedIndex(), 1) << "index among the remaining buttons";
    // With no radio button left, the selected index is -1.
    group->DeleteChildren();
    EXPECT_EQ(group->GetSelectedIndex(), -1);
}

TEST_F(Controls, SpinBoxKeystrokes) {
    struct Row {
        int minimum, maximum, start;
        std::vector<int> keys;
        int raw;        // value after the keys
        int committed;  // value after the focus leaves
        const char* why;
    };
    using namespace win;
    // A digit is accepted only if value * 10 + digit stays within the maximum without overflowing
    // int. For example, 1000 then 0 gives 10000, exactly the maximum; 2000 * 10 = 20000 is
    // refused; 214748364 * 10 + 7 = 2147483647 is accepted; 214748365 * 10 = 2147483650 is
    // refused. Backspace drops the last digit, and a raw value of -1 marks an empty field.
    const Row rows[] = {
        {1, 10000, 1000, {'0'}, 10000, 10000, "1000 then 0 is 10000"},
        {1, 10000, 1000, {'0', '5'}, 10000, 10000, "at the maximum further digits are ignored"},
        {1, 10000, 2000, {'0'}, 2000, 2000, "20000 would exceed the maximum: refused"},
        {1, 10000, 7, {VK_BACK}, -1, 1, "Backspace on one digit empties; leaving commits the minimum"},
        {1, 10000, 123, {VK_BACK, VK_NUMPAD0 + 4}, 124, 124, "Backspace drops the last digit; keypad digits"},
        {0, 100, 5, {VK_BACK, VK_BACK, '4', '2'}, 42, 42, "typing into the empty field"},
        {0, 2147483647, 214748364, {'7'}, 2147483647, 2147483647, "no overflow next to INT_MAX"},
        {0, 2147483647, 214748365, {'0'}, 214748365, 214748365, "a product above INT_MAX is refused"},
        {0, 100, 5, {'A', VK_LEFT}, 5, 5, "other keys change nothing"},
    };
    for (const Row& r : rows) {
        ValueLog log;
        auto* spin = Add<UINumericUpDown>(10, 10, 78, 30);
        spin->SetMinimum(r.minimum);
        spin->SetMaximum(r.maximum);
        spin->SetValue(r.start);
        spin->SetOnValueChangedListener(&log);
        // (15, 20) lies inside the spin box placed at 10,10 with size 78 x 30. The row asserts
        // that a click there focuses it and starts editing.
        host.Click(15, 20);  // the text field: focus, editing
        ASSERT_TRUE(spin->IsEditing()) << r.why;
        // While the box has focus, KeyDown reports every key as taken, including 'A' and the arrow
        // keys, which leave the value unchanged.
        for (int k : r.keys) EXPECT_TRUE(host.KeyDown(k)) << "a focused spin box takes every key: " << r.why;
        EXPECT_EQ(spin->GetRawValue(), r.raw) << r.why;
        // Clicking the root at (250, 150), outside the spin box, moves the focus away; leaving
        // commits the raw value, and an empty field becomes the minimum (7, Backspace, then leave
        // gives 1).
        host.Click(250, 150);  // elsewhere on the root: the focus moves
        EXPECT_FALSE(spin->IsEditing()) << r.why;
        EXPECT_EQ(spin->GetRawValue(), r.committed) << r.why;
        // The listener hears exactly one value, the committed one, only when it differs from the
        // start; otherwise nothing.
        EXPECT_EQ(log.values, r.committed == r.start ? std::vector<int>{} : std::vector<int>{r.committed})
            << r.why;
        // Each row's spin box is deleted before the next row adds a new one at the same bounds, so
        // only one box occupies them at a time.
        delete spin;
    }
}

// The spin box is only positioned, so it keeps its default size and minimum. Typing '2' gives 12,
// one notification on Enter, and the focus stays. After the parent is disabled, KeyDown returns
// false and the value stays at 12.
TEST_F(Controls, SpinBoxEnterCommitsAndDisabledDialogTakesNoDigits) {
    ValueLog log;
    auto* dialog = Add<UIControl>(0, 0, 200, 100);
    auto* spin = new UINumericUpDown(&manager);
    spin->SetPosition(10, 10);
    dialog->AddChild(spin);
    spin->SetOnValueChangedListener(&log);
    host.Click(15, 20);
    host.KeyDown('2');
    host.KeyDown(win::VK_RETURN);
    EXPECT_EQ(log.values, std::vector<int>{12});
    EXPECT_EQ(manager.GetFocused(), spin) << "Enter commits without losing the focus";
    dialog->SetEnabled(false);
    EXPECT_FALSE(host.KeyDown('3'));
    EXPECT_EQ(spin->GetRawValue(), 12);
}

// The increment button sits at x 40 and the decrement button at x 60 of the 78-wide box. Steps
// stop at the maximum: from 2, two increments give 3 and then nothing.
TEST_F(Controls, SpinBoxButtonsStepWithinTheRangeAndPickTheSkin) {
    ValueLog log;
    auto* spin = Add<UINumericUpDown>(0, 0, 78, 30);
    spin->SetMinimum(0);
    spin->SetMaximum(3);
    spin->SetValue(2);
    spin->SetOnValueChangedListener(&log);
    auto increment = [&] { host.Click(40, 15); };
    auto decrement = [&] { host.Click(60, 15); };
    increment();
    increment();  // at the maximum: nothing
    EXPECT_EQ(spin->GetValue(), 3);
    auto dc = host.Paint();
    Gdiplus::Bitmap* atMax = LoadBitmapResource(kBitmapSpinAtMaximum);
    ASSERT_NE(atMax, nullptr);
    // Pixel (43, 13) differs between the at-maximum and normal bitmaps, so a match here shows the
    // at-maximum skin is drawn and not merely a coincidence.
    EXPECT_EQ(PixelAt(*dc, 43, 13), PixelOf(atMax, 43, 13)) << "the at-maximum skin is drawn";
    EXPECT_NE(PixelOf(atMax, 43, 13), PixelOf(LoadBitmapResource(kBitmapSpinNormal), 43, 13));
    host.Click(250, 150);  // losing the focus reports the stepped value once more
    // The first 3 comes from the step and the second from losing the focus; the ignored second
    // increment adds nothing.
    EXPECT_EQ(log.values, (std::vector<int>{3, 3}));
    decrement();
    EXPECT_EQ(log.values, (std::vector<int>{3, 3, 2}));
}

// The caret is visible right after the click and still visible after exactly 500 ms; it hides only
// once more than 500 ms have passed.
TEST_F(Controls, SpinBoxCaretBlinksAfter500ms) {
    auto* spin = Add<UINumericUpDown>(0, 0, 78, 30);
    host.Click(10, 15);
    ASSERT_TRUE(spin->IsCaretVisible());
    host.Tick(500);
    EXPECT_TRUE(spin->IsCaretVisible());
    host.Tick(1);
    EXPECT_FALSE(spin->IsCaretVisible());
}

// The bitmap's height, 15, equals the destination height, so rows copy one to one and only the
// columns are split and stretched.
TEST(BitmapHelpers, NineGridKeepsCornersAndStretchesTheMiddle) {
    Gdiplus::Bitmap* thumb = LoadBitmapResource(kBitmapScrollThumb);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->GetWidth(), 16u);
    ASSERT_EQ(thumb->GetHeight(), 15u);
    const RECT centre{4, 4, 8, 8};
    const RECT dest{10, 5, 110, 20};  // 100 x 15
    gdi::CDC viaDc(120, 30);
    // The device-context path and the GDI+ path are drawn separately and then checked against the
    // same expected pixels.
    DrawBitmapResourceNineGrid(&viaDc, &dest, &centre, kBitmapScrollThumb);
    gdi::CDC viaGdiplus(120, 30);
    DrawScrollThumbGdiplus(viaGdiplus.GetGraphics(), &dest, &centre);
    for (gdi::CDC* dc : {&viaDc, &viaGdiplus}) {
        // Columns split at 4 and 8: the left corner is 4 px, the right one 8 px
        // (to the bitmap's width 16), the middle 4 source columns span 88 px.
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(*dc, dest.left + x, dest.top + y), PixelOf(thumb, x, y))
                    << "left " << x << "," << y;
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(PixelAt(*dc, dest.right - 8 + x, dest.top + y), PixelOf(thumb, 8 + x, y))
                    << "right " << x << "," << y;
            EXPECT_EQ(PixelAt(*dc, dest.left + 4, dest.top + y), PixelOf(thumb, 4, y));
            // The middle's last destination column, 4 + 87, maps to source column 7, the last
            // column before the right corner.
            EXPECT_EQ(PixelAt(*dc, dest.left + 4 + 87, dest.top + y), PixelOf(thumb, 7, y));
        }
        // Pixels just left of and just right of dest stay white, so nothing spills beyond the
        // destination rectangle.
        EXPECT_EQ(PixelAt(*dc, dest.left - 1, dest.top), 0xFFFFFFu) << "nothing outside dest";
        EXPECT_EQ(PixelAt(*dc, dest.right, dest.top), 0xFFFFFFu);
    }
}

TEST(BitmapHelpers, NaturalSizeStretchAndMissingIds) {
    gdi::CDC dc(100, 40);
    RECT at{5, 5, 6, 6};  // only the top-left counts
    // DrawBitmapResource uses only the rectangle's top-left and draws at the bitmap's own size.
    // Pixel (30, 29) lands at (35, 34), and x 36, one past the 31-pixel width, stays white.
    DrawBitmapResource(&dc, &at, kBitmapSpinFocusFrame);
    Gdiplus::Bitmap* frame = LoadBitmapResource(kBitmapSpinFocusFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 31u);
    EXPECT_EQ(PixelAt(dc, 5, 5), PixelOf(frame, 0, 0));
    EXPECT_EQ(PixelAt(dc, 35, 34), PixelOf(frame, 30, 29));
    EXPECT_EQ(PixelAt(dc, 36, 20), 0xFFFFFFu);
    RECT big{40, 0, 100, 40};
    // StretchBitmapResource fits the whole rectangle, so its bottom-right pixel (99, 39) takes the
    // source's pixel (30, 29).
    StretchBitmapResource(&dc, &big, kBitmapSpinFocusFrame);
    EXPECT_EQ(PixelAt(dc, 99, 39), PixelOf(frame, 30, 29));
    RECT any{0, 0, 10, 10};
    // An id with no bitmap makes LoadBitmapResource return null, and stretching it draws nothing.
    StretchBitmapResource(&dc, &any, 65000);  // no such bitmap: nothing, no crash
    EXPECT_EQ(LoadBitmapResource(65000), nullptr);
}
