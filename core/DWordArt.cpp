/*
 * Word art element. It keeps a style table readable by number or name and setters that report
 * whether anything changed. Its Draw scales the box, outline width and font height to the view and
 * lets BuildWordArtPaths produce the glyph paths, each painted by one callback that either strokes
 * or fills.
 */
#include "core/DWordArt.h"

#include <cstring>

#include "core/DDraw.h"
#include "core/TextHelpers.h"
#include "core/WordArtPaths.h"

namespace tarnok {

namespace {

// The index is the style number, and index 0 doubles as the fallback for both lookups.
const char16_t* const kStyleNames[8] = {u"自由拉伸", u"圆形环绕", u"向左倾斜", u"向右倾斜",
                                        u"由近及远", u"由远及近", u"向上弧形", u"向下弧形"};

}  // namespace

DWordArt::DWordArt(DPaper* p) : DElement(p, kElementWordArt), font(DefaultModelFont()) {}

DWordArt::~DWordArt() = default;

// Any number outside 1..7, negatives included, gives the name of style 0.
const char16_t* DWordArt::StyleName(int s) { return s >= 1 && s <= 7 ? kStyleNames[s] : kStyleNames[0]; }

int DWordArt::StyleFromName(const char16_t* name) {
    // A null or unknown name gives style 0, the same fallback StyleName uses.
    if (name == nullptr) return 0;
    std::u16string n(name);
    for (int i = 0; i < 8; ++i) {
        if (n == kStyleNames[i]) return i;
    }
    return 0;
}

// Neither setter touches width or height: the box stays as set and the text is warped into it when
// drawn.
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
    // Empty text draws nothing, not even the selection frame.
    if (text.empty()) return;
    const float X = static_cast<float>(ScaleRound(x, s)), Y = static_cast<float>(ScaleRound(y, s));
    const float W = static_cast<float>(ScaleRound(width, s)), H = static_cast<float>(ScaleRound(height, s));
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
    BuildWordArtPaths(text, font, font.lfHeight * s, X, Y, W, H, style, angleStep, paint);
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

// Every field the drawing reads.
void DWordArt::AddDrawKey(DDrawKey& key) const {
    key.Add(outline).Add(width).Add(height).Add(style).Add(color).Add(angleStep);
    key.Add(outlineWidth).Add(font).Add(text);
}

}  // namespace tarnok
