#pragma once
// The logic of the properties pane: which rows it shows (the paper or one
// element), the element list above the grid, and the way back of a change,
// which reaches the label only through the canvas's property and font setters.
// A value the canvas refuses is read back from the label, so the grid never
// shows a value the label does not hold.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editors/PropertyLists.h"

namespace tarnok {
class UIBaseCanvas;
class DElement;
}  // namespace tarnok

namespace editors {

class PropertiesController {
public:
    struct Hooks {
        // The document's selection by id (the list's entries); by default the
        // canvas selects the element and tells its selection listener.
        std::function<void(int elementId)> selectElement;
        // After a change the canvas took: the document redraws its views and
        // refreshes the pane. By default the canvas's properties listener is
        // told, or, without one, the pane refreshes itself.
        std::function<void()> changed;
        // The DPI question of the paper wizard: IDYES or IDNO. Without one a
        // DPI change is refused.
        std::function<int(const std::u16string& question)> ask;
    };

    enum class Outcome {
        Ignored,  // no canvas, an unknown row or a row that is never sent
        Changed,  // the canvas took the value; the rows hold the label's new state
        Refused,  // the canvas or a range check refused it; the row holds the label's value again
    };

    explicit PropertiesController(tarnok::UIBaseCanvas* canvas = nullptr) : canvas_(canvas) {}

    void SetCanvas(tarnok::UIBaseCanvas* canvas);
    tarnok::UIBaseCanvas* Canvas() const { return canvas_; }
    Hooks& GetHooks() { return hooks_; }

    // Refresh for the paper, or for one element: the element list always,
    // the rows when the target has a list (a serial text keeps the rows shown).
    void ShowPaper();
    void ShowElement(const tarnok::DElement* element);
    // Reads the rows of the shown target again from the label.
    void Reload();

    const PropertyRows& Rows() const { return rows_; }
    const PropertyRow* Find(const std::u16string& key) const;
    // 0 for the paper, else the id of the element shown.
    int ShownId() const { return shownId_; }

    // "纸张" and "type id" per element in id order, with the ids.
    const std::vector<std::pair<std::u16string, int>>& Entries() const { return entries_; }
    void SelectEntry(int index);

    // A row's new value as the grid holds it: the typed or picked text (a
    // length in millimetres, a whole number, a colour's text, an option).
    Outcome Commit(const std::u16string& key, const std::u16string& text);
    // A font row's new font, its height as the font dialog gives it (pixels
    // at screenDpi, negative for a character height).
    Outcome CommitFont(const std::u16string& key, const win::LOGFONTW& dialogFont, int screenDpi);

private:
    void FillEntries();
    Outcome Changed();
    Outcome Refuse();

    tarnok::UIBaseCanvas* canvas_;
    Hooks hooks_;
    PropertyRows rows_;
    int shownId_ = -1;
    std::vector<std::pair<std::u16string, int>> entries_;
};

}  // namespace editors
