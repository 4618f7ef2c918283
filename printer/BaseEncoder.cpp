#include "printer/BaseEncoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "barcode/BarcodeFront.h"
#include "barcode/Symbology.h"
#include "core/TextHelpers.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "platform/win/CodePage.h"
#include "printer/EncoderCommon.h"
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

int Clamp32(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// (x, y) turned about the origin by a multiple of 90 degrees, as GDI+ turns it.
win::POINT Turn(long long x, long long y, int rotation) {
    switch (rotation) {
        case 90:
            return {Clamp32(-y), Clamp32(x)};
        case 180:
            return {Clamp32(-x), Clamp32(-y)};
        case 270:
            return {Clamp32(y), Clamp32(-x)};
        default:
            return {Clamp32(x), Clamp32(y)};
    }
}

// a x b / c rounded half away from zero, as MulDiv rounds.
int MulDivRound(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const long long p = a * b;
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return Clamp32((p < 0) != (c < 0) ? -q : q);
}

}  // namespace

BaseEncoder::BaseEncoder(const KPaper* paper, int copies, int fullSetup)
    : paper(paper),
      copies(copies),
      rotation(PageRotation(paper ? paper->rotation : 0)),
      fullSetup(fullSetup) {}

BaseEncoder::~BaseEncoder() = default;

int BaseEncoder::PageRotation(int paperRotation) {
    const int r = paperRotation % 360;
    return (r == 90 || r == 180 || r == 270) ? r : 0;
}

bool BaseEncoder::DrawElement(KElement* element) {
    if (!element) return false;
    switch (element->GetType()) {
        case KTypeLine:
            DrawLine(static_cast<KLine*>(element));
            return true;
        case KTypeImage:
            DrawImage(static_cast<KImage*>(element));
            return true;
        case KTypeLabel:
            DrawText(static_cast<KLabel*>(element));
            return true;
        case KTypeEllipse:
            DrawEllipse(static_cast<KEllipse*>(element));
            return true;
        case KTypeBox:
            DrawBox(static_cast<KBox*>(element));
            return true;
        case KTypeTable:
            DrawTable(static_cast<KTable*>(element));
            return true;
        case KTypeBarcode:
            DrawBarcode1D(static_cast<KBarcode*>(element));
            return true;
        case KTypeBarcode2D:
            DrawBarcode2D(static_cast<KBarcode2D*>(element));
            return true;
        case KTypeDiamond: {
            // Under a dot both ways its corners meet in one point: the page
            // draws no area and no outline there, so there is nothing to send.
            auto* diamond = static_cast<KDiamond*>(element);
            if (diamond->widthDots != 0 || diamond->heightDots != 0) DrawDiamond(diamond);
            return true;
        }
        case KTypePath:
            DrawPath(static_cast<KPath*>(element));
            return true;
        case KTypeWordArt: {
            auto* wordArt = static_cast<KWordArt*>(element);
            if (!wordArt->text.empty()) DrawWordArt(wordArt);
            return true;
        }
        case KTypeGrid:
            DrawGrid(static_cast<KGrid*>(element));
            return true;
        default:
            return false;
    }
}

void BaseEncoder::SheetSize(bool tenths, int& width, int& height) const {
    width = height = 0;
    if (!paper) return;
    const long long columns = std::max(paper->columns, 1), rows = std::max(paper->rows, 1);
    if (tenths) {
        width = Clamp32(columns * paper->labelWidth + (columns - 1) * paper->columnGap + paper->marginLeft +
                        paper->marginRight);
        height = Clamp32(rows * paper->labelHeight + (rows - 1) * paper->rowGap + paper->marginTop +
                         paper->marginBottom);
    } else {
        width = Clamp32(columns * paper->labelWidthDots + (columns - 1) * paper->columnGapDots +
                        paper->marginLeftDots + paper->marginRightDots);
        height = Clamp32(rows * paper->labelHeightDots + (rows - 1) * paper->rowGapDots +
                         paper->marginTopDots + paper->marginBottomDots);
    }
}

void BaseEncoder::SetUpPage() {
    SheetSize(false, sheetWidth, sheetHeight);
    originX = originY = 0;
    if (rotation == 0) return;
    const win::POINT corner = Turn(sheetWidth, sheetHeight, rotation);
    originX = corner.x < 1 ? corner.x : 0;
    originY = corner.y < 1 ? corner.y : 0;
}

