#pragma once
// A control whose content is larger than itself, scrolled with drawn scroll
// bars (arrows, track and a nine-grid thumb from the toolkit's artwork). All
// rectangles are in the panel's own coordinates; the content rectangle is
// placed relative to the viewport, so scrolling down makes its top negative.
// The base of UIGrid, UIList and UITree.

#include <memory>

#include "ui/UIControl.h"

namespace tarnok {

// Scroll interaction states of UIPanel.
enum UIScrollState {
    ScrollNone = 0,
    ScrollLeftArrow = 1,
    ScrollUpArrow = 2,
    ScrollRightArrow = 3,
    ScrollDownArrow = 4,
    ScrollHThumb = 5,
    ScrollVThumb = 6,
};

constexpr int kScrollBarThickness = 15;
constexpr int kScrollArrowLength = 16;
constexpr int kScrollMinThumb = 16;
constexpr int kScrollArrowStep = 10;  // pixels of thumb travel
constexpr int kScrollWheelStep = 30;  // pixels of content
constexpr COLORREF kUIViewportGrey = 0xEDEDED;

class UIPanel : public UIControl {
public:
    explicit UIPanel(UIBaseManager* manager) : UIControl(manager) {}

    void Layout() override;
    bool DispatchMouseDown(POINT* point) override;
    bool DispatchMouseUp(POINT* point) override;
    bool DispatchMouseMove(POINT* point) override;
    bool DispatchMouseWheel(int flags, int delta, POINT* point) override;
    void Paint(CDC* dc, RECT* rect, RECT* clip) override;
    // Sets the content rectangle's right and bottom from the content's size.
    virtual void ComputeContentSize() {}

    // Shows the vertical bar whatever the content's height; lays the panel out
    // and repaints the host once when that changed.
    void SetVScrollAlways();
    void SetHScrollAlways(bool always) { hAlways_ = always; }
    void SetScrollWhenLarger(bool horizontal, bool vertical) {
        hWhenWider_ = horizontal;
        vWhenTaller_ = vertical;
    }
    // Scroll the content so that its left (top) edge lies at left (top),
    // clamped to the content's range; nothing when the content fits.
    void ScrollToX(int left);
    void ScrollToY(int top);

    const RECT& GetViewport() const { return viewport_; }
    const RECT& GetContent() const { return content_; }
    const RECT& GetHThumb() const { return hThumb_; }
    const RECT& GetVThumb() const { return vThumb_; }
    const RECT& GetHTrack() const { return hTrack_; }
    const RECT& GetVTrack() const { return vTrack_; }
    const RECT& GetUpArrow() const { return upArrow_; }
    const RECT& GetDownArrow() const { return downArrow_; }
    const RECT& GetLeftArrow() const { return leftArrow_; }
    const RECT& GetRightArrow() const { return rightArrow_; }
    bool HasHBar() const { return hBar_; }
    bool HasVBar() const { return vBar_; }
    int GetScrollState() const { return scrollState_; }
    // The artwork the arrows are drawn with now (disabled, pressed or normal).
    int LeftArrowBitmap() const;
    int RightArrowBitmap() const;
    int UpArrowBitmap() const;
    int DownArrowBitmap() const;

protected:
    // The thumb's place from the content offset, and the content offset from
    // the thumb's place, on one axis.
    void PlaceVThumb();
    void PlaceHThumb();
    void ContentFromVThumb();
    void ContentFromHThumb();
    POINT Local(const POINT* point) const;

    int scrollState_ = ScrollNone;
    RECT upArrow_{};
    RECT downArrow_{};
    RECT vTrack_{};
    RECT leftArrow_{};
    RECT rightArrow_{};
    RECT hTrack_{};
    RECT hThumb_{};
    RECT vThumb_{};
    RECT pressThumb_{};
    POINT pressPoint_{};
    bool hAlways_ = false;
    bool vAlways_ = false;
    bool hWhenWider_ = true;
    bool vWhenTaller_ = true;
    RECT viewport_{};
    RECT content_{};
    bool hBar_ = false;
    bool vBar_ = false;
    // The viewport's off-screen bitmap, kept while its size holds (its fonts
    // are made once per context).
    std::unique_ptr<CDC> offscreen_;
};

}  // namespace tarnok
