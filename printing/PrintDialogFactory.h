#pragma once
// The data dialogs the print dialog opens (query scheme, print-data entry, the
// record forms, the print-target chooser), behind one interface so that the
// dialog runs with whichever of them exist: the program plugs in the real ones,
// tests answer with scripted fakes. A dialog the factory does not have keeps
// its button hidden.

#include <string>
#include <vector>

#include "printing/FormInput.h"
#include "printing/PrintRows.h"

namespace tarnok {

class PrintDialogFactory {
public:
    virtual ~PrintDialogFactory() = default;

    virtual bool HasQueryScheme() const { return false; }
    virtual bool HasDataEntry() const { return false; }
    virtual bool HasRecordForms() const { return false; }
    virtual bool HasTargetChooser() const { return false; }

    // Each runs its dialog modally over parent (the host's dialog parent, null headless) and returns
    // true when the user accepted it; a cancelled dialog leaves the outputs alone.
    // The query-scheme dialog on the scheme file: rows = its print rows.
    virtual bool RunQueryScheme(void* parent, const std::u16string& schemePath, RecordTable& rows) {
        return false;
    }
    // The print-data dialog given the label's bound field names.
    virtual bool RunDataEntry(void* parent, const std::vector<std::u16string>& fieldNames,
                              std::string& rows) {
        return false;
    }
    // The single-record form over inputs, which it edits in place.
    virtual bool RunRecordForm(void* parent, FormInputMap& inputs) { return false; }
    // The multi-record form over inputs, edited in place.
    virtual bool RunRecordListForm(void* parent, FormInputMapArray& inputs) { return false; }
    // The print-target dialog: chosen = the target's name (it has written the settings).
    virtual bool RunTargetChooser(void* parent, const std::u16string& current, std::u16string& chosen) {
        return false;
    }
};

}  // namespace tarnok
