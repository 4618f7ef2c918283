/*
 * Picks the bitmap for a control's state bits and keeps those bits in step with input. Buttons set
 * the pressed and hover bits, and the check box toggles the checked bit. Radio buttons report to
 * their group, which unchecks the rest and tells its own listener when the selection moves. Each
 * callback that may destroy the control is followed by a check of its alive token.
 */
#include "ui/UIImage.h"

#include <algorithm>

#include "ui/UIBitmap.h"

namespace tarnok {

// ---------------------------------------------------------------- UIImage

int UIImage::Stored(int state) const {
    auto it = stateBitmaps_.find(state);
    // 0 stands for no bitmap.
    return it == stateBitmaps_.end() ? 0 : it->second;
}

int UIImage::GetStateBitmap() {
    if (int id = Stored(state_)) return id;
    // State 6 (pressed and hover) with no bitmap of its own tries the pressed bitmap at 4, then
    // the normal one. Hover has no fallback of its own.
    for (int bit : {kStateDisabled, kStateChecked, kStatePressed}) {
        if (state_ & bit) {
            if (int id = Stored(bit)) return id;
            // Only the highest set bit is tried: a disabled checked box with no
            // disabled bitmap shows the normal one.
            break;
        }
    }
    return Stored(0);
}

void UIImage::SetStateBit(int bit, bool on) { state_ = on ? (state_ | bit) : (state_ & ~bit); }

void UIImage::SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetStateBit(kStateDisabled, !enabled);
    Invalidate();
}

void UIImage::PaintContent(CDC* dc, RECT* rect) {
    int id = GetStateBitmap();
    if (id == 0 || !dc || !rect) return;
    // The bitmap id is narrowed to a 16-bit resource id.
    DrawBitmapResourceNineGrid(dc, rect, &nineGrid_, static_cast<WORD>(id));
}

// ---------------------------------------------------------------- UIImageButton

void UIImageButton::OnMouseDown(POINT*) {
    SetStateBit(kStatePressed, true);
    Invalidate();
}

void UIImageButton::OnMouseUp(POINT*) {
    SetStateBit(kStatePressed, false);
    Invalidate();
}

void UIImageButton::OnMouseEnter(POINT*) {
    SetStateBit(kStateHover, true);
    Invalidate();
}

void UIImageButton::OnMouseLeave(POINT*) {
    SetStateBit(kStateHover, false);
    Invalidate();
}

// ---------------------------------------------------------------- UICheckBox

void UICheckBox::SetChecked(bool checked) {
    SetStateBit(kStateChecked, checked);
    Invalidate();
}

void UICheckBox::OnMouseDown(POINT*) {
    bool checked = !IsChecked();
    // The bit is set before the hook runs, so IsChecked already reports the new state there.
    SetStateBit(kStateChecked, checked);
    std::weak_ptr<int> alive = AliveToken();
    OnCheckedChanged(checked);
    // The hook or the listener may delete the box, so nothing of it is touched once the token has
    // expired.
    if (alive.expired()) return;
    if (checkListener_) checkListener_->OnCheckChanged(this, checked);
    if (alive.expired()) return;
    Invalidate();
}

// ---------------------------------------------------------------- UIRadioButton

void UIRadioButton::SetChecked(bool checked) {
    SetStateBit(kStateChecked, checked);
    Invalidate();
}

void UIRadioButton::OnMouseDown(POINT*) {
    std::weak_ptr<int> alive = AliveToken();
    // A button that is not checkable only repaints.
    if (checkable_ && !IsChecked()) {
        SetStateBit(kStateChecked, true);
        if (groupListener_) groupListener_->OnCheckChanged(this, true);
        if (alive.expired()) return;
    }
    Invalidate();
}

// ---------------------------------------------------------------- UIRadioGroup

UIRadioGroup::~UIRadioGroup() {
    // The buttons are deleted by the base destructor after this one has run;
    // they must not call back into a group that is half gone.
    for (UIRadioButton* b : Buttons()) b->SetGroupListener(nullptr);
}

std::vector<UIRadioButton*> UIRadioGroup::Buttons() {
    // Registered buttons that are no longer children are dropped for good.
    std::erase_if(buttons_, [&](UIRadioButton* b) {
        return std::find(children_.begin(), children_.end(), b) == children_.end();
    });
    return buttons_;
}

bool UIRadioGroup::AcceptChild(UIControl* child) {
    if (auto* radio = dynamic_cast<UIRadioButton*>(child)) {
        radio->SetGroupListener(this);
        buttons_.push_back(radio);
    }
    return true;
}

void UIRadioGroup::DeleteChildren() {
    // Cleared before the base deletes the children, so no pointer outlives its button.
    buttons_.clear();
    selected_ = nullptr;
    selectedIndex_ = -1;
    UIControl::DeleteChildren();
}

void UIRadioGroup::OnCheckChanged(UIControl* sender, bool) {
    std::vector<UIRadioButton*> buttons = Buttons();
    auto it = std::find(buttons.begin(), buttons.end(), sender);
    // The index counts only the live registered buttons, not all children.
    selectedIndex_ = it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
    for (UIRadioButton* b : buttons) {
        // SetChecked does not call back into the group, so unchecking the others cannot recurse.
        if (b != sender) b->SetChecked(false);
    }
    // The listener hears only of a change of selection.
    if (sender != selected_) {
        selected_ = sender;
        if (indexListener_) indexListener_->OnCheckIndexChanged(this, selectedIndex_);
    }
}

void UIRadioGroup::SetCheckedIndex(int index) {
    std::vector<UIRadioButton*> buttons = Buttons();
    // An index out of range selects nothing and unchecks every button.
    selectedIndex_ = index >= 0 && index < static_cast<int>(buttons.size()) ? index : -1;
    selected_ = selectedIndex_ >= 0 ? buttons[static_cast<size_t>(selectedIndex_)] : nullptr;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        buttons[static_cast<size_t>(i)]->SetChecked(i == selectedIndex_);
}

}  // namespace tarnok
