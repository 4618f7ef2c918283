// The design canvas inside the real main frame under Xvfb, driven by real
// input: arrow keys and shortcuts with the focus kept in the view, gestures
// whose mouse a dialog or a popup menu takes away, the properties pane
// following every change and undo, the object toolbar's menu buttons, the
// properties pane's rows and element list, the looks menu, and the program's
// message box with its own button texts, and the zoom slider across resizes.
// Screenshots go to build/<preset>/artifacts/canvas_*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/CommandIds.h"
#include "app/wx/DesignView.h"
#include "core/DLine.h"
#include "core/DPaper.h"
#include "core/DShapes.h"
#include "editors/wx/PropertiesWnd.h"
#include "editors/wx/WxDialogHost.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/UIHostPanel.h"

using tarnok::WxIdOf;
using namespace apptest;
using namespace wxtest;

namespace {

class CanvasSession : public DesignerWindowSession {
protected:
    CQOVProDoc* doc = nullptr;
    CQOVClientView* view = nullptr;
    wxUIActionSimulator sim;

    // A new label through File New, its paper wizard confirmed with a click on OK.
    void OpenNewLabel() {
        dialogs.onPaperWizardShown = ConfirmPaperWizard;
        frame->RunCommand(cmd::kFileNew);
        dialogs.onPaperWizardShown = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return App().documents.size() == 1; }));
        doc = App().documents.front().get();
        view = frame->ViewOf(doc);
        ASSERT_NE(view, nullptr);
        Pump(200);
    }

    tarnok::UIBaseCanvas& Canvas() { return doc->canvas; }

    // The screen point of a label point (0.01 mm) as the canvas shows it now.
    wxPoint ScreenOf(int x, int y) {
        const tarnok::UIBaseCanvas& c = Canvas();
        const float scale = c.zoom * static_cast<float>(c.paper.dpi) / 2540.0f;
        const int px = c.viewRect.left + c.paperPixelRect.left + static_cast<int>(x * scale + 0.5f);
        const int py = c.viewRect.top + c.paperPixelRect.top + static_cast<int>(y * scale + 0.5f);
        return view->Host()->wxWindow::ClientToScreen(wxPoint(px, py));
    }

    template <class T>
    T* Add(std::unique_ptr<T> element) {
        T* raw = element.get();
        Canvas().AddElement(std::move(element));
        Pump(100);
        return raw;
    }

    bool ViewHasFocus() const { return wxWindow::FindFocus() == view->Host(); }

    tarnok::DElement* ElementOf(int id) {
        auto it = Canvas().elements.find(id);
        return it == Canvas().elements.end() ? nullptr : it->second.get();
    }
    int SelectedId() { return Canvas().selection.size() == 1 ? Canvas().selection.begin()->second->id : -1; }

    // What the properties pane shows: a row's value and the entry its element list names.
    wxString PaneValue(const std::u16string& key) {
        wxPGProperty* p = frame->propertiesPane->PropertyOf(key);
        return p ? p->GetValueAsString() : wxString("(no row)");
    }
    wxString PaneEntry() { return frame->propertiesPane->ElementList()->GetStringSelection(); }
    bool PaneShowsElement(int id) { return PaneEntry().EndsWith(wxString::Format(" %d", id)); }
    static wxString Mm(int units) { return wxString::Format("%.2f", units / 100.0); }
    // Whether the edit menu offers a command, as opening the menu shows it.
    bool MenuEnables(int command) {
        wxMenuBar* bar = frame->GetMenuBar();
        bar->UpdateMenus();
        wxMenuItem* item = bar->FindItem(WxIdOf(command));
        return item && item->IsEnabled();
    }

    // Clicks the toolbar button of a command at a point of it (fractions of its size).
    void ClickTool(int command, double fx = 0.5, double fy = 0.5) {
        for (int i = 0; i < 4; ++i) {
            wxAuiToolBar* bar = frame->ToolBar(i);
            const wxRect r = bar->GetToolRect(WxIdOf(command));
            if (r.IsEmpty()) continue;
            ClickAt(bar->ClientToScreen(
                wxPoint(r.x + static_cast<int>(r.width * fx), r.y + static_cast<int>(r.height * fy))));
            return;
        }
        ADD_FAILURE() << "no button for " << command;
    }
};

