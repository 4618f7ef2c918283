#include "printer/ZPLEncoder.h"

#include <algorithm>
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
#include "printer/EncoderCommon.h"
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
    if (EscapeFieldData(utf8, data)) AppendBytes(output, "^FH_");
    AppendBytes(output, "^FD");
    AppendBytes(output, prefix);
    AppendBytes(output, data);
    AppendBytes(output, "^FS\r\n");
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
        AppendF(output, "CT~~CD,~CC^~CT~\r\n^XA^LH0,0^JUS^LRN^XZ\r\n^XA\r\n^MMT\r\n^PW%d\r\n^LL%04d\r\n",
                turned ? H : W, turned ? W : H);
    } else {
        AppendF(
            output,
            "CT~~CD,~CC^~CT~\r\n^XA~TA000~JSN^LT%d^MNW^MTT^PON^PMN^LH%d,%d^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ\r\n"
            "^XA\r\n^MMT\r\n^PW%d\r\n^LL%04d\r\n^LS%d\r\n",
            turned ? -offH : offV, 0, 0, turned ? H : W, turned ? W : H, turned ? offV : -offH);
    }
}

void ZPLEncoder::End() {
    if (copies >= 2) {
        AppendF(output, "^PQ%d,0,1,Y^XZ\r\n", copies);
    } else {
        AppendBytes(output, "^PQ1,0,1,Y^XZ\r\n");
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
            ReportRfidUnwritten(UnwrittenReason::ContentNotEncodable);
            return;
        }
    }
    const int bytes = static_cast<int>(hex ? value.size() / 2 : value.size());
    AppendF(output, "^RFW,%c,%d,%d,%d", hex ? 'H' : 'A', epc ? 2 : 0, bytes, epc ? 1 : 3);
    AppendFieldData({}, value);
    if (spec->readonly != 0) AppendBytes(output, epc ? "^RLM,,,P^FS\r\n" : "^RLM,,,,P^FS\r\n");
}

void ZPLEncoder::WriteRecall(const Graphic& graphic, win::POINT pivot, const char* recall) {
    const win::POINT p = Mapped(pivot.x, pivot.y);
    AppendBytes(output, graphic.text);
    AppendF(output, recall, p.x + graphic.offset.x, p.y + graphic.offset.y, kZplGraphicName);
}

void ZPLEncoder::WriteGraphicCommand(const Graphic& graphic, win::POINT pivot) {
    WriteRecall(graphic, pivot, kRecallA);
}

void ZPLEncoder::WriteText(bool ok, const Graphic& graphic, win::POINT pivot, const KElement* element) {
    if (ok) {
        WriteRecall(graphic, pivot, kRecallB);
    } else {
        ReportNoGraphic(element);
    }
}

bool ZPLEncoder::BarcodeAsGraphic(const KElement* barcode) {
    Graphic graphic;
    win::POINT pivot{};
    if (!TurnedGraphic(kZplGraphics, *barcode, true, graphic, pivot)) return false;
    WriteGraphicCommand(graphic, pivot);
    return true;
}

void ZPLEncoder::Segment(const BorderSegment& s, int pen, int dashStyle, const KElement* owner) {
    const int endX = s.EndX(), endY = s.EndY();
    if (dashStyle == 0) {
        const win::POINT a = Mapped(s.x, s.y), b = Mapped(endX, endY);
        AppendF(output, "^FO%d,%d^GB%d,%d,%d^FS\r\n", std::min(a.x, b.x), std::min(a.y, b.y),
                std::abs(a.x - b.x), std::abs(a.y - b.y), pen);
        return;
    }
    Graphic graphic;
    const bool ok =
        RuleGraphic(kZplGraphics, s.vertical, s.length, pen, dashStyle, Turned(rotation), graphic);
    // A border of no length prints nothing either way.
    if (!ok && s.length <= 0) return;
    WriteGraphic(ok, graphic, {s.x, s.y}, owner);
}

void ZPLEncoder::DrawLine(KLine* line) {
    const int x1 = line->xDots, y1 = line->yDots, x2 = line->x2Dots, y2 = line->y2Dots;
    const int pen = line->lineWidthDots;
    BorderSegment straight;
    if (StraightSegment(x1, y1, x2, y2, straight)) {
        Segment(straight, pen, line->dashStyle, line);
        return;
    }
    // Oblique, or a single point (which prints nothing).
    if (x1 == x2 && y1 == y2) return;
    Graphic graphic;
    const bool ok =
        LineGraphic(kZplGraphics, x1, y1, x2, y2, pen, line->dashStyle, Turned(rotation), graphic);
    WriteGraphic(ok, graphic, {std::min(x1, x2), std::min(y1, y2)}, line);
}

