/*
 * Builds small label images with the vmq writer, feeds their bytes to a VMQContext, and turns what
 * comes back into pictures that tests can check. The builders (LabelImage, Text, Code128, Qr,
 * Line, Box) fill records that Add appends to an image, and Bytes and Load serialise that image
 * and hand it to the context. Dots holds one byte per dot and answers ink counts, ink bounds and
 * ZXing decodes. A Dots comes either from a GDI+ bitmap through FromBitmap or from an ESC/POS byte
 * stream through DecodeEscPos.
 */
#pragma once
// Label images for the print-context tests, built with the label writer, and
// readers of what the context produces.

#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"
#include "printer/VMQContext.h"

namespace ctxtest {

using namespace tarnok;

// The name of every printer language a paper can carry, from the context's own
// table; without ESC when only the languages that write element commands count.
inline std::vector<std::string> LanguageNames(bool withRaster = true) {
    std::vector<std::string> names;
    for (const PrinterLanguage& language : PrinterLanguages())
        if (withRaster || language.make) names.push_back(WideStringToUtf8(language.name));
    return names;
}

// A 50 x 30 mm label at 203 dpi in the given printer language.
inline vmq::Image LabelImage(const char* language, int columns = 1, int rows = 1) {
    vmq::Image image;
    // By the 50 x 30 mm above, 5000 and 3000 are hundredths of a millimetre.
    image.paper.labelWidth = 5000;
    image.paper.labelHeight = 3000;
    image.paper.columns = columns;
    image.paper.rows = rows;
    image.paper.columnGap = 200;
    image.paper.rowGap = 300;
    image.paper.marginLeft = 100;
    image.paper.marginTop = 100;
    image.paper.dpi = 203;
    image.paper.language = language;
    image.paper.id = "context-test";
    return image;
}

// With the default empty field, dataSource stays empty and only the literal content is stored.
inline vmq::TextRecord Text(int x, int y, const char* content, const char* field = "") {
    vmq::TextRecord r;
    r.x = x;
    r.y = y;
    r.width = 3000;
    r.height = 600;
    r.content = content;
    r.dataSource = field;
    win::SetFaceName(r.font, u"宋体");
    r.font.lfHeight = 400;
    r.font.lfWeight = 400;
    return r;
}

inline vmq::Barcode1DRecord Code128(int x, int y, const char* content, const char* field = "") {
    vmq::Barcode1DRecord r;
    r.x = x;
    r.y = y;
    r.width = 3000;
    r.height = 1000;
    r.symbology = "Code 128";
    r.content = content;
    r.dataSource = field;
    r.narrowWidth = 2;
    r.symbolHeight = 800;
    r.showText = false;
    win::SetFaceName(r.font, u"Arial");
    r.font.lfHeight = 9;
    return r;
}

inline vmq::Barcode2DRecord Qr(int x, int y, const char* content, const char* field = "") {
    vmq::Barcode2DRecord r;
    r.x = x;
    r.y = y;
    r.width = 1200;
    r.height = 1200;
    r.symbology = "QR Code";
    r.content = content;
    r.dataSource = field;
    // The same factor of 4 is used for both axes so the QR modules stay square.
    r.magnificationX = r.magnificationY = 4;
    r.qrLevel = 1;
    return r;
}

inline vmq::LineRecord Line(int x, int y, int x2, int y2, int width = 30) {
    vmq::LineRecord r;
    r.x = x, r.y = y, r.x2 = x2, r.y2 = y2, r.lineWidth = width;
    return r;
}

inline vmq::RectangleRecord Box(int x, int y, int w, int h, int pen = 50) {
    vmq::RectangleRecord r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.lineWidth = pen;
    return r;
}

template <class R>
void Add(vmq::Image& image, vmq::RecordType type, const R& record) {
    // The caller picks the type tag, and nothing here checks that it matches R.
    image.records.push_back(vmq::Record{type, record});
}

inline std::vector<char> Bytes(const vmq::Image& image) {
    std::vector<uint8_t> out;
    // A failed write gives an empty vector, so Load then hands the context a size of zero.
    if (!vmq::WriteImage(image, out)) return {};
    return std::vector<char>(out.begin(), out.end());
}

inline int Load(VMQContext& ctx, const vmq::Image& image, int dpi = 0) {
    std::vector<char> bytes = Bytes(image);
    // A dpi of 0 is passed through unchanged, and the last argument is always 1.
    return ctx.Load(bytes.data(), static_cast<int>(bytes.size()), dpi, 1);
}

inline std::string Str(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // Searching again from at + 1 counts overlapping hits: "aa" in "aaa" gives 2. An empty needle
    // matches at every index up to the string's size, giving size + 1.
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// A one-byte-per-dot picture: 1 ink, 0 paper.
struct Dots {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    // No bounds check is done here, so x must be in [0, width) and y in [0, height); InkIn clamps
    // its range before calling it.
    bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
    // Ink inside [x0, x1) x [y0, y1).
    int InkIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += At(x, y);
        return n;
    }
    // Bounding box of the ink: left, top, right, bottom (exclusive); all -1 when blank.
    std::vector<int> Box() const {
        // l and t start past any real dot, and r stays -1 until ink is found, which marks a blank
        // picture.
        int l = width, t = height, r = -1, b = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y))
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
        if (r < 0) return {-1, -1, -1, -1};
        return {l, t, r, b};
    }
    std::string Decode(ZXing::BarcodeFormat format) const {
        // A 20-dot white border is added on every side, so a symbol whose ink touches the
        // picture's edge still has a quiet zone.
        const int margin = 20;
        const int W = width + 2 * margin, H = height + 2 * margin;
        std::vector<uint8_t> lum(static_cast<size_t>(W) * H, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) lum[static_cast<size_t>(y + margin) * W + x + margin] = 0;
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        ZXing::Result r =
            ZXing::ReadBarcode(ZXing::ImageView(lum.data(), W, H, ZXing::ImageFormat::Lum), hints);
        // "<unread>" is returned when ZXing finds no valid symbol of the requested format.
        return r.isValid() ? r.text() : "<unread>";
    }
};

