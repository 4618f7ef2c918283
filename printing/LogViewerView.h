#pragma once
// The window of the print-log viewer over CLogLocalDlg, and the record detail
// window; widget ids are the dialogs' control ids.

#include <memory>
#include <string>

#include "printing/LogViewer.h"

class wxWindow;
class wxDialog;

namespace tarnok {

class PrintDialogFactory;

std::unique_ptr<wxDialog> MakeLogViewerView(wxWindow* parent, CLogLocalDlg& controller);
std::unique_ptr<wxDialog> MakeLogDetailView(wxWindow* parent, const std::string& json);

// The program's print-log viewer: the library under Files/UserLabels, reprints through the print
// dialog with the given factory.
void RunProgramLogViewer(wxWindow* parent, PrintDialogFactory* factory);

}  // namespace tarnok
