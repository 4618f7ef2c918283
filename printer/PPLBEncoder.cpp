#include "printer/PPLBEncoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/TextHelpers.h"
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

constexpr char kEsc = 0x1B;

void Put(std::vector<char>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
void PutLine(std::vector<char>& out, std::string_view s) {
    Put(out, s);
    out.push_back('\r');
    out.push_back('\n');
}

[[gnu::format(printf, 2, 3)]] void PutF(std::vector<char>& out, const char* format, ...) {
    char buffer[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        Put(out, std::string_view(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)));
}

GraphicRequest Turned(int angle) {
    GraphicRequest request;
    request.angle = angle;
    return request;
}

}  // namespace

PPLBEncoder::PPLBEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup) {}

void PPLBEncoder::Begin() {
    setup.clear();
    graphics.clear();
    body.clear();
    graphicCount = 0;
    SetUpPage();
    pageWidth = sheetWidth;
    pageHeight = sheetHeight;
    if (rotation == 90 || rotation == 270) std::swap(pageWidth, pageHeight);

    PutLine(setup, "I8,E");
    PutLine(setup, "ZN");
    PutF(setup, "q%d\r\n", pageWidth);
    PutLine(setup, "O");
    PutLine(setup, "JF");
    setup.push_back(kEsc);
    PutLine(setup, "KIZZQ0");
    setup.push_back(kEsc);
    PutLine(setup, "KI9+0.0");
    PutLine(setup, "ZT");
    PutF(setup, "Q%d,0\r\n", pageHeight);
    setup.push_back(kEsc);
    Put(setup, "Arg");
    setup.push_back(kEsc);
    setup.push_back(kEsc);
    PutLine(setup, "label 400 31");
    setup.push_back(kEsc);
    setup.push_back(kEsc);
    PutLine(setup, "exit");

    PutLine(graphics, "D8");
    PutLine(graphics, "GK*");
}

void PPLBEncoder::End() { PutF(body, "P%d\r\n", copies < 1 ? 1 : copies); }

void PPLBEncoder::GetOutput(std::vector<char>& out) {
    out.clear();
    out.reserve(setup.size() + 3 + graphics.size() + body.size());
    out.insert(out.end(), setup.begin(), setup.end());
    PutLine(out, "N");
    out.insert(out.end(), graphics.begin(), graphics.end());
    out.insert(out.end(), body.begin(), body.end());
}

// ---- helpers ----

void PPLBEncoder::StoreGraphic(int x, int y, const std::vector<char>& pcx) {
    ++graphicCount;
    char name[24];
    std::snprintf(name, sizeof name, "IMG%d", graphicCount);
    PutF(graphics, "GM\"%s\"%zu\n", name, pcx.size());
    graphics.insert(graphics.end(), pcx.begin(), pcx.end());
    PutF(body, "GG%d,%d,\"%s\"\r\n", x, y, name);
}

void PPLBEncoder::StoreOrReport(bool ok, const Graphic& graphic, int x, int y, int elementType,
                                const char* what) {
    if (!ok) {
        ReportUnwritten(elementType, UnwrittenReason::NoGraphic, what ? what : "");
        return;
    }
    StoreGraphic(x + graphic.offset.x, y + graphic.offset.y, graphic.bytes);
}

void PPLBEncoder::WriteHorizontalLine(int x, int y, int length, int thickness, int dashStyle) {
    if (dashStyle == 0) {
        PutF(body, "LO%d,%d,%d,%d\r\n", x, y, length, thickness);
        return;
    }
    const win::POINT points[2] = {{0, 0}, {length, 0}};
    Graphic g;
    if (GraphicFromPolyline(kPcxGraphics, length, thickness, thickness, -1, dashStyle, points, 2,
                            GraphicRequest{}, g)) {
        StoreGraphic(x, y, g.bytes);  // a straight dashed line takes no offset
    } else {
        ReportUnwritten(lineOwner, UnwrittenReason::NoGraphic, "dashed line");
    }
}

void PPLBEncoder::WriteVerticalLine(int x, int y, int length, int thickness, int dashStyle) {
    if (dashStyle == 0) {
        PutF(body, "LO%d,%d,%d,%d\r\n", x, y, thickness, length);
        return;
    }
    const win::POINT points[2] = {{0, 0}, {0, length}};
    Graphic g;
    if (GraphicFromPolyline(kPcxGraphics, thickness, length, thickness, -1, dashStyle, points, 2,
                            GraphicRequest{}, g)) {
        StoreGraphic(x, y, g.bytes);
    } else {
        ReportUnwritten(lineOwner, UnwrittenReason::NoGraphic, "dashed line");
    }
}

void PPLBEncoder::WriteBox(int left, int top, int thickness, int right, int bottom) {
    PutF(body, "X%d,%d,%d,%d,%d\r\n", left, top, thickness, right, bottom);
}

// ---- elements ----

