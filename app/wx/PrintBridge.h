#pragma once
// The program's print dialog over a job, with the data dialogs behind its data
// buttons. Kept in a unit of its own: the print dialog's result codes and the
// canvas's dialog codes share names, so the two headers stay apart.

#include "printing/PrintJob.h"

class wxWindow;

void RunProgramPrintDialog(wxWindow* parent, int offerQueryScheme, const PrintJob& job);

// The program settings dialog ("设置") and the print-log viewer.
void RunProgramSettings(wxWindow* parent);
void RunProgramPrintLog(wxWindow* parent);
