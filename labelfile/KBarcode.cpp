#include "labelfile/KBarcode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "barcode/BarcodeFront.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/Symbology.h"
#include "core/DDraw.h"
#include "core/TextHelpers.h"

namespace tarnok {

int ScaleDesignDots(int dots, int dpi, int designDpi) {
    if (dpi == designDpi) return dots;
    int v = win::MulDiv(dots, dpi, designDpi);
    return v <= 0 ? 1 : v;
}

namespace {

win::RECT Box(int x, int y, int w, int h) { return win::RECT{x, y, x + w, y + h}; }

int ByteSum(int colorref) {
    auto c = static_cast<COLORREF>(colorref);
    return win::GetRValue(c) + win::GetGValue(c) + win::GetBValue(c);
}

bool HasBackground(int color, int background) { return background >= 0 && background != color; }

// Monochrome keeps a background only when it is the darker colour: the code is
// then printed reversed, white modules on a black box.
bool ReversedInMonochrome(int color, int background) {
    return HasBackground(color, background) && ByteSum(background) < ByteSum(color);
}

// Fills the background box (when the colours call for one) and the placed
// symbol path (when there is one), in colour or in monochrome.
void PaintCode(Gdiplus::Graphics* g, int monochrome, int color, int background, const Gdiplus::Rect& box,
               const Gdiplus::GraphicsPath* symbol) {
    if (!monochrome) {
        if (HasBackground(color, background)) {
            Gdiplus::SolidBrush back(OpaqueArgb(background));
            g->FillRectangle(&back, box);
        }
        if (symbol) {
            Gdiplus::SolidBrush ink(OpaqueArgb(color));
            g->FillPath(&ink, symbol);
        }
        return;
    }
    const bool reversed = ReversedInMonochrome(color, background);
    if (reversed) {
        Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
        g->FillRectangle(&black, box);
    }
    if (symbol) {
        Gdiplus::SolidBrush ink(Gdiplus::Color(reversed ? 0xFFFFFFFF : 0xFF000000));
        g->FillPath(&ink, symbol);
    }
}

// The box of a natural-size code: the symbol with its quiet zone all round.
// False when it would not fit in an int (a damaged record).
bool QuietZoneBox(int x, int y, const Gdiplus::Size& size, int quietZone, Gdiplus::Rect& box) {
    int64_t w = int64_t{size.Width} + 2 * int64_t{quietZone};
    int64_t h = int64_t{size.Height} + 2 * int64_t{quietZone};
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
    box = Gdiplus::Rect(x, y, static_cast<int>(w), static_cast<int>(h));
    return true;
}

void Place(Gdiplus::GraphicsPath& path, float dx, float dy, float sx = 1, float sy = 1) {
    Gdiplus::Matrix m;
    m.Translate(dx, dy);
    m.Scale(sx, sy);
    path.Transform(&m);
}

bool UsableRenderingSize(int w, int h) {
    return w > 0 && h > 0 && w <= Gdiplus::kMaxImageSide && h <= Gdiplus::kMaxImageSide &&
           int64_t{w} * h <= Gdiplus::kMaxImagePixels;
}

Gdiplus::Color PaperOf(bool reversed) { return Gdiplus::Color(reversed ? 0xFF000000 : 0xFFFFFFFF); }

// A new 24-bit bitmap cleared to the paper colour, or null when the size is
// unusable.
std::unique_ptr<Gdiplus::Bitmap> NewRendering(int w, int h, bool reversed) {
    if (!UsableRenderingSize(w, h)) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat24bppRGB, PaperOf(reversed));
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return bitmap;
}

// A new 24-bit bitmap of the paper colour with the path (or the path of
// the bar rectangles) filled in ink, moved by shift dots both ways, each pixel
// written once where the rectangles allow; null when the size is unusable.
std::unique_ptr<Gdiplus::Bitmap> RenderInk(int w, int h, const Gdiplus::GraphicsPath* path,
                                           const std::vector<Gdiplus::Rect>* bars, bool reversed,
                                           int shift = 0) {
    if (!UsableRenderingSize(w, h)) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::Unpainted(w, h));
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics g(bitmap.get());
    if (shift != 0) g.TranslateTransform(static_cast<float>(shift), static_cast<float>(shift));
    Gdiplus::SolidBrush ink(Gdiplus::Color(reversed ? 0xFFFFFFFF : 0xFF000000));
    // The pixels are unwritten until painted: a bitmap the paper did not
    // cover is never handed out.
    if (g.GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Gdiplus::Status drawn =
        path ? g.FillPathOnPaper(&ink, path, PaperOf(reversed))
             : g.FillRectanglesOnPaper(&ink, bars->data(), static_cast<Gdiplus::INT>(bars->size()),
                                       PaperOf(reversed));
    if (drawn != Gdiplus::Ok) return nullptr;
    return bitmap;
}

// SVG of a code: the background box when there is one, then the symbol path,
// both turned together about the element's top-left corner.
void WriteCodeSvg(std::string& out, int color, int background, const Gdiplus::Rect& box,
                  const Gdiplus::GraphicsPath* symbol, int angle, int px, int py) {
    if (HasBackground(color, background)) {
        out += "<rect";
        SvgInt(out, "x", box.X);
        SvgInt(out, "y", box.Y);
        SvgInt(out, "width", box.Width);
        SvgInt(out, "height", box.Height);
        SvgColor(out, "fill", background);
        if (angle != 0) SvgRotation(out, angle, px, py);
        out += "/>";
    }
    if (symbol) {
        out += "<path";
        SvgPathData(out, *symbol);
        out += " stroke=\"none\"";
        SvgColor(out, "fill", color);
        if (angle != 0) SvgRotation(out, angle, px, py);
        out += "/>";
    }
}

// Texts of a record: a bound code keeps its stored format, except for the two
// page fields whose values the print dialog writes itself.
bool KeepsFormat(const std::u16string& field) {
    return !field.empty() && field != u"$打印份数$" && field != u"$流水份数$";
}

}  // namespace

