// The about box and the add-in manager in the real HTML engine under Xvfb,
// driven with the real mouse: the pages load from the program's resources,
// the title bar drags the borderless window and nothing else does, double
// and right clicks never reach the page, clicks arrive through the bridge
// (install with a real shared object, close). Screenshots go to
// build/<preset>/artifacts/about_box.png and addin_manager*.png.
#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "app/tests/AppFixture.h"
#include "app/wx/AboutDlg.h"
#include "app/wx/AddinDlg.h"
#include "data/entry/tests/WxTestSupport.h"
#include "platform/framework/WindowShot.h"
#include "platform/module/tests/FakeModules.h"

using datatest::Pump;
using datatest::PumpUntil;
using datatest::RunModal;
using tarnok::CAboutDlg;
using tarnok::CAddinDlg;

namespace {

std::wstring Js(tarnok::framework::HtmlDialog& dlg, const std::wstring& script) {
    std::wstring out;
    dlg.RunScript(script, &out);
    return out;
}

// The screen point at (fx, fy) of the first element the selector finds.
wxPoint At(tarnok::framework::HtmlDialog& dlg, const std::wstring& selector, double fx = 0.5,
           double fy = 0.5) {
    const std::wstring r =
        Js(dlg, L"var r = document.querySelector('" + selector +
                    L"').getBoundingClientRect(); Math.round(r.left + r.width * " + std::to_wstring(fx) +
                    L") + ',' + Math.round(r.top + r.height * " + std::to_wstring(fy) + L")");
    const size_t comma = r.find(L',');
    EXPECT_NE(comma, std::wstring::npos) << selector;
    if (comma == std::wstring::npos) return {};
    return dlg.WebView()->ClientToScreen(
        wxPoint(std::stoi(r.substr(0, comma)), std::stoi(r.substr(comma + 1))));
}

// The window as GTK draws it (without a window manager the X screen can hold stale pixels).
void Screenshot(wxWindow* window, const std::string& name) {
    window->Refresh();
    window->Update();
    Pump(250);
    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    EXPECT_TRUE(::framework::SaveWindowShot(window, std::string(TARNOK_ARTIFACT_DIR) + "/" + name + ".png"))
        << name;
}

void ClickAt(const wxPoint& p) {
    wxUIActionSimulator sim;
    sim.MouseMove(p);
    Pump(80);
    sim.MouseClick();
}

// Presses at from, moves by (dx, dy) in steps and lets go.
void DragFrom(const wxPoint& from, int dx, int dy) {
    wxUIActionSimulator sim;
    sim.MouseMove(from);
    Pump(80);
    sim.MouseDown();
    Pump(250);
    for (int i = 1; i <= 5; ++i) {
        sim.MouseMove(from + wxPoint(dx * i / 5, dy * i / 5));
        Pump(60);
    }
    sim.MouseUp();
    Pump(250);
}

}  // namespace

TEST(HtmlDialogsWindow, AboutBox) {
    {
        std::vector<std::string> opened;
        const AboutTexts texts = MakeAboutTexts(FakeModulePath("fake_addin_ok"), CurrentLocalYear());
        CAboutDlg dlg(nullptr, texts, [&](const std::string& url) { opened.push_back(url); });
        const int rc = RunModal(dlg, [&] {
            ASSERT_TRUE(PumpUntil([&] {
                return dlg.Loaded() && Js(dlg, L"document.getElementById('txtVersion').textContent") ==
                                           L"乔码森－条码标签打印软件 V2.5 Build 1234 专业版";
            }));
            const std::wstring year = std::to_wstring(CurrentLocalYear());
            const std::wstring copyright = Js(dlg, L"document.getElementById('txtCopyRight').textContent");
            EXPECT_EQ(copyright.substr(copyright.size() - year.size()), year);
            EXPECT_EQ(dlg.GetSize(), wxSize(502, 350));
            EXPECT_FALSE(dlg.HasFlag(wxCAPTION));
            Pump(500);
            Screenshot(&dlg, "about_box");

            // The page hears no double or right click, nor the mouse moving.
            Js(dlg,
               L"window.heard = 0; ['dblclick', 'contextmenu', 'mousemove', 'mouseover'].forEach(function(t) "
               L"{"
               L" document.addEventListener(t, function() { window.heard++; }); });");
            wxUIActionSimulator sim;
            sim.MouseMove(At(dlg, L"#imgLogo"));
            Pump(60);
            sim.MouseMove(At(dlg, L"#txtVersion"));
            Pump(60);
            sim.MouseDblClick();
            Pump(150);
            sim.MouseMove(At(dlg, L"#btnOK"));
            Pump(60);
            sim.MouseClick(wxMOUSE_BTN_RIGHT);
            Pump(300);
            EXPECT_EQ(Js(dlg, L"String(window.heard)"), L"0");
            EXPECT_TRUE(dlg.IsModal()) << "a right click on the button does not press it";

            // The title text and the empty part of the title bar drag the window; the logo does not.
            wxPoint start = dlg.GetScreenPosition();
            DragFrom(At(dlg, L"#titleText", 0.1), 60, 40);
            ASSERT_TRUE(PumpUntil([&] { return dlg.GetScreenPosition() != start; }, 3000))
                << "no drag from the title";
            EXPECT_EQ(dlg.GetScreenPosition(), start + wxPoint(60, 40));
            start = dlg.GetScreenPosition();
            DragFrom(At(dlg, L"#titleText", 0.8), -30, 20);
            ASSERT_TRUE(PumpUntil([&] { return dlg.GetScreenPosition() != start; }, 3000));
            EXPECT_EQ(dlg.GetScreenPosition(), start + wxPoint(-30, 20));
            start = dlg.GetScreenPosition();
            const int drags = dlg.DragsStarted();
            DragFrom(At(dlg, L"#imgLogo"), 50, 50);
            DragFrom(At(dlg, L"#txtVersion"), 50, 50);
            EXPECT_EQ(dlg.DragsStarted(), drags);
            EXPECT_EQ(dlg.GetScreenPosition(), start);

            // The change-log link goes to the browser; the page itself stays.
            ClickAt(At(dlg, L"a.button"));
            ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }, 3000));
            EXPECT_EQ(opened, std::vector<std::string>{about::kChangeLogUrl});
            EXPECT_EQ(dlg.WebView()->GetCurrentURL(), "tarnok-res://html/3077.html");

            // The closing clicks again while the box stays, should one come before the page took input.
            wxtest::ClickUntil([&] { return At(dlg, L"#btnOK"); }, [&] { return !dlg.IsModal(); });
        });
        EXPECT_EQ(rc, wxID_OK);
        EXPECT_EQ(dlg.RefusedCalls(), 0);
    }

    // Once the first box is gone, another still gets its page; the close image closes it.
    CAboutDlg second(nullptr, AboutTexts{});
    const int closed = RunModal(second, [&] {
        ASSERT_TRUE(PumpUntil([&] { return second.Loaded(); }));
        EXPECT_EQ(Js(second, L"document.getElementById('txtVersion').textContent"),
                  L"乔码森－条码标签打印软件 专业版")
            << "without version information the placeholder stays";
        Screenshot(&second, "about_box_placeholder");
        wxtest::ClickUntil([&] { return At(second, L"#btnCancel"); }, [&] { return !second.IsModal(); });
    });
    EXPECT_EQ(closed, wxID_CANCEL);
}