inline Dots FromBitmap(Gdiplus::Bitmap* b) {
    Dots d;
    d.width = static_cast<int>(b->GetWidth());
    d.height = static_cast<int>(b->GetHeight());
    d.ink.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            Gdiplus::Color c;
            b->GetPixel(x, y, &c);
            // A pixel is ink when its R+G+B sum is below 384, with alpha ignored. Pure grey (128,
            // 128, 128) sums to exactly 384 and so counts as paper.
            d.ink[static_cast<size_t>(y) * d.width + x] = (c.GetR() + c.GetG() + c.GetB()) < 3 * 128;
        }
    return d;
}

// The ESC/POS raster jobs in a byte stream (ESC @, GS v 0 bands, ESC J feeds,
// ESC d 1 ESC r 0 ESC @ at the end of each), one picture per job. Empty when
// the stream does not follow that grammar.
inline std::vector<Dots> DecodeEscPos(const std::vector<char>& bytes) {
    std::vector<Dots> jobs;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0, n = bytes.size();
    // Reading past the end yields -1, so every lookahead comparison simply fails instead of
    // reading outside the buffer.
    auto at = [&](size_t k) -> int { return k < n ? p[k] : -1; };
    while (i < n) {
        // Each job must open with ESC @; any other byte makes the whole decode return empty, not
        // just that job.
        if (at(i) != 0x1B || at(i + 1) != '@') return {};
        i += 2;
        Dots d;
        std::vector<std::pair<int, std::vector<uint8_t>>> bands;  // y, rows
        int y = 0, bytesPerRow = 0;
        for (;;) {
            if (at(i) == 0x1D && at(i + 1) == 'v' && at(i + 2) == '0') {
                // The mode byte at i+3 is skipped unchecked. The width and row counts are
                // little-endian, so 0x30 0x00 means 48 bytes, or 384 dots, per row.
                int bpr = at(i + 4) | at(i + 5) << 8, rows = at(i + 6) | at(i + 7) << 8;
                i += 8;
                // A band that claims more data than the stream holds rejects the whole stream.
                if (i + static_cast<size_t>(bpr) * rows > n) return {};
                // Only the last band's width is kept, and every band is unpacked with it.
                bytesPerRow = bpr;
                bands.emplace_back(y, std::vector<uint8_t>(p + i, p + i + static_cast<size_t>(bpr) * rows));
                i += static_cast<size_t>(bpr) * rows;
                y += rows;  // GS v 0 feeds past what it printed
            } else if (at(i) == 0x1B && at(i + 1) == 'J') {
                // ESC J n moves down n dots without ink, leaving blank rows in the picture.
                y += at(i + 2);
                i += 3;
            } else if (at(i) == 0x1B && at(i + 1) == 'd' && at(i + 3) == 0x1B && at(i + 4) == 'r' &&
                       at(i + 6) == 0x1B && at(i + 7) == '@') {
                i += 8;
                break;
            } else {
                return {};
            }
        }
        d.width = bytesPerRow * 8;
        // The height includes any feeds after the last band, so trailing ESC J moves show up as
        // blank rows at the bottom.
        d.height = y;
        d.ink.assign(static_cast<size_t>(d.width) * d.height, 0);
        for (auto& [top, data] : bands)
            for (size_t k = 0; k < data.size(); ++k) {
                int row = top + static_cast<int>(k) / bytesPerRow,
                    col = static_cast<int>(k) % bytesPerRow * 8;
                // Bit 7 is the leftmost dot of each byte. The row check drops data that would fall
                // below the computed height.
                for (int bit = 0; bit < 8 && row < d.height; ++bit)
                    if (data[k] & (0x80 >> bit)) d.ink[static_cast<size_t>(row) * d.width + col + bit] = 1;
            }
        jobs.push_back(std::move(d));
    }
    return jobs;
}

}  // namespace ctxtest