// ------------------------------------------------------------------- 1-D

KBarcode::KBarcode(int dpi, const vmq::Barcode1DRecord& r, const vmq::PaperBlock& paper)
    : KElement(KTypeBarcode, r.printFlag) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    narrowWidth10 = ToTenths(r.narrowWidth);
    barHeight10 = ToTenths(r.symbolHeight);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    narrowWidth = ScaleDesignDots(r.narrowWidth, dpi, paper.dpi);
    barHeight = ToDots(r.symbolHeight, dpi);
    angle = NormalizeAngle(r.angle);
    textAlign = r.textAlign;
    wideRatio = r.wideRatio;
    showText = r.showText;
    textOnTop = r.textOnTop;
    autoCheckDigit = r.autoCheckDigit;
    showStars = r.showStars;
    printAsGraphic = r.printAsGraphic;
    customFont = r.customFont;
    keyField = r.keyField;
    font = r.font;
    symbology = Utf8StringToWide(r.symbology);
    dataSource = Utf8StringToWide(r.dataSource);
    if (r.content) value = defaultContent = Utf8StringToWide(*r.content);
    if (r.version >= vmq::kWrittenVersion) {
        color = r.color;
        backgroundColor = r.backgroundColor;
        quietZone = ToDots(r.quietZone, dpi);
        formatType = r.formatType;
        if (r.format && KeepsFormat(dataSource)) format = Utf8StringToWide(*r.format);
    } else {
        color = 0;
        backgroundColor = -1;
        quietZone = 0;
        formatType = 0;
    }
}

void KBarcode::GetDotRect(win::RECT* out) const { *out = Box(xDots, yDots, widthDots, heightDots); }
void KBarcode::GetRect(win::RECT* out) const { *out = Box(x, y, width, height); }

void KBarcode::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

