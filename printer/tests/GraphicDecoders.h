#pragma once
// Test-side decoders of every language's graphic data: each turns what an
// emitter or encoder wrote back into rows of bytes, so a test can compare dots
// or hand them to a barcode reader. They throw std::runtime_error on data that
// a printer would reject.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok::testing {

using Bytes = std::vector<uint8_t>;

// ZPL "~DGR:name,total,bytesPerRow," and its hex with repeat letters, up to the
// end of the text or the next "^" or "~".
struct ZplGraphic {
    std::string name;
    int total = 0;
    int bytesPerRow = 0;
    Bytes data;
    size_t consumed = 0;  // characters of the text the graphic took

    int Rows() const { return bytesPerRow > 0 ? static_cast<int>(data.size()) / bytesPerRow : 0; }
    // Dark as 1, as ZPL stores it.
    bool Dot(int x, int y) const {
        return (data[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
};
ZplGraphic DecodeZpl(const std::string& text);

// PCX: the header's size fields, then run-length lines of bytesPerLine bytes.
struct PcxImage {
    int width = 0, height = 0, bytesPerLine = 0;
    Bytes data;
    size_t consumed = 0;
};
PcxImage DecodePcx(const Bytes& in);

// IPL: "!" x, bottom, '"', then one column per '"'-terminated record or "$" repeat.
struct IplImage {
    int x = 0, bottom = 0;
    std::vector<std::vector<char>> columns;  // bottom dot first
};
IplImage DecodeIpl(const std::vector<char>& in, int paddedHeight);

// ESC/POS: ESC @, bands of GS v 0 + data and ESC J feeds, the trailer.
struct EscPosImage {
    int bytesPerRow = -1;
    std::vector<Bytes> rows;
    std::vector<int> bandRows;  // rows of each GS v 0
    Bytes trailer;
};
EscPosImage DecodeEscPos(const Bytes& in);

// Rows of bits (dark as `darkBit`) as an 8-bit grey image, black 0 on white
// 255, with a quiet zone of `margin` white pixels around it, for a barcode
// reader.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
GreyImage BitsToGrey(const uint8_t* rows, int bytesPerRow, int width, int height, bool darkBit,
                     int margin = 16);

}  // namespace tarnok::testing
