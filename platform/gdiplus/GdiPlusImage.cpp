// Bitmaps: pixel storage (cairo image surfaces, or packed rows for one-bit
// rasters), pixel access, LockBits in GDI+'s layouts, rotation and cloning.
// Decoding and encoding live in GdiPlusCodec.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/GdiPlusInternal.h"

namespace Gdiplus {

namespace internal {

// Rounds the row's bit count up to whole 32-bit words and returns that in bytes; the product is
// taken in 64 bits so a wide row at 32 bits per pixel cannot overflow INT first. Example: width 10
// at 1 bit gives (10 + 31) / 32 = 1 word, 4 bytes; width 10 at 24 bits gives 240 bits, (240 + 31)
// / 32 = 8 words, 32 bytes.
INT StrideFor(INT width, PixelFormat format) {
    int64_t bits = int64_t(width) * GetPixelFormatSize(format);
    return static_cast<INT>(((bits + 31) / 32) * 4);
}

// Scales each colour channel by alpha / 255, rounded to nearest. Opaque pixels pass unchanged and
// fully transparent ones collapse to 0, losing their colour. Example: 0x80FF0000 has a = 128, red
// (255 * 128 + 127) / 255 = 128, giving 0x80800000.
ARGB Premultiply(ARGB c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto m = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (m((c >> 16) & 0xFF) << 16) | (m((c >> 8) & 0xFF) << 8) | m(c & 0xFF);
}

// Inverse of Premultiply, rounded to nearest and clamped to 255 in case a stored channel exceeds
// alpha. Example: 0x80800000 gives red (128 * 255 + 64) / 128 = 255, so the value from Premultiply
// comes back as 0x80FF0000.
ARGB Unpremultiply(ARGB c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto u = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (u((c >> 16) & 0xFF) << 16) | (u((c >> 8) & 0xFF) << 8) | u(c & 0xFF);
}

// Weighted brightness against a threshold of 128 on the 0-255 scale; alpha is ignored. Example:
// grey 0x808080 sums to 128000 and counts as white, while 0x7F7F7F sums to 127000 and counts as
// black.
bool IsWhiteForOneBit(ARGB c) {
    uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (r * 299 + g * 587 + b * 114) >= 128 * 1000;
}

// Fills rows y0 to y1 - 1 with one 32-bit pixel. An empty range or a non-positive width does
// nothing.
void FillPixelRows(uint8_t* data, int stride, int width, int y0, int y1, uint32_t pixel) {
    if (y0 >= y1 || width <= 0) return;
    const size_t bytes = size_t(width) * 4;
    uint8_t* first = data + size_t(stride) * y0;
    // When all four bytes of the pixel are equal (white 0xFFFFFFFF, say), memset can write it.
    // With no padding between rows, a single memset covers every row.
    if ((pixel & 0xFF) * 0x01010101u == pixel) {
        if (size_t(stride) == bytes) {
            std::memset(first, static_cast<int>(pixel & 0xFF), bytes * size_t(y1 - y0));
        } else {
            for (int y = y0; y < y1; ++y)
                std::memset(data + size_t(stride) * y, static_cast<int>(pixel & 0xFF), bytes);
        }
        return;
    }
    // Any other pixel is written once into the first row, and RepeatRow then copies that row
    // downward.
    auto* row = reinterpret_cast<uint32_t*>(first);
    std::fill(row, row + width, pixel);
    RepeatRow(data, stride, width, y0, y1);
}

// Copies row y into rows y + 1 to y1 - 1. Row y must already hold the wanted pixels.
void RepeatRow(uint8_t* data, int stride, int width, int y, int y1) {
    const size_t bytes = size_t(width) * 4;
    const uint8_t* from = data + size_t(stride) * y;
    // Padded rows are not one contiguous run, so each row is copied separately and the padding is
    // left untouched.
    if (size_t(stride) != bytes) {
        for (int k = y + 1; k < y1; ++k) std::memcpy(data + size_t(stride) * k, from, bytes);
        return;
    }
    // Contiguous rows: a block of rows small enough to stay in the first-level
    // cache is made by doubling, then copied onward whole (reading a source
    // block larger than that cache costs more than the extra calls).
    const size_t total = size_t(std::max(y1 - y, 0));
    // The block is as many rows as fit in 16384 bytes, at least one and at most the whole range.
    // Example: width 1000 is 4000 bytes per row, so the block is 4 rows.
    const size_t block = std::min(total, std::max<size_t>(1, 16384 / std::max<size_t>(bytes, 1)));
    // Rows y to y + have - 1 are already copies, so up to have rows can be copied from row y
    // without overlap. The count doubles: 1, 2, 4.
    for (size_t have = 1; have < block;) {
        const size_t n = std::min(have, block - have);
        std::memcpy(data + bytes * (size_t(y) + have), from, n * bytes);
        have += n;
    }
    // Later rows take the finished block again, and the last copy is cut short. Example: total 10
    // with block 4 copies 4 rows at offset 4, then 2 rows at offset 8.
    for (size_t done = block; done < total; done += block)
        std::memcpy(data + bytes * (size_t(y) + done), from, std::min(block, total - done) * bytes);
}

}  // namespace internal

using namespace internal;

namespace {

// The one-bit format is stored in packed rows; the other four are stored in cairo image surfaces.
bool SupportedStorage(PixelFormat f) {
    return f == PixelFormat1bppIndexed || f == PixelFormat24bppRGB || f == PixelFormat32bppRGB ||
           f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB;
}

}  // namespace

// ---------------------------------------------------------------- Image

Image::Image() = default;

// Storage is released through ReleasePixels, which also frees any cached one-bit expansion.
Image::~Image() { ReleasePixels(); }

// Leaves the image with no storage and a size of 0 × 0, but keeps format_. Callers that reallocate
// or take storage call this first so the old surfaces are not leaked.
void Image::ReleasePixels() {
    if (surface_) cairo_surface_destroy(surface_);
    if (expanded1_) cairo_surface_destroy(expanded1_);
    surface_ = nullptr;
    expanded1_ = nullptr;
    bits1_.clear();
    bits1_.shrink_to_fit();
    stride1_ = 0;
    width_ = height_ = 0;
}

namespace {

// Pixel memory of the uncleared surfaces below, kept by each thread for its
// next bitmap. A barcode's bitmap (100-200 KB) sits at glibc's mmap
// threshold: a block allocated afresh per bitmap is mapped and unmapped every
// time and pays its page faults again, which costs more than drawing it. A
// block goes back to the thread that lets its bitmap go.
class PixelBlocks {
public:
    // Once this thread's cache has been destroyed, a plain allocation is made so that the
    // destroyed thread_local object is not touched.
    static void* Take(size_t bytes) { return gone_ ? Allocate(bytes) : Mine().TakeBlock(bytes); }
    // A null pointer is ignored. Every block carries the size header written by Allocate, so Start
    // is valid both for freeing and for keeping.
    static void Give(void* pixels) {
        if (!pixels) return;
        if (gone_) {
            std::free(Start(pixels));
            return;
        }
        Mine().Keep(pixels);
    }

