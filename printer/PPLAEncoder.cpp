#include "printer/PPLAEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "barcode/BarcodeFront.h"
#include "core/TextHelpers.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "printer/EncoderCommon.h"
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

// Half away from zero, held inside the dot limit: a damaged label's lengths
// must not overflow on the way to a record field (which refuses them anyway).
int RoundHalfAway(double v) { return RoundDots(v); }

// Record fields are four digits wide: anything else would shift the fields
// after it and the printer would read a different record.
bool FitsField(int v) { return v >= 0 && v <= 9999; }

bool IsDashed(int dashStyle) { return dashStyle >= 1 && dashStyle <= 4; }

char RotationCharacter(int angle) {
    switch (((angle % 360) + 360) % 360) {
        case 90:
            return '2';
        case 180:
            return '3';
        case 270:
            return '4';
        default:
            return '1';
    }
}

struct SymbologyRow {
    const char16_t* name;
    char hidden;      // upper case when the text is shown
    char checkDigit;  // with an added check digit; 0: same as hidden
};

constexpr SymbologyRow kSymbologies[] = {
    {u"Codabar", 'i', 0},    {u"Code 39", 'a', 'h'},
    {u"Code 93", 'o', 0},    {u"Code 128", 'e', 0},
    {u"Code 128 A", 'e', 0}, {u"Code 128 B", 'e', 0},
    {u"Code 128 C", 'e', 0}, {u"EAN 8", 'g', 0},
    {u"EAN 13", 'f', 0},     {u"Interleaved 2 of 5", 'd', 'j'},
    {u"Plessey", 'k', 0},    {u"UPC A", 'b', 0},
    {u"UPC E", 'c', 0},      {u"Postnet", 'p', 0},
    {u"Telepen", 't', 0},
};

}  // namespace

PPLAEncoder::PPLAEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup), controlBytes{0x01, 0x02, 0x0A, 0x0D, 0x1B} {}

char PPLAEncoder::SymbologyCharacter(const std::u16string& symbology, bool checkDigit) {
    for (const SymbologyRow& row : kSymbologies)
        if (symbology == row.name) return checkDigit && row.checkDigit ? row.checkDigit : row.hidden;
    return 0;
}

char PPLAEncoder::SizeCharacter(int value, int last) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= last) return static_cast<char>('A' + (value - 10));
    return '1';
}

void PPLAEncoder::Line(std::vector<char>& buffer, const std::string& text) {
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(controlBytes[CR]);
    buffer.push_back(controlBytes[LF]);
}

int PPLAEncoder::Dpi() const { return paper && paper->dpi > 0 ? paper->dpi : 203; }
int PPLAEncoder::Tenths(int dots) const { return RoundHalfAway(dots * 254.0 / Dpi()); }
int PPLAEncoder::Dots(int tenths) const { return RoundHalfAway(static_cast<double>(tenths) * Dpi() / 254.0); }

