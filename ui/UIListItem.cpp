/*
 * Paints the item controls of grids and lists from the records bound to them. The icon item
 * stretches its image to a square. The label row shows an outlined number over its thumbnail and
 * two clipped lines of text. The property row shows a name and a value, and the font row
 * highlights under the pointer. Each text paint saves the context's font, background mode and
 * colour in a TextState, which puts them back when the paint returns.
 */
#include "ui/UIListItem.h"

#include <algorithm>
#include <string>

#include "ui/UILabel.h"
#include "ui/UISeparator.h"

namespace tarnok {

namespace {

// An Arial record of the given height with its weight replaced.
LOGFONTW Font(int height, int weight) {
    LOGFONTW f = MakeUIFont(height, u"Arial");
    f.lfWeight = weight;
    return f;
}

// Restores the text state a paint changed.
struct TextState {
    CDC* dc;
    LOGFONTW font;
    int mode;
    COLORREF colour;
    explicit TextState(CDC* d)
        : dc(d), font(d->GetFont()), mode(d->SetBkMode(gdi::TRANSPARENT)), colour(d->GetTextColor()) {}
    ~TextState() {
        dc->SelectFont(font);
        dc->SetBkMode(mode);
        dc->SetTextColor(colour);
    }
};

}  // namespace

// ---------------------------------------------------------------- UIIconItem

void UIIconItem::Bind(std::shared_ptr<Gdiplus::Bitmap> image, LibraryItem* item) {
    image_ = std::move(image);
    item_ = item;
    SetTooltipText(item ? item->name.c_str() : nullptr);
}

void UIIconItem::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect || !item_ || !image_) return;
    Gdiplus::Graphics* g = dc->GetGraphics();
    // A 40-pixel-high cell gives a 36-pixel square at 2 pixels from its top left.
    const int side = rect->Height() - 4;
    if (!g || side <= 0) return;
    g->DrawImage(image_.get(), static_cast<int>(rect->left + 2), static_cast<int>(rect->top + 2), side, side);
}

// ---------------------------------------------------------------- UIListItem

UIListItem::UIListItem(UIBaseManager* manager)
    : UIControl(manager), titleFont_(Font(14, 700)), subtitleFont_(Font(13, 400)) {
    SetDraggable(true);
}

void UIListItem::Bind(Gdiplus::Bitmap* thumbnail, LabelListItem* item, bool selected) {
    thumbnail_ = thumbnail;
    item_ = item;
    selected_ = selected;
    SetTooltipText(item ? item->name.c_str() : nullptr);
}

void UIListItem::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect || !item_) return;
    const RECT& r = *rect;
    const int h = r.Height();
    dc->FillSolidRect(r, selected_ ? kUISelectionBlue : kUIItemGrey);
    // Under 5 pixels high there is no room for the square thumbnail.
    if (thumbnail_ && h > 4) {
        RECT src{0, 0, static_cast<int>(thumbnail_->GetWidth()), static_cast<int>(thumbnail_->GetHeight())};
        // The whole thumbnail is scaled into the same square as the icon item's.
        dc->DrawImage(thumbnail_, RECT{r.left + 2, r.top + 2, r.left + 2 + h - 4, r.top + 2 + h - 4}, src);
    }
    TextState saved(dc);
    // The number in white with a black outline, readable on any thumbnail.
    dc->SelectFont(titleFont_);
    const std::u16string number = [&] {
        std::string n = std::to_string(item_->number);
        // Widening each char is enough because to_string gives only ASCII digits and a sign.
        return std::u16string(n.begin(), n.end());
    }();
    dc->SetTextColor(0);
    // The number drawn in black at the eight neighbouring offsets forms the outline under the
    // white copy.
    for (auto [dx, dy] : {std::pair{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}})
        dc->TextOut(r.left + 2 + dx, r.top + 2 + dy, number.c_str(), static_cast<int>(number.size()));
    dc->SetTextColor(kUIWhite);
    dc->TextOut(r.left + 2, r.top + 2, number.c_str(), static_cast<int>(number.size()));

    dc->SetTextColor(selected_ ? kUIWhite : 0);
    // Text starts at h + 5 from the left edge, clear of the thumbnail that ends at h - 2.
    const int left = r.left + h + 5;
    SIZE title = dc->GetTextExtent(item_->name.c_str(), static_cast<int>(item_->name.size()));
    const int titleBottom = r.top + 2 + title.cy;
    // The rectangle is as wide as the text but cut at the item's right edge.
    DrawTextClipped(dc, item_->name,
                    RECT{left, r.top + 2,
                         std::min(static_cast<int>(r.right), left + static_cast<int>(title.cx)), titleBottom},
                    0);
    dc->SelectFont(subtitleFont_);
    SIZE sub = dc->GetTextExtent(item_->category.c_str(), static_cast<int>(item_->category.size()));
    // The category sits 5 pixels under the title.
    DrawTextClipped(
        dc, item_->category,
        RECT{left, titleBottom + 5, std::min(static_cast<int>(r.right), left + static_cast<int>(sub.cx)),
             titleBottom + 5 + sub.cy},
        0);
}

// ---------------------------------------------------------------- UIPropItem

UIPropItem::UIPropItem(UIBaseManager* manager)
    : UIControl(manager), nameFont_(Font(14, 0)), valueFont_(Font(13, 700)) {}

void UIPropItem::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect || !pair_) return;
    const RECT& r = *rect;
    TextState saved(dc);
    dc->SetTextColor(0);
    dc->SelectFont(nameFont_);
    SIZE name = dc->GetTextExtent(pair_->name.c_str(), static_cast<int>(pair_->name.size()));
    const int nameBottom = r.top + 2 + name.cy;
    // The name is cut at 85 pixels so it stays clear of the value column at 95.
    DrawTextClipped(
        dc, pair_->name,
        RECT{r.left + 5, r.top + 2, r.left + 5 + std::min(static_cast<int>(name.cx), kNameWidth), nameBottom},
        0);
    dc->SelectFont(valueFont_);
    SIZE value = dc->GetTextExtent(pair_->value.c_str(), static_cast<int>(pair_->value.size()));
    const int left = r.left + kValueLeft;
    // The value shares the name's line and takes its height from the name's extent.
    DrawTextClipped(dc, pair_->value,
                    RECT{left, r.top + 2,
                         std::min(static_cast<int>(r.right), left + static_cast<int>(value.cx)), nameBottom},
                    0);
}

// ---------------------------------------------------------------- UIFontItem

void UIFontItem::Bind(LibraryItem* item) {
    item_ = item;
    SetTooltipText(item ? item->name.c_str() : nullptr);
}

void UIFontItem::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect || !item_) return;
    const RECT& r = *rect;
    dc->FillSolidRect(r, hover_ ? kUISelectionBlue : kUIItemGrey);
    // A record with no name shows only the background.
    if (item_->name.empty()) return;
    TextState saved(dc);
    dc->SelectFont(font_);
    dc->SetTextColor(hover_ ? kUIWhite : 0);
    // Clipped 2 pixels in from each side and centred vertically on one line.
    DrawTextClipped(dc, item_->name, RECT{r.left + 2, r.top, r.right - 2, r.bottom},
                    gdi::DT_SINGLELINE | gdi::DT_VCENTER);
}

}  // namespace tarnok
