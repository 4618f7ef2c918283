#include "app/wx/PrintBridge.h"

#include "data/entry/views/ProgramPrintDialogs.h"
#include "printing/wx/LogViewerView.h"
#include "printing/wx/PreviewDialog.h"
#include "printing/wx/SettingsViews.h"

namespace tarnok {

void RunProgramPrintDialog(wxWindow* parent, int offerQueryScheme, const PrintJob& job) {
    tarnok::ProgramPrintDialogFactory dataDialogs;
    // The print dialog reads the job only while it runs; it never changes it.
    tarnok::RunPrintPreview(parent, offerQueryScheme, const_cast<PrintJob*>(&job), &dataDialogs);
}

void RunProgramSettings(wxWindow* parent) { tarnok::RunProgramSetup(parent); }

void RunProgramPrintLog(wxWindow* parent) {
    tarnok::ProgramPrintDialogFactory dataDialogs;
    tarnok::RunProgramLogViewer(parent, &dataDialogs);
}

}  // namespace tarnok
