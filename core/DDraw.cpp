#include "core/DDraw.h"

#include <vector>

namespace tarnok {

Gdiplus::Color OpaqueColor(COLORREF c) { return Gdiplus::Color::FromCOLORREF(c); }

std::vector<float> DashEntries(int dashStyle, float w) {
    // The layer multiplies the entries by the pen width once more, as GDI+ does;
    // the entries are kept as the label format has always drawn them.
    switch (dashStyle) {
        case 1:
            return {6 * w, 2 * w, 2 * w, 2 * w, 2 * w};
        case 2:
            return {w, w};
        case 3:
            return {3 * w, 2 * w, w, 2 * w};
        case 4:
            return {3 * w, w, w, w, w, w};
        default:
            return {};
    }
}

std::unique_ptr<Gdiplus::Pen> MakeOutlinePen(COLORREF color, float w, int dashStyle) {
    auto pen = std::make_unique<Gdiplus::Pen>(OpaqueColor(color), w);
    std::vector<float> dashes = DashEntries(dashStyle, w);
    if (!dashes.empty()) {
        pen->SetDashStyle(Gdiplus::DashStyleDash);
        pen->SetDashPattern(dashes.data(), static_cast<Gdiplus::INT>(dashes.size()));
    }
    return pen;
}

void DrawSelectionFrame(Gdiplus::Graphics& g, float x, float y, float w, float h) {
    Gdiplus::Pen pen(Gdiplus::Color(0xff00ff00), 1.0f);
    const Gdiplus::REAL pattern[] = {4, 4};
    pen.SetDashStyle(Gdiplus::DashStyleDash);
    pen.SetDashPattern(pattern, 2);
    g.DrawRectangle(&pen, x, y, w, h);
}

RotationScope::RotationScope(Gdiplus::Graphics& g, int angle, float cx, float cy) : g_(g) {
    if (angle == 0) return;
    state_ = g_.Save();
    active_ = true;
    Gdiplus::Matrix m;
    m.RotateAt(static_cast<Gdiplus::REAL>(angle), Gdiplus::PointF(cx, cy));
    g_.MultiplyTransform(&m, Gdiplus::MatrixOrderPrepend);
}

RotationScope::~RotationScope() {
    if (active_) g_.Restore(state_);
}

int FontStyleOf(const LOGFONTW& lf) {
    int style = Gdiplus::FontStyleRegular;
    if (lf.lfWeight >= 700) style |= Gdiplus::FontStyleBold;
    if (lf.lfItalic) style |= Gdiplus::FontStyleItalic;
    if (lf.lfUnderline) style |= Gdiplus::FontStyleUnderline;
    if (lf.lfStrikeOut) style |= Gdiplus::FontStyleStrikeout;
    return style;
}

std::unique_ptr<Gdiplus::FontFamily> MakeFontFamily(const LOGFONTW& lf) {
    std::u16string face = win::GetFaceName(lf);
    return std::make_unique<Gdiplus::FontFamily>(face.c_str());
}

float EmSizeForLineHeight(const Gdiplus::FontFamily& family, int style, float lineHeight) {
    float em = family.GetEmHeight(style);
    float spacing = family.GetLineSpacing(style);
    if (em <= 0 || spacing <= 0) return lineHeight;
    return lineHeight * em / spacing;
}

std::unique_ptr<Gdiplus::Font> MakeLineFont(const LOGFONTW& lf, float lineHeight) {
    auto family = MakeFontFamily(lf);
    int style = FontStyleOf(lf);
    return std::make_unique<Gdiplus::Font>(family.get(), EmSizeForLineHeight(*family, style, lineHeight),
                                           style, Gdiplus::UnitPixel);
}

Gdiplus::Graphics& MeasuringGraphics() {
    static Gdiplus::Graphics g;
    return g;
}

}  // namespace tarnok
