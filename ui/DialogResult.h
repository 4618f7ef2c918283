#pragma once
// End codes of the dialogs and message boxes, with their Windows values: one
// set for the canvas's dialogs and the print dialog alike.

namespace tarnok {

enum DialogResult : int {
    kDialogOk = 1,
    kDialogCancel = 2,
    kDialogYes = 6,
    kDialogNo = 7,
};

}  // namespace tarnok
