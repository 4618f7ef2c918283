#pragma once
// Small drawn controls of the add-in's panes: a vertical separator line, a
// sunken status text and a closed drop-down field (its list is a separate
// control the owner opens as the manager's popup).

#include <string>

#include "ui/UIControl.h"

namespace tarnok {

// Colours the list controls share.
constexpr COLORREF kUISelectionBlue = 0x6A240A;
constexpr COLORREF kUIItemGrey = 0xEDEDED;
constexpr COLORREF kUILineGrey = 0x808080;
constexpr COLORREF kUIWhite = 0xFFFFFF;

// A one-pixel grey line down the middle with a white line right of it.
class UISeparator : public UIControl {
public:
    explicit UISeparator(UIBaseManager* manager);
    void PaintContent(CDC* dc, RECT* rect) override;
};

class UIStatusLabel : public UIControl {
public:
    explicit UIStatusLabel(UIBaseManager* manager);
    // Null gives the empty text; repaints.
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return text_; }
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    std::u16string text_;
    LOGFONTW statusFont_;
};

class UIComboBox : public UIControl {
public:
    explicit UIComboBox(UIBaseManager* manager) : UIControl(manager) {}
    // Null empties the text; repaints.
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return text_; }
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    std::u16string text_;
};

// DrawText cut at r's edges (GDI clips DrawText unless told not to; the
// drawing layer's DrawText does not).
void DrawTextClipped(CDC* dc, const std::u16string& text, RECT r, unsigned format);

// Fills a polygon of whole-pixel corners with a solid colour, without
// smoothing (as a GDI brush would).
void FillPolygonSolid(CDC* dc, const POINT* points, int count, COLORREF colour);

}  // namespace tarnok
