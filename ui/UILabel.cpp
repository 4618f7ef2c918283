/*
 * Builds font records and draws a label's text on one line inside its padding, leaving the device
 * context as it found it.
 */
#include "ui/UILabel.h"

namespace tarnok {

LOGFONTW MakeUIFont(int height, const char16_t* face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = win::FW_NORMAL;
    win::SetFaceName(lf, face);
    return lf;
}

UILabel::UILabel(UIBaseManager* manager) : UIControl(manager) {
    // Zeroes the record before setting the height and face.
    labelFont_ = LOGFONTW{};
    labelFont_.lfHeight = 13;
    win::SetFaceName(labelFont_, u"宋体");
}

void UILabel::SetText(const char16_t* text) {
    // A null text counts as empty.
    std::u16string next = text ? text : u"";
    // An unchanged text causes no repaint.
    if (next == text_) return;
    text_ = std::move(next);
    Invalidate();
}

void UILabel::PaintContent(CDC* dc, RECT* rect) {
    if (text_.empty() || !dc || !rect) return;
    // The text area is the paint rectangle shrunk by the padding on each side.
    RECT r{rect->left + padding_.left, rect->top + padding_.top, rect->right - padding_.right,
           rect->bottom - padding_.bottom};
    unsigned format = gdi::DT_SINGLELINE;
    if (alignment_ & kLabelAlignRight)
        format |= gdi::DT_RIGHT;
    else if (alignment_ & kLabelAlignCentre)
        format |= gdi::DT_CENTER;
    if (alignment_ & kLabelAlignBottom)
        format |= gdi::DT_BOTTOM;
    else if (alignment_ & kLabelAlignVCentre)
        format |= gdi::DT_VCENTER;
    LOGFONTW oldFont = dc->SelectFont(labelFont_);
    COLORREF oldColour = dc->SetTextColor(textColour_);
    int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    dc->DrawText(text_.c_str(), static_cast<int>(text_.size()), &r, format);
    // Restored in the reverse order of the changes, which returns the context to the caller's
    // state.
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    dc->SelectFont(oldFont);
}

}  // namespace tarnok
