// The label library's dialogs over wxWidgets, as the program installs them.
#pragma once

#include <memory>

#include "app/library/LibraryDialogs.h"

class wxWindow;
namespace tarnok {
class DialogService;
}

namespace tarnok::library {

// Dialogs parented to `parent`; their messages and balloons go through `messages`.
std::unique_ptr<LibraryDialogs> MakeWxLibraryDialogs(wxWindow* parent, DialogService& messages);

}  // namespace tarnok::library
