/*
 * Draws one data-fields row from its bound record: a fill coloured by state, a one-pixel bottom
 * line, the kind image at (2, 2) and the record's name beside it. The header's mouse hooks set the
 * highlight that picks colours and image.
 */
#include "ui/UIDataSourceItem.h"

#include <algorithm>

#include "ui/UIBitmap.h"
#include "ui/UISeparator.h"

namespace tarnok {

void UIDataSourceItem::Bind(Gdiplus::Bitmap* normal, Gdiplus::Bitmap* highlighted, DataBinding* record) {
    normal_ = normal;
    highlightedImage_ = highlighted;
    record_ = record;
    // A null record clears the tooltip.
    SetTooltipText(record ? record->name.c_str() : nullptr);
}

void UIDataSourceItem::PaintContent(CDC* dc, RECT* rect) {
    // An unbound row draws nothing, not even its fill.
    if (!dc || !rect || !record_) return;
    const RECT& r = *rect;
    dc->FillSolidRect(r, highlighted_ ? kUISelectionBlue : kUIItemGrey);
    dc->FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, kUILineGrey);
    // The highlighted artwork sits on black, the normal one on white.
    Gdiplus::Bitmap* image = highlighted_ ? highlightedImage_ : normal_;
    if (image)
        DrawBitmapTransparent(
            dc, r.left + 2, r.top + 2, image,
            RECT{0, 0, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())},
            highlighted_ ? 0x000000 : 0xFFFFFF);
    if (record_->name.empty()) return;
    LOGFONTW oldFont = dc->SelectFont(font_);
    int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(highlighted_ ? kUIWhite : 0);
    const int length = static_cast<int>(record_->name.size());
    SIZE size = dc->GetTextExtent(record_->name.c_str(), length);
    // The text starts one row height plus 5 from the left, leaving a square slot for the image: a
    // row 24 high at left 0 puts it at 29.
    const int left = r.left + r.Height() + 5;
    RECT textRect{left, r.top + 2, std::min(static_cast<int>(r.right), left + static_cast<int>(size.cx)),
                  r.top + 2 + size.cy};
    DrawTextClipped(dc, record_->name, textRect, 0);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

}  // namespace tarnok
