/*
 * Connects the print dialog's three command hooks to the program's wx dialogs. Each hook receives
 * the host window as an untyped pointer, casts it to wxWindow*, and runs the dialog modally.
 */
#include "data/wx/PrintDataDialogs.h"

#include <wx/window.h>

#include "data/wx/DataViews.h"
#include "printing/wx/SettingsViews.h"

namespace tarnok {

bool DataPrintDialogFactory::RunQueryScheme(void* parent, const std::u16string& schemePath,
                                            RecordTable& rows) {
    // The result is built in a local and moved into rows only on success, so a cancelled dialog
    // leaves the caller's table untouched.
    RecordTable result;
    if (!RunSolutionDialog(static_cast<wxWindow*>(parent), schemePath, result)) return false;
    rows = std::move(result);
    return true;
}

bool DataPrintDialogFactory::RunDataEntry(void* parent, const std::vector<std::u16string>& fieldNames,
                                          std::string& rows) {
    // The same pattern as above: rows changes only when the dialog reports success.
    std::string result;
    if (!RunDataDialog(static_cast<wxWindow*>(parent), fieldNames, result)) return false;
    rows = std::move(result);
    return true;
}

bool DataPrintDialogFactory::RunTargetChooser(void* parent, const std::u16string& current,
                                              std::u16string& chosen) {
    // Unlike the two hooks above, there is no local copy: chosen is handed straight to the dialog.
    return RunProgramPrintSetting(static_cast<wxWindow*>(parent), false, current, chosen);
}

}  // namespace tarnok
