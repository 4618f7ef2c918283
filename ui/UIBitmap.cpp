/*
 * Loads bitmaps by id from the generated resource table, keeps one decoded image per id for the
 * rest of the process, and draws them at natural size, stretched, or as a nine-grid whose corners
 * keep their size while edges and middle stretch. Every drawing function first calls
 * LoadBitmapResource and returns quietly when the device, the destination or the bitmap is null.
 * The GDI+ variants wrap their drawing in CopyScope, so the pixels overwrite the target unblended
 * and the Graphics state is restored afterwards. DrawBitmapTransparent instead copies a source
 * rectangle into an ARGB bitmap, leaving out one key colour.
 */
#include "ui/UIBitmap.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/resources/Resources.h"

// The table of ui/resources, generated into this library.
const resources::ResourceTable& TarnokResourceTable_ui();

namespace tarnok {

namespace {

// Calls draw(source, destination) for each of the nine pieces that has an
// area on both sides.
template <typename Draw>
void ForEachNineGridPiece(int width, int height, const win::RECT& dest, const win::RECT& centre, Draw draw) {
    // Cut positions in the bitmap and in the destination; the borders keep their source size.
    // Example: width 30, centre left 10 and right 20, dest left 0 and right 100 give dx {0, 10,
    // 90, 100}, so the 10-pixel middle column stretches to 80 pixels.
    const int sx[4] = {0, centre.left, centre.right, width};
    const int sy[4] = {0, centre.top, centre.bottom, height};
    const int leftW = centre.left, rightW = width - centre.right;
    const int topH = centre.top, bottomH = height - centre.bottom;
    const int dx[4] = {dest.left, dest.left + leftW, dest.right - rightW, dest.right};
    const int dy[4] = {dest.top, dest.top + topH, dest.bottom - bottomH, dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            win::RECT src{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            win::RECT dst{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            // A centre touching a bitmap edge leaves that column or row with zero width, so it is
            // skipped rather than drawn.
            if (src.IsEmpty() || dst.IsEmpty()) continue;
            draw(src, dst);
        }
    }
}

// A null or empty centre, or one reaching past the bitmap, makes the callers draw the whole image
// stretched instead.
bool ValidCentre(const win::RECT* centre, int width, int height) {
    return centre && !centre->IsEmpty() && centre->left >= 0 && centre->top >= 0 && centre->right <= width &&
           centre->bottom <= height;
}

}  // namespace

Gdiplus::Bitmap* LoadBitmapResource(win::WORD id) {
    // Naming the table keeps it linked into every program that draws controls.
    static const bool registered = (resources::RegisterTable(&TarnokResourceTable_ui()), true);
    (void)registered;
    static std::mutex mutex;
    // The map is never deleted, so the pointers it hands out stay valid for the whole run.
    static auto* cache = new std::map<win::WORD, std::unique_ptr<Gdiplus::Bitmap>>;
    std::lock_guard lock(mutex);
    auto it = cache->find(id);
    if (it == cache->end()) {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        if (const resources::ResourceBlob* blob = resources::FindResource("BITMAP", id)) {
            bitmap.reset(Gdiplus::Bitmap::FromMemory(blob->data, blob->size));
            // A failed decode or a zero-width image leaves a null entry. It is still cached below,
            // so later calls for that id return null without decoding again.
            if (bitmap && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) bitmap.reset();
        }
        it = cache->emplace(id, std::move(bitmap)).first;
    }
    // The cache keeps ownership; callers must not delete the bitmap.
    return it->second.get();
}

void DrawBitmapResource(gdi::CDC* dc, const win::RECT* dest, win::WORD id) {
    Gdiplus::Bitmap* bitmap = LoadBitmapResource(id);
    if (!dc || !dest || !bitmap) return;
    int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    // Only dest's top-left corner is used; the image is drawn at its own size, whatever dest's
    // right and bottom are.
    dc->DrawImage(bitmap, win::RECT{dest->left, dest->top, dest->left + w, dest->top + h},
                  win::RECT{0, 0, w, h});
}

void StretchBitmapResource(gdi::CDC* dc, const win::RECT* dest, win::WORD id) {
    Gdiplus::Bitmap* bitmap = LoadBitmapResource(id);
    if (!dc || !dest || !bitmap) return;
    int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    dc->DrawImage(bitmap, *dest, win::RECT{0, 0, w, h});
}

void DrawBitmapResourceNineGrid(gdi::CDC* dc, const win::RECT* dest, const win::RECT* centre, win::WORD id) {
    Gdiplus::Bitmap* bitmap = LoadBitmapResource(id);
    if (!dc || !dest || !bitmap) return;
    int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    if (!ValidCentre(centre, w, h)) {
        dc->DrawImage(bitmap, *dest, win::RECT{0, 0, w, h});
        return;
    }
    ForEachNineGridPiece(w, h, *dest, *centre, [&](const win::RECT& src, const win::RECT& dst) {
        dc->DrawImage(bitmap, dst, src);
    });
}

namespace {

void DrawPieceGdiplus(Gdiplus::Graphics* g, Gdiplus::Bitmap* bitmap, const win::RECT& src,
                      const win::RECT& dst) {
    g->DrawImage(bitmap, Gdiplus::Rect(dst.left, dst.top, dst.Width(), dst.Height()), src.left, src.top,
                 src.Width(), src.Height(), Gdiplus::UnitPixel);
}

// SRCCOPY through GDI+: the pixels replace what is there, sampled by nearest pixel.
class CopyScope {
public:
    // The state is saved before the modes change, so the destructor can put back whatever the
    // caller had set.
    explicit CopyScope(Gdiplus::Graphics* g) : g_(g), state_(g->Save()) {
        g_->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g_->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        // Half-pixel offset lines up pixel centres, so nearest-neighbour scaling does not shift
        // the image by half a pixel.
        g_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    }
    ~CopyScope() { g_->Restore(state_); }

private:
    Gdiplus::Graphics* g_;
    Gdiplus::GraphicsState state_;
};

}  // namespace

void DrawBitmapResourceGdiplus(Gdiplus::Graphics* g, const win::RECT* dest, win::WORD id) {
    Gdiplus::Bitmap* bitmap = LoadBitmapResource(id);
    if (!g || !dest || !bitmap) return;
    CopyScope scope(g);
    int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    DrawPieceGdiplus(g, bitmap, win::RECT{0, 0, w, h}, *dest);
}

void DrawScrollThumbGdiplus(Gdiplus::Graphics* g, const win::RECT* dest, const win::RECT* centre) {
    Gdiplus::Bitmap* bitmap = LoadBitmapResource(kBitmapScrollThumb);
    if (!g || !dest || !bitmap) return;
    CopyScope scope(g);
    int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    if (!ValidCentre(centre, w, h)) {
        DrawPieceGdiplus(g, bitmap, win::RECT{0, 0, w, h}, *dest);
        return;
    }
    ForEachNineGridPiece(w, h, *dest, *centre, [&](const win::RECT& src, const win::RECT& dst) {
        DrawPieceGdiplus(g, bitmap, src, dst);
    });
}

void DrawBitmapTransparent(gdi::CDC* dc, int x, int y, Gdiplus::Bitmap* bitmap, const win::RECT& src,
                           win::COLORREF key) {
    if (!dc || !bitmap || src.IsEmpty()) return;
    Gdiplus::Graphics* g = dc->GetGraphics();
    if (!g) return;
    const int width = src.Width(), height = src.Height();
    // Only pixels that pass the test below are written into this copy; key-coloured ones are never
    // set.
    Gdiplus::Bitmap keyed(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            Gdiplus::Color c;
            // A pixel GetPixel cannot read is skipped, the same as the key colour.
            if (bitmap->GetPixel(src.left + col, src.top + row, &c) != Gdiplus::Ok) continue;
            if (c.ToCOLORREF() != key)
                keyed.SetPixel(col, row, Gdiplus::Color(255, c.GetR(), c.GetG(), c.GetB()));
        }
    }
    g->DrawImage(&keyed, x, y, width, height);
}

}  // namespace tarnok
