#include "labelfile/KText.h"

#include "core/DDraw.h"
#include "core/TextHelpers.h"
#include "core/TextLayout.h"

namespace tarnok {

namespace {

// Pseudo fields filled by the print dialog; a format stored on them is not used.
bool IsPseudoField(const std::u16string& field) { return field == u"$打印份数$" || field == u"$流水份数$"; }

}  // namespace

KLabel::KLabel(int dpi, const vmq::TextRecord& r) : KElement(KTypeLabel, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    fontHeight = ToTenths(r.font.lfHeight);
    unitWidth = r.width;
    unitFontHeight = r.font.lfHeight;
    unitHeight = r.height;
    reverse = r.inverse;
    autoSize = r.autoSize;
    singleLine = r.singleLine;
    fillWholeBox = r.fillBox;
    shrinkToFit = r.version >= 7 ? r.shrinkToFit : 0;
    formatType = r.version >= 7 ? r.formatType : 0;
    keyField = r.keyField;
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    angle = NormalizeAngle(r.angle);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    hAlign = r.hAlign;
    vAlign = r.vAlign;
    textColor = r.textColor;
    backgroundColor = r.backgroundColor;
    lineSpacing = r.version >= 7 ? r.lineHeight : 0;
    font = r.font;
    font.lfHeight = ToDots(r.font.lfHeight, dpi);
    dataSource = Utf8StringToWide(r.dataSource);
    if (r.content) content = text = Utf8StringToWide(*r.content);
    if (!dataSource.empty() && !IsPseudoField(dataSource)) {
        if (r.version >= 7) {
            if (r.format) format = Utf8StringToWide(*r.format);
        } else if (r.contentIsFormat) {
            format = content;
        }
    }
}

void KLabel::GetDotRect(win::RECT* out) const {
    *out = win::RECT{xDots, yDots, xDots + widthDots, yDots + heightDots};
}

void KLabel::GetRect(win::RECT* out) const { *out = win::RECT{x, y, x + width, y + height}; }

void KLabel::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

void KLabel::DrawColors(bool monochrome, int& t, int& b) const {
    if (monochrome) {
        t = reverse ? 0xFFFFFF : 0;
        b = reverse ? 0 : -1;
    } else if (reverse) {
        // Both become colours, so a reversed text without a background prints
        // white on a box of its text colour.
        t = backgroundColor & 0xFFFFFF;
        b = textColor & 0xFFFFFF;
    } else {
        t = textColor;
        b = backgroundColor;
    }
}

namespace {

TextBoxSpec SpecOf(const KLabel& e) {
    TextBoxSpec s;
    s.box = Gdiplus::RectF(static_cast<float>(e.xDots), static_cast<float>(e.yDots),
                           static_cast<float>(e.widthDots), static_cast<float>(e.heightDots));
    s.lineHeight = static_cast<float>(e.font.lfHeight);
    s.singleLine = e.singleLine != 0;
    s.autoSize = e.autoSize != 0;
    s.fillBox = e.fillWholeBox != 0;
    s.shrinkToFit = e.shrinkToFit != 0;
    s.hAlign = e.hAlign;
    s.vAlign = e.vAlign;
    s.lineSpacing = e.lineSpacing;
    s.units = TextUnits{static_cast<float>(e.unitWidth), static_cast<float>(e.unitFontHeight),
                        static_cast<float>(e.unitHeight)};
    return s;
}

}  // namespace

void KLabel::Draw(int monochrome, Gdiplus::Graphics* g) {
    int t = 0, b = -1;
    DrawColors(monochrome != 0, t, b);
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    TextBoxSpec spec = SpecOf(*this);
    spec.backgroundUnused = b < 0;
    DrawTextBox(*g, text, font, spec, static_cast<COLORREF>(t), static_cast<COLORREF>(b));
}

std::u16string KLabel::ShownText() const { return tarnok::ShownText(text, font, SpecOf(*this)); }

void KLabel::WriteSvg(std::string& out) const {
    int t = 0, b = -1;
    DrawColors(false, t, b);
    Gdiplus::GraphicsPath path;
    Gdiplus::RectF back;
    TextBoxOutline(text, font, SpecOf(*this), path, &back);
    out += "<g";
    if (angle > 0) SvgRotation(out, angle, xDots, yDots);
    out += ">";
    if (b >= 0) {
        out += "<rect";
        SvgInt(out, "x", RoundHalfAwayFromZero(back.X));
        SvgInt(out, "y", RoundHalfAwayFromZero(back.Y));
        SvgInt(out, "width", RoundHalfAwayFromZero(back.Width));
        SvgInt(out, "height", RoundHalfAwayFromZero(back.Height));
        SvgColor(out, "fill", b);
        out += "/>";
    }
    out += "<path";
    SvgPathData(out, path);
    out += " stroke=\"none\"";
    SvgColor(out, "fill", t);
    out += "/></g>";
}

}  // namespace tarnok
