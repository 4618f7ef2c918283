// The designer's canvas in its wx host with the real editors behind it, under
// Xvfb: a real double click on an element opens its real editor, a value is
// typed with real keys and OK clicked; the label has changed, in one undo
// step. Screenshots of the dialog and of the canvas afterwards are written as
// artifacts (build/.../artifacts/editor_factory_*.png).

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "editors/EditorIds.h"
#include "editors/ShapeEditors.h"
#include "editors/wx/WxEditorDialogFactory.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"
#include "ui/tests/TestPaper.h"

using namespace tarnok;
using tarnok::test::LabelPaper;
using wxtest::Pump;
using wxtest::PumpUntil;

namespace {

bool Screenshot(wxWindow& window, const std::string& name) {
    return wxtest::SaveShot(&window, "editor_factory_" + name + ".png").IsOk();
}

}  // namespace

TEST(EditorDialogFactoryWindow, DoubleClickOpensTheRealEditorAndOkChangesTheLabel) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "designer", wxPoint(0, 0), wxSize(700, 500));
    auto* panel = new framework::UIHostPanel(frame, wxID_ANY);
    UIManager manager;
    manager.SetHostWindow(panel);
    auto* canvas = new UICanvas(&manager);
    manager.SetRoot(canvas);
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen() && panel->PaintCount() > 0; }));

    // The dialog is driven from inside its own modal loop, as the user would.
    bool shown = false, dialogShot = false;
    std::u16string header;
    editors::WxDialogOptions options;
    options.parent = frame;
    options.screenDpi = 96;
    auto drive = [&](editors::WxDialogHost& dialog) {
        dialog.Raise();
        Pump(200);
        header = FromWx(dialog.GetTitle());
        auto* box = dynamic_cast<wxTextCtrl*>(dialog.Control(editors::ids::kLineWidth));
        ASSERT_NE(box, nullptr);
        wxtest::FocusInto(box);  // keys sent before the box has the focus are lost
        box->SelectAll();
        wxUIActionSimulator sim;
        sim.Text("1.5");
        wxtest::PumpUntil([&] { return box->GetValue() == "1.5"; }, 2000);
        dialogShot = Screenshot(dialog, "box_editor");
        // OK again while the dialog stays, should the click come before it took input.
        wxtest::ClickUntil(dialog.Control(editors::IDOK), [&] { return !dialog.IsModal(); });
    };
    options.onShown = [&](editors::WxDialogHost& dialog) {
        shown = true;
        drive(dialog);
        if (dialog.IsModal()) dialog.EndModal(editors::IDCANCEL);  // a failed step never hangs the test
    };
    {
        editors::WxEditorDialogFactory dialogs(options);
        canvas->SetDialogFactory(&dialogs);

        canvas->NewLabel(LabelPaper(6000, 4000, u"editors"));
        auto box = std::make_unique<DBox>(&canvas->paper, POINT{1000, 1000}, POINT{3500, 2500});
        DBox* raw = box.get();
        canvas->elements[raw->id] = std::move(box);
        canvas->PushUndo(kUndoAdd);
        const int steps = static_cast<int>(canvas->history.size());
        ASSERT_EQ(raw->lineWidth, 20);
        Pump(50);

        // Inside the box.
        const float s = canvas->paper.dpi / 2540.0f * canvas->zoom;
        const wxPoint inside = panel->wxWindow::ClientToScreen(
            wxPoint(canvas->viewRect.left + canvas->paperPixelRect.left + static_cast<int>(2000 * s),
                    canvas->viewRect.top + canvas->paperPixelRect.top + static_cast<int>(1750 * s)));
        wxUIActionSimulator sim;
        sim.MouseMove(inside);
        Pump(50);
        sim.MouseDblClick();
        ASSERT_TRUE(PumpUntil([&] { return shown && raw->lineWidth != 20; }, 10000))
            << "shown: " << shown << ", line width: " << raw->lineWidth;
        EXPECT_EQ(header, u"矩形向导") << "the box's own editor, not the paper wizard";
        EXPECT_TRUE(dialogShot);
        EXPECT_EQ(raw->lineWidth, 150) << "1.5 mm";
        EXPECT_EQ(static_cast<int>(canvas->history.size()), steps + 1) << "one undo step";
        EXPECT_TRUE(Screenshot(*frame, "canvas_after"));
        canvas->SetDialogFactory(nullptr);
    }
    manager.SetHostWindow(nullptr);
    manager.SetRoot(nullptr);
    delete canvas;
    frame->Destroy();
    Pump(30);
}

TEST(EditorDialogFactoryWindow, TheDateInputPreviewFormatsWhileTheFactoryLives) {
    std::u16string year;
    const editors::DatePatternFormatter none = editors::SetDatePatternFormatter(nullptr);
    {
        editors::WxEditorDialogFactory dialogs(static_cast<wxWindow*>(nullptr));
        ASSERT_TRUE(editors::FormatNowWithPattern(u"YYYY", year));
        EXPECT_EQ(year.size(), 4u);
        EXPECT_FALSE(editors::FormatNowWithPattern(u"", year)) << "an empty pattern previews nothing";
    }
    EXPECT_FALSE(editors::FormatNowWithPattern(u"YYYY", year)) << "the formatter before it is back";
    editors::SetDatePatternFormatter(none);
}
