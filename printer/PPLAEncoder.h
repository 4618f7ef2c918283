#pragma once
// PPLA in metric mode: one record per field, positions and sizes in tenths of a
// millimetre, rows counted from the bottom of the sheet, each field placed by
// its lower-left corner. Solid straight lines, plain rectangles, the 1-D codes
// of the symbology table and QR codes are written natively; everything else is
// rasterised at the printer's dot pitch and downloaded as a PCX graphic.

#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "printer/BaseEncoder.h"

namespace tarnok {

class PPLAEncoder : public BaseEncoder {
public:
    PPLAEncoder(const KPaper* paper, int copies, int fullSetup);

    void Begin() override;
    void End() override;
    void DrawLine(KLine* line) override;
    void DrawBox(KBox* box) override;
    void DrawEllipse(KEllipse* ellipse) override;
    void DrawText(KLabel* label) override;
    void DrawImage(KImage* image) override;
    void DrawTable(KTable* table) override;
    void DrawBarcode1D(KBarcode* barcode) override;
    void DrawBarcode2D(KBarcode2D* barcode) override;
    void DrawDiamond(KDiamond* diamond) override;
    void DrawPath(KPath* path) override;
    void DrawWordArt(KWordArt* wordArt) override;
    void DrawGrid(KGrid* grid) override;
    void GetOutput(std::vector<char>& out) override;

    // Downloads a PCX graphic as IMG<n> and places it with its lower-left
    // corner at (column, row).
    void StoreGraphic(int column, int row, const std::vector<char>& pcxBytes);

    // The 1-D symbology character with the text hidden, or 0 when the language
    // has no command for the symbology.
    static char SymbologyCharacter(const std::u16string& symbology, bool checkDigit);
    // 0..9 the digit, 10..last 'A' onwards, anything else "1".
    static char SizeCharacter(int value, int last);

    // SOH, STX, LF, CR, ESC.
    char controlBytes[5];
    int imageCounter = 0;
    int pageWidth10 = 0, pageHeight10 = 0;
    std::vector<char> setupBuffer, formatHeader, body;

private:
    enum Control { SOH, STX, LF, CR, ESC };
    void Line(std::vector<char>& buffer, const std::string& text);

    // Tenths of a millimetre and printer dots at the paper's resolution.
    int Dpi() const;
    int Tenths(int dots) const;
    int Dots(int tenths) const;
    // The cell offset in tenths of an element whose dot position carries the
    // cell offset and whose tenths do not.
    win::POINT CellOffset(int x10, int xDots, int y10, int yDots) const;

    // Lines with the solid record's geometry: a horizontal line covers the
    // rows from `row` upwards by the pen, a vertical line the columns from
    // `column` rightwards and the rows from `row` upwards by its length.
    // Dashed lines are rasterised there instead.
    // The line, table or grid drawing the rule is reported when it fails.
    void Rule(bool vertical, int row, int column, int length, int pen, int penDots, int dashStyle,
              const KElement* owner);
    void HorizontalLine(int row, int column, int length, int pen, int penDots, int dashStyle,
                        const KElement* owner) {
        Rule(false, row, column, length, pen, penDots, dashStyle, owner);
    }
    void VerticalLine(int row, int column, int length, int pen, int penDots, int dashStyle,
                      const KElement* owner) {
        Rule(true, row, column, length, pen, penDots, dashStyle, owner);
    }
    // Makes (with `make`, from `request`) and stores the graphic of an element
    // whose top-left is (left, top) tenths. A graphic reaching past the
    // sheet's left edge is made again cut at the edge, and placed there: the
    // record cannot hold a column left of it, where nothing prints anyway.
    // The element is reported when there is no graphic or no place on the
    // sheet for it.
    using MakeGraphic = std::function<bool(const GraphicRequest&, Graphic&)>;
    void PlaceGraphic(const GraphicRequest& request, const MakeGraphic& make, int left, int top,
                      const KElement* element);
    // The same for a graphic already made (ok false: none came).
    void PlaceGraphic(bool ok, Graphic& graphic, const GraphicRequest& request, const MakeGraphic& make,
                      int left, int top, const KElement* element);
    // Makes the graphic whose pivot is `pivot` tenths from the sheet's left
    // edge again, cut at that edge; true, with graphic replaced, when what is
    // left starts at the edge (false: wholly left of it, or no graphic).
    bool CutAtLeftEdge(int pivot, const GraphicRequest& request, const MakeGraphic& make, Graphic& graphic);
    // The element's top-left in tenths on the sheet (its cell offset added).
    template <class Element>
    win::POINT TopLeft(const Element& element) const;
    // An element through the graphic chain at its own angle, placed at its
    // top-left.
    template <class Element>
    void PlaceElement(const Element& element);
    // False (and the element reported) when the record cannot hold the position.
    bool StoreAt(int column, int row, const Graphic& graphic, const KElement* element);
};

}  // namespace tarnok
