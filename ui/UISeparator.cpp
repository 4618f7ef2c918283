/*
 * Draws three small pane controls and supplies two drawing helpers that the tree and the combo box
 * also use. FillPolygonSolid fills a polygon through the DC's GDI+ graphics with smoothing
 * switched off. DrawTextClipped draws text between a saved and a restored clip region. The
 * separator paints two one-pixel columns. The status label paints a sunken frame and vertically
 * centred text. The combo box paints a white framed field, a down arrow and its text. The label
 * and combo box painters save each font, pen, background mode and text colour they change, and
 * restore it before returning.
 */
#include "ui/UISeparator.h"

#include <algorithm>
#include <vector>

#include "ui/UILabel.h"

namespace tarnok {

// Nothing is drawn without a GDI+ graphics or with fewer than three corners. The corners are
// copied into Gdiplus::Point values because FillPolygon takes that type.
void FillPolygonSolid(CDC* dc, const POINT* points, int count, COLORREF colour) {
    Gdiplus::Graphics* g = dc ? dc->GetGraphics() : nullptr;
    if (!g || count < 3) return;
    std::vector<Gdiplus::Point> pts;
    for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
    // The caller's smoothing mode is saved and put back after the fill, so turning it off here
    // does not leak into later drawing.
    Gdiplus::SmoothingMode old = g->GetSmoothingMode();
    g->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush brush(Gdiplus::Color::FromCOLORREF(colour));
    g->FillPolygon(&brush, pts.data(), count);
    g->SetSmoothingMode(old);
}

void DrawTextClipped(CDC* dc, const std::u16string& text, RECT r, unsigned format) {
    // Empty text or an empty rectangle draws nothing. Otherwise the clip is saved and narrowed to
    // r, and it is restored after DrawText, so the cut applies to this call only.
    if (!dc || text.empty() || r.IsEmpty()) return;
    dc->SaveClip();
    dc->IntersectClipRect(r);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &r, format);
    dc->RestoreClip();
}

// ---------------------------------------------------------------- UISeparator

UISeparator::UISeparator(UIBaseManager* manager) : UIControl(manager) { SetSize(2, 50); }

void UISeparator::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect) return;
    // The two columns start at the midpoint. For a rect from 10 to 20, x is 15: grey fills 15 to
    // 16 and white fills 16 to 17.
    int x = (rect->left + rect->right) / 2;
    dc->FillSolidRect(RECT{x, rect->top, x + 1, rect->bottom}, kUILineGrey);
    dc->FillSolidRect(RECT{x + 1, rect->top, x + 2, rect->bottom}, kUIWhite);
}

// ---------------------------------------------------------------- UIStatusLabel

UIStatusLabel::UIStatusLabel(UIBaseManager* manager)
    : UIControl(manager), statusFont_(MakeUIFont(14, u"Arial")) {
    SetBackgroundColour(0xC8D0D4);
}

void UIStatusLabel::SetText(const char16_t* text) {
    text_ = text ? text : u"";
    Invalidate();
}

void UIStatusLabel::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect) return;
    const RECT& r = *rect;
    // Sunken frame: grey up the left and along the top, white down the right
    // and back along the bottom.
    COLORREF oldPen = dc->SelectPen(kUILineGrey, 1);
    // The frame is inset 2 pixels at the left and top and 3 at the right and bottom. The pen
    // changes colour at the top-right corner.
    dc->MoveTo(r.left + 2, r.bottom - 3);
    dc->LineTo(r.left + 2, r.top + 2);
    dc->LineTo(r.right - 3, r.top + 2);
    dc->SelectPen(kUIWhite, 1);
    dc->LineTo(r.right - 3, r.bottom - 3);
    dc->LineTo(r.left + 2, r.bottom - 3);
    // The pen is restored before the empty-text return, so both paths leave the DC's pen as they
    // found it.
    dc->SelectPen(oldPen, 1);
    if (text_.empty()) return;
    LOGFONTW oldFont = dc->SelectFont(statusFont_);
    int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(0);
    const int length = static_cast<int>(text_.size());
    SIZE size = dc->GetTextExtent(text_.c_str(), length);
    // This centres the text vertically. With a row 20 high and text 16 high, top is r.top + 2.
    int top = r.top + (r.Height() - size.cy) / 2;
    // The text starts 5 pixels in, and its right edge is capped at r.right, so a long text is cut
    // by DrawTextClipped instead of running past the label.
    RECT textRect{r.left + 5, top, std::min(r.left + 5 + static_cast<int>(size.cx), r.right), top + size.cy};
    DrawTextClipped(dc, text_, textRect, 0);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

// ---------------------------------------------------------------- UIComboBox

void UIComboBox::SetText(const char16_t* text) {
    text_ = text ? text : u"";
    Invalidate();
}

void UIComboBox::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect) return;
    const RECT& r = *rect;
    dc->FillSolidRect(r, kUIWhite);
    dc->FrameRect(r, kUILineGrey, 1);
    // This centres a 3-pixel-high arrow. Its two top corners sit at right - 9 and right - 4, and
    // its tip at right - 7 one step lower, so it points down. With a height of 21, y is r.top + 9.
    int y = r.top + (r.Height() - 3) / 2;
    POINT arrow[3] = {{r.right - 9, y}, {r.right - 4, y}, {r.right - 7, y + 3}};
    FillPolygonSolid(dc, arrow, 3, kUILineGrey);
    if (text_.empty()) return;
    LOGFONTW oldFont = dc->SelectFont(font_);
    int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(0);
    // The text area stops 12 pixels short of the right edge, which keeps it clear of the arrow
    // that spans right - 9 to right - 4.
    RECT textRect{r.left + 2, r.top, r.right - 12, r.bottom};
    DrawTextClipped(dc, text_, textRect, gdi::DT_SINGLELINE | gdi::DT_VCENTER);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

}  // namespace tarnok
