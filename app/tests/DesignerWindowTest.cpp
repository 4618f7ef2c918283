// The designer window under Xvfb, driven by synthesized input: a start on a
// temporary data root, a new label through the real paper wizard, a box drawn
// with the box tool and widened through the properties pane, a Code 128
// through the barcode wizard (decoded from the view's screenshot), a save
// through the save-label dialog, a print to a FILE target through the print
// dialog (the PDF read back with poppler's pdfinfo), close and reopen. Also
// the splash of a normal start, the windows dialog, the toolbars-and-panes
// menu and the toolbars' tooltip. Screenshots go to
// build/<preset>/artifacts/designer_*.png. Also the frame's rules that need no
// window (tab closing in document order, stored looks, the pane list).
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/ClientApp.h"
#include "app/cloud/CBackupDlg.h"
#include "app/tests/AppFixture.h"
#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/CommandIds.h"
#include "app/wx/DataSourceWnd.h"
#include "app/wx/DesignView.h"
#include "app/wx/LabelViewsWx.h"
#include "app/wx/MainFrame.h"
#include "app/wx/PaneListMenu.h"
#include "app/wx/ToolTipWx.h"
#include "app/wx/WelcomeWindow.h"
#include "app/wx/WindowsManagerWx.h"
#include "app/wx/WxShell.h"
#include "core/DBarcode.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "data/CDataSetDlg.h"
#include "data/CDataSourceDlg.h"
#include "data/DataSetFile.h"
#include "data/entry/DataItemDialog.h"
#include "editors/BarcodeWizard.h"
#include "editors/DialogHost.h"
#include "editors/EditorIds.h"
#include "editors/wx/PropertiesWnd.h"
#include "editors/wx/WxDialogHost.h"
#include "labelfile/VMQCodec.h"
#include "library/ClassDialogs.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/framework/WindowShot.h"
#include "platform/framework/tests/WxShotDecode.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "platform/http/tests/TlsTestServer.h"
#include "platform/win/IniEngine.h"
#include "printing/ProgramIni.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/wx/PreviewDialog.h"
#include "ui/UIControl.h"

using tarnok::CBarcodeWizard;
using tarnok::CDataSourceWnd;
using tarnok::CMFCToolTipCtrlEx;
using tarnok::CommandOfWxId;
using tarnok::CSysLabelView;
using tarnok::CUserLabelView;
using tarnok::CViewTree;
using tarnok::CWelcomeWindow;
using tarnok::CWindowsManagerDlg;
using tarnok::kPaneMenuFirst;
using tarnok::PaneMenuEntries;
using tarnok::PaneMenuEntry;
using tarnok::ToolTipPopup;
using tarnok::WxIdOf;
using namespace apptest;
using namespace wxtest;

namespace {

using wxdialogtest::WhenShown;

wxImage Artifact(wxWindow* w, const std::string& name) {
    Pump(50);
    wxImage shot = SaveShot(w, "designer_" + name + ".png");
    EXPECT_TRUE(shot.IsOk()) << name;
    return shot;
}

// The print dialog on screen, if any.
tarnok::PreviewDialog* OpenPrintDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<tarnok::PreviewDialog*>(w); d && d->IsShownOnScreen()) return d;
    return nullptr;
}

class DesignerSession : public DesignerWindowSession {
protected:
    // A new label through File New, its paper wizard confirmed with a click on OK.
    CQOVProDoc* NewLabel() {
        dialogs.onPaperWizardShown = ConfirmPaperWizard;
        const size_t before = App().documents.size();
        frame->RunCommand(cmd::kFileNew);
        dialogs.onPaperWizardShown = nullptr;
        EXPECT_TRUE(PumpUntil([&] { return App().documents.size() == before + 1; }));
        return App().documents.size() == before + 1 ? App().documents.back().get() : nullptr;
    }

    // Types into a row of the properties pane as a user does: a click on the
    // row's value opens its editor, the keys replace the text, Enter applies.
    void TypeIntoPane(const std::u16string& key, const char* text) {
        CPropertiesWnd* pane = frame->propertiesPane;
        wxPGProperty* p = pane->PropertyOf(key);
        ASSERT_NE(p, nullptr);
        wxPropertyGrid* grid = pane->Grid()->GetGrid();
        grid->EnsureVisible(p);
        Pump(50);
        const wxRect row = grid->GetPropertyRect(p, p);
        const wxPoint value =
            grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 30, row.y + row.height / 2));
        ClickAt(grid->ClientToScreen(value));
        auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        ASSERT_NE(editor, nullptr) << "no editor after the click";
        FocusInto(editor);  // keys sent before the editor has the focus are lost
        editor->SelectAll();
        const int before = pane->RebuildCount();
        wxUIActionSimulator keys;
        keys.Text(text);
        keys.Char(WXK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return pane->RebuildCount() > before; })) << "the pane did not apply";
        Pump(100);
    }
};