TEST_F(CanvasSession, ArrowsNudgeOnEveryPressAndShortcutsKeepWorking) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    auto* box =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}));
    auto* line =
        Add(std::make_unique<tarnok::DLine>(&Canvas().paper, win::POINT{1000, 3000}, win::POINT{4000, 3600}));
    // A click on the box selects it and gives the view the keys (again should it come before the
    // view took input).
    ASSERT_TRUE(ClickUntil(
        [&] { return ScreenOf(1750, 1500); },
        [&] { return Canvas().selection.size() == 1 && Canvas().selection.begin()->second == box; }));
    ASSERT_TRUE(ViewHasFocus());

    // Every press moves it; the focus stays in the view.
    for (int press = 1; press <= 3; ++press) {
        const int before = box->x;
        sim.Char(WXK_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return box->x > before; })) << "right press " << press << " did nothing";
        EXPECT_TRUE(ViewHasFocus()) << "after right press " << press;
    }
    for (int press = 1; press <= 2; ++press) {
        const int before = box->y;
        sim.Char(WXK_DOWN);
        EXPECT_TRUE(PumpUntil([&] { return box->y > before; })) << "down press " << press << " did nothing";
    }
    const int left = box->x;
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return box->x < left; }));
    EXPECT_TRUE(ViewHasFocus());

    // The shortcuts after the arrows: copy and paste, delete.
    sim.Char('c', wxMOD_CONTROL);
    Pump(100);
    sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return Canvas().elements.size() == 3; })) << "Ctrl+V pasted nothing";
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return Canvas().elements.size() == 2; })) << "Delete deleted nothing";
    EXPECT_TRUE(ViewHasFocus());

    // Shift+H straightens the selected line.
    ASSERT_TRUE(ClickUntil(  // along the line, which falls one in five
        [&] { return ScreenOf(2500, 3300); },
        [&] { return Canvas().selection.size() == 1 && Canvas().selection.begin()->second == line; }, nullptr,
        5, 2000, wxSize(10, 2)));
    sim.Char(WXK_UP);
    Pump(50);
    sim.Char('h', wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return line->y == line->y2; })) << "Shift+H left the line slanted";
    EXPECT_TRUE(ViewHasFocus());
}

