/*
 * Implements the spin box. While it has the focus, key presses edit value_ digit by digit; the two
 * buttons step it on release; the timer blinks the caret; painting picks a skin from the state and
 * draws the digits. value_ may lie outside [minimum, maximum], or be -1, while edited. GetValue
 * clamps it, and losing the focus (or Enter) commits the clamped value, telling the listener only
 * when it differs from the value at focus. A listener call may destroy the control, so an alive
 * token is checked before members are touched after one.
 */
#include "ui/UINumericUpDown.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/win/VirtualKeys.h"
#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"
#include "ui/UILabel.h"

namespace tarnok {

namespace {

// The digit of a main-keyboard or number-pad key, or -1.
// The highlight behind selected digits (COLORREF: blue in the low byte).
constexpr COLORREF kSelectionBack = 0xD77800;

// VK_NUMPAD7, for example, gives 7.
int DigitOfKey(int key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= win::VK_NUMPAD0 && key <= win::VK_NUMPAD9) return key - win::VK_NUMPAD0;
    return -1;
}

}  // namespace

UINumericUpDown::UINumericUpDown(UIBaseManager* manager) : UIControl(manager) {
    width_ = 78;
    height_ = 30;
    font_ = MakeUIFont(12, u"宋体");
}

// The upper bound is max(minimum, maximum) so std::clamp never gets lo > hi: minimum 5 and maximum
// 3 give 5. A raw -1 gives the minimum.
int UINumericUpDown::GetValue() const { return std::clamp(value_, minimum_, std::max(minimum_, maximum_)); }

void UINumericUpDown::NotifyValueChanged() {
    if (listener_) listener_->OnValueChanged(this, GetValue());
}

void UINumericUpDown::OnFocusGained() {
    editing_ = true;
    allSelected_ = false;
    // Remembered so that the commit reports only a real change.
    valueAtFocus_ = value_;
}

void UINumericUpDown::OnFocusLost() {
    editing_ = false;
    allSelected_ = false;
    // An erased field (-1) with minimum 0 commits as 0.
    value_ = GetValue();
    if (value_ != valueAtFocus_) {
        valueAtFocus_ = value_;
        // The token expires if the listener destroys the control, and the method then returns
        // without touching members.
        std::weak_ptr<int> alive = AliveToken();
        if (listener_) listener_->OnValueChanged(this, value_);
        if (alive.expired()) return;
    }
    Invalidate();
}

bool UINumericUpDown::OnKeyDown(int key, int) {
    // Without the focus the key is not taken, so other controls can see it.
    if (!manager_ || manager_->GetFocused() != this) return false;
    if (key == 'A' && manager_->IsCtrlDown()) {
        // Select all, as in every text box: what is typed next replaces the value.
        allSelected_ = value_ >= 0;
        Invalidate();
        return true;
    }
    // The selection lasts for one key: whatever the key, it is cleared.
    const bool replace = allSelected_;
    allSelected_ = false;
    if (replace && (key == win::VK_BACK || key == win::VK_DELETE)) {
        value_ = -1;
        Invalidate();
    } else if (int digit = DigitOfKey(key); digit >= 0) {
        if (replace) {
            // A replacing digit above the maximum is dropped and the value kept.
            if (digit <= maximum_) value_ = digit;
        } else if (value_ < maximum_) {
            // 64 bits: a maximum near INT_MAX must not overflow the product.
            int64_t next = int64_t(value_ < 0 ? 0 : value_) * 10 + digit;
            if (next <= maximum_) value_ = static_cast<int>(next);
        }
        Invalidate();
    } else if (key == win::VK_BACK) {
        // Drops the last digit: 57 becomes 5, 5 becomes -1 (erased), and -1 stays.
        if (value_ >= 0) value_ = value_ < 10 ? -1 : value_ / 10;
        Invalidate();
    } else if (key == win::VK_RETURN) {
        OnFocusLost();  // commits without losing the focus
    }
    return true;  // while focused, no other control sees a key
}

void UINumericUpDown::OnMouseDown(POINT* point) {
    POINT origin;
    MapToWindow(&origin, 0, 0);
    POINT local{point->x - origin.x, point->y - origin.y};
    // Hit-tested in the control's own coordinates, where the button rectangles are given.
    if (kIncrementButton.Contains(local)) {
        pressedButton_ = 1;
    } else if (kDecrementButton.Contains(local)) {
        pressedButton_ = -1;
    } else {
        // A click in the field clears the selection and restarts the blink with the caret shown.
        pressedButton_ = 0;
        allSelected_ = false;
        caretVisible_ = true;
        lastBlink_ = manager_ ? manager_->GetTickCount() : 0;
    }
    Invalidate();
}

