#pragma once
// The designer's canvas: the model of UIBaseCanvas with the designer's
// manager. The clipboard and the creation and editor dialogs it opens come
// with the designer's dialogs; until then every one of them reports that
// nothing was done, so no command records a step for them.

#include "ui/UIBaseCanvas.h"

namespace tarnok {

class UIManager;

class UICanvas : public UIBaseCanvas {
public:
    UIManager* uiManager;  // not owned

    UICanvas(UIManager* manager, int localMode = 1);
    ~UICanvas() override;

    bool Copy() override;
    bool Paste() override;
    bool CanPaste() override;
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
};

}  // namespace tarnok
