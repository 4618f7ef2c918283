#include "editors/tests/WxTestSupport.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <deque>
#include <memory>

namespace editors::test {

// Types into a box the way a user does: focus, select all, keys.
void Type(WxDialogHost& h, int id, const char* text) {
    auto* box = dynamic_cast<wxTextCtrl*>(h.Control(id));
    ASSERT_NE(box, nullptr) << id;
    wxtest::FocusInto(box);  // keys sent before the box has the focus are lost
    box->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(text);
    wxtest::PumpUntil([&] { return box->GetValue() == wxString::FromUTF8(text); }, 2000);
}

void Click(WxDialogHost& h, int id) {
    wxWindow* w = h.Control(id);
    ASSERT_NE(w, nullptr) << id;
    wxtest::ClickAt(wxtest::CentreOf(w));
}

// The dialog as GTK draws it, written as an artifact; a barcode on it is
// decoded when a format is given.
std::string Screenshot(wxWindow& h, const std::string& name, ZXing::BarcodeFormat format) {
    const wxImage image = wxtest::SaveShot(&h, "editor_" + name + ".png");
    EXPECT_TRUE(image.IsOk()) << name;
    if (!image.IsOk() || format == ZXing::BarcodeFormat::None) return {};
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(image.GetData(), image.GetWidth(), image.GetHeight(), ZXing::ImageFormat::RGB),
        hints);
    return r.isValid() ? r.text() : "<no symbol>";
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
    wxtest::ClickAt(
        tree->ClientToScreen(wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2)));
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
        wxtest::FocusInto(&h, 5000);  // on screen with the keyboard before the act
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