    // Runs at thread exit. Kept blocks are freed, and gone_ sends later calls to plain malloc and
    // free.
    ~PixelBlocks() {
        for (int i = 0; i < count_; ++i) std::free(Start(kept_[i]));
        gone_ = true;
    }

private:
    // The block's size is written in front of the pixels; the pixels keep
    // malloc's alignment.
    static constexpr size_t kHeader = 64;
    // At most this many blocks are kept per thread.
    static constexpr int kSlots = 4;
    // Blocks above 16 MiB are freed on release rather than kept.
    static constexpr size_t kLargestKept = size_t{16} << 20;

    // Address of the header, which is also the address malloc returned.
    static void* Start(void* pixels) { return static_cast<uint8_t*>(pixels) - kHeader; }
    // Reads the stored capacity, which is the rounded size rather than the requested byte count.
    // memcpy avoids any alignment assumption.
    static size_t SizeOf(void* pixels) {
        size_t n;
        std::memcpy(&n, Start(pixels), sizeof n);
        return n;
    }
    // One cache per thread, constructed on first use.
    static PixelBlocks& Mine() {
        thread_local PixelBlocks blocks;
        return blocks;
    }

    // Best fit: takes the smallest kept block that is at least the requested size. It is removed
    // by moving the last slot into its place, so slot order is not preserved. When no block fits,
    // a new one is allocated.
    void* TakeBlock(size_t bytes) {
        int best = -1;
        for (int i = 0; i < count_; ++i) {
            const size_t size = SizeOf(kept_[i]);
            if (size >= bytes && (best < 0 || size < SizeOf(kept_[best]))) best = i;
        }
        if (best >= 0) {
            void* pixels = kept_[best];
            kept_[best] = kept_[--count_];
            return pixels;
        }
        return Allocate(bytes);
    }

    // The step starts at 4096 and doubles while 16 steps still fit in the request. Example: 150000
    // bytes gives step 16384 and a size of 10 steps, 163840 bytes, so a later request up to that
    // size reuses the block.
    static void* Allocate(size_t bytes) {
        // Rounded up by at most a sixteenth, so that a run of slightly growing
        // symbols (serial numbers) finds its block again.
        size_t step = 4096;
        while (step * 16 <= bytes) step *= 2;
        const size_t size = (bytes + step - 1) / step * step;
        // Guards the header addition against wrapping around.
        if (size > SIZE_MAX - kHeader) return nullptr;
        auto* start = static_cast<uint8_t*>(std::malloc(size + kHeader));
        if (!start) return nullptr;
        // The capacity is stored at the start of the header, and the caller gets the address
        // kHeader bytes further on.
        std::memcpy(start, &size, sizeof size);
        return start + kHeader;
    }

