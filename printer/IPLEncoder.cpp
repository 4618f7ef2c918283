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
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

// A text whose value is only blanks rasterises to nothing and loses nothing.
bool HasInk(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > u' ' && c != u'\u3000'; });
}

}  // namespace

IPLEncoder::IPLEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup), controlBytes{0x02, 0x03, 0x1B, 0x17, 0x18, 0x0F, 0x1E, 0x1F} {}

void IPLEncoder::Command(const char* text) {
    output.push_back(controlBytes[STX]);
    output.insert(output.end(), text, text + std::char_traits<char>::length(text));
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::Command(char control, const char* text) {
    output.push_back(controlBytes[STX]);
    output.push_back(control);
    output.insert(output.end(), text, text + std::char_traits<char>::length(text));
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::Begin() {
    output.clear();
    SetUpPage();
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
    if (copies >= 2) {
        std::snprintf(buf, sizeof buf, "%d", copies);
    } else {
        std::snprintf(buf, sizeof buf, "1");
    }
    output.push_back(controlBytes[STX]);
    output.push_back(controlBytes[RS]);
    output.insert(output.end(), buf, buf + std::char_traits<char>::length(buf));
    output.push_back(controlBytes[ETB]);
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::GetOutput(std::vector<char>& out) { out = output; }

void IPLEncoder::Put(bool ok, const Graphic& graphic, int elementType) {
    if (!ok) {
        // Also a position or size beyond the graphic's count range: the job
        // goes without the element rather than with a garbled graphic.
        ReportUnwritten(elementType, UnwrittenReason::NoGraphic);
        return;
    }
    output.push_back(controlBytes[STX]);
    output.insert(output.end(), graphic.bytes.begin(), graphic.bytes.end());
    output.push_back(controlBytes[ETX]);
}

void IPLEncoder::Segment(const BorderSegment& s, int pen, int dashStyle, int elementType) {
    if (s.length <= 0) return;
    const win::POINT points[2] = {{0, 0}, s.vertical ? win::POINT{0, s.length} : win::POINT{s.length, 0}};
    GraphicRequest request;
    request.position = {s.x, s.y};
    Graphic g;
    const bool ok =
        s.vertical
            ? GraphicFromPolyline(kIplGraphics, pen, s.length, pen, -1, dashStyle, points, 2, request, g)
            : GraphicFromPolyline(kIplGraphics, s.length, pen, pen, -1, dashStyle, points, 2, request, g);
    Put(ok, g, elementType);
}

void IPLEncoder::DrawLine(KLine* line) {
    const int left = std::min(line->xDots, line->x2Dots), top = std::min(line->yDots, line->y2Dots);
    const int width = std::abs(line->xDots - line->x2Dots), height = std::abs(line->yDots - line->y2Dots);
    // A line that is only a point has nothing to print.
    if (width == 0 && height == 0) return;
    const win::POINT points[2] = {{line->xDots - left, line->yDots - top},
                                  {line->x2Dots - left, line->y2Dots - top}};
    GraphicRequest request;
    request.position = {left, top};
    Graphic g;
    Put(GraphicFromPolyline(kIplGraphics, width, height, line->lineWidthDots, -1, line->dashStyle, points, 2,
                            request, g),
        g, KTypeLine);
}

void IPLEncoder::DrawBox(KBox* box) {
    GraphicRequest request;
    request.angle = box->angle;
    request.position = {box->xDots, box->yDots};
    Graphic g;
    Put(GraphicFromBox(kIplGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots,
                       box->lineWidthDots, box->dashStyle, box->fillColor, request, g),
        g, KTypeBox);
}

void IPLEncoder::DrawEllipse(KEllipse* ellipse) {
    GraphicRequest request;
    request.angle = ellipse->angle;
    request.position = {ellipse->xDots, ellipse->yDots};
    Graphic g;
    Put(GraphicFromEllipse(kIplGraphics, ellipse->widthDots, ellipse->heightDots, ellipse->lineWidthDots,
                           ellipse->dashStyle, ellipse->fillColor, request, g),
        g, KTypeEllipse);
}

void IPLEncoder::DrawText(KLabel* label) {
    GraphicRequest request;
    request.angle = label->angle;
    request.position = {label->xDots, label->yDots};
    Graphic g;
    const bool ok = GraphicFromText(kIplGraphics, label->text.c_str(), &label->font, label->widthDots,
                                    label->heightDots, label->hAlign, label->vAlign, label->lineSpacing,
                                    label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
                                    label->fillWholeBox != 0, label->shrinkToFit != 0, request, g);
    if (!ok && !HasInk(label->text)) return;
    Put(ok, g, KTypeLabel);
}

void IPLEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;
    GraphicRequest request;
    request.angle = image->angle;
    request.position = {image->xDots, image->yDots};
    Graphic g;
    Put(GraphicFromImageBytes(kIplGraphics, bytes.data(), static_cast<int>(bytes.size()), image->widthDots,
                              image->heightDots, request, g),
        g, KTypeImage);
}

void IPLEncoder::DrawTable(KTable* table) {
    ForEachTableBorder(*table, [&](const BorderSegment& s) {
        Segment(s, table->lineWidthDots, table->dashStyle, KTypeTable);
    });
}

void IPLEncoder::DrawBarcode1D(KBarcode* barcode) {
    GraphicRequest request;
    request.angle = barcode->angle;
    request.position = {barcode->xDots, barcode->yDots};
    Graphic g;
    Put(GraphicFromBitmap(kIplGraphics, BitmapPtr(barcode->RenderBitmap()), request, g), g, KTypeBarcode);
}

void IPLEncoder::DrawBarcode2D(KBarcode2D* barcode) {
    GraphicRequest request;
    request.angle = barcode->angle;
    request.position = {barcode->xDots, barcode->yDots};
    Graphic g;
    Put(GraphicFromBitmap(kIplGraphics, BitmapPtr(barcode->RenderBitmap()), request, g), g, KTypeBarcode2D);
}

void IPLEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    GraphicRequest request;
    request.angle = diamond->angle;
    request.position = {diamond->xDots, diamond->yDots};
    Graphic g;
    Put(GraphicFromPolyline(kIplGraphics, diamond->widthDots, diamond->heightDots, diamond->lineWidthDots,
                            diamond->fillColor, diamond->dashStyle, points, 5, request, g),
        g, KTypeDiamond);
}

void IPLEncoder::DrawPath(KPath* path) {
    GraphicRequest request;
    request.angle = path->angle;
    request.position = {path->xDots, path->yDots};
    Graphic g;
    Put(GraphicFromPath(kIplGraphics, path->widthDots, path->heightDots, PathPoints(*path), request, g), g,
        KTypePath);
}

void IPLEncoder::DrawWordArt(KWordArt* wordArt) {
    if (wordArt->text.empty()) return;
    GraphicRequest request;
    request.angle = wordArt->angle;
    request.position = {wordArt->xDots, wordArt->yDots};
    Graphic g;
    Put(EmitGraphic(kIplGraphics, RasterizeWordArt(*wordArt), request, g), g, KTypeWordArt);
}

void IPLEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots;
    ForEachGridPart(
        *grid, [&](const BorderSegment& s) { Segment(s, pen, grid->dashStyle, KTypeGrid); },
        [&](const GridCellText& cell) {
            GraphicRequest request;
            request.position = {cell.x, cell.y + pen};
            Graphic g;
            const bool ok = GraphicFromGridText(kIplGraphics, *grid, cell, request, g);
            if (!ok && !HasInk(cell.text)) return;
            Put(ok, g, KTypeGrid);
        });
}

}  // namespace tarnok
