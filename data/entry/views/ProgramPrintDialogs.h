#pragma once
// The program's whole set of print-dialog commands: the data, query-scheme and
// print-target dialogs, plus the record forms (one record, several records) shown
// in the HTML engine. The designer hands one of these to every print dialog.

#include "data/wx/PrintDataDialogs.h"

namespace tarnok {

class ProgramPrintDialogFactory : public DataPrintDialogFactory {
public:
    bool HasRecordForms() const override { return true; }
    bool RunRecordForm(void* parent, FormInputMap& inputs) override;
    bool RunRecordListForm(void* parent, FormInputMapArray& inputs) override;
};

}  // namespace tarnok
