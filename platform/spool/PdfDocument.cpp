#include "platform/spool/PdfDocument.h"

#include <cairo-pdf.h>

namespace spool {

double HmmToPoints(int hmm) { return hmm * 72.0 / 2540.0; }

PdfDocument::PdfDocument(double dpi) : dpi_(dpi > 0 ? dpi : 300.0) {
    // The first page's size is set in BeginPage; Cairo wants some size now.
    surface_ = cairo_pdf_surface_create_for_stream(&PdfDocument::WriteChunk, this, 595.0, 842.0);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) failed_ = true;
}

PdfDocument::~PdfDocument() {
    if (page_) cairo_destroy(page_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool PdfDocument::ok() const { return !failed_; }

cairo_status_t PdfDocument::WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfDocument*>(closure);
    self->bytes_.insert(self->bytes_.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_t* PdfDocument::BeginPage(int widthHmm, int lengthHmm) {
    if (failed_ || page_ || widthHmm <= 0 || lengthHmm <= 0) return nullptr;
    cairo_pdf_surface_set_size(surface_, HmmToPoints(widthHmm), HmmToPoints(lengthHmm));
    page_ = cairo_create(surface_);
    if (cairo_status(page_) != CAIRO_STATUS_SUCCESS) {
        failed_ = true;
        cairo_destroy(page_);
        page_ = nullptr;
        return nullptr;
    }
    cairo_scale(page_, 72.0 / dpi_, 72.0 / dpi_);
    return page_;
}

bool PdfDocument::EndPage() {
    if (!page_) return false;
    cairo_show_page(page_);
    if (cairo_status(page_) != CAIRO_STATUS_SUCCESS) failed_ = true;
    cairo_destroy(page_);
    page_ = nullptr;
    ++pages_;
    return !failed_;
}

bool PdfDocument::Finish(std::vector<uint8_t>& out) {
    if (page_) EndPage();
    if (!surface_) return false;
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) failed_ = true;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (failed_) return false;
    out.swap(bytes_);
    bytes_.clear();
    return true;
}

}  // namespace spool
