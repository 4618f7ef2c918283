#include "app/wx/PrintBridge.h"

#include "data/wx/PrintDataDialogs.h"
#include "printing/PreviewDialog.h"

void RunProgramPrintDialog(wxWindow* parent, int offerQueryScheme, const PrintJob& job) {
    tarnok::DataPrintDialogFactory dataDialogs;
    // The print dialog reads the job only while it runs; it never changes it.
    tarnok::RunPrintPreview(parent, offerQueryScheme, const_cast<PrintJob*>(&job), &dataDialogs);
}
