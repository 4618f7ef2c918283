#include "labelfile/KShapes.h"

#include <algorithm>
#include <memory>

#include "core/DDraw.h"
#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"

namespace tarnok {

int SvgHalf(int v) { return RoundHalfAwayFromZero(v / 2.0f); }

namespace {
win::RECT Box(int x, int y, int w, int h) { return win::RECT{x, y, x + w, y + h}; }

}  // namespace

// ------------------------------------------------------------------- line

KLine::KLine(int dpi, const vmq::LineRecord& r) : KElement(KTypeLine, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    x2 = ToTenths(r.x2);
    y2 = ToTenths(r.y2);
    lineWidth = ToTenths(r.lineWidth);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    x2Dots = ToDots(r.x2, dpi);
    y2Dots = ToDots(r.y2, dpi);
    lineWidthDots = ToDots(r.lineWidth, dpi);
    color = r.color;
    dashStyle = r.dashStyle;
}

void KLine::GetDotRect(win::RECT* out) const {
    *out = win::RECT{std::min(xDots, x2Dots), std::min(yDots, y2Dots), std::max(xDots, x2Dots),
                     std::max(yDots, y2Dots)};
}

void KLine::GetRect(win::RECT* out) const {
    *out = win::RECT{std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)};
}

void KLine::Offset(int dx, int dy) {
    xDots += dx;
    x2Dots += dx;
    yDots += dy;
    y2Dots += dy;
}

void KLine::Draw(int monochrome, Gdiplus::Graphics* g) {
    auto pen = MakeKPen(color, lineWidthDots, dashStyle, monochrome != 0);
    g->DrawLine(pen.get(), xDots, yDots, x2Dots, y2Dots);
}

void KLine::WriteSvg(std::string& out) const {
    out += "<line";
    SvgInt(out, "x1", xDots);
    SvgInt(out, "y1", yDots);
    SvgInt(out, "x2", x2Dots);
    SvgInt(out, "y2", y2Dots);
    SvgInt(out, "stroke-width", lineWidthDots);
    SvgColor(out, "stroke", color);
    SvgDashArray(out, dashStyle, lineWidthDots);
    out += "/>";
}

// ---------------------------------------------------------------- picture

KImage::KImage(int dpi, const vmq::PictureRecord& r) : KElement(KTypeImage, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    angle = NormalizeAngle(r.angle);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    dataSource = Utf8StringToWide(r.dataSource);
    pngBytes = r.png;
}

const std::vector<uint8_t>& KImage::ShownBytes() const {
    static const std::vector<uint8_t> kNone;
    switch (source_) {
        case Source::Stored:
            return pngBytes;
        case Source::Bound:
            return bound_;
        case Source::None:
            break;
    }
    return kNone;
}

void KImage::GetDotRect(win::RECT* out) const { *out = Box(xDots, yDots, widthDots, heightDots); }
void KImage::GetRect(win::RECT* out) const { *out = Box(x, y, width, height); }

void KImage::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

void KImage::Draw(int monochrome, Gdiplus::Graphics* g) {
    const auto& bytes = ShownBytes();
    if (bytes.empty()) return;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size()));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) return;
    if (monochrome) BinarizeBitmap(bitmap.get());
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    g->DrawImage(bitmap.get(), Gdiplus::Rect(xDots, yDots, widthDots, heightDots), 0, 0,
                 static_cast<int>(bitmap->GetWidth()), static_cast<int>(bitmap->GetHeight()),
                 Gdiplus::UnitPixel);
}

void KImage::WriteSvg(std::string& out) const {
    const auto& bytes = ShownBytes();
    if (bytes.empty()) return;
    std::string b64;
    Base64Encode(bytes.data(), static_cast<int>(bytes.size()), b64);
    out += "<image xlink:href=\"data:image/png;base64,";
    out += b64;
    out += '"';
    SvgInt(out, "x", xDots);
    SvgInt(out, "y", yDots);
    SvgInt(out, "width", widthDots);
    SvgInt(out, "height", heightDots);
    out += "/>";
}

// ----------------------------------------------------------------- shapes

template <typename Record>
void KShapeBase::Init(int dpi, const Record& r) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    height = ToTenths(r.height);
    lineWidth = ToTenths(r.lineWidth);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    widthDots = ToDots(r.width, dpi);
    heightDots = ToDots(r.height, dpi);
    angle = NormalizeAngle(r.angle);
    lineWidthDots = ToDots(r.lineWidth, dpi);
    lineColor = r.lineColor;
    fillColor = r.fillColor;
    dashStyle = r.dashStyle;
}

