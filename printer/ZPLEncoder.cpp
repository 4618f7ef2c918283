#include "printer/ZPLEncoder.h"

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
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

constexpr const char* kRecallA = "^FO%d,%d^BY1,,10^XGR:%s,1,1^FS\r\n";
constexpr const char* kRecallB = "^FO%d,%d^XGR:%s,1,1^FS\r\n";

const char* Orientation(int turn) {
    switch (turn) {
        case 90:
            return "R";
        case 180:
            return "I";
        case 270:
            return "B";
        default:
            return "N";
    }
}

// How a 1-D command lays out its parameters after the orientation:
//   CheckFirst  o,e,h,f,g    (^BK ^B1 ^B3 ^BP)
//   HeightFirst o,h,f,g,e    (^BA ^BC ^B2 ^BU ^B9)
//   NoCheck     o,h,f,g      (^B8 ^BE ^BJ)
//   Msi         o,e,h,f,g,e2 (^BM)
// f is the interpretation line, g puts it above the code, e is the check
// digit, which stays at the printer's default.
enum class Layout { CheckFirst, HeightFirst, NoCheck, Msi };

struct Native1D {
    std::u16string_view symbology;
    const char* command;
    Layout layout;
    const char* suffix;      // fixed parameters after the layout's own
    const char* dataPrefix;  // start-code invocation before the data
    bool code128;            // ">" in the data is an invocation lead-in
};

constexpr Native1D kNative1D[] = {
    {u"Codabar", "BK", Layout::CheckFirst, ",A,A", "", false},
    {u"Code 11", "B1", Layout::CheckFirst, "", "", false},
    {u"Code 39", "B3", Layout::CheckFirst, "", "", false},
    {u"Code 39 Extended", "B3", Layout::CheckFirst, "", "", false},
    {u"Code 93", "BA", Layout::HeightFirst, "", "", false},
    {u"Code 128", "BC", Layout::HeightFirst, ",N", "", true},
    {u"Code 128 A", "BC", Layout::HeightFirst, ",N", ">9", true},
    {u"Code 128 B", "BC", Layout::HeightFirst, ",N", ">:", true},
    {u"Code 128 C", "BC", Layout::HeightFirst, ",N", ">;", true},
    {u"EAN 8", "B8", Layout::NoCheck, "", "", false},
    {u"EAN 13", "BE", Layout::NoCheck, "", "", false},
    {u"Interleaved 2 of 5", "B2", Layout::HeightFirst, "", "", false},
    {u"Standard 2 of 5", "BJ", Layout::NoCheck, "", "", false},
    {u"Plessey", "BP", Layout::CheckFirst, "", "", false},
    {u"UPC A", "BU", Layout::HeightFirst, "", "", false},
    {u"UPC E", "B9", Layout::HeightFirst, "", "", false},
    {u"MSI", "BM", Layout::Msi, "", "", false},
};

const Native1D* FindNative1D(const std::u16string& name) {
    for (const Native1D& n : kNative1D)
        if (n.symbology == name) return &n;
    return nullptr;
}

bool IsBlank(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000;
    });
}

}  // namespace

ZPLEncoder::ZPLEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup) {}

void ZPLEncoder::Append(std::string_view text) { output.insert(output.end(), text.begin(), text.end()); }

void ZPLEncoder::Appendf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        output.insert(output.end(), buffer, buffer + n);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    output.insert(output.end(), big.begin(), big.begin() + n);
}

bool ZPLEncoder::EscapeFieldData(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    bool escaped = false;
    for (char c : utf8) {
        // Control bytes too: the printer drops CR and LF from the stream, and a
        // multi-line 2-D code must keep them.
        if (c == '^' || c == '~' || c == '_' || static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(c);
            out += '_';
            out += hex[b >> 4];
            out += hex[b & 15];
            escaped = true;
        } else {
            out += c;
        }
    }
    return escaped;
}

void ZPLEncoder::AppendFieldData(std::string_view prefix, std::string_view utf8) {
    std::string data;
    // The escapes are only written when the data needs them, so that ordinary
    // fields stay as short as the printer's own examples.
    if (EscapeFieldData(utf8, data)) Append("^FH_");
    Append("^FD");
    Append(prefix);
    Append(data);
    Append("^FS\r\n");
}

