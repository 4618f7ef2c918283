#pragma once
// The designer's element base: every kind of label element derives from
// DElement and keeps its geometry in hundredths of a millimetre. Also the
// rubber-band DSelect, the handle-hit record DHitInfo and the shared barcode
// symbol DPathInfo, plus the geometry and pen helpers the element kinds share.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/DElementFacets.h"
#include "platform/win/WinTypes.h"

namespace Gdiplus {
class Graphics;
class Pen;
class Brush;
class Bitmap;
class GraphicsPath;
}  // namespace Gdiplus

namespace tarnok {

using win::COLORREF;
using win::LOGFONTW;
using win::POINT;
using win::RECT;

class DPaper;
class DElement;

// Type codes of the document model, the drawing tools and the undo snapshot.
enum DElementType : int {
    kElementSelect = 0,
    kElementLine = 1,
    kElementImage = 2,
    kElementSingleLine = 3,
    kElementMultiLine = 4,
    kElementEllipse = 5,
    kElementBox = 6,
    kElementTable = 7,
    kElementBarcode2D = 8,
    kElementBarcode = 9,
    kElementDiamond = 10,
    kElementPath = 11,
    kElementWordArt = 12,
    kElementVariable = 13,
    kElementGrid = 14,
};

// Handle kinds of DHitInfo::kind.
enum DHandleKind : int {
    kHandleNone = -1,
    kHandleTopLeft = 0,
    kHandleTop = 1,
    kHandleTopRight = 2,
    kHandleRight = 3,
    kHandleBottomRight = 4,
    kHandleBottom = 5,
    kHandleBottomLeft = 6,
    kHandleLeft = 7,
    kHandleLineEnd = 8,
    kHandleTableRow = 9,
    kHandleTableColumn = 10,
};

struct DHitInfo {
    int kind = kHandleNone;
    int index = 0;
    int subIndex = 0;
    DElement* element = nullptr;
    RECT rect;

    // Fills the record; with beginResize the element's BeginResize gets rect.
    void Set(int kind, int index, int subIndex, const RECT& rect, DElement* element, bool beginResize);
};

// The canvas's element map: keyed by id, so iteration (drawing, snapshots) is in
// ascending id order. The map owns its elements.
using DElementMap = std::map<int, std::unique_ptr<DElement>>;

class DElement {
public:
    int type;
    DPaper* paper;  // not owned
    int id;
    int selectionOrder = 0;
    uint8_t printable = 1;
    int angle = 0;
    int x = 0;
    int y = 0;

    virtual void BeginResize(const RECT& rect);
    virtual void EndResize(const RECT& startRect);
    virtual void DrawHandle(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, int x, int y,
                            int radius) const;
    void DrawHandleAt(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, POINT p,
                      int radius) const;
    virtual ~DElement();
    virtual bool IsDataBound() const;
    virtual std::u16string GetTypeName() const;
    // The page area the rotated element covers.
    void GetBounds(RECT* out) const;
    // The unrotated rectangle.
    virtual void GetRect(RECT* out) const;
    virtual void SetRect(const RECT* rect);
    virtual bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize);
    virtual void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy,
                                bool shift, const RECT& startRect);
    virtual bool Contains(const POINT& p, float scale) const;
    virtual void Offset(int dx, int dy);
    virtual void Draw(Gdiplus::Graphics& g, bool selected, float scale) const;
    virtual void DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                             float scale) const;

    RECT Rect() const {
        RECT r;
        GetRect(&r);
        return r;
    }
    RECT Bounds() const {
        RECT r;
        GetBounds(&r);
        return r;
    }
    // The paper's dpi, or 203 when there is no usable paper (keeps every
    // tolerance and conversion finite).
    int Dpi() const;

protected:
    // Takes the next id from the paper.
    DElement(DPaper* paper, int type);
    // Keeps the id (undo snapshots).
    DElement(const DElement&) = default;
    // Copy with a given id (duplicates).
    DElement(const DElement& other, int newId);
    DElement& operator=(const DElement&) = default;

    // Base handle test over the eight box handles of GetRect.
    bool HitTestBoxHandles(const POINT& p, DHitInfo* out, float zoom, bool beginResize);
};

// The rubber band of the select tool (type 0): never stored, never snapshotted.
class DSelect : public DElement {
public:
    int width = 0;
    int height = 0;

    DSelect(DPaper* paper, POINT a, POINT b);
    void GetRect(RECT* out) const override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

// A barcode element's generated symbol. Immutable once built; elements share it.
class DPathInfo {
public:
    int columns = 0;
    int rows = 0;
    std::unique_ptr<Gdiplus::GraphicsPath> path;  // one rectangle per dark module or bar

    DPathInfo();
    ~DPathInfo();
    DPathInfo(const DPathInfo&) = delete;
    DPathInfo& operator=(const DPathInfo&) = delete;
    bool IsEmpty() const;
};

// ---- shared geometry ----

struct PointD {
    double x = 0;
    double y = 0;
};

// The GDI+ rotation of a point about a centre; positive angles turn clockwise on
// the y-down page.
PointD RotatePoint(double px, double py, double cx, double cy, double angleDegrees);
// Integer rotation about the origin, results rounded to whole units.
POINT RotateIntPoint(int px, int py, int angleDegrees);
// Handle tolerance: 3 screen pixels in units at the zoom and dpi.
double HandleTolerance(float zoom, int dpi, double pixels = 3.0);
// Units to pixels, rounded half away from zero.
int ScaleRound(double units, float scale);
// Any value with the top bit set (a negative COLORREF) means "no colour".
inline bool IsNoneColor(COLORREF c) { return static_cast<int32_t>(c) < 0; }

// Applies the base corner re-anchoring of a rotated element: the new rectangle
// is shifted, size kept, so that the corner opposite the dragged handle stays
// where it was on the page.
void ReanchorRotated(RECT& r, const RECT& startRect, int angle);

// Default font of text, grid, word art and serial elements: 9 points, "宋体".
LOGFONTW DefaultModelFont();

}  // namespace tarnok
