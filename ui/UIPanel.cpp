/*
 * Lays out, scrolls and paints a panel with drawn scroll bars. Layout decides which bars show,
 * takes their room from the viewport, places arrows, tracks and thumbs, and pulls the content back
 * inside its scrollable range. Thumb and content are kept in step both ways: PlaceVThumb and
 * PlaceHThumb set the thumb from the content, while ContentFromVThumb and ContentFromHThumb set
 * the content from the thumb. A press on an arrow or thumb sets scrollState_ and makes the panel
 * the manager's pressed control, so moves drag the thumb until release. Painting draws the bars,
 * then renders content and visible children off-screen at the viewport's size and copies in the
 * clipped part.
 */
#include "ui/UIPanel.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"

namespace tarnok {

namespace {

// Scroll-bar artwork (ui/resources/BITMAP).
enum : WORD {
    kLeftNormal = 12500,
    kLeftDisabled = 12501,
    kRightDisabled = 12502,
    kRightNormal = 12503,
    kHTrack = 12505,
    kUpDisabled = 12506,
    kDownDisabled = 12507,
    kUpNormal = 12508,
    kDownNormal = 12509,
    kVTrack = 12511,
    kLeftPressed = 12514,
    kRightPressed = 12515,
    kUpPressed = 12516,
    kDownPressed = 12517,
};

const RECT kThumbCentre{4, 4, 8, 8};

// Thumb length on a track: in proportion to the part of the content shown,
// at least the minimum, never longer than the track (which may be shorter
// than the minimum, or empty, in a small panel).
int ThumbLength(int track, int view, int content) {
    // No track or no content gives no thumb. Track 100, view 50, content 200 gives 25; content
    // 2000 gives 2, raised to 16; a track of 10 caps it at 10. The product is 64-bit so large
    // sizes do not overflow.
    if (track <= 0 || content <= 0) return 0;
    int length = static_cast<int>(static_cast<int64_t>(track) * view / content);
    return std::min(std::max(length, kScrollMinThumb), track);
}

// Thumb offset from the content offset (offset <= 0): the share of the
// scrollable range travelled.
int ThumbOffset(int travel, int offset, int content, int view) {
    // Travel 75, offset -75, content 200, view 50 give 75 * 75 / 150 = 37.
    if (travel <= 0 || content <= view) return 0;
    return static_cast<int>(static_cast<int64_t>(travel) * -offset / (content - view));
}

}  // namespace

// Window coordinates to panel coordinates, through the panel's window origin.
POINT UIPanel::Local(const POINT* point) const {
    POINT origin;
    MapToWindow(&origin, 0, 0);
    return POINT{point->x - origin.x, point->y - origin.y};
}

// ---------------------------------------------------------------- layout

void UIPanel::Layout() {
    // The whole panel to start with; the bars are cut from its right and bottom.
    viewport_ = RECT{0, 0, width_, height_};
    ComputeContentSize();
    const int contentWidth = content_.Width(), contentHeight = content_.Height();
    // Each bar takes room from the other axis, so the decision is made in
    // turn until it holds: the vertical bar from the full height, the
    // horizontal from the width left beside it, then the vertical again if
    // the horizontal bar took height. The width is narrowed exactly when the
    // vertical bar is drawn, so it never overlaps the content nor leaves a gap.
    auto needV = [&](int viewHeight) { return vAlways_ || (vWhenTaller_ && contentHeight > viewHeight); };
    auto needH = [&](int viewWidth) { return hAlways_ || (hWhenWider_ && contentWidth > viewWidth); };
    // Panel 100 by 100, content 110 wide and 90 tall: no vertical bar (90 <= 100), a horizontal
    // bar (110 > 100), then a vertical one (90 > 85). The horizontal bar need not be decided
    // again, since a narrower width only makes it more needed.
    vBar_ = needV(height_);
    hBar_ = needH(width_ - (vBar_ ? kScrollBarThickness : 0));
    if (hBar_ && !vBar_) vBar_ = needV(height_ - kScrollBarThickness);
    if (vBar_) viewport_.right -= kScrollBarThickness;
    if (hBar_) viewport_.bottom -= kScrollBarThickness;

    // An absent bar leaves all its rectangles empty, so its thumb stays empty for the input and
    // paint code.
    upArrow_ = downArrow_ = vTrack_ = vThumb_ = RECT{};
    leftArrow_ = rightArrow_ = hTrack_ = hThumb_ = RECT{};
    if (vBar_) {
        upArrow_ = RECT{viewport_.right, 0, width_, kScrollArrowLength};
        downArrow_ = RECT{viewport_.right, viewport_.bottom - kScrollArrowLength, width_, viewport_.bottom};
        vTrack_ = RECT{viewport_.right, kScrollArrowLength, width_, viewport_.bottom - kScrollArrowLength};
        // Content scrolled past its end, say after a resize, is pulled back: viewport height 85,
        // content 200 at top -150 has bottom 50, so it moves down 35 to top -115. The top check
        // comes last, so the top edge wins.
        if (contentHeight > viewport_.Height()) {
            if (content_.bottom < viewport_.bottom) content_.Offset(0, viewport_.bottom - content_.bottom);
            if (content_.top > viewport_.top) content_.Offset(0, viewport_.top - content_.top);
            PlaceVThumb();
        } else {
            // Fitting content goes back to top 0, which is the viewport's top.
            content_.Offset(0, -content_.top);
        }
    } else {
        content_.Offset(0, -content_.top);
    }
    if (hBar_) {
        leftArrow_ = RECT{0, viewport_.bottom, kScrollArrowLength, height_};
        rightArrow_ = RECT{viewport_.right - kScrollArrowLength, viewport_.bottom, viewport_.right, height_};
        hTrack_ = RECT{kScrollArrowLength, viewport_.bottom, viewport_.right - kScrollArrowLength, height_};
        if (contentWidth > viewport_.Width()) {
            if (content_.right < viewport_.right) content_.Offset(viewport_.right - content_.right, 0);
            if (content_.left > viewport_.left) content_.Offset(viewport_.left - content_.left, 0);
            PlaceHThumb();
        } else {
            content_.Offset(-content_.left, 0);
        }
    } else {
        content_.Offset(-content_.left, 0);
    }
    Invalidate();
    // The base layout runs after the panel's own.
    UIControl::Layout();
}

void UIPanel::PlaceVThumb() {
    vThumb_ = RECT{};
    // The track is negative when the panel is shorter than its two arrows, so it is clamped to 0.
    const int track = std::max(0, static_cast<int>(vTrack_.Height()));
    const int view = viewport_.Height(), content = content_.Height();
    if (!vBar_ || content <= view) return;
    int length = ThumbLength(track, view, content);
    if (length <= 0) return;
    // content_.top - viewport_.top is zero or negative, as ThumbOffset expects.
    int top = vTrack_.top + ThumbOffset(track - length, content_.top - viewport_.top, content, view);
    vThumb_ = RECT{vTrack_.left, top, vTrack_.right, top + length};
}

void UIPanel::PlaceHThumb() {
    hThumb_ = RECT{};
    const int track = std::max(0, static_cast<int>(hTrack_.Width()));
    const int view = viewport_.Width(), content = content_.Width();
    if (!hBar_ || content <= view) return;
    int length = ThumbLength(track, view, content);
    if (length <= 0) return;
    int left = hTrack_.left + ThumbOffset(track - length, content_.left - viewport_.left, content, view);
    hThumb_ = RECT{left, hTrack_.top, left + length, hTrack_.bottom};
}

void UIPanel::ContentFromVThumb() {
    // A thumb that fills its track cannot travel: the content stays put
    // rather than being divided by a zero travel.
    const int travel = vTrack_.Height() - vThumb_.Height();
    const int range = content_.Height() - viewport_.Height();
    if (travel <= 0 || range <= 0 || vThumb_.IsEmpty()) return;
    // The inverse of ThumbOffset: range 150, thumb 37 below the track top and travel 75 give top
    // -74. Integer division can leave content and thumb a pixel apart.
    int top =
        viewport_.top - static_cast<int>(static_cast<int64_t>(range) * (vThumb_.top - vTrack_.top) / travel);
    content_.Offset(0, top - content_.top);
}

void UIPanel::ContentFromHThumb() {
    const int travel = hTrack_.Width() - hThumb_.Width();
    const int range = content_.Width() - viewport_.Width();
    if (travel <= 0 || range <= 0 || hThumb_.IsEmpty()) return;
    int left = viewport_.left -
               static_cast<int>(static_cast<int64_t>(range) * (hThumb_.left - hTrack_.left) / travel);
    content_.Offset(left - content_.left, 0);
}

void UIPanel::SetVScrollAlways() {
    if (vAlways_) return;
    vAlways_ = true;
    // Through the manager when there is one, else laid out directly.
    if (manager_)
        manager_->RelayoutControl(this);
    else
        Layout();
}

void UIPanel::ScrollToY(int top) {
    const int view = viewport_.Height(), content = content_.Height();
    if (content <= view) return;
    // Viewport 85, content 200: top is clamped to [-115, 0].
    top = std::clamp(top, view - content, 0);
    content_.Offset(0, top - content_.top);
    // The thumb follows the content, not the other way.
    PlaceVThumb();
    Invalidate();
}

void UIPanel::ScrollToX(int left) {
    const int view = viewport_.Width(), content = content_.Width();
    if (content <= view) return;
    left = std::clamp(left, view - content, 0);
    content_.Offset(left - content_.left, 0);
    PlaceHThumb();
    Invalidate();
}

// ---------------------------------------------------------------- input

bool UIPanel::DispatchMouseDown(POINT* point) {
    // A point outside the panel is not taken.
    if (!point || !HitTest(point)) return false;
    const POINT p = Local(point);
    // The arrow moves the thumb by up to kScrollArrowStep pixels, never past the track's end, and
    // the content is then derived from the thumb; with 4 pixels of room the step is 4.
    auto nudge = [&](RECT& thumb, const RECT& track, bool vertical, int direction) {
        if (thumb.IsEmpty()) return;
        int room = direction < 0 ? (vertical ? thumb.top - track.top : thumb.left - track.left)
                                 : (vertical ? track.bottom - thumb.bottom : track.right - thumb.right);
        int step = direction * std::min(kScrollArrowStep, std::max(0, room));
        if (vertical) {
            thumb.Offset(0, step);
            ContentFromVThumb();
        } else {
            thumb.Offset(step, 0);
            ContentFromHThumb();
        }
    };
    // Arrows are tested before the thumbs, and the thumbs before the bare track.
    int state = ScrollNone;
    if (hBar_ && leftArrow_.Contains(p)) {
        state = ScrollLeftArrow;
        nudge(hThumb_, hTrack_, false, -1);
    } else if (hBar_ && rightArrow_.Contains(p)) {
        state = ScrollRightArrow;
        nudge(hThumb_, hTrack_, false, +1);
    } else if (vBar_ && upArrow_.Contains(p)) {
        state = ScrollUpArrow;
        nudge(vThumb_, vTrack_, true, -1);
    } else if (vBar_ && downArrow_.Contains(p)) {
        state = ScrollDownArrow;
        nudge(vThumb_, vTrack_, true, +1);
    } else if (hThumb_.Contains(p)) {
        state = ScrollHThumb;
        // The thumb at press is kept, so a drag is measured from it rather than added up move by
        // move.
        pressThumb_ = hThumb_;
    } else if (vThumb_.Contains(p)) {
        state = ScrollVThumb;
        pressThumb_ = vThumb_;
    } else if ((hBar_ && hTrack_.Contains(p)) || (vBar_ && vTrack_.Contains(p))) {
        return true;  // the bare track: taken, nothing moves
    }
    // Presses in the viewport go on to the children through the base.
    if (state == ScrollNone) return UIControl::DispatchMouseDown(point);
    scrollState_ = state;
    // Kept in window coordinates, like later move points, so their difference is the drag
    // distance.
    pressPoint_ = *point;
    // The following moves and the release come here wherever the pointer goes.
    if (manager_) manager_->SetPressed(this);
    Invalidate();
    return true;
}

bool UIPanel::DispatchMouseMove(POINT* point) {
    if (point && (scrollState_ == ScrollHThumb || scrollState_ == ScrollVThumb)) {
        if (scrollState_ == ScrollVThumb) {
            // Thumb top 40 pressed at y 100 and moved to 130 gives 70, clamped to the track; the
            // max keeps the upper bound no lower than the lower one when the track is shorter than
            // the thumb.
            int top = pressThumb_.top + (point->y - pressPoint_.y);
            top = std::clamp(top, static_cast<int>(vTrack_.top),
                             std::max(static_cast<int>(vTrack_.top),
                                      static_cast<int>(vTrack_.bottom - pressThumb_.Height())));
            vThumb_ = RECT{pressThumb_.left, top, pressThumb_.right, top + pressThumb_.Height()};
            ContentFromVThumb();
        } else {
            int left = pressThumb_.left + (point->x - pressPoint_.x);
            left = std::clamp(left, static_cast<int>(hTrack_.left),
                              std::max(static_cast<int>(hTrack_.left),
                                       static_cast<int>(hTrack_.right - pressThumb_.Width())));
            hThumb_ = RECT{left, pressThumb_.top, left + pressThumb_.Width(), pressThumb_.bottom};
            ContentFromHThumb();
        }
        Invalidate();
        return true;
    }
    return UIControl::DispatchMouseMove(point);
}

bool UIPanel::DispatchMouseUp(POINT* point) {
    if (scrollState_ != ScrollNone) {
        // Release ends any scroll state and repaints the arrows, then passes on to the base in any
        // case.
        scrollState_ = ScrollNone;
        Invalidate();
    }
    return UIControl::DispatchMouseUp(point);
}

bool UIPanel::DispatchMouseWheel(int flags, int delta, POINT* point) {
    if (!point || !HitTest(point)) return false;
    // Only the sign of delta's low 16 bits counts: each event moves 30 pixels, toward the
    // content's start when positive.
    const int step = static_cast<int16_t>(delta) > 0 ? kScrollWheelStep : -kScrollWheelStep;
    const POINT p = Local(point);
    // Over the horizontal bar the wheel scrolls sideways; anywhere else the vertical bar comes
    // first.
    if (!hThumb_.IsEmpty() && (hTrack_.Contains(p) || leftArrow_.Contains(p) || rightArrow_.Contains(p))) {
        ScrollToX(content_.left + step);
        return true;
    }
    if (!vThumb_.IsEmpty()) {
        ScrollToY(content_.top + step);
        return true;
    }
    return UIControl::DispatchMouseWheel(flags, delta, point);
}

// ---------------------------------------------------------------- painting

int UIPanel::LeftArrowBitmap() const {
    // Disabled when the content fits, or is already at this edge.
    if (content_.Width() <= viewport_.Width() || content_.left >= viewport_.left) return kLeftDisabled;
    return scrollState_ == ScrollLeftArrow ? kLeftPressed : kLeftNormal;
}

int UIPanel::RightArrowBitmap() const {
    if (content_.Width() <= viewport_.Width() || content_.right <= viewport_.right) return kRightDisabled;
    return scrollState_ == ScrollRightArrow ? kRightPressed : kRightNormal;
}

int UIPanel::UpArrowBitmap() const {
    if (content_.Height() <= viewport_.Height() || content_.top >= viewport_.top) return kUpDisabled;
    return scrollState_ == ScrollUpArrow ? kUpPressed : kUpNormal;
}

int UIPanel::DownArrowBitmap() const {
    if (content_.Height() <= viewport_.Height() || content_.bottom <= viewport_.bottom) return kDownDisabled;
    return scrollState_ == ScrollDownArrow ? kDownPressed : kDownNormal;
}

void UIPanel::Paint(CDC* dc, RECT* rect, RECT* clip) {
    if (!dc || !rect) return;
    // The background goes first; bars, viewport and border are drawn over it.
    if (backgroundColour_ != kUINoColour) PaintBackgroundColour(dc, rect);
    if (backgroundBitmap_ != 0) PaintBackgroundImage(dc, rect);
    POINT origin;
    MapToWindow(&origin, 0, 0);
    auto toWindow = [&](RECT r) {
        r.Offset(origin.x, origin.y);
        return r;
    };
    auto stretch = [&](const RECT& r, int id) {
        if (r.IsEmpty()) return;
        RECT w = toWindow(r);
        StretchBitmapResource(dc, &w, static_cast<WORD>(id));
    };
    auto thumb = [&](const RECT& r) {
        if (r.IsEmpty()) return;
        RECT w = toWindow(r);
        DrawBitmapResourceNineGrid(dc, &w, &kThumbCentre, kBitmapScrollThumb);
    };
    if (hBar_) {
        stretch(hTrack_, kHTrack);
        stretch(leftArrow_, LeftArrowBitmap());
        stretch(rightArrow_, RightArrowBitmap());
        thumb(hThumb_);
    }
    if (vBar_) {
        stretch(vTrack_, kVTrack);
        stretch(upArrow_, UpArrowBitmap());
        stretch(downArrow_, DownArrowBitmap());
        thumb(vThumb_);
    }
    // The viewport is drawn off-screen at the panel's own origin, so that the
    // content and the item controls are cut at its edges, then copied in one
    // block.
    RECT view = toWindow(viewport_);
    RECT part = view;
    // A clip that misses the viewport leaves nothing to draw there.
    if (clip && !win::IntersectRect(part, view, *clip)) part = RECT{};
    if (!part.IsEmpty()) {
        const int w = viewport_.Width(), h = viewport_.Height();
        // The off-screen context is made again only when the viewport's size changes.
        if (!offscreen_ || offscreen_->GetWidth() != w || offscreen_->GetHeight() != h)
            offscreen_ = std::make_unique<CDC>(w, h);
        CDC* off = offscreen_.get();
        // The cached context keeps the last paint's clip, so it is reset first.
        off->ResetClip();
        RECT local = part;
        // local is the part in panel coordinates, which are the off-screen bitmap's since the
        // viewport begins at 0, 0.
        local.Offset(-origin.x, -origin.y);
        off->IntersectClipRect(local);
        off->FillSolidRect(local, kUIViewportGrey);
        // Moved for the paint so that its window origin is the bitmap's.
        const int x = x_, y = y_;
        // Child window rects are read while the panel is moved, so they are in the bitmap's
        // coordinates too; the position is put back after the children.
        SetPosition(x - origin.x, y - origin.y);
        RECT localView = viewport_;
        PaintContent(off, &localView);
        for (size_t i = 0; i < children_.size(); ++i) {
            UIControl* child = children_[i];
            if (!child->IsVisible()) continue;
            RECT childPart;
            // Only visible children that overlap the part are painted, each clipped to its
            // overlap.
            if (!win::IntersectRect(childPart, child->GetWindowRect(), local)) continue;
            RECT paint = child->GetPaintRect();
            child->Paint(off, &paint, &childPart);
        }
        SetPosition(x, y);
        // Copies from the bitmap's panel coordinates to the part's place in the window.
        dc->BitBlt(part.left, part.top, part.Width(), part.Height(), off, local.left, local.top);
    }
    // The border is drawn last, over the bars and the viewport.
    if (borderWidth_ > 0) dc->FrameRect(*rect, borderColour_, borderWidth_);
}

}  // namespace tarnok
