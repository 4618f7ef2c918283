#include "barcode/tests/SymbolRaster.h"

#include <ZXing/ReadBarcode.h>

namespace barcode_test {

namespace {
constexpr int kQuiet = 10;

Raster Blank(int w, int h) {
    Raster r;
    r.width = w;
    r.height = h;
    r.pixels.assign(static_cast<size_t>(w) * h, 255);
    return r;
}

void FillColumns(Raster& r, int x0, int w, int y0, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) r.pixels[static_cast<size_t>(y) * r.width + x] = 0;
}
}  // namespace

Raster RasterModules(const std::u16string& modules, int scale, int height) {
    const int margin = kQuiet * scale;
    Raster r = Blank(static_cast<int>(modules.size()) * scale + 2 * margin, height + 2 * margin);
    for (size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == u'1') FillColumns(r, margin + static_cast<int>(i) * scale, scale, margin, height);
    return r;
}

Raster RasterElements(const std::u16string& elements, int narrow, int wide, int height) {
    int width = 0;
    for (char16_t c : elements) width += c == u'1' ? wide : narrow;
    const int margin = kQuiet * narrow;
    Raster r = Blank(width + 2 * margin, height + 2 * margin);
    int x = margin;
    for (size_t i = 0; i < elements.size(); ++i) {
        int w = elements[i] == u'1' ? wide : narrow;
        if (i % 2 == 0) FillColumns(r, x, w, margin, height);
        x += w;
    }
    return r;
}

Raster RasterGrid(int w, int h, const std::function<bool(int, int)>& dark, int scaleX, int scaleY) {
    const int margin = 4 * scaleX;
    Raster r = Blank(w * scaleX + 2 * margin, h * scaleY + 2 * margin);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark(x, y)) FillColumns(r, margin + x * scaleX, scaleX, margin + y * scaleY, scaleY);
    return r;
}

Decoded Decode(const Raster& r, ZXing::BarcodeFormat format, const DecodeOptions& options) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setTryCode39ExtendedMode(options.code39Extended);
    hints.setValidateCode39CheckSum(options.validateCode39Check);
    hints.setValidateITFCheckSum(options.validateItfCheck);
    ZXing::ImageView view(r.pixels.data(), r.width, r.height, ZXing::ImageFormat::Lum);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded d;
    d.ok = result.isValid();
    if (d.ok) {
        d.text = result.text();
        d.bytes.assign(result.bytes().begin(), result.bytes().end());
    } else {
        d.error = ToString(result.error());
    }
    return d;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace barcode_test