win::POINT PPLAEncoder::CellOffset(int x10, int xDots, int y10, int yDots) const {
    if (!paper) return {0, 0};
    // The print context moves only the dot geometry; the cell it moved to is
    // the one whose dot offset is nearest to what the element's dots show.
    auto axis = [&](int v10, int vDots, int count, int stepDots, int marginDots, int step10, int margin10) {
        const long long moved = static_cast<long long>(vDots) - Dots(v10);
        const long long last = std::max(count, 1) - 1;
        // The distance to cell i falls and then rises with i, so the nearest
        // cell (the first of two as near) lies next to the exact quotient or
        // at an end: a damaged paper's count of cells is never walked.
        std::vector<long long> candidates = {0, last};
        if (stepDots != 0) {
            const double t = std::floor(static_cast<double>(moved - marginDots) / stepDots);
            const long long near =
                static_cast<long long>(std::clamp<double>(t, -1.0, static_cast<double>(last)));
            for (long long i = near - 1; i <= near + 2; ++i) candidates.push_back(std::clamp(i, 0LL, last));
        }
        std::sort(candidates.begin(), candidates.end());
        long long best = 0;
        long long bestDistance = -1;
        for (long long i : candidates) {
            const long long d = std::llabs(i * stepDots + marginDots - moved);
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
        // Not a cell of this paper (a caller placing elements itself): take
        // the dot offset as it is.
        if (bestDistance > 2 + Dpi() / 127)
            return Tenths(static_cast<int>(std::clamp<long long>(moved, -kMaxDots, kMaxDots)));
        return static_cast<int>(std::clamp<long long>(best * step10 + margin10, -kMaxDots, kMaxDots));
    };
    return {axis(x10, xDots, paper->columns, paper->columnGapDots + paper->labelWidthDots,
                 paper->marginLeftDots, paper->columnGap + paper->labelWidth, paper->marginLeft),
            axis(y10, yDots, paper->rows, paper->rowGapDots + paper->labelHeightDots, paper->marginTopDots,
                 paper->rowGap + paper->labelHeight, paper->marginTop)};
}

void PPLAEncoder::Begin() {
    SetUpPage();
    int width = 0, height = 0;
    SheetSize(true, width, height);
    imageCounter = 0;
    const bool turned = rotation == 90 || rotation == 270;
    pageWidth10 = turned ? height : width;
    pageHeight10 = turned ? width : height;
    setupBuffer.clear();
    formatHeader.clear();
    body.clear();
    char buf[32];
    const std::string stx(1, controlBytes[STX]);
    Line(setupBuffer, stx + "m");
    Line(setupBuffer, stx + "KI70");
    std::snprintf(buf, sizeof buf, "V%d", 0);
    Line(setupBuffer, stx + buf);
    if (pageHeight10 > 0) {
        std::snprintf(buf, sizeof buf, "M%04d", pageHeight10);
        Line(setupBuffer, stx + buf);
    }
    if (pageWidth10 > 0) {
        std::snprintf(buf, sizeof buf, "KW%04d", pageWidth10);
        Line(setupBuffer, stx + buf);
    }
    Line(setupBuffer, stx + "xAG" + "*");
    Line(setupBuffer, stx + "qB");
    std::snprintf(buf, sizeof buf, "H%02d", 8);
    Line(formatHeader, buf);
}

void PPLAEncoder::End() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "D%d%d", 1, 1);
    Line(formatHeader, buf);
    std::snprintf(buf, sizeof buf, "^%02d", 1);
    Line(body, buf);
    std::snprintf(buf, sizeof buf, "Q%04d", std::max(copies, 1));
    Line(body, buf);
    Line(body, "E");
}

void PPLAEncoder::GetOutput(std::vector<char>& out) {
    out.clear();
    out.insert(out.end(), setupBuffer.begin(), setupBuffer.end());
    out.push_back(controlBytes[SOH]);
    out.push_back('D');
    out.push_back(controlBytes[CR]);
    out.push_back(controlBytes[LF]);
    out.push_back(controlBytes[STX]);
    out.push_back('L');
    out.push_back(controlBytes[CR]);
    out.push_back(controlBytes[LF]);
    out.insert(out.end(), formatHeader.begin(), formatHeader.end());
    out.insert(out.end(), body.begin(), body.end());
}

void PPLAEncoder::StoreGraphic(int column, int row, const std::vector<char>& pcxBytes) {
    ++imageCounter;
    char name[32];
    std::snprintf(name, sizeof name, "IMG%d", imageCounter);
    setupBuffer.push_back(controlBytes[STX]);
    setupBuffer.insert(setupBuffer.end(), {'I', 'A', 'P'});
    setupBuffer.insert(setupBuffer.end(), name, name + std::char_traits<char>::length(name));
    setupBuffer.push_back(controlBytes[CR]);
    setupBuffer.insert(setupBuffer.end(), pcxBytes.begin(), pcxBytes.end());
    char record[64];
    std::snprintf(record, sizeof record, "1Y11000%04d%04d%s", row, column, name);
    Line(body, record);
}

bool PPLAEncoder::StoreAt(int column, int row, const Graphic& graphic, const KElement* element) {
    if (!FitsField(column) || !FitsField(row)) {
        ReportUnwritten(element, UnwrittenReason::OutsideSheet);
        return false;
    }
    StoreGraphic(column, row, graphic.bytes);
    return true;
}

void PPLAEncoder::PlaceGraphic(const GraphicRequest& request, const MakeGraphic& make, int left, int top,
                               const KElement* element) {
    Graphic g;
    const bool ok = make(request, g);
    PlaceGraphic(ok, g, request, make, left, top, element);
}

void PPLAEncoder::PlaceGraphic(bool ok, Graphic& graphic, const GraphicRequest& request,
                               const MakeGraphic& make, int left, int top, const KElement* element) {
    if (!ok) {
        ReportUnwritten(element, UnwrittenReason::NoGraphic);
        return;
    }
    // The record places the raster by its lower-left corner.
    int column = left + Tenths(graphic.offset.x);
    if (column < 0 && CutAtLeftEdge(left, request, make, graphic)) column = 0;
    const int row = pageHeight10 - (top + Tenths(graphic.offset.y + graphic.height));
    StoreAt(column, row, graphic, element);
}