// The mouse taken from the canvas in the middle of a gesture, by a dialog
// coming up or a popup menu, ends the gesture as a release would: a move and a
// drawn box leave one undo step that undoes the whole gesture, a rubber band
// leaves its selection and no step; the button let go afterwards and the
// pointer moved on change nothing more.
TEST_F(CanvasSession, ALostMouseEndsEveryGestureOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    const int boxId =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}))
            ->id;
    enum class Gesture { Move, Band, Draw };
    enum class Loss { Dialog, Menu };
    struct Row {
        const char* name;
        Gesture gesture;
        Loss loss;
    };
    const Row rows[] = {{"move, dialog", Gesture::Move, Loss::Dialog},
                        {"move, menu", Gesture::Move, Loss::Menu},
                        {"rubber band, dialog", Gesture::Band, Loss::Dialog},
                        {"rubber band, menu", Gesture::Band, Loss::Menu},
                        {"box drawing, dialog", Gesture::Draw, Loss::Dialog},
                        {"box drawing, menu", Gesture::Draw, Loss::Menu}};

    // The dialog is answered at once; the menu, once on screen, is closed as the program closes
    // one (an Esc given to it is lost now and then after a dialog closed without a window manager).
    auto takeTheMouse = [&](Loss loss) {
        bool closed = false;
        wxTimer opener;
        opener.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (loss == Loss::Dialog) {
                wxDialog dialog(frame, wxID_ANY, "x", wxDefaultPosition, wxSize(120, 80));
                dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
                dialog.ShowModal();
            } else {
                wxMenu menu;
                menu.Append(wxID_ANY, "x");
                wxTimer closer;
                closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    if (gtk_widget_get_mapped(menu.m_menu))
                        gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.m_menu));
                });
                closer.Start(300);
                view->Host()->PopupMenu(&menu);
                closer.Stop();
            }
            closed = true;
        });
        opener.StartOnce(10);
        return PumpUntil([&] { return closed; }, 10000);
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each from the select tool with nothing selected.
        ASSERT_TRUE(
            ClickUntil([&] { return ScreenOf(6000, 4000); }, [&] { return Canvas().selection.empty(); }));
        const tarnok::DElement* box = ElementOf(boxId);
        const int x0 = box->x;
        wxPoint from, to;
        int mode = 1;
        switch (row.gesture) {
            case Gesture::Move:
                // Selected with a click well away from the press, which would otherwise make a
                // double click and open the box's editor.
                ASSERT_TRUE(ClickUntil([&] { return ScreenOf(x0 + 300, 1200); },
                                       [&] { return SelectedId() == boxId; }));
                from = ScreenOf(x0 + 1200, 1800);
                to = from + wxPoint(60, 0);
                mode = 2;
                break;
            case Gesture::Band:
                from = ScreenOf(300, 300);
                to = ScreenOf(x0 + 400, 1500);
                break;
            case Gesture::Draw:
                ClickTool(cmd::kToolBox);
                ASSERT_TRUE(PumpUntil([&] { return Canvas().tool == tarnok::kToolBox; }));
                from = ScreenOf(3500, 2500);
                to = ScreenOf(5000, 3500);
                break;
        }
        const int undoBefore = Canvas().undoIndex;
        const size_t countBefore = Canvas().elements.size();
        sim.MouseMove(from);
        Pump(80);
        sim.MouseDown();
        Pump(80);
        for (int step = 1; step <= 4; ++step) {
            sim.MouseMove(from + (to - from) * step / 4);
            Pump(40);
        }
        ASSERT_TRUE(PumpUntil([&] {
            return Canvas().dragMode == mode && (Canvas().dragCurrent.x != Canvas().dragStart.x);
        })) << "no gesture started";

        ASSERT_TRUE(takeTheMouse(row.loss)) << "the mouse was not taken";
        const bool ended = PumpUntil([&] { return Canvas().dragMode == 0; });
        sim.MouseUp();
        Pump(100);
        EXPECT_TRUE(ended) << "the canvas still drags after it lost the mouse";
        switch (row.gesture) {
            case Gesture::Move:
                EXPECT_EQ(Canvas().undoIndex, undoBefore + 1);
                EXPECT_GT(ElementOf(boxId)->x, x0);
                break;
            case Gesture::Band:
                EXPECT_EQ(Canvas().undoIndex, undoBefore);
                EXPECT_EQ(SelectedId(), boxId);
                break;
            case Gesture::Draw:
                EXPECT_EQ(Canvas().undoIndex, undoBefore + 1);
                EXPECT_EQ(Canvas().elements.size(), countBefore + 1);
                EXPECT_EQ(Canvas().tool, tarnok::kToolSelect);
                break;
        }

        // The button is up: moving the pointer changes nothing.
        const int undoAfter = Canvas().undoIndex;
        const int xAfter = ElementOf(boxId)->x;
        sim.MouseMove(to + wxPoint(50, 30));
        Pump(150);
        EXPECT_EQ(Canvas().dragMode, 0);
        EXPECT_EQ(Canvas().undoIndex, undoAfter);
        EXPECT_EQ(ElementOf(boxId)->x, xAfter);
        // A recorded gesture undoes in one step.
        if (Canvas().undoIndex > undoBefore) {
            frame->RunCommand(cmd::kUndo);
            EXPECT_TRUE(PumpUntil([&] {
                return Canvas().elements.size() == countBefore && ElementOf(boxId) &&
                       ElementOf(boxId)->x == x0;
            }));
        }
    }
}

