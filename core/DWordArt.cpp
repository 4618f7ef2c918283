#include "core/DWordArt.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/DDraw.h"
#include "core/QuadBezierPath.h"
#include "core/TextHelpers.h"

namespace tarnok {

namespace {

const char16_t* const kStyleNames[8] = {u"自由拉伸", u"圆形环绕", u"向左倾斜", u"向右倾斜",
                                        u"由近及远", u"由远及近", u"向上弧形", u"向下弧形"};

// The text split into characters; a surrogate pair stays one character.
std::vector<std::u16string> SplitCharacters(const std::u16string& text) {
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

}  // namespace

DWordArt::DWordArt(DPaper* p) : DElement(p, kElementWordArt), font(DefaultModelFont()) {}

DWordArt::~DWordArt() = default;

const char16_t* DWordArt::StyleName(int s) { return s >= 1 && s <= 7 ? kStyleNames[s] : kStyleNames[0]; }

int DWordArt::StyleFromName(const char16_t* name) {
    if (name == nullptr) return 0;
    std::u16string n(name);
    for (int i = 0; i < 8; ++i) {
        if (n == kStyleNames[i]) return i;
    }
    return 0;
}

bool DWordArt::SetText(const char16_t* t) {
    if (t == nullptr || text == t) return false;
    text = t;
    return true;
}

bool DWordArt::SetFont(const LOGFONTW* f) {
    if (f == nullptr || std::memcmp(f, &font, sizeof(LOGFONTW)) == 0) return false;
    font = *f;
    return true;
}

std::u16string DWordArt::GetTypeName() const { return u"艺术字"; }

void DWordArt::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DWordArt::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    width = r->right - r->left;
    height = r->bottom - r->top;
}

void DWordArt::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    if (text.empty()) return;
    const float X = static_cast<float>(ScaleRound(x, s)), Y = static_cast<float>(ScaleRound(y, s));
    const float W = static_cast<float>(ScaleRound(width, s)), H = static_cast<float>(ScaleRound(height, s));
    auto family = MakeFontFamily(font);
    int fontStyle = FontStyleOf(font);
    const float E = EmSizeForLineHeight(*family, fontStyle, font.lfHeight * s);
    Gdiplus::SolidBrush brush(OpaqueColor(color));
    Gdiplus::Pen pen(&brush, static_cast<float>(ScaleRound(outlineWidth, s)));
    auto paint = [&](const Gdiplus::GraphicsPath& path) {
        if (outline) {
            g.DrawPath(&pen, &path);
        } else {
            g.FillPath(&brush, &path);
        }
    };
    RotationScope rotation(g, angle, X, Y);

    // One character as a glyph path centred on the origin, turned and moved.
    Gdiplus::StringFormat centred(Gdiplus::StringFormatFlagsNoWrap);
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    auto drawChar = [&](const std::u16string& ch, double px, double py, double degrees) {
        Gdiplus::GraphicsPath path;
        path.AddString(ch.c_str(), static_cast<int>(ch.size()), family.get(), fontStyle, E,
                       Gdiplus::RectF(0, 0, 0, 0), &centred);
        Gdiplus::Matrix m;
        m.Rotate(static_cast<float>(degrees));
        m.Translate(static_cast<float>(px), static_cast<float>(py), Gdiplus::MatrixOrderAppend);
        path.Transform(&m);
        paint(path);
    };
    const float cx = X + W / 2, cy = Y + H / 2;

    if (style == 1) {
        std::vector<std::u16string> chars = SplitCharacters(text);
        int n = static_cast<int>(chars.size());
        double rx = (W - E) / 2, ry = (H - E) / 2;
        double theta = angleStep * 2 * 3.14159 / 360;
        auto place = [&](int index, double phi, double degrees, bool right) {
            double px = right ? cx + std::sin(phi) * rx : cx - std::sin(phi) * rx;
            double py = cy - std::cos(phi) * ry;
            drawChar(chars[index], px, py, right ? degrees : -degrees);
        };
        if (n % 2 == 1) {
            int m = (n - 1) / 2;
            drawChar(chars[m], cx, cy - ry, 0);
            for (int i = 1; i <= (n + 1) / 2 - 1; ++i) {
                place(m + i, i * theta, double(i) * angleStep, true);
                place(m - i, i * theta, double(i) * angleStep, false);
            }
        } else {
            int h = n / 2;
            for (int i = 0; i < h; ++i) {
                place(h + i, i * theta + theta / 2, (i + 0.5) * angleStep, true);
                place(h - 1 - i, i * theta + theta / 2, (i + 0.5) * angleStep, false);
            }
        }
    } else if (style == 6 || style == 7) {
        std::vector<std::u16string> chars = SplitCharacters(text);
        QuadBezierPath curve;
        curve.Sample({X, cy}, {cx, style == 6 ? Y : Y + H}, {X + W, cy}, static_cast<int>(chars.size()));
        for (size_t k = 0; k < chars.size() && k + 1 < curve.points.size(); ++k) {
            drawChar(chars[k], curve.points[k + 1].x, curve.points[k + 1].y, 90 - curve.angles[k + 1]);
        }
    } else {
        Gdiplus::StringFormat near(Gdiplus::StringFormatFlagsNoWrap);
        near.SetAlignment(Gdiplus::StringAlignmentNear);
        near.SetLineAlignment(Gdiplus::StringAlignmentNear);
        Gdiplus::GraphicsPath path;
        path.AddString(text.c_str(), static_cast<int>(text.size()), family.get(), fontStyle, E,
                       Gdiplus::PointF(0, 0), &near);
        Gdiplus::RectF b;
        path.GetBounds(&b);
        if (b.Width > 0 && b.Height > 0 && W > 0) {
            std::vector<Gdiplus::PointF> pts = path.Points();
            const std::vector<Gdiplus::BYTE>& types = path.Types();
            float sy = (style == 2 || style == 3) ? (H / 2) / b.Height : H / b.Height;
            float sx = W / b.Width;
            for (Gdiplus::PointF& p : pts) {
                float px = (p.X - b.X) * sx;
                float py = (p.Y - b.Y) * sy;
                float t = px / W;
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
    }
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

}  // namespace tarnok
