#pragma once
// The embedded designer's library dialogs over wxWidgets, as the host program
// installs them: the label library's save-label, file-name and category
// dialogs, and the search dialog's view.

#include <memory>

#include "addin/kernel/CQOVSearch.h"
#include "addin/kernel/DesignerLibraryDialogs.h"

class wxWindow;

namespace tarnok {

// Dialogs parented to `parent`; their messages and balloons show over it.
std::unique_ptr<DesignerLibraryDialogs> MakeWxDesignerLibraryDialogs(wxWindow* parent);

// "请输入搜索词" over its controller, whose balloons go through the controller's
// service; true when it closed with IDOK (the words are then in c.searchWords).
bool RunSearchDialog(wxWindow* parent, CQOVSearch& c);

}  // namespace tarnok
