// The wx host window with a real toolkit tree under Xvfb: synthesized clicks,
// wheel notches and keys arrive with the codes the tree expects, a dialog host
// keeps Enter from the default button, and a screenshot is written as an
// artifact (build/.../artifacts/ui_host_panel.png).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "platform/win/System.h"
#include "platform/win/VirtualKeys.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

using namespace tarnok;
using wxtest::Pump;
using wxtest::PumpUntil;

// Every call is wrapped in ASSERT_TRUE, so a false return stops the test before it waits for wheel
// deltas that would never come.
bool XWheelNotch(bool up);  // tests/XWheel.cpp

namespace {

// A control that keeps what reached it.
class Recorder : public UIControl {
public:
    // Logs each mouse callback's point, each wheel delta and point, each key with its shift value
    // and each character. The wheel, key and char handlers all return true.
    explicit Recorder(UIBaseManager* m) : UIControl(m) {}
    struct Key {
        int key, shift;
    };
    std::vector<POINT> downs, ups, clicks;
    std::vector<int> wheelDeltas;
    std::vector<POINT> wheelPoints;
    std::vector<Key> keys;
    std::vector<int> chars;
    // The letters record the order of mouse callbacks, so a double click can be checked as one
    // string such as "duc2u".
    std::string sequence;  // d(own) u(p) c(lick) 2 (double click)
    void OnMouseDown(POINT* p) override {
        downs.push_back(*p);
        sequence += 'd';
    }
    void OnMouseUp(POINT* p) override {
        ups.push_back(*p);
        sequence += 'u';
    }
    void OnClick(POINT* p) override {
        clicks.push_back(*p);
        sequence += 'c';
    }
    void OnDoubleClick(POINT*) override { sequence += '2'; }
    std::vector<DWORD> ticks;
    // Keeps the tick value passed with each timer call; the timer test compares these with each
    // other and with win::GetTickCount.
    void OnTimer(int, DWORD tick) override { ticks.push_back(tick); }
    bool OnMouseWheel(int, int delta, POINT* p) override {
        wheelDeltas.push_back(delta);
        wheelPoints.push_back(*p);
        return true;
    }
    bool OnKeyDown(int key, int shift) override {
        // Shift itself is skipped, so Shift+a leaves one entry, {'A', 0x8000}, with no separate
        // Shift key.
        if (key != win::VK_SHIFT) keys.push_back({key, shift});
        return true;
    }
    bool OnChar(int ch) override {
        chars.push_back(ch);
        return true;
    }
};

// The Recorder covers 20,20 to 180,120, left of every other control at x 200 and beyond. The
// points the tests press at, such as (50, 60), (60, 60) and (120, 100), therefore reach it.
class HostPanel : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "toolkit host", wxPoint(0, 0), wxSize(420, 320));
        panel = new framework::UIHostPanel(frame, wxID_ANY,
                                           framework::UIHostPanelOptions{.timerMilliseconds = 100});
        manager.SetHostWindow(panel);
        root = new UIControl(&manager);
        root->SetBackgroundColour(0xF0F0F0);
        manager.SetRoot(root);
        target = new Recorder(&manager);
        target->SetBounds(20, 20, 160, 100);
        target->SetBackgroundColour(0xD77800);  // blue
        target->SetBorder(1, 0x404040);
        root->AddChild(target);
        auto* label = new UILabel(&manager);
        label->SetBounds(200, 20, 180, 30);
        label->SetAlignment(0x04 | 0x20);
        label->SetText(u"打印份数 Copies");
        root->AddChild(label);
        auto* spin = new UINumericUpDown(&manager);
        spin->SetPosition(200, 70);
        spin->SetMaximum(999);
        spin->SetValue(12);
        root->AddChild(spin);
        auto* box = new UICheckBox(&manager);
        box->SetBounds(200, 120, 78, 30);
        box->SetStateBitmap(0, 13438);
        root->AddChild(box);
        wide = new UINumericUpDown(&manager);
        wide->SetPosition(200, 170);
        wide->SetMaximum(99999999);
        wide->SetValue(1234567);  // wider than the field: its last 24 px show
        root->AddChild(wide);
        frame->Show();
        frame->Raise();
        // Waits until the panel is on screen and has painted at least once before any synthesized
        // input is sent.
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen() && panel->PaintCount() > 0; }));
        wxtest::FocusInto(panel);  // keys sent before the panel has the focus are lost
    }
    // Detaches host and root from the manager before deleting the root. The pump afterwards lets
    // the toolkit process the frame's Destroy, which wx carries out later in the event loop rather
    // than at once.
    void TearDown() override {
        manager.SetHostWindow(nullptr);
        manager.SetRoot(nullptr);
        delete root;
        frame->Destroy();
        Pump(50);
    }
    // wxUIActionSimulator moves the real pointer in screen coordinates, so client points are
    // converted through the panel's own wxWindow mapping.
    wxPoint Screen(int x, int y) { return panel->wxWindow::ClientToScreen(wxPoint(x, y)); }

    wxFrame* frame = nullptr;
    framework::UIHostPanel* panel = nullptr;
    UIManager manager;
    UIControl* root = nullptr;
    Recorder* target = nullptr;
    UINumericUpDown* wide = nullptr;
};

}  // namespace