TEST_F(DesignerSession, NewDrawSaveCloseAndReopen) {
    EXPECT_EQ(dialogs.unattendedMessages, std::vector<std::u16string>{u"快速录入插件加载失败！"});
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u);  // menu 130: no label open
    Artifact(frame, "start");

    // File New through its toolbar button: the paper wizard comes up and is confirmed.
    int wizards = 0;
    dialogs.onPaperWizardShown = [&wizards](editors::WxDialogHost& h) {
        ++wizards;
        ConfirmPaperWizard(h);
    };
    ClickTool(cmd::kFileNew);
    ASSERT_TRUE(PumpUntil([&] { return App().documents.size() == 1; })) << wizards << " wizards";
    CQOVProDoc* doc = App().documents.front().get();
    ASSERT_EQ(frame->Notebook()->GetPageCount(), 1u);
    EXPECT_EQ(frame->ActiveDocument(), doc);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 6u);  // menu 131
    EXPECT_EQ(doc->canvas.paper.labelWidth, 6500);       // the wizard's new label: 65 x 45 mm
    EXPECT_TRUE(frame->IsEnabled());
    // One label open: the other-tab commands are off.
    for (int id : {cmd::kCloseOtherTabs, cmd::kCloseLeftTabs, cmd::kCloseRightTabs})
        EXPECT_FALSE(frame->CommandStateOf(id).enabled) << id;
    // The HTML dialogs of the help menu are plugged in.
    for (int id : {cmd::kAbout, cmd::kAddinManager}) EXPECT_TRUE(frame->CommandStateOf(id).enabled) << id;
    // The cloud store's commands are on.
    for (int id : {cmd::kOpenCloud, cmd::kUpload}) EXPECT_TRUE(frame->CommandStateOf(id).enabled) << id;

    // The box tool, then a drag across the middle of the view.
    ClickTool(cmd::kToolBox);
    EXPECT_EQ(doc->canvas.tool, tarnok::kToolBox);
    EXPECT_TRUE(frame->CommandStateOf(cmd::kToolBox).checked);
    CQOVClientView* view = frame->ViewOf(doc);
    ASSERT_NE(view, nullptr);
    const wxSize size = view->Host()->GetClientSize();
    const wxPoint from = view->Host()->wxWindow::ClientToScreen(wxPoint(size.x / 2 - 120, size.y / 2 - 60));
    const wxPoint to = view->Host()->wxWindow::ClientToScreen(wxPoint(size.x / 2 + 120, size.y / 2 + 60));
    wxUIActionSimulator sim;
    sim.MouseMove(from);
    Pump(80);
    sim.MouseDown();
    Pump(80);
    for (int step = 1; step <= 6; ++step) {
        sim.MouseMove(from + (to - from) * step / 6);
        Pump(40);
    }
    sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return doc->canvas.elements.size() == 1; })) << "the box tool drew nothing";
    EXPECT_NE(dynamic_cast<tarnok::DBox*>(doc->canvas.elements.begin()->second.get()), nullptr);
    EXPECT_TRUE(doc->IsModified());
    Artifact(frame, "box");

    // The drawn box is in the properties pane: a width typed into its row
    // (a click on the value, then keys) changes the label.
    auto* box = dynamic_cast<tarnok::DBox*>(doc->canvas.elements.begin()->second.get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->propertiesPane->PropertyOf(u"大小.宽度") != nullptr; }))
        << "the pane does not show the box";
    TypeIntoPane(u"大小.宽度", "30");
    EXPECT_EQ(box->width, 3000);
    Artifact(frame, "properties");

    // A Code 128 through the barcode tool: a click on the paper opens the
    // barcode wizard, which takes typed content and OK.
    editors::WxDialogOptions wizardOptions;
    wizardOptions.onShown = [](editors::WxDialogHost& h) {
        if (wxWindow* content = h.Control(CBarcodeWizard::kContent)) wxtest::TypeInto(content, "TARNOK128");
        wxWindow* ok = h.Control(editors::IDOK);
        if (ok) ClickUntil(ok, [&] { return !h.IsModal(); });
        if (h.IsModal()) h.EndModal(editors::IDCANCEL);
    };
    editors::ModalRunner previousRunner = editors::InstallWxModalRunner(wizardOptions);
    ClickTool(cmd::kToolBarcode);
    EXPECT_EQ(doc->canvas.tool, tarnok::kToolBarcode);
    // Left of the middle, so the whole code lies on the paper beside the library panes.
    ClickAt(view->Host()->wxWindow::ClientToScreen(wxPoint(size.x / 2 - 250, size.y / 2 - 200)));
    const bool made = PumpUntil([&] { return doc->canvas.elements.size() == 2; });
    editors::SetModalRunner(previousRunner);
    ASSERT_TRUE(made) << "no barcode was made";
    tarnok::DBarcode* code = nullptr;
    for (auto& [id, e] : doc->canvas.elements)
        if (auto* b = dynamic_cast<tarnok::DBarcode*>(e.get())) code = b;
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->defaultContent, u"TARNOK128");
    // The code as the view shows it decodes.
    doc->canvas.SelectOnly(nullptr);
    Pump(300);
    const wxImage shot = Artifact(view->Host(), "code128");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(wxtest::DecodeCode128(shot), "TARNOK128");

    // Ctrl+S: the save-label dialog; "选择" picks the root category, then a name is typed.
    WhenShown namer(tarnok::library::CLabelEditorDlg::IDD, [](wxWindow* w) {
        Pump(150);
        WhenShown picker(tarnok::library::CClassTreeLocalDlg::IDD, [](wxWindow* p) {
            Pump(150);
            wxdialogtest::Click(*p, wxID_OK);  // the root "我的标签" is selected
        });
        wxdialogtest::Click(*w, tarnok::library::CLabelEditorDlg::IDC_CHOOSE);
        auto* text = static_cast<wxTextCtrl*>(w->FindWindow(tarnok::library::CLabelEditorDlg::IDC_NAME));
        FocusInto(text);
        wxUIActionSimulator keys;
        keys.Text("demo");
        PumpUntil([&] { return text->GetValue() == "demo"; }, 2000);
        Artifact(w, "save_label");
        wxdialogtest::Click(*w, wxID_OK);
        Pump(100);
    });
    FocusInto(view->Host());  // the keys go where the focus is
    sim.Char('s', wxMOD_CONTROL);
    const std::string saved = tarnok::WideStringToUtf8(App().data.UserLabelsFolder()) + "/demo.vmq";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved); })) << saved;
    EXPECT_FALSE(doc->IsModified());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(win::ReadWholeFile(saved, bytes, 1 << 20));
    tarnok::DPaper paper;
    tarnok::DElementMap elements;
    ASSERT_TRUE(tarnok::DecodeVMQ(bytes, &paper, &elements, true));
    EXPECT_EQ(paper.labelWidth, 6500);
    ASSERT_EQ(elements.size(), 2u);  // the box and the code

    // Print through the print dialog to a FILE target: its print button
    // clicked, the PDF holds the one page.
    const std::string pdfFolder = dir.str() + "/pdf";
    std::filesystem::create_directories(pdfFolder);
    {
        tarnok::CIniFile ini(tarnok::GetProgramIniPath());
        runtest::ChooseFileTarget(ini, pdfFolder);
    }
    auto pdfs = [&] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(pdfFolder))
            if (entry.path().extension() == ".pdf") out.push_back(entry.path().string());
        return out;
    };
    auto printed = [&] { return !pdfs().empty(); };
    bool clicked = false;
    std::string printStatus;
    wxTimer printer;
    printer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tarnok::PreviewDialog* dialog = OpenPrintDialog();
        if (!dialog || clicked) return;
        clicked = true;
        printer.Stop();
        Pump(400);  // the dialog has loaded the label and laid out its page list
        tarnok::CQOVPreviewPro& controller = dialog->Controller();
        tarnok::UIControl* print = controller.FindControl(tarnok::kIdPrint);
        ASSERT_NE(print, nullptr);
        const win::RECT r = print->GetWindowRect();
        ClickAt(dialog->HostPanel()->wxWindow::ClientToScreen(
            wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        PumpUntil([&] { return printed(); }, 15000);
        PumpUntil([&] { return !controller.IsPrinting(); });
        printStatus = tarnok::WideStringToUtf8(controller.LastRun().message);
        Artifact(dialog, "print_dialog");
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    printer.Start(100);
    ClickTool(cmd::kPrint);
    printer.Stop();
    EXPECT_TRUE(clicked) << "the print dialog did not come up";
    const std::vector<std::string> written = pdfs();
    ASSERT_EQ(written.size(), 1u) << printStatus;
    const std::string info = runtest::Shell("pdfinfo '" + written[0] + "'");
    int pages = 0;
    float widthPt = 0, heightPt = 0;
    const size_t at = info.find("Pages:"), sizeAt = info.find("Page size:");
    ASSERT_TRUE(at != std::string::npos && sizeAt != std::string::npos) << printStatus << info;
    std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    std::sscanf(info.c_str() + sizeAt, "Page size: %f x %f", &widthPt, &heightPt);
    EXPECT_EQ(pages, 1) << info;
    EXPECT_NEAR(widthPt, 65 / 25.4 * 72, 1.0) << "the 65 x 45 mm label";
    EXPECT_NEAR(heightPt, 45 / 25.4 * 72, 1.0);

    // Close from the File menu's command, then the label comes back as a second start hands it over.
    frame->RunCommand(cmd::kFileClose);
    EXPECT_TRUE(App().documents.empty());
    EXPECT_EQ(frame->Notebook()->GetPageCount(), 0u);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u);
    App().HandleOpenRequest(tarnok::Utf8StringToWide(saved));
    frame->SyncTabs();
    ASSERT_EQ(App().documents.size(), 1u);
    CQOVProDoc* reopened = App().documents.front().get();
    EXPECT_EQ(reopened->canvas.elements.size(), 2u);
    EXPECT_EQ(frame->Notebook()->GetPageText(0), "demo");
    Pump(300);
    Artifact(frame, "reopened");
}

