#pragma once
// What the window tests of the editors share: pumping events, typing and
// clicking with synthesized input, screenshots drawn by GTK, and running a
// dialog modally on the wx view with scripted acts.

#include <functional>
#include <string>
#include <vector>

#include "editors/wx/WxDialogHost.h"

namespace editors::test {

void Pump(int milliseconds = 100);
// Types into a box the way a user does: focus, select all, keys.
void Type(WxDialogHost& h, int id, const char* text);
void Click(WxDialogHost& h, int id);
// The dialog as GTK draws it, into build/.../artifacts/editor_<name>.png.
void Screenshot(WxDialogHost& h, const std::string& name);

using Act = std::function<void(WxDialogHost&)>;
// Runs the dialog modally on the wx view; each dialog shown (nested ones
// included) gets the next act. An act that leaves its dialog open is ended
// with Cancel, so a failed check never hangs the test.
int RunDialog(EditorDialog& dialog, std::vector<Act> acts, WxDialogOptions options = WxDialogOptions());

}  // namespace editors::test
