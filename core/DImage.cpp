#include "core/DImage.h"

#include "core/DDraw.h"

namespace tarnok {

DImage::DImage(DPaper* p) : DElement(p, kElementImage) {}

DImage::DImage(DPaper* p, POINT origin) : DElement(p, kElementImage) {
    x = origin.x;
    y = origin.y;
}

DImage::DImage(const DImage& other, int newId) : DImage(other) { id = newId; }

DImage::~DImage() = default;

bool DImage::SetDataSource(const char16_t* field) {
    if (field == nullptr || dataSource == field) return false;
    dataSource = field;
    return true;
}

std::u16string DImage::GetTypeName() const { return u"图片"; }

void DImage::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DImage::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    width = r->right - r->left;
    height = r->bottom - r->top;
}

void DImage::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    int bx = ScaleRound(x, s), by = ScaleRound(y, s), bw = ScaleRound(width, s), bh = ScaleRound(height, s);
    RotationScope rotation(g, angle, static_cast<float>(bx), static_cast<float>(by));
    if (bitmap) {
        g.DrawImage(bitmap.get(), Gdiplus::Rect(bx, by, bw, bh), 0, 0, static_cast<int>(bitmap->GetWidth()),
                    static_cast<int>(bitmap->GetHeight()), Gdiplus::UnitPixel);
    }
    if (selected) DrawSelectionFrame(g, bx, by, bw, bh);
}

}  // namespace tarnok
