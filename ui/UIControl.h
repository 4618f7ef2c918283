#pragma once
// The base of the system's own retained-mode toolkit: a tree of lightweight
// controls inside one host window. A parent owns and deletes its children;
// children are kept in paint order (the last added is drawn on top and hit
// first). The manager (UIBaseManager.h) routes the host's input into the tree
// and paints it.

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiDC.h"
#include "platform/win/WinTypes.h"
#include "ui/UIListeners.h"

namespace tarnok {

using gdi::CDC;
using win::COLORREF;
using win::DWORD;
using win::LOGFONTW;
using win::POINT;
using win::RECT;
using win::SIZE;
using win::WORD;

class UIBaseManager;

// "No colour" in the toolkit (backgrounds and borders).
constexpr COLORREF kUINoColour = 0xff000000u;

// Dock styles of dock layout.
enum UIDock { DockNone = 0, DockLeft = 1, DockTop = 2, DockRight = 3, DockBottom = 4, DockFill = 5 };

// Four edge widths: margins around a control, padding inside it.
struct UIEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const UIEdges&) const = default;
};

class UIControl {
public:
    explicit UIControl(UIBaseManager* manager);
    UIControl(const UIControl&) = delete;
    UIControl& operator=(const UIControl&) = delete;

    // ---- virtual operations, in slot order
    // Clears every manager reference to this control, leaves its parent and
    // deletes the subtree.
    virtual ~UIControl();
    virtual void DeleteChildren();
    // Dock layout of the children (see the .cpp); neither repaints nor notifies.
    virtual void Layout();
    virtual void SetSize(int width, int height);
    virtual void SetEnabled(bool enabled);
    virtual void NotifyChanged();
    virtual bool DispatchKeyDown(int key, int shiftState);
    virtual bool DispatchKeyUp(int key, int shiftState);
    virtual bool DispatchChar(int ch);
    virtual bool DispatchMouseDown(POINT* point);
    virtual bool DispatchMouseUp(POINT* point);
    virtual bool DispatchMouseMove(POINT* point);
    virtual void DispatchMouseEnter(POINT* point);
    virtual void DispatchMouseLeave(POINT* point);
    virtual void DispatchClick(POINT* point);
    virtual bool DispatchDoubleClick(POINT* point);
    virtual bool DispatchMouseWheel(int flags, int delta, POINT* point);
    virtual void DispatchTimer(int timerId, DWORD tick);
    // rect: the control's paint rectangle in host coordinates; clip: the part to repaint.
    virtual void Paint(CDC* dc, RECT* rect, RECT* clip);
    virtual void PaintTooltip(CDC* dc, RECT* bounds, POINT* pointer);
    virtual void OnChanged() {}
    virtual void OnUnusedHook1() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual bool AcceptChild(UIControl* child) { return true; }
    virtual bool OnKeyDown(int key, int shiftState) { return false; }
    virtual bool OnKeyUp(int key, int shiftState) { return false; }
    virtual bool OnChar(int ch) { return false; }
    virtual void OnMouseDown(POINT* point) {}
    virtual void OnMouseUp(POINT* point) {}
    virtual void OnMouseMove(POINT* point) {}
    // Called once when a drag starts and once when it ends.
    virtual void OnDragStartEnd(POINT* point) {}
    virtual void OnDragMove(POINT* point) {}
    virtual void OnUnusedHook2() {}
    virtual void OnMouseEnter(POINT* point) {}
    virtual void OnMouseLeave(POINT* point) {}
    virtual void OnClick(POINT* point) {}
    virtual void OnDoubleClick(POINT* point) {}
    virtual bool OnMouseWheel(int flags, int delta, POINT* point) { return false; }
    virtual void PaintBackgroundImage(CDC* dc, RECT* rect);
    virtual void PaintBackgroundColour(CDC* dc, RECT* rect);
    virtual void OnTimer(int timerId, DWORD tick) {}
    virtual void PaintContent(CDC* dc, RECT* rect) {}
    virtual void DrawTooltipBox(CDC* dc, RECT* bounds, POINT* pointer);
    virtual void PaintChildren(CDC* dc, RECT* rect, RECT* clip);