bool PPLAEncoder::CutAtLeftEdge(int pivot, const GraphicRequest& request, const MakeGraphic& make,
                                Graphic& graphic) {
    GraphicRequest cut = request;
    cut.position.x = Dots(pivot);
    cut.cutAtLeftEdge = true;
    Graphic inside;
    // Cut, the graphic starts at the edge; wholly left of it, it stays as it was.
    if (!make(cut, inside) || cut.position.x + inside.offset.x < 0) return false;
    graphic = std::move(inside);
    return true;
}

template <class Element>
win::POINT PPLAEncoder::TopLeft(const Element& element) const {
    const win::POINT cell = CellOffset(element.x, element.xDots, element.y, element.yDots);
    return {element.x + cell.x, element.y + cell.y};
}

template <class Element>
void PPLAEncoder::PlaceElement(const Element& element) {
    const win::POINT at = TopLeft(element);
    PlaceGraphic(
        Turned(element.angle),
        [&](const GraphicRequest& request, Graphic& g) {
            return GraphicOf(kPcxGraphics, element, request, g);
        },
        at.x, at.y, &element);
}

void PPLAEncoder::Rule(bool vertical, int row, int column, int length, int pen, int penDots, int dashStyle,
                       const KElement* owner) {
    if (length <= 0) return;
    if (IsDashed(dashStyle)) {
        const MakeGraphic make = [&](const GraphicRequest& request, Graphic& g) {
            return RuleGraphic(kPcxGraphics, vertical, Dots(length), penDots, dashStyle, request, g);
        };
        Graphic g;
        if (!make({}, g)) {
            ReportUnwritten(owner, UnwrittenReason::NoGraphic);
            return;
        }
        if (column < 0 && CutAtLeftEdge(column, {}, make, g)) column = 0;
        StoreAt(column, row, g, owner);
        return;
    }
    if (!FitsField(row) || !FitsField(column) || !FitsField(length) || !FitsField(pen)) {
        ReportUnwritten(owner, UnwrittenReason::OutsideSheet);
        return;
    }
    // The record takes the rule's width, then its height.
    char record[64];
    std::snprintf(record, sizeof record, "1X11000%04d%04dl%04d%04d", row, column, vertical ? pen : length,
                  vertical ? length : pen);
    Line(body, "A2");
    Line(body, record);
    Line(body, "A1");
}

void PPLAEncoder::DrawLine(KLine* line) {
    const win::POINT cell = CellOffset(line->x, line->xDots, line->y, line->yDots);
    const int x1 = line->x + cell.x, y1 = line->y + cell.y, x2 = line->x2 + cell.x, y2 = line->y2 + cell.y;
    if (x1 == x2 && y1 != y2) {
        VerticalLine(pageHeight10 - std::max(y1, y2), x1, std::abs(y1 - y2), line->lineWidth,
                     line->lineWidthDots, line->dashStyle, line);
        return;
    }
    if (y1 == y2 && x1 != x2) {
        HorizontalLine(pageHeight10 - y1, std::min(x1, x2), std::abs(x1 - x2), line->lineWidth,
                       line->lineWidthDots, line->dashStyle, line);
        return;
    }
    // A slanted line, rasterised from its dots; a line that is only a point
    // has nothing to print.
    if (line->xDots == line->x2Dots && line->yDots == line->y2Dots) return;
    const MakeGraphic make = [&](const GraphicRequest& request, Graphic& g) {
        return LineGraphic(kPcxGraphics, line->xDots, line->yDots, line->x2Dots, line->y2Dots,
                           line->lineWidthDots, line->dashStyle, request, g);
    };
    Graphic g;
    if (!make({}, g)) {
        ReportUnwritten(line, UnwrittenReason::NoGraphic);
        return;
    }
    int column = std::min(x1, x2);
    if (column < 0 && CutAtLeftEdge(column, {}, make, g)) column = 0;
    StoreAt(column, pageHeight10 - std::max(y1, y2), g, line);
}

void PPLAEncoder::DrawBox(KBox* box) {
    const win::POINT at = TopLeft(*box);
    const int x = at.x, y = at.y;
    // The native box is hollow and solid: a fill or a dash needs the graphic.
    if (box->cornerRadius <= 0 && box->angle % 360 == 0 && !IsDashed(box->dashStyle) && box->fillColor < 0) {
        const int row = pageHeight10 - y - box->height;
        if (!FitsField(row) || !FitsField(x) || !FitsField(box->width) || !FitsField(box->height) ||
            !FitsField(box->lineWidth)) {
            ReportUnwritten(box, UnwrittenReason::OutsideSheet);
            return;
        }
        char record[64];
        std::snprintf(record, sizeof record, "1X11000%04d%04db%04d%04d%04d%04d", row, x, box->width,
                      box->height, box->lineWidth, box->lineWidth);
        Line(body, record);
        Line(body, "A1");
        return;
    }
    PlaceElement(*box);
}

