#include "labelfile/KWordArt.h"

#include "core/DDraw.h"
#include "core/TextHelpers.h"
#include "core/WordArtPaths.h"

namespace tarnok {

KWordArt::KWordArt(int dpi, const vmq::WordArtRecord& r) : KElement(KTypeWordArt, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    outlineWidth = ToTenths(r.outlineWidth);
    fontHeight = ToTenths(r.font.lfHeight);
    outline = r.outline;
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    angle = NormalizeAngle(r.angle);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    style = r.style;
    color = r.color;
    angleStep = r.angleStep;
    outlineWidthDots = ToDots(r.outlineWidth, dpi);
    font = r.font;
    font.lfHeight = ToDots(r.font.lfHeight, dpi);
    if (r.text) text = Utf8StringToWide(*r.text);
}

void KWordArt::GetDotRect(win::RECT* out) const {
    *out = win::RECT{xDots, yDots, xDots + widthDots, yDots + heightDots};
}

void KWordArt::GetRect(win::RECT* out) const { *out = win::RECT{x, y, x + width, y + height}; }

void KWordArt::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

void KWordArt::BuildPaths(int originX, int originY,
                          const std::function<void(const Gdiplus::GraphicsPath&)>& paint) const {
    // An uninstalled face falls back to the layer's sans-serif, metrics included.
    BuildWordArtPaths(text, font, static_cast<float>(font.lfHeight), static_cast<float>(originX),
                      static_cast<float>(originY), static_cast<float>(widthDots),
                      static_cast<float>(heightDots), style, angleStep, paint);
}

void KWordArt::Draw(int monochrome, Gdiplus::Graphics* g) {
    if (text.empty()) return;
    Gdiplus::SolidBrush brush(monochrome ? Gdiplus::Color(0xFF000000) : OpaqueArgb(color));
    Gdiplus::Pen pen(&brush, static_cast<float>(outlineWidthDots));
    // Turned about the top-left corner like the designer, inside the caller's transform.
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    BuildPaths(xDots, yDots, [&](const Gdiplus::GraphicsPath& path) {
        if (outline) {
            g->DrawPath(&pen, &path);
        } else {
            g->FillPath(&brush, &path);
        }
    });
}

void KWordArt::WriteSvg(std::string& out) const {
    if (text.empty()) return;
    out += "<g";
    if (outline) {
        SvgInt(out, "stroke-width", outlineWidthDots);
        SvgColor(out, "stroke", color);
        out += " fill=\"none\"";
    } else {
        out += " stroke=\"none\"";
        SvgColor(out, "fill", color);
    }
    if (angle != 0) SvgRotation(out, angle, xDots, yDots);
    out += ">";
    BuildPaths(xDots, yDots, [&out](const Gdiplus::GraphicsPath& path) {
        out += "<path";
        SvgPathData(out, path);
        out += "/>";
    });
    out += "</g>";
}

}  // namespace tarnok
