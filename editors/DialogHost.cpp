/*
 * Routes editor message boxes through the program's dialog service: a question gives IDYES only
 * for Yes, else IDNO; an OK box gives IDOK.
 */
#include "editors/DialogHost.h"

namespace editors {

int MessageBoxThrough(tarnok::DialogService& service, const std::u16string& text, MessageButtons buttons) {
    if (buttons == MessageButtons::YesNo)
        return service.MessageBox(text, tarnok::MsgButtons::YesNo) == tarnok::MsgAnswer::Yes ? IDYES : IDNO;
    service.MessageBox(text, tarnok::MsgButtons::Ok);
    return IDOK;
}

}  // namespace editors
