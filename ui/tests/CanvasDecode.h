#pragma once
// Reads the barcodes in a bitmap of the drawing layer with zxing-cpp.

#include <ZXing/ReadBarcode.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace tarnok::test {

// The texts of every code zxing finds in the bitmap (as grey levels).
inline std::set<std::string> DecodeAll(Gdiplus::Bitmap& bitmap) {
    const int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
    std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, w, h);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return {};
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = row + 4 * x;  // B, G, R, A
            lum[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((px[0] + 2 * px[1] + px[2]) / 4);
        }
    }
    bitmap.UnlockBits(&data);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
    std::set<std::string> texts;
    for (const ZXing::Result& r :
         ZXing::ReadBarcodes(ZXing::ImageView(lum.data(), w, h, ZXing::ImageFormat::Lum), hints))
        if (r.isValid()) texts.insert(r.text());
    return texts;
}

// Writes the bitmap as PNG into the build's artifact folder.
inline void SaveArtifact(Gdiplus::Bitmap& bitmap, const std::string& name) {
    std::vector<uint8_t> png;
    if (bitmap.SaveToMemory(png, "image/png") != Gdiplus::Ok) return;
    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    std::ofstream(std::string(TARNOK_ARTIFACT_DIR) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace tarnok::test
