/*
 * Lays out a scrolled grid whose cells come from an owned adapter and are drawn by recycled child
 * controls. SetAdapter and OnDataChanged recount the rows and ask for a relayout.
 * ComputeContentSize sizes the content from the columns, gaps and item size. PaintContent binds
 * one child per visible cell. Each child's id is its adapter index, which the mouse and click
 * handlers pass on to the grid's listeners.
 */
#include "ui/UIGrid.h"

#include <algorithm>

#include "ui/UIBaseManager.h"

namespace tarnok {

UIGrid::~UIGrid() {
    // The item controls are deleted by the base destructor; the adapter goes
    // first so that nothing it holds outlives its grid.
    if (adapter_) adapter_->SetOnDataChangedListener(nullptr);
    adapter_.reset();
}

void UIGrid::SetAdapter(UIBaseAdapter* adapter) {
    // Resetting to the pointer already held would delete the adapter still in use, so the same
    // adapter given again is only re-registered.
    if (adapter_.get() != adapter) adapter_.reset(adapter);
    if (adapter_) adapter_->SetOnDataChangedListener(this);
    OnDataChanged(adapter_.get());
}

void UIGrid::OnDataChanged(UIBaseAdapter*) {
    const int count = adapter_ ? adapter_->GetCount() : 0;
    // Rows round up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    rows_ = columns_ > 0 && count > 0 ? (count + columns_ - 1) / columns_ : 0;
    if (manager_)
        manager_->RelayoutControl(this);
    else
        Layout();
}

void UIGrid::ComputeContentSize() {
    itemWidth_ = fixedItemWidth_ >= 0 ? fixedItemWidth_
                 : columns_ > 0       ? (viewport_.Width() - kScrollBarThickness) / columns_ - hGap_
                                      : 0;
    itemHeight_ = fixedItemHeight_ >= 0 ? fixedItemHeight_ : itemWidth_;
    content_.right = content_.left + (hGap_ + itemWidth_) * std::max(columns_, 0);
    content_.bottom = content_.top + (vGap_ + itemHeight_) * rows_;
}

int UIGrid::GetFirstVisibleRow() {
    if (itemHeight_ < 1) return -1;
    // content_.top goes negative as the grid scrolls. At -250 with a 100-pixel pitch the division
    // truncates to -2, so row 2 is first.
    return -(content_.top / (itemHeight_ + vGap_));
}

bool UIGrid::GetItemRect(int index, RECT* out) {
    if (!adapter_ || !out || columns_ <= 0 || index < 0 || index >= adapter_->GetCount()) return false;
    const int left = content_.left + (index % columns_) * (itemWidth_ + hGap_);
    const int top = content_.top + (index / columns_) * (itemHeight_ + vGap_);
    *out = RECT{left, top, left + itemWidth_, top + itemHeight_};
    return true;
}

void UIGrid::HideItems(size_t from) {
    // Hidden rather than deleted, so the controls stay for the next paint to reuse.
    for (size_t i = from; i < children_.size(); ++i) children_[i]->SetVisible(false);
}

void UIGrid::PaintContent(CDC*, RECT*) {
    const int count = adapter_ ? adapter_->GetCount() : 0;
    const int first = count > 0 && columns_ > 0 ? GetFirstVisibleRow() : -1;
    if (first < 0) {
        HideItems(0);
        return;
    }
    // Only the rows that meet the viewport are bound: a long grid keeps one
    // control per visible cell, not one per row below the fold.
    const int pitch = itemHeight_ + vGap_;
    // The last row touching the viewport, capped at the last row: bottom 400, top -250 and pitch
    // 100 give 649 / 100 = 6.
    const int lastRow = std::min(rows_ - 1, (viewport_.bottom - content_.top - 1) / pitch);
    size_t used = 0;
    for (int row = first; row <= lastRow; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const int index = column + row * columns_;
            if (index >= count) break;
            // Slots count from the first visible row, so with first row 2 and 3 columns, index 7
            // reuses child 1.
            const size_t slot = static_cast<size_t>(index - first * columns_);
            UIControl* item = slot < children_.size() ? children_[slot] : nullptr;
            if (!item) {
                item = adapter_->CreateItem();
                if (!item) {
                    // Without a new control, the remaining children are hidden and binding stops.
                    HideItems(slot);
                    return;
                }
                item->SetOnMouseDownListener(this);
                item->SetOnMouseUpListener(this);
                item->SetOnMouseMoveListener(this);
                item->SetOnClickListener(this);
                item->SetOnDbClickListener(this);
                if (!AddChild(item)) {
                    // The control did not join the children, so the grid deletes it itself.
                    delete item;
                    return;
                }
            }
            item->SetPosition(column * (itemWidth_ + hGap_) + hGap_ / 2 + content_.left,
                              row * pitch + vGap_ / 2 + content_.top);
            item->SetSize(itemWidth_, itemHeight_);
            item->SetVisible(true);
            // The id is the adapter index that the click and mouse handlers report.
            item->SetId(index);
            adapter_->BindItem(item, index);
            used = slot + 1;
        }
    }
    HideItems(used);
}

// ---------------------------------------------------------------- item events

void UIGrid::OnMouseDown(UIControl* sender, POINT* point) {
    if (!sender || !point) return;
    dragging_ = true;
    pressedIndex_ = sender->GetId();
    lastPoint_ = *point;
    // The drag rectangle starts as the pressed item's window rectangle and is moved by
    // OnMouseMove.
    dragRect_ = sender->GetWindowRect();
    if (manager_) manager_->InvalidateAll();
}

void UIGrid::OnMouseMove(UIControl*, POINT* point) {
    if (!dragging_ || !point) return;
    currentPoint_ = *point;
    // Moved by the travel since the last move, so the rectangle follows the pointer.
    dragRect_.Offset(currentPoint_.x - lastPoint_.x, currentPoint_.y - lastPoint_.y);
    lastPoint_ = currentPoint_;
    if (manager_) manager_->InvalidateAll();
}

void UIGrid::OnMouseUp(UIControl*, POINT* point) {
    if (!dragging_) return;
    dragging_ = false;
    // The drag listener may destroy this grid; the token tells whether manager_ can still be
    // touched.
    std::weak_ptr<int> alive = AliveToken();
    if (dragListener_ && point)
        dragListener_->OnItemDrag(this, adapter_.get(), point, &dragRect_, pressedIndex_);
    if (!alive.expired() && manager_) manager_->InvalidateAll();
}

void UIGrid::OnClick(UIControl* sender) {
    if (itemClickListener_ && sender) itemClickListener_->OnItemClick(this, adapter_.get(), sender->GetId());
}

void UIGrid::OnDbClick(UIControl* sender) {
    if (itemDbClickListener_ && sender)
        itemDbClickListener_->OnItemDbClick(this, adapter_.get(), sender->GetId());
}

}  // namespace tarnok
