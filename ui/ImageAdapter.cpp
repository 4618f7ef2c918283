#include "ui/ImageAdapter.h"

namespace tarnok {

namespace {

// The matrix that moves bounds to the origin and scales its larger side to
// the thumbnail side; false when the bounds have no area.
bool ThumbnailMatrix(const Gdiplus::GraphicsPath& path, Gdiplus::Matrix& matrix) {
    Gdiplus::RectF bounds;
    if (path.GetBounds(&bounds) != Gdiplus::Ok || !(bounds.Width > 0) || !(bounds.Height > 0)) return false;
    const Gdiplus::REAL scale =
        kThumbnailSide / (bounds.Width > bounds.Height ? bounds.Width : bounds.Height);
    if (bounds.X != 0 || bounds.Y != 0) matrix.Translate(-bounds.X, -bounds.Y, Gdiplus::MatrixOrderAppend);
    matrix.Scale(scale, scale, Gdiplus::MatrixOrderAppend);
    return true;
}

}  // namespace

void ImageAdapter::BindItem(UIControl* control, int index) {
    auto* icon = dynamic_cast<UIIconItem*>(control);
    LibraryItem* item = ItemAt(index);
    if (!icon || !item) return;
    auto it = cache_.find(item->name);
    icon->Bind(it == cache_.end() ? nullptr : it->second, item);
}

void PathAdapter::BindItem(UIControl* control, int index) {
    auto* icon = dynamic_cast<UIIconItem*>(control);
    LibraryItem* item = ItemAt(index);
    if (!icon || !item) return;
    std::shared_ptr<Gdiplus::Bitmap> thumbnail;
    if (!RenderThumbnail(item->name, thumbnail)) thumbnail.reset();
    icon->Bind(std::move(thumbnail), item);
}

void PathAdapter::Prepare(Gdiplus::GraphicsPath* path) {
    Gdiplus::Matrix matrix;
    if (path && ThumbnailMatrix(*path, matrix)) path->Transform(&matrix);
}

bool PathAdapter::RenderThumbnail(const std::u16string& name, std::shared_ptr<Gdiplus::Bitmap>& bitmap) {
    auto it = cache_.find(name);
    if (it == cache_.end() || !it->second) return false;
    // Normalised when added; a copy is fitted here all the same, so that a
    // path changed by its holder since still fills the picture.
    std::unique_ptr<Gdiplus::GraphicsPath> fitted(it->second->Clone());
    Gdiplus::Matrix matrix;
    if (!fitted || !ThumbnailMatrix(*fitted, matrix)) return false;
    fitted->Transform(&matrix);
    auto picture =
        std::make_shared<Gdiplus::Bitmap>(kThumbnailSide, kThumbnailSide, Gdiplus::PixelFormat24bppRGB);
    if (picture->GetLastStatus() != Gdiplus::Ok) return false;
    Gdiplus::Graphics g(picture.get());
    g.Clear(Gdiplus::Color(0xFFEDEDED));
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    g.FillPath(&black, fitted.get());
    bitmap = std::move(picture);
    return true;
}

}  // namespace tarnok
