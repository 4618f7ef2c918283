#include "printer/PPLEEncoder.h"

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

void Put(std::vector<char>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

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

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The lock password as the printer takes it: eight hexadecimal digits, upper
// case; false for anything else, so a setting can never add to the command.
bool NormalizePassword(const std::string& in, std::string& out) {
    if (in.size() != 8 || !std::all_of(in.begin(), in.end(), IsHexDigit)) return false;
    out = in;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
    return true;
}

}  // namespace

PPLEEncoder::PPLEEncoder(const KPaper* paper, int copies, int fullSetup, std::string lockPassword)
    : BaseEncoder(paper, copies, fullSetup), lockPassword(std::move(lockPassword)) {}

void PPLEEncoder::Begin() {
    output.clear();
    SetUpPage();
    int width = sheetWidth, height = sheetHeight;
    if (rotation == 90 || rotation == 270) std::swap(width, height);
    int gap = 0;
    if (paper && paper->offsetVerticalDots > 0) {
        gap = paper->offsetVerticalDots;
    } else {
        gap = win::MulDiv(200, paper ? paper->designDpi : 203, 2540);  // 2 mm at the design resolution
    }
    Put(output, "N\r\n");
    PutF(output, "q%d\r\nQ%d,%d\r\n", width, height, gap);
    Put(output, "I8,G\r\nR0,0\r\nZT\r\n");
}

void PPLEEncoder::End() { PutF(output, "W%d\r\n", copies >= 2 ? copies : 1); }

void PPLEEncoder::GetOutput(std::vector<char>& out) { out.assign(output.begin(), output.end()); }

// ---- text escaping ----

bool PPLEEncoder::EscapeText(const char16_t* text, int length) {
    if (!text || length <= 0) return true;
    std::u16string escaped;
    escaped.reserve(static_cast<size_t>(length) + 4);
    size_t backslashes = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        switch (c) {
            case u'"':
                escaped += u"\\\"";
                ++backslashes;
                break;
            case u'\\':
                escaped += u"\\\\";
                backslashes += 2;
                break;
            case u'\r':
                escaped += u"\\r";
                ++backslashes;
                break;
            case u'\n':
                escaped += u"\\n";
                ++backslashes;
                break;
            default:
                escaped.push_back(c);
                break;
        }
    }
    std::string bytes;
    if (!ToAnsiLossless(escaped, bytes)) return false;
    // A double-byte character whose second byte is 0x5C would read as an
    // escape and could swallow the closing quote.
    if (static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\\')) != backslashes) return false;
    Put(output, bytes);
    return true;
}

// ---- graphics ----

void PPLEEncoder::WriteGraphic(bool ok, const Graphic& graphic, int pivotX, int pivotY, int elementType,
                               const char* what) {
    if (!ok) {
        ReportUnwritten(elementType, UnwrittenReason::NoGraphic, what ? what : "");
        return;
    }
    const win::POINT p = Mapped(pivotX, pivotY);
    PutF(output, "GW%d,%d,%d,%d,", p.x + graphic.offset.x, p.y + graphic.offset.y, graphic.size[0],
         graphic.size[1]);
    output.insert(output.end(), graphic.bytes.begin(), graphic.bytes.end());
    Put(output, "\r\n");
}

// ---- lines ----

void PPLEEncoder::WriteRule(int x, int y, int width, int height) {
    // Mapping both corners keeps a rule in its place on a turned page; on an
    // unturned page this is the rule as the label gives it.
    const win::POINT a = Mapped(x, y);
    const win::POINT b = Mapped(x + width, y + height);
    PutF(output, "LO%d,%d,%d,%d\r\n", std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
         std::abs(b.y - a.y));
}

void PPLEEncoder::WriteDashedRule(int x, int y, int width, int height, bool vertical, int thickness,
                                  int dashStyle) {
    const win::POINT points[2] = {{0, 0}, vertical ? win::POINT{0, height} : win::POINT{width, 0}};
    Graphic g;
    const bool ok = GraphicFromPolyline(kTsplGraphics, width, height, thickness, -1, dashStyle, points, 2,
                                        Turned(rotation), g);
    WriteGraphic(ok, g, x, y, lineOwner, "dashed line");
}