void ZPLEncoder::Begin() {
    output.clear();
    SetUpPage();
    static const char lead[] = {'\xEF', '\xBB', '\xBF', '\x10'};
    output.insert(output.end(), lead, lead + 4);
    // The same quarter turns that MapPoint applies (a paper at -90 is upright).
    const bool turned = rotation == 90 || rotation == 270;
    const int offH = paper ? paper->offsetHorizontalDots : 0;
    const int offV = paper ? paper->offsetVerticalDots : 0;
    const int W = sheetWidth, H = sheetHeight;
    if (fullSetup == 0) {
        Appendf("CT~~CD,~CC^~CT~\r\n^XA^LH0,0^JUS^LRN^XZ\r\n^XA\r\n^MMT\r\n^PW%d\r\n^LL%04d\r\n",
                turned ? H : W, turned ? W : H);
    } else {
        Appendf(
            "CT~~CD,~CC^~CT~\r\n^XA~TA000~JSN^LT%d^MNW^MTT^PON^PMN^LH%d,%d^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ\r\n"
            "^XA\r\n^MMT\r\n^PW%d\r\n^LL%04d\r\n^LS%d\r\n",
            turned ? -offH : offV, 0, 0, turned ? H : W, turned ? W : H, turned ? offV : -offH);
    }
}

void ZPLEncoder::End() {
    if (copies >= 2) {
        Appendf("^PQ%d,0,1,Y^XZ\r\n", copies);
    } else {
        Append("^PQ1,0,1,Y^XZ\r\n");
    }
}

void ZPLEncoder::GetOutput(std::vector<char>& out) {
    out.clear();
    out.insert(out.end(), output.begin(), output.end());
}

void ZPLEncoder::WriteRfid(const RfidSpec* spec, const std::string& value) {
    if (!spec || spec->type == 0) return;
    const bool hex = spec->hex != 0;
    const bool epc = spec->areaType == 0;
    if (hex) {
        // Hex data is written as it is; anything but whole bytes of hex digits
        // would be read as commands or leave the tag with other data.
        const bool digits = std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        });
        if (!digits || value.size() % 2 != 0) {
            ReportUnwritten(KTypePaper, UnwrittenReason::ContentNotEncodable, "RFID");
            return;
        }
    }
    const int bytes = static_cast<int>(hex ? value.size() / 2 : value.size());
    Appendf("^RFW,%c,%d,%d,%d", hex ? 'H' : 'A', epc ? 2 : 0, bytes, epc ? 1 : 3);
    AppendFieldData({}, value);
    if (spec->readonly != 0) Append(epc ? "^RLM,,,P^FS\r\n" : "^RLM,,,,P^FS\r\n");
}

void ZPLEncoder::WriteGraphic(bool ok, const Graphic& graphic, int pivotX, int pivotY,
                              const KElement* element, bool textRecall) {
    if (!ok) {
        ReportUnwritten(element, UnwrittenReason::NoGraphic);
        return;
    }
    const win::POINT p = Mapped(pivotX, pivotY);
    Append(graphic.text);
    Appendf(textRecall ? kRecallB : kRecallA, p.x + graphic.offset.x, p.y + graphic.offset.y,
            kZplGraphicName);
}

void ZPLEncoder::Segment(const BorderSegment& s, int pen, int dashStyle, const KElement* owner) {
    const int endX = s.vertical ? s.x : s.x + s.length;
    const int endY = s.vertical ? s.y + s.length : s.y;
    if (dashStyle == 0) {
        const win::POINT a = Mapped(s.x, s.y), b = Mapped(endX, endY);
        Appendf("^FO%d,%d^GB%d,%d,%d^FS\r\n", std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x),
                std::abs(a.y - b.y), pen);
        return;
    }
    const win::POINT points[2] = {{0, 0}, {endX - s.x, endY - s.y}};
    GraphicRequest request;
    request.angle = rotation;
    Graphic graphic;
    const bool ok =
        GraphicFromPolyline(kZplGraphics, s.vertical ? pen : s.length, s.vertical ? s.length : pen, pen, -1,
                            dashStyle, points, 2, request, graphic);
    // A border of no length prints nothing either way.
    if (!ok && s.length <= 0) return;
    WriteGraphic(ok, graphic, s.x, s.y, owner);
}

void ZPLEncoder::DrawLine(KLine* line) {
    const int x1 = line->xDots, y1 = line->yDots, x2 = line->x2Dots, y2 = line->y2Dots;
    const int pen = line->lineWidthDots;
    if (x1 == x2 && y1 != y2) {
        Segment(BorderSegment{x1, std::min(y1, y2), std::abs(y1 - y2), true}, pen, line->dashStyle, line);
        return;
    }
    if (y1 == y2 && x1 != x2) {
        Segment(BorderSegment{std::min(x1, x2), y1, std::abs(x1 - x2), false}, pen, line->dashStyle, line);
        return;
    }
    // Oblique, or a single point (which prints nothing).
    if (x1 == x2 && y1 == y2) return;
    const int minX = std::min(x1, x2), minY = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - minX, y1 - minY}, {x2 - minX, y2 - minY}};
    GraphicRequest request;
    request.angle = rotation;
    Graphic graphic;
    const bool ok = GraphicFromPolyline(kZplGraphics, std::abs(x1 - x2), std::abs(y1 - y2), pen, -1,
                                        line->dashStyle, points, 2, request, graphic);
    WriteGraphic(ok, graphic, minX, minY, line);
}

