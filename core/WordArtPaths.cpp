#include "core/WordArtPaths.h"

#include <cmath>

#include "core/QuadBezierPath.h"

namespace tarnok {

std::vector<std::u16string> SplitWordArtCharacters(const std::u16string& text) {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            n = 2;
        }
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void BuildWordArtPaths(const std::u16string& text, const Gdiplus::FontFamily& family, int fontStyle,
                       const WordArtLayout& L,
                       const std::function<void(const Gdiplus::GraphicsPath&)>& paint) {
    if (text.empty()) return;
    const float X = L.x, Y = L.y, W = L.width, H = L.height, E = L.emSize;
    const int style = L.style;

    // One character as a glyph path centred on the origin, turned and moved.
    Gdiplus::StringFormat centred(Gdiplus::StringFormatFlagsNoWrap);
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    auto placeChar = [&](const std::u16string& ch, double px, double py, double degrees) {
        Gdiplus::GraphicsPath path;
        path.AddString(ch.c_str(), static_cast<int>(ch.size()), &family, fontStyle, E,
                       Gdiplus::RectF(0, 0, 0, 0), &centred);
        Gdiplus::Matrix m;
        m.Rotate(static_cast<float>(degrees));
        m.Translate(static_cast<float>(px), static_cast<float>(py), Gdiplus::MatrixOrderAppend);
        path.Transform(&m);
        paint(path);
    };
    const float cx = X + W / 2, cy = Y + H / 2;

    if (style == 1) {
        std::vector<std::u16string> chars = SplitWordArtCharacters(text);
        const int n = static_cast<int>(chars.size());
        const double rx = (W - E) / 2, ry = (H - E) / 2;
        // In double: a damaged file's step doubled in int would overflow.
        const double theta = static_cast<double>(L.angleStep) * 2 * 3.14159 / 360;
        auto place = [&](int index, double phi, double degrees, bool right) {
            double px = right ? cx + std::sin(phi) * rx : cx - std::sin(phi) * rx;
            double py = cy - std::cos(phi) * ry;
            placeChar(chars[index], px, py, right ? degrees : -degrees);
        };
        if (n % 2 == 1) {
            const int m = (n - 1) / 2;
            placeChar(chars[m], cx, cy - ry, 0);
            for (int i = 1; i <= (n + 1) / 2 - 1; ++i) {
                place(m + i, i * theta, double(i) * L.angleStep, true);
                place(m - i, i * theta, double(i) * L.angleStep, false);
            }
        } else {
            const int h = n / 2;
            for (int i = 0; i < h; ++i) {
                place(h + i, i * theta + theta / 2, (i + 0.5) * L.angleStep, true);
                place(h - 1 - i, i * theta + theta / 2, (i + 0.5) * L.angleStep, false);
            }
        }
        return;
    }

    if (style == 6 || style == 7) {
        std::vector<std::u16string> chars = SplitWordArtCharacters(text);
        QuadBezierPath curve;
        curve.Sample({X, cy}, {cx, style == 6 ? Y : Y + H}, {X + W, cy}, static_cast<int>(chars.size()));
        for (size_t k = 0; k < chars.size() && k + 1 < curve.points.size(); ++k) {
            placeChar(chars[k], curve.points[k + 1].x, curve.points[k + 1].y, 90 - curve.angles[k + 1]);
        }
        return;
    }

    Gdiplus::StringFormat near(Gdiplus::StringFormatFlagsNoWrap);
    near.SetAlignment(Gdiplus::StringAlignmentNear);
    near.SetLineAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::GraphicsPath path;
    path.AddString(text.c_str(), static_cast<int>(text.size()), &family, fontStyle, E, Gdiplus::PointF(0, 0),
                   &near);
    Gdiplus::RectF b;
    path.GetBounds(&b);
    // The warps divide by the box width and the outline's size.
    if (!(b.Width > 0 && b.Height > 0 && W > 0)) return;
    std::vector<Gdiplus::PointF> pts = path.Points();
    const std::vector<Gdiplus::BYTE>& types = path.Types();
    const float sy = (style == 2 || style == 3) ? (H / 2) / b.Height : H / b.Height;
    const float sx = W / b.Width;
    for (Gdiplus::PointF& p : pts) {
        float px = (p.X - b.X) * sx;
        float py = (p.Y - b.Y) * sy;
        const float t = px / W;
        switch (style) {
            case 2:
                py += t * H / 2;
                break;
            case 3:
                py += H / 2 - t * H / 2;
                break;
            case 4:
                py = H / 2 + (py - H / 2) * (2 * t * (1 - t) + 0.5f);
                break;
            case 5:
                py = H / 2 + (py - H / 2) * (1 - 2 * t * (1 - t));
                break;
            default:
                break;
        }
        p = Gdiplus::PointF(px + X, py + Y);
    }
    Gdiplus::GraphicsPath warped(pts.data(), types.data(), static_cast<int>(pts.size()));
    paint(warped);
}

void BuildWordArtPaths(const std::u16string& text, const LOGFONTW& font, float lineHeight, float x, float y,
                       float width, float height, int style, int angleStep,
                       const std::function<void(const Gdiplus::GraphicsPath&)>& paint) {
    if (text.empty()) return;
    auto family = MakeFontFamily(font);
    const int fontStyle = FontStyleOf(font);
    WordArtLayout layout;
    layout.x = x;
    layout.y = y;
    layout.width = width;
    layout.height = height;
    layout.emSize = EmSizeForLineHeight(*family, fontStyle, lineHeight);
    layout.style = style;
    layout.angleStep = angleStep;
    BuildWordArtPaths(text, *family, fontStyle, layout, paint);
}

}  // namespace tarnok