void PPLEEncoder::WriteHorizontalLine(int x, int y, int length, int thickness, int dashStyle) {
    if (dashStyle == 0) {
        WriteRule(x, y, length, thickness);
    } else {
        WriteDashedRule(x, y, length, thickness, false, thickness, dashStyle);
    }
}

void PPLEEncoder::WriteVerticalLine(int x, int y, int length, int thickness, int dashStyle) {
    if (dashStyle == 0) {
        WriteRule(x, y, thickness, length);
    } else {
        WriteDashedRule(x, y, thickness, length, true, thickness, dashStyle);
    }
}

void PPLEEncoder::WriteLine(int x1, int y1, int x2, int y2, int thickness, int dashStyle) {
    if (y1 == y2 && x1 != x2) {
        WriteHorizontalLine(std::min(x1, x2), y1, std::abs(x2 - x1), thickness, dashStyle);
        return;
    }
    if (x1 == x2 && y1 != y2) {
        WriteVerticalLine(x1, std::min(y1, y2), std::abs(y2 - y1), thickness, dashStyle);
        return;
    }
    if (x1 == x2 && y1 == y2) return;  // both ends on one point: nothing to print
    if (dashStyle == 0) {
        const win::POINT a = Mapped(x1, y1), b = Mapped(x2, y2);
        PutF(output, "LS%d,%d,%d,%d,%d\r\n", a.x, a.y, thickness, b.x, b.y);
        return;
    }
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - left, y1 - top}, {x2 - left, y2 - top}};
    Graphic g;
    const bool ok = GraphicFromPolyline(kTsplGraphics, std::abs(x2 - x1), std::abs(y2 - y1), thickness, -1,
                                        dashStyle, points, 2, Turned(rotation), g);
    WriteGraphic(ok, g, left, top, KTypeLine, "dashed line");
}

void PPLEEncoder::DrawLine(KLine* line) {
    lineOwner = KTypeLine;
    WriteLine(line->xDots, line->yDots, line->x2Dots, line->y2Dots, line->lineWidthDots, line->dashStyle);
}

// ---- shapes, texts, pictures ----

void PPLEEncoder::DrawBox(KBox* box) {
    if (box->dashStyle == 0 && box->fillColor < 0 && box->angle % 360 == 0 && box->cornerRadiusDots <= 0) {
        const int pen = box->lineWidthDots;
        const OutlineBox o = PenCentredOutline(box->xDots, box->yDots, box->widthDots, box->heightDots, pen);
        PutF(output, "X%d,%d,%d,%d,%d\r\n", o.x, o.y, pen, o.x + o.width, o.y + o.height);
        return;
    }
    // Turned with the page as well, or it would lie across a turned label.
    Graphic g;
    const bool ok =
        GraphicFromBox(kTsplGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots,
                       box->lineWidthDots, box->dashStyle, box->fillColor, Turned(TurnAngle(box->angle)), g);
    WriteGraphic(ok, g, box->xDots, box->yDots, KTypeBox, "box");
}

void PPLEEncoder::DrawEllipse(KEllipse* ellipse) {
    Graphic g;
    const bool ok =
        GraphicFromEllipse(kTsplGraphics, ellipse->widthDots, ellipse->heightDots, ellipse->lineWidthDots,
                           ellipse->dashStyle, ellipse->fillColor, Turned(TurnAngle(ellipse->angle)), g);
    WriteGraphic(ok, g, ellipse->xDots, ellipse->yDots, KTypeEllipse, "ellipse");
}

void PPLEEncoder::DrawText(KLabel* label) {
    if (label->text.empty()) return;
    Graphic g;
    const bool ok = GraphicFromText(
        kTsplGraphics, label->text.c_str(), &label->font, label->widthDots, label->heightDots, label->hAlign,
        label->vAlign, label->lineSpacing, label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
        label->fillWholeBox != 0, label->shrinkToFit != 0, Turned(TurnAngle(label->angle)), g);
    WriteGraphic(ok, g, label->xDots, label->yDots, KTypeLabel, "text");
}