void ZPLEncoder::DrawBox(KBox* box) {
    const int pen = box->lineWidthDots;
    if (PlainOutline(*box)) {
        const OutlineBox o = PenCentredOutline(*box);
        AppendF(output, "^FO%d,%d^GB%d,%d,%d,,%d^FS\r\n", o.x, o.y, o.width, o.height, pen,
                box->cornerRadiusDots);
        return;
    }
    DrawAsGraphic(kZplGraphics, box, true);
}

void ZPLEncoder::DrawEllipse(KEllipse* ellipse) {
    const int pen = ellipse->lineWidthDots;
    if (PlainOutline(*ellipse)) {
        const OutlineBox o = PenCentredOutline(*ellipse);
        AppendF(output, "^FO%d,%d^GE%d,%d,%d,B^FS\r\n", o.x, o.y, o.width, o.height, pen);
        return;
    }
    DrawAsGraphic(kZplGraphics, ellipse, true);
}

void ZPLEncoder::DrawText(KLabel* label) {
    Graphic graphic;
    const bool ok = GraphicOf(kZplGraphics, *label, Turned(TurnAngle(label->angle)), graphic);
    // A text of spaces has no ink to lose.
    if (!ok && IsBlank(label->text) && label->reverse == 0) return;
    WriteText(ok, graphic, {label->xDots, label->yDots}, label);
}

void ZPLEncoder::DrawImage(KImage* image) {
    if (image->ShownBytes().empty()) return;
    DrawAsGraphic(kZplGraphics, image, true);
}

void ZPLEncoder::DrawDiamond(KDiamond* diamond) { DrawAsGraphic(kZplGraphics, diamond, true); }

void ZPLEncoder::DrawPath(KPath* path) {
    if (path->points.empty()) return;
    DrawAsGraphic(kZplGraphics, path, true);
}

void ZPLEncoder::DrawWordArt(KWordArt* wordArt) {
    if (IsBlank(wordArt->text)) return;
    DrawAsGraphic(kZplGraphics, wordArt, true);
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
            Graphic graphic;
            const bool ok = GraphicFromGridText(kZplGraphics, *grid, cell, Turned(rotation), graphic);
            if (!ok && IsBlank(cell.text)) return;
            // One pen down from the cell's top, on the label (so also on a
            // turned page the text clears the border above it).
            WriteText(ok, graphic, {cell.x, cell.y + pen}, grid);
        });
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
        if (!BarcodeAsGraphic(barcode)) ReportUnwritten(barcode, UnwrittenReason::NoGraphic);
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
    AppendF(output, "^FO%d,%d^BY%d^%s", p.x + offset.x, p.y + offset.y, barcode->narrowWidth,
            native->command);
    switch (native->layout) {
        case Layout::CheckFirst:
            AppendF(output, "%s,%s,%d,%s,%s", O, E, H, S, T);
            break;
        case Layout::HeightFirst:
            AppendF(output, "%s,%d,%s,%s,%s", O, H, S, T, E);
            break;
        case Layout::NoCheck:
            AppendF(output, "%s,%d,%s,%s", O, H, S, T);
            break;
        case Layout::Msi:
            AppendF(output, "%s,,%d,%s,%s,%s", O, H, S, T, E);
            break;
    }
    AppendBytes(output, native->suffix);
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
        if (!BarcodeAsGraphic(barcode)) ReportUnwritten(barcode, UnwrittenReason::NoGraphic);
        return;
    }
    const std::string data = WideStringToUtf8(barcode->value);
    if (name == u"QR Code") {
        static const char levels[] = {'L', 'M', 'Q', 'H'};
        const char level = levels[std::clamp(barcode->qrLevel, 0, 3)];
        AppendF(output, "^FO%d,%d^BQN,2,%d", barcode->xDots, barcode->yDots, barcode->moduleWidth);
        AppendF(output, ",%c", level);
        const char prefix[] = {level, 'A', ','};
        AppendFieldData(std::string_view(prefix, 3), data);
    } else if (name == u"Data Matrix") {
        AppendF(output, "^FO%d,%d^BX%s,%d,200", barcode->xDots, barcode->yDots, "N", barcode->moduleWidth);
        AppendFieldData({}, data);
    } else {
        AppendF(output, "^FO%d,%d^BY%d^B7%s,%d", barcode->xDots, barcode->yDots, barcode->moduleWidth, "N",
                barcode->moduleHeight);
        AppendFieldData({}, data);
    }
}

}  // namespace tarnok