// Whatever changes the selected element is shown in the properties pane at
// once: the arrow keys, Shift+H, undo and redo, an align button.
TEST_F(CanvasSession, ThePaneFollowsEveryChangeOfTheElement) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    const int boxId =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}))
            ->id;
    const int lineId =
        Add(std::make_unique<tarnok::DLine>(&Canvas().paper, win::POINT{1000, 3000}, win::POINT{4000, 3600}))
            ->id;
    auto x = [&] { return ElementOf(boxId)->x; };
    auto y = [&] { return ElementOf(boxId)->y; };
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(1750, 1500); },
                           [&] { return SelectedId() == boxId && PaneValue(u"位置.X") == Mm(x()); }));

    for (int press = 1; press <= 3; ++press) {
        const int before = x();
        sim.Char(WXK_RIGHT);
        ASSERT_TRUE(PumpUntil([&] { return x() > before; })) << "right press " << press << " did nothing";
        EXPECT_TRUE(PumpUntil([&] { return PaneValue(u"位置.X") == Mm(x()); }))
            << "after right press " << press << " the pane reads " << PaneValue(u"位置.X") << " for "
            << Mm(x());
    }
    const int above = y();
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return y() > above; }));
    EXPECT_TRUE(PumpUntil([&] { return PaneValue(u"位置.Y") == Mm(y()); })) << PaneValue(u"位置.Y");

    // Undo and redo: the pane reads the element as the canvas has it again.
    const int moved = y();
    sim.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return ElementOf(boxId) && y() < moved; })) << "Ctrl+Z undid nothing";
    EXPECT_TRUE(PumpUntil([&] { return PaneValue(u"位置.Y") == Mm(y()); }))
        << "after undo " << PaneValue(u"位置.Y");
    sim.Char('y', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return ElementOf(boxId) && y() == moved; })) << "Ctrl+Y redid nothing";
    EXPECT_TRUE(PumpUntil([&] { return PaneValue(u"位置.Y") == Mm(y()); }))
        << "after redo " << PaneValue(u"位置.Y");

    // Shift+H straightens the selected line, and its end's row follows.
    ASSERT_TRUE(ClickUntil(  // along the line, which falls one in five
        [&] { return ScreenOf(2500, 3300); },
        [&] { return SelectedId() == lineId && PaneShowsElement(lineId); }, nullptr, 5, 2000, wxSize(10, 2)));
    sim.Char('h', wxMOD_SHIFT);
    auto line = [&] { return static_cast<tarnok::DLine*>(ElementOf(lineId)); };
    ASSERT_TRUE(PumpUntil([&] { return line()->y == line()->y2; })) << "Shift+H left the line slanted";
    EXPECT_TRUE(PumpUntil([&] { return PaneValue(u"位置.Y2") == Mm(line()->y2); })) << PaneValue(u"位置.Y2");

    // An align button with the box and the line selected: the box is first and the line follows it.
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(1750, 1500); }, [&] { return SelectedId() == boxId; }));
    sim.KeyDown(WXK_CONTROL);
    ClickAt(ScreenOf(2500, 3000));
    ASSERT_TRUE(PumpUntil([&] { return Canvas().selection.size() == 2; }));
    sim.KeyUp(WXK_CONTROL);
    ClickTool(cmd::kAlignLefts);
    ASSERT_TRUE(PumpUntil([&] { return line()->x == x(); })) << "the align button did nothing";
    EXPECT_TRUE(PumpUntil([&] { return PaneShowsElement(boxId) && PaneValue(u"位置.X") == Mm(x()); }));
}

// After any undo or redo, from the keys or the toolbar, the properties pane
// and the edit menu follow what the canvas shows as selected.
TEST_F(CanvasSession, UndoAndRedoKeepTheSelectionThePaneAndTheMenuTogether) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    const int a =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}))
            ->id;
    const int b =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{4000, 1000}, win::POINT{5500, 2000}))
            ->id;
    // A moved with the keys, then nothing selected.
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(1750, 1500); }, [&] { return SelectedId() == a; }));
    const int x0 = ElementOf(a)->x;
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return ElementOf(a)->x > x0; }));
    ASSERT_TRUE(
        ClickUntil([&] { return ScreenOf(3000, 4000); },  // the paper
                   [&] { return Canvas().selection.empty() && PaneEntry() == wxString::FromUTF8("纸张"); }));
    EXPECT_FALSE(MenuEnables(cmd::kCut));

    // Undo goes back to B just added and selected; redo to A moved and selected.
    struct Step {
        const char* how;
        std::function<void()> give;
        int selected;
    };
    const Step steps[] = {{"Ctrl+Z", [&] { sim.Char('z', wxMOD_CONTROL); }, b},
                          {"Ctrl+Y", [&] { sim.Char('y', wxMOD_CONTROL); }, a},
                          {"the undo button", [&] { ClickTool(cmd::kUndo); }, b},
                          {"the redo button", [&] { ClickTool(cmd::kRedo); }, a}};
    for (const Step& step : steps) {
        const int undoBefore = Canvas().undoIndex;
        step.give();
        ASSERT_TRUE(PumpUntil([&] { return Canvas().undoIndex != undoBefore; }))
            << step.how << " did nothing";
        ASSERT_EQ(SelectedId(), step.selected) << "after " << step.how;
        EXPECT_TRUE(PumpUntil([&] { return PaneShowsElement(step.selected); }))
            << "after " << step.how << " the pane shows " << PaneEntry();
        EXPECT_EQ(PaneValue(u"位置.X"), Mm(ElementOf(step.selected)->x)) << "after " << step.how;
        for (int command : {cmd::kCut, cmd::kCopy, cmd::kDelete})
            EXPECT_TRUE(MenuEnables(command)) << command << " off after " << step.how;
        // The keys go on reaching the canvas.
        if (!ViewHasFocus()) FocusInto(view->Host());
    }
}