struct KBarcode::SymbolMemo {
    // Everything DrawBarcode1D is given.
    std::u16string symbology, value;
    int narrowWidth = 0, barHeight = 0, textAlign = 0;
    bool autoCheckDigit = false, showStars = false, showText = false, textOnTop = false, customFont = false;
    float wideRatio = 0;
    win::LOGFONTW font;
    // What it made.
    bool built = false;
    // The path is made from the bars only when asked for, where it is no more
    // than them (no text): a bitmap of the bars does not need it.
    bool pathMade = false;
    Gdiplus::GraphicsPath path;
    std::vector<Gdiplus::Rect> bars;  // the path's bar rectangles, as the layout made them
    Gdiplus::Size size;

    bool Matches(const KBarcode& c) const {
        return c.value == value && c.symbology == symbology && c.narrowWidth == narrowWidth &&
               c.barHeight == barHeight && c.textAlign == textAlign && c.autoCheckDigit == autoCheckDigit &&
               c.showStars == showStars && c.showText == showText && c.textOnTop == textOnTop &&
               c.customFont == customFont && std::memcmp(&c.wideRatio, &wideRatio, sizeof wideRatio) == 0 &&
               (!customFont || std::memcmp(&c.font, &font, sizeof font) == 0);
    }
};

const KBarcode::SymbolMemo* KBarcode::Symbol(bool withPath) const {
    if (value.empty() || symbology.empty() || narrowWidth < 1 || barHeight < 1) return nullptr;
    if (!memo_ || !memo_->Matches(*this)) {
        // A memo no copy shares is made again in place: its path keeps its room.
        if (!memo_ || memo_.use_count() != 1) memo_ = std::make_shared<SymbolMemo>();
        SymbolMemo& made = *memo_;
        made.symbology = symbology;
        made.value = value;
        made.narrowWidth = narrowWidth;
        made.barHeight = barHeight;
        made.textAlign = textAlign;
        made.autoCheckDigit = autoCheckDigit;
        made.showStars = showStars;
        made.showText = showText;
        made.textOnTop = textOnTop;
        made.customFont = customFont;
        made.wideRatio = wideRatio;
        made.font = font;
        made.path.Reset();
        made.size = Gdiplus::Size();
        made.bars.clear();
        made.pathMade = showText;
        made.built = DrawBarcode1D(&made.path, &made.size, symbology.c_str(), value.c_str(), narrowWidth,
                                   barHeight, textAlign, autoCheckDigit, showStars, showText, textOnTop,
                                   wideRatio, customFont ? &font : nullptr, &made.bars, !showText);
    }
    SymbolMemo* memo = memo_.get();
    if (withPath && !memo->pathMade) {
        memo->path.Reset();
        if (!memo->bars.empty())
            memo->path.AddRectangles(memo->bars.data(), static_cast<int>(memo->bars.size()));
        memo->pathMade = true;
    }
    return memo->built && memo->size.Width > 0 && memo->size.Height > 0 ? memo : nullptr;
}

bool KBarcode::BuildSymbol(Gdiplus::GraphicsPath& path, Gdiplus::Size& size) const {
    const SymbolMemo* memo = Symbol(true);
    if (!memo) return false;
    path.AddPath(&memo->path, false);
    path.SetFillMode(memo->path.GetFillMode());
    size = memo->size;
    return true;
}

void KBarcode::Draw(int monochrome, Gdiplus::Graphics* g) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    if (!BuildSymbol(path, size) || !QuietZoneBox(xDots, yDots, size, quietZone, box)) return;
    // Turned about the top-left corner like the designer, inside the caller's transform.
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    Place(path, static_cast<float>(xDots + quietZone), static_cast<float>(yDots + quietZone));
    PaintCode(g, monochrome, color, backgroundColor, box, &path);
}

