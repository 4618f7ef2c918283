/*
 * Implements the print dialog's page list, a control that shows a loaded label's pages as a
 * vertical list of tiles with a custom scroll bar. LoadLabel decodes the label into paper_ and
 * elements_ and refuses absurd paper. Layout places the list, scroll-bar parts and fit button,
 * sizes the tiles, then fits the thumb; contentTop_/contentBottom_ hold the scroll position, and
 * the mouse handlers move it through the thumb. PaintContent draws only the visible tiles, each
 * picture taken from tileCache_ or rendered by scaling the sheet into the tile and drawing one
 * cell per record with its bound values. Whatever changes a picture (copies, flags, items, mode)
 * must empty tileCache_ through ForgetPictures.
 */
#include "printing/UIBasePrint.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "barcode/BarcodeText.h"
#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DImage.h"
#include "core/DText.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "labelfile/VMQCodec.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/resources/Resources.h"
#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"
#include "ui/UILabel.h"

// The table of printing/resources, generated into printing_ui.
const resources::ResourceTable& TarnokResourceTable_printing_ui();

namespace tarnok {

namespace {

constexpr RECT kTileFrameGrid{6, 4, 51, 48};
constexpr RECT kTrackGrid{2, 2, 15, 32};
constexpr RECT kThumbGrid{0, 4, 17, 30};
// FitThumb keeps the thumb at least this many pixels long, or as long as the track when the track
// is shorter.
constexpr int kMinThumb = 16;
// A tile taller than this is a sheet far narrower than it is long; the list stays scrollable.
constexpr int kMaxTileHeight = 4000;

// Halves round away from zero, symmetric in sign: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// Decimal text as UTF-16, e.g. 12 gives u"12"; used for copy counts and the "i / n" position.
std::u16string Number(long long n) { return Utf8StringToWide(std::to_string(n)); }

// The three-argument GDI+ colour is fully opaque; only the red, green and blue bytes of c are
// used.
Gdiplus::Color Opaque(COLORREF c) {
    return Gdiplus::Color(win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
}

// These two fields skip the format path in BoundValue and are read as plain record text.
bool IsPseudoCopies(const std::u16string& field) {
    return field == kFieldCopiesW || field == kFieldSerialCopiesW;
}

}  // namespace

// The constructor calls this before its first Layout, so each control registers the table before
// it asks for any of its bitmaps.
void RegisterPrintingResources() { resources::RegisterTable(&TarnokResourceTable_printing_ui()); }

// tileFont_ is made once and selected into each tile picture in RenderTileContent; with no label
// loaded yet, Layout leaves the tile size at zero.
UIBasePrint::UIBasePrint(UIBaseManager* manager) : UIControl(manager), tileFont_(MakeUIFont(16, u"Arial")) {
    RegisterPrintingResources();
    Layout();
}

UIBasePrint::~UIBasePrint() = default;

// ------------------------------------------------------------------ label and pages

void UIBasePrint::Reset() {
    // Drops the label entirely: pages, both caches, the decoded elements with their bitmaps and
    // paths, the remembered own contents and a default paper. Copies, flags and scroll position
    // are kept, and nothing is laid out or repainted.
    pages_.Reset();
    ForgetPictures();
    imageCache_.Clear();
    elements_.clear();
    bitmaps_.clear();
    paths_.clear();
    ownContent_.clear();
    ownImage_.clear();
    paper_ = DPaper();
}

// Keeps the label, elements and paper; only the items go, so both their tile pictures and the
// images decoded from their rows are dropped. No Layout follows.
void UIBasePrint::ClearItems() {
    pages_.ClearItems();
    ForgetPictures();
    imageCache_.Clear();
}

// Only tile pictures are dropped; decoded images stay in imageCache_ because they are keyed by
// their own base64 text.
void UIBasePrint::ForgetPictures() { tileCache_.Clear(); }

int UIBasePrint::LoadLabel(const uint8_t* bytes, size_t length) {
    // Reset first, so a refused label leaves nothing of the previous one either.
    Reset();
    // The reader first: it tells the user why a label is refused.
    DPaper paper;
    // With null bytes the decoder gets a pointer to this byte and length 0, never a null pointer;
    // pages_.LoadLabel still gets the arguments as passed.
    static const uint8_t kNone = 0;
    // Elements, bitmaps and paths are decoded straight into members, but the paper goes into a
    // local and is copied only after the checks below.
    if (!DecodeVMQ(bytes ? bytes : &kNone, bytes ? length : 0, &paper, &elements_, &bitmaps_, &paths_,
                   true) ||
        pages_.LoadLabel(bytes, length) != 0) {
        Reset();
        return -1;
    }
    auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // Label sizes must be at least 1 so SheetWidth and SheetHeight are positive, as
    // ComputeTileSize and RenderTileContent divide by them; columns and rows may be -1 or 0, which
    // the sheet sizes count as one, and the row bound depends on the column count.
    const bool sane =
        inRange(paper.labelWidth, 1, kMaxLabelUnits) && inRange(paper.labelHeight, 1, kMaxLabelUnits) &&
        inRange(paper.columns, -1, vmq::kMaxSheetSide) &&
        inRange(paper.rows, -1, vmq::MaxSheetSide(paper.columns)) &&
        inRange(paper.marginLeft, 0, kMaxLabelUnits) && inRange(paper.marginRight, 0, kMaxLabelUnits) &&
        inRange(paper.marginTop, 0, kMaxLabelUnits) && inRange(paper.marginBottom, 0, kMaxLabelUnits) &&
        inRange(paper.columnGap, 0, kMaxLabelUnits) && inRange(paper.rowGap, 0, kMaxLabelUnits) &&
        inRange(paper.cornerRadius, 0, kMaxLabelUnits);
    if (!sane) {
        Reset();
        return -1;
    }
    paper_ = paper;
    // Each element points at the member paper_, not the local. Texts, codes and images are
    // overwritten per record when tiles are drawn, so their own content and picture are remembered
    // by id for BoundValue and DrawBoundElement to fall back on.
    for (auto& [id, e] : elements_) {
        e->paper = &paper_;
        if (auto* t = dynamic_cast<DLabel*>(e.get())) ownContent_[id] = t->content;
        if (auto* b = dynamic_cast<DBarcode*>(e.get())) ownContent_[id] = b->content;
        if (auto* q = dynamic_cast<DBarcode2D*>(e.get())) ownContent_[id] = q->content;
        if (auto* im = dynamic_cast<DImage*>(e.get())) ownImage_[id] = im->bitmap;
    }
    // Laid out only after paper_ is set, since the tile size follows the sheet's proportions.
    Layout();
    return 0;
}

void UIBasePrint::ItemsChanged() {
    ForgetPictures();
    Layout();
}

// Pictures of this index at every size are erased; the repaint happens only when the index lies in
// the visible range, and first is -1 when there are no items or tiles.
void UIBasePrint::ItemStatusChanged(int index) {
    tileCache_.EraseIf([index](const TileKey& key) { return key.index == index; });
    const int first = FirstVisibleItem();
    if (first >= 0 && index >= first && index <= LastVisibleItem()) Invalidate();
}

// Nothing happens when the tile already lies wholly inside the list. Otherwise the content is
// shifted so that tile's top meets the list top, with its height kept; products are 64-bit since
// index times tile height may exceed int. Example: tile height 200, index 7, list top 0 gives
// contentTop_ -1400. FitThumb then pulls the content back if it would end above the list bottom,
// so the last tiles need not reach the top.
void UIBasePrint::EnsureVisible(int index) {
    const int count = static_cast<int>(pages_.ItemCount());
    if (tileHeight_ <= 0 || index < 0 || index >= count) return;
    const long long top = contentTop_ + static_cast<long long>(index) * tileHeight_;
    if (top >= listRect_.top && top + tileHeight_ <= listRect_.bottom) return;
    const long long height = static_cast<long long>(contentBottom_) - contentTop_;
    const long long newTop = listRect_.top - static_cast<long long>(index) * tileHeight_;
    contentTop_ = static_cast<int>(newTop);
    contentBottom_ = static_cast<int>(newTop + height);
    FitThumb();  // keeps the content inside the list and moves the thumb
    Invalidate();
}

// Values below 1 count as 1. copies_ multiplies the count drawn on each tile, so pictures are
// redrawn, but the tile size does not change and no Layout is needed.
void UIBasePrint::SetCopies(int n) {
    n = std::max(1, n);
    if (n == copies_) return;
    copies_ = n;
    ForgetPictures();
    Invalidate();
}

// The flag decides in BoundValue whether an element with no record value shows its own content or
// is left out.
bool UIBasePrint::SetPrintDefaultValues(bool on) {
    if (on == printDefaultValues_) return false;
    printDefaultValues_ = on;
    ForgetPictures();
    Invalidate();
    return true;
}

// The mode changes the tile size, so this lays out rather than only repainting.
void UIBasePrint::SetFitWholePage(bool on) {
    if (on == fitWholePage_) return;
    fitWholePage_ = on;
    ForgetPictures();
    Layout();
}

// The casts are tried in turn, so an element matching several of them reports the last one's
// field.
void UIBasePrint::GetBoundFieldNames(std::vector<std::u16string>& out) const {
    for (const auto& [id, e] : elements_) {
        const std::u16string* field = nullptr;
        if (auto* t = dynamic_cast<const DLabel*>(e.get())) field = &t->dataSource;
        if (auto* b = dynamic_cast<const DBarcode*>(e.get())) field = &b->dataSource;
        if (auto* q = dynamic_cast<const DBarcode2D*>(e.get())) field = &q->dataSource;
        if (auto* im = dynamic_cast<const DImage*>(e.get())) field = &im->dataSource;
        if (field && !field->empty()) out.push_back(*field);
    }
}

// ------------------------------------------------------------------ geometry

long long UIBasePrint::SheetWidth() const {
    // Margins plus c labels plus c - 1 gaps, in 64 bits. Example: 3 columns of 500, gap 20,
    // margins 10 and 10 give 10 + 1500 + 40 + 10 = 1560.
    const int c = std::max(1, paper_.columns);
    return static_cast<long long>(paper_.marginLeft) + static_cast<long long>(c) * paper_.labelWidth +
           static_cast<long long>(c - 1) * paper_.columnGap + paper_.marginRight;
}

// The same sum down the sheet: margins, r labels and r - 1 row gaps.
long long UIBasePrint::SheetHeight() const {
    const int r = std::max(1, paper_.rows);
    return static_cast<long long>(paper_.marginTop) + static_cast<long long>(r) * paper_.labelHeight +
           static_cast<long long>(r - 1) * paper_.rowGap + paper_.marginBottom;
}

// The list fills the control left of a kScrollBarWidth-wide bar whose square arrows sit at its top
// and bottom with the track between. The 32-pixel fit button lies over the list, its right and
// bottom edges 40 pixels inside the control. The order matters: FitThumb needs the track and the
// content extent that ComputeTileSize sets.
void UIBasePrint::Layout() {
    const int w = width_, h = height_;
    listRect_ = RECT{0, 0, std::max(0, w - kScrollBarWidth), h};
    fitButton_ = RECT{w - 72, h - 72, w - 40, h - 40};
    upArrow_ = RECT{listRect_.right, 0, w, kScrollBarWidth};
    downArrow_ = RECT{listRect_.right, h - kScrollBarWidth, w, h};
    track_ = RECT{listRect_.right, kScrollBarWidth, w, h - kScrollBarWidth};
    ComputeTileSize();
    FitThumb();
    Invalidate();
}

// With no label, or a list too small for the tile margins, the tiles have no size and the content
// no height, so FirstVisibleItem returns -1 and no tile is drawn.
void UIBasePrint::ComputeTileSize() {
    const int listW = listRect_.Width(), listH = listRect_.Height();
    if (!pages_.IsLoaded() || listW <= kTileMarginWidth || listH <= kTileMarginHeight) {
        tileWidth_ = tileHeight_ = 0;
        contentRight_ = contentLeft_;
        contentBottom_ = contentTop_;
        return;
    }
    // Both sizes stay below 2^31 for every paper LoadLabel accepts.
    const int sheetW = static_cast<int>(SheetWidth()), sheetH = static_cast<int>(SheetHeight());
    // Fit width: the tile is as wide as the list and as tall as the sheet's proportion needs,
    // capped at kMaxTileHeight. Example: list 410 wide, sheet 1000 by 2000: inner width 400, tile
    // height 11 + 800 = 811.
    tileWidth_ = listW;
    tileHeight_ =
        std::min(kMaxTileHeight, kTileMarginHeight + win::MulDiv(listW - kTileMarginWidth, sheetH, sheetW));
    // Fit whole page: the width is taken from the list height and used only when narrower than the
    // list; the tile is then exactly one screen high. Example: list 611 high gives inner 600,
    // width 300, tile 310 by 611 inside a 410 list.
    if (fitWholePage_) {
        const int fitW = win::MulDiv(listH - kTileMarginHeight, sheetW, sheetH);
        if (fitW + kTileMarginWidth < listW) {
            tileWidth_ = fitW + kTileMarginWidth;
            tileHeight_ = listH;
        }
    }
    // The bottom is summed in 64 bits and capped at INT_MAX / 2, so the int extent and the heights
    // computed from it stay within range.
    contentRight_ = contentLeft_ + tileWidth_;
    const long long bottom = contentTop_ + static_cast<long long>(pages_.ItemCount()) * tileHeight_;
    contentBottom_ = static_cast<int>(std::min<long long>(bottom, INT_MAX / 2));
}

// Content that fits resets to the top without a thumb. Otherwise the content is clamped so it
// neither ends above the list bottom nor starts below the list top, and the thumb is sized and
// placed in proportion. Example: list 600, content 2400, track 560: thumb 140; contentTop_ -900
// maps 900 of 1800 scrollable pixels to offset 210 of 420.
void UIBasePrint::FitThumb() {
    const int listTop = listRect_.top, listBottom = listRect_.bottom, listH = listRect_.Height();
    const int contentH = contentBottom_ - contentTop_;
    if (contentH <= listH) {
        contentTop_ = 0;
        contentBottom_ = contentH;
        hasThumb_ = false;
        thumb_ = RECT{};
        return;
    }
    if (contentBottom_ < listBottom) {
        contentTop_ += listBottom - contentBottom_;
        contentBottom_ = listBottom;
    }
    if (contentTop_ > listTop) {
        contentBottom_ -= contentTop_ - listTop;
        contentTop_ = listTop;
    }
    const int trackLen = track_.Height();
    if (trackLen <= 0) {
        hasThumb_ = false;
        thumb_ = RECT{};
        return;
    }
    const int thumbLen =
        std::clamp(win::MulDiv(listH, trackLen, contentH), std::min(kMinThumb, trackLen), trackLen);
    const int offset = win::MulDiv(-contentTop_, trackLen - thumbLen, contentH - listH);
    thumb_ = RECT{track_.left, track_.top + offset, track_.right, track_.top + offset + thumbLen};
    hasThumb_ = true;
}

// The inverse of FitThumb's placement: a thumb 210 pixels down a 560 track with a 140 thumb and
// 2400 of content in a 600 list gives contentTop_ -900. The position is left alone when the thumb
// cannot move; the repaint happens either way.
void UIBasePrint::SyncScrollFromThumb() {
    const int contentH = contentBottom_ - contentTop_;
    const int trackLen = track_.Height(), thumbLen = thumb_.Height();
    if (hasThumb_ && trackLen > thumbLen) {
        contentTop_ = listRect_.top - win::MulDiv(thumb_.top - track_.top, contentH - listRect_.Height(),
                                                  trackLen - thumbLen);
        contentBottom_ = contentTop_ + contentH;
    }
    Invalidate();
}

// dy is in track pixels, not content pixels; the thumb is clamped inside the track, so one
// kScrollStep moves the content by roughly step times (content - list) / (track - thumb).
void UIBasePrint::ScrollThumbBy(int dy) {
    if (!hasThumb_) return;
    const int len = thumb_.Height();
    const int top = std::clamp(static_cast<int>(thumb_.top) + dy, static_cast<int>(track_.top),
                               static_cast<int>(track_.bottom) - len);
    thumb_.top = top;
    thumb_.bottom = top + len;
    SyncScrollFromThumb();
}

// -(contentTop_ / tileHeight_) counts the whole tiles scrolled above the list: contentTop_ -900
// with tiles of 400 gives 2. Out of range, it steps back one screen of tiles and is then clamped
// to the items.
int UIBasePrint::FirstVisibleItem() const {
    const int count = static_cast<int>(pages_.ItemCount());
    if (tileHeight_ <= 0 || count == 0) return -1;
    int first = -(contentTop_ / tileHeight_);
    if (first < 0 || first >= count) {
        const int perScreen = (listRect_.Height() + tileHeight_ - 1) / tileHeight_;
        first -= perScreen;
    }
    return std::clamp(first, 0, count - 1);
}

// Adds the whole tiles from first's top to the list bottom. Example: bottom 600, contentTop_ -900,
// first 2: (600 + 900 - 800) / 400 = 1, so last is 3, the tile spanning 300 to 700, and the partly
// shown tile is included.
int UIBasePrint::LastVisibleItem() const {
    const int first = FirstVisibleItem();
    if (first < 0) return -1;
    const int count = static_cast<int>(pages_.ItemCount());
    const int last =
        first +
        static_cast<int>((listRect_.bottom - contentTop_ - static_cast<long long>(first) * tileHeight_) /
                         tileHeight_);
    return std::min(last, count - 1);
}

// Mouse points come in host coordinates; subtracting the control's window origin makes them
// relative to the control, like the member rectangles.
POINT UIBasePrint::Local(const POINT* p) const {
    POINT origin;
    MapToWindow(&origin, 0, 0);
    return POINT{p->x - origin.x, p->y - origin.y};
}

// Only y is tested: -1 above the first tile or past the last. Example: local y 350, contentTop_
// -900, tiles 400: dy 1250, index 3.
int UIBasePrint::ItemIndexAt(POINT p) const {
    const int count = static_cast<int>(pages_.ItemCount());
    if (tileHeight_ <= 0 || count == 0) return -1;
    const POINT local = Local(&p);
    const long long dy = static_cast<long long>(local.y) - contentTop_;
    if (dy < 0) return -1;
    const long long index = dy / tileHeight_;
    return index < count ? static_cast<int>(index) : -1;
}

POINT UIBasePrint::TileOrigin(int index) const {
    int x = contentLeft_;
    // In fit-whole-page mode a tile narrower than the list is centred in it; otherwise it starts
    // at the content's left edge.
    if (fitWholePage_ && tileWidth_ < listRect_.Width()) x += (listRect_.Width() - tileWidth_) / 2;
    return POINT{x, contentTop_ + index * tileHeight_};
}

// ------------------------------------------------------------------ mouse

void UIBasePrint::OnMouseDown(POINT* point) {
    // Parts are tested in order: arrows, thumb, fit button; other clicks in the list do nothing.
    // The up arrow scrolls only when the thumb is below the track top, the down arrow always asks,
    // and ScrollThumbBy's clamp keeps the thumb in the track. A thumb press records the point and
    // rectangle the drag is measured from.
    const POINT p = Local(point);
    if (upArrow_.Contains(p)) {
        pressed_ = kPressUp;
        if (hasThumb_ && thumb_.top > track_.top) ScrollThumbBy(-kScrollStep);
    } else if (downArrow_.Contains(p)) {
        pressed_ = kPressDown;
        ScrollDownStep();
    } else if (hasThumb_ && thumb_.Contains(p)) {
        pressed_ = kPressThumb;
        dragStart_ = p;
        dragThumb_ = thumb_;
    } else if (fitButton_.Contains(p)) {
        // The toggle goes through the manager's relayout when there is one, otherwise through
        // Layout here.
        fitWholePage_ = !fitWholePage_;
        ForgetPictures();
        if (manager_)
            manager_->RelayoutControl(this);
        else
            Layout();
    }
}

// The new top is the pressed thumb's top plus the distance from the press point, so the drag is
// measured from the press and is not added up move by move.
void UIBasePrint::OnMouseMove(POINT* point) {
    if (pressed_ != kPressThumb) return;
    const POINT p = Local(point);
    const int len = dragThumb_.Height();
    const int top = std::clamp(static_cast<int>(dragThumb_.top + (p.y - dragStart_.y)),
                               static_cast<int>(track_.top), static_cast<int>(track_.bottom) - len);
    thumb_.top = top;
    thumb_.bottom = top + len;
    SyncScrollFromThumb();
}

void UIBasePrint::OnMouseUp(POINT*) {
    // Clearing the pressed part and repainting returns the pressed arrow and dragged thumb bitmaps
    // to normal.
    pressed_ = kPressNone;
    Invalidate();
}

void UIBasePrint::OnDoubleClick(POINT* point) {
    const POINT p = Local(point);
    // Double clicks on scroll-bar parts are ignored; an item is reported only with a listener,
    // form inputs and at least one item.
    if (upArrow_.Contains(p) || downArrow_.Contains(p) || (hasThumb_ && thumb_.Contains(p))) return;
    if (!dbClickListener_ || !pages_.HasFormInputs() || pages_.ItemCount() == 0) return;
    // The host point is passed, since ItemIndexAt converts it itself.
    const int index = ItemIndexAt(*point);
    if (index >= 0) dbClickListener_->OnDataItemDbClick(this, index);
}

bool UIBasePrint::OnMouseWheel(int, int delta, POINT*) {
    if (!hasThumb_) return false;
    // A negative delta scrolls down one step and a positive one up; false means there is nothing
    // to scroll.
    ScrollThumbBy(delta < 0 ? kScrollStep : -kScrollStep);
    return true;
}

// ------------------------------------------------------------------ painting

void UIBasePrint::DrawHaloText(CDC* dc, int x, int y, COLORREF colour, const std::u16string& text) {
    // Transparent mode keeps the eight offset copies from painting boxes over each other; the
    // white text drawn last sits inside an outline of the given colour.
    const int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(colour);
    static constexpr int kOffsets[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1},
                                           {0, -1},  {0, 1},  {-1, 0}, {1, 0}};
    for (const auto& o : kOffsets)
        dc->TextOut(x + o[0], y + o[1], text.c_str(), static_cast<int>(text.size()));
    dc->SetTextColor(win::RGB(255, 255, 255));
    dc->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void UIBasePrint::PaintContent(CDC* dc, RECT* rect) {
    const RECT origin = GetWindowRect();
    // Member rectangles are relative to the control, so each is offset by the window rectangle
    // before drawing.
    dc->FillSolidRect(origin, kPageListBackground);
    PaintScrollBar(dc, origin);

    RECT list = listRect_;
    list.Offset(origin.left, origin.top);
    // Tiles are clipped to the list so partly shown ones do not spill over the scroll bar; the fit
    // button is drawn after the clip is restored, on top of them.
    dc->SaveClip();
    dc->IntersectClipRect(list);
    const int first = FirstVisibleItem(), last = LastVisibleItem();
    // first is -1 with no items or tile size, and the loop then draws nothing.
    for (int i = first; i >= 0 && i <= last; ++i) {
        const POINT o = TileOrigin(i);
        RECT tile{origin.left + o.x, origin.top + o.y, origin.left + o.x + tileWidth_,
                  origin.top + o.y + tileHeight_};
        PaintItemTile(dc, tile, i);
    }
    dc->RestoreClip();

    RECT fit = fitButton_;
    fit.Offset(origin.left, origin.top);
    DrawBitmapResource(dc, &fit, fitWholePage_ ? kBitmapFitPage : kBitmapFitWidth);
}

void UIBasePrint::PaintScrollBar(CDC* dc, const RECT& origin) {
    auto at = [&](RECT r) {
        r.Offset(origin.left, origin.top);
        return r;
    };
    RECT track = at(track_);
    DrawBitmapResourceNineGrid(dc, &track, &kTrackGrid, kBitmapTrack);
    const bool fits = !hasThumb_;
    // Each arrow is drawn off when the content already reaches that end or nothing scrolls; only
    // the up arrow has a pressed bitmap.
    const bool atTop = fits || contentTop_ >= listRect_.top;
    const bool atBottom = fits || contentBottom_ <= listRect_.bottom;
    RECT up = at(upArrow_);
    StretchBitmapResource(dc, &up,
                          atTop                  ? kBitmapUpArrowOff
                          : pressed_ == kPressUp ? kBitmapUpArrowPressed
                                                 : kBitmapUpArrow);
    RECT down = at(downArrow_);
    StretchBitmapResource(dc, &down, atBottom ? kBitmapDownArrowOff : kBitmapDownArrow);
    if (hasThumb_) {
        RECT thumb = at(thumb_);
        DrawBitmapResourceNineGrid(dc, &thumb, &kThumbGrid,
                                   pressed_ == kPressThumb ? kBitmapThumbDragged : kBitmapThumb);
    }
}

void UIBasePrint::PaintItemTile(CDC* dc, const RECT& tile, int index) {
    DrawBitmapResourceNineGrid(dc, &tile, &kTileFrameGrid, kBitmapTileFrame);
    // The picture sits 5 pixels from the left and 3 from the top of the frame; the margins leave 5
    // at the right and 8 at the bottom.
    const int w = tile.Width() - kTileMarginWidth, h = tile.Height() - kTileMarginHeight;
    CDC* content = TileContent(index, w, h);
    if (!content) return;
    const int x = tile.left + 5, y = tile.top + 3;
    dc->BitBlt(x, y, w, h, content, 0, 0);
    dc->FrameRect(RECT{x, y, x + w, y + h}, win::RGB(0, 0, 0), 1);
}

// The key holds the size, so after a resize new pictures are drawn while old ones stay until the
// LRU budget pushes them out; cost counts 4 bytes per pixel.
CDC* UIBasePrint::TileContent(int index, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const TileKey key{index, width, height};
    if (auto* cached = tileCache_.Find(key)) return cached->get();
    std::unique_ptr<CDC> picture = RenderTileContent(index, width, height);
    if (!picture) return nullptr;
    const size_t cost = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return tileCache_.Put(key, std::move(picture), cost)->get();
}

std::unique_ptr<CDC> UIBasePrint::RenderTileContent(int index, int w, int h) {
    const auto& items = pages_.Items();
    // An index beyond the items or a picture that could not be made yields nothing, and only the
    // frame shows.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    const PrintItem& item = items[static_cast<size_t>(index)];
    auto content = std::make_unique<CDC>(w, h);
    if (!content->IsValid()) return nullptr;
    ++tilesRendered_;
    content->FillSolidRect(RECT{0, 0, w, h}, kTileEmptyCell);

    // The smaller ratio makes the whole sheet fit. Example: a 400 by 800 tile and a 1000 by 2000
    // sheet give s 0.4, so a 500-unit label becomes a 200-pixel cell.
    const double s = std::min(static_cast<double>(w) / static_cast<double>(SheetWidth()),
                              static_cast<double>(h) / static_cast<double>(SheetHeight()));
    const int cellW = static_cast<int>(paper_.labelWidth * s),
              cellH = static_cast<int>(paper_.labelHeight * s);
    const Json::Value page = item.Page();  // pages are held as text: expanded once per tile
    // Cells fill row by row, left to right, and stop after the page's records; the rest stay
    // kTileEmptyCell grey. One cell surface is reused and cleared for each record.
    const int records = PageRecordCount(page);
    const int columns = std::max(1, paper_.columns), rows = std::max(1, paper_.rows);
    if (cellW > 0 && cellH > 0) {
        CDC cell(cellW, cellH);
        int k = 0;
        for (int row = 0; row < rows && k < records; ++row) {
            for (int col = 0; col < columns && k < records; ++col, ++k) {
                cell.FillSolidRect(RECT{0, 0, cellW, cellH}, kTileEmptyCell);
                DrawCell(&cell, s, page, k);
                // Example: margin 10, label 500, gap 20, s 0.4, column 1: (520 + 10) times 0.4 =
                // 212.
                const int x = RoundHalfAway(
                    (static_cast<double>(paper_.labelWidth + paper_.columnGap) * col + paper_.marginLeft) *
                    s);
                const int y = RoundHalfAway(
                    (static_cast<double>(paper_.labelHeight + paper_.rowGap) * row + paper_.marginTop) * s);
                content->BitBlt(x, y, cellW, cellH, &cell, 0, 0);
            }
        }
    }

    content->SelectFont(tileFont_);
    // The record's copy count times copies_, drawn 20 pixels inside the bottom right; the "i / n"
    // position goes 20 pixels inside the top right.
    const std::u16string copies = Number(static_cast<long long>(GetRecordCopies(page)) * copies_);
    SIZE ext = content->GetTextExtent(copies.c_str(), static_cast<int>(copies.size()));
    DrawHaloText(content.get(), w - 20 - ext.cx, h - 20 - ext.cy, win::RGB(0, 0, 0), copies);
    const std::u16string position = Number(index + 1) + u" / " + Number(static_cast<long long>(items.size()));
    ext = content->GetTextExtent(position.c_str(), static_cast<int>(position.size()));
    DrawHaloText(content.get(), w - 20 - ext.cx, 20, win::RGB(0, 0, 0), position);
    // A failed item shows its message outlined in red, a printed one the fixed text outlined in
    // green, both at the top left.
    if (item.status == PrintItem::kFailed)
        DrawHaloText(content.get(), 20, 20, kStatusFailedOutline, item.message);
    else if (item.status == PrintItem::kPrinted)
        DrawHaloText(content.get(), 20, 20, kStatusPrintedOutline, kTilePrinted);
    return content;
}

void UIBasePrint::DrawCell(CDC* cell, double s, const Json::Value& page, int k) {
    Gdiplus::Graphics* g = cell->GetGraphics();
    if (!g) return;
    const int cw = cell->GetWidth(), ch = cell->GetHeight();
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath clip;
    // The cell is clipped to the label's shape. Example: corner radius 30 units at s 0.4 gives 12,
    // so 24-pixel arcs, never wider than the cell; below 1 a plain rectangle.
    const int radius = RoundHalfAway(paper_.cornerRadius * s);
    if (radius < 1) {
        clip.AddRectangle(Gdiplus::Rect(0, 0, cw - 1, ch - 1));
    } else {
        const int d = std::min({2 * radius, cw - 1, ch - 1});
        const int right = cw - 1 - d, bottom = ch - 1 - d;
        clip.AddArc(0, 0, d, d, 180.0f, 90.0f);
        clip.AddArc(right, 0, d, d, 270.0f, 90.0f);
        clip.AddArc(right, bottom, d, d, 0.0f, 90.0f);
        clip.AddArc(0, bottom, d, d, 90.0f, 90.0f);
        clip.CloseFigure();
    }
    g->SetClip(&clip);

    // Textures 1 to 3 tile a bitmap over the cell. If a texture bitmap cannot be had, nothing is
    // filled and the grey cell shows through.
    const WORD texture = paper_.texture == 1   ? kBitmapTextureBox
                         : paper_.texture == 2 ? kBitmapTextureCloth
                         : paper_.texture == 3 ? kBitmapTextureWall
                                               : 0;
    Gdiplus::Bitmap* tile = texture ? LoadBitmapResource(texture) : nullptr;
    if (tile && tile->GetWidth() > 0 && tile->GetHeight() > 0) {
        const int tw = static_cast<int>(tile->GetWidth()), th = static_cast<int>(tile->GetHeight());
        for (int y = 0; y < ch; y += th)
            for (int x = 0; x < cw; x += tw) g->DrawImage(tile, x, y, tw, th);
    } else if (!texture) {
        // Without a texture the paper's background is used, or white when it has no colour.
        const COLORREF bg =
            win::IsNoColor(paper_.backgroundColor) ? win::RGB(255, 255, 255) : paper_.backgroundColor;
        Gdiplus::SolidBrush brush(Opaque(bg));
        g->FillRectangle(&brush, 0, 0, cw, ch);
    }
    for (auto& [id, e] : elements_) DrawBoundElement(*g, e.get(), s, page, k);
    g->ResetClip();
}

bool UIBasePrint::BoundValue(const std::u16string& field, const std::u16string& format, int formatType,
                             bool humanReadable, const Json::Value& page, int k, const std::u16string& own,
                             std::u16string& out) const {
    // With a format, and a field other than the copies fields, the formatter alone decides the
    // value and the result.
    if (!format.empty() && !IsPseudoCopies(field))
        return FormatFieldValueAt(humanReadable, formatType, format.c_str(), field.c_str(), page,
                                  static_cast<unsigned>(k), out);
    std::string utf8;
    if (GetRecordItemText(page, k, field.c_str(), utf8)) {
        out = Utf8StringToWide(utf8);
        return true;
    }
    // No record text: the element's own content is used only when defaults are printed; otherwise
    // the element is left out.
    if (!printDefaultValues_) return false;
    out = own;
    return true;
}

std::shared_ptr<Gdiplus::Bitmap> UIBasePrint::BoundImage(const std::string& base64) {
    // Empty text gives no image and is not cached.
    if (base64.empty()) return nullptr;
    if (auto* cached = imageCache_.Find(base64)) return *cached;
    std::vector<char> bytes;
    std::shared_ptr<Gdiplus::Bitmap> bitmap;
    if (Base64Decode(bytes, base64.data(), static_cast<int>(base64.size())) && !bytes.empty()) {
        bitmap.reset(Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size()));
        if (bitmap && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) bitmap.reset();
    }
    // Undecodable texts are remembered too (as nothing), so a bad value is not decoded per paint.
    const size_t cost = base64.size() + (bitmap ? size_t{bitmap->GetWidth()} * bitmap->GetHeight() * 4 : 0);
    return *imageCache_.Put(base64, bitmap, cost);
}

void UIBasePrint::DrawBoundElement(Gdiplus::Graphics& g, DElement* e, double s, const Json::Value& page,
                                   int k) {
    // The elements are shared by all records, so each bound one is overwritten with record k's
    // value before it draws.
    const float scale = static_cast<float>(s);
    std::u16string value;
    // The value a bound text or code shows for record k; false (the element left out) for none or
    // an empty one.
    auto valueOf = [&](const std::u16string& field, const std::u16string& format, int formatType,
                       bool human) {
        return BoundValue(field, format, formatType, human, page, k, ownContent_[e->id], value) &&
               !value.empty();
    };
    switch (e->type) {
        case kElementImage: {
            auto* im = static_cast<DImage*>(e);
            if (!im->printable) return;
            if (!im->dataSource.empty()) {
                std::string text;
                std::shared_ptr<Gdiplus::Bitmap> bound;
                if (GetRecordItemText(page, k, im->dataSource.c_str(), text)) bound = BoundImage(text);
                // No record text, or text that does not decode, brings back the picture the label
                // was loaded with.
                im->bitmap = bound ? bound : ownImage_[im->id];
            }
            im->Draw(g, false, scale);
            return;
        }
        case kElementSingleLine:
        case kElementMultiLine: {
            auto* t = static_cast<DLabel*>(e);
            if (!t->printable) return;
            if (!t->dataSource.empty()) {
                // Texts use the human-readable formatting and codes do not; an empty or missing
                // value leaves the element out of this cell.
                if (!valueOf(t->dataSource, t->format, t->formatType, true)) return;
                t->SetText(value.c_str());
            }
            t->Draw(g, false, scale);
            return;
        }
        case kElementBarcode2D: {
            auto* q = static_cast<DBarcode2D*>(e);
            if (!q->printable) return;
            if (!q->dataSource.empty()) {
                if (!valueOf(q->dataSource, q->format, q->formatType, false)) return;
                q->SetBoundContent(value.c_str());
            }
            q->Draw(g, false, scale);
            return;
        }
        case kElementBarcode: {
            auto* b = static_cast<DBarcode*>(e);
            if (!b->printFlag) return;
            if (!b->dataSource.empty()) {
                // A barcode value must also pass the symbology and check-digit test, or the
                // barcode is left out of this cell.
                if (!valueOf(b->dataSource, b->format, b->formatType, false) ||
                    !IsValidBarcodeText(b->autoCheckDigit, b->symbology.c_str(), value.c_str()))
                    return;
                b->SetBoundContent(value.c_str());
            }
            b->Draw(g, false, scale);
            return;
        }
        case kElementGrid: {
            auto* grid = static_cast<DGrid*>(e);
            if (!grid->printable) return;
            std::string json;
            // Without a bound row list the grid gets an empty one, so rows from a previous record
            // do not stay in it.
            if (grid->dataSource.empty() || !GetRecordItemJson(page, k, grid->dataSource.c_str(), json))
                json = "[]";
            grid->SetDataJson(json);
            grid->Draw(g, false, scale);
            return;
        }
        default:
            // Other element types have no binding and draw as they were loaded.
            e->Draw(g, false, scale);
    }
}

}  // namespace tarnok
