#pragma once
// The program dialogs of the printing subsystem over the frame: the print
// dialog over a job (with the data dialogs behind its data buttons), the
// settings and the print-log viewer.

#include "printing/PrintJob.h"

class wxWindow;

namespace tarnok {

void RunProgramPrintDialog(wxWindow* parent, int offerQueryScheme, const PrintJob& job);

// The program settings dialog ("设置") and the print-log viewer.
void RunProgramSettings(wxWindow* parent);
void RunProgramPrintLog(wxWindow* parent);

}  // namespace tarnok
