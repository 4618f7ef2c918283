// The label library's dialogs over wxWidgets, as the program installs them.
#pragma once

#include <memory>
#include <string>

#include "library/LibraryDialogs.h"

class wxWindow;
namespace tarnok {
class DialogService;
}

namespace tarnok::library {

// Dialogs parented to `parent`; their messages and balloons go through `messages`.
std::unique_ptr<LibraryDialogs> MakeWxLibraryDialogs(wxWindow* parent, DialogService& messages);

// "保存标签" over `rootFolder` for a label that has no file yet: true with the
// chosen category folder, the name as typed and the label's full path.
bool RunSaveLabelDialog(wxWindow* parent, DialogService& messages, const std::u16string& rootFolder,
                        std::u16string& categoryFolder, std::u16string& labelName, std::u16string& labelPath);

// "保存标签" for the existing label at `labelPath` (a rename or a copy), the name box
// preset to `presetName` (empty: the label's own name): true with the chosen full path.
bool RunLabelEditorDialog(wxWindow* parent, DialogService& messages, const std::u16string& rootFolder,
                          const std::u16string& labelPath, const std::u16string& presetName,
                          std::u16string& newPath);

}  // namespace tarnok::library
