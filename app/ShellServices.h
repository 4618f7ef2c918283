#pragma once
// What the program core asks of the world outside it: message boxes and the
// dialogs of other subsystems (print dialog, paper wizard, save-label dialog,
// data-set list, sample print), the main frame's panes and the clock. The wx
// program plugs its windows in here; headless tests plug in recorders. Each
// seam is narrow so the dialogs being built elsewhere can be dropped in as they
// land.

#include <cstdint>
#include <map>
#include <string>

#include "library/LibraryDialogs.h"
#include "platform/dialogs/DialogService.h"
#include "printing/PrintJob.h"

namespace tarnok {
class CQOVClientData;
class DPaper;
class DElement;
class UIBaseCanvas;
}  // namespace tarnok

// Message boxes and file dialogs come from the dialog service every dialog
// uses; the rest are the dialogs of other subsystems the shell runs.
class ShellDialogs : public tarnok::DialogService {
public:
    // The paper wizard for a new label; false when cancelled.
    virtual bool RunPaperWizard(int localMode, tarnok::DPaper& params) = 0;
    // The save-label dialog on the user's label folder; false when cancelled.
    virtual bool RunSaveLabelDialog(const std::u16string& userLabelsFolder, SaveLabelChoice& out) = 0;
    // The modal print dialog; it reads the job only while it runs.
    virtual void RunPrintDialog(int offerQueryScheme, const tarnok::PrintJob& job) = 0;
    // The sample-print dialog; true when a sample was sent.
    virtual bool RunSamplePrint(tarnok::UIBaseCanvas& canvas, const std::u16string& title, int flag) = 0;
    // The data-set list in pick mode: the chosen name and its field types.
    virtual bool ChooseDataSet(std::u16string& name, std::map<std::u16string, int>& fieldTypes) = 0;
};

// The main frame's parts that follow the active label. Every operation does
// nothing by default (no frame yet, or a frame without that part).
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Status-bar pane index (1 cloud result, 2 status lines, 3 pointer position).
    virtual void SetStatusText(int pane, const std::u16string& text) {}
    virtual void ShowPaperProperties(tarnok::UIBaseCanvas& canvas) {}
    virtual void ShowElementProperties(tarnok::UIBaseCanvas& canvas, tarnok::DElement* element) {}
    // The font toolbar's values for one selected text.
    virtual void SetFontControls(const std::u16string& face, int points, uint32_t textColor,
                                 uint32_t backColor) {}
    virtual void SetLineColorButton(uint32_t color) {}
    virtual void SetFillColorButton(uint32_t color) {}
    virtual void RefreshDataFieldPane(const std::u16string& dataSetName,
                                      const std::map<std::u16string, std::u16string>& fieldMapping,
                                      const std::map<std::u16string, int>& fieldTypes) {}
    // Command 32906 "刷新" to the my-labels pane.
    virtual void RefreshMyLabels() {}
    // Brings a label just saved into the user's library into view in that pane.
    virtual void ShowMyLabel(const std::u16string& path) {}
    // The recent-file list takes path (first), or renames an entry.
    virtual void AddRecentFile(const std::u16string& path) {}
    virtual void RenameRecentFile(const std::u16string& oldPath, const std::u16string& newPath) {}
};

class ShellClock {
public:
    virtual ~ShellClock() = default;
    // Milliseconds, monotonic, wrapping at 32 bits like the tick count.
    virtual uint32_t TickMs() = 0;
    // The local time of day for status lines.
    virtual void LocalTime(int& hour, int& minute, int& second) = 0;
};

// The real clock.
class SystemClock : public ShellClock {
public:
    uint32_t TickMs() override;
    void LocalTime(int& hour, int& minute, int& second) override;
};

// What one document needs, handed in by its owner (the app, or a test).
struct ShellContext {
    tarnok::CQOVClientData* folders = nullptr;
    ShellDialogs* dialogs = nullptr;
    FrameSink* frame = nullptr;  // may be null
    ShellClock* clock = nullptr;
    // Set while a print dialog runs: a second one is never stacked on it.
    bool* printDialogOpen = nullptr;
};
