#pragma once
// A PDF 1.3 document built in memory from JPEG images, one image per page: each
// JPEG is stored unchanged (DCTDecode) and drawn to fill its page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

struct JpegInfo {
    int width = 0;
    int height = 0;
    int components = 0;  // 1 grey, 3 colour
};

// Reads the frame header of a JPEG; false when the bytes are not a JPEG this writer can place.
bool ReadJpegInfo(const uint8_t* data, size_t size, JpegInfo& out);

// Encodes 8-bit RGB rows (stride bytes apart) as a baseline JPEG; false on any encoder error.
bool EncodeRgbJpeg(const uint8_t* rgb, int width, int height, size_t stride, int quality,
                   std::vector<uint8_t>& out);

class JpegPdfDocument {
public:
    static constexpr int kMaxPages = 256;

    // Page size in PDF units (1/72 inch).
    JpegPdfDocument(double pageWidth, double pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

    // Adds one page at the document size. False (nothing added) when the page limit is reached,
    // the bytes are not a usable JPEG, or memory runs out.
    bool AddJpegPage(const uint8_t* jpeg, size_t size);
    // Adds one page of its own size.
    bool AddJpegPage(const uint8_t* jpeg, size_t size, double pageWidth, double pageHeight);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The finished document.
    bool Finish(std::vector<uint8_t>& out) const;

private:
    struct Page {
        JpegInfo info;
        double width;
        double height;
        std::vector<uint8_t> jpeg;
    };
    double pageWidth_;
    double pageHeight_;
    std::vector<Page> pages_;
};

}  // namespace tarnok
