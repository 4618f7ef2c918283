#pragma once
// Web calls of the data dialogs: each runs on a worker thread behind the wait
// dialog. The user may stop waiting (Esc) while the call runs on, so the
// worker's task owns everything it touches: copies of the call's arguments,
// the process's data service (which lives to the end) and a shared result that
// the dialog reads only when the wait ended with the call.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "data/entry/DataService.h"

namespace tarnok {

// Runs the task behind the wait dialog with its text; true when the task has ended, false when
// the wait was given up first (the task runs on by itself).
using WaitRunner = std::function<bool(const std::u16string& text, const std::function<void()>& task)>;

// Runs the task on the calling thread (tests, and callers without a window).
inline bool RunWithoutWaitDialog(const std::u16string&, const std::function<void()>& task) {
    task();
    return true;
}

struct WebCallResult {
    int rc = 0;
    std::u16string error;  // the text to show when rc is not 0
    std::string reply;
};

// Runs call(reply) on the worker: a non-zero result takes the service's last error text, a call
// that throws gives -1 and failText (the worker's own "...网络异常！" text). False when the wait
// was given up: out is untouched and there is nothing to show.
inline bool RunWebCall(const WaitRunner& wait, const std::u16string& waitText, const std::u16string& failText,
                       DataService* service, std::function<int(std::string& reply)> call,
                       WebCallResult& out) {
    auto state = std::make_shared<WebCallResult>();
    const bool finished = wait(waitText, [state, service, failText, call = std::move(call)] {
        try {
            state->rc = call(state->reply);
            if (state->rc != 0) state->error = service->GetLastError();
        } catch (const std::exception&) {
            state->rc = -1;
            state->error = failText;
        }
    });
    if (!finished) return false;
    out = *state;
    return true;
}

}  // namespace tarnok
