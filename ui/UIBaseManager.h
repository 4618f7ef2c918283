#pragma once
// The single point between a control tree and its host window: the host
// forwards size, paint, keyboard, mouse and timer input to the entry points;
// the manager decides which control gets each event, tracks the focused,
// pressed, hover, dragging, popup and tooltip controls, paints the tree with a
// drag ghost and a tooltip on top and asks the host to repaint.
//
// None of the tracked pointers is owned; a control's destructor clears every
// one that points to it, so they never dangle.

#include <unordered_set>
#include <vector>

#include "ui/UIControl.h"

namespace tarnok {

class UIBaseManager {
public:
    UIBaseManager();
    UIBaseManager(const UIBaseManager&) = delete;
    UIBaseManager& operator=(const UIBaseManager&) = delete;

    // ---- virtual operations, in slot order
    // Deletes the owned controls; the controls of the tree that are still
    // alive lose their manager (they must not outlive it in use).
    virtual ~UIBaseManager();
    // Sizes the root to the host and lays it out once, then repaints once.
    virtual void Resize(int width, int height);
    virtual void Paint(CDC* dc, RECT* client, RECT* clip);
    virtual int GetDpiX() = 0;
    virtual int GetDpiY() = 0;
    virtual void InvalidateAll() = 0;
    virtual void InvalidateRect(RECT* rect) = 0;
    virtual bool ClientToScreen(POINT* point) = 0;
    virtual bool IsAltDown() = 0;
    virtual bool IsCtrlDown() = 0;
    virtual bool IsShiftDown() = 0;
    // The clock of hover and tooltip timing (the host's tick count).
    virtual DWORD GetTickCount() = 0;

    // ---- entry points (host client coordinates)
    bool OnKeyDown(int key, int shiftState);
    bool OnKeyUp(int key, int shiftState);
    bool OnChar(int ch);
    void OnLButtonDown(POINT* point);
    void OnLButtonUp(POINT* point);
    void OnMouseMove(POINT* point);
    void OnLButtonDblClk(POINT* point);
    void OnMouseWheel(int flags, int delta, POINT* point);
    void OnTimer(int timerId, DWORD tick);
    // The host lost the mouse without a release (a modal loop or a pointer
    // grab took it): ends the drag and the press as a release outside every
    // control would, so the gesture finishes without reporting a click.
    void CancelPress();

    // ---- tree operations
    UIControl* GetRoot() const { return root_; }
    void SetRoot(UIControl* root);
    // Appends a control outside the tree (a popup, say) to the controls
    // deleted with the manager.
    void AddOwnedControl(UIControl* control);
    // Lays the root out with invalidation suspended, then repaints everything.
    void LayoutRoot();
    // The same for one control.
    void RelayoutControl(UIControl* control);
    // Makes control the hover control (null: none), restarts the hover time,
    // clears the tooltip and repaints.
    void ResetHover(UIControl* control);
    // Opens control as the popup (painted on top, gets input first); null
    // closes it. Repaints when it changed.
    void SetPopup(UIControl* control);

    // ---- state
    bool IsInvalidationEnabled() const { return invalidationEnabled_; }
    void SetInvalidationEnabled(bool enabled) { invalidationEnabled_ = enabled; }
    DWORD GetHoverTime() const { return hoverTime_; }
    const POINT& GetPressPoint() const { return pressPoint_; }
    const POINT& GetMovePoint() const { return movePoint_; }
    UIControl* GetTooltipControl() const { return tooltip_; }
    UIControl* GetPopup() const { return popup_; }
    UIControl* GetFocused() const { return focused_; }
    UIControl* GetPressed() const { return pressed_; }
    UIControl* GetHover() const { return hover_; }
    UIControl* GetDragging() const { return dragging_; }
    // The controls use these while they route events (UIControl.cpp); an
    // owner may also take the press (a scroll-bar panel does).
    void SetPressed(UIControl* control) { pressed_ = control; }
    void SetDragging(UIControl* control) { dragging_ = control; }
    // Moves the focus: the old focused control gets OnFocusLost, the new one
    // OnFocusGained (null clears it).
    void SetFocused(UIControl* control);
    void SetHover(UIControl* control, DWORD tick);
    void SetTooltipControl(UIControl* control) { tooltip_ = control; }

protected:
    // Controls register themselves so that the manager can tell them it is gone
    // and they can clear its references to them when they are deleted.
    friend class UIControl;
    void RegisterControl(UIControl* control);
    void ForgetControl(UIControl* control);

    bool invalidationEnabled_ = true;
    DWORD hoverTime_ = 0;
    POINT pressPoint_{};
    POINT movePoint_{};
    UIControl* tooltip_ = nullptr;
    UIControl* popup_ = nullptr;
    UIControl* focused_ = nullptr;
    UIControl* pressed_ = nullptr;
    UIControl* hover_ = nullptr;
    UIControl* dragging_ = nullptr;
    UIControl* root_ = nullptr;
    std::vector<UIControl*> owned_;

private:
    void PaintControl(UIControl* control, CDC* dc, RECT* clip);
    void PaintDragGhost(CDC* dc, RECT* clip);
    std::unordered_set<UIControl*> live_;
    bool destroying_ = false;
};

}  // namespace tarnok
