/*
 * Implements the control tree: each control links to its parent and owns an array of children
 * whose order is paint order (first to last) and the reverse of hit order. Positions are relative
 * to the parent, so host coordinates come from summing offsets up the parent chain. Input enters
 * at a Dispatch method and is offered to the children before the control's own hook, then goes to
 * the matching listener. Mouse-up and mouse-move go straight to the manager's pressed or dragging
 * control. A shared life token lets every dispatcher stop as soon as a hook or listener has
 * deleted the control.
 */
#include "ui/UIControl.h"

#include <algorithm>

#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"

namespace tarnok {

LOGFONTW DefaultControlFont() { return gdi::DefaultDCFont(); }

// The control registers itself with the manager on construction; with a null manager, Invalidate,
// MapToScreen and the pressed, focus and hover steps of dispatch do nothing.
UIControl::UIControl(UIBaseManager* manager) : font_(DefaultControlFont()), manager_(manager) {
    if (manager_) manager_->RegisterControl(this);
}

// The manager forgets the control first, so it holds no pointer to it while the tree is torn down;
// leaving the parent keeps the parent's array free of this entry. The life token is a member and
// is released after this body, which is when the dispatchers' weak tokens expire.
UIControl::~UIControl() {
    if (manager_) manager_->ForgetControl(this);
    if (parent_) parent_->RemoveChild(this);
    DeleteChildren();
}

void UIControl::DeleteChildren() {
    // Taken out first, so that a child's destructor does not search this array
    // and a hook that looks at the children during deletion sees none.
    std::vector<UIControl*> doomed;
    doomed.swap(children_);
    for (UIControl* child : doomed) {
        child->parent_ = nullptr;
        delete child;
    }
}

// Null, this control itself, or a child the AcceptChild hook refuses gives false with nothing
// changed. A child with a parent is taken out of that parent first, so it sits in one array only;
// the listener runs after the append and sees the child already counted.
bool UIControl::AddChild(UIControl* child) {
    if (!child || child == this || !AcceptChild(child)) return false;
    if (child->parent_) child->parent_->RemoveChild(child);
    child->parent_ = this;
    children_.push_back(child);
    if (childAddedListener_) childAddedListener_->OnChildAdded(this, child);
    return true;
}

// Matches by pointer; a control not in the array gives false. The child keeps its position and
// size.
bool UIControl::RemoveChild(UIControl* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    children_.erase(it);
    child->parent_ = nullptr;
    return true;
}

// An index out of range, negative included, gives null.
UIControl* UIControl::GetChild(int index) const {
    return index >= 0 && index < GetChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------- coordinates

void UIControl::MapToWindow(POINT* out, int x, int y) const {
    if (!out) return;
    // Adds the offset of this control and of each ancestor. Example: a control at (10, 5) inside a
    // parent at (100, 50) inside a root at (0, 0) maps (3, 4) to (113, 59).
    for (const UIControl* c = this; c; c = c->parent_) {
        x += c->x_;
        y += c->y_;
    }
    *out = POINT{x, y};
}

void UIControl::MapRectToWindow(RECT* out, const RECT* in) const {
    if (!out || !in) return;
    // The rectangle keeps its size and only moves by the control's host origin; MapRectFromWindow
    // undoes it.
    POINT origin;
    MapToWindow(&origin, 0, 0);
    *out = *in;
    out->Offset(origin.x, origin.y);
}

void UIControl::MapRectFromWindow(RECT* out, const RECT* in) const {
    if (!out || !in) return;
    POINT origin;
    MapToWindow(&origin, 0, 0);
    *out = *in;
    out->Offset(-origin.x, -origin.y);
}

void UIControl::MapToScreen(POINT* out) const {
    if (!out) return;
    MapToWindow(out, 0, 0);
    // Without a manager the point is left in host-window coordinates.
    if (manager_) manager_->ClientToScreen(out);
}

RECT UIControl::GetWindowRect() const {
    POINT p;
    MapToWindow(&p, 0, 0);
    return RECT{p.x, p.y, p.x + width_, p.y + height_};
}

RECT UIControl::GetPaintRect() const {
    RECT r = GetWindowRect();
    r.left -= padding_.left;
    r.top -= padding_.top;
    r.right -= padding_.right;
    r.bottom -= padding_.bottom;
    return r;
}

bool UIControl::HitTest(const POINT* point) const { return point && GetWindowRect().Contains(*point); }

bool UIControl::IsVisibleInTree() const {
    for (const UIControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

bool UIControl::IsEnabledInTree() const {
    for (const UIControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

// ---------------------------------------------------------------- state

void UIControl::Invalidate() {
    // Repaints the control's own host rectangle through the manager; without a manager nothing
    // happens.
    if (!manager_) return;
    RECT r = GetWindowRect();
    manager_->InvalidateRect(&r);
}

void UIControl::SetChildrenEnabled(bool enabled) {
    // The base SetEnabled already invalidates each child; the last call repaints the parent's
    // whole rectangle.
    for (UIControl* child : children_) child->SetEnabled(enabled);
    Invalidate();
}

void UIControl::SetSize(int width, int height) {
    // Neither repaints nor re-lays out; a caller that needs either calls Invalidate or Layout
    // itself.
    width_ = width;
    height_ = height;
}

void UIControl::SetBounds(int x, int y, int width, int height) {
    SetPosition(x, y);
    SetSize(width, height);
}

void UIControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Invalidate();
}

void UIControl::NotifyChanged() {
    // The OnChanged hook runs before the change listener, so the listener sees the state the hook
    // left.
    OnChanged();
    if (changeListener_) changeListener_->OnChange(this);
}

// ---------------------------------------------------------------- layout

void UIControl::Layout() {
    // The free area starts as the control's own size inside its padding, relative to this control,
    // and shrinks as each docked child takes a strip from its side.
    int left = padding_.left, top = padding_.top;
    int right = width_ - padding_.right, bottom = height_ - padding_.bottom;
    for (UIControl* child : children_) {
        // Hidden children take no space and their own children are not laid out.
        if (!child->visible_) continue;
        const UIEdges& m = child->margin_;
        switch (child->dock_) {
            // Example: free area left 0, top 0, bottom 100 and a child 50 wide with margins of 2:
            // it goes to (2, 2), becomes 96 high, and the free area's left moves to 54.
            case DockLeft:
                child->SetPosition(left + m.left, top + m.top);
                child->SetSize(child->width_, bottom - m.bottom - top - m.top);
                left += m.left + child->width_ + m.right;
                break;
            case DockTop:
                child->SetPosition(left + m.left, top + m.top);
                child->SetSize(right - m.right - m.left - left, child->height_);
                top += m.top + child->height_ + m.bottom;
                break;
            case DockRight:
                child->SetPosition(right - m.right - child->width_, top + m.top);
                child->SetSize(child->width_, bottom - m.bottom - top - m.top);
                right -= m.right + child->width_ + m.left;
                break;
            case DockBottom:
                child->SetPosition(left + m.left, bottom - m.bottom - child->height_);
                child->SetSize(right - m.right - m.left - left, child->height_);
                bottom -= m.bottom + child->height_ + m.top;
                break;
            // Fill takes the whole remaining area without shrinking it, so a later docked child
            // overlaps it.
            case DockFill:
                child->SetPosition(left + m.left, top + m.top);
                child->SetSize(right - m.right - m.left - left, bottom - m.bottom - top - m.top);
                break;
            // DockNone and unknown values keep the child's own position and size; its children are
            // still laid out.
            default:
                break;
        }
        // Runs after sizing, so the child's own docking uses its new size.
        child->Layout();
    }
}

// ---------------------------------------------------------------- routing
//
// Children are offered events from the last added to the first (the one drawn
// on top first). A hook or listener may delete controls, this one included,
// so the loops re-check the array and stop once this control is gone.

namespace {

enum class Offer { None, Taken, Gone };

// Offers an event to the visible children (and only the enabled ones when
// enabledOnly), last first, until one takes it or the owner is deleted.
template <typename Dispatch>
Offer OfferToChildren(const std::vector<UIControl*>& children, const std::weak_ptr<int>& alive,
                      bool enabledOnly, Dispatch dispatch) {
    // Counts down from the last child, the one on top. children is the live member array, so a
    // deletion during dispatch shrinks it and an index past the new end is skipped.
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size()) continue;
        UIControl* child = children[i];
        // A hidden child, or a disabled one when enabledOnly is set, is passed over without a
        // dispatch.
        if (child->IsVisible() && (!enabledOnly || child->IsEnabled()) && dispatch(child))
            return Offer::Taken;
        // Checked after each offer not taken, since the dispatch may have deleted the owner and
        // with it the array.
        if (alive.expired()) return Offer::Gone;
    }
    return Offer::None;
}

}  // namespace

// Keys are not hit-tested: they go to the visible, enabled children from the top down, and the
// first that reports handled ends the search. The listener runs whether or not the hook handled
// the key, and the hook's result is returned.
bool UIControl::DispatchKeyDown(int key, int shiftState) {
    std::weak_ptr<int> alive = life_;
    // Keys never reach a disabled control or anything below it.
    if (OfferToChildren(children_, alive, true,
                        [&](UIControl* c) { return c->DispatchKeyDown(key, shiftState); }) != Offer::None)
        return true;
    bool handled = OnKeyDown(key, shiftState);
    if (alive.expired()) return handled;
    if (keyDownListener_) keyDownListener_->OnKeyDown(this, key, shiftState);
    return handled;
}

bool UIControl::DispatchKeyUp(int key, int shiftState) {
    std::weak_ptr<int> alive = life_;
    if (OfferToChildren(children_, alive, true,
                        [&](UIControl* c) { return c->DispatchKeyUp(key, shiftState); }) != Offer::None)
        return true;
    bool handled = OnKeyUp(key, shiftState);
    if (alive.expired()) return handled;
    if (keyUpListener_) keyUpListener_->OnKeyUp(this, key, shiftState);
    return handled;
}

bool UIControl::DispatchChar(int ch) {
    std::weak_ptr<int> alive = life_;
    if (OfferToChildren(children_, alive, true, [&](UIControl* c) { return c->DispatchChar(ch); }) !=
        Offer::None)
        return true;
    bool handled = OnChar(ch);
    if (alive.expired()) return handled;
    if (charListener_) charListener_->OnChar(this, ch);
    return handled;
}

bool UIControl::DispatchMouseDown(POINT* point) {
    // A point outside this control ends routing here, so none of its children are reached; a null
    // point fails too.
    if (!HitTest(point)) return false;
    std::weak_ptr<int> alive = life_;
    if (OfferToChildren(children_, alive, true, [&](UIControl* c) { return c->DispatchMouseDown(point); }) !=
        Offer::None)
        return true;
    // Pressed is recorded before OnMouseDown, so the later up and moves come back here even once
    // the pointer has left; a draggable control also becomes the dragging one.
    if (manager_) {
        manager_->SetPressed(this);
        if (draggable_) manager_->SetDragging(this);
    }
    OnMouseDown(point);
    if (alive.expired()) return true;
    // Focus moves only to a focusable control not already holding it, so a repeated press raises
    // no second focus change.
    if (focusable_ && manager_ && manager_->GetFocused() != this) {
        manager_->SetFocused(this);
        if (alive.expired()) return true;
    }
    if (mouseDownListener_) mouseDownListener_->OnMouseDown(this, point);
    if (alive.expired()) return true;
    // A drag starts with the press itself; OnDragStartEnd runs once here and once on release.
    if (draggable_) {
        OnDragStartEnd(point);
        if (alive.expired()) return true;
        if (dragListener_) dragListener_->OnDragBegin(this, point);
    }
    // Any press inside the rectangle counts as handled, even when no hook or listener acts on it.
    return true;
}

bool UIControl::DispatchMouseUp(POINT* point) {
    std::weak_ptr<int> alive = life_;
    // The dragging control gets the release wherever the pointer is, and ends the drag instead of
    // getting a mouse-up or a click.
    if (manager_ && manager_->GetDragging() == this) {
        OnDragStartEnd(point);
        if (!alive.expired() && dragListener_) dragListener_->OnDragEnd(this, point);
        return true;
    }
    // The pressed control gets the up wherever the pointer is, but a click is raised only when the
    // release falls inside it.
    if (manager_ && manager_->GetPressed() == this) {
        OnMouseUp(point);
        if (alive.expired()) return true;
        if (mouseUpListener_) mouseUpListener_->OnMouseUp(this, point);
        if (alive.expired()) return true;
        if (HitTest(point)) DispatchClick(point);
        return true;
    }
    // With no press or drag here, the up is routed like a down, through hit test and children;
    // this path raises no click.
    if (!HitTest(point)) return false;
    if (OfferToChildren(children_, alive, true, [&](UIControl* c) { return c->DispatchMouseUp(point); }) !=
        Offer::None)
        return true;
    OnMouseUp(point);
    if (!alive.expired() && mouseUpListener_) mouseUpListener_->OnMouseUp(this, point);
    return true;
}

bool UIControl::DispatchMouseMove(POINT* point) {
    std::weak_ptr<int> alive = life_;
    // While dragging, the move hook and listener run first, then the drag hook and listener.
    if (manager_ && manager_->GetDragging() == this) {
        OnMouseMove(point);
        if (alive.expired()) return false;
        if (mouseMoveListener_) mouseMoveListener_->OnMouseMove(this, point);
        if (alive.expired()) return false;
        OnDragMove(point);
        if (alive.expired()) return false;
        if (dragListener_) dragListener_->OnDragMove(this, point);
        return false;  // the manager goes on routing the move
    }
    // The pressed control keeps the moves until release; neither its children nor the hover state
    // see them.
    if (manager_ && manager_->GetPressed() == this) {
        OnMouseMove(point);
        if (!alive.expired() && mouseMoveListener_) mouseMoveListener_->OnMouseMove(this, point);
        return true;
    }
    if (!HitTest(point)) return false;
    // enabledOnly is false, so disabled children still take moves and can become the hover
    // control.
    if (OfferToChildren(children_, alive, false, [&](UIControl* c) { return c->DispatchMouseMove(point); }) !=
        Offer::None)
        return true;
    OnMouseMove(point);
    if (alive.expired()) return true;
    if (mouseMoveListener_) mouseMoveListener_->OnMouseMove(this, point);
    // Hover changes only when the control taking the move differs from the current one: the old
    // one gets a leave, the new one is recorded with the manager's tick count, the host repaints,
    // then the enter is raised.
    if (alive.expired() || !manager_ || manager_->GetHover() == this) return true;
    if (UIControl* old = manager_->GetHover()) {
        old->DispatchMouseLeave(point);
        if (alive.expired()) return true;
    }
    manager_->SetHover(this, manager_->GetTickCount());
    manager_->InvalidateAll();
    DispatchMouseEnter(point);
    return true;
}

void UIControl::DispatchMouseEnter(POINT* point) {
    std::weak_ptr<int> alive = life_;
    OnMouseEnter(point);
    if (!alive.expired() && enterListener_) enterListener_->OnMouseEnter(this);
}

void UIControl::DispatchMouseLeave(POINT* point) {
    std::weak_ptr<int> alive = life_;
    OnMouseLeave(point);
    if (!alive.expired() && leaveListener_) leaveListener_->OnMouseLeave(this);
}

void UIControl::DispatchClick(POINT* point) {
    std::weak_ptr<int> alive = life_;
    OnClick(point);
    if (!alive.expired() && clickListener_) clickListener_->OnClick(this);
}

bool UIControl::DispatchDoubleClick(POINT* point) {
    // Routed like a mouse-down, through hit test and children, but sets no pressed, focus or drag
    // state.
    if (!HitTest(point)) return false;
    std::weak_ptr<int> alive = life_;
    if (OfferToChildren(children_, alive, true,
                        [&](UIControl* c) { return c->DispatchDoubleClick(point); }) != Offer::None)
        return true;
    OnDoubleClick(point);
    if (!alive.expired() && dbClickListener_) dbClickListener_->OnDbClick(this);
    return true;
}

bool UIControl::DispatchMouseWheel(int flags, int delta, POINT* point) {
    if (!HitTest(point)) return false;
    std::weak_ptr<int> alive = life_;
    // Disabled children may take the wheel too; the result is the hook's own, so a wheel no hook
    // handles reports false.
    if (OfferToChildren(children_, alive, false, [&](UIControl* c) {
            return c->DispatchMouseWheel(flags, delta, point);
        }) != Offer::None)
        return true;
    bool handled = OnMouseWheel(flags, delta, point);
    if (!alive.expired() && wheelListener_) wheelListener_->OnMouseWheel(this, flags, delta, point);
    return handled;
}

void UIControl::DispatchTimer(int timerId, DWORD tick) {
    std::weak_ptr<int> alive = life_;
    // Every visible child gets the timer, not only the first, and enabled state is ignored;
    // children run before this control's OnTimer.
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        UIControl* child = children_[i];
        if (child->visible_) child->DispatchTimer(timerId, tick);
        if (alive.expired()) return;
    }
    OnTimer(timerId, tick);
}

// ---------------------------------------------------------------- painting

void UIControl::Paint(CDC* dc, RECT* rect, RECT* clip) {
    if (!dc || !rect) return;
    // Layers from bottom to top: colour, bitmap, content, children, then the border over all;
    // kUINoColour and bitmap id 0 skip their layers, and a border needs a width above 0.
    if (backgroundColour_ != kUINoColour) PaintBackgroundColour(dc, rect);
    if (backgroundBitmap_ != 0) PaintBackgroundImage(dc, rect);
    PaintContent(dc, rect);
    if (!children_.empty()) PaintChildren(dc, rect, clip);
    if (borderWidth_ > 0) dc->FrameRect(*rect, borderColour_, borderWidth_);
}

void UIControl::PaintBackgroundColour(CDC* dc, RECT* rect) { dc->FillSolidRect(*rect, backgroundColour_); }

void UIControl::PaintBackgroundImage(CDC* dc, RECT* rect) {
    DrawBitmapResourceNineGrid(dc, rect, &backgroundNineGrid_, static_cast<WORD>(backgroundBitmap_));
}

void UIControl::PaintChildren(CDC* dc, RECT* rect, RECT* clip) {
    // Forward order, the reverse of input routing, so a later child is drawn over earlier ones.
    for (size_t i = 0; i < children_.size(); ++i) {
        UIControl* child = children_[i];
        if (!child->visible_) continue;
        RECT window = child->GetWindowRect();
        RECT part;
        // With a clip, a child is skipped when its window rectangle misses it and only the overlap
        // is passed on; without one, only an empty window rectangle is skipped and the whole
        // rectangle is passed.
        if (clip ? !win::IntersectRect(part, window, *clip) : window.IsEmpty()) continue;
        if (!clip) part = window;
        RECT paint = child->GetPaintRect();
        child->Paint(dc, &paint, &part);
    }
}

void UIControl::PaintTooltip(CDC* dc, RECT* bounds, POINT* pointer) { DrawTooltipBox(dc, bounds, pointer); }

void UIControl::DrawTooltipBox(CDC* dc, RECT* bounds, POINT* pointer) {
    // A null argument or empty tooltip text draws nothing.
    if (!dc || !bounds || !pointer || tooltipText_.empty()) return;
    // The control's font serves both measuring and drawing; the previous font is put back at the
    // end.
    LOGFONTW old = dc->SelectFont(font_);
    const char16_t* text = tooltipText_.c_str();
    int length = static_cast<int>(tooltipText_.size());
    SIZE size = dc->GetTextExtent(text, length);
    // The box goes to the side with more room: right of and below the pointer
    // when it is nearer the left and top edges, else left of and above it.
    int left =
        pointer->x - bounds->left < bounds->right - pointer->x ? pointer->x + 20 : pointer->x - 20 - size.cx;
    int top =
        pointer->y - bounds->top < bounds->bottom - pointer->y ? pointer->y + 20 : pointer->y - 20 - size.cy;
    // Example: bounds 800 wide from 0 and a pointer at x 300: 300 is less than 500, so the text
    // starts at 320; at x 600 its right edge is at 580.
    RECT textRect{left, top, left + size.cx, top + size.cy};
    RECT box = textRect;
    // The frame is 5 larger on every side than the text it holds.
    box.Inflate(5, 5);
    dc->Rectangle(box, 0xB6F8F5);
    dc->DrawText(text, length, &textRect, 0);
    dc->SelectFont(old);
}

}  // namespace tarnok