void PPLAEncoder::DrawEllipse(KEllipse* ellipse) { PlaceElement(*ellipse); }

void PPLAEncoder::DrawText(KLabel* label) {
    const win::POINT at = TopLeft(*label);
    const MakeGraphic make = [&](const GraphicRequest& request, Graphic& g) {
        return GraphicOf(kPcxGraphics, *label, request, g);
    };
    const GraphicRequest request = Turned(label->angle);
    Graphic g;
    const bool ok = make(request, g);
    if (!ok && !HasInk(label->text)) return;
    PlaceGraphic(ok, g, request, make, at.x, at.y, label);
}

void PPLAEncoder::DrawImage(KImage* image) {
    if (image->ShownBytes().empty()) return;
    PlaceElement(*image);
}

void PPLAEncoder::DrawTable(KTable* table) {
    const win::POINT at = TopLeft(*table);
    const int x = at.x, y = at.y;
    const int rows = std::min<int>(table->rows, static_cast<int>(table->rowHeights.size()));
    const int columns = std::min<int>(table->columns, static_cast<int>(table->columnWidths.size()));
    const int pen = table->lineWidth, penDots = table->lineWidthDots, dash = table->dashStyle;
    int totalHeight = 0, totalWidth = 0;
    for (int r = 0; r < rows; ++r) totalHeight += table->rowHeights[r];
    for (int c = 0; c < columns; ++c) totalWidth += table->columnWidths[c];
    const int r0 = pageHeight10 - y - totalHeight;
    HorizontalLine(r0, x, totalWidth + pen, pen, penDots, dash, table);
    VerticalLine(r0, x, totalHeight + pen, pen, penDots, dash, table);
    const bool haveCells = table->cells.size() >= static_cast<size_t>(rows) * static_cast<size_t>(columns);
    int top = pageHeight10 - y;
    for (int r = 0; r < rows; ++r) {
        int cx = x;
        for (int c = 0; c < columns; ++c) {
            const vmq::TableCell tc = haveCells ? table->Cell(r, c) : vmq::TableCell{};
            if (!tc.merged) {
                // A span is cut at the table's edge.
                const int lastColumn = std::min(columns, c + std::max(tc.colSpan, 1));
                const int lastRow = std::min(rows, r + std::max(tc.rowSpan, 1));
                int spanWidth = 0, spanHeight = 0;
                for (int i = c; i < lastColumn; ++i) spanWidth += table->columnWidths[i];
                for (int i = r; i < lastRow; ++i) spanHeight += table->rowHeights[i];
                HorizontalLine(top, cx, spanWidth + pen, pen, penDots, dash, table);
                VerticalLine(top - spanHeight, cx + spanWidth, spanHeight + pen, pen, penDots, dash, table);
            }
            cx += table->columnWidths[c];
        }
        top -= table->rowHeights[r];
    }
}

void PPLAEncoder::DrawBarcode1D(KBarcode* barcode) {
    // Only upright codes whose record draws the designer's modules are
    // native, with the check characters and padding of the design in the
    // data: Code 39 of its basic characters and Interleaved 2 of 5 with their
    // designed wide bar, Code 93 (the printer adds its checks). The printer's
    // own Code 128 subsets, EAN/UPC digit bars and Codabar start and stop
    // would differ, and a turned record turns about another corner than the
    // design: those print as the code's own graphic.
    BarcodeBars bars;
    char symbology = 0;
    std::u16string text;
    int wide = 0;  // dots; 0 leaves the symbology's own
    if (NativeCandidate(*barcode, false, bars)) {
        const std::u16string& name = barcode->symbology;
        text = bars.data;
        if ((name == u"Code 39" || name == u"Code 39 Extended") && BasicCode39Text(bars.data)) {
            symbology = 'a';
            wide = bars.wideDots;
        } else if (name == u"Interleaved 2 of 5") {
            symbology = 'd';
            wide = bars.wideDots;
        } else if (name == u"Code 93" && BasicCode39Text(barcode->value)) {
            symbology = 'o';
            text = barcode->value;
        }
        if (wide != 0 && (wide <= barcode->narrowWidth || wide > 24)) symbology = 0;
    }
    const std::string data = WideStringToUtf8(text);
    const int height10 = Tenths(bars.height);
    // Record data ends at CR LF and the control bytes frame commands: data
    // holding any of them would change the job, so it prints as a graphic.
    if (symbology != 0 && !HasControlCharacter(text) && height10 >= 0 && height10 <= 999) {
        // The record is placed by the lower-left corner of its bars.
        const win::POINT at = TopLeft(*barcode);
        const int row = pageHeight10 - (at.y + Tenths(bars.top + bars.height)),
                  column = at.x + Tenths(bars.left);
        if (!FitsField(row) || !FitsField(column)) {
            ReportUnwritten(barcode, UnwrittenReason::OutsideSheet);
            return;
        }
        char head[64];
        std::snprintf(head, sizeof head, "%c%c%c%c%03d%04d%04d", RotationCharacter(0), symbology,
                      wide != 0 ? SizeCharacter(wide, 24) : '0', SizeCharacter(barcode->narrowWidth, 24),
                      height10, row, column);
        Line(body, head + data);
        if (bars.text) {
            // The printer's text line is off (lower-case symbology); the
            // designed one is a graphic.
            PlaceGraphic(
                GraphicRequest{},
                [&](const GraphicRequest& request, Graphic& g) {
                    BitmapPtr line(barcode->RenderTextBitmap());
                    return line && GraphicFromBitmap(kPcxGraphics, std::move(line), request, g);
                },
                at.x, at.y, barcode);
        }
        return;
    }
    PlaceElement(*barcode);
}

