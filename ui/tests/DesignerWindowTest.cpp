// The designer's canvas in the wx host under Xvfb: a copy made in another
// running process pastes here through the X clipboard; screenshots of a label
// holding every element kind at three zooms are written as artifacts
// (build/.../artifacts/canvas_zoom_*.png), and the barcodes in the zoom-1
// screenshot are read back with zxing-cpp.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/TextHelpers.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/framework/tests/WxTestSupport.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"
#include "ui/tests/CanvasDecode.h"
#include "ui/tests/CanvasSampleLabel.h"

using namespace tarnok;
using tarnok::test::LabelPaper;

bool XGrabScreen(int x, int y, int width, int height, std::vector<uint32_t>& pixels);  // tests/XScreen.cpp

namespace {

using wxtest::Pump;
using wxtest::PumpUntil;

// A frame with the host panel and the designer's canvas as its root.
struct DesignerWindow {
    wxFrame* frame;
    framework::UIHostPanel* panel;
    UIManager manager;
    UICanvas* canvas;

    DesignerWindow(int width, int height) {
        frame = new wxFrame(nullptr, wxID_ANY, "designer", wxPoint(0, 0), wxSize(width, height));
        panel = new framework::UIHostPanel(frame, wxID_ANY);
        manager.SetHostWindow(panel);
        canvas = new UICanvas(&manager);
        manager.SetRoot(canvas);
        frame->Show();
        frame->Raise();
    }
    ~DesignerWindow() {
        manager.SetHostWindow(nullptr);
        manager.SetRoot(nullptr);
        delete canvas;
        frame->Destroy();
        Pump(30);
    }
    bool Shown() {
        return PumpUntil([&] { return panel->IsShownOnScreen() && panel->PaintCount() > 0; });
    }
    // What the X server shows of the panel, read back from the root window
    // over a connection of its own.
    // Waits for the repaint it asks for and then for X to show it: until the
    // screen matches the panel's frame (a busy server shows it late).
    wxImage Screenshot() {
        const int paints = panel->PaintCount();
        panel->Refresh();
        panel->Update();
        PumpUntil([&] { return panel->PaintCount() > paints; });
        wxImage image;
        PumpUntil([&] {
            image = Grab();
            return ShowsFrame(image);
        });
        return image;
    }
    // True when the image holds the panel's last frame (every fifth pixel both ways).
    bool ShowsFrame(const wxImage& image) {
        gdi::CDC* frame = panel->LastFrame();
        if (!image.IsOk() || !frame || frame->GetWidth() != image.GetWidth() ||
            frame->GetHeight() != image.GetHeight())
            return false;
        for (int y = 0; y < image.GetHeight(); y += 5)
            for (int x = 0; x < image.GetWidth(); x += 5) {
                Gdiplus::Color c;
                frame->GetBitmap()->GetPixel(x, y, &c);
                if (c.GetR() != image.GetRed(x, y) || c.GetG() != image.GetGreen(x, y) ||
                    c.GetB() != image.GetBlue(x, y))
                    return false;
            }
        return true;
    }
    wxImage Grab() {
        wxSize size = panel->GetClientSize();
        wxPoint origin = panel->wxWindow::ClientToScreen(wxPoint(0, 0));
        wxImage image;
        std::vector<uint32_t> pixels;
        if (!XGrabScreen(origin.x, origin.y, size.x, size.y, pixels)) return image;
        image.Create(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * size.x + x];
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        return image;
    }
};

std::unique_ptr<Gdiplus::Bitmap> ToBitmap(const wxImage& image) {
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(image.GetWidth(), image.GetHeight(), Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            bitmap->SetPixel(x, y,
                             Gdiplus::Color(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    return bitmap;
}

// The other process: copies two elements of its own label (selected box
// first, then the line) and keeps serving the clipboard until its input closes.
int RunCopyingProcess() {
    DesignerWindow window(500, 400);
    if (!window.Shown()) return 3;
    UICanvas& canvas = *window.canvas;
    canvas.NewLabel(LabelPaper(6000, 4000, u"other"));
    auto line = std::make_unique<DLine>(&canvas.paper, POINT{200, 300}, POINT{2200, 300});
    auto box = std::make_unique<DBox>(&canvas.paper, POINT{1000, 1000}, POINT{2000, 1500});
    DElement* boxRaw = box.get();
    DElement* lineRaw = line.get();
    canvas.elements[line->id] = std::move(line);
    canvas.elements[box->id] = std::move(box);
    canvas.SelectOnly(boxRaw);
    lineRaw->selectionOrder = ++canvas.selectionCounter;
    canvas.selection[lineRaw->selectionOrder] = lineRaw;
    if (!canvas.Copy()) return 4;
    std::printf("copied\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 0) > 0) break;  // the test is done (or gone)
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

TEST(DesignerWindow, ACopyInAnotherProcessPastesHere) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        // Told by the environment: wx would refuse an unknown option.
        setenv("TARNOK_COPYING_PROCESS", "1", 1);
        execl("/proc/self/exe", "copying-process", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    // However the test ends, the other process is told to go and is waited for.
    struct Reaper {
        pid_t pid;
        int in, out;
        int status = -1;
        int Finish() {
            if (in >= 0) close(in), in = -1;
            if (pid > 0) waitpid(pid, &status, 0), pid = -1;
            if (out >= 0) close(out), out = -1;
            return status;
        }
        ~Reaper() { Finish(); }
    } reaper{child, toChild[1], fromChild[0]};
    // Wait for the other process to have copied.
    std::string said;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (said.find("copied") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd out{fromChild[0], POLLIN, 0};
        if (poll(&out, 1, 50) > 0) {
            char buffer[64];
            ssize_t n = read(fromChild[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, static_cast<size_t>(n));
        }
    }
    {
        DesignerWindow window(500, 400);
        ASSERT_TRUE(window.Shown());
        UICanvas& canvas = *window.canvas;
        canvas.NewLabel(LabelPaper(6000, 4000, u"here", 300));
        EXPECT_NE(said.find("copied"), std::string::npos) << "the other process copied";
        EXPECT_TRUE(canvas.CanPaste());
        ASSERT_TRUE(canvas.Paste());
        ASSERT_EQ(canvas.selection.size(), 2u);
        auto first = canvas.selection.begin();
        EXPECT_EQ(first->second->type, kElementBox) << "selection order of the copy";
        EXPECT_EQ(std::next(first)->second->type, kElementLine);
        EXPECT_EQ(first->second->Rect().left, 1000 + 236) << "offset by this label's dpi (300)";
    }
    const int status = reaper.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(DesignerWindow, ScreenshotsAtThreeZoomsAndBarcodesAtZoomOne) {
    DesignerWindow window(1000, 720);
    ASSERT_TRUE(window.Shown());
    UICanvas& canvas = *window.canvas;
    test::FillEveryKindLabel(canvas);
    canvas.SelectById(canvas.elements.begin()->first);
    struct Shot {
        const char* name;
        int index;  // zoom index; -1: zoom 1 (one dot per pixel)
    } shots[] = {{"canvas_zoom_fit.png", 10}, {"canvas_zoom_1.png", -1}, {"canvas_zoom_300.png", 12}};
    for (const Shot& shot : shots) {
        if (shot.index >= 0)
            canvas.SetZoomIndex(shot.index);
        else
            canvas.SetZoom(1.0f);
        wxImage image = window.Screenshot();
        ASSERT_TRUE(image.IsOk()) << shot.name;
        const std::string path = wxtest::ArtifactPath(shot.name);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
        if (shot.index < 0) {
            std::set<std::string> texts = test::DecodeAll(*ToBitmap(image));
            EXPECT_EQ(texts.count(WideStringToUtf8(test::kSampleCode128)), 1u) << "Code 128 on the screen";
            EXPECT_EQ(texts.count(WideStringToUtf8(test::kSampleQr)), 1u) << "QR Code on the screen";
        }
    }
}

TEST(DesignerWindow, RealMouseAndKeysSelectMoveDeleteAndUndo) {
    DesignerWindow window(700, 500);
    ASSERT_TRUE(window.Shown());
    UICanvas& canvas = *window.canvas;
    canvas.NewLabel(LabelPaper(6000, 4000, u"mouse"));
    auto box = std::make_unique<DBox>(&canvas.paper, POINT{1000, 1000}, POINT{2500, 2000});
    const int id = box->id;
    canvas.elements[id] = std::move(box);
    canvas.PushUndo(kUndoAdd);
    Pump(50);
    auto screen = [&](int ux, int uy) {
        const float s = canvas.paper.dpi / 2540.0f * canvas.zoom;
        return window.panel->wxWindow::ClientToScreen(
            wxPoint(canvas.viewRect.left + canvas.paperPixelRect.left + static_cast<int>(ux * s),
                    canvas.viewRect.top + canvas.paperPixelRect.top + static_cast<int>(uy * s)));
    };
    wxUIActionSimulator sim;
    sim.MouseMove(screen(1700, 1500));
    Pump(50);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return canvas.selection.size() == 1; })) << "a click selects";
    // A second press within the double-click time would arrive as a double click.
    Pump(700);
    sim.MouseDown();
    Pump(30);
    for (int i = 1; i <= 10; ++i) {
        sim.MouseMove(screen(1700 + 100 * i, 1500));
        Pump(10);
    }
    sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return canvas.dragMode == 0 && canvas.elements.at(id)->x > 1500; }));
    EXPECT_NEAR(canvas.elements.at(id)->x, 2000, 30) << "dragged about 10 mm";

    window.panel->SetFocus();
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return canvas.elements.empty(); })) << "Delete removes it";
    sim.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return canvas.elements.size() == 1; })) << "Ctrl+Z brings it back";
    EXPECT_NEAR(canvas.elements.begin()->second->x, 2000, 30);
}

}  // namespace

// Its own main (linked before wx_test_main's): the same binary also runs as the copying process.
int main(int argc, char** argv) {
    const bool copying = std::getenv("TARNOK_COPYING_PROCESS") != nullptr;
    if (!copying) {
        ::testing::InitGoogleTest(&argc, argv);
        if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // discovery needs no display
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "no display: the window tests need X (run under xvfb-run)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    int rc = copying ? RunCopyingProcess() : RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