    // Blocks that are too large are freed. A free slot takes the block. When the slots are full,
    // the smallest of the kept blocks and the incoming one is the one freed.
    void Keep(void* pixels) {
        const size_t size = SizeOf(pixels);
        if (size > kLargestKept) {
            std::free(Start(pixels));
            return;
        }
        if (count_ < kSlots) {
            kept_[count_++] = pixels;
            return;
        }
        // Full: the smallest block goes (which may be this one).
        int smallest = 0;
        // Example: kept 100 K, 200 K, 300 K and 400 K with 150 K arriving; 100 K is swapped out
        // and freed, and 150 K stays.
        for (int i = 1; i < count_; ++i)
            if (SizeOf(kept_[i]) < SizeOf(kept_[smallest])) smallest = i;
        if (SizeOf(kept_[smallest]) < size) std::swap(pixels, kept_[smallest]);
        std::free(Start(pixels));
    }

    // Only the first count_ slots hold live blocks.
    void* kept_[kSlots] = {};
    int count_ = 0;
    // Set once the thread's blocks are gone: a bitmap let go later in the
    // thread's exit frees its block itself.
    static thread_local bool gone_;
};

// Per thread; it stays false until that thread's PixelBlocks is destroyed.
thread_local bool PixelBlocks::gone_ = false;

// Under AddressSanitizer every bitmap has memory of its own, so that a read
// after its release is still caught.
#if defined(__SANITIZE_ADDRESS__)
void* TakePixels(size_t bytes) { return std::malloc(bytes); }
// Also serves as the cairo user-data destroy callback in this build.
void GivePixels(void* pixels) { std::free(pixels); }
#else
// Gets the block from the calling thread's cache, or from a new allocation.
void* TakePixels(size_t bytes) { return PixelBlocks::Take(bytes); }
// Registered with cairo as the destroy callback, so a surface's memory goes to the cache of
// whichever thread destroys it.
void GivePixels(void* pixels) { PixelBlocks::Give(pixels); }
#endif

// An image surface over memory that is not cleared first, for pixels that are
// all written at once right after (cairo's own surfaces start zeroed: a
// second pass over every pixel). The surface gives the memory back.
cairo_surface_t* UnclearedSurface(cairo_format_t format, int w, int h) {
    // Uses cairo's own stride so the memory matches what cairo_image_surface_create_for_data
    // expects.
    const int stride = cairo_format_stride_for_width(format, w);
    // A non-positive stride means cairo rejects the width, so cairo's normal constructor is used
    // and reports the error through the surface status.
    if (stride <= 0) return cairo_image_surface_create(format, w, h);
    void* data = TakePixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
    if (!data) return cairo_image_surface_create(format, 0, 0);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format, w, h, stride);
    // The key's address identifies the attachment. Attaching the memory with GivePixels makes
    // cairo hand the block back when the surface is destroyed.
    static const cairo_user_data_key_t key{};
    // If either step fails, the memory is handed back here. If the surface itself was valid, it is
    // replaced by an ordinary zero-filled cairo surface; otherwise the failed surface is returned
    // for the caller's status check.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &key, data, GivePixels) != CAIRO_STATUS_SUCCESS) {
        GivePixels(data);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return cairo_image_surface_create(format, w, h);
        }
    }
    return s;
}

}  // namespace

// Releases the old storage first, so after any failure the image is 0 × 0 with lastStatus_ set.
// One-bit rows start all zero, which reads as black. Alpha formats start transparent through
// cairo's zero-filled surface. Opaque formats use uncleared memory and are filled with rgb only
// when paint is true.
bool Image::AllocatePixels(INT w, INT h, PixelFormat format, ARGB rgb, bool paint) {
    ReleasePixels();
    // Bad sizes or formats report InvalidParameter, while sides above kMaxImageSide report
    // OutOfMemory.
    if (w <= 0 || h <= 0 || !SupportedStorage(format)) {
        lastStatus_ = InvalidParameter;
        return false;
    }
    if (w > kMaxImageSide || h > kMaxImageSide) {
        lastStatus_ = OutOfMemory;
        return false;
    }
    format_ = format;
    if (format == PixelFormat1bppIndexed) {
        stride1_ = StrideFor(w, format);
        try {
            // A failed allocation of the packed rows becomes an OutOfMemory status instead of an
            // exception.
            bits1_.assign(size_t(stride1_) * h, 0);
        } catch (const std::bad_alloc&) {
            lastStatus_ = OutOfMemory;
            return false;
        }
    } else {
        cairo_format_t cf = IsAlphaPixelFormat(format) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
        surface_ =
            cf == CAIRO_FORMAT_RGB24 ? UnclearedSurface(cf, w, h) : cairo_image_surface_create(cf, w, h);
        // cairo reports failure through the status of a surface it still returned, and that
        // surface must be destroyed.
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            lastStatus_ = OutOfMemory;
            return false;
        }
        // RGB24 keeps its unused byte at 0xFF so that raw reads are opaque.
        if (cf == CAIRO_FORMAT_RGB24 && paint) {
            // Flush before writing the data directly and mark it dirty afterwards, so cairo
            // neither overwrites nor ignores the raw writes.
            cairo_surface_flush(surface_);
            // Only the low 24 bits of rgb are used. Example: 0x00336699 is stored as 0xFF336699.
            FillPixelRows(cairo_image_surface_get_data(surface_), cairo_image_surface_get_stride(surface_), w,
                          0, h, 0xFF000000u | (rgb & 0xFFFFFFu));
            cairo_surface_mark_dirty(surface_);
        }
    }
    // The size is set only on success, so a failed allocation leaves width_ and height_ at 0 from
    // ReleasePixels.
    width_ = w;
    height_ = h;
    lastStatus_ = Ok;
    return true;
}

