// The properties pane docked in a frame beside a design canvas under Xvfb: an
// element is selected, values are typed into the grid with synthesized keys,
// and the label changes (or, for a refused value, the row shows the label's
// value again). Writes artifacts/properties_pane.png.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/propgrid/manager.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "core/DShapes.h"
#include "core/DText.h"
#include "editors/FontUnits.h"
#include "editors/wx/PropertiesWnd.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"
#include "ui/tests/TestPaper.h"

bool XWheelNotch(bool up);  // ui/tests/XWheel.cpp

namespace {

using namespace tarnok;
using tarnok::test::LabelPaper;

using wxtest::Pump;

// The document's answer to a change: it refreshes the pane from inside the
// grid's change event, which must not rebuild the grid there and then.
struct DocumentListener : OnPropetiesChangedListener {
    CPropertiesWnd* pane = nullptr;
    UIBaseCanvas* canvas = nullptr;
    int calls = 0;
    int rebuiltInside = 0;
    void OnPropetiesChanged(UIControl*) override {
        ++calls;
        const int before = pane->RebuildCount();
        pane->ShowElementProperties(*canvas, canvas->FirstSelected());
        rebuiltInside += pane->RebuildCount() - before;
    }
};

class PaneWindow : public ::testing::Test {
protected:
    DocumentListener document;
    wxFrame* frame = nullptr;
    wxAuiManager aui;
    framework::UIHostPanel* view = nullptr;
    UIManager manager;
    UICanvas* canvas = nullptr;
    CPropertiesWnd* pane = nullptr;
    DBox* box = nullptr;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(1000, 640));
        aui.SetManagedWindow(frame);
        view = new framework::UIHostPanel(frame, wxID_ANY,
                                          framework::UIHostPanelOptions{.timerMilliseconds = 0});
        manager.SetHostWindow(view);
        canvas = new UICanvas(&manager);
        manager.SetRoot(canvas);
        DPaper paper = LabelPaper(6000, 4000, u"label");
        paper.language = u"ZPLII";
        canvas->NewLabel(paper);
        auto b = std::make_unique<DBox>(&canvas->paper, POINT{500, 500}, POINT{3500, 2500});
        box = b.get();
        canvas->elements[box->id] = std::move(b);
        canvas->SelectOnly(box);

        pane = new CPropertiesWnd(frame, canvas);
        pane->SetScreenDpi(96);
        document.pane = pane;
        document.canvas = canvas;
        canvas->listeners.properties = &document;
        aui.AddPane(view, wxAuiPaneInfo().Name("view").CenterPane());
        aui.AddPane(pane, wxAuiPaneInfo()
                              .Name("properties")
                              .Caption(wxString::FromUTF8("属性"))
                              .Right()
                              .BestSize(340, 600)
                              .MinSize(340, 300));
        aui.Update();
        frame->Show();
        frame->Raise();
        Pump(300);
    }
    void TearDown() override {
        aui.UnInit();
        canvas->listeners.properties = nullptr;
        manager.SetHostWindow(nullptr);
        manager.SetRoot(nullptr);
        delete canvas;
        frame->Destroy();
        Pump(100);
    }

    // Waits for the deferred rebuild that follows a refresh or a change.
    void WaitForRebuild(int after) {
        for (int i = 0; i < 100 && pane->RebuildCount() <= after; ++i) Pump(20);
        ASSERT_GT(pane->RebuildCount(), after);
    }

    // Types into a row's editor the way a user does and presses Enter.
    void TypeInto(const std::u16string& key, const char* text) {
        wxPGProperty* p = pane->PropertyOf(key);
        ASSERT_NE(p, nullptr);
        wxPropertyGrid* grid = pane->Grid()->GetGrid();
        grid->SelectProperty(p, true);
        Pump(100);
        auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        ASSERT_NE(editor, nullptr);
        wxtest::FocusInto(editor);  // keys sent before the editor has the focus are lost
        editor->SelectAll();
        const int before = pane->RebuildCount();
        wxUIActionSimulator sim;
        sim.Text(text);
        sim.Char(WXK_RETURN);
        Pump(100);
        WaitForRebuild(before);
        Pump(100);
    }

    std::string Shown(const std::u16string& key) {
        wxPGProperty* p = pane->PropertyOf(key);
        return p ? std::string(p->GetValueAsString().utf8_str()) : std::string("<no row>");
    }

    void Screenshot(const std::string& name) {
        EXPECT_TRUE(wxtest::SaveShot(frame, name + ".png").IsOk()) << name;
    }
};