TEST(HtmlDialogsWindow, AddinManager) {
    apptest::TempDir dir;
    const AddinFiles files = AddinFilesFor(dir.str() + "/tarnok");
    apptest::fs::copy_file(FakeModulePath("fake_addin_ok"), files.spreadsheet);
    apptest::fs::copy_file(FakeModulePath("fake_control"), files.control);
    apptest::fs::copy_file(FakeModulePath("fake_addin_notypelib"), files.quickInput);
    module::ClassRegistry registry(dir.str() + "/config/classes.json");
    tarnok::ScriptedDialogService dialogs;
    CAddinDlg dlg(nullptr, files, registry, &dialogs);
    const int rc = RunModal(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] {
            return dlg.Loaded() &&
                   Js(dlg, L"String(document.querySelectorAll('#tdAddinList button').length)") == L"3";
        }));
        Pump(500);
        Screenshot(&dlg, "addin_manager");

        // Hovering works here: the button takes the hover colours.
        const wxPoint install = At(dlg, L"#tdAddinList button");
        wxUIActionSimulator sim;
        sim.MouseMove(install + wxPoint(0, -60));
        Pump(60);
        sim.MouseMove(install);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Js(dlg, L"document.querySelector('#tdAddinList button').style.backgroundColor") ==
                       L"rgb(77, 186, 246)";
            },
            3000));

        // Installing through the page: the real export runs, the row then offers removal.
        sim.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return dialogs.Saw(u"注册成功!"); }, 5000));
        ASSERT_TRUE(PumpUntil(
            [&] { return Js(dlg, L"document.querySelector('#tdAddinList button').textContent") == L"卸载"; },
            3000));
        Screenshot(&dlg, "addin_manager_installed");
        std::string progId;
        EXPECT_TRUE(registry.ProgIdFromClsid("{6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6F}", progId));
        // A call the page may not make stays refused.
        Js(dlg,
           L"window.webkit.messageHandlers.tarnokBridge.postMessage(JSON.stringify({call: 'Exec', args: "
           L"['x']}));");
        ASSERT_TRUE(PumpUntil([&] { return dlg.RefusedCalls() == 1; }));

        // The title bar drags this window as well.
        const wxPoint start = dlg.GetScreenPosition();
        DragFrom(At(dlg, L"#titleText", 0.3), 40, 30);
        ASSERT_TRUE(PumpUntil([&] { return dlg.GetScreenPosition() != start; }, 3000));
        EXPECT_EQ(dlg.GetScreenPosition(), start + wxPoint(40, 30));

        wxtest::ClickUntil([&] { return At(dlg, L"#btnCancel"); }, [&] { return !dlg.IsModal(); });
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

TEST(HtmlDialogsWindow, AddinManagerWithNothingToList) {
    apptest::TempDir empty;
    module::ClassRegistry registry(empty.str() + "/classes.json");
    tarnok::ScriptedDialogService dialogs;
    CAddinDlg none(nullptr, AddinFilesFor(empty.str() + "/tarnok"), registry, &dialogs);
    RunModal(none, [&] {
        ASSERT_TRUE(PumpUntil([&] {
            return none.Loaded() &&
                   Js(none, L"document.getElementById('tdAddinList').textContent") == L"目前没有可用插件";
        }));
        Pump(500);
        Screenshot(&none, "addin_manager_empty");
    });
}
