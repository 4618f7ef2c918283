#include "ui/UIBaseManager.h"

#include <algorithm>

namespace tarnok {

UIBaseManager::UIBaseManager() = default;

UIBaseManager::~UIBaseManager() {
    destroying_ = true;
    std::vector<UIControl*> owned;
    owned.swap(owned_);
    for (UIControl* c : owned) {
        // An owned control may also sit in the tree; its destructor takes it out.
        if (live_.count(c)) delete c;
    }
    // The tree outlives the manager only by mistake; its controls must not
    // call into a manager that is gone.
    for (UIControl* c : live_) c->manager_ = nullptr;
}

void UIBaseManager::RegisterControl(UIControl* control) { live_.insert(control); }

void UIBaseManager::ForgetControl(UIControl* control) {
    live_.erase(control);
    for (UIControl** p : {&tooltip_, &popup_, &focused_, &pressed_, &hover_, &dragging_, &root_})
        if (*p == control) *p = nullptr;
    if (!destroying_) std::erase(owned_, control);
}

void UIBaseManager::SetRoot(UIControl* root) { root_ = root; }

void UIBaseManager::AddOwnedControl(UIControl* control) {
    if (control && std::find(owned_.begin(), owned_.end(), control) == owned_.end())
        owned_.push_back(control);
}

void UIBaseManager::SetFocused(UIControl* control) {
    if (focused_ == control) return;
    UIControl* old = focused_;
    focused_ = control;
    if (old) {
        std::weak_ptr<int> alive = control ? control->AliveToken() : std::weak_ptr<int>();
        old->OnFocusLost();
        if (control && alive.expired()) return;
    }
    // The new control may have been deleted or replaced by the old one's hook.
    if (control && focused_ == control) control->OnFocusGained();
}

void UIBaseManager::SetHover(UIControl* control, DWORD tick) {
    hover_ = control;
    hoverTime_ = tick;
    tooltip_ = nullptr;
}

// ---------------------------------------------------------------- keys

bool UIBaseManager::OnKeyDown(int key, int shiftState) {
    // The focused control first (visible or not), but never through a disabled
    // control or ancestor: a disabled dialog's spin box takes no digits.
    if (focused_ && focused_->IsEnabledInTree() && focused_->DispatchKeyDown(key, shiftState)) return true;
    if (popup_ && popup_->IsVisible() && popup_->IsEnabled() && popup_->DispatchKeyDown(key, shiftState))
        return true;
    return root_ && root_->IsVisible() && root_->IsEnabled() && root_->DispatchKeyDown(key, shiftState);
}

bool UIBaseManager::OnKeyUp(int key, int shiftState) {
    if (focused_ && focused_->IsEnabledInTree() && focused_->DispatchKeyUp(key, shiftState)) return true;
    if (popup_ && popup_->IsVisible() && popup_->IsEnabled() && popup_->DispatchKeyUp(key, shiftState))
        return true;
    return root_ && root_->IsVisible() && root_->IsEnabled() && root_->DispatchKeyUp(key, shiftState);
}

bool UIBaseManager::OnChar(int ch) {
    if (focused_ && focused_->IsEnabledInTree() && focused_->DispatchChar(ch)) return true;
    if (popup_ && popup_->IsVisible() && popup_->IsEnabled() && popup_->DispatchChar(ch)) return true;
    return root_ && root_->IsVisible() && root_->IsEnabled() && root_->DispatchChar(ch);
}

// ---------------------------------------------------------------- mouse

void UIBaseManager::OnLButtonDown(POINT* point) {
    if (!point) return;
    pressPoint_ = *point;
    if (popup_) {
        if (!popup_->DispatchMouseDown(point)) {
            // A press outside the popup closes it and goes no further.
            popup_ = nullptr;
            InvalidateAll();
        }
        return;
    }
    if (root_ && root_->IsVisible() && root_->IsEnabled()) root_->DispatchMouseDown(point);
}

void UIBaseManager::OnLButtonUp(POINT* point) {
    if (!point) return;
    if (dragging_) {
        UIControl* dragging = dragging_;
        dragging->DispatchMouseUp(point);
        if (dragging_ == dragging) dragging_ = nullptr;
        InvalidateAll();
    }
    if (pressed_) {
        UIControl* pressed = pressed_;
        // The press ends with this release whatever its handlers do: a click
        // handler may run a modal loop, take a new press or delete the control.
        std::weak_ptr<int> alive = pressed->AliveToken();
        pressed->DispatchMouseUp(point);
        if (!alive.expired() && pressed_ == pressed) pressed_ = nullptr;
        return;
    }
    if (popup_ && popup_->DispatchMouseUp(point)) return;
    if (root_ && root_->IsVisible() && root_->IsEnabled()) root_->DispatchMouseUp(point);
}

void UIBaseManager::CancelPress() {
    // A release outside every control: the pressed control finishes its
    // gesture (a canvas drag records its undo step) but reports no click.
    POINT outside{-1, -1};
    if (dragging_ || pressed_) OnLButtonUp(&outside);
    if (dragging_) {
        dragging_ = nullptr;
        InvalidateAll();
    }
    pressed_ = nullptr;
}

void UIBaseManager::OnMouseMove(POINT* point) {
    if (!point) return;
    movePoint_ = *point;
    bool taken = false;
    if (dragging_) {
        taken = dragging_->DispatchMouseMove(point);
        InvalidateAll();  // the ghost moves
    }
    if (!taken && pressed_) taken = pressed_->DispatchMouseMove(point);
    if (!taken && popup_) taken = popup_->DispatchMouseMove(point);
    if (!taken && root_ && root_->IsVisible()) taken = root_->DispatchMouseMove(point);
    if (taken) return;
    // Over no control: the hover control leaves with (-1, -1).
    if (hover_) {
        UIControl* old = hover_;
        hover_ = nullptr;
        POINT outside{-1, -1};
        old->DispatchMouseLeave(&outside);
    }
    if (tooltip_) {
        tooltip_ = nullptr;
        InvalidateAll();
    }
}

void UIBaseManager::OnLButtonDblClk(POINT* point) {
    if (!point) return;
    if (popup_ && popup_->IsVisible() && popup_->IsEnabled()) {
        popup_->DispatchDoubleClick(point);
        return;
    }
    if (root_ && root_->IsVisible() && root_->IsEnabled()) root_->DispatchDoubleClick(point);
}

void UIBaseManager::OnMouseWheel(int flags, int delta, POINT* point) {
    if (!point) return;
    if (popup_ && popup_->IsVisible() && popup_->DispatchMouseWheel(flags, delta, point)) return;
    if (root_ && root_->IsVisible()) root_->DispatchMouseWheel(flags, delta, point);
}

void UIBaseManager::OnTimer(int timerId, DWORD tick) {
    if (root_ && root_->IsVisible()) root_->DispatchTimer(timerId, tick);
    // A pointer resting on one control for more than 500 ms shows its tooltip.
    if (static_cast<DWORD>(tick - hoverTime_) >= 501 && hover_ != tooltip_) {
        tooltip_ = hover_;
        InvalidateAll();
    }
}

// ---------------------------------------------------------------- layout

void UIBaseManager::Resize(int width, int height) {
    if (!root_) return;
    root_->SetSize(width, height);
    bool was = invalidationEnabled_;
    invalidationEnabled_ = false;
    root_->Layout();
    invalidationEnabled_ = was;
    InvalidateAll();
}

void UIBaseManager::LayoutRoot() { RelayoutControl(root_); }

void UIBaseManager::RelayoutControl(UIControl* control) {
    if (control) {
        bool was = invalidationEnabled_;
        invalidationEnabled_ = false;
        control->Layout();
        invalidationEnabled_ = was;
    }
    InvalidateAll();
}

void UIBaseManager::ResetHover(UIControl* control) {
    SetHover(control, GetTickCount());
    InvalidateAll();
}

void UIBaseManager::SetPopup(UIControl* control) {
    if (popup_ == control) return;
    popup_ = control;
    InvalidateAll();
}

// ---------------------------------------------------------------- painting

void UIBaseManager::PaintControl(UIControl* control, CDC* dc, RECT* clip) {
    if (!control || !control->IsVisible()) return;
    RECT window = control->GetWindowRect();
    RECT part;
    if (!win::IntersectRect(part, window, *clip)) return;
    RECT paint = control->GetPaintRect();
    control->Paint(dc, &paint, &part);
}

void UIBaseManager::PaintDragGhost(CDC* dc, RECT* clip) {
    UIControl* c = dragging_;
    RECT moved = c->GetWindowRect();
    moved.Offset(movePoint_.x - pressPoint_.x, movePoint_.y - pressPoint_.y);
    RECT part;
    if (!win::IntersectRect(part, moved, *clip) || c->GetWidth() <= 0 || c->GetHeight() <= 0) return;
    // The control paints itself at its own origin: move it there for the
    // paint, then put it back.
    CDC ghost(c->GetWidth(), c->GetHeight());
    RECT local{0, 0, c->GetWidth(), c->GetHeight()};
    POINT origin;
    c->MapToWindow(&origin, 0, 0);
    int x = c->GetX(), y = c->GetY();
    c->SetPosition(x - origin.x, y - origin.y);
    c->Paint(&ghost, &local, &local);
    c->SetPosition(x, y);
    dc->AlphaBlend(moved.left, moved.top, moved.Width(), moved.Height(), &ghost, 0, 0, c->GetWidth(),
                   c->GetHeight(), 0x80);
}

void UIBaseManager::Paint(CDC* dc, RECT* client, RECT* clip) {
    if (!dc) return;
    RECT all = client ? *client : RECT{0, 0, dc->GetWidth(), dc->GetHeight()};
    RECT* area = clip ? clip : &all;
    PaintControl(root_, dc, area);
    if (dragging_) PaintDragGhost(dc, area);
    if (popup_) PaintControl(popup_, dc, area);
    if (tooltip_) {
        RECT bounds = root_ ? root_->GetWindowRect() : all;
        tooltip_->PaintTooltip(dc, &bounds, &movePoint_);
    }
}

}  // namespace tarnok
