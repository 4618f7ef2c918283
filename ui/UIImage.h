#pragma once
// Controls drawn from bitmap resources by state: the image, the image button,
// the check box, the radio button and the group that keeps one radio button
// of its own checked.

#include <map>
#include <vector>

#include "ui/UIControl.h"

namespace tarnok {

// State bits of UIImage and its subclasses.
constexpr int kStateHover = 2;
constexpr int kStatePressed = 4;
constexpr int kStateChecked = 8;
constexpr int kStateDisabled = 16;

class UIImage : public UIControl {
public:
    explicit UIImage(UIBaseManager* manager) : UIControl(manager) {}

    // The bitmap drawn for exactly this state value (0 normal, 4 pressed, ...).
    void SetStateBitmap(int state, int bitmapId) { stateBitmaps_[state] = bitmapId; }
    const std::map<int, int>& GetStateBitmaps() const { return stateBitmaps_; }
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }
    const RECT& GetNineGrid() const { return nineGrid_; }
    void SetNineGrid(const RECT& centre) { nineGrid_ = centre; }

    // Keeps the disabled bit in step with the flag.
    void SetEnabled(bool enabled) override;
    void PaintContent(CDC* dc, RECT* rect) override;
    // The stored bitmap of the current state; falls back to disabled, checked,
    // pressed (in that order, when their bit is set), then to normal; 0 for none.
    virtual int GetStateBitmap();

protected:
    void SetStateBit(int bit, bool on);
    int Stored(int state) const;

    int state_ = 0;
    std::map<int, int> stateBitmaps_;
    RECT nineGrid_{};
};

class UIImageButton : public UIImage {
public:
    explicit UIImageButton(UIBaseManager* manager) : UIImage(manager) {}
    void OnMouseDown(POINT* point) override;
    void OnMouseUp(POINT* point) override;
    void OnMouseEnter(POINT* point) override;
    void OnMouseLeave(POINT* point) override;
};

class UICheckBox : public UIImageButton {
public:
    explicit UICheckBox(UIBaseManager* manager) : UIImageButton(manager) {}
    bool IsChecked() const { return (state_ & kStateChecked) != 0; }
    // From code: sets the bit and repaints; the listener is not told.
    void SetChecked(bool checked);
    void SetOnCheckChangedListener(OnCheckChangedListener* l) { checkListener_ = l; }
    // A press toggles the checked bit (it never sets the pressed one).
    void OnMouseDown(POINT* point) override;
    void OnMouseUp(POINT* point) override {}
    // Hook for subclasses, with the new state, before the listener.
    virtual void OnCheckedChanged(bool checked) {}

private:
    OnCheckChangedListener* checkListener_ = nullptr;
};

class UIRadioButton : public UIImageButton {
public:
    explicit UIRadioButton(UIBaseManager* manager) : UIImageButton(manager) {}
    bool IsChecked() const { return (state_ & kStateChecked) != 0; }
    void SetChecked(bool checked);
    bool IsCheckable() const { return checkable_; }
    void SetCheckable(bool checkable) { checkable_ = checkable; }
    // Set by the group the button is added to.
    void SetGroupListener(OnCheckChangedListener* l) { groupListener_ = l; }
    // A press on an unchecked button checks it and tells the group; a press on
    // a checked one changes nothing.
    void OnMouseDown(POINT* point) override;
    void OnMouseUp(POINT* point) override {}

private:
    bool checkable_ = true;
    OnCheckChangedListener* groupListener_ = nullptr;
};

class UIRadioGroup : public UIControl, public OnCheckChangedListener {
public:
    explicit UIRadioGroup(UIBaseManager* manager) : UIControl(manager) {}
    ~UIRadioGroup() override;

    int GetSelectedIndex() const { return selectedIndex_; }
    UIControl* GetSelectedButton() const { return selected_; }
    // Checks the button at index and unchecks the others; no listener is told.
    void SetCheckedIndex(int index);
    void SetOnCheckIndexChangedListener(OnCheckIndexChangedListener* l) { indexListener_ = l; }

    // Registers radio buttons; every child is accepted.
    bool AcceptChild(UIControl* child) override;
    void DeleteChildren() override;
    void OnCheckChanged(UIControl* sender, bool checked) override;

private:
    // The registered buttons that are still children (one may have been
    // deleted or moved on its own).
    std::vector<UIRadioButton*> Buttons();

    int selectedIndex_ = -1;
    UIControl* selected_ = nullptr;
    std::vector<UIRadioButton*> buttons_;
    OnCheckIndexChangedListener* indexListener_ = nullptr;
};

}  // namespace tarnok