// The properties pane's help box explains a row of the element shown, never
// one of the element shown before.
TEST_F(CanvasSession, ThePanesHelpBoxNeverKeepsTheElementBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    const int boxId =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}))
            ->id;
    const int lineId =
        Add(std::make_unique<tarnok::DLine>(&Canvas().paper, win::POINT{1000, 3000}, win::POINT{4000, 3000}))
            ->id;
    CPropertiesWnd* pane = frame->propertiesPane;
    wxPropertyGrid* grid = pane->Grid()->GetGrid();
    // What the help box shows: the texts of the grid manager's own labels.
    auto help = [&] {
        wxString shown;
        for (wxWindow* child : pane->Grid()->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child)) shown += text->GetLabel() + "\n";
        return shown;
    };
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(1750, 1500); },
                           [&] { return SelectedId() == boxId && PaneShowsElement(boxId); }));
    // A click on the box's X row explains it.
    const wxString boxHelp = wxString::FromUTF8("矩形左上角相对于纸张左边的偏移量");
    ASSERT_TRUE(ClickUntil(
        [&] {
            wxPGProperty* p = pane->PropertyOf(u"位置.X");
            if (!p) return wxPoint();
            grid->EnsureVisible(p);
            const wxRect row = grid->GetPropertyRect(p, p);
            return grid->ClientToScreen(
                grid->CalcScrolledPosition(wxPoint(row.x + 30, row.y + row.height / 2)));
        },
        [&] { return help().Contains(boxHelp); }));

    // The line shown instead: nothing of the box stays in the help box.
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(2500, 3000); },
                           [&] { return SelectedId() == lineId && PaneShowsElement(lineId); }, nullptr, 5,
                           2000, wxSize(10, 0)));
    Pump(100);
    SaveShot(pane, "canvas_pane_help.png");
    EXPECT_FALSE(help().Contains(boxHelp)) << help();
}

// The status bar's key indicators show their whole texts.
TEST_F(CanvasSession, TheStatusBarFieldsFitTheirTexts) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    bar->Refresh();
    Pump(200);
    SaveShot(bar, "canvas_status_bar.png");
    for (int field = 4; field <= 6; ++field) {
        EXPECT_FALSE(bar->GetField(field).IsEllipsized())
            << bar->GetStatusText(field).utf8_string() << " is cut";
    }
}

// A menu's prompt replaces the status text whole: its Chinese text lies inside its field, so the
// field's repaint leaves nothing of it on screen (the rows below the field kept the old text's foot
// under every new prompt).
TEST_F(DesignerWindowSession, AMenuPromptLeavesNothingOfTheStatusTextBefore) {
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetStatusText(0), wxString::FromUTF8("就绪"));
    bar->Refresh();
    Pump(200);
    // The file menu opened from the keyboard: its first entry is highlighted and gives its prompt.
    ASSERT_TRUE(OpenMenu(frame, 'f'));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetStatusText(0) != wxString::FromUTF8("就绪"); }));
    Pump(300);
    const wxImage shown = ScreenImage(bar);
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    int ink = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = field.x; x < field.GetRight() && x < shown.GetWidth(); ++x)
            ink += shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 3 * 128;
    const std::string prompt = bar->GetStatusText(0).utf8_string();
    SaveShot(bar, "status_bar_menu_prompt.png");
    wxUIActionSimulator().Char(WXK_ESCAPE);
    Pump(200);
    EXPECT_EQ(ink, 0) << "text left in the status bar under the prompt \"" << prompt << "\"";
}

