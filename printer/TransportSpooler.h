#pragma once
// The spooler transports: printer-language bytes as a raw job, and drawn pages
// as a PDF job (the form GDI pages take here). Both set a code and a message on
// every path.

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/spool/Spooler.h"
#include "printer/Transport.h"

namespace tarnok {

namespace transport {
inline constexpr int kSpoolOpenPrinter = -100;
inline constexpr int kSpoolCreateJob = -101;
inline constexpr int kSpoolStartDocument = -102;
inline constexpr int kSpoolWrite = -103;
inline constexpr int kSpoolFinishDocument = -105;
inline constexpr int kSpoolIncomplete = -106;

inline constexpr int kPagesNoPrinter = -101;
inline constexpr int kPagesStart = -102;
inline constexpr int kPagesSend = -103;
inline constexpr int kPagesRender = -104;
}  // namespace transport

// The document name every job carries in the spooler's queue.
inline constexpr char kSpoolDocumentName[] = "QOV Printing";

// One raw job of printer-language bytes (-100 no printer, -101 no job, -102 no
// document, -103 write failed, -105 not finished, -106 not every byte taken).
int WriteRawToSpooler(const void* data, size_t size, const std::string& printerName, TransportStatus status,
                      const TransportEnv& env = {});

// The sheet of a multi-up paper, all lengths in tenths of a millimetre.
struct SheetLayout {
    int columns = 1;
    int rows = 1;
    int labelWidth = 0;
    int labelHeight = 0;
    int columnGap = 0;
    int rowGap = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int rotation = 0;  // degrees; 90 and 270 turn the sheet on the page
};

// The page a sheet needs (hundredths of a millimetre): columns × label width +
// gaps + both margins across, likewise down; width and length swapped for a
// rotation of 90 or 270 degrees. Summed in 64 bits: false (out untouched) when
// a side does not fit an int, as for tens of thousands of long labels.
bool SheetMediaSize(const SheetLayout& sheet, spool::MediaSize& out);

// One page being drawn: a Cairo context in device pixels at dpi, and the page's
// size in those pixels (what a Windows printer reports as HORZRES and VERTRES).
struct PrintPage {
    cairo_t* cr = nullptr;
    int horzRes = 0;
    int vertRes = 0;
    double dpi = 0;
    int index = 0;  // 0-based page number within the job
};

// Puts a page drawn into a bitmap (24 bits per pixel, blue-green-red bytes as
// GDI+ lays out its 24bppRGB rows, stride bytes apart) onto the page at
// (0, 0), one bitmap pixel to one device pixel. False when Cairo cannot take it.
bool PaintPageBitmap(const PrintPage& page, const uint8_t* bgr24, int width, int height, int stride);

// Draws copies pages through drawPage and sends them as one PDF job. media
// null: the printer's default page (A4 when it has none). A non-zero result of
// drawPage ends the job unsent and is returned as it is, with the message the
// callback set. Codes: -101 printer not reachable ("打印失败：无法访问目标打印机[
// name]！ErrCode=n"), -102 the job could not start, -103 the spooler did not
// take it, -104 a page could not be made.
int PrintPagesToSpooler(const std::string& printerName, const spool::MediaSize* media, double dpi, int copies,
                        const std::function<int(const PrintPage&)>& drawPage, TransportStatus status,
                        const TransportEnv& env = {});

}  // namespace tarnok
