#pragma once
// Pages drawn with Cairo into a PDF held in memory: the form in which drawn
// pages travel to the spooler. Each page gets a Cairo context whose unit is one
// device pixel at the document's resolution.

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace spool {

class PdfDocument {
public:
    // dpi: device pixels per inch of every page's Cairo context.
    explicit PdfDocument(double dpi);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const;  // false when Cairo could not make the document
    double dpi() const { return dpi_; }

    // A new page of the given size in hundredths of a millimetre; null on failure.
    // The context stays valid until EndPage.
    cairo_t* BeginPage(int widthHmm, int lengthHmm);
    bool EndPage();
    int pageCount() const { return pages_; }

    // Ends the document and hands over the PDF bytes; false when Cairo failed
    // anywhere on the way.
    bool Finish(std::vector<uint8_t>& out);

private:
    static cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length);

    double dpi_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* page_ = nullptr;
    int pages_ = 0;
    bool failed_ = false;
    std::vector<uint8_t> bytes_;
};

// Hundredths of a millimetre to PDF points.
double HmmToPoints(int hmm);

}  // namespace spool
