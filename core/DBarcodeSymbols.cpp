#include "core/DBarcodeSymbols.h"

#include "barcode/BarcodeFront.h"
#include "core/DBarcode.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

bool BuildBarcode1D(Gdiplus::GraphicsPath& path, int& columns, int& rows, const DBarcode& b, int barHeight) {
    Gdiplus::Size size;
    if (!DrawBarcode1D(&path, &size, b.symbology.c_str(), b.content.c_str(), b.narrowWidth, barHeight,
                       b.textAlign, b.autoCheckDigit, b.showStars, b.showText, b.textOnTop, b.wideRatio,
                       b.customFont ? &b.font : nullptr)) {
        return false;
    }
    columns = size.Width;
    rows = size.Height;
    return true;
}

bool BuildBarcode2D(Gdiplus::GraphicsPath& path, int& columns, int& rows, const DBarcode2D& b) {
    Gdiplus::Size size;
    if (!DrawBarcode2D(&path, &size, b.symbology.c_str(), b.content.c_str(), 1, 1, b.qrLevel, b.qrVersion,
                       b.qrAutoExtend, b.qrMask)) {
        return false;
    }
    columns = size.Width;
    rows = size.Height;
    return true;
}

bool CheckBarcodeText(bool autoCheckDigit, const std::u16string& symbology, const std::u16string& text) {
    return IsValidBarcodeText(autoCheckDigit, symbology.c_str(), text.c_str());
}

}  // namespace tarnok
