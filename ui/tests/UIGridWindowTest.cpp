// A grid of 10,000 items in the wx host under Xvfb, scrolled as a user does:
// real wheel notches through the X server, then the scroll thumb dragged with
// the mouse. What the screen shows is checked on screenshots, which are kept
// as artifacts (ui_grid_wheel.png, ui_grid_dragged.png).

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "ui/ListAdapter.h"
#include "ui/UIBitmap.h"
#include "ui/UIGrid.h"
#include "ui/UIManager.h"

using namespace tarnok;
using wxtest::Pump;
using wxtest::PumpUntil;

bool XWheelNotch(bool up);  // tests/XWheel.cpp

namespace {

COLORREF ScreenPixel(const wxImage& image, int x, int y) {
    return win::RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class GridWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Away from the top-left corner where the other window tests open
        // theirs: the wheel and the drag go to whatever window is under the
        // pointer, and they run at the same time on one display.
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(840, 680), wxSize(420, 320));
        panel = new framework::UIHostPanel(frame, wxID_ANY,
                                           framework::UIHostPanelOptions{.timerMilliseconds = 0});
        manager.SetHostWindow(panel);
        root = new UIControl(&manager);
        root->SetBackgroundColour(0xFFFFFF);
        manager.SetRoot(root);
        grid = new UIGrid(&manager);
        grid->SetDock(DockFill);
        root->AddChild(grid);
        auto* fonts = new FontAdapter(&manager);
        for (int i = 0; i < kItems; ++i) {
            std::string name = "Item " + std::to_string(i);
            fonts->records.push_back(
                std::make_unique<LibraryItem>(LibraryItem{std::u16string(name.begin(), name.end())}));
        }
        grid->SetAdapter(fonts);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen() && panel->PaintCount() > 0; }));
        ASSERT_TRUE(PumpUntil([&] { return grid->GetWidth() == panel->GetClientSize().x; }));
    }
    void TearDown() override {
        manager.SetHostWindow(nullptr);
        manager.SetRoot(nullptr);
        delete root;
        frame->Destroy();
        Pump(50);
    }
    wxPoint Screen(int x, int y) { return panel->wxWindow::ClientToScreen(wxPoint(x, y)); }
    // Whether the last paint shows the grid as it stands: the first cell
    // bound to the first item of the first visible row.
    bool Shows(int firstRow) {
        UIControl* slot0 = grid->GetChild(0);
        return grid->GetFirstVisibleRow() == firstRow && slot0 && slot0->IsVisible() &&
               slot0->GetId() == firstRow * grid->GetColumns();
    }

    static constexpr int kItems = 10000;
    wxFrame* frame = nullptr;
    framework::UIHostPanel* panel = nullptr;
    UIManager manager;
    UIControl* root = nullptr;
    UIGrid* grid = nullptr;
};

}  // namespace

TEST_F(GridWindow, WheelNotchesAndAThumbDragScrollTheGrid) {
    ASSERT_EQ(grid->GetRows(), (kItems + 2) / 3);
    ASSERT_TRUE(grid->HasVBar());
    const int pitch = grid->GetItemHeight() + 4;

    wxUIActionSimulator sim;
    sim.MouseMove(Screen(grid->GetWidth() / 2, grid->GetHeight() / 2));
    Pump(50);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(XWheelNotch(false));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetContent().top == -360; })) << grid->GetContent().top;
    ASSERT_TRUE(XWheelNotch(true));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetContent().top == -330; }));
    const int wheelRow = 330 / pitch;
    ASSERT_GT(wheelRow, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shows(wheelRow); })) << "a paint binds the rows now in view";
    wxImage wheel = wxtest::SaveShot(panel, "ui_grid_wheel.png");
    ASSERT_TRUE(wheel.IsOk());
    Gdiplus::Color c;
    LoadBitmapResource(kBitmapScrollThumb)->GetPixel(8, 7, &c);
    const COLORREF thumbFill = c.ToCOLORREF();
    auto thumbShownAt = [&](const wxImage& image, const RECT& t) {
        return ScreenPixel(image, (t.left + t.right) / 2, (t.top + t.bottom) / 2) == thumbFill;
    };
    // The text of a cell of the row at the top of the view.
    auto textIn = [&](const wxImage& image, int row) {
        const int top = row * pitch + 2 + grid->GetContent().top, bottom = top + grid->GetItemHeight();
        for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(grid->GetViewport().bottom));
             ++y)
            for (int x = 4; x < grid->GetItemWidth(); ++x)
                if (ScreenPixel(image, x, y) == 0) return true;
        return false;
    };
    EXPECT_TRUE(thumbShownAt(wheel, grid->GetVThumb()));
    EXPECT_TRUE(textIn(wheel, wheelRow + 1));

    // Drag the thumb down by 100 pixels of track.
    const RECT thumb = grid->GetVThumb();
    ASSERT_FALSE(thumb.IsEmpty());
    const int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    sim.MouseMove(Screen(x, y));
    Pump(50);
    sim.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return grid->GetScrollState() == ScrollVThumb; }));
    for (int step = 1; step <= 4; ++step) {
        sim.MouseMove(Screen(x, y + step * 25));
        ASSERT_TRUE(PumpUntil([&] { return grid->GetVThumb().top == thumb.top + step * 25; }));
    }
    sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return grid->GetScrollState() == ScrollNone; }));
    const RECT track = grid->GetVTrack();
    const long long range = grid->GetContent().Height() - grid->GetViewport().Height();
    const int expectedTop =
        -static_cast<int>(range * (thumb.top + 100 - track.top) / (track.Height() - thumb.Height()));
    EXPECT_EQ(grid->GetContent().top, expectedTop);
    const int dragRow = -expectedTop / pitch;
    EXPECT_GT(dragRow, 1000) << "a long way down the 3,334 rows";
    ASSERT_TRUE(PumpUntil([&] { return Shows(dragRow); }));
    EXPECT_LE(grid->GetChildCount(), 3 * (grid->GetViewport().Height() / pitch + 2)) << "only cells in view";

    wxImage dragged = wxtest::SaveShot(panel, "ui_grid_dragged.png");
    ASSERT_TRUE(dragged.IsOk());
    EXPECT_EQ(ScreenPixel(dragged, x, y + 100), thumbFill) << "the thumb is drawn where it was dropped";
    EXPECT_NE(ScreenPixel(dragged, x, y), thumbFill) << "and no longer where it was";
    EXPECT_TRUE(textIn(dragged, dragRow + 1));
}