// A normal start shows the splash before the frame: while it is up the frame
// is hidden; it closes itself after three seconds and the frame is shown.
class DesignerStart : public DesignerSession {
protected:
    using Clock = std::chrono::steady_clock;
    bool splashUp = false, frameShownUnderSplash = true, splashPainted = false;
    Clock::time_point shownAt, closedAt;

    void BeforeStart() override {
        windows.showSplash = true;
        windows.onSplashShown = [this](CWelcomeWindow& w) {
            shownAt = Clock::now();
            w.Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
                if (!e.IsShown()) closedAt = Clock::now();
                e.Skip();
            });
            splashUp = w.IsShownOnScreen();
            frameShownUnderSplash = windows.MainFrame() && windows.MainFrame()->IsShown();
            const wxImage shot = Artifact(&w, "splash");
            // Our picture: the blue sky at the top, the pale footer with dark text lines.
            splashPainted = shot.IsOk() && shot.GetWidth() == CWelcomeDlg::kWidth &&
                            shot.GetBlue(10, 10) > shot.GetRed(10, 10) + 40 && shot.GetRed(10, 470) > 200;
        };
    }
};

TEST_F(DesignerStart, TheSplashClosesItselfAndThenTheFrameShows) {
    EXPECT_TRUE(splashUp);
    EXPECT_TRUE(splashPainted);
    EXPECT_FALSE(frameShownUnderSplash);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(closedAt - shownAt).count(), 2800)
        << "closed before its time";
    EXPECT_TRUE(frame->IsShown());
}

// Records what GTK calls critical from before the designer starts until the test ends.
class DesignerGtkLog : public DesignerSession {
protected:
    std::vector<std::string> criticals;
    guint handler = 0;

    static void Record(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self) {
        auto* log = static_cast<DesignerGtkLog*>(self);
        log->criticals.push_back(std::string(domain ? domain : "") + ": " + message);
    }
    void BeforeStart() override { handler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, &Record, this); }
    void TearDown() override {
        DesignerSession::TearDown();
        g_log_remove_handler("Gtk", handler);
    }
};

// The two docked property grids (data fields and properties) once sized their
// description areas from a placeholder width at their first layout.
TEST_F(DesignerGtkLog, StartAndPaneLayoutRaiseNoGtkCritical) {
    auto laidOut = [&] {
        return frame->propertiesPane->Grid()->GetClientSize().x > 100 &&
               frame->dataFieldsPane->Grid()->GetClientSize().x > 100;
    };
    ASSERT_TRUE(PumpUntil(laidOut));
    ASSERT_NE(NewLabel(), nullptr);
    // A frame too small for its panes, then its size again.
    frame->SetSize(40, 40, 200, 150);
    ASSERT_TRUE(PumpUntil([&] { return frame->propertiesPane->Grid()->GetClientSize().x < 100; }));
    frame->SetSize(40, 40, 1280, 800);
    ASSERT_TRUE(PumpUntil(laidOut));
    EXPECT_EQ(criticals, std::vector<std::string>{});
}

TEST_F(DesignerSession, TheWindowsDialogActivatesAndClosesLabelWindows) {
    CQOVProDoc* first = NewLabel();
    CQOVProDoc* second = NewLabel();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(frame->ActiveDocument(), second);

    // "窗口(&W)...": the two labels in tab order, the active one chosen; a
    // click on the first row and on "激活" brings the first label's tab up.
    std::vector<std::string> rows;
    std::vector<int> chosen;
    WhenShown activate(CWindowsManagerDlg::kList, [&](wxWindow* w) {
        auto* list = static_cast<wxListBox*>(w);
        for (const wxString& row : list->GetStrings()) rows.push_back(row.utf8_string());
        wxArrayInt selections;
        list->GetSelections(selections);
        chosen.assign(selections.begin(), selections.end());
        Pump(200);  // the dialog settles before the clicks
        // Under load a click can reach the dialog before it takes input: each is given again
        // until it took (the row chosen, the dialog closed).
        ClickUntil([&] { return list->ClientToScreen(wxPoint(40, 8)); },
                   [&] { return list->IsSelected(0) && !list->IsSelected(1); });
        Artifact(w->GetParent(), "windows_dialog");
        auto* dialog = static_cast<wxDialog*>(wxGetTopLevelParent(w));
        wxWindow* button = w->GetParent()->FindWindow(CWindowsManagerDlg::kActivate);
        ClickUntil(button, [&] { return !dialog->IsModal(); });
    });
    frame->RunCommand(132);
    EXPECT_EQ(rows, (std::vector<std::string>{tarnok::WideStringToUtf8(first->title),
                                              tarnok::WideStringToUtf8(second->title)}));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(frame->ActiveDocument(), first);

    // Again: a click on the second row, "关闭窗口" closes that label; the dialog stays with one row.
    size_t left = 0;
    WhenShown close(CWindowsManagerDlg::kList, [&](wxWindow* w) {
        auto* list = static_cast<wxListBox*>(w);
        Pump(200);
        const int rowHeight = list->GetClientSize().y / std::max(1, list->GetCountPerPage());
        // Under load a click can reach the dialog before it takes input: each is given again
        // until it took (the row chosen, the label closed, the dialog closed).
        ClickUntil([&] { return list->ClientToScreen(wxPoint(40, rowHeight + rowHeight / 2)); },
                   [&] { return list->IsSelected(1) && !list->IsSelected(0); });
        wxWindow* button = w->GetParent()->FindWindow(CWindowsManagerDlg::kClose);
        // The label closes and the list is read again; under load that takes a moment.
        ClickUntil(
            button, [&] { return App().documents.size() != 2; }, nullptr, 3, 5000);
        PumpUntil([&] { return App().documents.size() == 1 && list->GetCount() == 1; }, 10000);
        left = list->GetCount();
        auto* dialog = static_cast<wxDialog*>(wxGetTopLevelParent(w));
        wxWindow* ok = w->GetParent()->FindWindow(CWindowsManagerDlg::kOk);
        ClickUntil(ok, [&] { return !dialog->IsModal(); });
    });
    frame->RunCommand(132);
    EXPECT_EQ(left, 1u);
    ASSERT_EQ(App().documents.size(), 1u);
    EXPECT_EQ(App().documents.front().get(), first);
    EXPECT_EQ(frame->Notebook()->GetPageCount(), 1u);
}