bool PPLEEncoder::NativeText(KLabel* label) {
    if (label->singleLine == 0 || label->angle % 90 != 0) return false;
    const int fontDots = std::abs(static_cast<int>(label->font.lfHeight));
    const int n = std::clamp((fontDots + 12) / 24, 1, 24);
    const win::POINT p = Mapped(label->xDots, label->yDots);
    const size_t mark = output.size();
    PutF(output, "T%d,%d,%d,6,%d,%d,N,\"", p.x, p.y, TurnAngle(label->angle), n, n);
    if (!EscapeText(label->text.data(), static_cast<int>(label->text.size()))) {
        output.resize(mark);
        return false;
    }
    Put(output, "\"\r\n");
    return true;
}

void PPLEEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;
    Graphic g;
    const bool ok =
        GraphicFromImageBytes(kTsplGraphics, bytes.data(), static_cast<int>(bytes.size()), image->widthDots,
                              image->heightDots, Turned(TurnAngle(image->angle)), g);
    WriteGraphic(ok, g, image->xDots, image->yDots, KTypeImage, "picture");
}

void PPLEEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    Graphic g;
    const bool ok = GraphicFromPolyline(kTsplGraphics, diamond->widthDots, diamond->heightDots,
                                        diamond->lineWidthDots, diamond->fillColor, diamond->dashStyle,
                                        points, 5, Turned(TurnAngle(diamond->angle)), g);
    WriteGraphic(ok, g, diamond->xDots, diamond->yDots, KTypeDiamond, "diamond");
}

void PPLEEncoder::DrawPath(KPath* path) {
    Graphic g;
    const bool ok = GraphicFromPath(kTsplGraphics, path->widthDots, path->heightDots, PathPoints(*path),
                                    Turned(TurnAngle(path->angle)), g);
    WriteGraphic(ok, g, path->xDots, path->yDots, KTypePath, "icon");
}

void PPLEEncoder::DrawWordArt(KWordArt* wordArt) {
    if (wordArt->text.empty()) return;
    Graphic g;
    const bool ok =
        EmitGraphic(kTsplGraphics, RasterizeWordArt(*wordArt), Turned(TurnAngle(wordArt->angle)), g);
    WriteGraphic(ok, g, wordArt->xDots, wordArt->yDots, KTypeWordArt, "word art");
}

// ---- tables and grids ----

void PPLEEncoder::DrawTable(KTable* table) {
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

void PPLEEncoder::DrawGrid(KGrid* grid) {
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
            // Cell texts turn with the page like the grid's rules.
            Graphic g;
            const bool ok = GraphicFromGridText(kTsplGraphics, *grid, cell, Turned(rotation), g);
            WriteGraphic(ok, g, cell.x, cell.y, KTypeGrid, "grid text");
        });
}

// ---- barcodes ----

const char* PPLEEncoder::BarcodeCode(const std::u16string& s) {
    if (s == u"UPC A") return "UA0";
    if (s == u"UPC E") return "UE0";
    if (s == u"EAN 13") return "E30";
    if (s == u"EAN 8") return "E80";
    if (s == u"Code 39") return "3";
    if (s == u"Code 93") return "3F";
    if (s == u"Code 128") return "1";
    if (s == u"Code 128 A") return "1A";
    if (s == u"Code 128 B") return "1B";
    if (s == u"Code 128 C") return "1C";
    if (s == u"Codabar") return "K";
    if (s == u"Interleaved 2 of 5") return "2";
    return nullptr;
}

bool PPLEEncoder::NativeBarcode1D(KBarcode* barcode) {
    // Native codes are placed at the element's own position and angle, which
    // only holds on an unturned page; on a turned one they print as graphics.
    if (barcode->printAsGraphic || barcode->angle % 90 != 0 || rotation != 0) return false;
    const char* code = BarcodeCode(barcode->symbology);
    if (!code) return false;
    const int narrow = barcode->narrowWidth;
    int wide = narrow;
    if (barcode->symbology == u"Code 39") {
        const float r = barcode->wideRatio;
        wide = (r >= 2.5f && r < 3.5f) ? 3 * narrow : 2 * narrow;
    }
    const size_t mark = output.size();
    PutF(output, "B%d,%d,%d,%s,%d,%d,%d,%s,\"", barcode->xDots, barcode->yDots, barcode->angle % 360, code,
         narrow, wide, barcode->barHeight, barcode->showText ? "B" : "N");
    if (!EscapeText(barcode->value.data(), static_cast<int>(barcode->value.size()))) {
        output.resize(mark);
        return false;
    }
    Put(output, "\"\r\n");
    return true;
}

