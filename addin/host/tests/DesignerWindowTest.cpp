// The add-in's designer window of the host program under Xvfb, driven with
// real input: a new label through the paper wizard, a text through the text
// tool's menu and its wizard, a Code 128 through the barcode tool and its
// wizard, a save through the save-label dialog, the preview window over the
// saved label and a print from it to a TCP print peer on 127.0.0.1. The Code
// 128 is read back with zxing-cpp from a screenshot of the designer, and the
// peer's ZPL is checked for it; screenshots are written as artifacts. Right
// clicks open the paper's edit menu and the label tree's menu, and the library
// panes' bottom-bar buttons are clicked, each with its dialog answered.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "addin/host/LocalHostWindows.h"
#include "addin/host/tests/HostScreen.h"
#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/CQOVAbout.h"
#include "addin/kernel/CQOVSearch.h"
#include "addin/kernel/DesignerLibrary.h"
#include "addin/kernel/UILocalDesigner.h"
#include "addin/kernel/UILocalPreview.h"
#include "addin/kernel/tests/KernelTestSupport.h"
#include "core/DBarcode.h"
#include "core/DText.h"
#include "editors/BarcodeWizard.h"
#include "editors/DialogHost.h"
#include "editors/PaperWizard.h"
#include "editors/TextWizards.h"
#include "editors/wx/WxDialogHost.h"
#include "library/ClassDialogs.h"
#include "library/NameDialogs.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxShotDecode.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "platform/win/System.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "ui/UICanvas.h"
#include "ui/UIGrid.h"
#include "ui/UIImage.h"
#include "ui/UITree.h"

namespace {

using namespace tarnok;
using namespace wxtest;
namespace fs = std::filesystem;

using wxdialogtest::WhenShown;

// Runs action once a wizard or editor of the editors' wx view is on screen.
class WhenEditorShown : public WhenShown {
public:
    explicit WhenEditorShown(std::function<void(editors::WxDialogHost&)> action)
        : WhenShown([](wxWindow* w) { return dynamic_cast<editors::WxDialogHost*>(w) != nullptr; },
                    [action = std::move(action)](wxWindow* w) {
                        if (action) action(*static_cast<editors::WxDialogHost*>(w));
                    }) {}
};

bool IsMessageBox(wxWindow* w) { return dynamic_cast<wxGenericMessageDialog*>(w) != nullptr; }

// Clicks the dialog's OK, again while the dialog stays open (a click that came before the dialog
// took input is lost).
void Confirm(editors::WxDialogHost& dialog) {
    if (wxWindow* ok = dialog.Control(editors::IDOK))
        ClickUntil(
            ok, [&] { return !dialog.IsModal(); }, ok);
}

// Types text into the dialog's edit box with that id, then clicks its OK.
void TypeAndConfirm(editors::WxDialogHost& dialog, int editId, const char* text) {
    if (wxWindow* edit = dialog.Control(editId)) wxtest::TypeInto(edit, text);
    Confirm(dialog);
}

// The control with this tag in the tree below from (depth first); null when none.
UIControl* FindControl(UIControl* from, int tag) {
    if (!from) return nullptr;
    if (from->GetId() == tag) return from;
    for (UIControl* child : from->GetChildren())
        if (UIControl* found = FindControl(child, tag)) return found;
    return nullptr;
}

// A popup menu as it was opened: its items (label with its mnemonic and accelerator, enabled)
// and the screen of the designer with the menu on it.
struct MenuSeen {
    std::vector<std::pair<std::string, bool>> items;
    wxImage screen;
    bool open = false;
};

// How many pixels of a box at p differ clearly between two screens of the same window.
int ChangedPixels(const wxImage& a, const wxImage& b, wxPoint p, wxSize box) {
    int changed = 0;
    for (int y = p.y; y < std::min({p.y + box.y, a.GetHeight(), b.GetHeight()}); ++y)
        for (int x = p.x; x < std::min({p.x + box.x, a.GetWidth(), b.GetWidth()}); ++x)
            if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                    std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) >
                60)
                ++changed;
    return changed;
}

// The screen over the window's client area as the X server shows it, menus and all.
wxImage ScreenOver(hostscreen::Screen& screen, wxWindow* window) {
    int width = 0, height = 0;
    const std::vector<uint32_t> px = screen.Grab(screen.Root(), width, height);
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    wxImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const int sx = origin.x + x, sy = origin.y + y;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            const uint32_t p = px[static_cast<size_t>(sy) * width + sx];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    return image;
}

class AddinDesignerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/addin-designer-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        root = tmpl;
        folders = AddinFolders::At(Utf8StringToWide(root));
        ASSERT_TRUE(MakeAddinFolders(folders));
        // The settings dialogs and print logs below use the add-in's folder, as in the host program.
        win::SetProgramFolderOverride(root);
        CIniFile ini(folders.settingsPath);
        runtest::ChooseNetworkTarget(ini, peer.port());
        ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));

        window = new CQOVDesignerLocal(nullptr, folders);
        ASSERT_TRUE(window->Open());
        window->SetSize(30, 30, 1200, 800);
        window->Show();
        window->Raise();
        designer = window->Designer();
        ASSERT_NE(nullptr, designer);
        ASSERT_TRUE(
            PumpUntil([&] { return window->IsShownOnScreen() && window->HostPanel()->GetSize().x > 900; }));
        Pump(200);
    }
    void TearDown() override {
        menuAction_ = nullptr;
        if (window) window->Destroy();
        Pump(100);
        win::SetProgramFolderOverride("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The screen point of a toolkit control's centre.
    wxPoint ScreenOf(UIControl* c) {
        const RECT r = c->GetWindowRect();
        return window->HostPanel()->wxWindow::ClientToScreen(
            wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    wxPoint CanvasPoint(int x, int y) {
        const RECT r = designer->Canvas()->GetWindowRect();
        const RECT& v = designer->Canvas()->viewRect;
        return window->HostPanel()->wxWindow::ClientToScreen(wxPoint(r.left + v.left + x, r.top + v.top + y));
    }
    wxImage Shot(const std::string& name) {
        Pump(100);
        wxImage shot = SaveShot(window->HostPanel(), "addin_designer_" + name + ".png");
        EXPECT_TRUE(shot.IsOk()) << name;
        return shot;
    }
    template <class E>
    E* Find() {
        for (auto& [id, e] : designer->Canvas()->elements)
            if (auto* x = dynamic_cast<E*>(e.get())) return x;
        return nullptr;
    }

    UIControl* Control(int tag) { return FindControl(designer->Root(), tag); }
    // A real right click at a screen point; the menu it opens is recorded, seen on the screen
    // (written as artifacts/addin_designer_<shot>.png) and answered with keys. False when no menu opened.
    bool RightClickMenu(const wxPoint& screen, const std::string& shot, std::vector<int> keys,
                        MenuSeen& seen) {
        if (!menuBound_) {
            window->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
                e.Skip();
                if (menuAction_) menuAction_(e.GetMenu());
            });
            menuBound_ = true;
        }
        wxWindow* panel = window->HostPanel();
        const wxPoint client = panel->ScreenToClient(screen);
        const wxImage before = ScreenOver(xscreen_, panel);
        menuAction_ = [&, keys, before, client, panel, shot](wxMenu* menu) {
            if (seen.open || !menu) return;
            seen.open = true;
            for (wxMenuItem* item : menu->GetMenuItems())
                if (!item->IsSeparator())
                    seen.items.emplace_back(item->GetItemLabel().ToStdString(wxConvUTF8), item->IsEnabled());
            window->CallAfter([&, keys, before, client, panel, shot] {
                // The menu lies below and right of the click once it is drawn.
                PumpUntil([&] {
                    seen.screen = ScreenOver(xscreen_, panel);
                    return ChangedPixels(before, seen.screen, client + wxPoint(4, 4), wxSize(60, 40)) > 200;
                });
                seen.screen.SaveFile(wxString::FromUTF8(ArtifactPath("addin_designer_" + shot + ".png")),
                                     wxBITMAP_TYPE_PNG);
                wxUIActionSimulator sim;
                for (int key : keys) sim.Char(key);
            });
        };
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        Pump(50);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        const bool opened = PumpUntil([&] { return seen.open; }, 10000);
        // The keys close it; the next right click gets its own menu.
        PumpUntil([&] { return wxWindow::GetCapture() == nullptr && window->IsEnabled(); });
        Pump(200);
        menuAction_ = nullptr;
        return opened;
    }
    // A new label through the paper wizard and a box drawn on it with the rectangle tool.
    void NewLabelWithABox() {
        WhenEditorShown paper(Confirm);
        ClickAt(ScreenOf(designer->FindTag(kTagNew)));
        ASSERT_TRUE(PumpUntil([&] { return designer->LabelShown(); }, 20000));
        ClickAt(ScreenOf(designer->PaletteButton(2)));  // 矩形工具
        ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->tool == kToolBox; }));
        wxUIActionSimulator sim;
        sim.MouseMove(CanvasPoint(60, 60));
        Pump(50);
        sim.MouseDown();
        for (int step = 1; step <= 5; ++step) {
            sim.MouseMove(CanvasPoint(60 + step * 30, 60 + step * 20));
            Pump(30);
        }
        sim.MouseUp();
        ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->elements.size() == 1; })) << "no box drawn";
    }

    std::string root;
    AddinFolders folders;
    runtest::PrintPeer peer;
    hostscreen::Screen xscreen_;
    bool menuBound_ = false;
    std::function<void(wxMenu*)> menuAction_;
    CQOVDesignerLocal* window = nullptr;
    UILocalDesigner* designer = nullptr;
};

