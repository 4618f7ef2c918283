#pragma once
// Records and codes that the design canvas shares with the designer document,
// the properties pane and the wizards: tools, zoom steps, undo kinds, the
// selection counts, data bindings, the property value of the properties pane,
// serial bindings and the current format of new elements.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/DElement.h"
#include "platform/win/WinTypes.h"

namespace tarnok {

class UIControl;

// The canvas's current tool: the type code of the element it makes.
enum CanvasTool : int {
    kToolSelect = kElementSelect,
    kToolLine = kElementLine,
    kToolImage = kElementImage,
    kToolSingleLineText = kElementSingleLine,
    kToolMultiLineText = kElementMultiLine,
    kToolEllipse = kElementEllipse,
    kToolBox = kElementBox,
    kToolTable = kElementTable,
    kToolBarcode2D = kElementBarcode2D,
    kToolBarcode = kElementBarcode,
    kToolDiamond = kElementDiamond,
    kToolWordArt = kElementWordArt,
    kToolDataGrid = kElementGrid,
};

// Zoom factors relative to the fit zoom; index 10 is 1.
inline constexpr int kZoomStepCount = 21;
inline constexpr int kZoomIndexFit = 10;
inline constexpr std::array<float, kZoomStepCount> ZoomSteps = {
    1.0f / 32, 1.0f / 16, 1.0f / 12, 1.0f / 8, 1.0f / 7, 1.0f / 6, 1.0f / 5,
    1.0f / 4,  1.0f / 3,  1.0f / 2,  1.0f,     2.0f,     3.0f,     4.0f,
    5.0f,      6.0f,      7.0f,      8.0f,     12.0f,    16.0f,    32.0f};

// What an undo snapshot was recorded after. Recorded only: undo and redo treat
// every kind alike.
enum UndoKind : int {
    kUndoNew = 0,
    kUndoLoad = 1,
    kUndoAdd = 2,
    kUndoProperties = 3,
    kUndoMove = 4,
    kUndoResize = 5,
    kUndoDelete = 6,
};

// Counts of the selected elements by kind, filled by CountSelection. Serial
// texts and data grids count only in the totals.
struct SelectionCounts {
    int lines = 0;
    int boxes = 0;
    int ellipses = 0;
    int diamonds = 0;
    int tables = 0;
    int images = 0;
    int texts = 0;  // single- and multi-line
    int multilineTexts = 0;
    int barcodes = 0;
    int barcodes2D = 0;
    int icons = 0;
    int shapes = 0;  // lines, boxes, ellipses, diamonds, tables, icons
    int wordArts = 0;
    int selected = 0;
    int total = 0;
};

// One data-bound element of the label, for the data-fields pane.
struct DataBinding {
    enum Kind : int { kText = 1, kImage = 2, kBarcode = 3, kBarcode2D = 4, kGrid = 5 };
    int elementId = 0;
    int kind = 0;
    uint8_t keyField = 0;  // 0 for images and grids
    std::u16string name;
};

// The value the properties pane hands over: a length in millimetres (float),
// a count or colour (int32) or a text.
using PropertyValue = std::variant<float, int32_t, std::u16string>;

// (serial factor name = definition id, text) pairs: collected with the
// definition's name as text, applied with the sample number (empty = the
// definition is gone).
using FlowBindingList = std::vector<std::pair<std::u16string, std::u16string>>;

// The format new elements take and that format commands store when nothing
// selected takes the value.
struct CanvasFormat {
    // First, so that the packed record's face name stays 2-byte aligned.
    win::LOGFONTW font;  // lfHeight holds the point size as the toolbar gave it
    uint8_t inverse = 0;
    win::COLORREF textColor = 0;
    win::COLORREF textBackColor = 0xC0C0C0;
    win::COLORREF fillColor = win::kNoColor;
    win::COLORREF lineColor = 0;
    int lineWidth = 20;
    int lineStyle = 0;
    int hAlign = 0;
    int vAlign = 0;

    CanvasFormat();
};

// The zoom listener: told after every layout (the toolkit's listeners cover
// the canvas's other notifications).
class OnZoomChangedListener {
public:
    virtual ~OnZoomChangedListener() = default;
    virtual void OnZoomChanged(UIControl* sender, float zoom) = 0;
};

}  // namespace tarnok