void PPLAEncoder::DrawBarcode2D(KBarcode2D* barcode) {
    const std::string data = WideStringToUtf8(barcode->value);
    // Upright only (a record turns about another corner than the design), no
    // control bytes in the data, a symbol the record can ask for, placed by
    // the symbol's own lower edge.
    Symbol2DShape shape;
    const bool native = barcode->symbology == u"QR Code" && barcode->angle == 0 &&
                        !HasControlCharacter(barcode->value) && Native2DCandidate(*barcode, false, shape);
    if (native) {
        const win::POINT at = TopLeft(*barcode);
        const int row = pageHeight10 - (at.y + Tenths(shape.rows * barcode->moduleHeight)), column = at.x;
        if (!FitsField(row) || !FitsField(column)) {
            ReportUnwritten(barcode, UnwrittenReason::OutsideSheet);
            return;
        }
        const int v = barcode->moduleWidth;
        const char module = SizeCharacter(v < 1 ? -1 : v, 25);
        char head[64];
        std::snprintf(head, sizeof head, "%cW1d%c%c%03d%04d%04d", RotationCharacter(barcode->angle), module,
                      module, v, row, column);
        Line(body, head + data);
        return;
    }
    PlaceElement(*barcode);
}

void PPLAEncoder::DrawDiamond(KDiamond* diamond) { PlaceElement(*diamond); }

void PPLAEncoder::DrawPath(KPath* path) { PlaceElement(*path); }

void PPLAEncoder::DrawWordArt(KWordArt* wordArt) { PlaceElement(*wordArt); }

void PPLAEncoder::DrawGrid(KGrid* grid) {
    // The layout in tenths comes from the shared grid walk, so rules and cell
    // texts stand where every language puts them; texts are rasterised at the
    // columns' dot widths.
    const std::vector<int> widthsDots = grid->ColumnWidthsDots();
    if (grid->columns.empty() || widthsDots.size() != grid->columns.size()) return;
    const win::POINT at = TopLeft(*grid);
    const int dx = at.x - grid->x, dy = at.y - grid->y;
    const int pen = grid->lineWidth, penDots = grid->lineWidthDots, dash = grid->dashStyle;
    ForEachGridPart(
        *grid,
        [&](const BorderSegment& s) {
            const int column = s.x + dx, top = s.y + dy;
            if (s.vertical) {
                VerticalLine(pageHeight10 - (top + s.length), column, s.length, pen, penDots, dash, grid);
            } else {
                HorizontalLine(pageHeight10 - top, column, s.length, pen, penDots, dash, grid);
            }
        },
        [&](const GridCellText& cell) {
            GridCellText dots = cell;
            dots.width = widthsDots[cell.column];
            dots.height = grid->rowHeightDots - penDots;
            Graphic g;
            const bool ok = GraphicFromGridText(kPcxGraphics, *grid, dots, {}, g);
            const int bottomRow = pageHeight10 - (cell.y + dy + grid->rowHeight);
            if (ok) {
                StoreAt(cell.x + dx + Tenths(g.offset.x), bottomRow - Tenths(g.offset.y), g, grid);
            } else if (HasInk(cell.text)) {
                ReportUnwritten(grid, UnwrittenReason::NoGraphic);
            }
        },
        true);
}

}  // namespace tarnok