void BaseEncoder::MapPoint(win::POINT& p) const {
    if (rotation == 0) return;
    const win::POINT t = Turn(p.x, p.y, rotation);
    p.x = Clamp32(static_cast<long long>(t.x) - originX);
    p.y = Clamp32(static_cast<long long>(t.y) - originY);
}

int BaseEncoder::TurnAngle(int elementAngle) const {
    int a = (elementAngle % 360 + rotation) % 360;
    return a < 0 ? a + 360 : a;
}

void BaseEncoder::ReportUnwritten(const KElement* element, UnwrittenReason reason) {
    if (!element) {
        ReportUnwritten(0, reason);
        return;
    }
    const std::u16string* symbology = nullptr;
    bool known = true;
    if (element->GetType() == KTypeBarcode) {
        symbology = &static_cast<const KBarcode*>(element)->symbology;
        known = barcode::FindSymbology1D(*symbology) != nullptr;
    } else if (element->GetType() == KTypeBarcode2D) {
        symbology = &static_cast<const KBarcode2D*>(element)->symbology;
        known = barcode::FindSymbology2D(*symbology) != nullptr;
    }
    if (reason == UnwrittenReason::NoGraphic && !known) reason = UnwrittenReason::UnknownSymbology;
    unwritten.push_back(UnwrittenElement{element->GetType(), reason,
                                         symbology ? WideStringToUtf8(*symbology) : std::string()});
}

void BaseEncoder::ReportUnwritten(int elementType, UnwrittenReason reason) {
    unwritten.push_back(UnwrittenElement{elementType, reason, {}});
}

void BaseEncoder::ReportRfidUnwritten(UnwrittenReason reason) {
    unwritten.push_back(UnwrittenElement{KTypePaper, reason, "RFID"});
}

void BaseEncoder::ReportNoGraphic(const KElement* element) {
    if (element) {
        ReportUnwritten(element, UnwrittenReason::NoGraphic);
    } else {
        ReportUnwritten(lineOwner, UnwrittenReason::NoGraphic);
    }
}

BaseEncoder::OutlineBox BaseEncoder::PenCentredOutline(int x, int y, int width, int height, int pen,
                                                       bool map) const {
    const int half = pen / 2;
    win::POINT a{x - half, y - half};
    win::POINT b{Clamp32(static_cast<long long>(x) - half + width + pen),
                 Clamp32(static_cast<long long>(y) - half + height + pen)};
    if (map) {
        MapPoint(a);
        MapPoint(b);
    }
    return OutlineBox{std::min(a.x, b.x), std::min(a.y, b.y),
                      Clamp32(std::llabs(static_cast<long long>(a.x) - b.x)),
                      Clamp32(std::llabs(static_cast<long long>(a.y) - b.y))};
}

bool BaseEncoder::StraightSegment(int x1, int y1, int x2, int y2, BorderSegment& out) {
    if (y1 == y2 && x1 != x2) {
        out = BorderSegment{std::min(x1, x2), y1, std::abs(x2 - x1), false};
        return true;
    }
    if (x1 == x2 && y1 != y2) {
        out = BorderSegment{x1, std::min(y1, y2), std::abs(y2 - y1), true};
        return true;
    }
    return false;
}

bool BaseEncoder::LineGraphic(const GraphicFamily& family, int x1, int y1, int x2, int y2, int pen,
                              int dashStyle, const GraphicRequest& request, Graphic& out) {
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - left, y1 - top}, {x2 - left, y2 - top}};
    return GraphicFromPolyline(family, std::abs(x2 - x1), std::abs(y2 - y1), pen, -1, dashStyle, points, 2,
                               request, out);
}

bool BaseEncoder::RuleGraphic(const GraphicFamily& family, bool vertical, int length, int pen, int dashStyle,
                              const GraphicRequest& request, Graphic& out) {
    const win::POINT points[2] = {{0, 0}, vertical ? win::POINT{0, length} : win::POINT{length, 0}};
    return GraphicFromPolyline(family, vertical ? pen : length, vertical ? length : pen, pen, -1, dashStyle,
                               points, 2, request, out);
}

BaseEncoder::OutlineBox BaseEncoder::PenCentredOutline(const KShapeBase& shape) const {
    return PenCentredOutline(shape.xDots, shape.yDots, shape.widthDots, shape.heightDots,
                             shape.lineWidthDots);
}

bool BaseEncoder::PlainOutline(const KShapeBase& shape) {
    return shape.dashStyle == 0 && shape.fillColor < 0 && shape.angle == 0;
}

