#pragma once
// What the window tests of the editors share on top of the window tests'
// own helpers (platform/framework/tests/WxTestSupport.h): typing and clicking
// in a dialog with synthesized input, screenshots of a dialog (decoding a
// barcode on them), and running a dialog modally on the wx view with
// scripted acts.

#include <ZXing/BarcodeFormat.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/wx/WxDialogHost.h"
#include "platform/framework/tests/WxTestSupport.h"

namespace editors::test {

using wxtest::Pump;
// Types into a box the way a user does: focus, select all, keys.
void Type(WxDialogHost& h, int id, const char* text);
void Click(WxDialogHost& h, int id);
// The dialog (an editor's or any other window) as GTK draws it, written to
// build/.../artifacts/editor_<name>.png; the text of the barcode on it when a format is given.
std::string Screenshot(wxWindow& h, const std::string& name,
                       ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None);
using wxtest::ClickAt;
// Clicks the item of a flat tree list as a user does.
void ClickTreeItem(WxDialogHost& h, int id, int index);
// Turns to a page of a tab control.
void ShowPage(WxDialogHost& h, int id, int page);

using Act = std::function<void(WxDialogHost&)>;
// Runs the dialog modally on the wx view; each dialog shown (nested ones
// included) gets the next act. An act that leaves its dialog open is ended
// with Cancel, so a failed check never hangs the test.
int RunDialog(EditorDialog& dialog, std::vector<Act> acts, WxDialogOptions options = WxDialogOptions());

}  // namespace editors::test