bool PPLEEncoder::NativeBarcode2D(KBarcode2D* code) {
    if (code->printAsGraphic || code->angle % 90 != 0 || rotation != 0) return false;
    const int a = code->angle % 360;
    const size_t mark = output.size();
    if (code->symbology == u"QR Code") {
        PutF(output, "b%d,%d,QR,0,0,o%d,r%d,m4,g0,s0,\"", code->xDots, code->yDots, a, code->moduleWidth);
    } else if (code->symbology == u"PDF 417") {
        PutF(output, "b%d,%d,P,00,00,s0,c0,x%d,y%d,r0,l0,t0,o%d,\"", code->xDots, code->yDots,
             code->moduleWidth, code->moduleHeight, a);
    } else if (code->symbology == u"Data Matrix") {
        PutF(output, "b%d,%d,DX,0,0,o%d,m%d,\"", code->xDots, code->yDots, a, code->moduleWidth);
    } else {
        return false;
    }
    if (!EscapeText(code->value.data(), static_cast<int>(code->value.size()))) {
        output.resize(mark);
        return false;
    }
    Put(output, "\"\r\n");
    return true;
}

void PPLEEncoder::BarcodeAsGraphic(const KBarcode& barcode) {
    Graphic g;
    const bool ok = GraphicFromBitmap(kTsplGraphics, BitmapPtr(barcode.RenderBitmap()),
                                      Turned(TurnAngle(barcode.angle)), g);
    WriteGraphic(ok, g, barcode.xDots, barcode.yDots, KTypeBarcode,
                 WideStringToUtf8(barcode.symbology).c_str());
}

void PPLEEncoder::Barcode2DAsGraphic(const KBarcode2D& code) {
    Graphic g;
    const bool ok =
        GraphicFromBitmap(kTsplGraphics, BitmapPtr(code.RenderBitmap()), Turned(TurnAngle(code.angle)), g);
    WriteGraphic(ok, g, code.xDots, code.yDots, KTypeBarcode2D, WideStringToUtf8(code.symbology).c_str());
}

void PPLEEncoder::DrawBarcode1D(KBarcode* barcode) {
    if (!NativeBarcode1D(barcode)) BarcodeAsGraphic(*barcode);
}

void PPLEEncoder::DrawBarcode2D(KBarcode2D* code) {
    if (!NativeBarcode2D(code)) Barcode2DAsGraphic(*code);
}

// ---- RFID ----

void PPLEEncoder::WriteRfid(const RfidSpec* spec, const std::string& value) {
    if (!spec || spec->type == 0) return;
    const bool hex = spec->hex != 0;
    if (hex && (value.size() % 2 != 0 || !std::all_of(value.begin(), value.end(), IsHexDigit))) {
        ReportUnwritten(KTypePaper, UnwrittenReason::ContentNotEncodable, "RFID value is not hexadecimal");
        return;
    }
    const int bytes = static_cast<int>(hex ? value.size() / 2 : value.size());
    PutF(output, "RF1,%d,%d,%d,%d,\"", hex ? 0 : 1, spec->areaType == 0 ? 2 : 0, bytes,
         spec->areaType == 0 ? 1 : 3);
    // The value's bytes as they are, with the language's string escapes so
    // that a record's data cannot end the command.
    for (const char c : value) {
        switch (c) {
            case '"':
                Put(output, "\\\"");
                break;
            case '\\':
                Put(output, "\\\\");
                break;
            case '\r':
                Put(output, "\\r");
                break;
            case '\n':
                Put(output, "\\n");
                break;
            default:
                output.push_back(c);
                break;
        }
    }
    Put(output, "\"\r\n");
    if (spec->readonly == 0) return;
    std::string password;
    if (!NormalizePassword(lockPassword, password)) {
        // The tag stays writable; the send fails instead of printing an
        // unlocked tag as if it were locked. The setting itself is not shown.
        ReportUnwritten(KTypePaper, UnwrittenReason::NotSupported,
                        "RFID lock password is not eight hexadecimal digits");
        return;
    }
    PutF(output, "RZ3,%d,\"%s\"\r\n", spec->areaType == 0 ? 2 : 4, password.c_str());
}

}  // namespace tarnok
