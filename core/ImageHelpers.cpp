#include "core/ImageHelpers.h"

#include <string_view>

#include "core/LumaThreshold.h"
#include "platform/resources/Resources.h"
#include "platform/win/Files.h"

namespace tarnok {

using namespace Gdiplus;

namespace {

// The pixels of a bitmap as 32-bit B, G, R, A rows, for the in-place steps that
// must keep whatever format the bitmap has.
struct LockedArgb {
    Bitmap* bitmap = nullptr;
    BitmapData data{};
    bool ok = false;

    LockedArgb(Bitmap* b, UINT flags) : bitmap(b) {
        Rect r(0, 0, static_cast<INT>(b->GetWidth()), static_cast<INT>(b->GetHeight()));
        ok = r.Width > 0 && r.Height > 0 && b->LockBits(&r, flags, PixelFormat32bppARGB, &data) == Ok;
    }
    ~LockedArgb() {
        if (ok) bitmap->UnlockBits(&data);
    }
    uint8_t* Row(int y) const {
        return static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    }
};

}  // namespace

Bitmap* BitmapFromMemory(const void* bytes, int size) {
    if (bytes == nullptr || size <= 0) return nullptr;
    // The layer decodes the whole image from its own copy of the bytes at once
    // (refusing sizes beyond its limits before allocating), so the result never
    // refers to the caller's buffer.
    return Bitmap::FromMemory(bytes, static_cast<size_t>(size));
}

std::shared_ptr<Bitmap> DecodePictureFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !win::ReadWholeFile(path, bytes, kMaxPictureFileBytes) || bytes.empty())
        return nullptr;
    std::shared_ptr<Bitmap> bitmap(Bitmap::FromBytes(bytes));
    if (!bitmap || bitmap->GetLastStatus() != Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return nullptr;
    return bitmap;
}

bool GetEncoderClsid(const char16_t* mimeType, CLSID* out) {
    // The drawing layer keeps the encoder list; an exact, case-sensitive match.
    return mimeType != nullptr && out != nullptr && FindEncoderClsid(mimeType, out);
}

bool ImageToJpegBytes(Image* image, std::vector<char>& out) {
    if (image == nullptr || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
    CLSID jpeg;
    if (!GetEncoderClsid(u"image/jpeg", &jpeg)) return false;
    std::vector<uint8_t> bytes;
    if (image->Save(bytes, &jpeg) != Ok || bytes.empty()) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

namespace {
const resources::ResourceBlob* FindBlob(const char* type, unsigned id) {
    const resources::ResourceBlob* blob = resources::FindResource(type, id);
    if (blob == nullptr || blob->size == 0 || blob->size > 0x7FFFFFFF) return nullptr;
    return blob;
}
}  // namespace

void BinarizeBitmap(Bitmap* image) {
    if (image == nullptr) return;
    LockedArgb locked(image, ImageLockModeRead | ImageLockModeWrite);
    if (!locked.ok) return;
    const int w = static_cast<int>(locked.data.Width);
    const int h = static_cast<int>(locked.data.Height);
    LumaHistogram bins{};
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = locked.Row(y);
        for (int x = 0; x < w; ++x, p += 4) ++bins[Luma(p[0], p[1], p[2])];
    }
    SmoothHistogram(bins);
    const int threshold = ThresholdFromSearch(OtsuSearch(bins));
    for (int y = 0; y < h; ++y) {
        uint8_t* p = locked.Row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const uint8_t v = Luma(p[0], p[1], p[2]) < threshold ? 0x00 : 0xFF;
            p[0] = p[1] = p[2] = v;
            p[3] = 0xFF;
        }
    }
}

Bitmap* LoadPngResource(unsigned id) {
    const resources::ResourceBlob* blob = FindBlob("png", id);
    return blob ? BitmapFromMemory(blob->data, static_cast<int>(blob->size)) : nullptr;
}

CTIFBitmap::CTIFBitmap(std::unique_ptr<Bitmap> bitmap) : bitmap_(std::move(bitmap)) {}

CTIFBitmap::~CTIFBitmap() = default;

CTIFBitmap* CTIFBitmap::FromMemory(const void* bytes, int size) {
    std::unique_ptr<Bitmap> bitmap(BitmapFromMemory(bytes, size));
    if (!bitmap) return nullptr;
    return new CTIFBitmap(std::move(bitmap));
}

CTIFBitmap* CTIFBitmap::LoadResource(unsigned id) {
    const resources::ResourceBlob* blob = FindBlob("TIF", id);
    return blob ? FromMemory(blob->data, static_cast<int>(blob->size)) : nullptr;
}

bool CTIFBitmap::SelectFrame(int index) {
    if (index < 0) return false;
    return bitmap_->SelectActiveFrame(&FrameDimensionPage, static_cast<UINT>(index)) == Ok;
}

bool CTIFBitmap::Draw(Graphics& g, const Rect& dest) { return g.DrawImage(bitmap_.get(), dest) == Ok; }

bool CTIFBitmap::DrawStretch(Graphics& g, const Rect& dest, int srcX, int srcY, int srcWidth, int srcHeight) {
    return g.DrawImage(bitmap_.get(), dest, srcX, srcY, srcWidth, srcHeight, UnitPixel) == Ok;
}

}  // namespace tarnok
