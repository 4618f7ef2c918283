#include "ui/UICanvas.h"

#include "ui/UIManager.h"

namespace tarnok {

UICanvas::UICanvas(UIManager* manager, int mode) : UIBaseCanvas(manager), uiManager(manager) {
    localMode = mode;
}

UICanvas::~UICanvas() = default;

bool UICanvas::Copy() { return false; }
bool UICanvas::Paste() { return false; }
bool UICanvas::CanPaste() { return false; }
bool UICanvas::EditPaper() { return false; }
bool UICanvas::EditLine(DElement*) { return false; }
bool UICanvas::EditBox(DElement*) { return false; }
bool UICanvas::EditEllipse(DElement*) { return false; }
bool UICanvas::EditDiamond(DElement*) { return false; }
bool UICanvas::EditTable(DElement*) { return false; }
bool UICanvas::EditMultilineText(DElement*) { return false; }
bool UICanvas::EditSinglelineText(DElement*) { return false; }
bool UICanvas::EditImage(DElement*) { return false; }
bool UICanvas::EditBarcode(DElement*) { return false; }
bool UICanvas::EditBarcode2D(DElement*) { return false; }
bool UICanvas::EditIcon(DElement*) { return false; }
bool UICanvas::EditWordArt(DElement*) { return false; }
bool UICanvas::EditDataGrid(DElement*) { return false; }

}  // namespace tarnok
