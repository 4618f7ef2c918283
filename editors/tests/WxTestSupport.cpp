#include "editors/tests/WxTestSupport.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <thread>

namespace editors::test {

void Pump(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Types into a box the way a user does: focus, select all, keys.
void Type(WxDialogHost& h, int id, const char* text) {
    auto* box = dynamic_cast<wxTextCtrl*>(h.Control(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetFocus();
    Pump(50);
    box->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(text);
    Pump(100);
}

void Click(WxDialogHost& h, int id) {
    wxWindow* w = h.Control(id);
    ASSERT_NE(w, nullptr) << id;
    wxUIActionSimulator sim;
    wxRect r = w->GetScreenRect();
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    Pump(50);
    sim.MouseClick();
    Pump(150);
}

// The dialog as GTK draws it, into an image of its own: without a window
// manager the screen keeps stale pixels of windows that are gone. Written as
// an artifact; a barcode on it is decoded when a format is given.
std::string Screenshot(wxWindow& h, const std::string& name, ZXing::BarcodeFormat format) {
    h.Refresh();
    h.Update();
    Pump(150);
    GtkWidget* widget = static_cast<GtkWidget*>(h.GetHandle());
    int w = gtk_widget_get_allocated_width(widget), hgt = gtk_widget_get_allocated_height(widget);
    EXPECT_GT(w, 0);
    if (w <= 0) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, hgt);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    std::string path = std::string(TARNOK_ARTIFACT_DIR) + "/editor_" + name + ".png";
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    std::string decoded;
    if (format != ZXing::BarcodeFormat::None) {
        cairo_surface_flush(surface);
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        ZXing::Result r = ZXing::ReadBarcode(
            ZXing::ImageView(cairo_image_surface_get_data(surface), w, hgt, ZXing::ImageFormat::BGRX,
                             cairo_image_surface_get_stride(surface)),
            hints);
        decoded = r.isValid() ? r.text() : "<no symbol>";
    }
    cairo_surface_destroy(surface);
    return decoded;
}

// Clicks the item of a flat tree list as a user does.
void ClickTreeItem(WxDialogHost& h, int id, int index) {
    auto* tree = dynamic_cast<wxTreeCtrl*>(h.Control(id));
    ASSERT_NE(tree, nullptr);
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (int i = 0; i < index && item.IsOk(); ++i) item = tree->GetNextChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(item.IsOk());
    tree->EnsureVisible(item);
    Pump(50);
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
    ClickAt(tree->ClientToScreen(wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2)));
}

void ClickAt(const wxPoint& screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen.x, screen.y);
    Pump(50);
    sim.MouseClick();
    Pump(150);
}

// Turns to a page of a tab control.
void ShowPage(WxDialogHost& h, int id, int page) {
    auto* book = dynamic_cast<wxNotebook*>(h.Control(id));
    ASSERT_NE(book, nullptr);
    book->SetSelection(page);
    Pump(100);
}

// Runs the dialog modally on the wx view; each dialog shown (nested ones
// included) gets the next act. An act that leaves its dialog open is ended
// with Cancel, so a failed check never hangs the test.
int RunDialog(EditorDialog& dialog, std::vector<Act> acts, WxDialogOptions options) {
    auto queue = std::make_shared<std::deque<Act>>(acts.begin(), acts.end());
    options.screenDpi = 96;
    options.onShown = [queue](WxDialogHost& h) {
        h.Raise();
        Pump(200);
        if (!queue->empty()) {
            Act act = std::move(queue->front());
            queue->pop_front();
            act(h);
        }
        Pump(100);
        if (h.IsModal()) h.EndModal(IDCANCEL);
    };
    ModalRunner previous = InstallWxModalRunner(options);
    int rc = dialog.DoModal();
    SetModalRunner(previous);
    return rc;
}

}  // namespace editors::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // test discovery needs no display
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "no display: the window tests need X (run under xvfb-run)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