bool BaseEncoder::PlainOutline(const KBox& box) {
    return PlainOutline(static_cast<const KShapeBase&>(box)) && box.cornerRadiusDots == 0;
}

void BaseEncoder::DiamondPoints(int width, int height, win::POINT points[5]) {
    // Halves round half away from zero, as every scaled coordinate does.
    auto half = [](int v) { return v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2); };
    const int w2 = half(width), h2 = half(height);
    points[0] = {0, h2};
    points[1] = {w2, 0};
    points[2] = {width, h2};
    points[3] = {w2, height};
    points[4] = {0, h2};
}

void BaseEncoder::ForEachTableBorder(const KTable& table,
                                     const std::function<void(const BorderSegment&)>& border, bool tenths) {
    const std::vector<int>& heights = tenths ? table.rowHeights : table.rowHeightsDots;
    const std::vector<int>& widths = tenths ? table.columnWidths : table.columnWidthsDots;
    const int rows = std::min<int>(table.rows, static_cast<int>(heights.size()));
    const int columns = std::min<int>(table.columns, static_cast<int>(widths.size()));
    long long totalWidth = 0, totalHeight = 0;
    for (int c = 0; c < columns; ++c) totalWidth += widths[c];
    for (int r = 0; r < rows; ++r) totalHeight += heights[r];
    const int x = tenths ? table.x : table.xDots, y = tenths ? table.y : table.yDots;
    const int pen = tenths ? table.lineWidth : table.lineWidthDots;
    border(BorderSegment{x, y, Clamp32(totalWidth), false});
    border(BorderSegment{x, y, Clamp32(totalHeight), true});
    const bool haveCells = table.cells.size() >= static_cast<size_t>(rows) * static_cast<size_t>(columns);
    long long cy = y;
    for (int r = 0; r < rows; ++r) {
        long long cx = x;
        for (int c = 0; c < columns; ++c) {
            const vmq::TableCell cell = haveCells ? table.Cell(r, c) : vmq::TableCell{};
            if (!cell.merged) {
                // A span is cut at the table's edge.
                const int lastColumn = std::min(columns, c + std::max(cell.colSpan, 1));
                const int lastRow = std::min(rows, r + std::max(cell.rowSpan, 1));
                long long spanWidth = 0, spanHeight = 0;
                for (int i = c; i < lastColumn; ++i) spanWidth += widths[i];
                for (int i = r; i < lastRow; ++i) spanHeight += heights[i];
                border(BorderSegment{Clamp32(cx), Clamp32(cy + spanHeight), Clamp32(spanWidth + pen), false});
                border(BorderSegment{Clamp32(cx + spanWidth), Clamp32(cy), Clamp32(spanHeight + pen), true});
            }
            cx += widths[c];
        }
        cy += heights[r];
    }
}

void BaseEncoder::ForEachGridPart(const KGrid& grid, const std::function<void(const BorderSegment&)>& border,
                                  const std::function<void(const GridCellText&)>& text, bool tenths) {
    std::vector<int> widths;
    if (tenths) {
        long long total = 0;
        for (const auto& c : grid.columns) total += c->weight;
        if (total > 0)
            for (const auto& c : grid.columns) widths.push_back(MulDivRound(grid.width, c->weight, total));
    } else {
        widths = grid.ColumnWidthsDots();
    }
    if (grid.columns.empty() || widths.size() != grid.columns.size()) return;
    const int n = grid.DataRowCount();
    const int x = tenths ? grid.x : grid.xDots, y = tenths ? grid.y : grid.yDots;
    const int rowHeight = tenths ? grid.rowHeight : grid.rowHeightDots;
    const int pen = tenths ? grid.lineWidth : grid.lineWidthDots;
    border(BorderSegment{x, y, tenths ? grid.width : grid.widthDots, false});
    border(BorderSegment{x, y, Clamp32(static_cast<long long>(rowHeight) * (n + 1LL)), true});
    for (int r = -1; r < n; ++r) {  // -1: the header row
        const long long cy = y + static_cast<long long>(rowHeight) * (r + 1LL);
        long long cx = x;
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            const int cw = widths[c];
            border(BorderSegment{Clamp32(cx), Clamp32(cy + rowHeight), cw, false});
            border(BorderSegment{Clamp32(cx + cw), Clamp32(cy), rowHeight, true});
            GridCellText cell;
            cell.x = Clamp32(cx);
            cell.y = Clamp32(cy);
            cell.width = cw;
            cell.height = rowHeight - pen;
            cell.header = r < 0;
            cell.column = c;
            cell.hAlign = r < 0 ? 1 : grid.columns[c]->align;
            cell.text = r < 0 ? grid.columns[c]->name : grid.CellText(r, *grid.columns[c]);
            if (!cell.text.empty()) text(cell);
            cx += cw;
        }
    }
}

