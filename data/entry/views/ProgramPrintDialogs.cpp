/*
 * Forwards the factory's two record-form commands to the free functions of the same names, casting
 * the untyped parent back to a wxWindow.
 */
#include "data/entry/views/ProgramPrintDialogs.h"

#include "data/entry/views/DataFormViews.h"

namespace tarnok {

bool ProgramPrintDialogFactory::RunRecordForm(void* parent, FormInputMap& inputs) {
    return tarnok::RunRecordForm(static_cast<wxWindow*>(parent), inputs);
}

bool ProgramPrintDialogFactory::RunRecordListForm(void* parent, FormInputMapArray& inputs) {
    return tarnok::RunRecordListForm(static_cast<wxWindow*>(parent), inputs);
}

}  // namespace tarnok