TEST_F(DesignerSession, TheToolbarsAndPanesMenuFollowsTheDockingManager) {
    // A pane docked after the frame was built (as the library panes are) is listed too.
    frame->Aui().AddPane(new wxPanel(frame),
                         wxAuiPaneInfo().Name("late").Caption(wxString::FromUTF8("后加窗格")).Right());
    frame->Aui().Update();
    wxMenuItem* item = frame->GetMenuBar()->FindItem(WxIdOf(59392));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetSubMenu(), nullptr);
    wxMenu* list = item->GetSubMenu();
    auto open = [&] {
        wxMenuEvent e(wxEVT_MENU_OPEN, 0, item->GetMenu());
        frame->ProcessWindowEvent(e);
    };
    auto entries = [&] {
        std::vector<std::pair<std::string, bool>> out;
        for (wxMenuItem* i : list->GetMenuItems())
            if (!i->IsSeparator()) out.emplace_back(i->GetItemLabelText().utf8_string(), i->IsChecked());
        return out;
    };
    open();
    using Rows = std::vector<std::pair<std::string, bool>>;
    const Rows shown = entries();
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(Rows(shown.begin(), shown.begin() + 4),
              (Rows{{"主工具栏", true}, {"字体工具栏", true}, {"对象工具栏", true}, {"对齐工具栏", true}}));
    EXPECT_NE(std::find(shown.begin(), shown.end(), Rows::value_type{"属性", true}), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Rows::value_type{"数据件", true}), shown.end());
    EXPECT_EQ(shown.back(), (Rows::value_type{"后加窗格", true})) << "the pane docked last is listed last";

    // Choosing the object toolbar hides it; the next opening shows it unchecked; choosing it again shows it.
    list->SendEvent(kPaneMenuFirst + 2);
    EXPECT_FALSE(frame->Aui().GetPane("object").IsShown());
    open();
    EXPECT_FALSE(entries()[2].second);
    Artifact(frame, "object_toolbar_hidden");
    list->SendEvent(kPaneMenuFirst + 2);
    EXPECT_TRUE(frame->Aui().GetPane("object").IsShown());
}

TEST_F(DesignerSession, AToolbarButtonShowsTheProgramsTooltip) {
    ToolTipPopup* tip = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* t = dynamic_cast<ToolTipPopup*>(child)) tip = t;
    ASSERT_NE(tip, nullptr);
    wxAuiToolBar* bar = frame->ToolBar(0);
    const wxRect r = bar->GetToolRect(WxIdOf(cmd::kFileOpen));
    wxUIActionSimulator sim;
    sim.MouseMove(bar->ClientToScreen(r.GetTopLeft() + wxPoint(4, 4)));
    Pump(50);
    sim.MouseMove(bar->ClientToScreen(r.GetTopLeft() + wxPoint(r.width / 2, r.height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return tip->IsShown(); }, 3000)) << "no tooltip";
    EXPECT_EQ(tip->ShownTitle().utf8_string(), "打开");
    EXPECT_FALSE(bar->GetToolTip()) << "the native tooltip stays off";
    const wxImage shot = Artifact(tip, "tooltip");
    ASSERT_TRUE(shot.IsOk());
    // Its grey frame, our picture in the icon area (a dark bar of the barcode) and the text beside it.
    EXPECT_EQ(shot.GetRed(0, 0), 118);
    int darkInIcon = 0, darkInText = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            if (shot.GetRed(x, y) >= 100 || y == 0 || y == shot.GetHeight() - 1) continue;
            if (x > CMFCToolTipCtrlEx::kPadding &&
                x < CMFCToolTipCtrlEx::kPadding + CMFCToolTipCtrlEx::kIconArea)
                ++darkInIcon;
            else if (x > CMFCToolTipCtrlEx::kPadding * 2 + CMFCToolTipCtrlEx::kIconArea &&
                     x < shot.GetWidth() - 1)
                ++darkInText;
        }
    EXPECT_GT(darkInIcon, 30);
    EXPECT_GT(darkInText, 10);

    // Off the toolbar it goes.
    sim.MouseMove(frame->Notebook()->GetScreenRect().GetPosition() + wxPoint(200, 200));
    EXPECT_TRUE(PumpUntil([&] { return !tip->IsShown(); }, 2000));
}

