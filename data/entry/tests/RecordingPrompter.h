#pragma once
// The scripted dialog service of the data-entry tests, with the last thing shown as
// UTF-8 "kind:text" (kind message, question or balloon) so that a row of a test table
// can name what it expects in one string.

#include <string>

#include "core/TextHelpers.h"
#include "platform/dialogs/DialogService.h"

namespace datatest {

struct RecordingPrompter : tarnok::ScriptedDialogService {
    static std::string Describe(const Shown& s) {
        const char* kind = s.controlId >= 0                         ? "balloon"
                           : s.buttons == tarnok::MsgButtons::YesNo ? "question"
                                                                    : "message";
        return std::string(kind) + ":" + tarnok::WideStringToUtf8(s.text);
    }
    std::string Last() const { return shown.empty() ? "" : Describe(shown.back()); }
    std::string Text(size_t i) const { return tarnok::WideStringToUtf8(shown.at(i).text); }
    void Clear() { shown.clear(); }
};

}  // namespace datatest