TEST_F(HostPanel, ClicksWheelAndKeysArriveAsTheTreeExpects) {
    ASSERT_GT(panel->GetClientSize().x, 300) << "the panel fills the frame";
    EXPECT_EQ(root->GetWidth(), panel->GetClientSize().x) << "size reaches the root";
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(50, 60));
    Pump(50);
    // One real click at client (50, 60) gives the Recorder a down, an up and a click, with points
    // in panel client coordinates, and moves the manager's focus to it.
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return target->clicks.size() == 1; }));
    EXPECT_EQ(target->downs[0], (POINT{50, 60})) << "client coordinates";
    EXPECT_EQ(manager.GetFocused(), target);

    // The pointer is still at (50, 60), so both notches reach the Recorder with signed deltas of
    // 120 per notch.
    ASSERT_TRUE(XWheelNotch(true));
    ASSERT_TRUE(XWheelNotch(false));
    ASSERT_TRUE(PumpUntil([&] { return target->wheelDeltas.size() == 2; }));
    EXPECT_EQ(target->wheelDeltas[0], 120) << "one notch up";
    EXPECT_EQ(target->wheelDeltas[1], -120) << "one notch down: signed";
    EXPECT_EQ(target->wheelPoints[0], (POINT{50, 60})) << "wheel point in client coordinates";

    sim.Char('7');
    sim.Char('a', wxMOD_SHIFT);
    sim.Char(WXK_LEFT);
    sim.Char(WXK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return target->keys.size() == 4; }));
    // The extra pump gives the character events time to arrive after the four keys before the
    // chars are checked.
    Pump(50);
    std::vector<std::pair<int, int>> keys;
    for (auto& k : target->keys) keys.emplace_back(k.key, k.shift);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{
                        {'7', 0}, {'A', 0x8000}, {win::VK_LEFT, 0}, {win::VK_BACK, 0}}));
    ASSERT_GE(target->chars.size(), 2u);
    EXPECT_EQ(target->chars[0], '7');
    EXPECT_EQ(target->chars[1], 'A');

    // Press inside, release outside: no second click.
    sim.MouseMove(Screen(60, 60));
    Pump(50);
    sim.MouseDown();
    Pump(50);
    sim.MouseMove(Screen(300, 250));
    Pump(50);
    sim.MouseUp();
    // The press was inside the Recorder and the release at (300, 250) outside it. The up still
    // arrives, making two, but no second click is reported.
    ASSERT_TRUE(PumpUntil([&] { return target->ups.size() == 2; }));
    EXPECT_EQ(target->clicks.size(), 1u);

    target->sequence.clear();
    sim.MouseMove(Screen(120, 100));  // away from the last press: a fresh double click
    Pump(50);
    sim.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return target->sequence.find('2') != std::string::npos; }));
    Pump(100);
    // On a double click the second press arrives as '2' instead of 'd': down, up, click, double
    // click, up.
    EXPECT_EQ(target->sequence, "duc2u") << "as a double click arrives on Windows";
}