// The label library panes docked on the left; a double click on a label opens it.
TEST_F(DesignerSession, LibraryPanesShowTheFoldersAndOpenALabelOnDoubleClick) {
    const std::string lib = tarnok::WideStringToUtf8(App().data.UserLabelsFolder());
    std::filesystem::create_directories(lib + "/中国");
    std::filesystem::create_directories(lib + "/北京");
    WriteEmptyLabel(lib + "/中国/价签.vmq");
    WriteEmptyLabel(lib + "/北京/货架.vmq");
    const std::string sys = tarnok::WideStringToUtf8(App().data.SysLabelsFolder());
    std::filesystem::create_directories(sys + "/通用");
    WriteEmptyLabel(sys + "/通用/样例.vmq");

    ASSERT_TRUE(frame->libraryPanes);
    CUserLabelView* mine = frame->libraryPanes->mine;
    CSysLabelView* preset = frame->libraryPanes->preset;
    frame->RefreshMyLabels();  // command 32906, as a first save sends it
    preset->Run(tarnok::library::libcmd::kRefresh);
    Pump(200);

    for (auto [name, window, id, caption] :
         {std::tuple{"mylabels", static_cast<wxWindow*>(mine), 133, "我的标签"},
          std::tuple{"syslabels", static_cast<wxWindow*>(preset), 134, "预置标签"}}) {
        const wxAuiPaneInfo& pane = frame->Aui().GetPane(name);
        ASSERT_TRUE(pane.IsOk()) << name;
        EXPECT_EQ(pane.window, window);
        EXPECT_TRUE(pane.IsShown() && pane.IsDocked()) << name;
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT) << name;
        EXPECT_EQ(pane.caption, wxString::FromUTF8(caption));
        EXPECT_EQ(window->GetId(), id);
        EXPECT_TRUE(window->IsShownOnScreen()) << name;
        EXPECT_NE(window->FindWindow(CViewTree::kControlId), nullptr);
    }
    auto* box = mine->FindWindow(CUserLabelView::kSearchBoxId);
    auto* button = dynamic_cast<wxButton*>(mine->FindWindow(CUserLabelView::kSearchButtonId));
    ASSERT_TRUE(box && button);
    EXPECT_EQ(button->GetLabel(), wxString::FromUTF8("搜索"));
    EXPECT_EQ(box->GetSize().y, 23);
    EXPECT_EQ(button->GetSize().x, 35);
    EXPECT_LT(box->GetPosition().y, mine->ToolBar()->GetPosition().y);
    EXPECT_LT(mine->ToolBar()->GetPosition().y, mine->Tree()->GetPosition().y);

    // The trees as the panes show them (pinyin order: 北京 before 中国).
    CViewTree* tree = mine->Tree();
    const auto root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), wxString::FromUTF8("我的标签"));
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(root, cookie);
    EXPECT_EQ(tree->GetItemText(first), wxString::FromUTF8("北京"));
    EXPECT_EQ(tree->GetItemText(tree->GetNextChild(root, cookie)), wxString::FromUTF8("中国"));
    EXPECT_EQ(preset->Tree()->GetItemText(preset->Tree()->GetRootItem()), wxString::FromUTF8("预置标签"));
    // The pane's own buttons are on with no label open (the frame must not take them for label commands).
    mine->ToolBar()->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    for (int command : {32904, 32954, 32905})
        EXPECT_TRUE(mine->ToolBar()->GetToolEnabled(WxIdOf(command))) << command;
    Artifact(frame, "library_panes");

    // F5 in the tree reads the folders again.
    std::filesystem::create_directories(lib + "/上海");
    // Again, with the tree focused, should the key reach the screen before the tree has the focus.
    ASSERT_TRUE(GiveUntil([] { wxUIActionSimulator().Char(WXK_F5); },
                          [&] { return tree->GetChildrenCount(tree->GetRootItem(), false) == 3; }, tree));

    // A search from the box and the button: only 中国 with its matching label, expanded.
    static_cast<wxTextCtrl*>(box)->ChangeValue(wxString::FromUTF8("价"));
    // The click again until the search has run (a second search finds the same).
    const size_t unsearched = tree->GetChildrenCount(tree->GetRootItem(), true);
    ClickUntil(button, [&] { return tree->GetChildrenCount(tree->GetRootItem(), true) != unsearched; });
    ASSERT_EQ(tree->GetChildrenCount(tree->GetRootItem(), true), 2u);
    wxTreeItemIdValue c1;
    const wxTreeItemId found = tree->GetFirstChild(tree->GetRootItem(), c1);
    EXPECT_EQ(tree->GetItemText(found), wxString::FromUTF8("中国"));
    EXPECT_TRUE(tree->IsExpanded(found));
    static_cast<wxTextCtrl*>(box)->ChangeValue("");
    mine->Run(tarnok::library::libcmd::kSearch);

    // A double click on 中国 > 价签 opens the label in a tab.
    // The tree was rebuilt: items are found again by their texts.
    auto child = [tree](const wxTreeItemId& parent, const char* text) {
        wxTreeItemIdValue c;
        for (wxTreeItemId i = tree->GetFirstChild(parent, c); i.IsOk(); i = tree->GetNextChild(parent, c))
            if (tree->GetItemText(i) == wxString::FromUTF8(text)) return i;
        return wxTreeItemId();
    };
    const wxTreeItemId second = child(tree->GetRootItem(), "中国");
    ASSERT_TRUE(second.IsOk());
    tree->Expand(second);
    Pump(200);
    const wxTreeItemId label = child(second, "价签");
    ASSERT_TRUE(label.IsOk());
    tree->EnsureVisible(label);  // the left column's panes share its height
    Pump(100);
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(label, r, true));
    const wxPoint at = tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Pump(80);
    sim.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return App().documents.size() == 1; })) << "the double click opened nothing";
    EXPECT_EQ(App().documents.front()->openedPath, tarnok::Utf8StringToWide(lib + "/中国/价签.vmq"));
    EXPECT_EQ(frame->Notebook()->GetPageCount(), 1u);
    EXPECT_EQ(frame->Notebook()->GetPageText(0), wxString::FromUTF8("价签"));
    Pump(200);
    Artifact(frame, "library_opened");

    // A right click on 北京 > 货架 selects it and shows menu 176 once; its "打开(&O)" opens the label.
    std::vector<std::vector<wxString>> menus;
    mine->chooseFromMenu = [&menus](wxMenu& menu) {
        menus.emplace_back();
        for (wxMenuItem* item : menu.GetMenuItems()) menus.back().push_back(item->GetItemLabel());
        return WxIdOf(138);
    };
    const wxTreeItemId shelf = child(child(tree->GetRootItem(), "北京"), "货架");
    tree->Expand(child(tree->GetRootItem(), "北京"));
    Pump(200);
    ASSERT_TRUE(tree->GetBoundingRect(shelf, r, true));
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    Pump(80);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return App().documents.size() == 2; }))
        << menus.size() << " menus, the first with " << (menus.empty() ? 0 : menus[0].size()) << " items";
    Pump(200);
    EXPECT_EQ(tree->GetSelection(), shelf);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0],
              (std::vector<wxString>{
                  wxString::FromUTF8("打开(&O)"), "", wxString::FromUTF8("复制到(&C)\tCtrl+C"),
                  wxString::FromUTF8("移动到(&M)\tCtrl+M"), wxString::FromUTF8("重命名(&R)\tCtrl+R"), "",
                  wxString::FromUTF8("刷新\tF5"), wxString::FromUTF8("删除(&D)")}));
    EXPECT_EQ(frame->Notebook()->GetSelection(), 1);

    // Opening 货架 again keeps two tabs; opening 价签 again brings its tab back to the front.
    tree->SelectItem(shelf);
    mine->Run(tarnok::library::libcmd::kOpen);
    ASSERT_EQ(App().documents.size(), 2u);
    EXPECT_EQ(frame->Notebook()->GetSelection(), 1);
    tree->SelectItem(label);
    mine->Run(tarnok::library::libcmd::kOpen);
    EXPECT_EQ(App().documents.size(), 2u);
    EXPECT_EQ(frame->Notebook()->GetSelection(), 0);
}

