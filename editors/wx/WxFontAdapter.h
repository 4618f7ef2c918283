#pragma once
// The font dialog's record on wx: a LOGFONTW whose lfHeight is in pixels at a
// given screen DPI (negative for a character height) to a wxFont in points and
// back, with the same DPI both ways so that a font comes back at the size it
// went in.

#include <wx/font.h>

#include "platform/win/WinTypes.h"

namespace editors {

wxFont LogFontToWx(const win::LOGFONTW& font, int dpi);
win::LOGFONTW WxToLogFont(const wxFont& font, int dpi, const win::LOGFONTW& base = win::LOGFONTW());

}  // namespace editors