// Every image is a Bitmap underneath; Bitmap::Clone does the work.
Image* Image::Clone() const {
    // Never returns null: an Image that is not a Bitmap gives a 1 × 1 bitmap whose status is
    // InvalidParameter.
    if (auto* b = dynamic_cast<const Bitmap*>(this)) return b->Clone();
    auto* out = new Bitmap(1, 1, PixelFormat24bppRGB);
    out->SetStatus(InvalidParameter);
    return out;
}

// This image's storage is released first, so the swaps leave `from` with no surfaces and empty
// packed rows. `from`'s size and format fields are not changed.
void Image::TakePixels(Image& from) {
    ReleasePixels();
    std::swap(surface_, from.surface_);
    std::swap(bits1_, from.bits1_);
    std::swap(expanded1_, from.expanded1_);
    stride1_ = from.stride1_;
    width_ = from.width_;
    height_ = from.height_;
    format_ = from.format_;
}

UINT Image::GetWidth() const { return static_cast<UINT>(width_); }

UINT Image::GetHeight() const { return static_cast<UINT>(height_); }

// Bounds always start at the origin and are in pixels, so unit is always UnitPixel.
Status Image::GetBounds(RectF* r, Unit* unit) const {
    if (!r || !unit) return InvalidParameter;
    *r = RectF(0, 0, static_cast<REAL>(width_), static_cast<REAL>(height_));
    *unit = UnitPixel;
    return Ok;
}

// A null dimension gives 0. Any other dimension gives the same count, whichever GUID it is.
UINT Image::GetFrameCount(const GUID* dimension) const {
    if (!dimension) return 0;
    return frameCount_;
}

// Checks run in this order: dimension, range, already-active frame (Ok even while locked), lock,
// and only then a decode.
Status Image::SelectActiveFrame(const GUID* dimension, UINT index) {
    if (!dimension || (!(*dimension == FrameDimensionPage) && !(*dimension == FrameDimensionTime)))
        return lastStatus_ = InvalidParameter;
    if (index >= frameCount_) return lastStatus_ = InvalidParameter;
    if (index == activeFrame_) return lastStatus_ = Ok;
    if (locked_) return lastStatus_ = WrongState;
    return lastStatus_ = DecodeFrame(index);
}

// For surface formats, pending drawing is flushed before the surface is handed out. A one-bit
// image gets an opaque RGB24 copy, set bits as white and clear bits as black. The copy is cached
// until MarkDirty or ReleasePixels destroys it.
cairo_surface_t* Image::CairoSurface() const {
    if (format_ != PixelFormat1bppIndexed) {
        if (surface_) cairo_surface_flush(surface_);
        return surface_;
    }
    if (bits1_.empty()) return nullptr;
    // The copy is built on the first request after any change.
    if (!expanded1_) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        uint8_t* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (INT y = 0; y < height_; ++y) {
            const uint8_t* src = bits1_.data() + size_t(stride1_) * y;
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(stride) * y);
            for (INT x = 0; x < width_; ++x)
                row[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        cairo_surface_mark_dirty(s);
        expanded1_ = s;
    }
    return expanded1_;
}

// Must follow every direct write to the pixel data. It tells cairo the data changed and drops the
// one-bit copy, so the next CairoSurface rebuilds it from bits1_.
void Image::MarkDirty() {
    if (surface_) cairo_surface_mark_dirty(surface_);
    if (expanded1_) {
        cairo_surface_destroy(expanded1_);
        expanded1_ = nullptr;
    }
}

// Raw access for the pixel loops below: a pixel as non-premultiplied ARGB.
static ARGB ReadArgb(const Image& img, const uint8_t* data, int stride, bool oneBit, bool alpha, INT x,
                     INT y) {
    (void)img;
    // img is not used. A set bit reads as opaque white and a clear bit as opaque black.
    if (oneBit) return (data[size_t(stride) * y + (x >> 3)] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
    uint32_t v = reinterpret_cast<const uint32_t*>(data + size_t(stride) * y)[x];
    // Alpha surfaces hold premultiplied words, which are unpremultiplied here. Opaque surfaces
    // have their top byte forced to 0xFF, whatever it holds.
    return alpha ? Unpremultiply(v) : (v | 0xFF000000u);
}

// The inverse of ReadArgb. A one-bit pixel is set or cleared by the brightness threshold, alpha
// surfaces get premultiplied values, and opaque ones get alpha 0xFF.
static void WriteArgb(uint8_t* data, int stride, bool oneBit, bool alpha, INT x, INT y, ARGB c) {
    if (oneBit) {
        uint8_t& b = data[size_t(stride) * y + (x >> 3)];
        if (IsWhiteForOneBit(c))
            b |= uint8_t(0x80 >> (x & 7));
        else
            b &= uint8_t(~(0x80 >> (x & 7)));
        return;
    }
    reinterpret_cast<uint32_t*>(data + size_t(stride) * y)[x] = alpha ? Premultiply(c) : (c | 0xFF000000u);
}

// ---------------------------------------------------------------- Bitmap

Bitmap::Bitmap() = default;

// New bitmaps default to 96 dpi in both directions.
Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    dpiX_ = dpiY_ = 96.0f;
    AllocatePixels(width, height, format);
}

