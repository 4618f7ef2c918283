#pragma once
// The designer's canvas: the model of UIBaseCanvas with the designer's
// manager, the clipboard (format "QOV VMQData" through the host window) and the
// creation and editor glue over a dialog factory (CanvasDialogs.h). Without a
// factory every dialog operation reports that nothing was done.

#include <memory>
#include <string>

#include "ui/CanvasDialogs.h"
#include "ui/UIBaseCanvas.h"

namespace tarnok {

class UIManager;

// The clipboard format of copied elements: a label byte image of the paper
// and the selection, in selection order.
inline constexpr const char* kClipboardFormat = "QOV VMQData";

class UICanvas : public UIBaseCanvas {
public:
    UIManager* uiManager;  // not owned

    UICanvas(UIManager* manager, int localMode = 1);
    ~UICanvas() override;

    // The dialogs the canvas opens (not owned; null: none).
    void SetDialogFactory(CanvasDialogFactory* factory) { dialogs_ = factory; }
    CanvasDialogFactory* GetDialogFactory() const { return dialogs_; }

    bool Copy() override;
    bool Paste() override;
    bool CanPaste() override;

    bool NewRfid() override;
    bool NewTable(POINT at) override;
    bool NewText(bool multiLine, POINT at) override;
    bool NewImage(POINT at) override;
    bool NewBarcode(POINT at) override;
    bool NewBarcode2D(POINT at) override;
    bool NewWordArt(POINT at) override;
    bool NewDataGrid(POINT at) override;
    bool EditPaper() override;
    bool EditLine(DElement* element) override;
    bool EditBox(DElement* element) override;
    bool EditEllipse(DElement* element) override;
    bool EditDiamond(DElement* element) override;
    bool EditTable(DElement* element) override;
    bool EditMultilineText(DElement* element) override;
    bool EditSinglelineText(DElement* element) override;
    bool EditImage(DElement* element) override;
    bool EditBarcode(DElement* element) override;
    bool EditBarcode2D(DElement* element) override;
    bool EditIcon(DElement* element) override;
    bool EditWordArt(DElement* element) override;
    bool EditDataGrid(DElement* element) override;
    void SetToolCursor(int kind) override;

    // What a bound element shows: its typed content, or the value of its
    // format rule over the label's sample record (a new element's own field
    // and content put in first).
    std::u16string ShownValue(bool humanReadable, int formatType, const std::u16string& format,
                              const std::u16string& dataSource, const std::u16string& typed,
                              bool isNew) const;

private:
    CanvasDialogContext Context(int exceptId, bool withParent) const;
    bool EditShape(DElement* element);
    // The key-field rule and the serial binding of a text or code the dialog
    // returned (see the .cpp).
    template <class E>
    void ApplyKeyAndSerial(E& target, const E& result, bool serialCapable);

    CanvasDialogFactory* dialogs_ = nullptr;
};

}  // namespace tarnok