Gdiplus::Bitmap* KBarcode::RenderBitmap() const {
    const SymbolMemo* memo = Symbol(showText);
    Gdiplus::Rect box;
    if (!memo || !QuietZoneBox(0, 0, memo->size, quietZone, box)) return nullptr;
    const bool reversed = ReversedInMonochrome(color, backgroundColor);
    // Bars alone (no text): the path is the layout's bar rectangles, written
    // from them; whole-dot rectangles move exactly by a whole-dot shift of the
    // drawing as of the path.
    if (!memo->showText)
        return RenderInk(box.Width, box.Height, nullptr, &memo->bars, reversed, quietZone).release();
    // Pixels do not tell -0 from 0: a path without a quiet zone stays put.
    if (quietZone == 0) return RenderInk(box.Width, box.Height, &memo->path, nullptr, reversed).release();
    Gdiplus::GraphicsPath path;
    path.AddPath(&memo->path, false);
    path.SetFillMode(memo->path.GetFillMode());
    Place(path, static_cast<float>(quietZone), static_cast<float>(quietZone));
    return RenderInk(box.Width, box.Height, &path, nullptr, reversed).release();
}

bool KBarcode::Bars(BarcodeBars& out) const {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    if (!BuildSymbol(path, size) || !QuietZoneBox(0, 0, size, quietZone, box)) return false;
    const barcode::Symbology1D* s = barcode::FindSymbology1D(symbology);
    if (!s || !EncodedBarcodeText(symbology.c_str(), value.c_str(), autoCheckDigit, out.data)) return false;
    using barcode::Layout1D;
    out.eanUpc = s->layout == Layout1D::Ean8 || s->layout == Layout1D::Ean13 || s->layout == Layout1D::UpcA ||
                 s->layout == Layout1D::UpcE;
    barcode::LayoutInput in;
    in.narrowWidth = narrowWidth;
    in.font = customFont ? &font : nullptr;
    const int textHeight = barcode::TextHeightOf(in, out.eanUpc);
    // As the layouts build it: bars never shorter than the text, the text
    // beside them when shown (Postnet has none).
    const int barH = std::max(barHeight, textHeight);
    out.text = showText && s->layout != Layout1D::Postnet;
    out.textOnTop = out.text && textOnTop && !out.eanUpc;
    out.left = quietZone;
    out.top = quietZone + (out.textOnTop ? textHeight : 0);
    out.width = size.Width;
    out.height = s->layout == Layout1D::Postnet ? size.Height : std::min(barH, size.Height);
    out.renderWidth = box.Width;
    out.renderHeight = box.Height;
    out.reversed = ReversedInMonochrome(color, backgroundColor);
    out.wideDots = 0;
    if (s->layout == Layout1D::WideNarrow) {
        const double wide = narrowWidth * static_cast<double>(wideRatio);
        out.wideDots = static_cast<int>(wide > 0 ? std::floor(wide + 0.5) : std::ceil(wide - 0.5));
    }
    return true;
}

