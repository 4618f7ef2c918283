#pragma once
// The controller half of every editor dialog: fields in through the
// constructor, a modal run through the installed runner, results out in plain
// members, written only by a successful OK. The controller reaches its
// controls only through a DialogHost, so it runs headless in tests.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "editors/DialogHost.h"
#include "editors/DialogLayout.h"
#include "editors/FloatEdit.h"
#include "editors/FontUnits.h"
#include "editors/Pickers.h"

namespace Gdiplus {
class Bitmap;
}

namespace editors {

class EditorDialog {
public:
    EditorDialog() = default;
    EditorDialog(const EditorDialog&) = delete;
    EditorDialog& operator=(const EditorDialog&) = delete;
    virtual ~EditorDialog();

    virtual DialogLayout Layout() const = 0;

    // Called by the host once its controls exist.
    void Attach(DialogHost* host);
    void Detach();
    DialogHost* GetHost() const { return host_; }

    virtual void OnInit() = 0;
    // OK (id 1): validation, then the result fields; false keeps the dialog open.
    virtual bool OnOk() = 0;
    // Buttons, check boxes and radio buttons after their state changed.
    virtual void OnCommand(int id) {}
    // A spin without buddy was clicked: delta +1 up, -1 down. By default the
    // CFloatEdit that owns the spin steps.
    virtual void OnSpinDelta(int spinId, int delta);
    // The text of a box changed (typed, pasted or set).
    virtual void OnTextChanged(int id) {}
    // Key filter of the boxes: whether a typed character reaches the box.
    virtual bool AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart, int selEnd) const;
    // Paints beyond the header (the picture editor's new picture); the view
    // asks for it.
    virtual const Gdiplus::Bitmap* Picture() const { return nullptr; }
    // The picture of one Picture control (the dialog's only one by default).
    virtual const Gdiplus::Bitmap* PictureOf(int id) const { return Picture(); }

    // Runs the dialog modally through the installed runner: IDOK or IDCANCEL
    // (IDNO from a dialog that ends itself that way).
    int DoModal();

protected:
    DialogHost& Host() const { return *host_; }
    // The CFloatEdit of a box, created on first use with the defaults.
    CFloatEdit& Float(int editId, int spinId = 0);
    // Checks every CFloatEdit at OK; false (with a balloon on the first box at
    // fault) when one holds no number or a value outside its range.
    bool ValidateFloats() const;

    // The outline controls several editors share: line width 13213, colours
    // 13018 and 13019, line style 14054 and the rotation group.
    void ShowOutline(int lineWidth, win::COLORREF lineColour, win::COLORREF fillColour, int dashStyle,
                     int angle);
    void ReadOutline(int& lineWidth, win::COLORREF& lineColour, win::COLORREF& fillColour, int& dashStyle,
                     int& angle);

    // The font button 13206: runs the font dialog on the font and, on OK,
    // shows "face(Npt)" in 13205; false when cancelled (the font unchanged).
    bool ChooseFontFor(DialogFont& font);

    // The format button 15228: an empty data-field name box gets the balloon
    // "数据源名称不能为空！"; otherwise the format dialog runs on the rule with
    // the name and content boxes' texts first, then the variable map; on OK
    // the rule is taken and 15227 shows its text.
    bool RunFormatButton(int nameId, int contentId, int& formatType, std::u16string& formatText,
                         const std::vector<std::pair<std::u16string, std::u16string>>& variables);
    // The OK check of a rule: "格式串不能为空！" or "格式串格式不正确！" on 15227.
    bool CheckFormatRule(int formatType, const std::u16string& formatText);
    // The serial-number button 15226: on OK 15225 shows the definition's name
    // and the content box its sample number.
    bool RunSerialButton(int localMode, int contentId, SerialChoice& chosen);

    // The rotation group: box 15006 with its buddy spin 15007 and the buttons
    // 15008-15011.
    void InitRotation(int angle);
    bool HandleRotationButton(int id);
    int ReadRotation() const;

private:
    DialogHost* host_ = nullptr;
    std::map<int, CFloatEdit> floats_;
    std::map<int, int> spinToFloat_;
    std::map<int, int> floatOrder_;  // edit id -> creation order, for the balloon
    int nextOrder_ = 0;
};

// Runs one dialog modally and answers IDOK or IDCANCEL. The wx view installs
// its own; tests install one that drives an in-memory host.
using ModalRunner = std::function<int(EditorDialog&)>;
// Installs the runner for this thread's dialogs; returns the one before it.
ModalRunner SetModalRunner(ModalRunner runner);

// Installs a runner for a scope and puts the earlier one back.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner) : previous_(SetModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { SetModalRunner(std::move(previous_)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner previous_;
};

}  // namespace editors
