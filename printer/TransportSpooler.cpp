/*
 * Sends jobs through a spooler, either the one in TransportEnv or the default one, and maps each
 * failed stage to a result code and message. WriteRawToSpooler submits encoder bytes unchanged.
 * PrintPagesToSpooler checks the printer, picks a page size, has a caller-supplied drawer paint
 * one PDF page per copy and submits the PDF. SheetMediaSize turns a label sheet into a media size,
 * and PaintPageBitmap is a helper for drawers that copy a BGR bitmap onto a page.
 */
#include "printer/TransportSpooler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/TextHelpers.h"
#include "platform/spool/PdfDocument.h"

namespace tarnok {

using namespace transport;

namespace {

spool::Spooler& SpoolerOf(const TransportEnv& env) {
    return env.spooler ? *env.spooler : spool::DefaultSpooler();
}

// The spooler's numeric error is appended after the printer name so the failure can be traced to
// the spooler.
std::u16string NoPrinterMessage(const std::string& printerName, int spoolerError) {
    std::u16string text = u"打印失败：无法访问目标打印机[";
    text += Utf8StringToWide(printerName);
    text += u"]！ErrCode=";
    text += Utf8StringToWide(std::to_string(spoolerError));
    return text;
}

}  // namespace

int WriteRawToSpooler(const void* data, size_t size, const std::string& printerName, TransportStatus status,
                      const TransportEnv& env) {
    spool::JobResult job = SpoolerOf(env).SubmitJob(printerName, kSpoolDocumentName, spool::kFormatRaw,
                                                    static_cast<const uint8_t*>(data), size);
    // Incomplete and any stage not listed here fall through to the incomplete-data code below the
    // switch.
    switch (job.failedAt) {
        case spool::JobStage::None:
            return status.Set(kOk, kSuccess);
        case spool::JobStage::OpenPrinter:
            return status.Set(kSpoolOpenPrinter, NoPrinterMessage(printerName, job.spoolerError));
        case spool::JobStage::CreateJob:
            return status.Set(kSpoolCreateJob, u"打印失败：无法启动打印！");
        case spool::JobStage::StartDocument:
            return status.Set(kSpoolStartDocument, u"打印失败：无法启动打印文档！");
        case spool::JobStage::Write:
            return status.Set(kSpoolWrite, u"打印失败：写入数据到打印机失败！");
        case spool::JobStage::FinishDocument:
            return status.Set(kSpoolFinishDocument, u"打印失败：无法结束打印！");
        case spool::JobStage::Incomplete:
            break;
    }
    return status.Set(kSpoolIncomplete, u"打印失败：打印机未接收全部数据！");
}

bool SheetMediaSize(const SheetLayout& s, spool::MediaSize& out) {
    const int64_t cols = s.columns < 1 ? 1 : s.columns;
    const int64_t rows = s.rows < 1 ? 1 : s.rows;
    // Layout values times ten give media units (hundredths of a millimetre, as with the A4 default
    // below). Example: 2 columns of 400 with a gap of 20 and margins of 10 and 10 give 840, so the
    // width is 8400. Counts below 1 are taken as 1.
    int64_t width = (cols * s.labelWidth + (cols - 1) * s.columnGap + s.leftMargin + s.rightMargin) * 10;
    int64_t length = (rows * s.labelHeight + (rows - 1) * s.rowGap + s.topMargin + s.bottomMargin) * 10;
    // A quarter turn swaps the sheet's width and feed length.
    if (s.rotation == 90 || s.rotation == 270) std::swap(width, length);
    constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // The sums run in 64 bits, so a total that does not fit an int is refused instead of wrapping.
    if (width < kMin || width > kMax || length < kMin || length > kMax) return false;
    out = {static_cast<int>(width), static_cast<int>(length)};
    return true;
}

bool PaintPageBitmap(const PrintPage& page, const uint8_t* bgr24, int width, int height, int stride) {
    // The stride must cover three bytes per pixel, or the row reads below would run past each
    // source row.
    if (!page.cr || !bgr24 || width <= 0 || height <= 0 || stride < width * 3) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    // Cairo needs a flush before its pixel data is written directly and a mark_dirty afterwards;
    // otherwise it may use stale cached data.
    cairo_surface_flush(image);
    uint8_t* dst = cairo_image_surface_get_data(image);
    int dstStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = bgr24 + static_cast<size_t>(y) * static_cast<size_t>(stride);
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride));
        // Each BGR triple is packed into cairo's 32-bit xRGB word, with s[2] as red and s[0] as
        // blue, and the top byte is set to opaque.
        for (int x = 0; x < width; ++x, s += 3)
            d[x] = 0xFF000000u | static_cast<uint32_t>(s[2]) << 16 | static_cast<uint32_t>(s[1]) << 8 | s[0];
    }
    cairo_surface_mark_dirty(image);
    // The save and restore keep the bitmap source and its nearest filter from affecting whatever
    // the drawer paints next.
    cairo_save(page.cr);
    cairo_set_source_surface(page.cr, image, 0, 0);
    // Label pixels are printer dots: never blur them between pixels.
    cairo_pattern_set_filter(cairo_get_source(page.cr), CAIRO_FILTER_NEAREST);
    cairo_paint(page.cr);
    cairo_restore(page.cr);
    cairo_surface_destroy(image);
    return cairo_status(page.cr) == CAIRO_STATUS_SUCCESS;
}