KShapeBase::KShapeBase(int t, int dpi, const vmq::ShapeRecord& r) : KElement(t, r.printable) { Init(dpi, r); }
KShapeBase::KShapeBase(int t, int dpi, const vmq::RectangleRecord& r) : KElement(t, r.printable) {
    Init(dpi, r);
}

void KShapeBase::GetDotRect(win::RECT* out) const { *out = Box(xDots, yDots, widthDots, heightDots); }
void KShapeBase::GetRect(win::RECT* out) const { *out = Box(x, y, width, height); }

void KShapeBase::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

void KShapeBase::FillAndOutline(int monochrome, Gdiplus::Graphics* g,
                                const Gdiplus::GraphicsPath& path) const {
    RotationScope rotation(*g, angle, static_cast<float>(xDots), static_cast<float>(yDots));
    if (!monochrome && fillColor >= 0) {
        Gdiplus::SolidBrush brush(OpaqueArgb(fillColor));
        g->FillPath(&brush, &path);
    }
    auto pen = MakeKPen(lineColor, lineWidthDots, dashStyle, monochrome != 0);
    g->DrawPath(pen.get(), &path);
}

void KShapeBase::SvgTail(std::string& out) const {
    SvgInt(out, "stroke-width", lineWidthDots);
    SvgDashArray(out, dashStyle, lineWidthDots);
    SvgColor(out, "stroke", lineColor);
    SvgColor(out, "fill", fillColor);
    if (angle != 0) SvgRotation(out, angle, xDots, yDots);
    out += "/>";
}

void KEllipse::Draw(int monochrome, Gdiplus::Graphics* g) {
    Gdiplus::GraphicsPath path;
    path.AddEllipse(xDots, yDots, widthDots, heightDots);
    FillAndOutline(monochrome, g, path);
}

void KEllipse::WriteSvg(std::string& out) const {
    int rx = SvgHalf(widthDots), ry = SvgHalf(heightDots);
    out += "<ellipse";
    SvgInt(out, "cx", xDots + rx);
    SvgInt(out, "cy", yDots + ry);
    SvgInt(out, "rx", rx);
    SvgInt(out, "ry", ry);
    SvgTail(out);
}

void KDiamond::Draw(int monochrome, Gdiplus::Graphics* g) {
    const int w = widthDots, h = heightDots;
    Gdiplus::Point pts[4] = {{xDots, yDots + h / 2},
                             {xDots + w / 2, yDots},
                             {xDots + w, yDots + h / 2},
                             {xDots + w / 2, yDots + h}};
    Gdiplus::GraphicsPath path;
    path.AddPolygon(pts, 4);
    FillAndOutline(monochrome, g, path);
}

void KDiamond::WriteSvg(std::string& out) const {
    int hw = SvgHalf(widthDots), hh = SvgHalf(heightDots);
    win::POINT pts[4] = {{xDots, yDots + hh},
                         {xDots + hw, yDots},
                         {xDots + widthDots, yDots + hh},
                         {xDots + hw, yDots + heightDots}};
    out += "<polygon";
    SvgPoints(out, pts);
    SvgTail(out);
}

KBox::KBox(int dpi, const vmq::RectangleRecord& r) : KShapeBase(KTypeBox, dpi, r) {
    cornerRadius = ToTenths(r.cornerRadius);
    cornerRadiusDots = ToDots(r.cornerRadius, dpi);
}

void KBox::Draw(int monochrome, Gdiplus::Graphics* g) {
    const int x0 = xDots, y0 = yDots, w = widthDots, h = heightDots, r = cornerRadiusDots, d = 2 * r;
    Gdiplus::GraphicsPath path;
    if (r <= 0) {
        path.AddRectangle(Gdiplus::Rect(x0, y0, w, h));
    } else {
        path.AddArc(x0, y0, d, d, 180.0f, 90.0f);
        path.AddLine(x0 + r, y0, x0 + w - r, y0);
        path.AddArc(x0 + w - d, y0, d, d, 270.0f, 90.0f);
        path.AddLine(x0 + w, y0 + r, x0 + w, y0 + h - r);
        path.AddArc(x0 + w - d, y0 + h - d, d, d, 0.0f, 90.0f);
        path.AddLine(x0 + w - r, y0 + h, x0 + r, y0 + h);
        path.AddArc(x0, y0 + h - d, d, d, 90.0f, 90.0f);
        path.AddLine(x0, y0 + h - r, x0, y0 + r);
        path.CloseFigure();
    }
    FillAndOutline(monochrome, g, path);
}

void KBox::WriteSvg(std::string& out) const {
    out += "<rect";
    SvgInt(out, "x", xDots);
    SvgInt(out, "y", yDots);
    SvgInt(out, "width", widthDots);
    SvgInt(out, "height", heightDots);
    SvgTail(out);
}

}  // namespace tarnok