// A new category is made where the user looks for it: the my-labels pane's
// button puts it below the selected category (or in 我的标签 itself), and the
// save dialog's category picker makes one below the category chosen there.
TEST_F(DesignerSession, NewCategoriesGoWhereTheUserIs) {
    namespace lib = tarnok::library;
    const std::string root = tarnok::WideStringToUtf8(App().data.UserLabelsFolder());
    std::filesystem::create_directories(root + "/北京");
    frame->RefreshMyLabels();
    CUserLabelView* mine = frame->libraryPanes->mine;
    CViewTree* tree = mine->Tree();
    ASSERT_TRUE(PumpUntil([&] { return tree->GetCount() == 2; }));
    // "新建类别" is the pane toolbar's first button.
    wxToolBar* bar = mine->ToolBar();
    const wxPoint newButton =
        bar->ClientToScreen(wxPoint(bar->GetToolSize().x / 2 + 4, bar->GetClientSize().y / 2));

    // A dialog that refused its OK is closed, so the test goes on to report it.
    auto EndIfOpen = [](wxWindow* w) {
        auto* d = dynamic_cast<wxDialog*>(w);
        EXPECT_FALSE(d && d->IsModal()) << "still open";
        if (d && d->IsModal()) d->EndModal(wxID_CANCEL);
    };
    // Types the name into the editor that comes up, as a user does, and confirms it.
    auto makeCategory = [&](const std::function<void()>& open, const char* name, const std::string& made,
                            const char* shot) {
        std::string parentShown;
        bool shown = false;
        WhenShown editor(lib::CClassEditorLocalDlg::IDD, [&](wxWindow* w) {
            shown = true;
            Pump(150);
            parentShown =
                std::string(static_cast<wxTextCtrl*>(w->FindWindow(lib::CClassEditorLocalDlg::IDC_PARENT))
                                ->GetValue()
                                .utf8_str());
            auto* box = static_cast<wxTextCtrl*>(w->FindWindow(lib::CClassEditorLocalDlg::IDC_NAME));
            EXPECT_TRUE(wxtest::TypeInto(box, name));
            Artifact(w, shot);
            ClickUntil(w->FindWindow(wxID_OK), [&] { return !w->IsShownOnScreen(); });
            EndIfOpen(w);
        });
        open();
        EXPECT_TRUE(PumpUntil([&] { return shown && std::filesystem::is_directory(made); }, 10000)) << made;
        return parentShown;
    };

    // 我的标签 selected: the new category goes into the library itself.
    ASSERT_TRUE(wxdialogtest::ClickTreeItem(tree, wxString::FromUTF8("我的标签")));
    EXPECT_EQ(makeCategory([&] { ClickAt(newButton); }, "Shelf", root + "/Shelf", "category_in_root"),
              "我的标签");
    ASSERT_TRUE(PumpUntil([&] { return tree->GetCount() == 3; })) << "the tree does not show it";
    // 北京 selected: below it.
    ASSERT_TRUE(wxdialogtest::ClickTreeItem(tree, wxString::FromUTF8("北京")));
    EXPECT_EQ(makeCategory([&] { ClickAt(newButton); }, "Haidian", root + "/北京/Haidian", "category_below"),
              "北京");
    ASSERT_TRUE(PumpUntil([&] { return tree->GetCount() == 4; }));
    Artifact(frame, "new_categories");

    // The save dialog: "选择", then in the picker 北京 and "新建类别"; the new
    // category comes up selected, and OK takes it for the label.
    CQOVProDoc* doc = NewLabel();
    ASSERT_NE(doc, nullptr);
    std::string categoryShown;
    WhenShown namer(lib::CLabelEditorDlg::IDD, [&](wxWindow* w) {
        Pump(150);
        WhenShown picker(lib::CClassTreeLocalDlg::IDD, [&](wxWindow* p) {
            Pump(150);
            auto* pickerTree = static_cast<wxTreeCtrl*>(p->FindWindow(lib::CClassTreeLocalDlg::IDC_TREE));
            EXPECT_TRUE(wxdialogtest::ClickTreeItem(pickerTree, wxString::FromUTF8("北京")));
            wxWindow* add = p->FindWindow(lib::CClassTreeLocalDlg::IDC_NEW_CATEGORY);
            EXPECT_NE(add, nullptr) << "the picker offers no new category";
            if (add)
                EXPECT_EQ(makeCategory([&] { ClickAt(wxtest::CentreOf(add)); }, "Chaoyang",
                                       root + "/北京/Chaoyang", "category_from_picker"),
                          "北京");
            EXPECT_TRUE(PumpUntil([&] {
                return pickerTree->GetSelection().IsOk() &&
                       pickerTree->GetItemText(pickerTree->GetSelection()) == "Chaoyang";
            }));
            Artifact(p, "category_picker");
            ClickUntil(p->FindWindow(wxID_OK), [&] { return !p->IsShownOnScreen(); });
            EndIfOpen(p);
        });
        ClickUntil(w->FindWindow(lib::CLabelEditorDlg::IDC_CHOOSE), [&] {
            return !static_cast<wxTextCtrl*>(w->FindWindow(lib::CLabelEditorDlg::IDC_CATEGORY))->IsEmpty();
        });
        categoryShown =
            std::string(static_cast<wxTextCtrl*>(w->FindWindow(lib::CLabelEditorDlg::IDC_CATEGORY))
                            ->GetValue()
                            .utf8_str());
        EXPECT_TRUE(wxtest::TypeInto(w->FindWindow(lib::CLabelEditorDlg::IDC_NAME), "demo"));
        ClickUntil(w->FindWindow(wxID_OK), [&] { return !w->IsShownOnScreen(); });
        EndIfOpen(w);
    });
    FocusInto(frame->ViewOf(doc)->Host());  // Ctrl+S goes where the focus is
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !categoryShown.empty(); }, 20000)) << "no save dialog";
    EXPECT_EQ(categoryShown, "Chaoyang");
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(root + "/北京/Chaoyang/demo.vmq"); }));
}

// An empty label on white paper, 60 x 40 mm.
void WhiteLabel(const std::string& path) {
    tarnok::DPaper paper;
    paper.labelWidth = 6000;
    paper.labelHeight = 4000;
    paper.backgroundColor = 0xFFFFFF;
    tarnok::NewGuidStringW(paper.id);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tarnok::EncodeVMQ(paper, tarnok::DElementMap{}, bytes));
    ASSERT_TRUE(win::WriteFileAtomic(path, bytes.data(), bytes.size()));
}