// Only the two opaque formats are accepted, since the fill ignores the colour's alpha. Any other
// format leaves the bitmap with no pixels and InvalidParameter.
Bitmap::Bitmap(INT width, INT height, PixelFormat format, const Color& opaque) {
    dpiX_ = dpiY_ = 96.0f;
    if (format != PixelFormat24bppRGB && format != PixelFormat32bppRGB) {
        lastStatus_ = InvalidParameter;
        return;
    }
    AllocatePixels(width, height, format, opaque.GetValue());
}

// The pixels are uncleared memory, so the caller must write every pixel before reading any. A
// bitmap is always returned, and its status shows whether allocation failed.
Bitmap* Bitmap::Unpainted(INT width, INT height) {
    auto* b = new Bitmap();
    b->dpiX_ = b->dpiY_ = 96.0f;
    b->AllocatePixels(width, height, PixelFormat24bppRGB, 0, false);
    return b;
}

Bitmap::~Bitmap() = default;

// An empty source gives an empty bitmap with an error status. Otherwise the source, frame count,
// active frame and TIFF flag are copied too, which the rectangle Clone does not do.
Image* Bitmap::Clone() const {
    if (width_ <= 0 || height_ <= 0) {
        auto* b = new Bitmap();
        b->lastStatus_ = lastStatus_ == Ok ? InvalidParameter : lastStatus_;
        return b;
    }
    Bitmap* b = Clone(Rect(0, 0, width_, height_), format_);
    b->source_ = source_;
    b->frameCount_ = frameCount_;
    b->activeFrame_ = activeFrame_;
    b->sourceIsTiff_ = sourceIsTiff_;
    return b;
}

// Always returns a new bitmap. The rectangle must be non-empty and lie inside the image, or the
// result carries InvalidParameter and has no pixels.
Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const {
    auto* out = new Bitmap();
    Rect whole(0, 0, width_, height_);
    if (rect.IsEmptyArea() || !whole.Contains(rect) || !SupportedStorage(format)) {
        out->lastStatus_ = InvalidParameter;
        return out;
    }
    if (!out->AllocatePixels(rect.Width, rect.Height, format)) return out;
    out->dpiX_ = dpiX_;
    out->dpiY_ = dpiY_;
    bool srcOne = format_ == PixelFormat1bppIndexed, dstOne = format == PixelFormat1bppIndexed;
    // One-bit to one-bit copies bit by bit, since rect.X need not fall on a byte boundary. The
    // destination starts all zero, so only white bits are written.
    if (srcOne && dstOne) {
        for (INT y = 0; y < rect.Height; ++y)
            for (INT x = 0; x < rect.Width; ++x) {
                bool white = bits1_[size_t(stride1_) * (y + rect.Y) + ((x + rect.X) >> 3)] &
                             (0x80 >> ((x + rect.X) & 7));
                if (white) out->bits1_[size_t(out->stride1_) * y + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
            }
        return out;
    }
    const uint8_t* sdata;
    int sstride;
    if (srcOne) {
        sdata = bits1_.data();
        sstride = stride1_;
    } else {
        cairo_surface_flush(surface_);
        sdata = cairo_image_surface_get_data(surface_);
        sstride = cairo_image_surface_get_stride(surface_);
    }
    bool salpha = IsAlphaPixelFormat(format_);
    // 24bppRGB and 32bppRGB share RGB24 storage, so any two formats with the same alpha flag copy
    // stored words directly.
    if (!srcOne && !dstOne && salpha == IsAlphaPixelFormat(format)) {
        // Same storage: copy the stored words, so semi-transparent pixels keep
        // their exact premultiplied values.
        uint8_t* d = cairo_image_surface_get_data(out->surface_);
        int ds = cairo_image_surface_get_stride(out->surface_);
        for (INT y = 0; y < rect.Height; ++y)
            std::memcpy(d + size_t(ds) * y, sdata + size_t(sstride) * (y + rect.Y) + size_t(rect.X) * 4,
                        size_t(rect.Width) * 4);
        // Needed after the direct memcpy writes to the destination surface.
        out->MarkDirty();
        return out;
    }
    uint8_t* ddata;
    int dstride;
    if (dstOne) {
        ddata = out->bits1_.data();
        dstride = out->stride1_;
    } else {
        ddata = cairo_image_surface_get_data(out->surface_);
        dstride = cairo_image_surface_get_stride(out->surface_);
    }
    bool dalpha = IsAlphaPixelFormat(format);
    // Every other pair goes through non-premultiplied ARGB. Example: ARGB to 24bpp unpremultiplies
    // and then drops alpha; anything to one-bit is thresholded by brightness.
    for (INT y = 0; y < rect.Height; ++y)
        for (INT x = 0; x < rect.Width; ++x)
            WriteArgb(ddata, dstride, dstOne, dalpha, x, y,
                      ReadArgb(*this, sdata, sstride, srcOne, salpha, x + rect.X, y + rect.Y));
    out->MarkDirty();
    return out;
}

// A pixel outside the image, or a read while locked, fails with the status also stored in
// lastStatus_.
Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!color) return lastStatus_ = InvalidParameter;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return lastStatus_ = InvalidParameter;
    if (locked_) return lastStatus_ = WrongState;
    if (format_ == PixelFormat1bppIndexed) {
        *color = Color(ReadArgb(*this, bits1_.data(), stride1_, true, false, x, y));
        return lastStatus_ = Ok;
    }
    // Flushed so that pending cairo drawing is in memory before the raw read.
    cairo_surface_flush(surface_);
    *color =
        Color(ReadArgb(*this, cairo_image_surface_get_data(surface_),
                       cairo_image_surface_get_stride(surface_), false, IsAlphaPixelFormat(format_), x, y));
    return lastStatus_ = Ok;
}

