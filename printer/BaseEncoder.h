#pragma once
// The printer-language encoder: the print context builds one per send, feeds
// it every visible element of every label cell and copies the bytes out. Each
// language decides per element between a native command and a downloaded
// graphic; the layout rules they share (page size, rotated origin, outline
// boxes, the diamond outline, table borders, grid cells) live here so that
// every language lays a label out the same way.

#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "printer/Raster.h"

namespace tarnok {

class KPaper;
class RfidSpec;
class KElement;
class KLine;
class KBox;
class KEllipse;
class KLabel;
class KImage;
class KTable;
class KBarcode;
class KBarcode2D;
class KDiamond;
class KPath;
class KWordArt;
class KGrid;
struct GraphicFamily;
struct GraphicRequest;
struct Graphic;

// Why an element is missing from the job.
enum class UnwrittenReason {
    NoGraphic,            // the raster or its graphic could not be produced
    UnknownSymbology,     // no command and no graphic for this symbology
    ContentNotEncodable,  // the content cannot reach the printer without loss
    NotSupported,         // the language has no way to print this element
};

// One element the encoder could not write. The print context fails the send
// on any of these: a label is never reported printed without part of it.
struct UnwrittenElement {
    int elementType = 0;  // print-side class code (KElementType)
    UnwrittenReason reason = UnwrittenReason::NoGraphic;
    std::string detail;  // UTF-8, e.g. the symbology name; may be empty
};

// One straight border of a table or a grid, in dots, before mapping.
struct BorderSegment {
    int x = 0, y = 0;
    int length = 0;
    bool vertical = false;
};

// One header or data cell text of a grid, in dots, before mapping. The text is
// rasterised into width x height with the grid's font, single line, centred
// vertically; the header is centred horizontally, data cells follow the
// column's alignment.
struct GridCellText {
    int x = 0, y = 0;           // the cell's top-left corner
    int width = 0, height = 0;  // column width x (row height - pen)
    int hAlign = 1;             // 0 left, 1 centre, 2 right
    bool header = false;
    std::u16string text;
};

class BaseEncoder {
public:
    BaseEncoder(const KPaper* paper, int copies, int fullSetup);
    virtual ~BaseEncoder();
    BaseEncoder(const BaseEncoder&) = delete;
    BaseEncoder& operator=(const BaseEncoder&) = delete;

    // In the order the print context calls them.
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void DrawLine(KLine* line) = 0;
    virtual void DrawBox(KBox* box) = 0;
    virtual void DrawEllipse(KEllipse* ellipse) = 0;
    virtual void DrawText(KLabel* label) = 0;
    virtual void DrawImage(KImage* image) = 0;
    virtual void DrawTable(KTable* table) = 0;
    virtual void DrawBarcode1D(KBarcode* barcode) = 0;
    virtual void DrawBarcode2D(KBarcode2D* barcode) = 0;
    virtual void DrawDiamond(KDiamond* diamond) = 0;
    virtual void DrawPath(KPath* path) = 0;
    virtual void DrawWordArt(KWordArt* wordArt) = 0;
    virtual void DrawGrid(KGrid* grid) = 0;
    // Right after Begin, only when the label's RFID value could be evaluated;
    // value is UTF-8 or hex text. Only the languages with RFID override it.
    virtual void WriteRfid(const RfidSpec* spec, const std::string& value) {}
    // Replaces out with the encoded bytes.
    virtual void GetOutput(std::vector<char>& out) = 0;

    // Calls the draw operation that the element's class code selects; false
    // for a code that has no draw operation (the paper, unknown codes).
    bool DrawElement(KElement* element);

    // Label dots to printer dots on the rotated page (Begin sets the origin).
    void MapPoint(win::POINT& p) const;
    win::POINT Mapped(int x, int y) const {
        win::POINT p{x, y};
        MapPoint(p);
        return p;
    }

    // Elements left out of the job, in drawing order.
    const std::vector<UnwrittenElement>& Unwritten() const { return unwritten; }

    // The page rotation that a paper rotation gives: 90, 180 or 270, else 0.
    static int PageRotation(int paperRotation);

    const KPaper* paper = nullptr;
    int copies = 1;
    int rotation = 0;
    int originX = 0, originY = 0;
    int fullSetup = 0;
    // The whole sheet in dots; SetUpPage fills them.
    int sheetWidth = 0, sheetHeight = 0;

protected:
    // Every Begin calls this: the sheet size in dots and the rotated origin.
    void SetUpPage();
    // The sheet size from the paper's dot fields, or (tenths) its tenth-of-a-
    // millimetre fields; rows and columns below 1 count as 1.
    void SheetSize(bool tenths, int& width, int& height) const;
    // (element angle + page rotation) mod 360, in 0..359.
    int TurnAngle(int elementAngle) const;

    // Records an element the job goes without.
    void ReportUnwritten(const KElement* element, UnwrittenReason reason, std::string detail = {});
    void ReportUnwritten(int elementType, UnwrittenReason reason, std::string detail = {});

    // A rectangle or ellipse outline with the pen centred on the edge, mapped:
    // top-left of the mapped corners, width and height as their differences.
    struct OutlineBox {
        int x = 0, y = 0, width = 0, height = 0;
    };
    OutlineBox PenCentredOutline(int x, int y, int width, int height, int pen, bool map = true) const;

    // The closed five-point outline of a diamond of width x height.
    static void DiamondPoints(int width, int height, win::POINT points[5]);

    // The borders of a table (top, left, then each unmerged cell's bottom and
    // right border), in drawing order. In dots, or with tenths in tenths of a
    // millimetre (the millimetre languages).
    static void ForEachTableBorder(const KTable& table,
                                   const std::function<void(const BorderSegment&)>& border,
                                   bool tenths = false);

    // The grid's borders and cell texts in drawing order: outer borders, the
    // header row, then each data row. Nothing for a grid without columns or
    // with a total weight of 0 or less; empty texts are not handed out. With
    // tenths every length (cell boxes included) is in tenths of a millimetre.
    static void ForEachGridPart(const KGrid& grid, const std::function<void(const BorderSegment&)>& border,
                                const std::function<void(const GridCellText&)>& text, bool tenths = false);

    // A grid cell text through a language's graphic chain: RasterizeText with
    // the grid's font, single line, no auto size, not reversed, no fill.
    static bool GraphicFromGridText(const GraphicFamily& family, const KGrid& grid, const GridCellText& cell,
                                    const GraphicRequest& request, Graphic& out);

    // Word art as the element draws itself, at (0, 0), unturned, black on
    // white in its box (RasterizeWordArt); null for an empty text or box.
    static BitmapPtr RasterizeWordArt(const KWordArt& wordArt);
    // An icon path's points for RasterizePath (its own coordinates, which the
    // rasteriser stretches over the element's box).
    static std::vector<RasterPathPoint> PathPoints(const KPath& path);

    // Content for a printer that takes the system ANSI code page: false when a
    // character would be lost (the element then prints as a graphic or fails).
    static bool ToAnsiLossless(const std::u16string& text, std::string& out);

private:
    std::vector<UnwrittenElement> unwritten;
};

}  // namespace tarnok