    // ---- tree
    // Adds child when AcceptChild agrees: sets its parent, appends it (on top)
    // and tells the child-added listener; the tree owns it from then on. A
    // refused child (false) stays the caller's.
    bool AddChild(UIControl* child);
    // Takes child out of the children without deleting it; the caller owns it.
    bool RemoveChild(UIControl* child);
    UIControl* GetParent() const { return parent_; }
    const std::vector<UIControl*>& GetChildren() const { return children_; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    UIControl* GetChild(int index) const;
    UIBaseManager* GetManager() const { return manager_; }

    // ---- coordinates
    // (x, y) relative to this control, moved into host-window client coordinates.
    void MapToWindow(POINT* out, int x, int y) const;
    void MapRectToWindow(RECT* out, const RECT* in) const;
    // A host-window rectangle made relative to this control.
    void MapRectFromWindow(RECT* out, const RECT* in) const;
    // This control's top-left corner in screen coordinates (through the host).
    void MapToScreen(POINT* out) const;
    // The control's rectangle in host-window coordinates.
    RECT GetWindowRect() const;
    // The rectangle a parent passes to Paint: the window rectangle inset by the padding.
    RECT GetPaintRect() const;
    // Whether the host point lies in the window rectangle (right and bottom excluded).
    bool HitTest(const POINT* point) const;
    // This control and every ancestor visible.
    bool IsVisibleInTree() const;
    // This control and every ancestor enabled.
    bool IsEnabledInTree() const;

    // ---- repaint
    void Invalidate();
    // SetEnabled on every child, then repaints this control.
    void SetChildrenEnabled(bool enabled);

    // ---- fields
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsEnabled() const { return enabled_; }
    bool IsDraggable() const { return draggable_; }
    void SetDraggable(bool draggable) { draggable_ = draggable; }
    bool IsFocusable() const { return focusable_; }
    void SetFocusable(bool focusable) { focusable_ = focusable; }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    void SetPosition(int x, int y) {
        x_ = x;
        y_ = y;
    }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Position and size in one call (SetSize is virtual and is called).
    void SetBounds(int x, int y, int width, int height);
    // The size the control would like; containers of the add-in read it.
    int GetPreferredWidth() const { return preferredWidth_; }
    int GetPreferredHeight() const { return preferredHeight_; }
    void SetPreferredSize(int width, int height) {
        preferredWidth_ = width;
        preferredHeight_ = height;
    }
    int GetBorderWidth() const { return borderWidth_; }
    COLORREF GetBorderColour() const { return borderColour_; }
    void SetBorder(int width, COLORREF colour) {
        borderWidth_ = width;
        borderColour_ = colour;
    }
    // A number chosen by the owner to tell its controls apart in a shared handler.
    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const LOGFONTW& GetFont() const { return font_; }
    void SetFont(const LOGFONTW& font) { font_ = font; }
    const UIEdges& GetMargin() const { return margin_; }
    void SetMargin(int left, int top, int right, int bottom) { margin_ = UIEdges{left, top, right, bottom}; }
    const UIEdges& GetPadding() const { return padding_; }
    void SetPadding(int left, int top, int right, int bottom) {
        padding_ = UIEdges{left, top, right, bottom};
    }
    COLORREF GetBackgroundColour() const { return backgroundColour_; }
    void SetBackgroundColour(COLORREF colour) { backgroundColour_ = colour; }
    int GetBackgroundBitmap() const { return backgroundBitmap_; }
    void SetBackgroundBitmap(int bitmapId) { backgroundBitmap_ = bitmapId; }
    const RECT& GetBackgroundNineGrid() const { return backgroundNineGrid_; }
    void SetBackgroundNineGrid(const RECT& centre) { backgroundNineGrid_ = centre; }
    int GetDock() const { return dock_; }
    void SetDock(int dock) { dock_ = dock; }
    const std::u16string& GetTooltipText() const { return tooltipText_; }
    // Null empties it; no repaint.
    void SetTooltipText(const char16_t* text) { tooltipText_ = text ? text : u""; }

    // ---- listener slots (not owned)
    void SetOnChildAddedListener(OnChildAddedListener* l) { childAddedListener_ = l; }
    void SetOnKeyDownListener(OnKeyDownListener* l) { keyDownListener_ = l; }
    void SetOnKeyUpListener(OnKeyUpListener* l) { keyUpListener_ = l; }
    void SetOnCharListener(OnCharListener* l) { charListener_ = l; }
    void SetOnMouseDownListener(OnMouseDownListener* l) { mouseDownListener_ = l; }
    void SetOnMouseUpListener(OnMouseUpListener* l) { mouseUpListener_ = l; }
    void SetOnMouseMoveListener(OnMouseMoveListener* l) { mouseMoveListener_ = l; }
    void SetOnMouseDragListener(OnMouseDragListener* l) { dragListener_ = l; }
    void SetOnMouseEnterListener(OnMouseEnterListener* l) { enterListener_ = l; }
    void SetOnMouseLeaveListener(OnMouseLeaveListener* l) { leaveListener_ = l; }
    void SetOnMouseWheelListener(OnMouseWheelListener* l) { wheelListener_ = l; }
    void SetOnClickListener(OnClickListener* l) { clickListener_ = l; }
    void SetOnDbClickListener(OnDbClickListener* l) { dbClickListener_ = l; }
    void SetOnChangeListener(OnChangeListener* l) { changeListener_ = l; }
    OnClickListener* GetOnClickListener() const { return clickListener_; }
    OnMouseMoveListener* GetOnMouseMoveListener() const { return mouseMoveListener_; }

protected:
    // Lets a dispatcher notice that a hook or listener deleted this control:
    // check alive.expired() before touching the control again.
    std::weak_ptr<int> AliveToken() const { return life_; }
    friend class UIBaseManager;

    bool visible_ = true;
    bool enabled_ = true;
    bool draggable_ = false;
    bool focusable_ = true;
    int x_ = 0;
    int y_ = 0;
    int width_ = 100;
    int height_ = 100;
    int preferredWidth_ = 0;
    int preferredHeight_ = 0;
    int borderWidth_ = 0;
    COLORREF borderColour_ = kUINoColour;
    int id_ = 0;
    LOGFONTW font_;
    UIEdges margin_;
    UIEdges padding_;
    COLORREF backgroundColour_ = kUINoColour;
    int backgroundBitmap_ = 0;
    RECT backgroundNineGrid_{};
    int dock_ = DockNone;
    UIControl* parent_ = nullptr;
    OnChildAddedListener* childAddedListener_ = nullptr;
    OnKeyDownListener* keyDownListener_ = nullptr;
    OnKeyUpListener* keyUpListener_ = nullptr;
    OnCharListener* charListener_ = nullptr;
    OnMouseDownListener* mouseDownListener_ = nullptr;
    OnMouseUpListener* mouseUpListener_ = nullptr;
    OnMouseMoveListener* mouseMoveListener_ = nullptr;
    OnMouseDragListener* dragListener_ = nullptr;
    OnMouseEnterListener* enterListener_ = nullptr;
    OnMouseLeaveListener* leaveListener_ = nullptr;
    OnMouseWheelListener* wheelListener_ = nullptr;
    OnClickListener* clickListener_ = nullptr;
    OnDbClickListener* dbClickListener_ = nullptr;
    OnChangeListener* changeListener_ = nullptr;
    std::vector<UIControl*> children_;
    std::u16string tooltipText_;
    UIBaseManager* manager_;

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The default control font: height 14, weight 400, "Arial".
LOGFONTW DefaultControlFont();

}  // namespace tarnok
