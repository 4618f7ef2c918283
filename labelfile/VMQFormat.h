#pragma once
// The VMQ label byte image as plain records: the header with its paper block,
// the two text blobs, the element table and one record per element, at version 7
// (written and read) and version 6 (read). Both the designer's reader and the
// print side's loader parse through ParseImage, and EncodeVMQ writes through
// WriteImage, so the byte layout lives in exactly one place; there each record's
// layout is described once and run both ways.
//
// Every offset, count and length read from an image is checked against the
// buffer with overflow-safe arithmetic; a damaged or hostile image is refused,
// never read past its end.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/win/WinTypes.h"

namespace tarnok::vmq {

constexpr uint32_t kHeaderSize = 208;
constexpr int32_t kWrittenVersion = 7;
constexpr int32_t kOldestVersion = 6;
constexpr uint32_t kPaperIdOffset = 72;  // the label-id field in the image
constexpr uint32_t kPaperIdSize = 50;

enum class RecordType : uint32_t {
    Line = 1,
    Ellipse = 2,
    Rectangle = 3,
    Diamond = 4,
    Table = 5,
    Picture = 6,
    Text = 7,
    Barcode1D = 8,
    Barcode2D = 9,
    IconPath = 10,
    WordArt = 11,
    SerialText = 12,
    Grid = 13,
};

struct PaperBlock {
    int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int32_t labelWidth = 0, labelHeight = 0;
    int32_t rows = 0, columns = 0, rowGap = 0, columnGap = 0;
    int32_t dpi = 203;
    int32_t backgroundColor = -1;
    int32_t cornerRadius = 0;
    int32_t texture = 0;
    int32_t rotation = 0;
    std::string id;        // UTF-8, at most 49 bytes stored
    std::string language;  // UTF-8, at most 49 bytes stored
    int32_t offsetHorizontal = 0, offsetVertical = 0;
};

struct LineRecord {
    bool printable = true;
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;
    int32_t angle = 0;  // +20, written 0
    int32_t lineWidth = 0, color = 0, dashStyle = 0;
};

// Ellipse (code 2) and diamond (code 4) share one layout.
struct ShapeRecord {
    bool printable = true;
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t lineWidth = 0, lineColor = 0, fillColor = -1, dashStyle = 0;
};

struct RectangleRecord {
    bool printable = true;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t lineWidth = 0, cornerRadius = 0, lineColor = 0, fillColor = -1, dashStyle = 0, angle = 0;
};

struct TableCell {
    int32_t rowSpan = 1, colSpan = 1;
    bool merged = false;
};

struct TableRecord {
    bool printable = true;
    int32_t x = 0, y = 0, angle = 0;
    int32_t rows = 0, columns = 0;
    int32_t lineWidth = 0, lineColor = 0, fillColor = -1, dashStyle = 0;
    std::vector<int32_t> rowHeights;    // rows entries
    std::vector<int32_t> columnWidths;  // columns entries
    std::vector<TableCell> cells;       // rows * columns, row-major
};

struct PictureRecord {
    bool printable = true;
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    std::string dataSource;    // at most 71 bytes stored
    std::vector<uint8_t> png;  // empty: no picture
};

struct TextRecord {
    int version = kWrittenVersion;  // the layout it was read with
    bool printable = true, inverse = false, autoSize = false, singleLine = true, fillBox = false;
    bool serialFactor = false, formInput = false, keyField = false, shrinkToFit = false;
    bool contentIsFormat = false;  // version 6 only
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t textColor = 0, backgroundColor = -1, hAlign = 0, vAlign = 0;
    win::LOGFONTW font;
    std::string dataSource, serialFactorId, serialFactorName;
    std::optional<std::string> content, format, inputDefinition;
    uint8_t formatType = 0, inputType = 0;
    int32_t lineHeight = 0;
};

struct Barcode1DRecord {
    int version = kWrittenVersion;
    bool printFlag = true, showText = true, textOnTop = false, autoCheckDigit = false, showStars = false;
    bool printAsGraphic = false, customFont = false, serialFactor = false, formInput = false,
         keyField = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t narrowWidth = 2, symbolHeight = 0, angle = 0, textAlign = 0;
    float wideRatio = 3.0f;
    win::LOGFONTW font;
    std::string symbology, dataSource, serialFactorId, serialFactorName;
    std::optional<std::string> content, format;
    uint8_t formatType = 0;
    int32_t color = 0, backgroundColor = -1, quietZone = 0;
};

struct Barcode2DRecord {
    int version = kWrittenVersion;
    bool printable = true, printAsGraphic = false, qrAutoExtend = false, serialFactor = false;
    bool formInput = false, keyField = false, fixedSize = false;
    bool contentIsFormat = false;  // version 6 only
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t magnificationX = 1, magnificationY = 1, qrLevel = 0, qrVersion = 0, qrMask = -1;
    std::string symbology, dataSource, serialFactorId, serialFactorName;
    std::optional<std::string> content, format;
    std::vector<uint8_t> logo;  // PNG bytes; empty: none
    uint8_t formatType = 0;
    int32_t color = 0, backgroundColor = -1, quietZone = 0;
};

struct PathPoint {
    uint8_t type = 0;
    float x = 0, y = 0;
};

struct IconPathRecord {
    bool printable = true;
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t fillColor = 0, backgroundColor = -1;
    std::vector<PathPoint> points;
};

struct WordArtRecord {
    bool printable = true, outline = false;
    int32_t style = 0, x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t color = 0, angleStep = 0, outlineWidth = 0;
    win::LOGFONTW font;
    std::optional<std::string> text;
};

struct SerialTextRecord {
    bool printable = true, inverse = false, secondFlag = false;
    int32_t x = 0, y = 0, width = 0, height = 0, angle = 0;
    int32_t color = 0, backgroundColor = -1, reservedValue = 0;
    win::LOGFONTW font;
    std::string text;  // at most 99 bytes stored
    std::optional<std::string> definition;
};

struct GridRecord {
    bool printable = true;  // written 1 always
    int32_t x = 0, y = 0, width = 0, rowHeight = 0, rowsFollowData = 0, rows = 0;
    int32_t lineWidth = 0, dashStyle = 0, lineColor = 0, reservedValue = 0;
    win::LOGFONTW font;
    std::string dataSource;  // at most 49 bytes stored
    std::optional<std::string> columnsJson;
};

using RecordBody = std::variant<LineRecord, ShapeRecord, RectangleRecord, TableRecord, PictureRecord,
                                TextRecord, Barcode1DRecord, Barcode2DRecord, IconPathRecord, WordArtRecord,
                                SerialTextRecord, GridRecord>;

struct Record {
    RecordType type = RecordType::Line;
    RecordBody body;
};

struct Image {
    int32_t version = kWrittenVersion;
    PaperBlock paper;
    std::optional<std::string> fieldList;  // blob 1 without its NUL
    std::optional<std::string> rfidJson;   // blob 2 without its NUL
    std::vector<Record> records;           // table order = drawing order
};

// The one bound on a sheet, shared by the reader, the designer's canvas and properties pane and the
// print side: at most kMaxSheetSide labels across or down (the paper wizard's range), and at most
// kMaxSheetCells labels in all (columns x rows, each counted as at least 1). The designer builds a
// sample record for every cell and the print side draws every cell, so a larger sheet from a label
// file would take minutes and gigabytes. The reader bounds a paper block to it (BoundSheet), so the
// page loader and the print side fill the same cells.
inline constexpr int32_t kMaxSheetSide = 1000;
inline constexpr int64_t kMaxSheetCells = 10000;

// columns x rows of a paper block, each counted as at least 1, in wide arithmetic.
inline int64_t SheetCells(int32_t columns, int32_t rows) {
    return static_cast<int64_t>(columns < 1 ? 1 : columns) * static_cast<int64_t>(rows < 1 ? 1 : rows);
}

// The most labels one way (across or down) beside `other` labels the other way.
inline int32_t MaxSheetSide(int32_t other) {
    const int64_t most = kMaxSheetCells / (other < 1 ? 1 : other);
    return static_cast<int32_t>(most < kMaxSheetSide ? most : kMaxSheetSide);
}

// Columns at most kMaxSheetSide, then rows at most what keeps the sheet within both bounds; counts
// below 1 stay as they are (they count as 1).
void BoundSheet(int32_t& columns, int32_t& rows);

enum class ParseStatus {
    Ok = 0,
    Damaged = -1,  // short, wrong magic, wrong length, or a part reaching past the end
    TooOld = -2,   // version below 6
};

// Only the header checks: length, magic, total length and version.
ParseStatus CheckHeader(const uint8_t* data, size_t size);
// The same on the first bytes of a file (at least kHeaderSize of them to pass) and its length.
ParseStatus CheckHeaderOfFile(const uint8_t* head, size_t headSize, uint64_t fileSize);

// Parses a whole image. Unknown record codes are skipped (they get no Record).
ParseStatus ParseImage(const uint8_t* data, size_t size, Image& out);

// Writes an image at version 7. Fixed text fields are cut to their width at a
// UTF-8 character boundary. The record's RecordType must match its body (an
// ellipse and a diamond both use ShapeRecord); a mismatch returns false.
bool WriteImage(const Image& image, std::vector<uint8_t>& out);

// The fixed size of a record at version 7 (and 6 where it differs).
uint32_t RecordSize(RecordType type, int version = kWrittenVersion);

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

}  // namespace tarnok::vmq
