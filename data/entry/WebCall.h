#pragma once
// Web calls of the data dialogs: run on a worker thread behind the wait dialog.

#include <exception>
#include <functional>
#include <string>

namespace tarnok {

// Runs a web call on a worker thread behind the wait dialog with its text, and returns when
// the call has ended. The worker touches no dialog state: what it produces is handed back
// through its own captures and read by the caller after the wait.
using WaitRunner = std::function<void(const std::u16string& text, const std::function<void()>& task)>;

// Runs the task on the calling thread (tests, and callers without a window).
inline void RunWithoutWaitDialog(const std::u16string&, const std::function<void()>& task) { task(); }

// Runs a web call behind the wait dialog. The call returns 0 or a failure code and fills error;
// a call that throws gives -1 and failText (the worker's own "...网络异常！" text).
inline int RunWebCall(const WaitRunner& wait, const std::u16string& waitText, const std::u16string& failText,
                      const std::function<int(std::u16string& error)>& call, std::u16string& error) {
    int rc = 0;
    error.clear();
    wait(waitText, [&] {
        try {
            rc = call(error);
        } catch (const std::exception&) {
            rc = -1;
            error = failText;
        }
    });
    return rc;
}

}  // namespace tarnok