TEST_F(AddinDesignerWindow, DrawSavePreviewAndPrintToATcpPeerWithRealInput) {
    Shot("start");
    EXPECT_FALSE(designer->LabelShown());
    EXPECT_EQ(u"已就绪", std::u16string(designer->GetStatusText()));

    // 新建: the paper wizard, confirmed.
    WhenEditorShown paper(Confirm);
    ClickAt(ScreenOf(designer->FindTag(kTagNew)));
    ASSERT_TRUE(PumpUntil([&] { return designer->LabelShown(); }, 20000)) << "no new label";
    EXPECT_TRUE(designer->FindTag(kTagSave)->IsEnabled());
    EXPECT_EQ(u"新建标签", designer->LabelNameText());

    // The text tool opens its type menu; the first item (单行文本) is chosen with the keyboard.
    bool menuOpened = false;
    window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        e.Skip();
        if (menuOpened) return;
        menuOpened = true;
        window->CallAfter([] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
    });
    ClickAt(ScreenOf(designer->PaletteButton(6)));
    ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->tool == kToolSingleLineText; }, 20000))
        << "the text tool's menu chose nothing (opened: " << menuOpened << ")";
    EXPECT_EQ(6, designer->Palette()->GetSelectedIndex());

    // A click on the paper: the text wizard takes the typed text.
    WhenEditorShown text(
        [](editors::WxDialogHost& h) { TypeAndConfirm(h, CLabelWizard::kContent, "Tarnok"); });
    ClickAt(CanvasPoint(40, 40));
    ASSERT_TRUE(PumpUntil([&] { return Find<DLabel>() != nullptr; }, 20000)) << "no text was made";
    EXPECT_EQ(u"Tarnok", Find<DLabel>()->defaultContent);
    EXPECT_EQ(0, designer->Palette()->GetSelectedIndex()) << "back to the select tool after placing";

    // The barcode tool and a click lower on the paper: the barcode wizard takes the content.
    WhenEditorShown barcode([](editors::WxDialogHost& h) {
        TypeAndConfirm(h, CBarcodeWizard::kContent, "TARNOK128");
        Pump(100);
        if (h.IsShownOnScreen()) SaveShot(&h, "addin_designer_barcode_wizard.png");
    });
    ClickAt(ScreenOf(designer->PaletteButton(8)));
    ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->tool == kToolBarcode; }));
    ClickAt(CanvasPoint(40, 140));
    const bool made = PumpUntil([&] { return Find<DBarcode>() != nullptr; }, 20000);
    if (!made) Shot("no_barcode");
    ASSERT_TRUE(made) << "no barcode was made";
    EXPECT_EQ(u"TARNOK128", Find<DBarcode>()->defaultContent);
    designer->Canvas()->SelectOnly(nullptr);
    designer->Canvas()->NotifySelectionChanged();
    const wxImage drawn = Shot("drawn");
    EXPECT_EQ("TARNOK128", wxtest::DecodeCode128(drawn)) << "the code as the designer shows it";

    // 保存: the save-label dialog; "选择" takes the root category, then a name is typed.
    WhenShown namer(library::CLabelEditorDlg::IDD, [](wxWindow* w) {
        Pump(150);
        WhenShown picker(library::CClassTreeLocalDlg::IDD, [](wxWindow* p) {
            Pump(150);
            wxdialogtest::Click(*p, wxID_OK);
        });
        wxdialogtest::Click(*w, library::CLabelEditorDlg::IDC_CHOOSE);
        auto* name = static_cast<wxTextCtrl*>(w->FindWindow(library::CLabelEditorDlg::IDC_NAME));
        name->SetFocus();
        Pump(100);
        wxUIActionSimulator keys;
        keys.Text("demo");
        PumpUntil([&] { return name->GetValue() == "demo"; });
        SaveShot(w, "addin_designer_save_label.png");
        wxdialogtest::Click(*w, wxID_OK);
    });
    ClickAt(ScreenOf(designer->FindTag(kTagSave)));
    const std::u16string saved = folders.userLabelsFolder + u"/demo.vmq";
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(WideStringToUtf8(saved)); }, 20000));
    EXPECT_EQ(saved, designer->Canvas()->filePath);
    EXPECT_EQ(u"保存标签成功！", std::u16string(designer->GetStatusText()));
    EXPECT_EQ(u"demo", designer->LabelNameText());

    // 预览: the preview window over the label; its print button prints to the peer; it is closed.
    bool previewSeen = false;
    wxTimer previewWatch;
    previewWatch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CQOVPreviewLocal* preview = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<CQOVPreviewLocal*>(w); p && p->IsShownOnScreen()) preview = p;
        if (!preview || !preview->Preview()) return;
        previewWatch.Stop();
        previewSeen = true;
        UILocalPreview* kernel = preview->Preview();
        ASSERT_TRUE(PumpUntil([&] { return kernel->PageView()->Pages().ItemCount() == 1; }, 20000));
        Pump(300);
        SaveShot(preview->HostPanel(), "addin_designer_preview.png");
        // The print button: 50 x 27 at (180, 80) of the top panel of the left column.
        ClickAt(preview->HostPanel()->wxWindow::ClientToScreen(wxPoint(205, 93)));
        PumpUntil([&] { return peer.Jobs().size() == 1 && !kernel->IsPrinting(); }, 60000);
        Pump(200);
        SaveShot(preview->HostPanel(), "addin_designer_printed.png");
        preview->Close();
    });
    previewWatch.Start(50);
    ClickAt(ScreenOf(designer->FindTag(kTagPreview)));
    ASSERT_TRUE(PumpUntil([&] { return previewSeen && peer.Jobs().size() == 1; }, 60000))
        << "preview " << previewSeen << ", jobs " << peer.Jobs().size();
    previewWatch.Stop();
    const std::string zpl = peer.Jobs().front().data;
    EXPECT_NE(std::string::npos, zpl.find("^XA")) << zpl;
    // The code's field, its subset switches (">:" start B, ">5" to C, ">6" to B) taken out, is the content.
    const size_t field = zpl.find("^BC");
    ASSERT_NE(std::string::npos, field) << zpl;
    const size_t fd = zpl.find("^FD", field), fs = zpl.find("^FS", fd);
    ASSERT_TRUE(fd != std::string::npos && fs != std::string::npos) << zpl;
    std::string content = zpl.substr(fd + 3, fs - fd - 3);
    for (const char* code : {">:", ">;", ">5", ">6", ">7"})
        for (size_t at; (at = content.find(code)) != std::string::npos;) content.erase(at, 2);
    EXPECT_EQ("TARNOK128", content) << zpl;
    EXPECT_NE(std::string::npos, zpl.find("^XZ")) << zpl;
    // The designer is usable again once the preview has gone.
    ASSERT_TRUE(PumpUntil([&] { return window->IsEnabled(); }));
    Shot("after_preview");
}

