/*
 * Converts between LOGFONTW and wxFont through a point size. Pixels become points at the given DPI
 * and back again. The sign of lfHeight is dropped on the way in and is always negative on the way
 * out.
 */
#include "editors/wx/WxFontAdapter.h"

#include "core/TextHelpers.h"
#include "editors/FontUnits.h"

namespace editors {

wxFont LogFontToWx(const win::LOGFONTW& lf, int dpi) {
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    int points = PixelsToPoints(pixels, dpi);
    // A size that converts to zero points or fewer falls back to 9 points.
    wxFontInfo info(points > 0 ? points : 9);
    info.FaceName(wxString::FromUTF8(tarnok::WideStringToUtf8(win::GetFaceName(lf))));
    info.Italic(lf.lfItalic != 0).Underlined(lf.lfUnderline != 0).Strikethrough(lf.lfStrikeOut != 0);
    wxFont font(info);
    // An lfWeight of 0 leaves wx's default weight.
    if (lf.lfWeight > 0) font.SetNumericWeight(lf.lfWeight);
    return font;
}

win::LOGFONTW WxToLogFont(const wxFont& font, int dpi, const win::LOGFONTW& base) {
    // Fields with no wx counterpart are kept from base, and lfWidth is reset to 0.
    win::LOGFONTW lf = base;
    lf.lfHeight = -PointsToPixels(font.GetPointSize(), dpi);
    lf.lfWidth = 0;
    lf.lfWeight = font.GetNumericWeight();
    lf.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
    lf.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
    std::u16string face = tarnok::Utf8StringToWide(std::string(font.GetFaceName().utf8_str()));
    win::SetFaceName(lf, face.c_str());
    return lf;
}

}  // namespace editors
