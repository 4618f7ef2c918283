#pragma once
// Reads a Code 128 off a screenshot of a window with zxing-cpp, as a scanner
// held to the screen would.

#include <ZXing/ReadBarcode.h>
#include <wx/image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wxtest {

// The text of the Code 128 zxing finds in the picture (as grey levels); empty when none.
inline std::string DecodeCode128(const wxImage& shot) {
    std::vector<uint8_t> lum(static_cast<size_t>(shot.GetWidth()) * shot.GetHeight());
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            lum[static_cast<size_t>(y) * shot.GetWidth() + x] =
                static_cast<uint8_t>((shot.GetRed(x, y) + 2 * shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 4);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    const ZXing::Result read = ZXing::ReadBarcode(
        ZXing::ImageView(lum.data(), shot.GetWidth(), shot.GetHeight(), ZXing::ImageFormat::Lum), hints);
    return read.isValid() ? read.text() : std::string();
}

}  // namespace wxtest
