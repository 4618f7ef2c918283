/*
 * Builds the control rows and groups that the editors share. Each function returns plain layout
 * records. The dialog host creates the controls from these records.
 */
#include "editors/LayoutParts.h"

#include "editors/EditorIds.h"

namespace editors {

// The length box carries its spin id. The host leaves a FloatEdit spin without a buddy, so clicks
// on it reach the dialog as spin deltas.
ControlRow LengthRow(const char16_t* label, int edit, int spin, bool disabled) {
    return {{.kind = ControlKind::Label, .text = label},
            {.kind = ControlKind::FloatEdit, .id = edit, .spinId = spin, .disabled = disabled},
            {.kind = ControlKind::Label, .text = u"毫米"}};
}

// An IntSpin box's spin is buddied to the box by the host, so stepping it rewrites the box text.
ControlRow CountRow(const char16_t* label, int edit, int spin) {
    return {{.kind = ControlKind::Label, .text = label},
            {.kind = ControlKind::IntSpin, .id = edit, .spinId = spin}};
}

GroupSpec RotationGroup(int column) {
    ControlRow buttons;
    const std::pair<int, const char16_t*> angles[] = {
        {ids::kAngle0, u"0°"}, {ids::kAngle90, u"90°"}, {ids::kAngle180, u"180°"}, {ids::kAngle270, u"270°"}};
    // Each angle button is 48 units wide and sits in a second row under the angle box.
    for (auto [id, text] : angles)
        buttons.push_back({.kind = ControlKind::Button, .id = id, .text = text, .width = 48});
    return {.title = u"旋转(R)",
            .rows = {{{.kind = ControlKind::IntSpin, .id = ids::kAngle, .spinId = ids::kAngleSpin}}, buttons},
            .column = column};
}

GroupSpec ColourGroup(const char16_t* title, int id, int column, const char16_t* autoLabel,
                      win::COLORREF autoColour) {
    // An empty autoLabel means the button has no automatic entry. The host refuses ChooseAutomatic
    // on such a button.
    return {.title = title,
            .rows = {{{.kind = ControlKind::ColourButton,
                       .id = id,
                       .autoLabel = autoLabel,
                       .autoColour = autoColour}}},
            .column = column};
}

GroupSpec FillGroup(int column) {
    // Choosing the automatic entry sets the colour to win::kNoColor.
    return ColourGroup(u"填充颜色(F)", ids::kFillColour, column, u"无", win::kNoColor);
}

GroupSpec PenStyleGroup(int column) {
    return {.title = u"边框样式(B)",
            .rows = {{{.kind = ControlKind::PenStyle, .id = ids::kPenStyle}}},
            .column = column};
}

}  // namespace editors