TEST_F(AddinDesignerWindow, AboutBoxAndTheCloseBoxQuestion) {
    // 关于: the version of the program that holds the dialog, the picture centred at the top.
    std::string version;
    WhenShown about(CQOVAbout::IDD, [&](wxWindow* w) {
        Pump(200);
        if (auto* text = dynamic_cast<wxStaticText*>(w->FindWindow(CQOVAbout::IDC_VERSION)))
            version = text->GetLabel().ToStdString(wxConvUTF8);
        const wxImage shot = SaveShot(w, "addin_designer_about.png");
        // The picture's blue band at the top centre.
        if (shot.IsOk()) {
            const int x = shot.GetWidth() / 2, y = 94;
            EXPECT_LT(shot.GetRed(x, y), 80) << "no picture at the top centre";
            EXPECT_GT(shot.GetBlue(x, y), 90);
        }
        wxdialogtest::Click(*w, wxID_OK);
    });
    ClickAt(ScreenOf(designer->FindTag(kTagAbout)));
    ASSERT_TRUE(PumpUntil([&] { return !version.empty(); }, 20000)) << "no about box";
    EXPECT_EQ("乔码森设计器 " TARNOK_PRODUCT_VERSION " 版", version);

    // A changed label: the close box asks; Cancel keeps the window and the label.
    ASSERT_NO_FATAL_FAILURE(NewLabelWithABox());
    ASSERT_TRUE(designer->Canvas()->IsModified());

    std::string asked;
    WhenShown cancel(IsMessageBox, [&](wxWindow* box) {
        Pump(150);
        asked = static_cast<wxDialog*>(box)->GetTitle().ToStdString(wxConvUTF8);
        SaveShot(box, "addin_designer_close_question.png");
        wxdialogtest::Click(*box, wxID_CANCEL);
    });
    window->Close();
    ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }, 20000)) << "the close box asked nothing";
    Pump(200);
    EXPECT_TRUE(window->IsShown()) << "Cancel keeps the designer open";
    EXPECT_TRUE(designer->LabelShown());

    // No: the window goes without saving.
    bool gone = false;
    window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == window) gone = true;
        e.Skip();
    });
    WhenShown discard(IsMessageBox, [](wxWindow* box) {
        Pump(150);
        wxdialogtest::Click(*box, wxID_NO);
    });
    window->Close();
    ASSERT_TRUE(PumpUntil([&] { return gone; }, 20000)) << "No did not close the designer";
    window = nullptr;
    EXPECT_TRUE(fs::is_empty(WideStringToUtf8(folders.userLabelsFolder))) << "nothing was saved";
}