bool BaseEncoder::GraphicFromGridText(const GraphicFamily& family, const KGrid& grid,
                                      const GridCellText& cell, const GraphicRequest& request, Graphic& out) {
    // Vertical alignment 1: centred.
    return GraphicFromText(family, cell.text.c_str(), &grid.font, cell.width, cell.height, cell.hAlign, 1, 0,
                           false, true, false, false, false, request, out);
}

namespace {

template <class T>
void AppendRaw(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything GraphicFromText makes a text's graphic from.
std::string TextGraphicKey(const GraphicFamily& family, const KLabel& label, const GraphicRequest& request) {
    std::string key;
    key.reserve(160 + label.text.size() * 2 + request.name.size());
    for (int v : {static_cast<int>(family.format),
                  int{family.darkIsOne},
                  int{family.trimText},
                  request.angle,
                  static_cast<int>(request.offset.x),
                  static_cast<int>(request.offset.y),
                  static_cast<int>(request.position.x),
                  static_cast<int>(request.position.y),
                  int{request.cutAtLeftEdge},
                  int{request.text},
                  int{request.reversed},
                  label.widthDots,
                  label.heightDots,
                  label.hAlign,
                  label.vAlign,
                  label.lineSpacing,
                  int{label.autoSize},
                  int{label.singleLine},
                  int{label.reverse},
                  int{label.fillWholeBox},
                  int{label.shrinkToFit}})
        AppendRaw(key, v);
    for (int v : {label.unitWidth, label.unitFontHeight, label.unitHeight})
        AppendRaw(key, v);  // where a long text is cut and wrapped
    AppendRaw(key, label.font);
    AppendRaw(key, request.name.size());
    key.append(request.name);
    key.append(reinterpret_cast<const char*>(label.text.data()), label.text.size() * sizeof(char16_t));
    return key;
}

}  // namespace

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KLabel& label, const GraphicRequest& request,
                            Graphic& out) const {
    std::string key;
    lastText_ = nullptr;
    if (graphicCache_) {
        key = TextGraphicKey(family, label, request);
        if ((lastText_ = graphicCache_->Find(key))) {
            out = lastText_->graphic;
            return true;
        }
    }
    const bool ok = GraphicFromText(
        family, label.text.c_str(), &label.font, label.widthDots, label.heightDots, label.hAlign,
        label.vAlign, label.lineSpacing, label.autoSize != 0, label.singleLine != 0, label.reverse != 0,
        label.fillWholeBox != 0, label.shrinkToFit != 0, request, out,
        TextUnits{static_cast<float>(label.unitWidth), static_cast<float>(label.unitFontHeight),
                  static_cast<float>(label.unitHeight)});
    if (ok && graphicCache_) lastText_ = graphicCache_->Put(key, out);
    return ok;
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KImage& image, const GraphicRequest& request,
                            Graphic& out) {
    const std::vector<uint8_t>& bytes = image.ShownBytes();
    return GraphicFromImageBytes(family, bytes.data(), static_cast<int>(bytes.size()), image.widthDots,
                                 image.heightDots, request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KBox& box, const GraphicRequest& request,
                            Graphic& out) {
    return GraphicFromBox(family, box.widthDots, box.heightDots, box.cornerRadiusDots, box.lineWidthDots,
                          box.dashStyle, box.fillColor, request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KEllipse& ellipse,
                            const GraphicRequest& request, Graphic& out) {
    return GraphicFromEllipse(family, ellipse.widthDots, ellipse.heightDots, ellipse.lineWidthDots,
                              ellipse.dashStyle, ellipse.fillColor, request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KDiamond& diamond,
                            const GraphicRequest& request, Graphic& out) {
    win::POINT points[5];
    DiamondPoints(diamond.widthDots, diamond.heightDots, points);
    return GraphicFromPolyline(family, diamond.widthDots, diamond.heightDots, diamond.lineWidthDots,
                               diamond.fillColor, diamond.dashStyle, points, 5, request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KPath& path, const GraphicRequest& request,
                            Graphic& out) {
    return GraphicFromPath(family, path.widthDots, path.heightDots, PathPoints(path), request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KWordArt& wordArt,
                            const GraphicRequest& request, Graphic& out) {
    return GraphicFromWordArt(family, wordArt.text.c_str(), &wordArt.font, wordArt.widthDots,
                              wordArt.heightDots, wordArt.style, wordArt.angleStep, wordArt.outlineWidthDots,
                              wordArt.outline, request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KBarcode& barcode,
                            const GraphicRequest& request, Graphic& out) {
    return GraphicFromBitmap(family, BitmapPtr(barcode.RenderBitmap()), request, out);
}

bool BaseEncoder::GraphicOf(const GraphicFamily& family, const KBarcode2D& barcode,
                            const GraphicRequest& request, Graphic& out) {
    return GraphicFromBitmap(family, BitmapPtr(barcode.RenderBitmap()), request, out);
}

win::POINT BaseEncoder::BarsOrigin(const KBarcode& code, const BarcodeBars& bars) const {
    // The bars' corners turned about the pivot; their top-left.
    const int turn = TurnAngle(code.angle);
    const win::POINT a = Turn(bars.left, bars.top, turn);
    const win::POINT b = Turn(static_cast<long long>(bars.left) + bars.width,
                              static_cast<long long>(bars.top) + bars.height, turn);
    const win::POINT p = Mapped(code.xDots, code.yDots);
    return {Clamp32(static_cast<long long>(p.x) + std::min(a.x, b.x)),
            Clamp32(static_cast<long long>(p.y) + std::min(a.y, b.y))};
}

bool BaseEncoder::TextLineGraphic(const GraphicFamily& family, const KBarcode& code, Graphic& out,
                                  win::POINT& pivot) const {
    BitmapPtr text(code.RenderTextBitmap());
    if (!text) return false;
    pivot = {code.xDots, code.yDots};
    return GraphicFromBitmap(family, std::move(text), Turned(TurnAngle(code.angle)), out);
}

bool BaseEncoder::NativeCandidate(const KBarcode& code, bool anyTurn, BarcodeBars& bars) const {
    if (code.printAsGraphic || code.angle % (anyTurn ? 90 : 360) != 0) return false;
    const bool ascii = std::all_of(code.value.begin(), code.value.end(), [](char16_t c) { return c < 0x80; });
    return ascii && code.Bars(bars) && !bars.reversed;
}

win::POINT BaseEncoder::BarsStart(const KBarcode& code, const BarcodeBars& bars, bool withPage) const {
    const int turn = withPage ? TurnAngle(code.angle) : ((code.angle % 360) + 360) % 360;
    const win::POINT corner = Turn(bars.left, bars.top, turn);
    const win::POINT p = withPage ? Mapped(code.xDots, code.yDots) : win::POINT{code.xDots, code.yDots};
    return {Clamp32(static_cast<long long>(p.x) + corner.x), Clamp32(static_cast<long long>(p.y) + corner.y)};
}

char BaseEncoder::Code128SingleSubset(const KBarcode& code) {
    std::vector<int> values;
    if (code.symbology != u"Code 128" || !Code128AutoValues(code.value.c_str(), values) || values.empty())
        return 0;
    // A switch (99 to 101) in A or B, or 100/101 in C, leaves the start's subset.
    const char subset = values[0] == 103 ? 'A' : values[0] == 104 ? 'B' : 'C';
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] >= (subset == 'C' ? 100 : 99) && values[i] <= 101) return 0;
    return subset;
}

const char* BaseEncoder::OneSubsetCode128Name(const KBarcode& code) {
    const std::u16string& s = code.symbology;
    if (s == u"Code 128 A") return "1A";
    if (s == u"Code 128 B") return "1B";
    if (s == u"Code 128 C") return "1C";
    switch (Code128SingleSubset(code)) {
        case 'A':
            return "1A";
        case 'B':
            return "1B";
        case 'C':
            return "1C";
        default:
            return nullptr;
    }
}

bool BaseEncoder::PlainCode128B(const KBarcode& code) {
    // The designer switches to subset C for any two digits in a row, so a
    // design that stays in B has none; a printer's automatic choice then
    // stays in B too.
    return Code128SingleSubset(code) == 'B' && std::all_of(code.value.begin(), code.value.end(),
                                                           [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

bool BaseEncoder::BasicCode39Text(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u' ' || c == u'-' || c == u'.' ||
               c == u'$' || c == u'/' || c == u'+' || c == u'%';
    });
}

void BaseEncoder::WriteTextLine(const GraphicFamily& family, const KBarcode& code, const BarcodeBars& bars) {
    if (!bars.text) return;
    Graphic graphic;
    win::POINT pivot{};
    const bool ok = TextLineGraphic(family, code, graphic, pivot);
    WriteGraphic(ok, graphic, pivot, &code);
}

bool BaseEncoder::Native2DCandidate(const KBarcode2D& code, bool ascii, Symbol2DShape& shape) const {
    // PDF417 commands take a row height of their own; the others one module size.
    const bool square = code.symbology == u"PDF 417" || code.moduleWidth == code.moduleHeight;
    if (code.printAsGraphic || code.fixedSize || code.quietZone != 0 || !square) return false;
    if (ascii && !std::all_of(code.value.begin(), code.value.end(), [](char16_t c) { return c < 0x80; }))
        return false;
    if (!Barcode2DShape(code.symbology.c_str(), code.value.c_str(), code.qrLevel, code.qrVersion,
                        code.qrAutoExtend, code.qrMask, shape))
        return false;
    return code.symbology != u"QR Code" || (code.qrMask < 0 && shape.qrVersion == shape.qrSmallestVersion);
}

int BaseEncoder::RatioTenths(int narrow, int wide, int minTenths, int maxTenths) {
    if (narrow < 1 || wide < narrow) return 0;
    // The smallest tenth at or above wide / narrow, held to under half a dot
    // over it.
    const long long tenths = (10LL * wide + narrow - 1) / narrow;
    if (tenths < minTenths || tenths > maxTenths || tenths * narrow >= 10LL * wide + 5) return 0;
    return static_cast<int>(tenths);
}

bool BaseEncoder::TurnedGraphic(const GraphicFamily& family, const KElement& element, bool penCentred,
                                Graphic& out, win::POINT& pivot) const {
    // Element kinds with an angle and a top-left pivot.
    auto turned = [&](const auto& e, int pen) {
        GraphicRequest request;
        request.angle = TurnAngle(e.angle);
        if (penCentred) request.offset = {-(pen / 2), -(pen / 2)};
        pivot = {e.xDots, e.yDots};
        return GraphicOf(family, e, request, out);
    };
    switch (element.GetType()) {
        case KTypeLabel:
            return turned(static_cast<const KLabel&>(element), 0);
        case KTypeImage:
            return turned(static_cast<const KImage&>(element), 0);
        case KTypeBox: {
            const auto& box = static_cast<const KBox&>(element);
            return turned(box, box.lineWidthDots);
        }
        case KTypeEllipse: {
            const auto& ellipse = static_cast<const KEllipse&>(element);
            return turned(ellipse, ellipse.lineWidthDots);
        }
        case KTypeDiamond:
            return turned(static_cast<const KDiamond&>(element), 0);
        case KTypePath:
            return turned(static_cast<const KPath&>(element), 0);
        case KTypeWordArt:
            return turned(static_cast<const KWordArt&>(element), 0);
        case KTypeBarcode:
            return turned(static_cast<const KBarcode&>(element), 0);
        case KTypeBarcode2D:
            return turned(static_cast<const KBarcode2D&>(element), 0);
        default:
            return false;
    }
}

void BaseEncoder::WriteGraphic(bool produced, const Graphic& graphic, win::POINT pivot,
                               const KElement* element) {
    if (produced) {
        WriteGraphicCommand(graphic, pivot);
    } else {
        ReportNoGraphic(element);
    }
}

void BaseEncoder::DrawAsGraphic(const GraphicFamily& family, const KElement* element, bool penCentred) {
    Graphic graphic;
    win::POINT pivot{};
    const bool ok = TurnedGraphic(family, *element, penCentred, graphic, pivot);
    WriteGraphic(ok, graphic, pivot, element);
}

std::vector<RasterPathPoint> BaseEncoder::PathPoints(const KPath& path) {
    std::vector<RasterPathPoint> points;
    points.reserve(path.points.size());
    for (const KPathPoint& p : path.points) points.push_back(RasterPathPoint{p.type, p.x, p.y});
    return points;
}

bool BaseEncoder::PrinterFontFits(const KLabel& label) {
    return label.singleLine == 1 && !(label.autoSize && label.shrinkToFit) && !label.reverse;
}

bool BaseEncoder::ToAnsiLossless(const std::u16string& text, std::string& out) {
    out.clear();
    bool lost = false;
    if (!win::Utf16ToMultiByte(win::CP_ACP, text.data(), text.size(), out, '?', &lost) || lost) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace tarnok
