/*
 * Builds an IPL print job in a single byte buffer. Begin clears the buffer and writes the page
 * set-up, and each Draw method turns its element into a packed graphic placed at the element's dot
 * position. End then adds the print command and the copy count. Command wraps text in STX and ETX,
 * and Put does the same for graphic bytes or reports the element as unwritten when there is no
 * graphic. Tables and grids are split into border segments, each sent as a separate rule graphic.
 * GetOutput copies whatever the buffer holds, so it is meant to be called after End.
 */
#include "printer/IPLEncoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

// IPL places a graphic itself: the pivot travels in the request.
GraphicRequest At(int angle, int x, int y) {
    GraphicRequest request = Turned(angle);
    // The element's own dot position travels with the request, and the angle comes from Turned.
    request.position = {x, y};
    return request;
}

}  // namespace

// The values follow the Control enum's order, so controlBytes[STX] is 0x02 and controlBytes[ETX]
// is 0x03.
IPLEncoder::IPLEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup), controlBytes{0x02, 0x03, 0x1B, 0x17, 0x18, 0x0F, 0x1E, 0x1F} {}

void IPLEncoder::Command(const char* text) {
    output.push_back(controlBytes[STX]);
    // The text is read up to its first null, so a null byte can never be sent inside a command.
    output.insert(output.end(), text, text + std::char_traits<char>::length(text));
    output.push_back(controlBytes[ETX]);
}

// The control byte goes straight after STX; with empty text, as for CAN below, the packet is just
// STX, control, ETX.
void IPLEncoder::Command(char control, const char* text) {
    output.push_back(controlBytes[STX]);
    output.push_back(control);
    output.insert(output.end(), text, text + std::char_traits<char>::length(text));
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::Begin() {
    // Clearing first means a second Begin starts a fresh job instead of appending to the old one.
    output.clear();
    SetUpPage();
    // A page turned by 90 or 270 swaps the set-up: W gets sheetHeight, L gets sheetWidth, and the
    // F offset uses the horizontal offset instead of the vertical one.
    const bool turned = rotation == 90 || rotation == 270;
    char buf[32];
    Command("R");
    Command(controlBytes[ESC], "C");
    if (fullSetup) {
        std::snprintf(buf, sizeof buf, "F%d",
                      paper ? (turned ? paper->offsetHorizontalDots : paper->offsetVerticalDots) : 0);
        Command(controlBytes[SI], buf);
        for (const char* fixed : {"S15", "d10", "T1", "c0", "t0"}) Command(controlBytes[SI], fixed);
        Command(controlBytes[SI], turned ? "g0,420" : "g1,567");
    }
    // Width and length are written whether or not fullSetup is set.
    std::snprintf(buf, sizeof buf, "W%d", turned ? sheetHeight : sheetWidth);
    Command(controlBytes[SI], buf);
    std::snprintf(buf, sizeof buf, "L%d", turned ? sheetWidth : sheetHeight);
    Command(controlBytes[SI], buf);
    Command(controlBytes[ESC], "P");
    Command("E1;F1");
    Command("D0");
    Command("R");
    Command(controlBytes[ESC], "E1");
    Command(controlBytes[CAN], "");
    Command(controlBytes[ESC], "g0");
}

void IPLEncoder::End() {
    Command("(");
    char buf[32];
    // A copy count of 0, 1 or less prints one copy; for example, 3 gives "3" and 0 gives "1".
    if (copies >= 2) {
        std::snprintf(buf, sizeof buf, "%d", copies);
    } else {
        std::snprintf(buf, sizeof buf, "1");
    }
    // Written by hand rather than through Command because ETB must come before the closing ETX.
    output.push_back(controlBytes[STX]);
    output.push_back(controlBytes[RS]);
    output.insert(output.end(), buf, buf + std::char_traits<char>::length(buf));
    output.push_back(controlBytes[ETB]);
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::GetOutput(std::vector<char>& out) { out = output; }

void IPLEncoder::Put(bool ok, const Graphic& graphic, const KElement* element) {
    if (!ok) {
        // Also a position or size beyond the graphic's count range: the job
        // goes without the element rather than with a garbled graphic.
        ReportUnwritten(element, UnwrittenReason::NoGraphic);
        return;
    }
    output.push_back(controlBytes[STX]);
    output.insert(output.end(), graphic.bytes.begin(), graphic.bytes.end());
    output.push_back(controlBytes[ETX]);
}

template <class Element>
bool IPLEncoder::GraphicAt(const Element& element, Graphic& out) const {
    return GraphicOf(kIplGraphics, element, At(element.angle, element.xDots, element.yDots), out);
}

template <class Element>
void IPLEncoder::PutElement(const Element& element) {
    Graphic g;
    Put(GraphicAt(element, g), g, &element);
}

void IPLEncoder::Segment(const BorderSegment& s, int pen, int dashStyle, const KElement* owner) {
    // A segment of zero or negative length is dropped without being reported.
    if (s.length <= 0) return;
    Graphic g;
    Put(RuleGraphic(kIplGraphics, s.vertical, s.length, pen, dashStyle, At(0, s.x, s.y), g), g, owner);
}

void IPLEncoder::DrawLine(KLine* line) {
    const int x1 = line->xDots, y1 = line->yDots, x2 = line->x2Dots, y2 = line->y2Dots;
    // A line that is only a point has nothing to print.
    if (x1 == x2 && y1 == y2) return;
    Graphic g;
    Put(LineGraphic(kIplGraphics, x1, y1, x2, y2, line->lineWidthDots, line->dashStyle,
                    At(0, std::min(x1, x2), std::min(y1, y2)), g),
        g, line);
}

void IPLEncoder::DrawBox(KBox* box) { PutElement(*box); }

void IPLEncoder::DrawEllipse(KEllipse* ellipse) { PutElement(*ellipse); }

void IPLEncoder::DrawText(KLabel* label) {
    Graphic g;
    const bool ok = GraphicAt(*label, g);
    // A failed graphic for text with no ink is skipped silently, since nothing visible is lost;
    // text with ink goes on to Put and is reported.
    if (!ok && !HasInk(label->text)) return;
    Put(ok, g, label);
}

void IPLEncoder::DrawImage(KImage* image) {
    // An image with no shown bytes is skipped and not reported.
    if (image->ShownBytes().empty()) return;
    PutElement(*image);
}

void IPLEncoder::DrawTable(KTable* table) {
    ForEachTableBorder(
        *table, [&](const BorderSegment& s) { Segment(s, table->lineWidthDots, table->dashStyle, table); });
}

void IPLEncoder::DrawBarcode1D(KBarcode* barcode) { PutElement(*barcode); }

void IPLEncoder::DrawBarcode2D(KBarcode2D* barcode) { PutElement(*barcode); }

void IPLEncoder::DrawDiamond(KDiamond* diamond) { PutElement(*diamond); }

void IPLEncoder::DrawPath(KPath* path) { PutElement(*path); }

void IPLEncoder::DrawWordArt(KWordArt* wordArt) { PutElement(*wordArt); }

void IPLEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots;
    ForEachGridPart(
        *grid, [&](const BorderSegment& s) { Segment(s, pen, grid->dashStyle, grid); },
        [&](const GridCellText& cell) {
            GraphicRequest request;
            // The text is moved down by the pen width below the cell's top, so a cell at y 100
            // with pen 3 is placed at y 103.
            request.position = {cell.x, cell.y + pen};
            Graphic g;
            const bool ok = GraphicFromGridText(kIplGraphics, *grid, cell, request, g);
            if (!ok && !HasInk(cell.text)) return;
            Put(ok, g, grid);
        });
}

}  // namespace tarnok