int PrintPagesToSpooler(const std::string& printerName, const spool::MediaSize* media, double dpi, int copies,
                        const std::function<int(const PrintPage&)>& drawPage, TransportStatus status,
                        const TransportEnv& env) {
    spool::Spooler& spooler = SpoolerOf(env);
    int spoolerError = 0;
    // A missing printer is reported before any rendering work is done.
    if (!spooler.PrinterExists(printerName, spoolerError))
        return status.Set(kPagesNoPrinter, NoPrinterMessage(printerName, spoolerError));

    // An explicit media size is used only when both sides are positive; otherwise the printer's
    // default is tried, then A4.
    spool::MediaSize page{21000, 29700};  // A4 when the printer names no default
    if (media && media->width > 0 && media->length > 0) {
        page = *media;
    } else {
        spool::MediaSize fromPrinter;
        if (spooler.DefaultMedia(printerName, fromPrinter)) page = fromPrinter;
    }

    spool::PdfDocument pdf(dpi);
    if (!pdf.ok()) return status.Set(kPagesStart, u"打印失败：无法启动打印！");
    constexpr char16_t kRenderFailed[] = u"打印失败：生成打印页面失败！";
    PrintPage target;
    target.dpi = pdf.dpi();
    // Media in hundredths of a millimetre over 2540 gives inches. Example: A4 at 300 dpi is 21000
    // / 2540 × 300 ≈ 2480 dots across.
    target.horzRes = static_cast<int>(std::lround(page.width / 2540.0 * target.dpi));
    target.vertRes = static_cast<int>(std::lround(page.length / 2540.0 * target.dpi));
    for (int i = 0; i < copies; ++i) {
        target.cr = pdf.BeginPage(page.width, page.length);
        if (!target.cr) return status.Set(kPagesRender, kRenderFailed);
        target.index = i;
        // A null drawer leaves each page blank and counts as success.
        int rc = drawPage ? drawPage(target) : 0;
        // The drawer's nonzero code is returned as it stands, and no status is set here.
        if (rc != 0) return rc;  // the job is dropped unsent; the drawer set the message
        if (!pdf.EndPage()) return status.Set(kPagesRender, kRenderFailed);
    }
    // No copies: an empty job, which reaches no printer and succeeds.
    if (pdf.pageCount() == 0) return status.Set(kOk, kSuccess);

    std::vector<uint8_t> bytes;
    // Pages are rendered in full before any byte reaches the spooler, so a rendering failure
    // submits nothing.
    if (!pdf.Finish(bytes)) return status.Set(kPagesRender, kRenderFailed);
    spool::JobResult job =
        spooler.SubmitJob(printerName, kSpoolDocumentName, spool::kFormatPdf, bytes.data(), bytes.size());
    switch (job.failedAt) {
        case spool::JobStage::None:
            return status.Set(kOk, kSuccess);
        case spool::JobStage::OpenPrinter:
            return status.Set(kPagesNoPrinter, NoPrinterMessage(printerName, job.spoolerError));
        case spool::JobStage::CreateJob:
        case spool::JobStage::StartDocument:
            return status.Set(kPagesStart, u"打印失败：无法启动打印！");
        // Write, FinishDocument and Incomplete all count as a failed send of the PDF.
        default:
            return status.Set(kPagesSend, u"打印失败：写入数据到打印机失败！");
    }
}

}  // namespace tarnok
