/*
 * Scales and paints a barcode symbol path into a preview bitmap. FitScale gives the largest scale
 * that fits a box. ModuleScale prefers a whole number of pixels per module, capped by a fit into a
 * square of kMaxPreviewSide. RenderSymbol fills a bitmap sized for the scaled symbol plus a quiet
 * zone on each side. A symbol with no width or height yields scale 0 and no bitmap.
 */
#include "editors/BarcodePreview.h"

#include <algorithm>
#include <cmath>

namespace editors {

namespace {
// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }
Gdiplus::Color Opaque(win::COLORREF c) {
    return Gdiplus::Color(255, win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
}
}  // namespace

float FitScale(const Gdiplus::Size& symbol, int boxWidth, int boxHeight) {
    if (symbol.Width <= 0 || symbol.Height <= 0) return 0;
    return std::min(static_cast<float>(boxHeight) / static_cast<float>(symbol.Height),
                    static_cast<float>(boxWidth) / static_cast<float>(symbol.Width));
}

float ModuleScale(const Gdiplus::Size& symbol, int module, int boxWidth, int boxHeight) {
    if (symbol.Width <= 0 || symbol.Height <= 0) return 0;
    module = std::max(module, 1);
    // Pixels per module k: the symbol is symbol / module × k pixels.
    double modulesAcross = static_cast<double>(symbol.Width) / module;
    double modulesDown = static_cast<double>(symbol.Height) / module;
    // k truncates toward zero. A 50 by 50 symbol at module 2 is 25 modules each way; in a 200 by
    // 200 box k is 8, so the scale is 8 / 2 = 4 before the caps.
    int k = static_cast<int>(std::min(boxWidth / modulesAcross, boxHeight / modulesDown));
    float scale = static_cast<float>(std::max(k, kMinPixelsPerModule)) / static_cast<float>(module);
    return std::min(scale, FitScale(symbol, kMaxPreviewSide, kMaxPreviewSide));
}

std::unique_ptr<Gdiplus::Bitmap> RenderSymbol(const Gdiplus::GraphicsPath& path, const Gdiplus::Size& symbol,
                                              float scale, win::COLORREF fore, win::COLORREF background,
                                              Gdiplus::Size quiet) {
    if (symbol.Width <= 0 || symbol.Height <= 0 || !(scale > 0)) return nullptr;
    // The quiet zone is counted once per side before scaling, and each side is at least 1 pixel.
    int w = std::max(1, RoundHalfAway((symbol.Width + 2 * quiet.Width) * static_cast<double>(scale)));
    int h = std::max(1, RoundHalfAway((symbol.Height + 2 * quiet.Height) * static_cast<double>(scale)));
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics g(bitmap.get());
    g.Clear(Opaque(win::IsNoColor(background) ? kPreviewBackground : background));
    // The path scaled, as the elements draw theirs, rather than the graphics.
    std::unique_ptr<Gdiplus::GraphicsPath> scaled(path.Clone());
    Gdiplus::Matrix m;
    m.Scale(scale, scale);
    // The default prepend order makes the translation act first, in symbol units, so the
    // quiet-zone offset is scaled along with the symbol and matches the bitmap size.
    m.Translate(static_cast<float>(quiet.Width), static_cast<float>(quiet.Height));
    scaled->Transform(&m);
    Gdiplus::SolidBrush brush(Opaque(fore));
    g.FillPath(&brush, scaled.get());
    return bitmap;
}

}  // namespace editors