// A one-bit bitmap keeps only the brightness threshold of the colour. Example: 0xFF808080 sets the
// bit, giving white.
Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return lastStatus_ = InvalidParameter;
    if (locked_) return lastStatus_ = WrongState;
    if (format_ == PixelFormat1bppIndexed) {
        WriteArgb(bits1_.data(), stride1_, true, false, x, y, color.GetValue());
    } else {
        cairo_surface_flush(surface_);
        WriteArgb(cairo_image_surface_get_data(surface_), cairo_image_surface_get_stride(surface_), false,
                  IsAlphaPixelFormat(format_), x, y, color.GetValue());
    }
    // Tells cairo about the raw write and drops the one-bit copy.
    MarkDirty();
    return lastStatus_ = Ok;
}

// With a null rect the whole image is locked. At least one of the read and write flags is
// required. Only one lock may exist until UnlockBits.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    if (!data) return lastStatus_ = InvalidParameter;
    if (width_ <= 0 || height_ <= 0) return lastStatus_ = InvalidParameter;
    if (locked_) return lastStatus_ = WrongState;
    Rect r = rect ? *rect : Rect(0, 0, width_, height_);
    if (r.IsEmptyArea() || !Rect(0, 0, width_, height_).Contains(r)) return lastStatus_ = InvalidParameter;
    if (!(flags & (ImageLockModeRead | ImageLockModeWrite))) return lastStatus_ = InvalidParameter;
    if (!SupportedStorage(format)) return lastStatus_ = InvalidParameter;

    // With a caller buffer, Scan0 and Stride come from data. The stride's magnitude must cover the
    // minimum, and a negative stride walks rows upward in memory.
    bool user = (flags & ImageLockModeUserInputBuf) != 0;
    // Example: a 10-pixel-wide lock in 24bppRGB needs 32 bytes per row.
    INT stride = StrideFor(r.Width, format);
    uint8_t* buf;
    if (user) {
        if (!data->Scan0 || std::abs(data->Stride) < stride) return lastStatus_ = InvalidParameter;
        stride = data->Stride;
        buf = static_cast<uint8_t*>(data->Scan0);
    } else {
        try {
            lockBuffer_.assign(size_t(stride) * r.Height, 0);
        } catch (const std::bad_alloc&) {
            return lastStatus_ = OutOfMemory;
        }
        buf = lockBuffer_.data();
    }
    // Copy out even for write-only locks: a caller that writes part of the rows
    // keeps the rest as it was.
    bool srcOne = format_ == PixelFormat1bppIndexed;
    const uint8_t* sdata;
    int sstride;
    if (srcOne) {
        sdata = bits1_.data();
        sstride = stride1_;
    } else {
        cairo_surface_flush(surface_);
        sdata = cairo_image_surface_get_data(surface_);
        sstride = cairo_image_surface_get_stride(surface_);
    }
    bool salpha = IsAlphaPixelFormat(format_);
    // The copy-out writes through the buffer's stride; the bitmap keeps its own stride.
    for (INT y = 0; y < r.Height; ++y) {
        uint8_t* row = buf + ptrdiff_t(stride) * y;
        // The common raster cases without per-pixel dispatch.
        if (srcOne && format == PixelFormat1bppIndexed && r.X == 0) {
            std::memcpy(row, sdata + size_t(sstride) * (y + r.Y), size_t(StrideFor(r.Width, format)));
            continue;
        }
        // Opaque surfaces to 24bpp: each word's low three bytes are written in memory order blue,
        // green, red.
        if (!srcOne && !salpha && format == PixelFormat24bppRGB) {
            const auto* src = reinterpret_cast<const uint32_t*>(sdata + size_t(sstride) * (y + r.Y)) + r.X;
            for (INT x = 0; x < r.Width; ++x) {
                uint32_t c = src[x];
                row[x * 3] = BYTE(c);
                row[x * 3 + 1] = BYTE(c >> 8);
                row[x * 3 + 2] = BYTE(c >> 16);
            }
            continue;
        }
        for (INT x = 0; x < r.Width; ++x) {
            INT sx = x + r.X, sy = y + r.Y;
            if (format == PixelFormat1bppIndexed) {
                ARGB c = ReadArgb(*this, sdata, sstride, srcOne, salpha, sx, sy);
                // A caller buffer may hold old contents, so each bit is both set and cleared
                // rather than only set.
                if (IsWhiteForOneBit(c))
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                else
                    row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
            } else if (format == PixelFormat24bppRGB) {
                ARGB c = ReadArgb(*this, sdata, sstride, srcOne, salpha, sx, sy);
                row[x * 3] = BYTE(c);
                row[x * 3 + 1] = BYTE(c >> 8);
                row[x * 3 + 2] = BYTE(c >> 16);
            } else {
                ARGB c = ReadArgb(*this, sdata, sstride, srcOne, salpha, sx, sy);
                // 32bppARGB receives unpremultiplied values, PARGB receives them premultiplied
                // again, and 32bppRGB gets alpha forced to 0xFF.
                if (format == PixelFormat32bppPARGB) c = Premultiply(c);
                if (format == PixelFormat32bppRGB) c |= 0xFF000000u;
                std::memcpy(row + x * 4, &c, 4);
            }
        }
    }
    // lockRect_ and lockFlags_ are kept for UnlockBits. locked_ blocks GetPixel, SetPixel,
    // RotateFlip, frame changes and other locks until then.
    data->Width = static_cast<UINT>(r.Width);
    data->Height = static_cast<UINT>(r.Height);
    data->Stride = stride;
    data->PixelFormat = format;
    data->Scan0 = buf;
    data->Reserved = 0;
    locked_ = true;
    lockFlags_ = flags;
    lockRect_ = r;
    return lastStatus_ = Ok;
}