void PPLBEncoder::DrawLine(KLine* line) {
    lineOwner = KTypeLine;
    const int x1 = line->xDots, y1 = line->yDots, x2 = line->x2Dots, y2 = line->y2Dots;
    const int pen = line->lineWidthDots;
    if (y1 == y2 && x1 != x2) {
        WriteHorizontalLine(std::min(x1, x2), y1, std::abs(x2 - x1), pen, line->dashStyle);
        return;
    }
    if (x1 == x2 && y1 != y2) {
        WriteVerticalLine(x1, std::min(y1, y2), std::abs(y2 - y1), pen, line->dashStyle);
        return;
    }
    if (x1 == x2 && y1 == y2) return;  // both ends on one point: nothing to print
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - left, y1 - top}, {x2 - left, y2 - top}};
    Graphic g;
    if (GraphicFromPolyline(kPcxGraphics, std::abs(x2 - x1), std::abs(y2 - y1), pen, -1, line->dashStyle,
                            points, 2, GraphicRequest{}, g)) {
        StoreGraphic(left, top, g.bytes);
    } else {
        ReportUnwritten(line, UnwrittenReason::NoGraphic, "oblique line");
    }
}

void PPLBEncoder::DrawBox(KBox* box) {
    // A filled or dashed outline cannot be said with X, which draws a plain
    // hollow box: such boxes print as graphics.
    const bool native =
        box->cornerRadiusDots <= 0 && box->angle % 360 == 0 && box->dashStyle == 0 && box->fillColor < 0;
    if (native) {
        win::RECT r;
        box->GetDotRect(&r);
        WriteBox(r.left, r.top, box->lineWidthDots, r.right, r.bottom);
        return;
    }
    Graphic g;
    const bool ok = GraphicFromBox(kPcxGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots,
                                   box->lineWidthDots, box->dashStyle, box->fillColor, Turned(box->angle), g);
    StoreOrReport(ok, g, box->xDots, box->yDots, KTypeBox, "box");
}

void PPLBEncoder::DrawEllipse(KEllipse* ellipse) {
    Graphic g;
    const bool ok =
        GraphicFromEllipse(kPcxGraphics, ellipse->widthDots, ellipse->heightDots, ellipse->lineWidthDots,
                           ellipse->dashStyle, ellipse->fillColor, Turned(ellipse->angle), g);
    StoreOrReport(ok, g, ellipse->xDots, ellipse->yDots, KTypeEllipse, "ellipse");
}

void PPLBEncoder::DrawText(KLabel* label) {
    if (label->text.empty()) return;
    Graphic g;
    const bool ok = GraphicFromText(
        kPcxGraphics, label->text.c_str(), &label->font, label->widthDots, label->heightDots, label->hAlign,
        label->vAlign, label->lineSpacing, label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
        label->fillWholeBox != 0, label->shrinkToFit != 0, Turned(label->angle), g);
    StoreOrReport(ok, g, label->xDots, label->yDots, KTypeLabel, "text");
}

void PPLBEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;
    Graphic g;
    const bool ok = GraphicFromImageBytes(kPcxGraphics, bytes.data(), static_cast<int>(bytes.size()),
                                          image->widthDots, image->heightDots, Turned(image->angle), g);
    StoreOrReport(ok, g, image->xDots, image->yDots, KTypeImage, "picture");
}

void PPLBEncoder::DrawTable(KTable* table) {
    const int pen = table->lineWidthDots, dash = table->dashStyle;
    lineOwner = KTypeTable;
    ForEachTableBorder(*table, [&](const BorderSegment& s) {
        if (s.vertical) {
            WriteVerticalLine(s.x, s.y, s.length, pen, dash);
        } else {
            WriteHorizontalLine(s.x, s.y, s.length, pen, dash);
        }
    });
}

void PPLBEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots, dash = grid->dashStyle;
    lineOwner = KTypeGrid;
    ForEachGridPart(
        *grid,
        [&](const BorderSegment& s) {
            if (s.vertical) {
                WriteVerticalLine(s.x, s.y, s.length, pen, dash);
            } else {
                WriteHorizontalLine(s.x, s.y, s.length, pen, dash);
            }
        },
        [&](const GridCellText& cell) {
            Graphic g;
            const bool ok = GraphicFromGridText(kPcxGraphics, *grid, cell, GraphicRequest{}, g);
            // Grid texts sit one pen width below the row top.
            StoreOrReport(ok, g, cell.x, cell.y + pen, KTypeGrid, "grid text");
        });
}

void PPLBEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    Graphic g;
    const bool ok =
        GraphicFromPolyline(kPcxGraphics, diamond->widthDots, diamond->heightDots, diamond->lineWidthDots,
                            diamond->fillColor, diamond->dashStyle, points, 5, Turned(diamond->angle), g);
    StoreOrReport(ok, g, diamond->xDots, diamond->yDots, KTypeDiamond, "diamond");
}

void PPLBEncoder::DrawPath(KPath* path) {
    Graphic g;
    const bool ok = GraphicFromPath(kPcxGraphics, path->widthDots, path->heightDots, PathPoints(*path),
                                    Turned(path->angle), g);
    StoreOrReport(ok, g, path->xDots, path->yDots, KTypePath, "icon");
}

