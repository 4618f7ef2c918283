#pragma once
// The print dialog's commands over the program's dialogs: button 998 opens the
// query-scheme dialog, 999 the print-data dialog, 1200 the print-target dialog.
// The program hands one of these to the print dialog; dialogs not listed here
// keep their buttons hidden.

#include "printing/PrintDialogFactory.h"

namespace tarnok {

class DataPrintDialogFactory : public PrintDialogFactory {
public:
    bool HasQueryScheme() const override { return true; }
    bool HasDataEntry() const override { return true; }
    bool HasTargetChooser() const override { return true; }
    // parent is the print dialog's host window (a wxWindow*), or null.
    bool RunQueryScheme(void* parent, const std::u16string& schemePath, RecordTable& rows) override;
    bool RunDataEntry(void* parent, const std::vector<std::u16string>& fieldNames,
                      std::string& rows) override;
    // The program's print-target dialog with network ports offered.
    bool RunTargetChooser(void* parent, const std::u16string& current, std::u16string& chosen) override;
};

}  // namespace tarnok
