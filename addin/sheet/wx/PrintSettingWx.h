#pragma once
// The window of the add-in's template dialog (dialog 205 "打印设置") over its
// headless logic, CQOVPrintSetting; the host program runs it for the
// "打印设置" command.

#include <functional>
#include <string>

#include "addin/sheet/AddinCommands.h"
#include "platform/dialogs/DialogService.h"

class wxDialog;
class wxImageList;
class wxWindow;

namespace addin {

// The pictures of the label trees: our strip BITMAP 14124 of 16-pixel images
// (folder 0, label 2), masked with FF00FF. The caller owns the list.
wxImageList* LabelTreeImages();

// Runs the dialog modally over parent (may be null); true on OK with the choice
// (already stored in the settings file). Its messages go through messages.
// shown, when given, is called once the dialog is on screen (the host stacks
// it over a window of another program then).
bool RunPrintSettingDialog(wxWindow* parent, const std::string& addinFolder, const std::string& settingsPath,
                           tarnok::DialogService& messages, TemplateChoice& choice,
                           const std::function<void(wxDialog&)>& shown = {});

}  // namespace addin
