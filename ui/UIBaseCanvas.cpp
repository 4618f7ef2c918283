// The canvas's document, view state, layout rectangles, zoom and coordinate
// conversions, and the undo history.

#include "ui/UIBaseCanvas.h"

#include <algorithm>
#include <cmath>

#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "labelfile/VMQFormat.h"
#include "ui/UIBaseManager.h"

namespace tarnok {

// A negative lfHeight asks GDI for a character height rather than a cell height, 12 logical units
// here.
CanvasFormat::CanvasFormat() {
    font.lfHeight = -12;
    font.lfWeight = win::FW_NORMAL;
    win::SetFaceName(font, u"宋体");
}

UIBaseCanvas::UIBaseCanvas(UIBaseManager* manager) : UIControl(manager) {
    painterFont.lfHeight = 20;
    painterFont.lfWeight = win::FW_NORMAL;
    win::SetFaceName(painterFont, u"Arial");
    // Sets the no-handle kind and -1 indices, which a value-initialised DHitInfo alone does not
    // give.
    ForgetHit();
    // No label yet.
    visible_ = false;
    enabled_ = false;
}

UIBaseCanvas::~UIBaseCanvas() {
    // The selection points into the element map.
    selection.clear();
}

// ---------------------------------------------------------------- notifications

void UIBaseCanvas::Repaint() { Invalidate(); }

void UIBaseCanvas::RelayoutRoot() {
    // When the canvas is the manager's root, the manager lays out the whole tree. Otherwise only
    // the canvas recomputes its rectangles and zoom and asks for a repaint.
    if (GetManager() != nullptr && GetManager()->GetRoot() == this) {
        GetManager()->LayoutRoot();
    } else {
        Layout();
        Invalidate();
    }
}

void UIBaseCanvas::NotifySelectionChanged() {
    if (listeners.selection != nullptr)
        listeners.selection->OnSelectItemsChanged(this, static_cast<int>(selection.size()));
}

void UIBaseCanvas::NotifyProperties() {
    if (listeners.properties != nullptr) listeners.properties->OnPropetiesChanged(this);
}

void UIBaseCanvas::NotifyDataSource() {
    if (listeners.dataSource != nullptr) listeners.dataSource->OnDataSourceChanged(this);
}

void UIBaseCanvas::NotifyStatus() {
    if (listeners.status != nullptr) listeners.status->OnStatusChanged(this);
}

// ---------------------------------------------------------------- document

void UIBaseCanvas::ClearDocument() {
    // The canvas stays hidden and disabled until ResetView shows the next label.
    visible_ = false;
    enabled_ = false;
    // The selection holds raw pointers into the element map, so it is emptied before the elements
    // are.
    selection.clear();
    history.clear();
    // An empty history has no current snapshot; leaving the indices would let
    // an undo reach for a snapshot that is gone.
    undoIndex = -1;
    savedUndoIndex = -1;
    ForgetHit();
    elements.clear();
    // Pictures and icon paths go only here, after the history whose snapshots might still show
    // them.
    images.clear();
    iconPaths.clear();
}

void UIBaseCanvas::ForgetHit() {
    hit = DHitInfo{};
    hit.kind = kHandleNone;
    hit.index = -1;
    hit.subIndex = -1;
}

void UIBaseCanvas::ResetPaperEdges() {
    // Pixels per label unit is dpi/2540 times the zoom. For example, dpi 254 at zoom 2 gives 0.2,
    // so a label 5080 units wide is 1016 pixels.
    float s = static_cast<float>(paper.dpi) / 2540.0f * zoom;
    paperLeft = 0;
    paperTop = 0;
    paperRight = static_cast<float>(paper.labelWidth) * s;
    paperBottom = static_cast<float>(paper.labelHeight) * s;
}

void UIBaseCanvas::ResetView() {
    visible_ = true;
    enabled_ = true;
    zoomIndex = kZoomIndexFit;
    zoom = fitZoom;
    // ClearDocument emptied the history, so the caller's PushUndo that follows makes the first
    // snapshot index 0.
    undoIndex = -1;
    savedUndoIndex = -1;
    dragMode = 0;
    showRulers = true;
    if (tool != kToolSelect) {
        tool = kToolSelect;
        if (listeners.tool != nullptr) listeners.tool->OnCheckIndexChanged(this, kToolSelect);
    }
    NotifySelectionChanged();
    ResetPaperEdges();
    // Layout recomputes the fit zoom for this paper and applies it through SetZoom.
    RelayoutRoot();
}

void UIBaseCanvas::StorePaper(const DPaper& from, int dpi) {
    paper.marginLeft = from.marginLeft;
    paper.marginTop = from.marginTop;
    paper.marginRight = from.marginRight;
    paper.marginBottom = from.marginBottom;
    paper.labelWidth = from.labelWidth;
    paper.labelHeight = from.labelHeight;
    // The wizard lets each count reach the side's bound; together they must stay within the sheet's.
    int rows = from.rows, columns = from.columns;
    vmq::BoundSheet(columns, rows);
    paper.rows = rows;
    paper.columns = columns;
    paper.rowGap = from.rowGap;
    paper.columnGap = from.columnGap;
    paper.dpi = dpi;
    paper.backgroundColor = from.backgroundColor;
    paper.texture = from.texture;
    paper.cornerRadius = from.cornerRadius;
    paper.rotation = from.rotation;
    paper.offsetHorizontal = from.offsetHorizontal;
    paper.offsetVertical = from.offsetVertical;
    paper.SetLanguage(from.language.c_str());
}

void UIBaseCanvas::NewLabel(const DPaper& from) {
    filePath.clear();
    ClearDocument();
    StorePaper(from, from.dpi);
    // The id is taken here rather than in StorePaper, and RFID data from the previous label is
    // dropped.
    paper.id = from.id;
    paper.rfidJson.clear();
    ResetView();
    PushUndo(kUndoNew);
    // The new label counts as saved, so IsModified stays false until the next snapshot.
    savedUndoIndex = undoIndex;
    NotifyStatus();
    if (listeners.selection != nullptr) listeners.selection->OnSelectItemsChanged(this, 0);
}

int UIBaseCanvas::LoadLabel(const char16_t* path, const uint8_t* bytes, size_t length) {
    ClearDocument();
    // An empty file is a damaged label too: the reader says so.
    static const uint8_t kNone = 0;
    // A null buffer is read as zero bytes of a one-byte dummy, so the decoder never receives a
    // null pointer.
    if (bytes == nullptr) length = 0;
    if (!DecodeVMQ(bytes ? bytes : &kNone, length, &paper, &elements, &images, &iconPaths, true)) {
        // The decoder adds nothing on failure; make sure of it all the same.
        ClearDocument();
        return 0;
    }
    ResetView();
    filePath = path != nullptr ? path : u"";
    PushUndo(kUndoLoad);
    savedUndoIndex = undoIndex;
    NotifyStatus();
    NotifySelectionChanged();
    return 1;
}

// Unlike LoadLabel, this keeps the current paper and elements, does not reset the view, and only
// marks them as the saved state.
int UIBaseCanvas::SetLoadedPath(const char16_t* path) {
    filePath = path != nullptr ? path : u"";
    PushUndo(kUndoLoad);
    savedUndoIndex = undoIndex;
    NotifyStatus();
    NotifySelectionChanged();
    return 1;
}

void UIBaseCanvas::CloseDocument() {
    filePath.clear();
    ClearDocument();
    NotifyDataSource();
    // The tool and format-painter listeners are told only when that state actually changes.
    if (tool != kToolSelect) {
        tool = kToolSelect;
        if (listeners.tool != nullptr) listeners.tool->OnCheckIndexChanged(this, kToolSelect);
    }
    NotifySelectionChanged();
    if (formatPainterOn) {
        formatPainterOn = false;
        painterStroke = false;
        if (listeners.formatPainterEnd != nullptr) listeners.formatPainterEnd->OnFontModeEnd(this);
    }
    NotifyStatus();
    RelayoutRoot();
}

void UIBaseCanvas::SetPaperParams(const DPaper& from) {
    // Passes the canvas's own dpi, so only the layout and language change.
    StorePaper(from, paper.dpi);
    // The paper goes to the top-left at the current zoom; RelayoutRoot then refits the zoom and
    // places the paper through SetZoom.
    ResetPaperEdges();
    RelayoutRoot();
}

void UIBaseCanvas::SetPaperParamsWithDpi(const DPaper& from) {
    StorePaper(from, from.dpi);
    ResetPaperEdges();
    RelayoutRoot();
}

void UIBaseCanvas::SetFilePath(const char16_t* path) { filePath = path != nullptr ? path : u""; }

void UIBaseCanvas::SetRulersVisible(bool on) {
    // An unchanged setting skips the relayout.
    if (on == showRulers) return;
    showRulers = on;
    RelayoutRoot();
}

// ---------------------------------------------------------------- tools

void UIBaseCanvas::SetTool(int t) {
    tool = t;
    // Any half-finished drag of the previous tool is dropped.
    dragMode = 0;
    Repaint();
}

void UIBaseCanvas::ResetToolToSelect() {
    // The tool goes back whether or not anyone listens.
    if (tool == kToolSelect) return;
    tool = kToolSelect;
    if (listeners.tool != nullptr) listeners.tool->OnCheckIndexChanged(this, kToolSelect);
}

// ---------------------------------------------------------------- layout and zoom

void UIBaseCanvas::Layout() {
    const int w = width_;
    const int h = height_;
    const int bar = kScrollBarSize;
    const int arrow = kArrowLength;
    if (showRulers) {
        // The right and bottom kScrollBarSize pixels always hold the scroll bars, and rulers move
        // the view in from the left and top. For example, w 800 and h 600 with rulers give the
        // view {18,18,785,585}.
        viewRect = RECT{kRulerSize, kRulerSize, w - bar, h - bar};
        rulerRects[0] = RECT{0, kRulerSize, kRulerSize, h - bar};
        rulerRects[1] = RECT{kRulerSize, 0, w - bar, kRulerSize};
    } else {
        viewRect = RECT{0, 0, w - bar, h - bar};
    }
    scrollRects[kUpArrow] = RECT{w - bar, 0, w, arrow};
    scrollRects[kDownArrow] = RECT{w - bar, h - bar - arrow, w, h - bar};
    scrollRects[kVTrack] = RECT{w - bar, arrow, w, h - bar - arrow};
    scrollRects[kLeftArrow] = RECT{kZoomSliderWidth, h - bar, kZoomSliderWidth + arrow, h};
    scrollRects[kRightArrow] = RECT{w - bar - arrow, h - bar, w - bar, h};
    scrollRects[kHTrack] = RECT{kZoomSliderWidth + arrow, h - bar, w - bar - arrow, h};
    zoomSliderRect = RECT{0, h - bar, kZoomSliderWidth, h};

    const float s = static_cast<float>(paper.dpi) / 2540.0f;
    // Without a label size or dpi there is nothing to fit, so fitZoom falls back to 1 and the zoom
    // is left unchanged.
    if (paper.labelWidth < 1 || paper.labelHeight < 1 || paper.dpi < 1) {
        fitZoom = 1.0f;
    } else {
        // With a 767 x 567 view and a label of 508 x 254 pixels at zoom 1: fitH = 527/254 ≈ 2.07
        // and fitW = 727/508 ≈ 1.43, so fitZoom ≈ 1.43.
        float fitH = static_cast<float>(viewRect.Height() - 2 * kFitMargin) / (paper.labelHeight * s);
        float fitW = static_cast<float>(viewRect.Width() - 2 * kFitMargin) / (paper.labelWidth * s);
        fitZoom = std::min(fitH, fitW);
        // A canvas smaller than its margins would give a zero or negative zoom,
        // which no conversion can divide by.
        if (!(fitZoom > 0.0f)) fitZoom = ZoomSteps[0];
        // The chosen step is re-applied to the new fit zoom, so a resize keeps the zoom index.
        SetZoom(fitZoom * ZoomSteps[zoomIndex]);
    }
    if (listeners.zoom != nullptr) listeners.zoom->OnZoomChanged(this, zoom);
}

void UIBaseCanvas::SetZoomIndex(int index) {
    // Out-of-range indices are clamped, and the same index changes nothing.
    index = std::clamp(index, zoomIndexMin, zoomIndexMax);
    if (index == zoomIndex) return;
    zoomIndex = index;
    SetZoom(ZoomSteps[index] * fitZoom);
}

// One axis of SetZoom: places the paper edges (view-relative) and sizes the
// thumb. Every comparison is in view-relative pixels: 0 and viewLength are the
// view's edges, so the rulers' band never hides part of a wide paper.
void UIBaseCanvas::PlacePaperAxis(float viewLength, float& low, float& high, const RECT& track,
                                  bool horizontal, RECT& thumb) {
    float extent = high - low;
    // A paper shorter than the view is centred and its thumb emptied, which makes CanScroll… false
    // for this axis.
    if (viewLength > extent) {
        float target = (viewLength - extent) / 2.0f;
        high += target - low;
        low = target;
        thumb = RECT{};
        return;
    }
    // Otherwise the paper must cover the view with no gap. First its far edge is pulled to the
    // view's end, then its near edge to 0. For example, with view 500 and edges 100..700, the
    // edges become 0..600.
    if (high < viewLength) {
        low += viewLength - high;
        high = viewLength;
    }
    if (low > 0) {
        high -= low;
        low = 0;
    }
    const int t = horizontal ? track.right - track.left : track.bottom - track.top;
    // The thumb's length is the visible fraction of the track, at least kMinThumbLength but never
    // longer than the track. For example, track 400, view 500 and extent 1000 give 200.
    int length = static_cast<int>(static_cast<float>(t) * viewLength / extent);
    length = std::min(std::max(length, kMinThumbLength), std::max(t, 0));
    // The scroll range reaches fitMargin past each paper edge. With track 400, length 200, extent
    // 1000, view 500 and margin 20, span is 540: low 0 puts the thumb at 7, and low -500 puts it
    // at 192.
    float span = extent - viewLength + 2.0f * static_cast<float>(fitMargin);
    int offset = span > 0 ? static_cast<int>(static_cast<float>(t - length) * (fitMargin - low) / span) : 0;
    offset = std::max(offset, 0);
    if (horizontal)
        thumb = RECT{track.left + offset, track.top, track.left + offset + length, track.bottom};
    else
        thumb = RECT{track.left, track.top + offset, track.right, track.top + offset + length};
}

void UIBaseCanvas::SetZoom(float z) {
    // A zero, negative or NaN zoom is ignored, so the conversions never divide by it.
    if (!(z > 0.0f)) return;
    const float z0 = zoom > 0.0f ? zoom : 1.0f;
    zoom = z;
    const float vw = static_cast<float>(viewRect.Width());
    const float vh = static_cast<float>(viewRect.Height());
    const float s = static_cast<float>(paper.dpi) / 2540.0f * z;
    // Zooms about the view's centre by scaling each edge's distance from it by z/z0. For example,
    // vw 800, paperLeft 100 and zoom 1→2 give 400 - 300×2 = -200. The far edge is recomputed from
    // the label size, so rounding errors do not pile up.
    paperLeft = vw / 2.0f - (vw / 2.0f - paperLeft) / z0 * z;
    paperRight = paperLeft + static_cast<float>(paper.labelWidth) * s;
    paperTop = vh / 2.0f - (vh / 2.0f - paperTop) / z0 * z;
    paperBottom = paperTop + static_cast<float>(paper.labelHeight) * s;
    PlacePaperAxis(vw, paperLeft, paperRight, scrollRects[kHTrack], true, scrollRects[kHThumb]);
    PlacePaperAxis(vh, paperTop, paperBottom, scrollRects[kVTrack], false, scrollRects[kVThumb]);
    // Only this pixel copy is rounded; the float edges stay exact so repeated zooms do not drift.
    // The right edge comes from the rounded width, so the paper's pixel size does not depend on
    // its fractional offset.
    paperPixelRect.left = RoundHalfAwayFromZero(paperLeft);
    paperPixelRect.top = RoundHalfAwayFromZero(paperTop);
    paperPixelRect.right = paperPixelRect.left + RoundHalfAwayFromZero(paperRight - paperLeft);
    paperPixelRect.bottom = paperPixelRect.top + RoundHalfAwayFromZero(paperBottom - paperTop);
    Repaint();
}

// ---------------------------------------------------------------- coordinates

void UIBaseCanvas::ViewToLabel(POINT* out, const POINT* in) const {
    if (out == nullptr || in == nullptr) return;
    // Without a dpi or zoom there is no scale, so the result is the origin.
    if (paper.dpi < 1 || !(zoom > 0.0f)) {
        *out = POINT{};
        return;
    }
    const float dpi = static_cast<float>(paper.dpi);
    // For example, 100 pixels at zoom 1 and dpi 254 give 100 × 2540 / 254 = 1000 label units.
    out->x = RoundHalfAwayFromZero(static_cast<float>(in->x) / zoom * 2540.0f / dpi);
    out->y = RoundHalfAwayFromZero(static_cast<float>(in->y) / zoom * 2540.0f / dpi);
}

void UIBaseCanvas::ViewPointToLabel(POINT* inout) const {
    if (inout == nullptr) return;
    // paperPixelRect is relative to the view's top-left, so the input point must be too.
    POINT relative{inout->x - paperPixelRect.left, inout->y - paperPixelRect.top};
    ViewToLabel(inout, &relative);
}

void UIBaseCanvas::ViewSizeToLabel(POINT* inout) const {
    if (inout == nullptr) return;
    POINT size = *inout;
    ViewToLabel(inout, &size);
}

// ---------------------------------------------------------------- undo

void UIBaseCanvas::PushUndo(int kind) {
    // The redo tail goes.
    while (static_cast<int>(history.size()) > undoIndex + 1) history.pop_back();
    // Drops the oldest snapshots and shifts every index so that each action's index stays its
    // position. A saved snapshot that is dropped leaves savedUndoIndex at -1, so the label then
    // always counts as modified.
    while (static_cast<int>(history.size()) > kHistoryKept) {
        history.pop_front();
        for (auto& action : history) --action->index;
        --undoIndex;
        if (savedUndoIndex >= 0) --savedUndoIndex;
    }
    auto action = std::make_unique<DAction>();
    action->index = static_cast<int>(history.size());
    action->kind = kind;
    action->Capture(paper, elements);
    undoIndex = action->index;
    history.push_back(std::move(action));
    // Each snapshot tells the data-source listener, since any change may have added or removed
    // bindings.
    NotifyDataSource();
}

void UIBaseCanvas::RebuildSelection() {
    selection.clear();
    for (auto& [id, element] : elements) {
        // A positive selectionOrder marks a selected element, and the map keeps the selection in
        // that order.
        if (element->selectionOrder > 0) selection[element->selectionOrder] = element.get();
    }
}

void UIBaseCanvas::Undo() {
    // Index 0 is the first snapshot (new or load), so there is nothing before it to undo.
    if (undoIndex <= 0 || undoIndex > static_cast<int>(history.size())) return;
    RestoreHistory(undoIndex - 1);
}

void UIBaseCanvas::Redo() {
    // Nothing to redo when the current snapshot is the last one.
    if (undoIndex + 1 >= static_cast<int>(history.size())) return;
    RestoreHistory(undoIndex + 1);
}

void UIBaseCanvas::RestoreHistory(int index) {
    undoIndex = index;
    // The selection and the last hit point at elements that Restore replaces, so both are dropped
    // first and rebuilt from the restored elements.
    selection.clear();
    ForgetHit();
    history[undoIndex]->Restore(paper, elements);
    RebuildSelection();
    Repaint();
    NotifyDataSource();
    // The snapshot brings its own selection and new element objects: whoever
    // shows the selection (the properties pane, the edit commands) takes both.
    NotifySelectionChanged();
}

}  // namespace tarnok