namespace {

// The points and types of the figures of a placed symbol that are not bars
// inside the rows [top, bottom); false when a bar reaches out of them.
bool FiguresBesideBars(const Gdiplus::GraphicsPath& path, float top, float bottom,
                       std::vector<Gdiplus::PointF>& points, std::vector<Gdiplus::BYTE>& types) {
    const auto& p = path.Points();
    const auto& t = path.Types();
    points.clear();
    types.clear();
    for (size_t first = 0; first < t.size();) {
        size_t last = first + 1;
        while (last < t.size() &&
               (t[last] & Gdiplus::PathPointTypePathTypeMask) != Gdiplus::PathPointTypeStart)
            ++last;
        bool rectangle = last - first == 4;
        for (size_t i = first + 1; i < last && rectangle; ++i)
            rectangle = (t[i] & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeLine;
        if (rectangle) {
            const Gdiplus::PointF* q = &p[first];
            rectangle = (q[0].Y == q[1].Y && q[1].X == q[2].X && q[2].Y == q[3].Y && q[3].X == q[0].X) ||
                        (q[0].X == q[1].X && q[1].Y == q[2].Y && q[2].X == q[3].X && q[3].Y == q[0].Y);
        }
        float y0 = p[first].Y, y1 = p[first].Y;
        for (size_t i = first; i < last; ++i) y0 = std::min(y0, p[i].Y), y1 = std::max(y1, p[i].Y);
        const bool inRows = y0 >= top && y1 <= bottom;
        const bool clear = y1 <= top || y0 >= bottom;
        if (rectangle && !inRows && !clear) return false;
        if (!rectangle || !inRows) {  // text (a hyphen is a rectangle clear of the bars)
            points.insert(points.end(), p.begin() + static_cast<ptrdiff_t>(first),
                          p.begin() + static_cast<ptrdiff_t>(last));
            types.insert(types.end(), t.begin() + static_cast<ptrdiff_t>(first),
                         t.begin() + static_cast<ptrdiff_t>(last));
        }
        first = last;
    }
    return true;
}

}  // namespace

Gdiplus::Bitmap* KBarcode::RenderTextBitmap() const {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    BarcodeBars bars;
    if (!Bars(bars) || !bars.text || !BuildSymbol(path, size) || !QuietZoneBox(0, 0, size, quietZone, box))
        return nullptr;
    auto bitmap = NewRendering(box.Width, box.Height, bars.reversed);
    if (!bitmap) return nullptr;
    if (quietZone != 0) Place(path, static_cast<float>(quietZone), static_cast<float>(quietZone));
    Gdiplus::Graphics g(bitmap.get());
    Gdiplus::SolidBrush ink(Gdiplus::Color(bars.reversed ? 0xFFFFFFFF : 0xFF000000));
    // The rows of the bars are cleared below. Bars wholly inside them light no
    // pixel outside them, nor add crossings to the text's rows, so the text is
    // filled alone, as the one fill the whole symbol was; a code whose bars
    // reach out of those rows (the guards of EAN and UPC) is filled whole.
    thread_local std::vector<Gdiplus::PointF> points;
    thread_local std::vector<Gdiplus::BYTE> types;
    if (FiguresBesideBars(path, static_cast<float>(bars.top), static_cast<float>(bars.top + bars.height),
                          points, types)) {
        const Gdiplus::GraphicsPath text(points.data(), types.data(),
                                         static_cast<Gdiplus::INT>(points.size()), path.GetFillMode());
        g.FillPathWhole(&ink, &text);
    } else {
        g.FillPath(&ink, &path);
    }
    Gdiplus::SolidBrush paper(Gdiplus::Color(bars.reversed ? 0xFF000000 : 0xFFFFFFFF));
    g.FillRectangle(&paper, Gdiplus::Rect(0, bars.top, bars.renderWidth, bars.height));
    return bitmap.release();
}

void KBarcode::WriteSvg(std::string& out) const {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    if (!BuildSymbol(path, size) || !QuietZoneBox(xDots, yDots, size, quietZone, box)) return;
    Place(path, static_cast<float>(xDots + quietZone), static_cast<float>(yDots + quietZone));
    WriteCodeSvg(out, color, backgroundColor, box, &path, angle, xDots, yDots);
}

// ------------------------------------------------------------------- 2-D

KBarcode2D::KBarcode2D(int dpi, const vmq::Barcode2DRecord& r, const vmq::PaperBlock& paper)
    : KElement(KTypeBarcode2D, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    moduleWidth10 = ToTenths(r.magnificationX);
    moduleHeight10 = ToTenths(r.magnificationY);
    printAsGraphic = r.printAsGraphic;
    qrAutoExtend = r.qrAutoExtend;
    keyField = r.keyField;
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    angle = NormalizeAngle(r.angle);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    moduleWidth = ScaleDesignDots(r.magnificationX, dpi, paper.dpi);
    moduleHeight = ScaleDesignDots(r.magnificationY, dpi, paper.dpi);
    qrLevel = r.qrLevel;
    qrVersion = r.qrVersion;
    qrMask = r.qrMask;
    symbology = Utf8StringToWide(r.symbology);
    dataSource = Utf8StringToWide(r.dataSource);
    if (r.content) value = defaultContent = Utf8StringToWide(*r.content);
    if (r.version >= vmq::kWrittenVersion) {
        formatType = r.formatType;
        fixedSize = r.fixedSize;
        color = r.color;
        backgroundColor = r.backgroundColor;
        quietZone = ToDots(r.quietZone, dpi);
        if (r.format && KeepsFormat(dataSource)) format = Utf8StringToWide(*r.format);
    } else {
        formatType = 0;
        fixedSize = false;
        color = 0;
        backgroundColor = -1;
        quietZone = 0;
        // An old label marks a content that is itself the format rule.
        if (r.contentIsFormat && r.content && dataSource != u"$打印份数$" && dataSource != u"$流水份数$") {
            format = defaultContent;
        }
    }
}

void KBarcode2D::GetDotRect(win::RECT* out) const { *out = Box(xDots, yDots, widthDots, heightDots); }
void KBarcode2D::GetRect(win::RECT* out) const { *out = Box(x, y, width, height); }

void KBarcode2D::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

bool KBarcode2D::BuildSymbol(Gdiplus::GraphicsPath& path, Gdiplus::Size& size) const {
    if (value.empty() || symbology.empty() || moduleWidth < 1 || moduleHeight < 1) return false;
    if (!DrawBarcode2D(&path, &size, symbology.c_str(), value.c_str(), moduleWidth, moduleHeight, qrLevel,
                       qrVersion, qrAutoExtend, qrMask)) {
        return false;
    }
    return size.Width > 0 && size.Height > 0;
}

namespace {

// Where a 2-D symbol goes at (ox, oy): the box to paint and the placed path,
// or no path when a fixed box is too small for its quiet zone. False when
// nothing at all is drawn.
bool Layout2D(const KBarcode2D& c, int ox, int oy, Gdiplus::GraphicsPath& path, const Gdiplus::Size& size,
              Gdiplus::Rect& box, bool& withSymbol) {
    withSymbol = true;
    if (!c.fixedSize) {
        if (!QuietZoneBox(ox, oy, size, c.quietZone, box)) return false;
        Place(path, static_cast<float>(ox + c.quietZone), static_cast<float>(oy + c.quietZone));
        return true;
    }
    if (c.widthDots <= 0 || c.heightDots <= 0) return false;
    box = Gdiplus::Rect(ox, oy, c.widthDots, c.heightDots);
    int64_t innerW = int64_t{c.widthDots} - 2 * int64_t{c.quietZone};
    int64_t innerH = int64_t{c.heightDots} - 2 * int64_t{c.quietZone};
    if (innerW <= 0 || innerH <= 0) {
        withSymbol = false;
        return true;
    }
    Place(path, static_cast<float>(ox + c.quietZone), static_cast<float>(oy + c.quietZone),
          static_cast<float>(innerW) / size.Width, static_cast<float>(innerH) / size.Height);
    return true;
}

}  // namespace

void KBarcode2D::Draw(int monochrome, Gdiplus::Graphics* g) {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    bool withSymbol = false;
    if (!BuildSymbol(path, size) || !Layout2D(*this, xDots, yDots, path, size, box, withSymbol)) return;
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    PaintCode(g, monochrome, color, backgroundColor, box, withSymbol ? &path : nullptr);
}

Gdiplus::Bitmap* KBarcode2D::RenderBitmap() const {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    bool withSymbol = false;
    if (!BuildSymbol(path, size) || !Layout2D(*this, 0, 0, path, size, box, withSymbol)) return nullptr;
    const bool reversed = ReversedInMonochrome(color, backgroundColor);
    if (withSymbol) return RenderInk(box.Width, box.Height, &path, nullptr, reversed).release();
    return NewRendering(box.Width, box.Height, reversed).release();
}

void KBarcode2D::WriteSvg(std::string& out) const {
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    Gdiplus::Rect box;
    bool withSymbol = false;
    if (!BuildSymbol(path, size) || !Layout2D(*this, xDots, yDots, path, size, box, withSymbol)) return;
    WriteCodeSvg(out, color, backgroundColor, box, withSymbol ? &path : nullptr, angle, xDots, yDots);
}

}  // namespace tarnok
