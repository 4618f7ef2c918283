#pragma once
// Layout pieces that several editors show the same way.

#include "editors/DialogLayout.h"

namespace editors {

// "label" [length box with its spin] "毫米".
ControlRow LengthRow(const char16_t* label, int edit, int spin, bool disabled = false);
// "label" [whole-number box with its buddy spin].
ControlRow CountRow(const char16_t* label, int edit, int spin);
// "旋转(R)": the angle box 15006 with its spin 15007 and the buttons 0°, 90°, 180°, 270°.
GroupSpec RotationGroup(int column);
// A colour button in its own group; an automatic entry when autoLabel is set.
GroupSpec ColourGroup(const char16_t* title, int id, int column, const char16_t* autoLabel = u"",
                      win::COLORREF autoColour = 0);
// "填充颜色(F)": 13019 with "无".
GroupSpec FillGroup(int column);
// "边框样式(B)": the line-style list 14054.
GroupSpec PenStyleGroup(int column);

}  // namespace editors