void ZPLEncoder::DrawBox(KBox* box) {
    const int pen = box->lineWidthDots;
    if (box->dashStyle == 0 && box->fillColor < 0 && box->angle == 0 && box->cornerRadiusDots == 0) {
        const OutlineBox o = PenCentredOutline(box->xDots, box->yDots, box->widthDots, box->heightDots, pen);
        Appendf("^FO%d,%d^GB%d,%d,%d,,%d^FS\r\n", o.x, o.y, o.width, o.height, pen, box->cornerRadiusDots);
        return;
    }
    GraphicRequest request;
    request.angle = TurnAngle(box->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromBox(kZplGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots, pen,
                                   box->dashStyle, box->fillColor, request, graphic);
    WriteGraphic(ok, graphic, box->xDots, box->yDots, box);
}

void ZPLEncoder::DrawEllipse(KEllipse* ellipse) {
    const int pen = ellipse->lineWidthDots;
    if (ellipse->dashStyle == 0 && ellipse->fillColor < 0 && ellipse->angle == 0) {
        const OutlineBox o =
            PenCentredOutline(ellipse->xDots, ellipse->yDots, ellipse->widthDots, ellipse->heightDots, pen);
        Appendf("^FO%d,%d^GE%d,%d,%d,B^FS\r\n", o.x, o.y, o.width, o.height, pen);
        return;
    }
    GraphicRequest request;
    request.angle = TurnAngle(ellipse->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromEllipse(kZplGraphics, ellipse->widthDots, ellipse->heightDots, pen,
                                       ellipse->dashStyle, ellipse->fillColor, request, graphic);
    WriteGraphic(ok, graphic, ellipse->xDots, ellipse->yDots, ellipse);
}

void ZPLEncoder::DrawText(KLabel* label) {
    GraphicRequest request;
    request.angle = TurnAngle(label->angle);
    Graphic graphic;
    const bool ok = GraphicFromText(kZplGraphics, label->text.c_str(), &label->font, label->widthDots,
                                    label->heightDots, label->hAlign, label->vAlign, label->lineSpacing,
                                    label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
                                    label->fillWholeBox != 0, label->shrinkToFit != 0, request, graphic);
    // A text of spaces has no ink to lose.
    if (!ok && IsBlank(label->text) && label->reverse == 0) return;
    WriteGraphic(ok, graphic, label->xDots, label->yDots, label, true);
}

void ZPLEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;
    GraphicRequest request;
    request.angle = TurnAngle(image->angle);
    Graphic graphic;
    const bool ok = GraphicFromImageBytes(kZplGraphics, bytes.data(), static_cast<int>(bytes.size()),
                                          image->widthDots, image->heightDots, request, graphic);
    WriteGraphic(ok, graphic, image->xDots, image->yDots, image);
}

void ZPLEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    GraphicRequest request;
    request.angle = TurnAngle(diamond->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPolyline(kZplGraphics, diamond->widthDots, diamond->heightDots, diamond->lineWidthDots,
                            diamond->fillColor, diamond->dashStyle, points, 5, request, graphic);
    WriteGraphic(ok, graphic, diamond->xDots, diamond->yDots, diamond);
}

void ZPLEncoder::DrawPath(KPath* path) {
    if (path->points.empty()) return;
    GraphicRequest request;
    request.angle = TurnAngle(path->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPath(kZplGraphics, path->widthDots, path->heightDots, PathPoints(*path), request, graphic);
    WriteGraphic(ok, graphic, path->xDots, path->yDots, path);
}

void ZPLEncoder::DrawWordArt(KWordArt* wordArt) {
    if (IsBlank(wordArt->text)) return;
    GraphicRequest request;
    request.angle = TurnAngle(wordArt->angle);
    Graphic graphic;
    const bool ok = EmitGraphic(kZplGraphics, RasterizeWordArt(*wordArt), request, graphic);
    WriteGraphic(ok, graphic, wordArt->xDots, wordArt->yDots, wordArt);
}

void ZPLEncoder::DrawTable(KTable* table) {
    ForEachTableBorder(
        *table, [&](const BorderSegment& s) { Segment(s, table->lineWidthDots, table->dashStyle, table); });
}

void ZPLEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots;
    ForEachGridPart(
        *grid, [&](const BorderSegment& s) { Segment(s, pen, grid->dashStyle, grid); },
        [&](const GridCellText& cell) {
            GraphicRequest request;
            request.angle = rotation;
            Graphic graphic;
            const bool ok = GraphicFromGridText(kZplGraphics, *grid, cell, request, graphic);
            if (!ok && IsBlank(cell.text)) return;
            // One pen down from the cell's top, on the label (so also on a
            // turned page the text clears the border above it).
            WriteGraphic(ok, graphic, cell.x, cell.y + pen, grid, true);
        });
}

bool ZPLEncoder::Barcode1DAsGraphic(KBarcode* barcode) {
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kZplGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    if (!ok) return false;
    WriteGraphic(true, graphic, barcode->xDots, barcode->yDots, barcode);
    return true;
}

bool ZPLEncoder::Barcode2DAsGraphic(KBarcode2D* barcode) {
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kZplGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    if (!ok) return false;
    WriteGraphic(true, graphic, barcode->xDots, barcode->yDots, barcode);
    return true;
}

void ZPLEncoder::DrawBarcode1D(KBarcode* barcode) {
    const Native1D* native = FindNative1D(barcode->symbology);
    // The printer reads 1-D data in its own code page: anything beyond ASCII
    // would print as different data, so the code goes out as drawn.
    const bool ascii =
        std::all_of(barcode->value.begin(), barcode->value.end(), [](char16_t c) { return c < 0x80; });
    if (barcode->printAsGraphic || barcode->angle % 90 != 0 || !native || !ascii) {
        // A symbology without a ZPL command prints as a graphic too, rather
        // than leaving the label without its code.
        if (!Barcode1DAsGraphic(barcode))
            ReportUnwritten(barcode, native ? UnwrittenReason::NoGraphic : UnwrittenReason::UnknownSymbology,
                            WideStringToUtf8(barcode->symbology));
        return;
    }
    const int turn = TurnAngle(barcode->angle);
    // ^FO is the top-left of the field however it is turned: the code's box
    // turned about its pivot as the label turns it.
    win::POINT offset{0, 0};
    TurnedBox(barcode->widthDots, barcode->heightDots, turn, &offset);
    const win::POINT p = Mapped(barcode->xDots, barcode->yDots);
    const char* O = Orientation(turn);
    const char* S = barcode->showText ? "Y" : "N";
    const char* T = barcode->textOnTop ? "Y" : "N";
    const char* E = "";
    const int H = barcode->barHeight;
    Appendf("^FO%d,%d^BY%d^%s", p.x + offset.x, p.y + offset.y, barcode->narrowWidth, native->command);
    switch (native->layout) {
        case Layout::CheckFirst:
            Appendf("%s,%s,%d,%s,%s", O, E, H, S, T);
            break;
        case Layout::HeightFirst:
            Appendf("%s,%d,%s,%s,%s", O, H, S, T, E);
            break;
        case Layout::NoCheck:
            Appendf("%s,%d,%s,%s", O, H, S, T);
            break;
        case Layout::Msi:
            Appendf("%s,,%d,%s,%s,%s", O, H, S, T, E);
            break;
    }
    Append(native->suffix);
    std::string data = WideStringToUtf8(barcode->value);
    if (native->code128) {
        // In ^BC data ">" starts an invocation code; "><" is the character itself.
        std::string quoted;
        quoted.reserve(data.size());
        for (char c : data) {
            quoted += c;
            if (c == '>') quoted += '<';
        }
        data.swap(quoted);
    }
    AppendFieldData(native->dataPrefix, data);
}

void ZPLEncoder::DrawBarcode2D(KBarcode2D* barcode) {
    const std::u16string& name = barcode->symbology;
    const bool known = name == u"QR Code" || name == u"Data Matrix" || name == u"PDF 417";
    if (barcode->printAsGraphic || barcode->angle != 0 || rotation != 0 || !known) {
        if (!Barcode2DAsGraphic(barcode))
            ReportUnwritten(barcode, known ? UnwrittenReason::NoGraphic : UnwrittenReason::UnknownSymbology,
                            WideStringToUtf8(name));
        return;
    }
    const std::string data = WideStringToUtf8(barcode->value);
    if (name == u"QR Code") {
        static const char levels[] = {'L', 'M', 'Q', 'H'};
        const char level = levels[std::clamp(barcode->qrLevel, 0, 3)];
        Appendf("^FO%d,%d^BQN,2,%d", barcode->xDots, barcode->yDots, barcode->moduleWidth);
        Appendf(",%c", level);
        const char prefix[] = {level, 'A', ','};
        AppendFieldData(std::string_view(prefix, 3), data);
    } else if (name == u"Data Matrix") {
        Appendf("^FO%d,%d^BX%s,%d,200", barcode->xDots, barcode->yDots, "N", barcode->moduleWidth);
        AppendFieldData({}, data);
    } else {
        Appendf("^FO%d,%d^BY%d^B7%s,%d", barcode->xDots, barcode->yDots, barcode->moduleWidth, "N",
                barcode->moduleHeight);
        AppendFieldData({}, data);
    }
}

}  // namespace tarnok
