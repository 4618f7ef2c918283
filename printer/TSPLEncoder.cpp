#include "printer/TSPLEncoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/TextHelpers.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "platform/win/WinTypes.h"
#include "printer/CPCLEncoder.h"
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

std::string Utf8(const std::u16string& text) {
    std::string out;
    WideToUtf8(text.data(), static_cast<int>(text.size()), out);
    return out;
}

char QrLevelLetter(int level) {
    static const char kLetters[] = "LMQH";
    return level >= 0 && level <= 3 ? kLetters[level] : 'M';
}

}  // namespace

TSPLEncoder::TSPLEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup) {}

void TSPLEncoder::Printf(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) Append(std::string_view(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1))));
}

void TSPLEncoder::Begin() { BeginJob(false); }

void TSPLEncoder::BeginJob(bool fixedGap) {
    output.clear();
    SetUpPage();
    int widthTenths = 0, heightTenths = 0;
    SheetSize(true, widthTenths, heightTenths);
    int width = win::MulDiv(widthTenths, 1, 10), height = win::MulDiv(heightTenths, 1, 10);
    const int offsetV = paper ? win::MulDiv(paper->offsetVertical, 1, 10) : 0;
    const int offsetH = paper ? win::MulDiv(paper->offsetHorizontal, 1, 10) : 0;
    const bool turned = rotation == 90 || rotation == 270;
    if (turned) std::swap(width, height);
    Printf("SIZE %d mm,%d mm\r\n", width, height);
    if (fixedGap) {
        Append("GAP 3 mm,0 mm\r\n");
    } else if (turned) {
        Printf("GAP %d mm,%d mm\r\n", offsetH, offsetV);
    } else {
        Printf("GAP %d mm,%d mm\r\n", offsetV, offsetH);
    }
    Append("SPEED 4\r\nDENSITY 8\r\nDIRECTION 1\r\nCLS\r\n");
}

void TSPLEncoder::End() { Printf("PRINT %d,1\r\n", copies); }

void TSPLEncoder::GetOutput(std::vector<char>& out) {
    out.clear();
    out.insert(out.end(), output.begin(), output.end());
}

bool TSPLEncoder::Escaped(const std::u16string& text, std::string& out) {
    out.clear();
    if (text.find(u"\\[") != std::u16string::npos) return false;
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'"':
                escaped += u"\\[\"]";
                break;
            case u'\r':
                escaped += u"\\[R]";
                break;
            case u'\n':
                escaped += u"\\[A]";
                break;
            default:
                escaped += c;
        }
    }
    return ToAnsiLossless(escaped, out);
}

bool TSPLEncoder::EscapeText(const char16_t* text, int length) {
    std::string bytes;
    if (!text || length < 0 || !Escaped(std::u16string(text, static_cast<size_t>(length)), bytes))
        return false;
    Append(bytes);
    return true;
}

void TSPLEncoder::WriteGraphic(bool produced, const Graphic& graphic, win::POINT pivot,
                               const KElement* element, std::string detail) {
    if (!produced) {
        if (element) {
            ReportUnwritten(element, UnwrittenReason::NoGraphic, std::move(detail));
        } else {
            ReportUnwritten(lineOwner, UnwrittenReason::NoGraphic, std::move(detail));
        }
        return;
    }
    MapPoint(pivot);
    Printf("BITMAP %d,%d,%d,%d,0,", pivot.x + graphic.offset.x, pivot.y + graphic.offset.y, graphic.size[0],
           graphic.size[1]);
    output.insert(output.end(), graphic.bytes.begin(), graphic.bytes.end());
    Append("\r\n");
}

