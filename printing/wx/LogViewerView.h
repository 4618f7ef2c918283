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
// The detail window's reprint mark (a static text, present only on a reprint's row).
inline constexpr int kReprintMarkId = 15254;
std::unique_ptr<wxDialog> MakeLogDetailView(wxWindow* parent, CLogDetailDlg detail);

// The program's print-log viewer: the library under Files/UserLabels, reprints through the print
// dialog with the given factory.
void RunProgramLogViewer(wxWindow* parent, PrintDialogFactory* factory);

}  // namespace tarnok