TEST_F(AddinDesignerWindow, RightClicksOpenThePapersEditMenuAndTheLabelTreesMenu) {
    ASSERT_NO_FATAL_FAILURE(NewLabelWithABox());
    if (designer->Canvas()->selection.size() != 1)
        ASSERT_TRUE(ClickUntil([&] { return CanvasPoint(120, 100); },
                               [&] { return designer->Canvas()->selection.size() == 1; }));

    // On the paper, one element of one selected: 剪切 … 编辑属性, the order commands grey; 剪切 is chosen.
    MenuSeen edit;
    ASSERT_TRUE(RightClickMenu(CanvasPoint(120, 100), "edit_menu", {WXK_DOWN, WXK_RETURN}, edit))
        << "a right click on the paper opened no menu";
    const std::vector<std::string> texts{"剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C", "粘贴(P)",
                                         "删除(&D)\tCtrl+D", "置于底层(B)",      "置于顶层(F)",
                                         "编辑属性(E)"};
    ASSERT_EQ(texts.size(), edit.items.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], edit.items[i].first) << i;
    const std::vector<bool> enabledWithOne{true, true, edit.items[2].second, true, false, false, true};
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(enabledWithOne[i], edit.items[i].second) << texts[i];
    ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->elements.empty(); })) << "剪切 did not run";
    EXPECT_TRUE(designer->Canvas()->CanPaste());

    // Nothing selected: only 粘贴 is left, and it brings the box back.
    MenuSeen pasteMenu;
    ASSERT_TRUE(RightClickMenu(CanvasPoint(200, 160), "edit_menu_paste", {WXK_DOWN, WXK_RETURN}, pasteMenu));
    ASSERT_EQ(texts.size(), pasteMenu.items.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(i == 2, pasteMenu.items[i].second) << texts[i];
    ASSERT_TRUE(PumpUntil([&] { return designer->Canvas()->elements.size() == 1; })) << "粘贴 did not run";

    // In "我的标签": 类别管理 and 刷新; 刷新 lists a label written since.
    const std::string label = WideStringToUtf8(folders.userLabelsFolder) + "/A/new.vmq";
    fs::create_directories(fs::path(label).parent_path());
    std::ofstream(label) << "label";  // listed by its name; opened only on a double click
    ASSERT_TRUE(designer->Library()->MyLabelPaths().empty());
    UIControl* tree = Control(603);
    ASSERT_NE(nullptr, tree);
    MenuSeen treeMenu;
    ASSERT_TRUE(RightClickMenu(ScreenOf(tree), "tree_menu", {WXK_DOWN, WXK_DOWN, WXK_RETURN}, treeMenu))
        << "a right click in the label tree opened no menu";
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"类别管理", true}, {"刷新", true}}),
              treeMenu.items);
    ASSERT_TRUE(PumpUntil([&] { return designer->Library()->MyLabelPaths().size() == 1; }))
        << "刷新 did not run";
}