TEST_F(CanvasSession, ObjectMenuButtonsStartTheirFirstKindWhenClicked) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    ClickTool(cmd::kToolText);
    EXPECT_TRUE(PumpUntil([&] { return Canvas().tool == tarnok::kToolSingleLineText; }))
        << "tool " << Canvas().tool;
    ClickTool(cmd::kToolSelect);
    ASSERT_TRUE(PumpUntil([&] { return Canvas().tool == tarnok::kToolSelect; }));
    ClickTool(cmd::kTableObject);
    EXPECT_TRUE(PumpUntil([&] { return Canvas().tool == tarnok::kToolTable; })) << "tool " << Canvas().tool;
    EXPECT_TRUE(frame->CommandStateOf(cmd::kTableObject).checked);
    SaveShot(frame, "canvas_table_tool.png");
}

TEST_F(CanvasSession, PropertiesPaneNamesWhatItShowsAndGivesTheGridTheHeight) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    auto* box =
        Add(std::make_unique<tarnok::DBox>(&Canvas().paper, win::POINT{1000, 1000}, win::POINT{2500, 2000}));
    CPropertiesWnd* pane = frame->propertiesPane;
    // Each click again should it come before the view took input.
    ASSERT_TRUE(
        ClickUntil([&] { return ScreenOf(200, 200); },  // the paper
                   [&] { return Canvas().selection.empty() && pane->PropertyOf(u"DPI") != nullptr; }));
    ASSERT_TRUE(ClickUntil([&] { return ScreenOf(1750, 1500); },  // the box
                           [&] { return pane->PropertyOf(u"大小.宽度") != nullptr; }));
    Pump(100);
    auto* list = dynamic_cast<wxChoice*>(pane->FindWindow(CPropertiesWnd::kElementList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetStringSelection().EndsWith(wxString::Format(" %d", box->id)))
        << list->GetStringSelection().utf8_string();

    // The grid takes the pane's height; the description area keeps a few lines.
    wxPropertyGrid* grid = pane->Grid()->GetGrid();
    const int rowHeight = grid->GetRowHeight();
    SaveShot(pane, "canvas_properties.png");
    EXPECT_GE(grid->GetClientSize().y,
              pane->Grid()->GetClientSize().y - CPropertiesWnd::kDescriptionHeight - 2 * rowHeight);
    EXPECT_LE(pane->Grid()->GetDescBoxHeight(), CPropertiesWnd::kDescriptionHeight + 8);
}

TEST_F(CanvasSession, LooksMenuMarksOneLook) {
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    bar->UpdateMenus();  // what opening the menu does
    int marked = 0;
    for (int id = 205; id <= 218; ++id) {
        wxMenuItem* item = bar->FindItem(id);
        if (item && item->IsCheckable() && item->IsChecked()) ++marked;
    }
    EXPECT_EQ(marked, 1);
}

