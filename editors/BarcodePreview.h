#pragma once
// The previews of the barcode dialogs: a symbol path (in printer dots) filled
// into a bitmap of its own size times a scale, on an opaque background.

#include <memory>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace editors {

// The property sheets' background, RGB(212, 208, 200).
inline constexpr win::COLORREF kPreviewBackground = 0xC8D0D4;

// The sheets' scale: the symbol fitted into the picture, the smaller ratio.
float FitScale(const Gdiplus::Size& symbol, int boxWidth, int boxHeight);
// The wizards' scale: a whole number of pixels per module (module in dots),
// the most that fits the picture and never less than kMinPixelsPerModule, so
// that the picture of even a long code stays readable by a scanner (the view
// shrinks what does not fit on screen).
inline constexpr int kMinPixelsPerModule = 2;
// The longest side a preview picture takes: a pasted content of thousands of
// characters is shrunk into it rather than costing a bitmap of hundreds of
// megabytes on every keystroke.
inline constexpr int kMaxPreviewSide = 4096;
float ModuleScale(const Gdiplus::Size& symbol, int module, int boxWidth, int boxHeight);

// The symbol with a margin of quiet (dots, each side) × scale pixels, each
// side rounded half away from zero and at least 1; null for an empty symbol
// or a scale of 0. background may be win::kNoColor for the sheets' grey.
std::unique_ptr<Gdiplus::Bitmap> RenderSymbol(const Gdiplus::GraphicsPath& path, const Gdiplus::Size& symbol,
                                              float scale, win::COLORREF fore = 0,
                                              win::COLORREF background = kPreviewBackground,
                                              Gdiplus::Size quiet = Gdiplus::Size(0, 0));

}  // namespace editors