TEST_F(HostPanel, PaintsThroughOneOffscreenFrameAndWritesAScreenshot) {
    wxUIActionSimulator sim;
    // (205, 185) is inside the wide spin box placed at (200, 170), so the click focuses it and
    // starts editing.
    sim.MouseMove(Screen(205, 185));  // into the wide spin box's field: editing, caret on
    Pump(50);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return manager.GetFocused() == wide; }));
    const int before = panel->PaintCount();
    panel->Refresh();
    panel->Update();
    ASSERT_TRUE(PumpUntil([&] { return panel->PaintCount() > before; }));
    gdi::CDC* last = panel->LastFrame();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetWidth(), panel->GetClientSize().x);
    // The caret's blink repaints a part of the panel; the frame keeps the rest.
    const int full = panel->PaintCount();
    // With the caret on and a 100 ms timer, the blink triggers further paints; the wait is for one
    // after the full repaint.
    ASSERT_TRUE(PumpUntil([&] { return panel->PaintCount() > full; }));
    Gdiplus::Color c;
    last = panel->LastFrame();
    last->GetBitmap()->GetPixel(60, 60, &c);
    // In COLORREF byte order 0xD77800 has red 0x00, green 0x78 and blue 0xD7, the three values the
    // screen checks below expect at the same point.
    EXPECT_EQ(c.ToCOLORREF(), 0xD77800u);

    // What is on the screen is the frame, copied 1:1 (once X has shown the paint).
    wxImage image;
    // The wait's result is not asserted; if the screen never shows the colour, the three
    // expectations below report which channel differs.
    PumpUntil([&] {
        image = wxtest::ScreenImage(panel);
        return image.GetRed(60, 60) == 0x00 && image.GetBlue(60, 60) == 0xD7;
    });
    EXPECT_EQ(image.GetRed(60, 60), 0x00);
    EXPECT_EQ(image.GetGreen(60, 60), 0x78);
    EXPECT_EQ(image.GetBlue(60, 60), 0xD7);
    const std::string path = wxtest::ArtifactPath("ui_host_panel.png");
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

TEST_F(HostPanel, TimerTicksInMilliseconds) {
    ASSERT_TRUE(PumpUntil([&] { return target->ticks.size() >= 3; }));
    // Compares the second and third ticks, leaving out the first interval, and requires at least
    // 90 ms for a 100 ms timer.
    DWORD step = target->ticks[2] - target->ticks[1];
    EXPECT_GE(step, 90u) << "a 100 ms timer";
    EXPECT_LT(step, 2000u);
    // The subtraction is done in DWORD, so the difference stays correct even if the tick counter
    // wraps between the two readings.
    EXPECT_LT(DWORD(win::GetTickCount() - target->ticks.back()), 2000u) << "the tick is the system's";
}