void TSPLEncoder::EmitBarOrBitmap(int x1, int y1, int x2, int y2, int width, int dashStyle) {
    // A dashed line of no length has no dash to draw: it prints as its dot.
    const bool point = x1 == x2 && y1 == y2;
    if ((dashStyle == 0 || point) && (x1 == x2 || y1 == y2)) {
        // The bar's own rectangle, mapped corner to corner, so a bar stays
        // level or plumb with the rest of a turned page.
        win::POINT a, b;
        if (y1 == y2 && x1 != x2) {
            a = {std::min(x1, x2), y1};
            b = {a.x + std::abs(x2 - x1), y1 + width};
        } else {
            a = {x1, std::min(y1, y2)};
            b = {x1 + width, a.y + std::abs(y2 - y1)};
        }
        MapPoint(a);
        MapPoint(b);
        Printf("BAR %d,%d,%d,%d\r\n", std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
               std::abs(b.y - a.y));
        return;
    }
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - left, y1 - top}, {x2 - left, y2 - top}};
    GraphicRequest request;
    request.angle = rotation;
    Graphic graphic;
    const bool ok = GraphicFromPolyline(kTsplGraphics, std::abs(x2 - x1), std::abs(y2 - y1), width, -1,
                                        dashStyle, points, 2, request, graphic);
    WriteGraphic(ok, graphic, {left, top}, nullptr);
}

void TSPLEncoder::DrawLine(KLine* line) {
    lineOwner = KTypeLine;
    EmitBarOrBitmap(line->xDots, line->yDots, line->x2Dots, line->y2Dots, line->lineWidthDots,
                    line->dashStyle);
}

void TSPLEncoder::DrawBox(KBox* box) {
    const int pen = box->lineWidthDots;
    if (box->dashStyle == 0 && box->fillColor < 0 && box->angle == 0 && box->cornerRadiusDots == 0) {
        const OutlineBox o = PenCentredOutline(box->xDots, box->yDots, box->widthDots, box->heightDots, pen);
        Printf("BOX %d,%d,%d,%d,%d\r\n", o.x, o.y, o.x + o.width, o.y + o.height, pen);
        return;
    }
    GraphicRequest request;
    request.angle = TurnAngle(box->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromBox(kTsplGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots, pen,
                                   box->dashStyle, box->fillColor, request, graphic);
    WriteGraphic(ok, graphic, {box->xDots, box->yDots}, box);
}

void TSPLEncoder::DrawEllipse(KEllipse* ellipse) {
    const int pen = ellipse->lineWidthDots;
    if (ellipse->dashStyle == 0 && ellipse->fillColor < 0 && ellipse->angle == 0) {
        const OutlineBox o =
            PenCentredOutline(ellipse->xDots, ellipse->yDots, ellipse->widthDots, ellipse->heightDots, pen);
        Printf("ELLIPSE %d,%d,%d,%d,%d\r\n", o.x, o.y, o.width, o.height, pen);
        return;
    }
    EllipseGraphic(ellipse);
}

void TSPLEncoder::EllipseGraphic(KEllipse* ellipse) {
    const int pen = ellipse->lineWidthDots;
    GraphicRequest request;
    request.angle = TurnAngle(ellipse->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromEllipse(kTsplGraphics, ellipse->widthDots, ellipse->heightDots, pen,
                                       ellipse->dashStyle, ellipse->fillColor, request, graphic);
    WriteGraphic(ok, graphic, {ellipse->xDots, ellipse->yDots}, ellipse);
}

void TSPLEncoder::DrawText(KLabel* label) {
    // An empty value has nothing to print (and nothing is missing).
    if (label->text.empty()) return;
    if (NativeText(label)) return;
    GraphicRequest request;
    request.angle = TurnAngle(label->angle);
    Graphic graphic;
    const bool ok = GraphicFromText(kTsplGraphics, label->text.c_str(), &label->font, label->widthDots,
                                    label->heightDots, label->hAlign, label->vAlign, label->lineSpacing,
                                    label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
                                    label->fillWholeBox != 0, label->shrinkToFit != 0, request, graphic);
    WriteGraphic(ok, graphic, {label->xDots, label->yDots}, label);
}

void TSPLEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;  // a bound picture that shows nothing
    GraphicRequest request;
    request.angle = TurnAngle(image->angle);
    Graphic graphic;
    const bool ok = GraphicFromImageBytes(kTsplGraphics, bytes.data(), static_cast<int>(bytes.size()),
                                          image->widthDots, image->heightDots, request, graphic);
    WriteGraphic(ok, graphic, {image->xDots, image->yDots}, image);
}

void TSPLEncoder::DrawTable(KTable* table) {
    const int pen = table->lineWidthDots, dash = table->dashStyle;
    lineOwner = KTypeTable;
    ForEachTableBorder(*table, [&](const BorderSegment& s) {
        EmitBarOrBitmap(s.x, s.y, s.vertical ? s.x : s.x + s.length, s.vertical ? s.y + s.length : s.y, pen,
                        dash);
    });
}

void TSPLEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots, dash = grid->dashStyle;
    lineOwner = KTypeGrid;
    ForEachGridPart(
        *grid,
        [&](const BorderSegment& s) {
            EmitBarOrBitmap(s.x, s.y, s.vertical ? s.x : s.x + s.length, s.vertical ? s.y + s.length : s.y,
                            pen, dash);
        },
        [&](const GridCellText& cell) {
            // Upright on the label, so turned with the page; clear of the
            // cell's top and left rules.
            GraphicRequest request;
            request.angle = rotation;
            Graphic graphic;
            const bool ok = GraphicFromGridText(kTsplGraphics, *grid, cell, request, graphic);
            WriteGraphic(ok, graphic, {cell.x + pen, cell.y + pen}, grid);
        });
}

