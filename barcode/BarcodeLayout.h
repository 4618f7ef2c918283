#pragma once
// The seven 1-D layouts: bars as filled integer rectangles, the human-readable
// text as glyph outlines in the same path, and the symbol's extent. y grows
// downwards; the symbol starts at (0, 0); quiet zones are the caller's.

#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace tarnok::barcode {

struct LayoutInput {
    std::u16string text;    // the human-readable text
    std::u16string symbol;  // module, element or POSTNET string
    int narrowWidth = 1;
    int barHeight = 0;
    int textAlign = 1;  // 0 left, 1 centre, 2 right, 3 spread
    bool showText = true;
    bool textOnTop = false;
    double wideRatio = 2.0;
    const win::LOGFONTW* font = nullptr;  // none: Arial, 9 narrow widths
    // When set, also receives the path's bar rectangles, in the path's order
    // (a bitmap of the bars is written from them without reading the path).
    std::vector<Gdiplus::Rect>* bars = nullptr;
    // With bars set and no text shown: the path is left empty, for a caller
    // that makes it only when needed (AddRectangles of the bars is the path).
    bool barsOnly = false;
};

// Text height in units: the font's height field from 7 to 20 narrow widths,
// else 9; the EAN and UPC layouts always use 9.
int TextHeightOf(const LayoutInput& in, bool eanUpc);

bool BuildModulePath(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildWideNarrowPath(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildEan8Path(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildEan13Path(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildUpcAPath(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildUpcEPath(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);
bool BuildPostnetPath(Gdiplus::GraphicsPath& path, Gdiplus::Size& size, const LayoutInput& in);

}  // namespace tarnok::barcode
