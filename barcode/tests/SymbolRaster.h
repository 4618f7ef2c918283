#pragma once
// Renders encoder output (module strings, element strings, module grids) into a
// plain 8-bit grey buffer and decodes it with zxing-cpp, so that encoders are
// checked by a real reader without the drawing layer.

#include <ZXing/BarcodeFormat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace barcode_test {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 0 black, 255 white
};

// "1" dark module; scale pixels per module, a quiet zone of 10 modules.
Raster RasterModules(const std::u16string& modules, int scale = 2, int height = 60);
// Elements alternate bar/space from a bar; "1" wide (ratio x narrow).
Raster RasterElements(const std::u16string& elements, int narrow = 2, int wide = 5, int height = 60);
// A grid of w x h modules; dark(x, y) with y from the top.
Raster RasterGrid(int w, int h, const std::function<bool(int, int)>& dark, int scaleX = 4, int scaleY = 4);

struct Decoded {
    bool ok = false;
    std::string text;   // UTF-8
    std::string bytes;  // raw content bytes
    std::string error;
};

struct DecodeOptions {
    bool code39Extended = false;
    bool validateCode39Check = false;
    bool validateItfCheck = false;
};

Decoded Decode(const Raster& r, ZXing::BarcodeFormat format, const DecodeOptions& options = {});

std::string ToUtf8(const std::u16string& s);

}  // namespace barcode_test