TEST_F(HostPanel, ClipboardKeepsBytesByFormat) {
    // The bytes include 0 and 0xFF, so the custom format is checked to return arbitrary bytes
    // unchanged.
    const std::vector<uint8_t> label{'V', 'M', 'Q', 0, 1, 2, 0xFF};
    ASSERT_TRUE(panel->SetClipboardData("QOV VMQData", label));
    EXPECT_TRUE(panel->HasClipboardFormat("QOV VMQData"));
    EXPECT_FALSE(panel->HasClipboardFormat("QOV Other"));
    std::vector<uint8_t> back;
    ASSERT_TRUE(panel->GetClipboardData("QOV VMQData", back));
    EXPECT_EQ(back, label);
    const std::string text = "标签 label";
    ASSERT_TRUE(panel->SetClipboardData("text/plain", std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_TRUE(panel->GetClipboardData("text/plain", back));
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
    // Setting plain text replaces the clipboard's contents, so the custom format is no longer
    // there.
    EXPECT_FALSE(panel->GetClipboardData("QOV VMQData", back)) << "replaced by the text";

    // Asked again while the clipboard is open (a menu update inside the nested
    // loop of a clipboard wait): busy, never opened twice.
    static int asserts = 0;
    // wxSetAssertHandler takes a plain function pointer, so the handler is a capture-free lambda
    // and counts into a static. Any wx assertion raised while the clipboard is held open shows up
    // in the count.
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    // Holding the clipboard open here makes each panel call find it busy; all three return false
    // without opening it again.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(panel->HasClipboardFormat("text/plain"));
    EXPECT_FALSE(panel->GetClipboardData("text/plain", back));
    EXPECT_FALSE(panel->SetClipboardData("text/plain", back));
    wxTheClipboard->Close();
    // The previous handler is restored before the final checks, so later assertions go back to
    // normal handling.
    wxSetAssertHandler(previous);
    EXPECT_EQ(asserts, 0);
    EXPECT_TRUE(panel->HasClipboardFormat("text/plain")) << "the text is still there";
}

TEST_F(HostPanel, CursorShapeStaysDuringADrag) {
    // The shape is set before the press; the test checks it is still reported while the press
    // holds the mouse capture.
    panel->SetCursor(framework::CursorShape::SizeNWSE);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(50, 60));
    Pump(50);
    sim.MouseDown();
    Pump(50);
    sim.MouseMove(Screen(250, 200));
    EXPECT_TRUE(PumpUntil([&] { return target->downs.size() == 1 && panel->HasCapture(); }))
        << "a press captures the mouse";
    EXPECT_EQ(panel->GetCursorShape(), framework::CursorShape::SizeNWSE);
    EXPECT_TRUE(panel->GetCursor().IsOk());
    sim.MouseUp();
    // Releasing the button delivers the up and gives the capture back.
    EXPECT_TRUE(PumpUntil([&] { return target->ups.size() == 1 && !panel->HasCapture(); }));
}

// With dialogKeys set, Enter, Home, Down and '5' all reach the tree as keys; only Enter and '5'
// also arrive as characters. The focus stays on the panel, and the default OK button is never
// pressed.
TEST(HostPanelDialog, EnterReachesTheTreeAndNeverTheDefaultButton) {
    wxDialog dialog(nullptr, wxID_ANY, "dialog host", wxPoint(0, 0), wxSize(300, 200));
    auto* panel =
        new framework::UIHostPanel(&dialog, wxID_ANY, framework::UIHostPanelOptions{.dialogKeys = true});
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    sizer->Add(ok, 0);
    dialog.SetSizer(sizer);
    ok->SetDefault();
    bool okPressed = false;
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { okPressed = true; });
    UIManager manager;
    manager.SetHostWindow(panel);
    auto* root = new Recorder(&manager);
    manager.SetRoot(root);
    dialog.Show();
    dialog.Layout();
    Pump(300);
    panel->SetFocus();
    Pump(100);
    wxUIActionSimulator sim;
    wxPoint p = panel->wxWindow::ClientToScreen(wxPoint(10, 10));
    sim.MouseMove(p);
    Pump(50);
    sim.MouseClick();  // as a user would: the click gives the window the keyboard
    // The wait's result is not asserted; the key checks below fail instead if the panel never got
    // the focus within 2000 ms.
    PumpUntil([&] { return wxWindow::FindFocus() == panel; }, 2000);  // keys sent before are lost
    sim.Char(WXK_RETURN);
    sim.Char(WXK_HOME);
    sim.Char(WXK_DOWN);
    sim.Char('5');
    ASSERT_TRUE(PumpUntil([&] { return root->keys.size() >= 4 && root->chars.size() >= 2; }));
    EXPECT_EQ(wxWindow::FindFocus(), panel) << "arrows do not move the dialog's focus";
    std::vector<int> keys;
    for (auto& k : root->keys) keys.push_back(k.key);
    EXPECT_EQ(keys, (std::vector<int>{win::VK_RETURN, win::VK_HOME, win::VK_DOWN, '5'}));
    EXPECT_EQ(root->chars, (std::vector<int>{'\r', '5'}));
    EXPECT_FALSE(okPressed) << "Enter must not press the default button";
    // The manager is detached before the root is deleted. The dialog lives on the stack, so it is
    // only hidden here and destroyed when the test's scope ends.
    manager.SetHostWindow(nullptr);
    manager.SetRoot(nullptr);
    delete root;
    dialog.Hide();
}

TEST(VirtualKeys, FromWxKeyCodes) {
    struct Row {
        int wx, vk;
    };
    // Lower-case letters map to their upper-case form, both Enter keys give the same 0x0D, and
    // WXK_MENU yields 0.
    const Row rows[] = {
        {'a', 'A'},
        {'Z', 'Z'},
        {'0', '0'},
        {WXK_NUMPAD7, 0x67},
        {WXK_RETURN, 0x0D},
        {WXK_NUMPAD_ENTER, 0x0D},
        {WXK_BACK, 0x08},
        {WXK_DELETE, 0x2E},
        {WXK_HOME, 0x24},
        {WXK_END, 0x23},
        {WXK_LEFT, 0x25},
        {WXK_DOWN, 0x28},
        {WXK_PAGEUP, 0x21},
        {WXK_F5, 0x74},
        {WXK_SHIFT, 0x10},
        {WXK_CONTROL, 0x11},
        {WXK_ESCAPE, 0x1B},
        {'-', 0xBD},
        {WXK_NUMPAD_ADD, 0x6B},
        {WXK_MENU, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(framework::VirtualKeyFromWx(r.wx), r.vk) << r.wx;
}
