#pragma once
// What the page loader and the print run need of the window that hosts them:
// status texts, the enabled state of its controls, repaints, and the message
// pump between pages. The print dialog implements it; HeadlessPrintHost runs
// without a window (tests, benchmarks, batch use).

#include <string>
#include <vector>

namespace tarnok {

class PrintHost {
public:
    virtual ~PrintHost() = default;
    // The status line.
    virtual void SetStatus(const std::u16string& text) = 0;
    // "总计：%d 张标签" after a load.
    virtual void SetTotalText(const std::u16string& text) { (void)text; }
    // The print button: enabled once pages are loaded.
    virtual void EnablePrint(bool enabled) { (void)enabled; }
    // The whole control tree: disabled while a run is in progress.
    virtual void EnableControls(bool enabled) { (void)enabled; }
    // The page list changed (items, statuses): lay out and repaint.
    virtual void ItemsChanged() {}
    // The status of the page at index changed (a run marked it printed or failed).
    virtual void ItemStatusChanged(int index) {
        (void)index;
        ItemsChanged();
    }
    // A run is about to send the page at index (a window shows which page is printing).
    virtual void PrintingPage(int index) { (void)index; }
    // A failure the user must see beyond the status line (the PDF could not be written).
    virtual void ShowMessage(const std::u16string& text) { (void)text; }
    // Handles the window's messages for at least ms milliseconds; with 0 a window may skip the
    // round when it handled them a moment ago. False when a quit message arrived: the run must end
    // at once.
    virtual bool PumpMessagesFor(unsigned ms) = 0;
    // The user asked to stop (Esc or the close box of the dialog): the run ends before the next
    // page; the page being sent finishes and is logged.
    virtual bool StopRequested() { return false; }
};

// No window: the status shown is kept, the pump only waits (no 20 ms floor when ms is 0, so batch runs
// go at full speed) and a quit can be requested from another thread or a test.
class HeadlessPrintHost : public PrintHost {
public:
    void SetStatus(const std::u16string& text) override;
    void SetTotalText(const std::u16string& text) override { total = text; }
    void EnablePrint(bool enabled) override { printEnabled = enabled; }
    void EnableControls(bool enabled) override { controlsEnabled = enabled; }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    bool PumpMessagesFor(unsigned ms) override;

    // Makes the pump return false once it has been called this many more times (0: never).
    void QuitAfterPumps(int n) { quitAfter = n; }

    std::u16string status;  // only what is shown: a run sets it once per page
    std::u16string total;
    std::vector<std::u16string> messages;
    bool printEnabled = false;
    bool controlsEnabled = true;
    int pumps = 0;
    unsigned waitedMs = 0;
    int quitAfter = 0;
};

}  // namespace tarnok
