#pragma once
// One label's file as both designers keep it: encoding the canvas's label,
// writing it (through a temporary file that is renamed into place: the old
// label or the new one, never half), the save to the label's own file, the
// first save of a label without a file, a copy under a new id, and the
// question before a changed label closes. What fails is shown in a message
// box with the label document's texts; what a save changes beyond the file
// (status line, title, library panes, data binding) is each designer's own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/LibraryDialogs.h"

namespace tarnok {
class DialogService;
class DPaper;
class UIBaseCanvas;
}  // namespace tarnok

namespace tarnok::library {

class LabelFileSession {
public:
    // messages may be null: then nothing is shown and nothing is asked.
    LabelFileSession(UIBaseCanvas& canvas, DialogService* messages) : canvas_(canvas), messages_(messages) {}

    // The canvas's label as file bytes; paper, when given, stands in for the canvas's own.
    bool Encode(std::vector<uint8_t>& out, const DPaper* paper = nullptr) const;
    // Writes bytes to path through a temporary file; false for an empty path or a failed write.
    static bool WriteBytes(const std::u16string& path, const std::vector<uint8_t>& bytes);
    // Encodes the label and writes it to path; false after showing why.
    bool Write(const std::u16string& path);

    enum class Saved { No, ToOwnFile, AsNew };
    // The save command: a label with a file is written there; a label without one (new, opened
    // from outside, a preset) asks chooseFile where it goes (false: cancelled) and is saved as a
    // label of its own (SaveAsNew). The canvas is marked saved when the file was written.
    Saved Save(const std::function<bool(SaveLabelChoice&)>& chooseFile, SaveLabelChoice& chosen);
    // The first save to the save-label dialog's choice: its category folder is made when missing,
    // the label takes a new id, so it shares no print log, query scheme or keys with where it came
    // from (its old id back when the write fails), and the canvas takes the path.
    bool SaveAsNew(const SaveLabelChoice& choice);
    // "另存为": a copy under a new id, the original staying open as it was. The save dialog offers
    // defaultTitle; true with the copy's id once it is written.
    bool SaveCopy(const std::u16string& defaultTitle, std::u16string& copyId);

    // Before a changed label closes (its canvas, or otherChanges the designer keeps with it): Yes
    // runs save and closes only when it worked, No closes unsaved, Cancel keeps it open. True when
    // it may close.
    bool MayClose(const std::function<bool()>& save, bool otherChanges = false) const;

private:
    void Show(const char16_t* text) const;

    UIBaseCanvas& canvas_;
    DialogService* messages_;
};

}  // namespace tarnok::library