// The X keysym name of a character of a path (lower case, digits, '/', '.', '-': no Shift is pressed).
std::string KeysymOf(char c) {
    switch (c) {
        case '/':
            return "slash";
        case '.':
            return "period";
        case '-':
            return "minus";
        default:
            return std::string(1, c);
    }
}

// Runs action once the X server shows a top-level window with this title: a native dialog that
// wx does not list among its windows (GTK's file chooser).
class WhenXWindowShown : public wxTimer {
public:
    WhenXWindowShown(hostscreen::Screen& screen, std::string title, std::function<void(unsigned long)> action)
        : screen_(screen), title_(std::move(title)), action_(std::move(action)) {
        Start(50);
    }
    void Notify() override {
        const unsigned long w = screen_.WindowNamed(title_);
        if (w || --left_ <= 0) {
            Stop();
            if (w) action_(w);
        }
    }

private:
    hostscreen::Screen& screen_;
    std::string title_;
    std::function<void(unsigned long)> action_;
    int left_ = 400;
};

// Types into the dialog's box with that id and clicks its OK until it closes.
void TypeAndOk(wxWindow* dialog, int boxId, const char* text) {
    auto* d = static_cast<wxDialog*>(dialog);
    if (wxWindow* box = d->FindWindow(boxId)) EXPECT_TRUE(TypeInto(box, text)) << text;
    if (wxWindow* ok = d->FindWindow(wxID_OK)) ClickUntil(ok, [d] { return !d->IsModal(); });
}

