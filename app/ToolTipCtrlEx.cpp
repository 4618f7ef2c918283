/*
 * Paints a tooltip into a new bitmap: a face that darkens slightly downwards, a one-pixel grey
 * frame, the picture centred in a square icon area at the left, and a bold title with an optional
 * regular description beside it. OnCreate loads the picture once and drops it if it does not
 * decode. Render measures both strings, sizes the bitmap from those measurements and the padding
 * constants, then paints the face, the frame, the icon (through OnDrawIcon) and the text, in that
 * order. Without a picture the icon area is left as plain face.
 */
#include "app/ToolTipCtrlEx.h"

#include <algorithm>
#include <cmath>

#include "core/ImageHelpers.h"

namespace tarnok {

using namespace Gdiplus;

void CMFCToolTipCtrlEx::OnCreate() {
    // A later call keeps the picture already loaded; after a failed load picture_ stays null, so
    // the next call tries again.
    if (picture_) return;
    picture_.reset(tarnok::LoadPngResource(kPictureId));
    // A bitmap that exists but reports an error status is dropped, so OnDrawIcon never draws it.
    if (picture_ && picture_->GetLastStatus() != Ok) picture_.reset();
}

bool CMFCToolTipCtrlEx::OnDrawIcon(Graphics& g, const win::RECT& r) {
    if (!picture_) return true;
    const int w = static_cast<int>(picture_->GetWidth()), h = static_cast<int>(picture_->GetHeight());
    // The picture is drawn at its own size, not scaled: a 32-pixel picture in the 36-pixel area
    // sits 2 pixels in from each edge.
    const int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
    g.DrawImage(picture_.get(), x, y, w, h);
    return true;
}

std::unique_ptr<Bitmap> CMFCToolTipCtrlEx::Render(const std::u16string& title,
                                                  const std::u16string& description) {
    Font bold(u"微软雅黑", 12.0f, FontStyleBold, UnitPixel);
    Font regular(u"微软雅黑", 12.0f, FontStyleRegular, UnitPixel);
    auto measure = [](const std::u16string& s, const Font& f) {
        if (s.empty()) return SizeF(0, 0);
        // MeasureString needs a Graphics, and a 1 x 1 scratch bitmap supplies one without touching
        // the output.
        Bitmap scratch(1, 1);
        Graphics g(&scratch);
        SizeF size;
        g.MeasureString(s.c_str(), static_cast<INT>(s.size()), &f, SizeF(2000, 200), nullptr, &size);
        return size;
    };
    const SizeF t = measure(title, bold), d = measure(description, regular);
    const int textW = static_cast<int>(std::ceil(std::max(t.Width, d.Width)));
    // The 4-pixel gap counts only when there is a description, matching the offset used to draw it
    // below.
    const int textH = static_cast<int>(std::ceil(t.Height + (description.empty() ? 0 : 4 + d.Height)));
    const int width = kPadding + kIconArea + kPadding + textW + kPadding;
    // With a 14-pixel title and no description, textH is 14, so the height is 6 + 36 + 6 = 48.
    const int height = kPadding + std::max(kIconArea, textH) + kPadding;

    auto out = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    if (out->GetLastStatus() != Ok) return nullptr;
    Graphics g(out.get());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // A pale face that darkens a little downwards, with a grey frame.
    for (int y = 0; y < height; ++y) {
        // k runs from 0 on the top row to 255 on the bottom one, where the row colour is (228,
        // 229, 240). The height > 1 test avoids a division by zero.
        const int k = height > 1 ? y * 255 / (height - 1) : 0;
        SolidBrush row(Color(static_cast<BYTE>(255 - k * 27 / 255), static_cast<BYTE>(255 - k * 26 / 255),
                             static_cast<BYTE>(255 - k * 15 / 255)));
        g.FillRectangle(&row, 0, y, width, 1);
    }
    SolidBrush frame(Color(118, 118, 118));
    // The frame is painted after the face, so it covers the outermost rows and columns.
    g.FillRectangle(&frame, 0, 0, width, 1);
    g.FillRectangle(&frame, 0, height - 1, width, 1);
    g.FillRectangle(&frame, 0, 0, 1, height);
    g.FillRectangle(&frame, width - 1, 0, 1, height);

    const int iconTop = (height - kIconArea) / 2;
    OnDrawIcon(g, win::RECT{kPadding, iconTop, kPadding + kIconArea, iconTop + kIconArea});

    SolidBrush ink(Color(0x4C, 0x4C, 0x4C));
    const float textX = static_cast<float>(kPadding + kIconArea + kPadding);
    // Integer halving centres the text block vertically, rounding down.
    const float textY = static_cast<float>((height - textH) / 2);
    g.DrawString(title.c_str(), static_cast<INT>(title.size()), &bold, PointF(textX, textY), nullptr, &ink);
    // The description starts below the title's measured height plus the same 4-pixel gap counted
    // in textH.
    if (!description.empty())
        g.DrawString(description.c_str(), static_cast<INT>(description.size()), &regular,
                     PointF(textX, textY + t.Height + 4), nullptr, &ink);
    g.Flush();
    return out;
}

}  // namespace tarnok