// The data-field pane docked on the right above "属性": it shows the bound
// elements of the active label, takes a data set through the real data-set
// list, maps a field from a row's drop-down, selects an element on a double
// click, shows the sample data and forgets the data set, all through input.
TEST_F(DesignerSession, DataFieldPaneFollowsTheActiveLabel) {
    CDataSourceWnd* pane = frame->dataFieldsPane;
    ASSERT_NE(pane, nullptr);
    wxAuiPaneInfo& info = frame->Aui().GetPane(pane);
    ASSERT_TRUE(info.IsOk());
    EXPECT_EQ(info.dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(info.IsShown());
    EXPECT_LT(pane->GetScreenPosition().y, frame->propertiesPane->GetScreenPosition().y);
    EXPECT_FALSE(pane->ChooseButton()->IsEnabled());  // no label open

    // A data set of two fields in the program folder's data-set list.
    const std::string setFolder = tarnok::WideStringToUtf8(App().data.DataSetFolder());
    std::filesystem::create_directories(setFolder);
    const std::string setText =
        tarnok::DataSetFileText(u"库存", u"select 编号, 名称 from 产品", {{u"编号", 3}, {u"名称", 202}});
    ASSERT_TRUE(win::WriteFileAtomic(setFolder + "/产品.json", setText.data(), setText.size()));

    // Opens a new label file in a tab of its own.
    auto openLabel = [this](const std::string& name) {
        const std::string path = dir.str() + "/" + name;
        WhiteLabel(path);
        CQOVProDoc* opened = App().OpenDocumentFile(tarnok::Utf8StringToWide(path));
        frame->SyncTabs();
        return opened;
    };

    // A label with a bound text and a bound barcode, added as the canvas adds elements.
    CQOVProDoc* doc = openLabel("bound.vmq");
    ASSERT_NE(doc, nullptr);
    auto text = std::make_unique<tarnok::DLabelSingleline>(&doc->canvas.paper);
    text->x = text->y = 500;
    text->dataSource = u"品名";
    text->content = text->defaultContent = u"螺丝";
    text->Relayout(true);
    doc->canvas.AddElement(std::move(text));
    auto code = std::make_unique<tarnok::DBarcode>(&doc->canvas.paper);
    code->x = 500;
    code->y = 1500;
    code->symbology = u"EAN 13";
    code->content = code->defaultContent = u"690123456789";
    code->narrowWidth = 2;
    code->symbolHeight = 1000;
    code->Regenerate();
    code->dataSource = u"条码";
    const int codeId = code->id;
    doc->canvas.AddElement(std::move(code));
    doc->canvas.SelectOnly(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pane->RowProperty(1) != nullptr; }));
    EXPECT_EQ(pane->RowProperty(0)->GetLabel(), wxString::FromUTF8("品名"));
    EXPECT_EQ(pane->RowProperty(1)->GetLabel(), wxString::FromUTF8("条码"));
    ASSERT_TRUE(PumpUntil([&] { return pane->ChooseButton()->IsEnabled(); }));

    // "..." runs the data-set list; its row is clicked and OK pressed.
    WhenShown chooser(tarnok::CDataSetDlg::IDD, [](wxWindow* dialog) {
        Pump(200);
        auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(tarnok::CDataSetDlg::IDC_LIST));
        wxRect item;
        if (list && list->GetItemCount() > 0 && list->GetItemRect(0, item))
            ClickAt(list->ClientToScreen(item.GetPosition() + wxPoint(20, item.height / 2)));
        if (wxWindow* ok = dialog->FindWindow(wxID_OK)) ClickAt(CentreOf(ok));
        Pump(100);
        if (auto* d = dynamic_cast<wxDialog*>(dialog); d && d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    wxButton* choose = pane->ChooseButton();
    ClickAt(CentreOf(choose));
    ASSERT_TRUE(PumpUntil([&] { return doc->dataSetName == u"产品"; }));
    ASSERT_TRUE(PumpUntil([&] { return pane->DataSetBox()->GetValue() == wxString::FromUTF8("产品"); }));
    EXPECT_EQ(doc->fieldTypes, (std::map<std::u16string, int>{{u"编号", 3}, {u"名称", 202}}));

    // A double click on the barcode opens its wizard; its "选择(S)..." picker
    // lists the data set's fields, so none has to be typed from memory.
    std::vector<std::string> offered;
    bool pickerShown = false;
    WhenShown picker(
        tarnok::kDataItemList,
        [&](wxWindow* w) {
            pickerShown = true;
            Pump(100);
            if (auto* list = dynamic_cast<wxListCtrl*>(w))
                for (long i = 0; i < list->GetItemCount(); ++i)
                    offered.push_back(std::string(list->GetItemText(i, 0).utf8_str()));
            Artifact(wxGetTopLevelParent(w), "datafield_picker");
            if (auto* d = dynamic_cast<wxDialog*>(wxGetTopLevelParent(w)); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
        },
        10000);
    bool wizardShown = false;
    editors::WxDialogOptions wizardOptions;
    wizardOptions.onShown = [&](editors::WxDialogHost& h) {
        wizardShown = true;
        Pump(200);
        if (wxWindow* pick = h.Control(editors::ids::kPickDataField)) {
            ClickAt(CentreOf(pick));
            PumpUntil([&] { return !offered.empty(); });
        }
        if (h.IsModal()) h.EndModal(editors::IDCANCEL);
    };
    editors::ModalRunner previousRunner = editors::InstallWxModalRunner(wizardOptions);
    {
        CQOVClientView* view = frame->ViewOf(doc);
        ASSERT_NE(view, nullptr);
        const tarnok::UICanvas& c = doc->canvas;
        const float s = c.paper.dpi / 2540.0f * c.zoom;
        const wxPoint onCode = view->Host()->wxWindow::ClientToScreen(
            wxPoint(c.viewRect.left + c.paperPixelRect.left + static_cast<int>(800 * s),
                    c.viewRect.top + c.paperPixelRect.top + static_cast<int>(1900 * s)));
        wxUIActionSimulator sim;
        sim.MouseMove(onCode);
        Pump(80);
        sim.MouseDblClick();
    }
    const bool picked = PumpUntil([&] { return !offered.empty(); }, 10000);
    editors::SetModalRunner(previousRunner);
    ASSERT_TRUE(picked) << "wizard shown: " << wizardShown << ", picker shown: " << pickerShown;
    EXPECT_NE(std::find(offered.begin(), offered.end(), "编号"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "名称"), offered.end());
    doc->canvas.SelectOnly(nullptr);

    // The first row's drop-down: the value cell is clicked and the next option taken with the keyboard.
    wxPropertyGrid* grid = pane->Grid()->GetGrid();
    ASSERT_TRUE(PumpUntil([&] { return pane->RowProperty(0) != nullptr; }));
    const wxRect first = grid->GetPropertyRect(pane->RowProperty(0), pane->RowProperty(0));
    ClickAt(grid->ClientToScreen(wxPoint(grid->GetSplitterPosition() + 30, first.y + first.height / 2)));
    Pump(200);
    if (wxWindow* editor = grid->GetEditorControl()) editor->SetFocus();
    Pump(100);
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return doc->fieldMapping.count(u"品名") == 1; }));
    EXPECT_EQ(doc->fieldMapping.at(u"品名"), u"名称");

    // A double click on the barcode's name selects it on the label.
    ASSERT_TRUE(PumpUntil([&] { return pane->RowProperty(1) != nullptr; }));
    const wxRect second = grid->GetPropertyRect(pane->RowProperty(1), pane->RowProperty(1));
    const wxPoint name =
        grid->ClientToScreen(wxPoint(grid->GetSplitterPosition() / 2, second.y + second.height / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(name);
    Pump(80);
    mouse.MouseDblClick();
    ASSERT_TRUE(
        PumpUntil([&] { return doc->canvas.FirstSelected() && doc->canvas.FirstSelected()->id == codeId; }));
    Artifact(frame, "datafields");
    // As drawn: the selected row's name cell in light blue, the other one white.
    const wxImage rows = Artifact(grid, "datafields_grid");
    ASSERT_TRUE(rows.IsOk());
    auto nameCell = [&](const wxRect& row, int y) {
        const int x = grid->GetSplitterPosition() - 6;
        return wxColour(rows.GetRed(x, row.y + y), rows.GetGreen(x, row.y + y), rows.GetBlue(x, row.y + y));
    };
    EXPECT_EQ(nameCell(second, second.height / 2), wxColour(0xB4, 0xC9, 0xE9));
    EXPECT_EQ(nameCell(first, first.height / 2), *wxWHITE);
    EXPECT_EQ(nameCell(first, 0), grid->GetLineColour());  // the row's top line, not a bare pixel

    // Sample data (139): the dialog shows the rows' sample record.
    std::string sample;
    WhenShown sampleShown(tarnok::CDataSourceFormat::IDD, [&sample](wxWindow* dialog) {
        Pump(100);
        if (auto* t = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tarnok::CDataSourceFormat::IDC_TEXT)))
            sample = std::string(t->GetValue().utf8_str());
        if (auto* d = dynamic_cast<wxDialog*>(dialog); d && d->IsModal()) d->EndModal(wxID_OK);
    });
    wxAuiToolBar* tools = pane->ToolBar();
    auto toolCentre = [tools](int id) {
        const wxRect r = tools->GetToolRect(id);
        EXPECT_FALSE(r.IsEmpty()) << id;
        return tools->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    ClickAt(toolCentre(datafield::kCmdSampleData));
    ASSERT_TRUE(PumpUntil([&] { return !sample.empty(); }));
    EXPECT_EQ(sample, "{\n   \"品名\" : \"示例数据 1\",\n   \"条码\" : \"示例数据 2\"\n}\n");

    // Forget the data set (140): the rows stay, without values.
    ClickAt(toolCentre(datafield::kCmdClearDataSet));
    ASSERT_TRUE(PumpUntil([&] { return doc->dataSetName.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return pane->DataSetBox()->GetValue().empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return pane->RowProperty(1) != nullptr; }));
    EXPECT_EQ(pane->RowProperty(0)->GetValueAsString(), "");

    // A second label with a binding of its own: the pane follows the active tab.
    CQOVProDoc* other = openLabel("other.vmq");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(App().documents.size(), 2u);
    auto qr = std::make_unique<tarnok::DBarcode2D>(&other->canvas.paper);
    qr->symbology = u"QR Code";
    qr->content = qr->defaultContent = u"A1";
    qr->Regenerate(false);
    qr->dataSource = u"二维码";
    other->canvas.AddElement(std::move(qr));
    ASSERT_TRUE(PumpUntil([&] {
        return pane->RowProperty(0) && pane->RowProperty(0)->GetLabel() == wxString::FromUTF8("二维码") &&
               !pane->RowProperty(1);
    }));
    frame->Notebook()->SetSelection(0);
    ASSERT_TRUE(PumpUntil([&] {
        return pane->RowProperty(1) && pane->RowProperty(1)->GetLabel() == wxString::FromUTF8("条码");
    }));

    // With every label closed the pane is empty and "..." is off.
    frame->ReleasePaneCanvas();
    App().CloseAllDocuments();
    frame->SyncTabs();
    ASSERT_TRUE(PumpUntil([&] { return !pane->RowProperty(0) && !pane->ChooseButton()->IsEnabled(); }));
}
}  // namespace