void PPLBEncoder::DrawWordArt(KWordArt* wordArt) {
    if (wordArt->text.empty()) return;
    Graphic g;
    const bool ok = EmitGraphic(kPcxGraphics, RasterizeWordArt(*wordArt), Turned(wordArt->angle), g);
    StoreOrReport(ok, g, wordArt->xDots, wordArt->yDots, KTypeWordArt, "word art");
}

// ---- barcodes ----

const char* PPLBEncoder::BarcodeCode(const std::u16string& s, bool addCheckDigit) {
    if (s == u"Codabar") return "K";
    if (s == u"Code 39" || s == u"Code 39 Extended") return addCheckDigit ? "3C" : "3";
    if (s == u"Code 93") return "9";
    if (s == u"Code 128") return "1";
    if (s == u"Code 128 A") return "1A";
    if (s == u"Code 128 B") return "1B";
    if (s == u"Code 128 C") return "1C";
    if (s == u"EAN 8") return "E80";
    if (s == u"EAN 13") return "E30";
    if (s == u"Interleaved 2 of 5") return "2";
    if (s == u"UPC A") return "UA0";
    if (s == u"UPC E") return "UE0";
    if (s == u"Postnet") return "P";
    return nullptr;
}

bool PPLBEncoder::QuoteContent(const std::u16string& content, std::string& out) {
    out.clear();
    std::u16string escaped;
    escaped.reserve(content.size() + 4);
    for (size_t i = 0; i < content.size(); ++i) {
        const char16_t c = content[i];
        // PPLB has no escape for line breaks, and a lone surrogate would reach
        // the printer as a replacement character, i.e. as different data.
        if (c < 0x20 || c == 0x7F) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= content.size() || content[i + 1] < 0xDC00 || content[i + 1] > 0xDFFF) return false;
            escaped.push_back(c);
            escaped.push_back(content[++i]);
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c == u'"' || c == u'\\') escaped.push_back(u'\\');
        escaped.push_back(c);
    }
    WideStringToUtf8Into(escaped, out);
    return true;
}

bool PPLBEncoder::WriteBarcode1D(const KBarcode& barcode) {
    const char* code = BarcodeCode(barcode.symbology, barcode.autoCheckDigit);
    std::string content;
    if (!code || !QuoteContent(barcode.value, content)) return false;
    win::RECT r;
    barcode.GetDotRect(&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    int sx = r.left, sy = r.top, turn = 0;
    switch (barcode.angle % 360) {
        case 90:
            sx = r.left + h;
            turn = 1;
            break;
        case 180:
            sx = r.left + w;
            sy = r.top + h;
            turn = 2;
            break;
        case 270:
            sy = r.top + w;
            turn = 3;
            break;
        default:
            break;
    }
    PutF(body, "B%d,%d,%d,%s,%d,%d,%d,%c,,\"", sx, sy, turn, code, barcode.narrowWidth, 0, barcode.barHeight,
         barcode.showText ? 'B' : 'N');
    Put(body, content);
    PutLine(body, "\"");
    return true;
}

void PPLBEncoder::BarcodeAsGraphic(const KBarcode& barcode) {
    Graphic g;
    const bool ok =
        GraphicFromBitmap(kPcxGraphics, BitmapPtr(barcode.RenderBitmap()), Turned(barcode.angle), g);
    StoreOrReport(ok, g, barcode.xDots, barcode.yDots, KTypeBarcode,
                  WideStringToUtf8(barcode.symbology).c_str());
}

void PPLBEncoder::DrawBarcode1D(KBarcode* barcode) {
    // Symbologies without a PPLB command, and contents that cannot go into
    // one, print as graphics rather than not at all.
    if (barcode->printAsGraphic || barcode->angle % 90 != 0 || !WriteBarcode1D(*barcode))
        BarcodeAsGraphic(*barcode);
}

bool PPLBEncoder::WriteQrCode(const KBarcode2D& code) {
    if (code.symbology != u"QR Code") return false;
    std::string content;
    if (!QuoteContent(code.value, content)) return false;
    static constexpr char kLevels[] = {'L', 'M', 'Q', 'H'};
    const char level = code.qrLevel >= 0 && code.qrLevel <= 3 ? kLevels[code.qrLevel] : 'M';
    PutF(body, "b%d,%d,Q,m%d,s%d,e%c,i%c,\"", code.xDots, code.yDots, 1, code.moduleWidth, level, 'A');
    Put(body, content);
    PutLine(body, "\"");
    return true;
}

void PPLBEncoder::Barcode2DAsGraphic(const KBarcode2D& code) {
    Graphic g;
    const bool ok = GraphicFromBitmap(kPcxGraphics, BitmapPtr(code.RenderBitmap()), Turned(code.angle), g);
    StoreOrReport(ok, g, code.xDots, code.yDots, KTypeBarcode2D, WideStringToUtf8(code.symbology).c_str());
}

void PPLBEncoder::DrawBarcode2D(KBarcode2D* code) {
    if (code->printAsGraphic || code->angle % 360 != 0 || !WriteQrCode(*code)) Barcode2DAsGraphic(*code);
}

}  // namespace tarnok