TEST_F(AddinDesignerWindow, TheLibraryPanesBottomBarButtonsActOnARealClick) {
    const std::string labels = WideStringToUtf8(folders.userLabelsFolder);
    kerneltest::WriteEmptyLabel(labels + "/A/alpha.vmq");
    kerneltest::WriteEmptyLabel(labels + "/A/beta.vmq");
    auto* tree = static_cast<UITree*>(Control(603));
    auto* results = static_cast<UIGrid*>(Control(608));
    ASSERT_TRUE(tree && results);
    // A bottom-bar button clicked as a user does, again should the click be lost.
    auto press = [&](int tag, const std::function<bool()>& done) {
        UIControl* button = Control(tag);
        if (!button || !button->IsVisibleInTree()) return false;
        return ClickUntil([&] { return ScreenOf(button); }, done, nullptr, 3, 5000, wxSize(2, 0));
    };
    // A label of the tree clicked (its row, right of the text's start).
    auto selectLabel = [&](const std::u16string& name) {
        return ClickUntil(
            [&] {
                const auto& rows = tree->GetRows();
                size_t row = 0;
                while (row < rows.size() && rows[row]->text != name) ++row;
                const RECT r = tree->GetWindowRect();
                const RECT& content = tree->GetContent();
                const int y = r.top + content.top + static_cast<int>(row) * tree->GetRowHeight() +
                              tree->GetRowHeight() / 2;
                return window->HostPanel()->wxWindow::ClientToScreen(wxPoint(r.left + content.left + 80, y));
            },
            [&] { return tree->GetSelectedItem() && tree->GetSelectedItem()->text == name; }, nullptr, 3,
            3000, wxSize(0, 0));
    };
    auto exists = [&](const std::string& path) { return fs::exists(labels + path); };

    // 刷新列表: the labels written since the start.
    ASSERT_TRUE(press(206, [&] { return designer->Library()->MyLabelPaths().size() == 2; })) << "刷新列表";

    // 搜索: the search dialog; its words find alpha, listed in place of the tree; 关闭 goes back.
    WhenShown search(CQOVSearch::IDD, [](wxWindow* w) { TypeAndOk(w, CQOVSearch::IDC_WORDS, "alp"); });
    ASSERT_TRUE(press(204, [&] { return results->IsVisibleInTree(); })) << "搜索 showed no results";
    EXPECT_EQ(1, results->GetAdapter()->GetCount());
    Shot("search_results");
    ASSERT_TRUE(press(205, [&] { return !results->IsVisibleInTree() && tree->IsVisibleInTree(); }));

    // 修改标签: alpha renamed to gamma in the save-label dialog.
    ASSERT_TRUE(selectLabel(u"alpha"));
    WhenShown rename(library::CLabelEditorDlg::IDD,
                     [](wxWindow* w) { TypeAndOk(w, library::CLabelEditorDlg::IDC_NAME, "gamma"); });
    ASSERT_TRUE(press(201, [&] { return exists("/A/gamma.vmq"); })) << "修改标签";
    EXPECT_FALSE(exists("/A/alpha.vmq"));

    // 复制标签: beta copied as beta2.
    ASSERT_TRUE(selectLabel(u"beta"));
    WhenShown copy(library::CLabelEditorDlg::IDD,
                   [](wxWindow* w) { TypeAndOk(w, library::CLabelEditorDlg::IDC_NAME, "beta2"); });
    ASSERT_TRUE(press(202, [&] { return exists("/A/beta2.vmq"); })) << "复制标签";
    EXPECT_TRUE(exists("/A/beta.vmq"));

    // 删除标签: asked first; 是 deletes it.
    ASSERT_TRUE(selectLabel(u"beta2"));
    std::string asked;
    WhenShown yes(IsMessageBox, [&](wxWindow* box) {
        auto* d = static_cast<wxDialog*>(box);
        asked = d->GetTitle().ToStdString(wxConvUTF8);
        if (auto* m = dynamic_cast<wxGenericMessageDialog*>(box))
            asked = m->GetMessage().ToStdString(wxConvUTF8);
        ClickUntil(d->FindWindow(wxID_YES), [d] { return !d->IsModal(); });
    });
    ASSERT_TRUE(press(203, [&] { return !exists("/A/beta2.vmq"); })) << "删除标签";
    EXPECT_EQ("您确定要删除标签[beta2]吗？", asked);
    EXPECT_TRUE(exists("/A/beta.vmq"));

    // 新建类别: the name dialog makes the folder.
    WhenShown name(library::CFileNameDlg::IDD,
                   [](wxWindow* w) { TypeAndOk(w, library::CFileNameDlg::IDC_NAME, "Cat1"); });
    ASSERT_TRUE(press(209, [&] { return fs::is_directory(labels + "/Cat1"); })) << "新建类别";

    // 上传图标: the file dialog; the picture typed as its path is copied to my pictures.
    // Outside the temporary folder, whose name may need Shift to type.
    const std::string pictureName = "addin-upload-" + std::to_string(getpid()) + ".png";
    const std::string picture = "/tmp/" + pictureName;
    {
        wxImage red(12, 12);
        red.SetRGB(wxRect(0, 0, 12, 12), 200, 0, 0);
        ASSERT_TRUE(red.SaveFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG));
    }
    bool fileDialogSeen = false;
    WhenXWindowShown files(xscreen_, kFileOpenTitle, [&](unsigned long dialog) {
        fileDialogSeen = true;
        // Typed into the chooser, the path opens its location box; Enter takes it.
        for (char c : picture) xscreen_.Key(dialog, KeysymOf(c).c_str());
        xscreen_.Key(dialog, "Return");
    });
    const std::string uploaded = WideStringToUtf8(folders.userImagesFolder) + "/" + pictureName;
    ASSERT_TRUE(press(210, [&] { return fileDialogSeen; })) << "上传图标 opened no file dialog";
    const bool uploadedIt = PumpUntil([&] { return fs::exists(uploaded); }, 10000);
    if (!uploadedIt)
        if (unsigned long dialog = xscreen_.WindowNamed(kFileOpenTitle)) xscreen_.Key(dialog, "Escape");
    fs::remove(picture);
    EXPECT_TRUE(uploadedIt) << "the picture was not uploaded";
    Shot("library_buttons_done");
}

}  // namespace