// "打开云端标签" from the frame: the list comes from the store named in the program's settings,
// and opening a row downloads the label into the cache folder and opens it as a document.
TEST_F(DesignerSession, CloudLabelOpensFromTheStore) {
    tarnok::DPaper paper;
    paper.labelWidth = 4000;
    paper.labelHeight = 2500;
    tarnok::NewGuidStringW(paper.id);
    std::vector<uint8_t> label;
    ASSERT_TRUE(tarnok::EncodeVMQ(paper, tarnok::DElementMap{}, label));
    tarnok::testing::TlsTestServer store([&](const tarnok::testing::ReceivedRequest& r) {
        if (r.target == "/GetStorageInfo.ashx")
            return tarnok::testing::TlsTestServer::Reply(
                200, R"({"ret":0,"msg":"","data":{"Labels":[{"FID":"C1","FName":"云端标签","FSize":1}]}})");
        return tarnok::testing::TlsTestServer::Reply(200, std::string(label.begin(), label.end()),
                                                     "application/octet-stream");
    });
    ASSERT_TRUE(store.Ok());
    tarnok::CIniFile ini(tarnok::GetProgramIniPath());
    std::filesystem::create_directories(dir.str() + "/root");
    ASSERT_TRUE(ini.WriteString(u"CloudStore", u"Host", u"127.0.0.1"));
    ASSERT_TRUE(ini.WriteInt(u"CloudStore", u"Port", store.Port()));
    ASSERT_TRUE(ini.WriteString(u"CloudStore", u"CAFile", tarnok::Utf8StringToWide(store.CaFile())));

    bool listed = false;
    WhenShown watch(tarnok::cloud::kBackupDialogId, [&](wxWindow* w) {
        auto* list = dynamic_cast<wxListCtrl*>(w->FindWindow(tarnok::cloud::kLabelListId));
        ASSERT_NE(list, nullptr);
        listed = PumpUntil([&] { return list->GetItemCount() == 1; });
        if (!listed) return;
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxCommandEvent open(wxEVT_BUTTON, tarnok::cloud::kOpenButtonId);
        w->FindWindow(tarnok::cloud::kOpenButtonId)->GetEventHandler()->ProcessEvent(open);
    });
    frame->RunCommand(cmd::kOpenCloud);
    EXPECT_TRUE(listed);
    ASSERT_EQ(App().documents.size(), 1u)
        << (dialogs.unattendedMessages.empty() ? ""
                                               : tarnok::WideStringToUtf8(dialogs.unattendedMessages.back()));
    EXPECT_EQ(App().documents[0]->openedPath,
              tarnok::Utf8StringToWide(dir.str() + "/root/Files/SrvLabels/云端标签.vmq"));
    EXPECT_EQ(App().documents[0]->canvas.paper.id, paper.id);
    EXPECT_EQ(frame->Notebook()->GetPageCount(), 1u);
    const auto requests = store.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("MachineId="), std::string::npos);
    EXPECT_EQ(requests[1].body, requests[0].body + "&LabelId=C1");
}

TEST(MainFrameRules, TabsCloseInDocumentOrder) {
    struct Row {
        int command, count, active;
        std::vector<int> closed;
        bool enabled;
    };
    const Row rows[] = {
        {cmd::kCloseOtherTabs, 1, 0, {}, false},  // one label: nothing to close
        {cmd::kCloseLeftTabs, 1, 0, {}, false},
        {cmd::kCloseRightTabs, 1, 0, {}, false},
        {cmd::kCloseOtherTabs, 3, 1, {0, 2}, true},  // the middle one active: all three on
        {cmd::kCloseLeftTabs, 3, 1, {0}, true},
        {cmd::kCloseRightTabs, 3, 1, {2}, true},
        {cmd::kCloseLeftTabs, 3, 0, {}, false},  // the first-opened label active: nothing on its left
        {cmd::kCloseRightTabs, 3, 2, {}, false},
        {cmd::kCloseOtherTabs, 3, -1, {}, true},  // no active label: nothing closes
        {cmd::kCloseAllTabs, 3, 1, {0, 1, 2}, true},
        {cmd::kCloseAllTabs, 0, -1, {}, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TabsToClose(r.command, r.count, r.active), r.closed)
            << r.command << " " << r.count << " " << r.active;
        EXPECT_EQ(TabCommandEnabled(r.command, r.count, r.active), r.enabled) << r.command << " " << r.active;
    }
}

TEST(MainFrameRules, StoredLooksOutsideTheMenuTakeTheDefault) {
    EXPECT_EQ(EffectiveLook(205), 205);
    EXPECT_EQ(EffectiveLook(219), 219);  // in no menu, still honoured
    EXPECT_EQ(EffectiveLook(211), 215);  // 211 to 214 are no looks
    EXPECT_EQ(EffectiveLook(300), 215);
    EXPECT_EQ(EffectiveLook(-1), 215);
}

TEST(MainFrameRules, WideCommandIdsMapBothWays) {
    for (int command : {cmd::kSave, cmd::kPaste, cmd::kFileOpen, cmd::kCloseWindow, 59393}) {
        const int id = WxIdOf(command);
        EXPECT_LT(id, 0x7FFF);
        EXPECT_EQ(WxIdOf(command), id);  // stable
        EXPECT_EQ(CommandOfWxId(id), command);
    }
    EXPECT_EQ(WxIdOf(215), 215);  // fits: unchanged
    EXPECT_EQ(CommandOfWxId(132), 132);
}

TEST(MainFrameRules, PaneListHasToolbarsFirstAndSkipsTheCentreAndUncaptioned) {
    wxAuiPaneInfoArray panes;
    panes.Add(wxAuiPaneInfo().Name("documents").CenterPane());
    panes.Add(wxAuiPaneInfo().Name("properties").Caption(wxString::FromUTF8("属性")).Right());
    panes.Add(wxAuiPaneInfo().Name("main").Caption(wxString::FromUTF8("主工具栏")).ToolbarPane().Top());
    panes.Add(wxAuiPaneInfo().Name("nameless").Left());
    panes.Add(wxAuiPaneInfo().Name("labels").Caption(wxString::FromUTF8("我的标签")).Left().Hide());
    panes.Add(wxAuiPaneInfo().Name("align").Caption(wxString::FromUTF8("对齐工具栏")).ToolbarPane().Right());
    std::vector<std::string> rows;
    for (const PaneMenuEntry& e : PaneMenuEntries(panes))
        rows.push_back(e.name.utf8_string() + (e.toolbar ? " bar" : " pane") +
                       (e.shown ? " shown" : " hidden"));
    EXPECT_EQ(rows, (std::vector<std::string>{"main bar shown", "align bar shown", "properties pane shown",
                                              "labels pane hidden"}));
}
