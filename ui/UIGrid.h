#pragma once
// A scrolled grid of item controls drawn through an adapter, and the list (a
// grid of one column). Only the cells that meet the viewport have controls:
// they are recycled from the first visible row on every paint and rebound
// from the adapter, so a grid of any length keeps a screenful of controls.

#include <memory>

#include "ui/UIBaseAdapter.h"
#include "ui/UIPanel.h"

namespace tarnok {

class UIGrid : public UIPanel,
               public OnDataChangedListener,
               public OnMouseDownListener,
               public OnMouseUpListener,
               public OnMouseMoveListener,
               public OnClickListener,
               public OnDbClickListener {
public:
    explicit UIGrid(UIBaseManager* manager) : UIPanel(manager) {}
    ~UIGrid() override;

    // Binds and places the item controls of the visible cells.
    void PaintContent(CDC* dc, RECT* rect) override;
    void ComputeContentSize() override;
    // The first row that meets the viewport; -1 without a usable item height.
    virtual int GetFirstVisibleRow();
    // The item's cell relative to the panel (the content's offset included);
    // false without an adapter or columns, or for an index out of range.
    virtual bool GetItemRect(int index, RECT* out);

    // Takes ownership (a grid is given its adapter once), becomes its
    // listener and recounts at once.
    void SetAdapter(UIBaseAdapter* adapter);
    UIBaseAdapter* GetAdapter() const { return adapter_.get(); }

    void SetColumns(int columns) { columns_ = columns; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    void SetGaps(int horizontal, int vertical) {
        hGap_ = horizontal;
        vGap_ = vertical;
    }
    // -1: the width follows the grid's width, the height the item width.
    void SetItemSize(int width, int height) {
        fixedItemWidth_ = width;
        fixedItemHeight_ = height;
    }
    int GetItemWidth() const { return itemWidth_; }
    int GetItemHeight() const { return itemHeight_; }
    bool IsDragging() const { return dragging_; }
    const RECT& GetDragRect() const { return dragRect_; }

    void SetOnItemDragListener(OnItemDragListener* l) { dragListener_ = l; }
    void SetOnItemClickListener(OnItemClickListener* l) { itemClickListener_ = l; }
    void SetOnItemDbClickListener(OnItemDbClickListener* l) { itemDbClickListener_ = l; }

    // ---- the adapter's and the item controls' events
    void OnDataChanged(UIBaseAdapter* adapter) override;
    using UIControl::OnClick;
    using UIControl::OnMouseDown;
    using UIControl::OnMouseMove;
    using UIControl::OnMouseUp;
    void OnMouseDown(UIControl* sender, POINT* point) override;
    void OnMouseUp(UIControl* sender, POINT* point) override;
    void OnMouseMove(UIControl* sender, POINT* point) override;
    void OnClick(UIControl* sender) override;
    void OnDbClick(UIControl* sender) override;

protected:
    void HideItems(size_t from);

    bool dragging_ = false;
    int fixedItemWidth_ = -1;
    int fixedItemHeight_ = -1;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    RECT dragRect_{};
    POINT lastPoint_{};
    POINT currentPoint_{};
    int pressedIndex_ = -1;
    int hGap_ = 4;
    int vGap_ = 4;
    int columns_ = 3;
    int rows_ = 0;
    std::unique_ptr<UIBaseAdapter> adapter_;
    OnItemDragListener* dragListener_ = nullptr;
    OnItemClickListener* itemClickListener_ = nullptr;
    OnItemDbClickListener* itemDbClickListener_ = nullptr;
};

// One column of items 40 pixels high, as wide as the list.
class UIList : public UIGrid {
public:
    explicit UIList(UIBaseManager* manager) : UIGrid(manager) {
        columns_ = 1;
        fixedItemHeight_ = 40;
    }
};

}  // namespace tarnok