// The write-back reads Scan0, Stride and PixelFormat from the data passed here, not from the
// values LockBits returned. locked_ is cleared before anything else, so the image counts as
// unlocked from here on.
Status Bitmap::UnlockBits(BitmapData* data) {
    if (!data || !locked_) return lastStatus_ = WrongState;
    locked_ = false;
    if (lockFlags_ & ImageLockModeWrite) {
        const Rect& r = lockRect_;
        const auto* buf = static_cast<const uint8_t*>(data->Scan0);
        INT stride = data->Stride;
        PixelFormat format = data->PixelFormat;
        bool dstOne = format_ == PixelFormat1bppIndexed;
        uint8_t* ddata;
        int dstride;
        if (dstOne) {
            ddata = bits1_.data();
            dstride = stride1_;
        } else {
            cairo_surface_flush(surface_);
            ddata = cairo_image_surface_get_data(surface_);
            dstride = cairo_image_surface_get_stride(surface_);
        }
        bool dalpha = IsAlphaPixelFormat(format_);
        // Full-width one-bit rows with the bitmap's own stride go back in one memcpy, starting at
        // row r.Y.
        if (dstOne && format == PixelFormat1bppIndexed && r.X == 0 && r.Width == width_ &&
            stride == stride1_) {
            // Whole rows: padding bits travel too, as callers may rely on them.
            std::memcpy(ddata + size_t(dstride) * r.Y, buf, size_t(stride) * r.Height);
        } else {
            for (INT y = 0; y < r.Height; ++y) {
                const uint8_t* row = buf + ptrdiff_t(stride) * y;
                // 24bpp bytes blue, green, red are rebuilt into opaque words.
                if (!dstOne && !dalpha && format == PixelFormat24bppRGB) {
                    auto* dst = reinterpret_cast<uint32_t*>(ddata + size_t(dstride) * (y + r.Y)) + r.X;
                    for (INT x = 0; x < r.Width; ++x)
                        dst[x] = 0xFF000000u | (ARGB(row[x * 3 + 2]) << 16) | (ARGB(row[x * 3 + 1]) << 8) |
                                 row[x * 3];
                    continue;
                }
                for (INT x = 0; x < r.Width; ++x) {
                    ARGB c;
                    if (format == PixelFormat1bppIndexed)
                        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
                    else if (format == PixelFormat24bppRGB)
                        c = 0xFF000000u | (ARGB(row[x * 3 + 2]) << 16) | (ARGB(row[x * 3 + 1]) << 8) |
                            row[x * 3];
                    else {
                        std::memcpy(&c, row + x * 4, 4);
                        // PARGB is unpremultiplied here, and WriteArgb premultiplies it again for
                        // alpha surfaces; the result can differ by rounding.
                        if (format == PixelFormat32bppPARGB) c = Unpremultiply(c);
                        if (format == PixelFormat32bppRGB) c |= 0xFF000000u;
                    }
                    WriteArgb(ddata, dstride, dstOne, dalpha, x + r.X, y + r.Y, c);
                }
            }
        }
        // Needed after the direct writes, and it also rebuilds the one-bit copy later.
        MarkDirty();
    }
    // The internal buffer is freed. A caller buffer belongs to the caller and is left alone.
    if (!(lockFlags_ & ImageLockModeUserInputBuf)) {
        lockBuffer_.clear();
        lockBuffer_.shrink_to_fit();
    }
    lockFlags_ = 0;
    return lastStatus_ = Ok;
}

