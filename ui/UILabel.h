#pragma once
// One line of text in its own font and colour, aligned by flags.

#include <string>

#include "ui/UIControl.h"

namespace tarnok {

// Alignment flags of UILabel.
constexpr int kLabelAlignRight = 0x02;
constexpr int kLabelAlignCentre = 0x04;  // right wins when both are set
constexpr int kLabelAlignBottom = 0x10;
constexpr int kLabelAlignVCentre = 0x20;  // bottom wins when both are set

class UILabel : public UIControl {
public:
    explicit UILabel(UIBaseManager* manager);

    // Replaces the text only when it differs, and then repaints the label.
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return text_; }
    int GetAlignment() const { return alignment_; }
    void SetAlignment(int flags) { alignment_ = flags; }
    const LOGFONTW& GetLabelFont() const { return labelFont_; }
    void SetLabelFont(const LOGFONTW& font) { labelFont_ = font; }
    COLORREF GetTextColour() const { return textColour_; }
    void SetTextColour(COLORREF colour) { textColour_ = colour; }

    void PaintContent(CDC* dc, RECT* rect) override;

private:
    int alignment_ = 0;
    LOGFONTW labelFont_;
    COLORREF textColour_ = 0;
    std::u16string text_;
};

// A font record of that height and face, weight 400, all else 0.
LOGFONTW MakeUIFont(int height, const char16_t* face);

}  // namespace tarnok
