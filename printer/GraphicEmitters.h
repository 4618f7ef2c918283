#pragma once
// The graphic data of every printer language, written from packed rasters:
// ZPL download graphics (hex with repeat letters), PCX for PPLA and PPLB, IPL
// packed columns, CPCL hex rows, raw rows for TSPL and PPLE, and ESC/POS raster
// bands. These need no drawing; GraphicEmittersGdi.h feeds them from GDI+
// bitmaps and chains them behind the rasterisers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printer/RasterBits.h"

namespace tarnok {

// ---- ZPL ----

// The repeat letters of a run: "G".."Y" count 1..19, "g".."z" count 20..400 in
// steps of 20, largest first; nothing for a count of 1 or less.
void ZplRepeatLetters(int count, std::string& out);
// Run-length compression of a hex text with repeat letters; runs go across row
// boundaries (the whole graphic is one text).
void ZplCompressHex(int length, const char* hex, std::string& out);
// Appends "~DGR:<name>,<total>,<bytes per row>," and the compressed hex of every
// row, padding included, as the printer stores the graphic under that name.
void AppendZplGraphic(const OneBitRaster& bits, std::string_view name, std::string& out);

// ---- PCX (PPLA, PPLB) ----

// The 128-byte header of a one-bit, one-plane, run-length encoded PCX image.
struct PcxHeader {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bitsPerPixel = 1;
    uint16_t xMin = 0;
    uint16_t yMin = 0;
    uint16_t xMax = 0;
    uint16_t yMax = 0;
    uint16_t hDpi = 96;
    uint16_t vDpi = 96;
    uint8_t palette[48] = {};
    uint8_t reserved = 0;
    uint8_t planes = 1;
    uint16_t bytesPerLine = 0;
    uint16_t paletteInfo = 1;

    // The header as it goes into the file, little-endian, 128 bytes.
    void AppendTo(std::vector<char>& out) const;
};
constexpr int kPcxHeaderSize = 128;

// Encodes one line (planes x bytesPerLine bytes) into dst, which must hold
// twice that; returns the number of bytes written.
int PackPcxRle(const PcxHeader* header, const char* line, char* dst);
// Appends the header and the encoded rows. False (nothing appended) when the
// raster is empty or too large for the header's 16-bit fields.
bool AppendPcx(const OneBitRaster& bits, std::vector<char>& out);

// ---- IPL ----

// Packs the columns of one IPL graphic.
class IplGraphicPacker {
public:
    // Largest count the two-byte form holds (the first byte keeps six bits).
    static constexpr int kMaxCount = 8191;

    // One byte 0x80|n up to 127, else 0x40|(n/128), 0x80|(n%128). Only
    // 0..kMaxCount is representable; callers keep within it.
    void IplPutCount(int n);
    void IplPack7Dots(const char* dots, int count);
    // One column, bottom dot first, each byte 0 (clear) or not 0 (set).
    void IplPackRow(const char* dots, int count);
    // Writes the pending repeat of the last column, if any.
    void Flush();

    void PutByte(char c) { bytes.push_back(c); }
    const std::vector<char>& Bytes() const { return bytes; }

    int repeat = 0;
    std::vector<char> previous;
    std::vector<char> bytes;

private:
    void FlushRepeat();
};

// The IPL graphic of a 24-bit raster at (x, y): "!" x, y + padded height, then
// one packed column per raster column, each from the bottom of the box padded
// to a multiple of 8 rows upwards. Pixels darker than `threshold` are set
// (clear when invert); the padding rows are always clear. False, and out untouched, when the position or size
// cannot be written as IPL counts.
bool IplGraphicFromPixels(const BgrView& image, int threshold, bool invert, int x, int y,
                          std::vector<char>& out);
bool IplGraphicFromLuma(const LumaPlane& plane, int threshold, bool invert, int x, int y,
                        std::vector<char>& out);

// ---- CPCL, TSPL and PPLE rows ----

// Bytes of each row without the stride padding when the padding is there:
// size = {bytes per row, rows}.
bool AppendHexRows(const OneBitRaster& bits, std::string& hex, int size[2]);
bool PackRows(const OneBitRaster& bits, std::vector<char>& out, int size[2]);

// ---- ESC/POS ----

// A whole label (dark as 1) as ESC/POS raster bands of 24 rows: ESC @, one
// GS v 0 per band holding ink, each followed by a feed of its rows (a blank
// band is only fed), then ESC d 1, ESC r 0, ESC @. False when the raster has
// no dots across; ESC @ stays in out then.
bool AppendEscPosRaster(const OneBitRaster& bits, std::vector<char>& out);

}  // namespace tarnok