// The properties pane's dpi row keeps the one dpi range; the program's
// message box over the frame shows the program's own button texts.
TEST_F(CanvasSession, DpiRangeAndTheQuestionInTheProgramsOwnWords) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    CPropertiesWnd* pane = frame->propertiesPane;
    ASSERT_TRUE(PumpUntil([&] { return pane->PropertyOf(u"DPI") != nullptr; }));
    wxPGProperty* dpiRow = pane->PropertyOf(u"DPI");
    EXPECT_EQ(dpiRow->GetAttribute(wxPG_ATTR_MIN).GetLong(), tarnok::kMinDpi);
    EXPECT_EQ(dpiRow->GetAttribute(wxPG_ATTR_MAX).GetLong(), tarnok::kMaxDpi);

    dialogs.unattended = false;
    std::vector<wxString> labels;
    bool answered = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
            if (!box || !box->IsShownOnScreen() || answered) continue;
            answered = true;
            Pump(150);
            SaveShot(box, "canvas_message_box.png");
            wxButton* yes = nullptr;
            for (wxWindow* child : box->GetChildren())
                if (auto* b = dynamic_cast<wxButton*>(child)) {
                    labels.push_back(b->GetLabel());
                    if (b->GetId() == wxID_YES) yes = b;
                }
            // Again while the box stays, should the click come before the box took input.
            if (yes)
                ClickUntil(
                    yes, [&] { return !box->IsModal(); }, yes);
        }
    });
    watch.Start(50);

    // The program's question over the main frame, as the properties pane asks it.
    tarnok::WxDialogService service(frame);
    tarnok::MsgAnswer answer = tarnok::MsgAnswer::Cancel;
    frame->CallAfter([&] {
        answer = service.MessageBox(u"改变DPI将重新计算标签元素大小，是否继续？", tarnok::MsgButtons::YesNo);
    });
    EXPECT_TRUE(PumpUntil([&] { return answer == tarnok::MsgAnswer::Yes; }, 8000))
        << "the box was not answered yes";
    watch.Stop();
    ASSERT_TRUE(answered) << "no message box";
    std::vector<wxString> expected{wxString::FromUTF8(tarnok::kMsgYes), wxString::FromUTF8(tarnok::kMsgNo)};
    std::sort(labels.begin(), labels.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labels, expected);
}

// The zoom slider shows the zoom step, and 100.00% is the paper fitted to the
// view: a resize fits the paper again and keeps the step, a zoom step in from
// the toolbar doubles the fitted scale and reads 200.00% across the next resize.
TEST_F(CanvasSession, ZoomSliderReadsTheStepOverTheFitAcrossResizes) {
    ASSERT_NO_FATAL_FAILURE(OpenNewLabel());
    const tarnok::UIBaseCanvas& c = Canvas();
    // Fitted: the paper spans the view less the two margins in one direction.
    auto fitted = [&] {
        return std::abs(c.paperPixelRect.Width() - (c.viewRect.Width() - 2 * c.fitMargin)) <= 1 ||
               std::abs(c.paperPixelRect.Height() - (c.viewRect.Height() - 2 * c.fitMargin)) <= 1;
    };
    // The slider's text as the screen shows it.
    auto sliderText = [&](const char* name) {
        const wxImage shot = SaveShot(view->Host(), std::string("canvas_zoom_") + name + ".png");
        const win::RECT& r = c.zoomSliderRect;
        const wxRect text(r.left + 150, r.top, r.right - r.left - 150, r.bottom - r.top);
        return shot.IsOk() && wxRect(shot.GetSize()).Contains(text) ? shot.GetSubImage(text) : wxImage();
    };
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    EXPECT_EQ(c.ZoomSliderText(), u"100.00%");
    EXPECT_TRUE(fitted());

    const int wide = c.paperPixelRect.Width();
    frame->SetSize(40, 40, 900, 600);
    ASSERT_TRUE(PumpUntil([&] { return c.paperPixelRect.Width() < wide; })) << "the paper kept its scale";
    EXPECT_EQ(c.ZoomSliderText(), u"100.00%");
    EXPECT_TRUE(fitted());
    const wxImage fitText = sliderText("fit");

    ClickTool(cmd::kZoomIn);
    ASSERT_TRUE(PumpUntil([&] { return c.zoomIndex == tarnok::kZoomIndexFit + 1; }));
    EXPECT_EQ(c.ZoomSliderText(), u"200.00%");
    EXPECT_FLOAT_EQ(c.zoom, 2.0f * c.fitZoom);
    const wxImage stepText = sliderText("step");
    EXPECT_FALSE(same(fitText, stepText)) << "the slider still reads 100.00% on screen";
    const float smallFit = c.fitZoom;
    frame->SetSize(40, 40, 1280, 800);
    ASSERT_TRUE(PumpUntil([&] { return c.fitZoom > smallFit; }));
    EXPECT_EQ(c.ZoomSliderText(), u"200.00%");
    EXPECT_FLOAT_EQ(c.zoom, 2.0f * c.fitZoom);
    EXPECT_TRUE(same(stepText, sliderText("step_resized"))) << "the resize changed the slider's text";
}

}  // namespace
