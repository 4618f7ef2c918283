#pragma once
// The listener interfaces through which toolkit controls report to their
// owners. A listener receives the control that raised the event first; controls
// never own or free their listeners (usually the owning window or dialog, which
// implements several of them at once).

#include "platform/win/WinTypes.h"

namespace tarnok {

using win::POINT;
using win::RECT;

class UIControl;
class UIBaseAdapter;

class OnClickListener {
public:
    virtual ~OnClickListener() = default;
    virtual void OnClick(UIControl* sender) = 0;
};

class OnDbClickListener {
public:
    virtual ~OnDbClickListener() = default;
    virtual void OnDbClick(UIControl* sender) = 0;
};

class OnMouseDownListener {
public:
    virtual ~OnMouseDownListener() = default;
    virtual void OnMouseDown(UIControl* sender, POINT* point) = 0;
};

class OnMouseUpListener {
public:
    virtual ~OnMouseUpListener() = default;
    virtual void OnMouseUp(UIControl* sender, POINT* point) = 0;
};

class OnMouseMoveListener {
public:
    virtual ~OnMouseMoveListener() = default;
    virtual void OnMouseMove(UIControl* sender, POINT* point) = 0;
};

class OnMouseDragListener {
public:
    virtual ~OnMouseDragListener() = default;
    virtual void OnDragBegin(UIControl* sender, POINT* point) = 0;
    virtual void OnDragMove(UIControl* sender, POINT* point) = 0;
    virtual void OnDragEnd(UIControl* sender, POINT* point) = 0;
};

class OnCheckChangedListener {
public:
    virtual ~OnCheckChangedListener() = default;
    virtual void OnCheckChanged(UIControl* sender, bool checked) = 0;
};

class OnCheckIndexChangedListener {
public:
    virtual ~OnCheckIndexChangedListener() = default;
    virtual void OnCheckIndexChanged(UIControl* sender, int index) = 0;
};

class OnValueChangedListener {
public:
    virtual ~OnValueChangedListener() = default;
    virtual void OnValueChanged(UIControl* sender, int value) = 0;
};

class OnSelectItemsChangedListener {
public:
    virtual ~OnSelectItemsChangedListener() = default;
    virtual void OnSelectItemsChanged(UIControl* sender, int selectedCount) = 0;
};

class OnPropetiesChangedListener {
public:
    virtual ~OnPropetiesChangedListener() = default;
    virtual void OnPropetiesChanged(UIControl* sender) = 0;
};

class OnDataSourceChangedListener {
public:
    virtual ~OnDataSourceChangedListener() = default;
    virtual void OnDataSourceChanged(UIControl* sender) = 0;
};

class OnFontModeEndListener {
public:
    virtual ~OnFontModeEndListener() = default;
    virtual void OnFontModeEnd(UIControl* sender) = 0;
};

class OnDataItemDbClickListener {
public:
    virtual ~OnDataItemDbClickListener() = default;
    virtual void OnDataItemDbClick(UIControl* sender, int recordIndex) = 0;
};

// The canvas reports a label made, loaded, opened or closed.
class OnStatusChangedListener {
public:
    virtual ~OnStatusChangedListener() = default;
    virtual void OnStatusChanged(UIControl* sender) = 0;
};

// The remaining slots of a control, one operation each.

class OnChildAddedListener {
public:
    virtual ~OnChildAddedListener() = default;
    virtual void OnChildAdded(UIControl* sender, UIControl* child) = 0;
};

class OnKeyDownListener {
public:
    virtual ~OnKeyDownListener() = default;
    virtual void OnKeyDown(UIControl* sender, int key, int shiftState) = 0;
};

class OnKeyUpListener {
public:
    virtual ~OnKeyUpListener() = default;
    virtual void OnKeyUp(UIControl* sender, int key, int shiftState) = 0;
};

class OnCharListener {
public:
    virtual ~OnCharListener() = default;
    virtual void OnChar(UIControl* sender, int ch) = 0;
};

class OnMouseEnterListener {
public:
    virtual ~OnMouseEnterListener() = default;
    virtual void OnMouseEnter(UIControl* sender) = 0;
};

class OnMouseLeaveListener {
public:
    virtual ~OnMouseLeaveListener() = default;
    virtual void OnMouseLeave(UIControl* sender) = 0;
};

class OnMouseWheelListener {
public:
    virtual ~OnMouseWheelListener() = default;
    virtual void OnMouseWheel(UIControl* sender, int flags, int delta, POINT* point) = 0;
};

class OnChangeListener {
public:
    virtual ~OnChangeListener() = default;
    virtual void OnChange(UIControl* sender) = 0;
};

// Lists and grids that draw their items through an adapter (UIGrid.h).

// The adapter's items changed; its grid recounts, lays out and repaints.
class OnDataChangedListener {
public:
    virtual ~OnDataChangedListener() = default;
    virtual void OnDataChanged(UIBaseAdapter* adapter) = 0;
};

class OnItemClickListener {
public:
    virtual ~OnItemClickListener() = default;
    virtual void OnItemClick(UIControl* grid, UIBaseAdapter* adapter, int index) = 0;
};

class OnItemDbClickListener {
public:
    virtual ~OnItemDbClickListener() = default;
    virtual void OnItemDbClick(UIControl* grid, UIBaseAdapter* adapter, int index) = 0;
};

// Fired on every release after a press on an item, moved or not: point is the
// release point, rect the item's rectangle moved by the pointer's travel, both
// in host-window coordinates.
class OnItemDragListener {
public:
    virtual ~OnItemDragListener() = default;
    virtual void OnItemDrag(UIControl* grid, UIBaseAdapter* adapter, POINT* point, RECT* rect, int index) = 0;
};

}  // namespace tarnok
