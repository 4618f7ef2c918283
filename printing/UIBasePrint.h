#pragma once
// The print dialog's page list: a toolkit control that holds the label to print
// (its bytes, the bindings analysed by PrintPageList, and the designer elements
// decoded for drawing) and shows the pages as a vertical list of tiles with its
// own scroll bar. Only the visible tiles are drawn; their pictures and the bound
// images they decode are kept in bounded LRU caches.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DElement.h"
#include "core/DPaper.h"
#include "printing/LruCache.h"
#include "printing/PrintData.h"
#include "ui/UIControl.h"

namespace Gdiplus {
class Bitmap;
class GraphicsPath;
}  // namespace Gdiplus

namespace tarnok {

// Artwork of the page list (BITMAP resources of printing/resources).
constexpr WORD kBitmapTextureWall = 12518;
constexpr WORD kBitmapTextureBox = 12519;
constexpr WORD kBitmapTextureCloth = 12520;
constexpr WORD kBitmapDownArrowOff = 12521;
constexpr WORD kBitmapDownArrow = 12522;
constexpr WORD kBitmapThumb = 12525;
constexpr WORD kBitmapThumbDragged = 12526;
constexpr WORD kBitmapTileFrame = 12527;
constexpr WORD kBitmapUpArrowOff = 12528;
constexpr WORD kBitmapUpArrow = 12529;
constexpr WORD kBitmapUpArrowPressed = 12530;
constexpr WORD kBitmapTrack = 12531;
constexpr WORD kBitmapFitWidth = 12532;
constexpr WORD kBitmapFitPage = 12533;

// Colours of the page list.
constexpr COLORREF kPageListBackground = win::RGB(82, 86, 89);
constexpr COLORREF kTileEmptyCell = win::RGB(192, 192, 192);
constexpr COLORREF kStatusFailedOutline = win::RGB(255, 0, 0);
constexpr COLORREF kStatusPrintedOutline = win::RGB(0, 128, 0);

inline constexpr const char16_t* kTilePrinted = u"打印成功！";

// Makes sure the table of printing/resources is registered (before any bitmap of it is asked for).
void RegisterPrintingResources();

// Label geometry the page list accepts: a paper outside it is refused at load, so no tile
// divides by zero or asks for a sheet of absurd size.
// The sheet's counts have the reader's bound (vmq::BoundSheet).
constexpr int kMaxLabelUnits = 254000;  // 100 inches

class UIBasePrint : public UIControl {
public:
    static constexpr int kScrollBarWidth = 17;
    static constexpr int kTileMarginWidth = 10;
    static constexpr int kTileMarginHeight = 11;
    static constexpr int kScrollStep = 10;
    // Pressed parts.
    static constexpr int kPressNone = 0;
    static constexpr int kPressUp = 2;
    static constexpr int kPressDown = 4;
    static constexpr int kPressThumb = 6;
    // Budgets of the two caches.
    static constexpr size_t kTileCacheBytes = size_t{48} << 20;
    static constexpr size_t kImageCacheBytes = size_t{32} << 20;

    explicit UIBasePrint(UIBaseManager* manager);
    ~UIBasePrint() override;

    // ---- UIControl
    void Layout() override;
    void OnMouseDown(POINT* point) override;
    void OnMouseUp(POINT* point) override;
    void OnMouseMove(POINT* point) override;
    void OnDoubleClick(POINT* point) override;
    bool OnMouseWheel(int flags, int delta, POINT* point) override;
    void PaintContent(CDC* dc, RECT* rect) override;
    // ---- own virtual operations
    virtual int FirstVisibleItem() const;
    virtual int LastVisibleItem() const;
    virtual void ComputeTileSize();

    // ---- the label and its pages
    // Reset, then decodes the label: 0, or -1 (nothing kept) when the bytes are not a label or its
    // paper has no size or an absurd one.
    int LoadLabel(const uint8_t* bytes, size_t length);
    void Reset();
    void ClearItems();
    // The model: bindings, pages, loading of rows, form inputs.
    PrintPageList& Pages() { return pages_; }
    const PrintPageList& Pages() const { return pages_; }
    const DPaper& Paper() const { return paper_; }
    // Items or their statuses changed: forget their pictures, lay out and repaint.
    void ItemsChanged();
    // One item's status changed: only its picture is made again, and only when it is drawn.
    void ItemStatusChanged(int index);
    // Scrolls the list so that the tile of index is in view (to the top when it was not).
    void EnsureVisible(int index);

