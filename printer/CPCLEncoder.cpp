#include "printer/CPCLEncoder.h"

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
#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

namespace {

bool HasLineBreak(const std::u16string& text) { return text.find_first_of(u"\r\n") != std::u16string::npos; }

std::string Utf8(const std::u16string& text) {
    std::string out;
    WideToUtf8(text.data(), static_cast<int>(text.size()), out);
    return out;
}

// Index of the nearest height in an ascending table: at or below the first
// row takes the first, at or above the last the last, a tie the smaller.
int NearestRow(int h, const int* heights, int count) {
    if (h <= heights[0]) return 0;
    if (h >= heights[count - 1]) return count - 1;
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(heights[i] - h) < std::abs(heights[best] - h)) best = i;
    }
    return best;
}

char QrLevelLetter(int level) {
    static const char kLetters[] = "LMQH";
    return level >= 0 && level <= 3 ? kLetters[level] : 'M';
}

}  // namespace

CPCLEncoder::CPCLEncoder(const KPaper* paper, int copies, int fullSetup)
    : BaseEncoder(paper, copies, fullSetup), designDpi(paper ? paper->designDpi : 203) {}

void CPCLEncoder::Printf(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Every format here holds a few numbers and fixed words.
    if (n > 0) Append(std::string_view(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1))));
}

void CPCLEncoder::Begin() {
    output.clear();
    SetUpPage();
    int width = sheetWidth, height = sheetHeight;
    if (rotation == 90 || rotation == 270) std::swap(width, height);
    Printf("! 0 %d %d %d %d\r\nPW %d\r\n", designDpi, designDpi, height, copies, width);
}

void CPCLEncoder::End() { Append("FORM\r\nPRINT\r\n"); }

void CPCLEncoder::GetOutput(std::vector<char>& out) {
    out.clear();
    out.insert(out.end(), output.begin(), output.end());
}

void CPCLEncoder::WriteGraphic(bool produced, const Graphic& graphic, win::POINT pivot,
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
    Printf("EG %d %d %d %d ", graphic.size[0], graphic.size[1], pivot.x + graphic.offset.x,
           pivot.y + graphic.offset.y);
    Append(graphic.text);
    Append("\r\n");
}

void CPCLEncoder::EmitLineOrGraphic(int x1, int y1, int x2, int y2, int width, int dashStyle) {
    const bool point = x1 == x2 && y1 == y2;
    if (dashStyle == 0 || point) {
        // Both ends mapped, so lines stay with the rest of a turned page.
        const win::POINT a = Mapped(x1, y1), b = Mapped(x2, y2);
        Printf("LINE %d %d %d %d %d\r\n", a.x, a.y, b.x, b.y, width);
        return;
    }
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const win::POINT points[2] = {{x1 - left, y1 - top}, {x2 - left, y2 - top}};
    GraphicRequest request;
    request.angle = rotation;
    Graphic graphic;
    const bool ok = GraphicFromPolyline(kCpclGraphics, std::abs(x2 - x1), std::abs(y2 - y1), width, -1,
                                        dashStyle, points, 2, request, graphic);
    WriteGraphic(ok, graphic, {left, top}, nullptr);
}

void CPCLEncoder::DrawLine(KLine* line) {
    lineOwner = KTypeLine;
    EmitLineOrGraphic(line->xDots, line->yDots, line->x2Dots, line->y2Dots, line->lineWidthDots,
                      line->dashStyle);
}

