#pragma once
// An integer spin box: a text field that takes digits and Backspace while it
// has the focus, and increment and decrement buttons, drawn from the spin-box
// skins (ui/resources).

#include "ui/UIControl.h"

namespace tarnok {

class UINumericUpDown : public UIControl {
public:
    explicit UINumericUpDown(UIBaseManager* manager);

    // The value clamped to [minimum, maximum].
    int GetValue() const;
    // The raw value: -1 when every digit was erased.
    int GetRawValue() const { return value_; }
    void SetValue(int value) { value_ = value; }
    int GetMinimum() const { return minimum_; }
    void SetMinimum(int minimum) { minimum_ = minimum; }
    int GetMaximum() const { return maximum_; }
    void SetMaximum(int maximum) { maximum_ = maximum; }
    bool IsEditing() const { return editing_; }
    bool IsCaretVisible() const { return caretVisible_; }
    // Ctrl+A selected the digits: the next digit replaces them, Backspace or Delete erases them.
    bool IsAllSelected() const { return allSelected_; }
    int GetPressedButton() const { return pressedButton_; }
    void SetOnValueChangedListener(OnValueChangedListener* l) { listener_ = l; }
    // Tells the listener the clamped value.
    void NotifyValueChanged();

    void OnFocusGained() override;
    // Commits: the value is clamped, and the listener told when it differs
    // from the value editing began with.
    void OnFocusLost() override;
    bool OnKeyDown(int key, int shiftState) override;
    void OnMouseDown(POINT* point) override;
    void OnMouseUp(POINT* point) override;
    void OnTimer(int timerId, DWORD tick) override;
    void PaintContent(CDC* dc, RECT* rect) override;

    // The buttons, relative to the control.
    static constexpr RECT kIncrementButton{32, 0, 55, 30};
    static constexpr RECT kDecrementButton{55, 0, 78, 30};

private:
    bool caretVisible_ = false;
    int maximum_ = 100;
    int minimum_ = 0;
    int value_ = 1;
    int valueAtFocus_ = 1;
    int pressedButton_ = 0;
    bool editing_ = false;
    bool allSelected_ = false;
    DWORD lastBlink_ = 0;
    OnValueChangedListener* listener_ = nullptr;
};

}  // namespace tarnok