void TSPLEncoder::DrawBarcode1D(KBarcode* barcode) {
    if (barcode->value.empty()) return;
    if (NativeBarcode1D(barcode)) return;
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kTsplGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    WriteGraphic(ok, graphic, {barcode->xDots, barcode->yDots}, barcode, Utf8(barcode->symbology));
}

void TSPLEncoder::DrawBarcode2D(KBarcode2D* barcode) {
    if (barcode->value.empty()) return;
    if (NativeBarcode2D(barcode)) return;
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kTsplGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    WriteGraphic(ok, graphic, {barcode->xDots, barcode->yDots}, barcode, Utf8(barcode->symbology));
}

void TSPLEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    GraphicRequest request;
    request.angle = TurnAngle(diamond->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPolyline(kTsplGraphics, diamond->widthDots, diamond->heightDots, diamond->lineWidthDots,
                            diamond->fillColor, diamond->dashStyle, points, 5, request, graphic);
    WriteGraphic(ok, graphic, {diamond->xDots, diamond->yDots}, diamond);
}

void TSPLEncoder::DrawPath(KPath* path) {
    std::vector<RasterPathPoint> points;
    points.reserve(path->points.size());
    for (const KPathPoint& p : path->points) points.push_back(RasterPathPoint{p.type, p.x, p.y});
    GraphicRequest request;
    request.angle = TurnAngle(path->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPath(kTsplGraphics, path->widthDots, path->heightDots, points, request, graphic);
    WriteGraphic(ok, graphic, {path->xDots, path->yDots}, path);
}

void TSPLEncoder::DrawWordArt(KWordArt* wordArt) {
    GraphicRequest request;
    request.angle = TurnAngle(wordArt->angle);
    Graphic graphic;
    const bool ok = EmitGraphic(kTsplGraphics, RasterizeKWordArt(*wordArt), request, graphic);
    WriteGraphic(ok, graphic, {wordArt->xDots, wordArt->yDots}, wordArt);
}

bool TSPLEncoder::NativeText(KLabel*) { return false; }

bool TSPLEncoder::NativeBarcode1D(KBarcode* barcode) {
    // On a turned page the code goes out as a graphic, which turns with it.
    if (barcode->printAsGraphic || rotation != 0 || barcode->angle % 90 != 0) return false;
    int readable = 0;
    if (barcode->showText) {
        if (barcode->textAlign < 0 || barcode->textAlign > 2) return false;
        readable = barcode->textAlign + 1;
    }
    const std::u16string& name = barcode->symbology;
    const char* code = nullptr;
    int wide = barcode->narrowWidth;
    if (name == u"UPC A") {
        code = "UPCA";
    } else if (name == u"UPC E") {
        code = "UPCE";
    } else if (name == u"EAN 13") {
        code = "EAN13";
    } else if (name == u"EAN 8") {
        code = "EAN8";
    } else if (name == u"Code 39") {
        code = "39";
        const float r = barcode->wideRatio;
        wide = (r >= 2.5f && r < 3.5f ? 3 : 2) * barcode->narrowWidth;
    } else if (name == u"Code 93") {
        code = "93";
    } else if (name == u"Code 128") {
        code = "EAN128";
    } else if (name == u"Codabar") {
        code = "CODA";
    } else {
        return false;
    }
    std::string content;
    if (!Escaped(barcode->value, content)) return false;
    Printf("BARCODE %d,%d,\"%s\",%d,%d,%d,%d,%d,\"", barcode->xDots, barcode->yDots, code, barcode->barHeight,
           readable, barcode->angle % 360, barcode->narrowWidth, wide);
    Append(content);
    Append("\"\r\n");
    return true;
}

bool TSPLEncoder::NativeBarcode2D(KBarcode2D* barcode) {
    if (barcode->printAsGraphic || rotation != 0 || barcode->angle % 90 != 0) return false;
    const std::u16string& name = barcode->symbology;
    const int a = barcode->angle % 360;
    // DMATRIX has no angle of its own: only an upright code is native.
    if (name != u"QR Code" && name != u"PDF 417" && !(name == u"Data Matrix" && a == 0)) return false;
    std::string content;
    if (!Escaped(barcode->value, content)) return false;
    if (name == u"QR Code") {
        Printf("QRCODE %d,%d,%c,%d,A,%d,\"", barcode->xDots, barcode->yDots, QrLevelLetter(barcode->qrLevel),
               barcode->moduleWidth, a);
    } else if (name == u"PDF 417") {
        Printf("PDF417 %d,%d,%d,%d,%d,\"", barcode->xDots, barcode->yDots, barcode->moduleWidth,
               barcode->moduleHeight, a);
    } else {
        Printf("DMATRIX %d,%d,%d,%d,x%d,0,0,\"", barcode->xDots, barcode->yDots, barcode->moduleWidth,
               barcode->moduleHeight, barcode->moduleWidth);
    }
    Append(content);
    Append("\"\r\n");
    return true;
}

bool TSPLEncoder::ResidentFontText(KLabel* label) {
    // A printer font has no white-on-black: reversed text keeps its box only
    // as a graphic.
    if (label->singleLine != 1 || (label->autoSize && label->shrinkToFit) || label->reverse) return false;
    const int angle = TurnAngle(label->angle);
    if (angle % 90 != 0) return false;
    std::string content;
    if (!Escaped(label->text, content)) return false;
    const int h = label->font.lfHeight;
    int m = 1;
    if (h >= 96) {
        m = 4;
    } else if (h > 24) {
        // Nearest of 24, 48, 72 and 96; a tie takes the smaller.
        m = (h - 24 + 11) / 24 + 1;
    }
    const win::POINT at = Mapped(label->xDots, label->yDots);
    Printf("TEXT %d,%d,\"TSS24.BF2\",%d,%d,%d,\"", at.x, at.y, angle, m, m);
    Append(content);
    Append("\"\r\n");
    return true;
}

bool TSPLEncoderSPRT::NativeText(KLabel* label) { return ResidentFontText(label); }

void TSPLEncoderGPRT::Begin() { BeginJob(true); }

void TSPLEncoderGPRT::DrawEllipse(KEllipse* ellipse) { EllipseGraphic(ellipse); }

bool TSPLEncoderGPRT::NativeText(KLabel* label) { return ResidentFontText(label); }

}  // namespace tarnok