    void SetCopies(int n);
    int GetCopies() const { return copies_; }
    // True when the flag changed (the list then repaints).
    bool SetPrintDefaultValues(bool on);
    bool GetPrintDefaultValues() const { return printDefaultValues_; }
    bool IsFitWholePage() const { return fitWholePage_; }
    void SetFitWholePage(bool on);
    void SetOnDataItemDbClickListener(OnDataItemDbClickListener* l) { dbClickListener_ = l; }
    // The bound field names of the image, text, 1-D and 2-D elements in element order (duplicates
    // kept, out not emptied).
    void GetBoundFieldNames(std::vector<std::u16string>& out) const;

    // ---- geometry (relative to the control)
    int ItemIndexAt(POINT p) const;  // p in host coordinates
    int TileWidth() const { return tileWidth_; }
    int TileHeight() const { return tileHeight_; }
    int ContentTop() const { return contentTop_; }
    int ContentBottom() const { return contentBottom_; }
    const RECT& ListRect() const { return listRect_; }
    const RECT& FitButtonRect() const { return fitButton_; }
    const RECT& UpArrowRect() const { return upArrow_; }
    const RECT& DownArrowRect() const { return downArrow_; }
    const RECT& TrackRect() const { return track_; }
    const RECT& ThumbRect() const { return thumb_; }
    bool HasThumb() const { return hasThumb_; }
    int PressedPart() const { return pressed_; }
    // The x of tile index's left edge and its top, relative to the control.
    POINT TileOrigin(int index) const;

    void ScrollThumbBy(int dy);
    void ScrollDownStep() { ScrollThumbBy(kScrollStep); }
    void SyncScrollFromThumb();

    // Draws the text eight times in colour around (x, y), then in white at (x, y).
    static void DrawHaloText(CDC* dc, int x, int y, COLORREF colour, const std::u16string& text);

    // How many tile pictures were drawn (not taken from the cache): tests and benchmarks.
    int TilesRendered() const { return tilesRendered_; }
    size_t TileCacheBytes() const { return tileCache_.Cost(); }

private:
    struct TileKey {
        int index;
        int width;
        int height;
        bool operator<(const TileKey& o) const {
            return index != o.index   ? index < o.index
                   : width != o.width ? width < o.width
                                      : height < o.height;
        }
    };
    void PaintScrollBar(CDC* dc, const RECT& origin);
    void PaintItemTile(CDC* dc, const RECT& tile, int index);
    CDC* TileContent(int index, int width, int height);
    std::unique_ptr<CDC> RenderTileContent(int index, int width, int height);
    void DrawCell(CDC* cell, double scale, const Json::Value& page, int k);
    void DrawBoundElement(Gdiplus::Graphics& g, DElement* e, double scale, const Json::Value& page, int k);
    std::shared_ptr<Gdiplus::Bitmap> BoundImage(const std::string& base64);
    bool BoundValue(const std::u16string& field, const std::u16string& format, int formatType,
                    bool humanReadable, const Json::Value& page, int k, const std::u16string& own,
                    std::u16string& out) const;
    void FitThumb();
    void ForgetPictures();
    POINT Local(const POINT* p) const;
    long long SheetWidth() const;
    long long SheetHeight() const;

    PrintPageList pages_;
    int copies_ = 1;
    DPaper paper_;
    DElementMap elements_;
    std::list<std::shared_ptr<Gdiplus::Bitmap>> bitmaps_;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> paths_;
    // The elements' own contents and pictures, restored when a tile has no value for them.
    std::map<int, std::u16string> ownContent_;
    std::map<int, std::shared_ptr<Gdiplus::Bitmap>> ownImage_;
    int pressed_ = kPressNone;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    RECT fitButton_{};
    RECT upArrow_{};
    RECT downArrow_{};
    RECT track_{};
    RECT thumb_{};
    bool hasThumb_ = false;
    RECT dragThumb_{};
    POINT dragStart_{};
    LOGFONTW tileFont_;
    bool printDefaultValues_ = false;
    bool fitWholePage_ = true;
    RECT listRect_{};
    int contentLeft_ = 0;
    int contentRight_ = 0;
    int contentTop_ = 0;
    int contentBottom_ = 0;
    OnDataItemDbClickListener* dbClickListener_ = nullptr;
    LruCache<TileKey, std::unique_ptr<CDC>> tileCache_{kTileCacheBytes};
    LruCache<std::string, std::shared_ptr<Gdiplus::Bitmap>> imageCache_{kImageCacheBytes};
    int tilesRendered_ = 0;
};

}  // namespace tarnok