TEST_F(PaneWindow, AValueTypedIntoTheGridChangesTheLabel) {
    pane->ShowElementProperties(*canvas, box);
    WaitForRebuild(0);
    EXPECT_EQ(pane->ElementList()->GetCount(), 2u);
    EXPECT_EQ(pane->ElementList()->GetStringSelection().utf8_str(), std::string("纸张"));
    EXPECT_EQ(Shown(u"大小.宽度"), "30.00");

    const size_t steps = canvas->history.size();
    TypeInto(u"大小.宽度", "45.5");
    EXPECT_EQ(box->width, 4550);
    EXPECT_EQ(canvas->history.size(), steps + 1);
    EXPECT_EQ(Shown(u"大小.宽度"), "45.50");
    EXPECT_EQ(document.calls, 1);
    EXPECT_EQ(document.rebuiltInside, 0);

    // A width the canvas refuses leaves the label alone and the row shows it again.
    TypeInto(u"大小.宽度", "0");
    EXPECT_EQ(box->width, 4550);
    EXPECT_EQ(canvas->history.size(), steps + 1);
    EXPECT_EQ(Shown(u"大小.宽度"), "45.50");

    // The corner radius is clamped by the canvas, and the row follows.
    TypeInto(u"圆角", "15");
    EXPECT_EQ(box->cornerRadius, 1000);
    EXPECT_EQ(Shown(u"圆角"), "10.00");
    Screenshot("properties_pane");

    // The alphabetic view orders the top-level rows by name; the grouped view
    // goes back to the list's order.
    pane->SetAlphabetic(true);
    wxPGProperty* first =
        static_cast<wxPropertyGridInterface*>(pane->Grid()->GetGrid())->GetFirst(wxPG_ITERATE_VISIBLE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLabel().utf8_str(), std::string("位置"));  // U+4F4D sorts first
    pane->SetAlphabetic(false);
    first = static_cast<wxPropertyGridInterface*>(pane->Grid()->GetGrid())->GetFirst(wxPG_ITERATE_VISIBLE);
    EXPECT_EQ(first->GetLabel().utf8_str(), std::string("编号"));
}

TEST_F(PaneWindow, ThePaperListTakesAPickedOptionAndChoosingAnElementSelectsIt) {
    canvas->SelectOnly(nullptr);
    pane->ShowPaperProperties(*canvas);
    WaitForRebuild(0);
    EXPECT_EQ(Shown(u"语言"), "ZPLII");
    wxPGProperty* texture = pane->PropertyOf(u"底纹");
    ASSERT_NE(texture, nullptr);
    const int before = pane->RebuildCount();
    // Picking an option, as the drop-down does: the grid's change event follows.
    pane->Grid()->GetGrid()->ChangePropertyValue(texture, 2);
    WaitForRebuild(before);
    EXPECT_EQ(canvas->paper.texture, 2);
    EXPECT_EQ(Shown(u"底纹"), "布纹");

    pane->ElementList()->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, CPropertiesWnd::kElementList);
    chosen.SetInt(1);
    chosen.SetEventObject(pane->ElementList());
    pane->ElementList()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(canvas->FirstSelected(), box);
}

TEST_F(PaneWindow, TheWheelOverTheClosedElementListChangesNothing) {
    canvas->SelectOnly(nullptr);
    pane->ShowPaperProperties(*canvas);
    WaitForRebuild(0);
    wxChoice* list = pane->ElementList();
    ASSERT_EQ(list->GetCount(), 2u);
    wxRect r = list->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    list->SetFocus();
    Pump(100);
    ASSERT_TRUE(XWheelNotch(false));
    ASSERT_TRUE(XWheelNotch(false));
    Pump(200);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(canvas->FirstSelected(), nullptr);
}

TEST_F(PaneWindow, TheFontButtonAndATypedColourReachTheText) {
    auto t = DLabel::Create(&canvas->paper, kElementSingleLine);
    t->width = 3000;
    t->height = 800;
    t->content = u"text";
    t->font = DefaultModelFont();
    t->Relayout(false);
    DLabel* text = t.get();
    canvas->elements[text->id] = std::move(t);
    canvas->SelectOnly(text);

    // The font dialog answers 12 points, as pixels at the pane's 96 DPI.
    int dialogs = 0;
    editors::WxDialogServices services;
    services.chooseFont = [&](wxWindow*, win::LOGFONTW& font, int dpi) {
        ++dialogs;
        EXPECT_EQ(font.lfHeight, -editors::PointsToPixels(9, dpi));  // the text's 9 points
        font.lfHeight = -editors::PointsToPixels(12, dpi);
        return true;
    };
    pane->SetServices(services);
    pane->ShowElementProperties(*canvas, text);
    WaitForRebuild(0);
    EXPECT_EQ(Shown(u"字体"), "宋体(9pt)");

    wxPropertyGrid* grid = pane->Grid()->GetGrid();
    grid->SelectProperty(pane->PropertyOf(u"字体"), true);
    Pump(100);
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    const int before = pane->RebuildCount();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    WaitForRebuild(before);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(text->font.lfHeight, 423);  // 12 points in hundredths of a millimetre
    EXPECT_EQ(Shown(u"字体"), "宋体(12pt)");

    TypeInto(u"颜色.字体颜色", "#FF0000");
    EXPECT_EQ(text->textColor, 0x0000FFu);
    EXPECT_EQ(Shown(u"颜色.字体颜色"), "#FF0000");
    TypeInto(u"颜色.字体颜色", "red");
    EXPECT_EQ(text->textColor, 0x0000FFu);
    EXPECT_EQ(Shown(u"颜色.字体颜色"), "#FF0000");
    Screenshot("properties_pane_text");
}

}  // namespace
