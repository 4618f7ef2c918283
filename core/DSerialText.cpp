#include "core/DSerialText.h"

#include <algorithm>

#include "core/DDraw.h"
#include "core/TextHelpers.h"

namespace tarnok {

DVariable::DVariable(DPaper* p) : DElement(p, kElementVariable), font(DefaultModelFont()) {}

DVariable::~DVariable() = default;

std::u16string DVariable::GetTypeName() const { return u"流水号"; }

void DVariable::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DVariable::Relayout() {
    const std::u16string measured = text.empty() ? std::u16string(u"i") : text;
    auto f = MakeLineFont(font, static_cast<float>(font.lfHeight));
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    fmt.SetAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::RectF box;
    MeasuringGraphics().MeasureString(measured.c_str(), static_cast<int>(measured.size()), f.get(),
                                      Gdiplus::RectF(0, 0, 0, 0), &fmt, &box);
    int w = RoundHalfAwayFromZero(box.Width);
    measuredWidth = width = w <= 0 ? 1 : w;
    measuredHeight = height = font.lfHeight;
}

void DVariable::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    int h = std::max(200, static_cast<int>(r->bottom - r->top));
    if (h != height) {
        height = h;
        font.lfHeight = h;
        Relayout();
    }
}

void DVariable::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    if (text.empty()) return;
    const float X = static_cast<float>(ScaleRound(x, s)), Y = static_cast<float>(ScaleRound(y, s));
    const float W = static_cast<float>(ScaleRound(width, s)), H = static_cast<float>(ScaleRound(height, s));
    auto f = MakeLineFont(font, font.lfHeight * s);
    COLORREF textColor = color, fill = backgroundColor;
    if (inverse) {
        textColor = backgroundColor & 0x00FFFFFFu;
        fill = color & 0x00FFFFFFu;
    }
    RotationScope rotation(g, angle, X, Y);
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    fmt.SetAlignment(Gdiplus::StringAlignmentNear);
    if (!IsNoneColor(fill)) {
        Gdiplus::RectF box;
        g.MeasureString(text.c_str(), static_cast<int>(text.size()), f.get(), Gdiplus::PointF(X, Y), &fmt,
                        &box);
        Gdiplus::SolidBrush back(OpaqueColor(fill));
        g.FillRectangle(&back, X, Y, box.Width, H);
    }
    Gdiplus::SolidBrush brush(OpaqueColor(textColor));
    g.DrawString(text.c_str(), static_cast<int>(text.size()), f.get(), Gdiplus::PointF(X, Y), &fmt, &brush);
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

}  // namespace tarnok