// The negated comparisons also reject NaN, along with zero and negatives.
Status Bitmap::SetResolution(REAL dpiX, REAL dpiY) {
    if (!(dpiX > 0) || !(dpiY > 0)) return lastStatus_ = InvalidParameter;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    return lastStatus_ = Ok;
}

// Types 0 to 7: the low two bits give clockwise quarter turns, and 4 and above add a left-right
// mirror. Example: 5 is one quarter turn and then a mirror.
Status Image::RotateFlip(RotateFlipType type) {
    if (width_ <= 0 || height_ <= 0) return lastStatus_ = InvalidParameter;
    if (locked_) return lastStatus_ = WrongState;
    int t = static_cast<int>(type);
    if (t < 0 || t > 7) return lastStatus_ = InvalidParameter;
    if (t == 0) return lastStatus_ = Ok;
    int rot = t & 3;      // quarter turns clockwise
    bool flipX = t >= 4;  // then mirror left-right
    INT w = width_, h = height_;
    // An odd number of quarter turns swaps width and height.
    INT nw = (rot & 1) ? h : w, nh = (rot & 1) ? w : h;

    // The result is built in a temporary bitmap of the same format. If that allocation fails, this
    // image is left unchanged.
    Bitmap tmp;
    if (!tmp.AllocatePixels(nw, nh, format_)) return lastStatus_ = tmp.lastStatus_;
    bool one = format_ == PixelFormat1bppIndexed;
    const uint8_t* sdata;
    int sstride;
    uint8_t* ddata;
    int dstride;
    if (one) {
        sdata = bits1_.data();
        sstride = stride1_;
        ddata = tmp.bits1_.data();
        dstride = tmp.stride1_;
    } else {
        cairo_surface_flush(surface_);
        sdata = cairo_image_surface_get_data(surface_);
        sstride = cairo_image_surface_get_stride(surface_);
        ddata = cairo_image_surface_get_data(tmp.surface_);
        dstride = cairo_image_surface_get_stride(tmp.surface_);
    }
    for (INT y = 0; y < h; ++y) {
        for (INT x = 0; x < w; ++x) {
            INT dx, dy;
            switch (rot) {
                case 1:
                    // Example: with w = 3 and h = 2, source (0, 0) goes to (1, 0), so the top-left
                    // pixel becomes the top-right one.
                    dx = h - 1 - y, dy = x;
                    break;
                case 2:
                    dx = w - 1 - x, dy = h - 1 - y;
                    break;
                case 3:
                    dx = y, dy = w - 1 - x;
                    break;
                default:
                    dx = x, dy = y;
                    break;
            }
            // The mirror is applied in destination coordinates, after the turn.
            if (flipX) dx = nw - 1 - dx;
            if (one) {
                // The temporary bitmap starts all zero, so only white bits need writing.
                bool white = sdata[size_t(sstride) * y + (x >> 3)] & (0x80 >> (x & 7));
                if (white) ddata[size_t(dstride) * dy + (dx >> 3)] |= uint8_t(0x80 >> (dx & 7));
            } else {
                // Stored words are moved unchanged, so premultiplied values are kept exactly.
                reinterpret_cast<uint32_t*>(ddata + size_t(dstride) * dy)[dx] =
                    reinterpret_cast<const uint32_t*>(sdata + size_t(sstride) * y)[x];
            }
        }
    }
    // Take tmp's storage.
    ReleasePixels();
    // After ReleasePixels the swaps leave tmp without storage, so its destructor frees nothing
    // this image now holds. format_ is unchanged.
    std::swap(surface_, tmp.surface_);
    std::swap(bits1_, tmp.bits1_);
    stride1_ = tmp.stride1_;
    width_ = nw;
    height_ = nh;
    // A quarter turn swaps the axes, so the horizontal and vertical resolutions swap with them.
    if (rot & 1) std::swap(dpiX_, dpiY_);
    MarkDirty();
    return lastStatus_ = Ok;
}

// ---------------------------------------------------------------- PageSurface

PageSurface::PageSurface(INT widthPx, INT heightPx, REAL dpiX, REAL dpiY)
    : bitmap_(std::make_unique<Bitmap>(widthPx, heightPx, PixelFormat24bppRGB)), dpiX_(dpiX), dpiY_(dpiY) {
    // The page is set up only when the bitmap was allocated. A non-positive dpi gives the bitmap
    // 96, while dpiX_ and dpiY_ keep the values as passed.
    if (bitmap_->GetLastStatus() == Ok) {
        bitmap_->SetResolution(dpiX > 0 ? dpiX : 96.0f, dpiY > 0 ? dpiY : 96.0f);
        // The page is painted white through cairo and then marked dirty, matching the other paths
        // that change pixels.
        cairo_surface_t* s = bitmap_->CairoSurface();
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        bitmap_->MarkDirty();
    }
}

// Reads the size from the bitmap, which is 0 if allocation failed.
INT PageSurface::GetWidth() const { return static_cast<INT>(bitmap_->GetWidth()); }

INT PageSurface::GetHeight() const { return static_cast<INT>(bitmap_->GetHeight()); }

}  // namespace Gdiplus