void CPCLEncoder::DrawBox(KBox* box) {
    const int pen = box->lineWidthDots;
    if (box->dashStyle == 0 && box->fillColor < 0 && box->angle == 0 && box->cornerRadiusDots == 0) {
        const OutlineBox o = PenCentredOutline(box->xDots, box->yDots, box->widthDots, box->heightDots, pen);
        Printf("BOX %d %d %d %d %d\r\n", o.x, o.y, o.x + o.width, o.y + o.height, pen);
        return;
    }
    GraphicRequest request;
    request.angle = TurnAngle(box->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromBox(kCpclGraphics, box->widthDots, box->heightDots, box->cornerRadiusDots, pen,
                                   box->dashStyle, box->fillColor, request, graphic);
    WriteGraphic(ok, graphic, {box->xDots, box->yDots}, box);
}

void CPCLEncoder::DrawEllipse(KEllipse* ellipse) {
    const int pen = ellipse->lineWidthDots;
    GraphicRequest request;
    request.angle = TurnAngle(ellipse->angle);
    request.offset = {-(pen / 2), -(pen / 2)};
    Graphic graphic;
    const bool ok = GraphicFromEllipse(kCpclGraphics, ellipse->widthDots, ellipse->heightDots, pen,
                                       ellipse->dashStyle, ellipse->fillColor, request, graphic);
    WriteGraphic(ok, graphic, {ellipse->xDots, ellipse->yDots}, ellipse);
}

void CPCLEncoder::DrawText(KLabel* label) {
    // An empty value has nothing to print (and nothing is missing).
    if (label->text.empty()) return;
    if (NativeText(label)) return;
    GraphicRequest request;
    request.angle = TurnAngle(label->angle);
    Graphic graphic;
    const bool ok = GraphicFromText(kCpclGraphics, label->text.c_str(), &label->font, label->widthDots,
                                    label->heightDots, label->hAlign, label->vAlign, label->lineSpacing,
                                    label->autoSize != 0, label->singleLine != 0, label->reverse != 0,
                                    label->fillWholeBox != 0, label->shrinkToFit != 0, request, graphic);
    WriteGraphic(ok, graphic, {label->xDots, label->yDots}, label);
}

void CPCLEncoder::DrawImage(KImage* image) {
    const std::vector<uint8_t>& bytes = image->ShownBytes();
    if (bytes.empty()) return;  // a bound picture that shows nothing
    GraphicRequest request;
    request.angle = TurnAngle(image->angle);
    Graphic graphic;
    const bool ok = GraphicFromImageBytes(kCpclGraphics, bytes.data(), static_cast<int>(bytes.size()),
                                          image->widthDots, image->heightDots, request, graphic);
    WriteGraphic(ok, graphic, {image->xDots, image->yDots}, image);
}

void CPCLEncoder::DrawTable(KTable* table) {
    const int pen = table->lineWidthDots, dash = table->dashStyle;
    lineOwner = KTypeTable;
    ForEachTableBorder(*table, [&](const BorderSegment& s) {
        EmitLineOrGraphic(s.x, s.y, s.vertical ? s.x : s.x + s.length, s.vertical ? s.y + s.length : s.y, pen,
                          dash);
    });
}

void CPCLEncoder::DrawGrid(KGrid* grid) {
    const int pen = grid->lineWidthDots, dash = grid->dashStyle;
    lineOwner = KTypeGrid;
    ForEachGridPart(
        *grid,
        [&](const BorderSegment& s) {
            EmitLineOrGraphic(s.x, s.y, s.vertical ? s.x : s.x + s.length, s.vertical ? s.y + s.length : s.y,
                              pen, dash);
        },
        [&](const GridCellText& cell) {
            // Upright on the label, so turned with the page; one pen below the
            // cell's top rule.
            GraphicRequest request;
            request.angle = rotation;
            Graphic graphic;
            const bool ok = GraphicFromGridText(kCpclGraphics, *grid, cell, request, graphic);
            WriteGraphic(ok, graphic, {cell.x, cell.y + pen}, grid);
        });
}

void CPCLEncoder::DrawBarcode1D(KBarcode* barcode) {
    if (barcode->value.empty()) return;
    if (NativeBarcode1D(barcode)) return;
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kCpclGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    WriteGraphic(ok, graphic, {barcode->xDots, barcode->yDots}, barcode, Utf8(barcode->symbology));
}

void CPCLEncoder::DrawBarcode2D(KBarcode2D* barcode) {
    if (barcode->value.empty()) return;
    if (NativeBarcode2D(barcode)) return;
    GraphicRequest request;
    request.angle = TurnAngle(barcode->angle);
    Graphic graphic;
    const bool ok = GraphicFromBitmap(kCpclGraphics, BitmapPtr(barcode->RenderBitmap()), request, graphic);
    WriteGraphic(ok, graphic, {barcode->xDots, barcode->yDots}, barcode, Utf8(barcode->symbology));
}

void CPCLEncoder::DrawDiamond(KDiamond* diamond) {
    win::POINT points[5];
    DiamondPoints(diamond->widthDots, diamond->heightDots, points);
    GraphicRequest request;
    request.angle = TurnAngle(diamond->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPolyline(kCpclGraphics, diamond->widthDots, diamond->heightDots, diamond->lineWidthDots,
                            diamond->fillColor, diamond->dashStyle, points, 5, request, graphic);
    WriteGraphic(ok, graphic, {diamond->xDots, diamond->yDots}, diamond);
}

void CPCLEncoder::DrawPath(KPath* path) {
    std::vector<RasterPathPoint> points;
    points.reserve(path->points.size());
    for (const KPathPoint& p : path->points) points.push_back(RasterPathPoint{p.type, p.x, p.y});
    GraphicRequest request;
    request.angle = TurnAngle(path->angle);
    Graphic graphic;
    const bool ok =
        GraphicFromPath(kCpclGraphics, path->widthDots, path->heightDots, points, request, graphic);
    WriteGraphic(ok, graphic, {path->xDots, path->yDots}, path);
}

void CPCLEncoder::DrawWordArt(KWordArt* wordArt) {
    GraphicRequest request;
    request.angle = TurnAngle(wordArt->angle);
    Graphic graphic;
    const bool ok = EmitGraphic(kCpclGraphics, RasterizeKWordArt(*wordArt), request, graphic);
    WriteGraphic(ok, graphic, {wordArt->xDots, wordArt->yDots}, wordArt);
}

bool CPCLEncoder::CpclData(const std::u16string& text, std::string& out) {
    return !HasLineBreak(text) && ToAnsiLossless(text, out) && !out.empty();
}

bool CPCLEncoder::NativeText(KLabel*) { return false; }

bool CPCLEncoder::NativeBarcode1D(KBarcode* barcode) {
    // On a turned page the code goes out as a graphic, which turns with it.
    if (barcode->printAsGraphic || rotation != 0) return false;
    const char* command = barcode->angle == 0 ? "B " : barcode->angle == 90 ? "VB " : nullptr;
    if (!command) return false;
    const std::u16string& name = barcode->symbology;
    const char* type = nullptr;
    int ratio = 1;
    if (name == u"UPC A") {
        type = "UPCA";
    } else if (name == u"UPC E") {
        type = "UPCE";
    } else if (name == u"EAN 13") {
        type = "EAN13";
    } else if (name == u"EAN 8") {
        type = "EAN8";
    } else if (name == u"Code 39") {
        type = "39";
        ratio = barcode->wideRatio >= 2.5f ? 3 : 1;
    } else if (name == u"Code 93") {
        type = "93";
    } else if (name == u"Code 128") {
        type = "128";
    } else if (name == u"Codabar") {
        type = "CODABAR";
    } else {
        return false;
    }
    std::string content;
    if (!CpclData(barcode->value, content)) return false;
    Append(command);
    Printf("%s %d %d %d %d %d ", type, barcode->narrowWidth, ratio, barcode->barHeight, barcode->xDots,
           barcode->yDots);
    Append(content);
    Append("\r\n");
    return true;
}

bool CPCLEncoder::NativeBarcode2D(KBarcode2D* barcode) {
    if (barcode->printAsGraphic || rotation != 0) return false;
    const char* command = barcode->angle == 0 ? "B " : barcode->angle == 90 ? "VB " : nullptr;
    if (!command) return false;
    const bool qr = barcode->symbology == u"QR Code";
    if (!qr && barcode->symbology != u"PDF 417") return false;
    std::string content;
    if (!CpclData(barcode->value, content)) return false;
    Append(command);
    if (qr) {
        Printf("QR %d %d M 2 U %d\r\n%cA,", barcode->xDots, barcode->yDots, barcode->moduleWidth,
               QrLevelLetter(barcode->qrLevel));
        Append(content);
        Append("\r\nENDQR\r\n");
    } else {
        Printf("PDF-417 %d %d XD %d YD %d\r\n", barcode->xDots, barcode->yDots, barcode->moduleWidth,
               barcode->moduleHeight);
        Append(content);
        Append("\r\nENDPDF\r\n");
    }
    return true;
}

bool CPCLEncoder::PrepareResidentText(const KLabel* label, ResidentText& out) const {
    // A printer font has no white-on-black: reversed text keeps its box only
    // as a graphic.
    if (label->singleLine != 1 || (label->autoSize && label->shrinkToFit) || label->reverse) return false;
    switch (TurnAngle(label->angle)) {
        case 0:
            out.rotationWord = "TEXT ";
            break;
        case 90:
            out.rotationWord = "TEXT90 ";
            break;
        case 180:
            out.rotationWord = "TEXT180 ";
            break;
        case 270:
            out.rotationWord = "TEXT270 ";
            break;
        default:
            return false;
    }
    if (!CpclData(label->text, out.content)) return false;
    out.at = Mapped(label->xDots, label->yDots);
    out.height = label->font.lfHeight;
    out.bold = label->font.lfWeight >= 700;
    out.underline = label->font.lfUnderline != 0;
    return true;
}

bool CPCLEncoderHPRT::NativeText(KLabel* label) {
    ResidentText t;
    if (!PrepareResidentText(label, t)) return false;
    const int h = t.height;
    int font = 55, mag = 1;
    if (h > 16) {
        if (h % 16 > h % 24) {
            font = 8;
            mag = h / 24 + (h % 24 >= 12 ? 1 : 0);
        } else {
            mag = h / 16 + (h % 16 >= 8 ? 1 : 0);
            if (mag % 2 == 0) {
                font = 4;
                mag /= 2;
            }
        }
    }
    if (mag < 1) mag = 1;
    if (t.bold) Append("SETBOLD 1\r\n");
    Printf("SETMAG %d %d\r\n", mag, mag);
    Append(t.rotationWord);
    Printf("%d 0 %d %d ", font, t.at.x, t.at.y);
    Append(t.content);
    Append("\r\n");
    if (mag != 1) Append("SETMAG 1 1\r\n");
    if (t.bold) Append("SETBOLD 0\r\n");
    return true;
}

bool CPCLEncoderHPRT_A300S::NativeText(KLabel* label) {
    ResidentText t;
    if (!PrepareResidentText(label, t)) return false;
    static const int kHeights[] = {16, 20, 24, 32};
    static const int kFonts[] = {20, 3, 5, 4};
    const int font = kFonts[NearestRow(t.height, kHeights, 4)];
    if (t.bold) Append("SETBOLD 1\r\n");
    Append(t.rotationWord);
    Printf("%d %d %d %d ", font, 0, t.at.x, t.at.y);
    Append(t.content);
    Append("\r\n");
    if (t.bold) Append("SETBOLD 0\r\n");
    return true;
}

bool CPCLEncoderSPRT::NativeText(KLabel* label) {
    ResidentText t;
    if (!PrepareResidentText(label, t)) return false;
    static const int kHeights[] = {16, 24, 32, 48, 64, 72, 96};
    static const int kFonts[] = {55, 24, 55, 24, 55, 24, 24};
    static const int kSizes[] = {0, 0, 11, 11, 33, 22, 33};
    const int row = NearestRow(t.height, kHeights, 7);
    if (t.bold) Append("SETBOLD 1\r\n");
    Append(t.rotationWord);
    Printf("%d %d %d %d ", kFonts[row], kSizes[row], t.at.x, t.at.y);
    Append(t.content);
    Append("\r\n");
    if (t.bold) Append("SETBOLD 0\r\n");
    return true;
}

bool CPCLEncoderZICOX::NativeText(KLabel* label) {
    ResidentText t;
    if (!PrepareResidentText(label, t)) return false;
    const int h = win::MulDiv(t.height, 85, 100);
    int font = 0, size = 0, mag = 0;
    if (h > 96) {
        if (h % 16 > h % 24) {
            font = 24;
            mag = h / 24;
            size = mag * 24;
        } else {
            font = 55;
            mag = h / 16;
            size = mag * 16;
        }
    } else {
        static const int kHeights[] = {16, 24, 32, 48, 64, 72, 96};
        static const int kMags[] = {0, 0, 0, 2, 3, 3, 4};
        static const int kFonts[] = {55, 24, 56, 24, 55, 24, 55};
        static const int kSizes[] = {16, 24, 32, 48, 48, 72, 64};
        const int row = NearestRow(h, kHeights, 7);
        font = kFonts[row];
        size = kSizes[row];
        mag = kMags[row];
    }
    if (t.bold) Append("SETBOLD 1\r\n");
    if (t.underline) Append("UNDERLINE ON\r\n");
    Printf("SETMAG %d %d\r\n", mag, mag);
    Append(t.rotationWord);
    Printf("%d %d %d %d ", font, size, t.at.x, t.at.y);
    Append(t.content);
    Append("\r\n");
    if (t.underline) Append("UNDERLINE OFF\r\n");
    if (t.bold) Append("SETBOLD 0\r\n");
    return true;
}

BitmapPtr RasterizeKWordArt(const KWordArt& wordArt) {
    if (wordArt.text.empty()) return nullptr;
    BitmapPtr raster = NewRaster(wordArt.widthDots, wordArt.heightDots);
    if (!raster) return nullptr;
    {
        Gdiplus::Graphics g(raster.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
        Gdiplus::Pen pen(&black, static_cast<Gdiplus::REAL>(wordArt.outlineWidthDots));
        wordArt.BuildPaths(0, 0, [&](const Gdiplus::GraphicsPath& path) {
            if (wordArt.outline) {
                g.DrawPath(&pen, &path);
            } else {
                g.FillPath(&black, &path);
            }
        });
        g.Flush();
    }
    return raster;
}

}  // namespace tarnok
