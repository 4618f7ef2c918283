#pragma once
// What a dialog controller of the data dialogs shows the user: message boxes,
// yes/no questions and balloon tips on a control (by its id). The wx views
// implement it with real message boxes and tips; headless tests record the
// texts and give the answers.

#include <functional>
#include <string>

namespace tarnok {

class DialogPrompter {
public:
    virtual ~DialogPrompter() = default;
    virtual void Message(const std::u16string& text) = 0;
    virtual bool AskYesNo(const std::u16string& text) = 0;
    // A balloon tip without title or icon on the control; false when it cannot be shown.
    virtual bool Balloon(int controlId, const std::u16string& text) = 0;
};

// Runs a web call on a worker thread behind the wait dialog with its text, and returns when
// the call has ended. The worker touches no dialog state: what it produces is handed back
// through its own captures and read by the caller after the wait.
using WaitRunner = std::function<void(const std::u16string& text, const std::function<void()>& task)>;

// Runs the task on the calling thread (tests, and callers without a window).
inline void RunWithoutWaitDialog(const std::u16string&, const std::function<void()>& task) { task(); }

}  // namespace tarnok