void UINumericUpDown::OnMouseUp(POINT*) {
    std::weak_ptr<int> alive = AliveToken();
    // A step is taken only inside the bounds. NotifyValueChanged reports the clamped value.
    if (pressedButton_ == 1 && value_ < maximum_) {
        ++value_;
        NotifyValueChanged();
    } else if (pressedButton_ == -1 && value_ > minimum_) {
        --value_;
        NotifyValueChanged();
    }
    // The listener may have destroyed the control.
    if (alive.expired()) return;
    pressedButton_ = 0;
    Invalidate();
}

void UINumericUpDown::OnTimer(int, DWORD tick) {
    // Unsigned subtraction keeps the interval right when the tick count wraps; the caret toggles
    // once at least 501 ticks have passed.
    if (static_cast<DWORD>(tick - lastBlink_) < 501) return;
    caretVisible_ = !caretVisible_;
    lastBlink_ = tick;
    Invalidate();
}

void UINumericUpDown::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect) return;
    WORD skin = kBitmapSpinNormal;
    // Disabled wins, then the bound skins, then the pressed ones, so a pressed button at a bound
    // shows the bound skin.
    if (!enabled_)
        skin = kBitmapSpinDisabled;
    else if (value_ >= maximum_)
        skin = kBitmapSpinAtMaximum;
    else if (value_ <= minimum_)
        skin = kBitmapSpinAtMinimum;
    else if (pressedButton_ == 1)
        skin = kBitmapSpinUpPressed;
    else if (pressedButton_ == -1)
        skin = kBitmapSpinDownPressed;
    DrawBitmapResource(dc, rect, skin);
    // The focus frame is drawn over the skin.
    if (editing_) DrawBitmapResource(dc, rect, kBitmapSpinFocusFrame);

    LOGFONTW oldFont = dc->SelectFont(font_);
    int x = rect->left + 4;
    // The height of "0" centres the text vertically and sets the caret's length.
    int textHeight = dc->GetTextExtent(u"0", 1).cy;
    int y = rect->top + (height_ - textHeight) / 2;
    int caretX = x;
    // An erased value draws no text, leaving the caret at the left margin.
    if (value_ >= 0) {
        std::u16string text;
        for (char c : std::to_string(value_)) text.push_back(static_cast<char16_t>(c));
        int n = static_cast<int>(text.size());
        SIZE size = dc->GetTextExtent(text.c_str(), n);
        if (size.cx > 23) {
            // Too wide for the field: only its rightmost 24 pixels are shown,
            // on white, as if drawn on a white bitmap of its own and its last
            // 24 columns copied.
            RECT shown{x, y, x + 24, y + size.cy};
            const bool selected = editing_ && allSelected_;
            dc->FillSolidRect(shown, selected ? kSelectionBack : 0xFFFFFF);
            dc->SaveClip();
            dc->IntersectClipRect(shown);
            COLORREF oldColour = dc->SetTextColor(selected ? 0xFFFFFF : 0x646464);
            int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
            // Drawn so the text ends at x + 24 and its left part falls outside the clip: 40 pixels
            // of text start at x - 16.
            dc->TextOut(x + 24 - size.cx, y, text.c_str(), n);
            dc->SetBkMode(oldMode);
            dc->SetTextColor(oldColour);
            dc->RestoreClip();
            // The caret follows the shown text in both branches.
            caretX = x + 24;
        } else {
            if (editing_ && allSelected_)
                dc->FillSolidRect(RECT{x, y, x + size.cx, y + size.cy}, kSelectionBack);
            COLORREF oldColour = dc->SetTextColor(editing_ && allSelected_ ? 0xFFFFFF : 0x646464);
            int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
            dc->TextOut(x, y, text.c_str(), n);
            dc->SetBkMode(oldMode);
            dc->SetTextColor(oldColour);
            caretX = x + size.cx;
        }
    }
    if (editing_ && caretVisible_) {
        // A one-pixel pen for the caret line.
        dc->SelectPen(0, 1);
        dc->MoveTo(caretX, y);
        dc->LineTo(caretX, y + textHeight);
    }
    // Puts back the font that was selected before.
    dc->SelectFont(oldFont);
}

}  // namespace tarnok
