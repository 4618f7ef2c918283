/*
 * Tests the label-file codec by comparing what EncodeVMQ writes with byte images built
 * independently, field by field at fixed offsets, and by decoding such images and checking the
 * model that comes back. Bytes writes little-endian values into a zero-filled, growing buffer. Rec
 * gathers one element record as a fixed part plus a tail. Assemble lays out the header, the
 * optional blobs, the record table and the record bodies. EveryKindLabel builds the designer model
 * and GoldenEveryKind builds the matching bytes; GoldenFromModel joins them through the
 * regenerated 1-D code sizes. Later tests cover damaged headers, clamped values, version 6 records
 * and the label-id file helpers, which work in a fresh temporary folder per test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "core/DBarcode.h"
#include "core/DElementKinds.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DSerialText.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "core/tests/GoldenFile.h"
#include "labelfile/VMQCodec.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"

using namespace tarnok;

namespace {

// ------------------------------------------------------------ byte builders
// Expected images are built field by field from the offset tables of the label
// format, never by the writer under test.

struct Bytes {
    // The image under construction; any byte that no call writes stays 0, so unset fields in a
    // golden record read as zero.
    std::vector<uint8_t> b;
    // A nonzero n preallocates a zeroed fixed part, e.g. Bytes(208) for the header or Bytes(496)
    // for a version 7 text record.
    explicit Bytes(size_t n = 0) : b(n, 0) {}
    // Only ever enlarges, so writing a field inside the buffer leaves its size alone, and writing
    // past the end zero-fills the gap.
    void Grow(size_t n) {
        if (b.size() < n) b.resize(n, 0);
    }
    // Little-endian: byte i takes bits 8i..8i+7 of the value cast to unsigned, so -1 becomes FF FF
    // FF FF and 0x0000FF becomes FF 00 00 00. The cast keeps the right shift of a negative value
    // well defined.
    void I32(size_t off, int32_t v) {
        Grow(off + 4);
        for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
    void U8(size_t off, uint8_t v) {
        Grow(off + 1);
        b[off] = v;
    }
    // The float's bit pattern is copied with memcpy rather than a pointer cast and then written
    // through I32, so floats share the same byte order as integers.
    void F32(size_t off, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(off, static_cast<int32_t>(u));
    }
    // No terminator is written; the zero fill supplies the NUL as long as the string is shorter
    // than its slot.
    void Str(size_t off, const std::string& s) {
        Grow(off + s.size());
        std::memcpy(b.data() + off, s.data(), s.size());
    }
    // The whole LOGFONTW is copied as raw memory, padding included, so a golden font only matches
    // when built with the same helper and defaults as the model's font.
    void Font(size_t off, const win::LOGFONTW& lf) {
        Grow(off + sizeof lf);
        std::memcpy(b.data() + off, &lf, sizeof lf);
    }
};

// One element record: the code, the fixed part and the variable parts.
struct Rec {
    // The record type placed in the record's 8-byte table entry, after its offset.
    uint32_t code;
    // The fixed-size part, sized by the constructor, e.g. 644 for a version 7 1-D code or 260 for
    // a version 6 one.
    Bytes fixed;
    // The variable parts, laid out right after the fixed part in the order they are appended.
    std::vector<uint8_t> tail;
    Rec(uint32_t c, size_t size) : code(c), fixed(size) {}
    // The length field for this text in the fixed part must count the NUL, e.g. "ABC123" is 6
    // bytes and is recorded as 7.
    void Text(const std::string& s) {  // a length+1 text
        tail.insert(tail.end(), s.begin(), s.end());
        tail.push_back(0);
    }
    // Appends without a terminator; used for PNG bytes, icon point entries and version 6 counted
    // content runs.
    void Raw(const std::vector<uint8_t>& v) { tail.insert(tail.end(), v.begin(), v.end()); }
    // Same byte order as Bytes::I32; used for table row heights, column widths and per-cell
    // triples.
    void AppendI32(int32_t v) {
        for (int i = 0; i < 4; ++i) tail.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
};

// Header values shared by Assemble and FillPaper. FillPaper copies most of them but sets the
// margins, id and language itself, so those must be kept in step by hand.
struct PaperFields {
    int32_t margins[4] = {10, 20, 30, 40};
    int32_t labelWidth = 6000, labelHeight = 4000, rows = 1, columns = 2, rowGap = 100, columnGap = 200;
    int32_t dpi = 203, background = -1, cornerRadius = 150, texture = 1, rotation = 90;
    // 36 characters, written at offset 72 into a slot that ends where the language starts at 122.
    std::string id = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    std::string language = "TSPL";
    int32_t offsetH = 5, offsetV = -5;
};

// Builds a complete image. Each record body's offset is computed rather than stored: the first
// starts after the header, blobs and one 8-byte table entry per record, and each next one is
// advanced by the whole size of the one before it. With no blobs and a single record, the body
// starts at 208 + 8 = 216.
std::vector<uint8_t> Assemble(int32_t version, const PaperFields& p, const std::string& blob1,
                              const std::string& blob2, std::vector<Rec> recs) {
    // The header is always 208 bytes; fields the paper does not set stay zero.
    Bytes h(208);
    // Three magic bytes; byte 3 is left zero, which the bad-header test shows the reader does not
    // check.
    h.Str(0, "VMQ");
    h.I32(8, version);
    for (int i = 0; i < 4; ++i) h.I32(12 + 4 * i, p.margins[i]);
    h.I32(28, p.labelWidth);
    h.I32(32, p.labelHeight);
    h.I32(36, p.rows);
    h.I32(40, p.columns);
    h.I32(44, p.rowGap);
    h.I32(48, p.columnGap);
    h.I32(52, p.dpi);
    h.I32(56, p.background);
    h.I32(60, p.cornerRadius);
    h.I32(64, p.texture);
    h.I32(68, p.rotation);
    h.Str(72, p.id);
    h.Str(122, p.language);
    // The record count at 172 must agree with the number of table entries written below.
    h.I32(172, static_cast<int32_t>(recs.size()));
    // A blob's stated length includes its NUL; an empty blob is stored as length 0 with no bytes
    // at all, not as a lone NUL.
    h.I32(176, blob1.empty() ? 0 : static_cast<int32_t>(blob1.size() + 1));
    h.I32(180, p.offsetH);
    h.I32(184, p.offsetV);
    // The second blob's length sits at 188, after the two offset fields, not next to the first
    // blob's length at 176.
    h.I32(188, blob2.empty() ? 0 : static_cast<int32_t>(blob2.size() + 1));
    std::vector<uint8_t> out = h.b;
    // The blobs follow the header in a fixed order, first then second, and an empty one is skipped
    // entirely.
    for (const std::string* blob : {&blob1, &blob2}) {
        if (blob->empty()) continue;
        out.insert(out.end(), blob->begin(), blob->end());
        out.push_back(0);
    }
    // The first body begins after the table, so the table's size must be counted before any entry
    // is written.
    size_t offset = out.size() + 8 * recs.size();
    for (const Rec& r : recs) {
        Bytes e(8);
        e.I32(0, static_cast<int32_t>(offset));
        e.I32(4, static_cast<int32_t>(r.code));
        out.insert(out.end(), e.b.begin(), e.b.end());
        // Each record's extent is fixed part plus tail, so the next record's offset depends on
        // every tail appended earlier.
        offset += r.fixed.b.size() + r.tail.size();
    }
    for (const Rec& r : recs) {
        out.insert(out.end(), r.fixed.b.begin(), r.fixed.b.end());
        out.insert(out.end(), r.tail.begin(), r.tail.end());
    }
    // The total length at 4 can only be written once the image is complete; offset 4 is inside the
    // header, so this write never grows the buffer.
    Bytes total;
    total.b = std::move(out);
    total.I32(4, static_cast<int32_t>(total.b.size()));
    return total.b;
}

// Only height, weight, charset and face are set. Model and golden both call this helper, so their
// raw font bytes agree.
win::LOGFONTW MakeFont(int height, const char16_t* face = u"宋体") {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    win::SetFaceName(lf, face);
    return lf;
}

// A 2x2 picture and its PNG bytes from the drawing layer's encoder.
std::shared_ptr<Gdiplus::Bitmap> SmallPicture() {
    // Four different colours in a 24-bit 2x2 image, so reading back a single pixel such as (1,0)
    // as green shows that the PNG round trip kept the picture.
    auto bmp = std::make_shared<Gdiplus::Bitmap>(2, 2, Gdiplus::PixelFormat24bppRGB);
    bmp->SetPixel(0, 0, Gdiplus::Color(255, 0, 0));
    bmp->SetPixel(1, 0, Gdiplus::Color(0, 255, 0));
    bmp->SetPixel(0, 1, Gdiplus::Color(0, 0, 255));
    bmp->SetPixel(1, 1, Gdiplus::Color(255, 255, 255));
    return bmp;
}

// EXPECT is used because gtest's ASSERT macros may only appear in functions returning void. A
// failed save still fails the test, but the caller gets whatever bytes were written.
std::vector<uint8_t> PngOf(const Gdiplus::Bitmap& bmp) {
    Gdiplus::CLSID clsid;
    EXPECT_TRUE(GetEncoderClsid(u"image/png", &clsid));
    std::vector<uint8_t> png;
    EXPECT_EQ(bmp.Save(png, &clsid), Gdiplus::Ok);
    return png;
}

// Three points with the drawing layer's point types; 0x81 carries the close flag on the last
// point. The golden icon record stores exactly these types and coordinates.
const std::vector<Gdiplus::PointF> kIconPoints = {{0.5f, 1.5f}, {10.f, 0.f}, {10.f, 10.f}};
const std::vector<Gdiplus::BYTE> kIconTypes = {0, 1, 0x81};
// The writer must reproduce this text byte for byte, since the golden grid record stores it with
// strlen + 1 as its length; its spacing and line breaks are part of the expected image.
constexpr char kColumnsJson[] =
    "[\n   {\n      \"Align\" : 1,\n      \"DataSource\" : \"sku\",\n      \"Name\" : \"货号\",\n"
    "      \"Value\" : \"\",\n      \"Weight\" : 2\n   }\n]\n";

// ------------------------------------------------------------ the label of every kind

template <class T>
T* Add(DPaper& paper, DElementMap& map, int type) {
    // The id is read before the move, because e is empty afterwards.
    auto e = CreateElement(&paper, type);
    T* typed = dynamic_cast<T*>(e.get());
    int id = e->id;
    map[id] = std::move(e);
    return typed;
}

// Sets the paper exactly as PaperFields describes. win::kNoColor here appears in the golden header
// as -1.
void FillPaper(DPaper& paper) {
    PaperFields f;
    paper.marginLeft = 10;
    paper.marginTop = 20;
    paper.marginRight = 30;
    paper.marginBottom = 40;
    paper.labelWidth = f.labelWidth;
    paper.labelHeight = f.labelHeight;
    paper.rows = f.rows;
    paper.columns = f.columns;
    paper.rowGap = f.rowGap;
    paper.columnGap = f.columnGap;
    paper.dpi = f.dpi;
    paper.backgroundColor = win::kNoColor;
    paper.cornerRadius = f.cornerRadius;
    paper.texture = f.texture;
    paper.rotation = f.rotation;
    paper.id = u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    paper.language = u"TSPL";
    paper.offsetHorizontal = f.offsetH;
    paper.offsetVertical = f.offsetV;
    // Becomes the second blob, whose length the header keeps at 188.
    paper.rfidJson = "{\"Type\":1}";
}

// The designer's label holding one element of every kind (ids 1..16, in this order).
void EveryKindLabel(DPaper& paper, DElementMap& map) {
    // Elements are created in the same order as the records in GoldenEveryKind. Ids run from 1, so
    // the two 1-D codes are ids 10 and 11 and the table is 5.
    FillPaper(paper);
    auto* line = Add<DLine>(paper, map, kElementLine);
    line->x = 100, line->y = 200, line->x2 = 1100, line->y2 = 250;
    line->lineWidth = 25, line->color = 0x0000FF, line->dashStyle = 2;

    auto* ellipse = Add<DEllipse>(paper, map, kElementEllipse);
    ellipse->x = 10, ellipse->y = 20, ellipse->width = 300, ellipse->height = 400, ellipse->angle = 90;
    ellipse->lineWidth = 15, ellipse->lineColor = 0x112233, ellipse->fillColor = win::kNoColor;
    ellipse->dashStyle = 1;

    auto* box = Add<DBox>(paper, map, kElementBox);
    // The only element that is not printable; its golden record leaves byte 0 unset, while every
    // other record sets it.
    box->printable = 0;
    box->x = 30, box->y = 40, box->width = 500, box->height = 600, box->angle = 270;
    box->lineWidth = 20, box->cornerRadius = 50, box->lineColor = 0, box->fillColor = 0xABCDEF,
    box->dashStyle = 3;

    auto* diamond = Add<DDiamond>(paper, map, kElementDiamond);
    diamond->x = 1, diamond->y = 2, diamond->width = 3, diamond->height = 4, diamond->angle = 45;
    diamond->lineWidth = 5, diamond->lineColor = 6, diamond->fillColor = 7, diamond->dashStyle = 4;

    auto* table = Add<DTable>(paper, map, kElementTable);
    table->x = 500, table->y = 600, table->angle = 0;
    table->rows = 2, table->columns = 2, table->lineWidth = 30, table->lineColor = 0x010203;
    table->fillColor = win::kNoColor, table->dashStyle = 1;
    table->rowHeights = {400, 500};
    table->columnWidths = {1000, 1200};
    // A 2x2 table. The first cell spans both columns and its neighbour is marked as merged, which
    // gives the stored triples (1,2,0) and (1,1,1).
    table->cells.assign(2, std::vector<TableCell>(2));
    table->cells[0][0].colSpan = 2;
    table->cells[0][1].merged = 1;

    auto* picture = Add<DImage>(paper, map, kElementImage);
    picture->x = 700, picture->y = 800, picture->width = 900, picture->height = 1000, picture->angle = 180;
    picture->dataSource = u"photo";
    picture->bitmap = SmallPicture();

    auto* plain = Add<DLabel>(paper, map, kElementSingleLine);
    plain->x = 50, plain->y = 60, plain->width = 2500, plain->height = 300;
    plain->font = MakeFont(300);
    plain->textColor = 0x000080, plain->hAlign = 1;
    // The unbound text's shown content equals its default, so nothing needs formatting when it is
    // read back.
    plain->content = plain->defaultContent = u"Hello 世界";

    auto* name = Add<DLabel>(paper, map, kElementSingleLine);
    name->x = 50, name->y = 500, name->width = 2000, name->height = 350;
    name->font = MakeFont(350);
    // These flags, together with serialFactor, account for the extra bytes 1, 4, 5, 6 and 7 in the
    // golden record for this text. Byte 5 is the serial factor, as WritesOnlyWhatTheReaderNeeds
    // shows.
    name->inverse = 1, name->fillBox = 1, name->formInput = 1, name->keyField = 1;
    name->dataSource = u"name";
    name->content = name->defaultContent = u"张三";
    name->serialFactor = 1, name->serialFactorId = u"SF1", name->serialFactorName = u"流水一";
    // Stored as 2 at 298, with a definition length of 11 at 300: ten characters plus a NUL.
    name->inputType = 2, name->inputDefinition = u"yyyy-MM-dd";

    // The content is left empty. On decode it is rebuilt from the format and the sample values,
    // giving 12.5 for {0} and the name element's default for {"name"}.
    auto* price = Add<DLabel>(paper, map, kElementMultiLine);
    price->x = 50, price->y = 1000, price->width = 3000, price->height = 1200, price->angle = 90;
    price->font = MakeFont(280);
    price->backgroundColor = 0xEEEEEE, price->vAlign = 2, price->hAlign = 2;
    price->autoSize = 0, price->shrinkToFit = 1, price->lineHeight = 150;
    price->dataSource = u"price";
    price->defaultContent = u"12.5";
    price->format = u"单价:{0}元 ({\"name\"})";
    price->formatType = 0;

    auto* code = Add<DBarcode>(paper, map, kElementBarcode);
    code->x = 100, code->y = 2000, code->angle = 0;
    // Regenerate computes the symbol's width and height, which GoldenFromModel reads back instead
    // of hard-coding them.
    code->symbology = u"Code 128", code->narrowWidth = 2, code->symbolHeight = 1000;
    code->showText = true, code->autoCheckDigit = true, code->textAlign = 1, code->wideRatio = 2.5f;
    code->content = code->defaultContent = u"ABC123";
    code->color = 0x000000, code->backgroundColor = 0xFFFFFF, code->quietZone = 20;
    code->Regenerate();

    // Bound to a field with no content. Its font, wide ratio and background are left at the
    // defaults of a new 1-D code, which the golden record spells out.
    auto* boundCode = Add<DBarcode>(paper, map, kElementBarcode);
    boundCode->x = 100, boundCode->y = 3000;
    boundCode->symbology = u"Code 128", boundCode->narrowWidth = 3, boundCode->symbolHeight = 800;
    boundCode->dataSource = u"sku";
    boundCode->Regenerate();

    // A magnification of 4 on both axes, level 2, version 0 and mask -1, stored at offsets 28 to
    // 44 of the QR record.
    auto* qr = Add<DBarcode2D>(paper, map, kElementBarcode2D);
    qr->x = 4000, qr->y = 100, qr->width = 1500, qr->height = 1500, qr->angle = 0;
    qr->symbology = u"QR Code", qr->magnificationX = qr->magnificationY = 4;
    qr->qrLevel = 2, qr->qrVersion = 0, qr->qrMask = -1, qr->fixedSize = true, qr->quietZone = 10;
    qr->content = qr->defaultContent = u"https://example.invalid/标签";
    // The second bitmap in the label; the round-trip test expects two bitmaps, this logo and the
    // picture.
    qr->logo = SmallPicture();
    qr->Regenerate(false);

    auto* icon = Add<DPath>(paper, map, kElementPath);
    icon->x = 10, icon->y = 3500, icon->width = 400, icon->height = 400, icon->angle = 30;
    icon->fillColor = 0x00FF00, icon->backgroundColor = win::kNoColor;
    // The golden icon record stores the count 3 and then one 12-byte entry per point.
    icon->path = std::make_shared<Gdiplus::GraphicsPath>(kIconPoints.data(), kIconTypes.data(), 3,
                                                         Gdiplus::FillModeAlternate);

    auto* art = Add<DWordArt>(paper, map, kElementWordArt);
    art->outline = true, art->style = 3, art->x = 2000, art->y = 2500, art->width = 1800, art->height = 900;
    art->angle = 10, art->color = 0xFF0000, art->angleStep = 15, art->outlineWidth = 12;
    art->font = MakeFont(600, u"Arial");
    art->text = u"艺术字";

    // Serial text: its inverse and secondFlag flags fill bytes 1 and 2 of its record, and the text
    // "0001" goes in a fixed slot rather than the tail.
    auto* serial = Add<DVariable>(paper, map, kElementVariable);
    serial->inverse = true, serial->secondFlag = true, serial->x = 3000, serial->y = 3000;
    serial->width = 700, serial->height = 250, serial->angle = 0, serial->color = 0x123456;
    serial->font = MakeFont(250);
    serial->text = u"0001";
    // Stored in the tail with length 12: eleven characters plus a NUL.
    serial->definition = "{\"Start\":1}";

    auto* grid = Add<DGrid>(paper, map, kElementGrid);
    grid->x = 200, grid->y = 1500, grid->width = 3000, grid->rowHeight = 500, grid->rowsFollowData = 1;
    grid->rows = 3, grid->lineWidth = 10, grid->dashStyle = 0, grid->lineColor = 0x444444;
    grid->font = MakeFont(200);
    grid->dataSource = u"items";
    // The writer must emit kColumnsJson unchanged for the byte-exact test to pass.
    grid->ColumnsFromJson(kColumnsJson, static_cast<int>(std::strlen(kColumnsJson)));
}

// The same label, by offsets. Computed geometry (the 1-D code's size, which the
// reader regenerates) is taken from the model.
std::vector<uint8_t> GoldenEveryKind(int barcodeWidth, int barcodeHeight, int boundWidth, int boundHeight) {
    // The PNG comes from the same encoder as the writer's, so the expected picture and logo bytes
    // are identical to the ones it writes.
    std::vector<uint8_t> png = PngOf(*SmallPicture());
    std::vector<Rec> recs;

    // Record codes run from 1 to 13 by kind. Byte 0 is 1 in every record here except the box's, so
    // byte 0 carries the printable flag.
    Rec line(1, 56);
    line.fixed.U8(0, 1);
    line.fixed.I32(4, 100), line.fixed.I32(8, 200), line.fixed.I32(12, 1100), line.fixed.I32(16, 250);
    // The colour 0x0000FF is written as the plain integer 0xFF; only the value is stored.
    line.fixed.I32(24, 25), line.fixed.I32(28, 0xFF), line.fixed.I32(32, 2);
    recs.push_back(line);

    Rec ellipse(2, 60);
    ellipse.fixed.U8(0, 1);
    ellipse.fixed.I32(4, 10), ellipse.fixed.I32(8, 20), ellipse.fixed.I32(12, 300),
        ellipse.fixed.I32(16, 400);
    ellipse.fixed.I32(20, 90), ellipse.fixed.I32(24, 15), ellipse.fixed.I32(28, 0x112233);
    ellipse.fixed.I32(32, -1), ellipse.fixed.I32(36, 1);
    recs.push_back(ellipse);

    // Unlike the ellipse and diamond, whose angle is at 20, the box keeps line width and corner
    // radius at 20 and 24 and its angle at 40.
    Rec box(3, 60);  // printable 0; the angle is last
    box.fixed.I32(4, 30), box.fixed.I32(8, 40), box.fixed.I32(12, 500), box.fixed.I32(16, 600);
    box.fixed.I32(20, 20), box.fixed.I32(24, 50), box.fixed.I32(28, 0), box.fixed.I32(32, 0xABCDEF);
    box.fixed.I32(36, 3), box.fixed.I32(40, 270);
    recs.push_back(box);

    Rec diamond(4, 60);
    diamond.fixed.U8(0, 1);
    for (int i = 0; i < 4; ++i) diamond.fixed.I32(4 + 4 * i, i + 1);
    diamond.fixed.I32(20, 45), diamond.fixed.I32(24, 5), diamond.fixed.I32(28, 6), diamond.fixed.I32(32, 7);
    diamond.fixed.I32(36, 4);
    recs.push_back(diamond);

    Rec table(5, 60);
    table.fixed.U8(0, 1);
    // Offset 12 stays zero. Rows and columns are at 16 and 20, both 2 here.
    table.fixed.I32(4, 500), table.fixed.I32(8, 600), table.fixed.I32(16, 2), table.fixed.I32(20, 2);
    table.fixed.I32(24, 30), table.fixed.I32(28, 0x010203), table.fixed.I32(32, -1), table.fixed.I32(36, 1);
    // The tail holds the two row heights, then the two column widths, then one triple per cell in
    // row-major order.
    for (int32_t v : {400, 500, 1000, 1200}) table.AppendI32(v);
    // Each triple is (row span, column span, merged); the default row span is 1.
    const std::tuple<int, int, int> cells[] = {{1, 2, 0}, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}};
    for (auto [rs, cs, merged] : cells) {
        table.AppendI32(rs), table.AppendI32(cs), table.AppendI32(merged);
    }
    recs.push_back(table);

    // The PNG length at 24 tells the reader how many tail bytes belong to the picture; the data
    // source sits in a fixed slot at 28.
    Rec picture(6, 100);
    picture.fixed.U8(0, 1);
    picture.fixed.I32(4, 700), picture.fixed.I32(8, 800), picture.fixed.I32(12, 900),
        picture.fixed.I32(16, 1000);
    picture.fixed.I32(20, 180), picture.fixed.I32(24, static_cast<int32_t>(png.size()));
    picture.fixed.Str(28, "photo");
    picture.Raw(png);
    recs.push_back(picture);

    // Version 7 text record: the position is at 8 and 12, not 4 and 8 as in shapes. The font is at
    // 44 and the content length at 288.
    Rec plain(7, 496);
    plain.fixed.U8(0, 1), plain.fixed.U8(3, 1);
    plain.fixed.I32(8, 50), plain.fixed.I32(12, 60), plain.fixed.I32(16, 2500), plain.fixed.I32(20, 300);
    // Colour 0x80, no background (-1), and horizontal alignment 1 at 36. The price record below
    // shows that 36 and 40 hold the two alignments.
    plain.fixed.I32(28, 0x80), plain.fixed.I32(32, -1), plain.fixed.I32(36, 1);
    plain.fixed.Font(44, MakeFont(300));
    // UTF-8 byte count, not character count: 6 ASCII bytes plus two 3-byte characters make 12, so
    // 13 is stored.
    plain.fixed.I32(288, static_cast<int32_t>(std::string("Hello 世界").size() + 1));
    plain.Text("Hello 世界");
    recs.push_back(plain);

    // A bound text fills fixed slots: data source at 136, serial factor id at 186 and serial
    // factor name at 236. Only the content and the input definition go in the tail.
    Rec name(7, 496);
    for (int off : {0, 1, 3, 4, 5, 6, 7}) name.fixed.U8(off, 1);
    name.fixed.I32(8, 50), name.fixed.I32(12, 500), name.fixed.I32(16, 2000), name.fixed.I32(20, 350);
    name.fixed.I32(32, -1);
    name.fixed.Font(44, MakeFont(350));
    name.fixed.Str(136, "name"), name.fixed.Str(186, "SF1"), name.fixed.Str(236, "流水一");
    name.fixed.I32(288, 7);  // "张三" and its NUL
    // Input type 2 at 298, and an input definition length of 11 at 300. The definition follows the
    // content in the tail, so the order of the two Text calls matters.
    name.fixed.U8(298, 2);
    name.fixed.I32(300, 11);
    name.Text("张三");
    name.Text("yyyy-MM-dd");
    recs.push_back(name);

    const std::string priceFormat = "单价:{0}元 ({\"name\"})";
    Rec price(7, 496);
    price.fixed.U8(0, 1);
    price.fixed.I32(8, 50), price.fixed.I32(12, 1000), price.fixed.I32(16, 3000), price.fixed.I32(20, 1200);
    price.fixed.I32(24, 90), price.fixed.I32(32, 0xEEEEEE), price.fixed.I32(36, 2), price.fixed.I32(40, 2);
    price.fixed.Font(44, MakeFont(280));
    price.fixed.Str(136, "price");
    // Content length 5 is "12.5" plus a NUL. The format length goes at 292, and its text follows
    // the content in the tail. Format type 0 leaves 296 unset, and the line height is at 304.
    price.fixed.I32(288, 5);
    price.fixed.I32(292, static_cast<int32_t>(priceFormat.size() + 1));
    price.fixed.U8(297, 1);
    price.fixed.I32(304, 150);
    price.Text("12.5");
    price.Text(priceFormat);
    recs.push_back(price);

    // Neither 1-D code in the model sets a font, so this expects the font a new code gets by
    // default. The encoding test later shows a 1-D code's font is written unchanged.
    win::LOGFONTW codeFont;
    codeFont.lfHeight = 9;
    codeFont.lfWeight = 400;
    win::SetFaceName(codeFont, u"Arial");
    // The 1-D record puts its position at 12 and 16 and the regenerated size at 20 and 24. Narrow
    // width and symbol height are at 28 and 32, the wide ratio is a float at 44, the font at 48,
    // the symbology at 140, the content length at 440, and colour, background and quiet zone at
    // 452 to 460.
    Rec code(8, 644);
    code.fixed.U8(0, 1), code.fixed.U8(1, 1), code.fixed.U8(3, 1);
    code.fixed.I32(12, 100), code.fixed.I32(16, 2000), code.fixed.I32(20, barcodeWidth);
    code.fixed.I32(24, barcodeHeight), code.fixed.I32(28, 2), code.fixed.I32(32, 1000), code.fixed.I32(40, 1);
    code.fixed.F32(44, 2.5f);
    code.fixed.Font(48, codeFont);
    code.fixed.Str(140, "Code 128");
    code.fixed.I32(440, 7);
    code.fixed.I32(452, 0), code.fixed.I32(456, 0xFFFFFF), code.fixed.I32(460, 20);
    code.Text("ABC123");
    recs.push_back(code);

    // The content length at 440 stays 0 and no tail is appended.
    Rec bound(8, 644);  // bound, no content yet: kept
    bound.fixed.U8(0, 1), bound.fixed.U8(3, 1);
    bound.fixed.I32(12, 100), bound.fixed.I32(16, 3000), bound.fixed.I32(20, boundWidth);
    bound.fixed.I32(24, boundHeight), bound.fixed.I32(28, 3), bound.fixed.I32(32, 800),
        bound.fixed.I32(40, 1);
    // 2.0 is the wide ratio of a new code, which the model never changes for this one.
    bound.fixed.F32(44, 2.0f);
    bound.fixed.Font(48, codeFont);
    bound.fixed.Str(140, "Code 128"), bound.fixed.Str(190, "sku");
    bound.fixed.I32(456, -1);
    recs.push_back(bound);

    const std::string qrText = "https://example.invalid/标签";
    // QR record: position at 8 and 12, size at 16 and 20, magnifications at 28 and 32, level 36,
    // version 40, mask 44, symbology 48, content length 248 and logo PNG length 256. The quiet
    // zone is at 272 and fixed size at 276.
    Rec qr(9, 460);
    qr.fixed.U8(0, 1), qr.fixed.U8(2, 1);
    qr.fixed.I32(8, 4000), qr.fixed.I32(12, 100), qr.fixed.I32(16, 1500), qr.fixed.I32(20, 1500);
    qr.fixed.I32(28, 4), qr.fixed.I32(32, 4), qr.fixed.I32(36, 2), qr.fixed.I32(40, 0), qr.fixed.I32(44, -1);
    qr.fixed.Str(48, "QR Code");
    qr.fixed.I32(248, static_cast<int32_t>(qrText.size() + 1));
    qr.fixed.I32(256, static_cast<int32_t>(png.size()));
    qr.fixed.I32(264, 0), qr.fixed.I32(268, -1), qr.fixed.I32(272, 10), qr.fixed.U8(276, 1);
    // The tail is the content with its NUL followed by the logo PNG, which has no terminator; the
    // reader splits them using the two lengths.
    qr.Text(qrText);
    qr.Raw(png);
    recs.push_back(qr);

    // Icon record: angle at 20, fill 24, background -1 at 28 and point count at 32.
    Rec icon(10, 56);
    icon.fixed.U8(0, 1);
    icon.fixed.I32(4, 10), icon.fixed.I32(8, 3500), icon.fixed.I32(12, 400), icon.fixed.I32(16, 400);
    icon.fixed.I32(20, 30), icon.fixed.I32(24, 0x00FF00), icon.fixed.I32(28, -1), icon.fixed.I32(32, 3);
    for (size_t i = 0; i < kIconPoints.size(); ++i) {
        // Each 12-byte point entry holds the type byte, three zero bytes, then the X and Y floats.
        Bytes p(12);
        p.U8(0, kIconTypes[i]);
        p.F32(4, kIconPoints[i].X);
        p.F32(8, kIconPoints[i].Y);
        icon.Raw(p.b);
    }
    recs.push_back(icon);

    // Bytes 0 and 1 are printable and outline. The style is at 4 and the font at 40. The text
    // length at 132 is 10: three 3-byte characters plus a NUL.
    Rec art(11, 156);
    art.fixed.U8(0, 1), art.fixed.U8(1, 1);
    art.fixed.I32(4, 3), art.fixed.I32(8, 2000), art.fixed.I32(12, 2500), art.fixed.I32(16, 1800);
    art.fixed.I32(20, 900), art.fixed.I32(24, 10), art.fixed.I32(28, 0xFF0000), art.fixed.I32(32, 15);
    art.fixed.I32(36, 12);
    art.fixed.Font(40, MakeFont(600, u"Arial"));
    art.fixed.I32(132, 10);
    art.Text("艺术字");
    recs.push_back(art);

    // Bytes 0 to 2 are printable, inverse and secondFlag. The shown text lives in a fixed slot at
    // 128, and the definition length at 228 covers the tail.
    Rec serial(12, 252);
    serial.fixed.U8(0, 1), serial.fixed.U8(1, 1), serial.fixed.U8(2, 1);
    serial.fixed.I32(4, 3000), serial.fixed.I32(8, 3000), serial.fixed.I32(12, 700),
        serial.fixed.I32(16, 250);
    serial.fixed.I32(24, 0x123456), serial.fixed.I32(28, -1);
    serial.fixed.Font(36, MakeFont(250));
    serial.fixed.Str(128, "0001");
    serial.fixed.I32(228, 12);
    serial.Text("{\"Start\":1}");
    recs.push_back(serial);

    // Grid: the rows-follow-data flag is at 20, rows at 24, line width 28, dash style 32, colour
    // 36, font 44, data source 136 and column text length 188.
    Rec grid(13, 212);
    grid.fixed.U8(0, 1);
    grid.fixed.I32(4, 200), grid.fixed.I32(8, 1500), grid.fixed.I32(12, 3000), grid.fixed.I32(16, 500);
    grid.fixed.I32(20, 1), grid.fixed.I32(24, 3), grid.fixed.I32(28, 10), grid.fixed.I32(32, 0);
    grid.fixed.I32(36, 0x444444);
    grid.fixed.Font(44, MakeFont(200));
    grid.fixed.Str(136, "items");
    grid.fixed.I32(188, static_cast<int32_t>(std::strlen(kColumnsJson) + 1));
    grid.Text(kColumnsJson);
    recs.push_back(grid);

    // Version 7. The first blob lists the field names photo, name, price and sku in element order;
    // the second is the paper's RFID text.
    return Assemble(7, PaperFields{}, "[ \"photo\", \"name\", \"price\", \"sku\" ]\n", "{\"Type\":1}",
                    std::move(recs));
}

// Only the regenerated sizes of elements 10 and 11, the two 1-D codes, come from the model; every
// other expected byte is written by hand.
std::vector<uint8_t> GoldenFromModel() {
    DPaper paper;
    DElementMap map;
    EveryKindLabel(paper, map);
    auto* code = dynamic_cast<DBarcode*>(map.at(10).get());
    auto* bound = dynamic_cast<DBarcode*>(map.at(11).get());
    return GoldenEveryKind(code->width, code->height, bound->width, bound->height);
}

// A version-6 label: a single-line text whose content is its format, a
// multi-line text, a 1-D code and a 2-D code with a logo.
std::vector<uint8_t> GoldenVersion6() {
    // Version 6 records are smaller: 212 bytes for text, 260 for a 1-D code and 172 for a QR code.
    // Their contents are counted byte runs without a NUL.
    std::vector<Rec> recs;
    Rec text(7, 212);
    // Byte 4 set means single-line, and byte 1 set makes the content serve as the format, as the
    // decode test checks.
    text.fixed.U8(0, 1), text.fixed.U8(1, 1), text.fixed.U8(2, 1), text.fixed.U8(4, 1);
    text.fixed.I32(8, 11), text.fixed.I32(12, 22), text.fixed.I32(16, 2000), text.fixed.I32(20, 300);
    text.fixed.I32(24, 90), text.fixed.I32(28, 0x0000FF), text.fixed.I32(32, 0xFFFFFF), text.fixed.I32(36, 2);
    text.fixed.Font(44, MakeFont(300));
    text.fixed.Str(136, "batch");
    text.fixed.I32(188, 11);  // "批号:{0}" without a NUL
    // 193 holds 7 rather than 1, so the reader must turn a nonzero byte into a 0-or-1 flag, as
    // DecodesVersion6Records checks through formInput.
    text.fixed.U8(192, 1), text.fixed.U8(193, 7), text.fixed.U8(194, 1);
    // Ten content bytes with no terminator; together with the '!' below they make up the 11 stated
    // at 188.
    text.Raw({0xE6, 0x89, 0xB9, 0xE5, 0x8F, 0xB7, ':', '{', '0', '}'});
    text.tail.push_back('!');  // 11 bytes in all
    recs.push_back(text);

    // Field 40 is set to 1 here and read back as autoSize 1, while the single-line record above
    // leaves it 0.
    Rec multi(7, 212);  // byte 4 = 0: multi-line
    multi.fixed.U8(0, 1), multi.fixed.U8(3, 1);
    multi.fixed.I32(8, 0), multi.fixed.I32(16, 2500), multi.fixed.I32(20, 900), multi.fixed.I32(40, 1);
    multi.fixed.Font(44, MakeFont(250));
    multi.fixed.I32(188, 4);
    // The newline is kept in the content, giving "a\nbc".
    multi.Raw({'a', '\n', 'b', 'c'});
    recs.push_back(multi);

    Rec code(8, 260);
    // Show text (+2), check digit (+4) and graphic (+6) off; +1 is never read.
    code.fixed.U8(0, 1), code.fixed.U8(1, 1), code.fixed.U8(3, 1), code.fixed.U8(5, 1), code.fixed.U8(7, 1);
    // The 9999 size is a placeholder the reader discards; DecodesVersion6Records checks that the
    // width is regenerated.
    code.fixed.I32(8, 100), code.fixed.I32(12, 200), code.fixed.I32(16, 9999), code.fixed.I32(20, 9999);
    code.fixed.I32(24, 2), code.fixed.I32(28, 1000), code.fixed.I32(36, 1);
    // In version 6 the wide ratio float is at 40, where version 7 keeps it at 44.
    code.fixed.F32(40, 3.0f);
    code.fixed.Font(44, MakeFont(10, u"Arial"));
    code.fixed.Str(136, "Code 128"), code.fixed.Str(186, "sku");
    // Content length 5 with no NUL; the tail is exactly "A1234".
    code.fixed.I32(236, 5);
    code.fixed.U8(240, 1), code.fixed.U8(241, 1);
    code.Raw({'A', '1', '2', '3', '4'});
    recs.push_back(code);

    std::vector<uint8_t> png = PngOf(*SmallPicture());
    Rec qr(9, 172);
    qr.fixed.U8(0, 1), qr.fixed.U8(3, 1);
    // A size of 1x1 that the reader regenerates. The content length is at 144, the logo length at
    // 148 and a flag at 152.
    qr.fixed.I32(4, 3000), qr.fixed.I32(8, 100), qr.fixed.I32(12, 1), qr.fixed.I32(16, 1);
    qr.fixed.I32(24, 3), qr.fixed.I32(28, 3), qr.fixed.I32(32, 1), qr.fixed.I32(40, -1);
    qr.fixed.Str(44, "QR Code");
    qr.fixed.I32(144, 5);
    qr.fixed.I32(148, static_cast<int32_t>(png.size()));
    qr.fixed.U8(152, 1);
    qr.Raw({'H', 'E', 'L', 'L', 'O'});
    qr.Raw(png);
    recs.push_back(qr);

    // Only the language differs from the defaults. Both blobs are empty, so the record table
    // starts right after the header at 208.
    PaperFields p;
    p.language = "ZPL";
    return Assemble(6, p, "", "", std::move(recs));
}

// Installs a sink that collects every codec message and puts the previous sink back when it goes
// out of scope. Each bad-header case declares its own, so it starts with no messages.
struct SinkCapture {
    std::vector<std::u16string> messages;
    VMQMessageSink previous;
    SinkCapture() {
        // The lambda captures this, so the object must stay where it is while the sink is
        // installed.
        previous = SetVMQMessageSink([this](const std::u16string& m) { messages.push_back(m); });
    }
    ~SinkCapture() { SetVMQMessageSink(previous); }
};

template <class T>
T& At(DElementMap& map, int id) {
    // Throws rather than returning null, so a wrong class at an id fails the test instead of
    // crashing on a null reference.
    T* e = dynamic_cast<T*>(map.at(id).get());
    if (e == nullptr) throw std::runtime_error("element of another class");
    return *e;
}

// Offset of the first record: its table entry follows the header and blobs.
size_t FirstRecord(const std::vector<uint8_t>& image) {
    auto u32 = [&image](size_t off) {
        uint32_t v;
        // at() throws on a short image rather than reading past it.
        std::memcpy(&v, &image.at(off), 4);
        return v;
    };
    return u32(208 + u32(176) + u32(188));
}

// The folder name joins the random seed and the test name, so tests do not share files. Any folder
// left by an earlier run is removed first.
std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("vmqcodec-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

// ------------------------------------------------------------ writing

TEST(VMQCodec, EncodesEveryKindByteExact) {
    DPaper paper;
    DElementMap map;
    EveryKindLabel(paper, map);
    ASSERT_EQ(map.size(), 16u);
    // Pre-filled so the test sees the encoder replace the output rather than append to it.
    std::vector<uint8_t> out = {1, 2, 3};
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    std::vector<uint8_t> golden = GoldenFromModel();
    ASSERT_EQ(out.size(), golden.size());
    // Stops at the first differing byte and reports its offset, which points to the field at
    // fault.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], golden[i]) << "first difference at byte " << i;
}

TEST(VMQCodec, EncodeThenDecodeThenEncodeIsIdentical) {
    DPaper paper;
    DElementMap map;
    EveryKindLabel(paper, map);
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(EncodeVMQ(paper, map, first));

    DPaper loaded;
    DElementMap back;
    // The decoder adds every bitmap and path it creates to these lists, so their sizes count the
    // pictures and icons it rebuilt.
    std::list<std::shared_ptr<Gdiplus::Bitmap>> bitmaps;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> paths;
    ASSERT_TRUE(DecodeVMQ(first.data(), first.size(), &loaded, &back, &bitmaps, &paths, true));
    EXPECT_EQ(back.size(), 16u);
    EXPECT_EQ(bitmaps.size(), 2u);  // the picture and the 2-D logo
    EXPECT_EQ(paths.size(), 1u);
    ASSERT_TRUE(EncodeVMQ(loaded, back, second));
    // Writing what was read must give the same bytes, so every field the writer stores is also
    // read back.
    EXPECT_EQ(first, second);
}

// Every row of the kinds table is stored: an element of each kind, written
// alone, is one record of the row's file code and reads back as its kind. A
// kind with a row but no record of its own would be left out of every save.
TEST(VMQCodec, EveryKindIsStoredAsItsRecordAndReadBack) {
    // One pass per row of the kinds table, each with its own paper and map.
    for (const DElementKind& kind : ElementKinds()) {
        SCOPED_TRACE(kind.className);
        DPaper paper;
        FillPaper(paper);
        DElementMap map;
        auto e = CreateElement(&paper, kind.type);
        ASSERT_NE(e, nullptr);
        // Codes stay only with content or a field; an icon only with points.
        if (const DElementBinding b = BindingOf(*e); b.defaultContent != nullptr) *b.dataSource = u"field";
        // An icon with no path would be dropped on reading, so it is given the three test points
        // first.
        if (auto* icon = dynamic_cast<DPath*>(e.get()))
            icon->path = std::make_shared<Gdiplus::GraphicsPath>(kIconPoints.data(), kIconTypes.data(), 3,
                                                                 Gdiplus::FillModeAlternate);
        map[e->id] = std::move(e);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeVMQ(paper, map, bytes));
        vmq::Image img;
        // The raw records are parsed directly so that the record type written is checked, and not
        // only the element class after decoding.
        ASSERT_EQ(vmq::ParseImage(bytes.data(), bytes.size(), img), vmq::ParseStatus::Ok);
        ASSERT_EQ(img.records.size(), 1u);
        EXPECT_EQ(static_cast<int>(img.records[0].type), kind.fileCode);
        DPaper loaded;
        DElementMap back;
        ASSERT_TRUE(DecodeVMQ(bytes.data(), bytes.size(), &loaded, &back, nullptr, nullptr, true));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back.begin()->second->type, kind.type);
    }
}

// The unbound text sets format, serial factor and input fields that the writer must leave out.
TEST(VMQCodec, WritesOnlyWhatTheReaderNeeds) {
    // Rows: an element the writer must leave parts out of, and the record bytes
    // that prove it. Offsets are within the text record (at 216 with no blobs).
    DPaper paper;
    DElementMap map;
    auto* unbound = Add<DLabel>(paper, map, kElementMultiLine);
    unbound->format = u"{0}!";
    unbound->formatType = 1;
    unbound->serialFactor = 1;
    unbound->serialFactorId = u"S";
    unbound->inputType = 1;
    unbound->inputDefinition = u"a|b";
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    // With no blobs and one record, this is 216.
    size_t o = FirstRecord(out);
    // 496 is the fixed part alone, so the tail is empty.
    ASSERT_EQ(out.size(), o + 496) << "no content, format or input definition";
    EXPECT_EQ(out[o + 5], 0) << "serial factor only for bound texts";
    EXPECT_EQ(out[o + 186], 0);
    EXPECT_EQ(out[o + 296], 0) << "format type 0 without a stored format";
    EXPECT_EQ(out[o + 298], 0);

    // A bound multi-line text keeps its format but never an input definition;
    // a bound text with an empty format stores format type 0.
    unbound->dataSource = u"f";
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    o = FirstRecord(out);
    EXPECT_EQ(out[o + 5], 1);
    EXPECT_EQ(out[o + 292], 5);
    EXPECT_EQ(out[o + 296], 1);
    EXPECT_EQ(out[o + 298], 0);
    EXPECT_EQ(out[o + 300], 0);
    // With the format emptied, both its length and its type go back to 0.
    unbound->format.clear();
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    o = FirstRecord(out);
    EXPECT_EQ(out[o + 292], 0);
    EXPECT_EQ(out[o + 296], 0);
}

// The text record starts at 224, which is 208 for the header plus two 8-byte table entries. Its
// font is at +44, and the code record that follows has its font at +48.
TEST(VMQCodec, NegativeFontHeightIsStoredAsGdiTextHeight) {
    DPaper paper;
    DElementMap map;
    auto* text = Add<DLabel>(paper, map, kElementSingleLine);
    text->font = MakeFont(-300, u"Arial");
    auto* code = Add<DBarcode>(paper, map, kElementBarcode);
    code->font.lfHeight = -12;
    code->defaultContent = u"1";
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    int32_t textHeight, codeHeight;
    std::memcpy(&textHeight, &out[224 + 44], 4);
    std::memcpy(&codeHeight, &out[224 + 496 + 48], 4);
    // A negative height is written as the positive value GdiTextHeight measures, which is larger
    // than 300; the model's own font is not changed.
    EXPECT_EQ(textHeight, Gdiplus::GdiTextHeight(MakeFont(-300, u"Arial")));
    EXPECT_GT(textHeight, 300);
    EXPECT_EQ(codeHeight, -12) << "a 1-D code's font is stored unchanged";
    EXPECT_EQ(text->font.lfHeight, -300) << "the element keeps its font";
}

// The id slot runs from 72 to 121: 49 bytes and a NUL. 48 'a' plus a 3-byte character make 51, so
// the whole character is dropped and 48 bytes remain rather than a broken one. The language keeps
// 49 of its 60.
TEST(VMQCodec, CutsFixedTextAtCharacterBoundary) {
    DPaper paper;
    paper.id = std::u16string(48, u'a') + u"标";  // 48 + 3 bytes: the character does not fit in 49
    paper.language = std::u16string(60, u'L');
    DElementMap map;
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[72])), std::string(48, 'a'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[122])), std::string(49, 'L'));
}

TEST(VMQCodec, RefusesToDropAPartThatCannotBeEncoded) {
    // Rows: which part holds a bitmap that the PNG encoder refuses.
    for (bool asLogo : {false, true}) {
        DPaper paper;
        DElementMap map;
        // A zero-size bitmap the PNG encoder refuses; each row places it as either a picture or a
        // logo.
        auto broken = std::make_shared<Gdiplus::Bitmap>(0, 0, Gdiplus::PixelFormat24bppRGB);
        if (asLogo) {
            auto* qr = Add<DBarcode2D>(paper, map, kElementBarcode2D);
            qr->symbology = u"QR Code";
            qr->defaultContent = u"x";
            qr->logo = broken;
        } else {
            Add<DImage>(paper, map, kElementImage)->bitmap = broken;
        }
        // A one-byte sentinel shows that a failed encode leaves the output as it was.
        std::vector<uint8_t> out = {42};
        EXPECT_FALSE(EncodeVMQ(paper, map, out)) << (asLogo ? "logo" : "picture");
        EXPECT_EQ(out, std::vector<uint8_t>{42}) << "output untouched on failure";
    }
}

// With no elements and no RFID text, the image is the bare 208-byte header with count and RFID
// length both 0.
TEST(VMQCodec, EmptyLabelWithoutRfid) {
    DPaper paper;
    paper.labelWidth = 100;
    DElementMap map;
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    ASSERT_EQ(out.size(), 208u);
    EXPECT_EQ(out[172], 0);
    EXPECT_EQ(out[188], 0) << "RFID length";

    DPaper target;
    // Pre-set RFID text shows that loading replaces it even when the file has none.
    target.rfidJson = "{\"old\":1}";
    DElementMap back;
    ASSERT_TRUE(DecodeVMQ(out, &target, &back, true));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(target.rfidJson.empty()) << "loading the paper clears its RFID text";
    EXPECT_EQ(target.labelWidth, 100);
}

// ------------------------------------------------------------ reading

TEST(VMQCodec, DecodesTheGoldenImage) {
    std::vector<uint8_t> golden = GoldenFromModel();
    DPaper paper;
    // Ids are taken from the paper's counter, so 16 records become 41 to 56 in file order: the box
    // is 43, the table 45 and the grid 56.
    paper.nextId = 40;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(golden, &paper, &map, true));
    ASSERT_EQ(map.size(), 16u);
    EXPECT_EQ(map.begin()->first, 41) << "ids come from the paper's counter";
    EXPECT_EQ(paper.id, u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(paper.cornerRadius, 150);
    EXPECT_EQ(paper.texture, 1);
    EXPECT_EQ(paper.offsetVertical, -5);
    EXPECT_EQ(paper.rfidJson, "{\"Type\":1}");

    EXPECT_EQ(At<DBox>(map, 43).printable, 0);
    EXPECT_EQ(At<DBox>(map, 43).angle, 270);
    auto& table = At<DTable>(map, 45);
    EXPECT_EQ(table.cells[0][0].colSpan, 2);
    EXPECT_EQ(table.cells[0][1].merged, 1);
    EXPECT_EQ(table.lineWidth, 30);
    EXPECT_EQ(table.dashStyle, 1);
    auto& picture = At<DImage>(map, 46);
    ASSERT_TRUE(picture.bitmap);
    Gdiplus::Color c;
    picture.bitmap->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(0, 255, 0).GetValue());

    auto& name = At<DLabelSingleline>(map, 48);
    EXPECT_EQ(name.serialFactorName, u"流水一");
    EXPECT_EQ(name.inputType, 2);
    EXPECT_EQ(name.inputDefinition, u"yyyy-MM-dd");
    auto& price = At<DLabelMultiline>(map, 49);
    EXPECT_EQ(price.defaultContent, u"12.5");
    // Shows that {"name"} takes the name element's default from the sample record while {0} takes
    // the price's own default.
    EXPECT_EQ(price.content, u"单价:12.5元 (张三)") << "formatted with the sample record";
    EXPECT_EQ(price.lineHeight, 150);

    auto& code = At<DBarcode>(map, 50);
    EXPECT_TRUE(code.HasSymbol());
    EXPECT_EQ(code.wideRatio, 2.5f);
    auto& bound = At<DBarcode>(map, 51);
    EXPECT_EQ(bound.dataSource, u"sku") << "a bound code without content is kept";
    EXPECT_TRUE(bound.defaultContent.empty());
    auto& qr = At<DBarcode2D>(map, 52);
    EXPECT_TRUE(qr.HasSymbol());
    EXPECT_TRUE(qr.logo);
    auto& icon = At<DPath>(map, 53);
    ASSERT_TRUE(icon.path);
    EXPECT_EQ(icon.path->GetPointCount(), 3);
    EXPECT_EQ(At<DWordArt>(map, 54).text, u"艺术字");
    EXPECT_EQ(At<DVariable>(map, 55).definition, "{\"Start\":1}");
    auto& grid = At<DGrid>(map, 56);
    ASSERT_EQ(grid.columns.size(), 1u);
    EXPECT_EQ(grid.columns[0]->name, u"货号");
    EXPECT_EQ(grid.rows, 3);
}

// Reads the version 6 golden image, checks each field, then saves it again to confirm it becomes a
// stable version 7 image.
TEST(VMQCodec, DecodesVersion6Records) {
    std::vector<uint8_t> image = GoldenVersion6();
    DPaper paper;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
    EXPECT_EQ(paper.language, u"ZPL");
    ASSERT_EQ(map.size(), 4u);

    auto& text = At<DLabelSingleline>(map, 1);
    EXPECT_EQ(text.defaultContent, u"批号:{0}!");
    EXPECT_EQ(text.content, u"批号:{0}!") << "version 6 shows the content as it is";
    EXPECT_EQ(text.format, u"批号:{0}!") << "byte 1 makes the content the format";
    EXPECT_EQ(text.formatType, 0);
    EXPECT_EQ(text.inverse, 1);
    EXPECT_EQ(text.autoSize, 0);
    EXPECT_EQ(text.fillBox, 1);
    EXPECT_EQ(text.formInput, 1) << "stored as 0 or 1";
    EXPECT_EQ(text.keyField, 1);
    EXPECT_EQ(text.hAlign, 2);
    EXPECT_EQ(text.angle, 90);
    EXPECT_EQ(text.height, 300);
    auto& multi = At<DLabelMultiline>(map, 2);
    EXPECT_EQ(multi.autoSize, 1);
    EXPECT_EQ(multi.content, u"a\nbc");

    auto& code = At<DBarcode>(map, 3);
    EXPECT_EQ(code.content, u"A1234");
    EXPECT_EQ(code.dataSource, u"sku");
    EXPECT_FALSE(code.showText) << "byte 1 is not read; byte 2 is";
    EXPECT_TRUE(code.textOnTop);
    EXPECT_FALSE(code.autoCheckDigit);
    EXPECT_TRUE(code.showStars);
    EXPECT_FALSE(code.printAsGraphic);
    EXPECT_TRUE(code.customFont);
    EXPECT_TRUE(code.formInput);
    EXPECT_EQ(code.wideRatio, 3.0f);
    EXPECT_TRUE(code.HasSymbol());
    EXPECT_NE(code.width, 9999) << "the size is regenerated";

    auto& qr = At<DBarcode2D>(map, 4);
    EXPECT_EQ(qr.defaultContent, u"HELLO");
    EXPECT_EQ(qr.content, u"HELLO");
    EXPECT_TRUE(qr.HasSymbol());
    EXPECT_TRUE(qr.qrAutoExtend);
    EXPECT_FALSE(qr.fixedSize);
    EXPECT_TRUE(qr.formInput);
    ASSERT_TRUE(qr.logo);
    EXPECT_EQ(qr.logo->GetWidth(), 2u);

    // Saved again, the label is version 7 and reads back the same.
    std::vector<uint8_t> v7, again;
    ASSERT_TRUE(EncodeVMQ(paper, map, v7));
    // The version byte at 8 is 7 whatever version was read.
    EXPECT_EQ(v7[8], 7);
    DPaper paper2;
    DElementMap map2;
    ASSERT_TRUE(DecodeVMQ(v7, &paper2, &map2, true));
    ASSERT_TRUE(EncodeVMQ(paper2, map2, again));
    // Version 6 input converted once is stable: a second save gives the same bytes.
    EXPECT_EQ(v7, again);
}

TEST(VMQCodec, RefusesBadHeadersWithTheirMessage) {
    // Each case damages a copy of the version 6 image. A rejected image must give exactly one
    // message and leave the paper and the map as they were.
    const std::vector<uint8_t> good = GoldenVersion6();
    struct Case {
        const char* why;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char16_t* message;  // null: accepted
    };
    const Case cases[] = {
        {"too short for the magic", [](auto& b) { b.resize(2); }, u"标签文件已损坏！"},
        {"wrong magic", [](auto& b) { b[1] = 'X'; }, u"标签文件已损坏！"},
        {"total length one more than the buffer", [](auto& b) { b[4] += 1; }, u"标签文件已损坏！"},
        {"buffer one byte longer", [](auto& b) { b.push_back(0); }, u"标签文件已损坏！"},
        {"shorter than the header", [](auto& b) { b.resize(100), b[4] = 100, b[5] = b[6] = b[7] = 0; },
         u"标签文件已损坏！"},
        {"record past the end", [](auto& b) { b[208] = 0xF0, b[209] = 0xFF; }, u"标签文件已损坏！"},
        {"version 5", [](auto& b) { b[8] = 5; }, u"标签版本不兼容！"},
        {"fourth magic byte is free", [](auto& b) { b[3] = 'X'; }, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        SinkCapture sink;
        DPaper paper;
        paper.labelWidth = 77;
        DElementMap map;
        // The pre-existing element and the width of 77 let the checks below see that a rejected
        // image changed nothing.
        map[99] = CreateElement(&paper, kElementLine);
        bool ok = DecodeVMQ(bytes, &paper, &map, true);
        if (c.message == nullptr) {
            EXPECT_TRUE(ok) << c.why;
            EXPECT_TRUE(sink.messages.empty()) << c.why;
            continue;
        }
        EXPECT_FALSE(ok) << c.why;
        ASSERT_EQ(sink.messages.size(), 1u) << c.why;
        EXPECT_EQ(sink.messages[0], c.message) << c.why;
        EXPECT_EQ(paper.labelWidth, 77) << c.why;
        EXPECT_EQ(map.size(), 1u) << c.why;
    }
}

// A version 8 image is read with the version 7 layouts and still yields all 16 elements.
TEST(VMQCodec, Version8IsReadWithVersion7Layouts) {
    std::vector<uint8_t> image = GoldenFromModel();
    image[8] = 8;
    DPaper paper;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
    EXPECT_EQ(map.size(), 16u);
}

TEST(VMQCodec, HostileCountsAreCappedOrClamped) {
    // A grid claiming a million rows on a 4000-unit label and a table whose
    // spans reach past its last row and column.
    Rec grid(13, 212);
    grid.fixed.I32(16, 500);      // row height
    grid.fixed.I32(24, 1000000);  // rows
    Rec table(5, 60);
    table.fixed.I32(16, 2), table.fixed.I32(20, 2);
    for (int i = 0; i < 4; ++i) table.AppendI32(100);
    // Span pairs per cell. Each is clamped to the table: (5,9) at the first cell becomes (2,2),
    // while (1,-3) and (1000,1) become (1,1).
    const std::pair<int, int> spans[] = {{5, 9}, {1, 1}, {1, -3}, {1000, 1}};
    for (auto [rs, cs] : spans) {
        table.AppendI32(rs), table.AppendI32(cs), table.AppendI32(0);
    }
    std::vector<uint8_t> image = Assemble(7, PaperFields{}, "", "", {grid, table});
    DPaper paper;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
    // The row count is capped at the label height over the row height: 4000 / 500 = 8.
    EXPECT_EQ(At<DGrid>(map, 1).rows, 8) << "4000 / 500 rows fit the label";
    EXPECT_EQ(At<DGrid>(map, 1).printable, 1) << "a grid always reads back printable";
    auto& t = At<DTable>(map, 2);
    EXPECT_EQ(t.cells[0][0], (TableCell{2, 2, 0}));
    EXPECT_EQ(t.cells[1][0], (TableCell{1, 1, 0}));
    EXPECT_EQ(t.cells[1][1], (TableCell{1, 1, 0}));
}

// Each field holds a value outside the model's range, and the checks below give the bound it is
// clamped to.
TEST(VMQCodec, DamagedValuesAreKeptInsideTheModelsLimits) {
    // Values no designer label holds, which the model would overflow on.
    Rec code(8, 644);
    code.fixed.I32(28, 0x7FFFFFFF);  // narrow width
    code.fixed.I32(32, 0x7FFFFFFF);  // bar height
    // A NaN wide ratio is read back as 2.0, the default.
    code.fixed.F32(44, NAN);
    code.fixed.Str(140, "Code 128");
    code.fixed.I32(440, 3);
    code.fixed.I32(460, -0x7FFFFFFF);  // quiet zone
    code.Text("12");
    Rec qr(9, 460);
    // Magnification X 0x40000000 becomes 100, Y -5 becomes 1, level 99 becomes 3 and mask 1000
    // becomes 7.
    qr.fixed.I32(28, 0x40000000), qr.fixed.I32(32, -5), qr.fixed.I32(36, 99), qr.fixed.I32(44, 1000);
    qr.fixed.Str(48, "QR Code");
    qr.fixed.I32(248, 3);
    qr.fixed.I32(272, 0x7FFFFFFF);
    qr.Text("ab");
    Rec text(7, 496);
    text.fixed.Font(44, MakeFont(-0x7FFFFFFF, u"Arial"));
    PaperFields p;
    // Read back as 2400.
    p.dpi = 0x7FFFFFFF;
    std::vector<uint8_t> image = Assemble(7, p, "", "", {code, qr, text});
    DPaper paper;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
    EXPECT_EQ(paper.dpi, 2400);
    auto& c = At<DBarcode>(map, 1);
    EXPECT_EQ(c.narrowWidth, 255);
    EXPECT_EQ(c.symbolHeight, 1000000);
    EXPECT_EQ(c.wideRatio, 2.0f);
    EXPECT_EQ(c.quietZone, 0);
    auto& q = At<DBarcode2D>(map, 2);
    EXPECT_EQ(q.magnificationX, 100);
    EXPECT_EQ(q.magnificationY, 1);
    EXPECT_EQ(q.qrLevel, 3);
    EXPECT_EQ(q.qrMask, 7);
    EXPECT_EQ(q.quietZone, 100000);
    EXPECT_EQ(At<DLabel>(map, 3).font.lfHeight, -100000);

    // Saved, the negative height is measured from the clamped one.
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    DPaper paper2;
    DElementMap map2;
    ASSERT_TRUE(DecodeVMQ(out, &paper2, &map2, true));
    int stored = dynamic_cast<DLabel&>(*map2.rbegin()->second).font.lfHeight;
    EXPECT_GT(stored, 0);
    EXPECT_LE(stored, 100000);
}

// In version 6 the reader cuts each counted run at its first NUL, so the bytes after it are lost.
TEST(VMQCodec, Version6ContentEndsAtItsFirstNul) {
    // A version-6 content is a counted byte run; a saved text ends at a NUL.
    Rec text(7, 212);
    text.fixed.U8(4, 1);
    text.fixed.Font(44, MakeFont(300));
    text.fixed.I32(188, 4);
    // Four bytes are stated but the content read is "ab"; the 'c' after the NUL is dropped.
    text.Raw({'a', 'b', 0, 'c'});
    Rec code(8, 260);
    code.fixed.Str(136, "Code 128");
    code.fixed.I32(236, 2);
    // The code's content is empty before its NUL and it has no data source, so the whole element
    // is dropped.
    code.Raw({0, '1'});
    std::vector<uint8_t> image = Assemble(6, PaperFields{}, "", "", {text, code});
    DPaper paper;
    DElementMap map;
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
    ASSERT_EQ(map.size(), 1u) << "an unbound code whose content is empty before its NUL is dropped";
    EXPECT_EQ(At<DLabel>(map, 1).defaultContent, u"ab");
}

TEST(VMQCodec, IconWhosePointsMakeNoPathIsDropped) {
    Rec icon(10, 56);
    icon.fixed.I32(12, 400), icon.fixed.I32(16, 400), icon.fixed.I32(32, 2);
    // The second point has type 2, so the points make no valid path; the icon is dropped and no
    // path is added to the list.
    for (uint8_t type : {0, 2}) {  // 2 is no point type
        Bytes pt(12);
        pt.U8(0, type);
        pt.F32(4, 1.0f);
        icon.Raw(pt.b);
    }
    std::vector<uint8_t> image = Assemble(7, PaperFields{}, "", "", {icon});
    DPaper paper;
    DElementMap map;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> paths;
    ASSERT_TRUE(DecodeVMQ(image.data(), image.size(), &paper, &map, nullptr, &paths, true));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(paths.empty());
}

TEST(VMQCodec, CodesWithoutContentStayOnlyWhenBound) {
    // Rows: 1-D or 2-D, bound or not; the record has no content.
    for (int code : {8, 9}) {
        for (bool bound : {false, true}) {
            Rec r(code, code == 8 ? 644 : 460);
            r.fixed.Str(code == 8 ? 140 : 48, code == 8 ? "Code 128" : "QR Code");
            if (bound) r.fixed.Str(code == 8 ? 190 : 98, "sku");
            std::vector<uint8_t> image = Assemble(7, PaperFields{}, "", "", {r});
            DPaper paper;
            DElementMap map;
            ASSERT_TRUE(DecodeVMQ(image, &paper, &map, true));
            EXPECT_EQ(map.size(), bound ? 1u : 0u) << "code " << code << (bound ? " bound" : " unbound");
        }
    }
}

// Two texts bind field f with different defaults. The field list names f once per element, and the
// formatted text takes the later value.
TEST(VMQCodec, SameFieldTwiceListedTwiceSampleTakesTheLater) {
    DPaper paper;
    DElementMap map;
    for (const char16_t* value : {u"first", u"second"}) {
        auto* t = Add<DLabel>(paper, map, kElementSingleLine);
        t->dataSource = u"f";
        t->defaultContent = value;
    }
    auto* shown = Add<DLabel>(paper, map, kElementSingleLine);
    shown->dataSource = u"g";
    shown->defaultContent = u"x";
    shown->format = u"{\"f\"}";
    std::vector<uint8_t> out;
    ASSERT_TRUE(EncodeVMQ(paper, map, out));
    // With no second blob, the field list starts right after the header at 208.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[208])), "[ \"f\", \"f\", \"g\" ]\n");
    DElementMap back;
    // Decoded into a fresh map without the load flag, so the paper is not reset.
    ASSERT_TRUE(DecodeVMQ(out, &paper, &back, false));
    EXPECT_EQ(dynamic_cast<DLabel*>(back.rbegin()->second.get())->content, u"second");
}

TEST(VMQCodec, PasteKeepsTheElementsAlreadyThere) {
    DPaper paper;
    DElementMap map;
    Add<DLine>(paper, map, kElementLine);
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeVMQ(paper, map, image));
    // The counter is behind the ids already in the map. Each paste must still pick unused ids, so
    // the first line survives and the map grows to 3.
    paper.nextId = 0;  // a counter that lags behind the map must not overwrite
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, false));
    ASSERT_TRUE(DecodeVMQ(image, &paper, &map, false));
    EXPECT_EQ(map.size(), 3u);
}

// ------------------------------------------------------------ label id helpers

TEST(VMQCodec, CopyLabelFileChangesOnlyTheId) {
    // Copies the golden image through the id helpers and checks that the copy differs only in the
    // id slot and that its id is a new GUID.
    auto dir = TempDir();
    std::vector<uint8_t> image = GoldenFromModel();
    std::string src = (dir / "a.vmq").string(), dst = (dir / "b.vmq").string();
    ASSERT_TRUE(win::WriteFileAtomic(src, image.data(), image.size()));
    ASSERT_TRUE(CopyLabelFileWithNewId(src, dst));
    std::vector<uint8_t> copy;
    ASSERT_TRUE(win::ReadWholeFile(dst, copy));
    ASSERT_EQ(copy.size(), image.size());
    for (size_t i = 0; i < copy.size(); ++i) {
        // Bytes 72 to 121 hold the id; every other byte must match the source.
        if (i < 72 || i >= 122) ASSERT_EQ(copy[i], image[i]) << "byte " << i;
    }
    std::u16string oldId, newId;
    ASSERT_TRUE(ReadLabelIdFromFile(src, oldId));
    ASSERT_TRUE(ReadLabelIdFromFile(dst, newId));
    EXPECT_EQ(oldId, u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(newId.size(), 36u);
    EXPECT_TRUE(IsGuidString(newId));
    EXPECT_NE(newId, oldId);
    std::filesystem::remove_all(dir);
}

// The id check reads the header only: a large file costs no memory, and the length the header
// states is compared with the file system's.
TEST(VMQCodec, LabelIdIsReadFromTheHeaderAlone) {
    // The header states 256 MiB and the file is extended to that length without writing data, so a
    // reader that loads the whole file would show a large jump in peak memory.
    auto dir = TempDir();
    std::vector<uint8_t> image = GoldenFromModel();
    constexpr uint32_t kBig = 256u << 20;  // sparse: no disk, but 256 MiB to whoever reads it whole
    image[4] = kBig & 0xFF, image[5] = (kBig >> 8) & 0xFF, image[6] = (kBig >> 16) & 0xFF,
    image[7] = kBig >> 24;
    const std::string big = (dir / "big.vmq").string();
    ASSERT_TRUE(win::WriteFileAtomic(big, image.data(), image.size()));
    ASSERT_EQ(truncate(big.c_str(), kBig), 0);

    // ru_maxrss counts KiB, so the 32 * 1024 bound below is 32 MiB.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::u16string id;
    ASSERT_TRUE(ReadLabelIdFromFile(big, id));
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(id, u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "peak RSS grew by this many KiB";

    // One byte short of what the header states, or one byte past it: not a label.
    for (off_t size : {off_t{kBig} - 1, off_t{kBig} + 1}) {
        ASSERT_EQ(truncate(big.c_str(), size), 0);
        std::u16string kept = u"unchanged";
        EXPECT_FALSE(ReadLabelIdFromFile(big, kept)) << size;
        EXPECT_EQ(kept, u"unchanged");
    }
    EXPECT_FALSE(ReadLabelIdFromFile(dir.string(), id)) << "a folder";
    std::filesystem::remove_all(dir);
}

// Covers a damaged source, a missing source, a missing destination folder and an existing
// destination. None of them may change dst.vmq or leave an extra file.
TEST(VMQCodec, FailedCopyLeavesTheDestinationAlone) {
    auto dir = TempDir();
    std::string damaged = (dir / "bad.vmq").string(), dst = (dir / "dst.vmq").string();
    std::vector<uint8_t> image = GoldenVersion6();
    // Dropping the last byte leaves the total length at 4 one higher than the file.
    image.pop_back();  // total length no longer matches
    ASSERT_TRUE(win::WriteFileAtomic(damaged, image.data(), image.size()));
    ASSERT_TRUE(win::WriteFileAtomic(dst, "old", 3));
    EXPECT_FALSE(CopyLabelFileWithNewId(damaged, dst));
    EXPECT_FALSE(CopyLabelFileWithNewId((dir / "missing.vmq").string(), dst));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(win::ReadWholeFile(dst, kept));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");

    std::string good = (dir / "good.vmq").string();
    image = GoldenVersion6();
    ASSERT_TRUE(win::WriteFileAtomic(good, image.data(), image.size()));
    EXPECT_FALSE(CopyLabelFileWithNewId(good, (dir / "no-such-folder" / "x.vmq").string()));
    // A valid copy never replaces a file that is already there.
    EXPECT_FALSE(CopyLabelFileWithNewId(good, dst));
    ASSERT_TRUE(win::ReadWholeFile(dst, kept));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
    // Only bad.vmq, dst.vmq and good.vmq remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3) << "no temporary left behind";

    std::u16string id = u"unchanged";
    EXPECT_FALSE(ReadLabelIdFromFile(damaged, id));
    // dst.vmq holds only "old", three bytes, far shorter than a 208-byte header.
    EXPECT_FALSE(ReadLabelIdFromFile(dst, id)) << "shorter than a header";
    EXPECT_EQ(id, u"unchanged");
    std::filesystem::remove_all(dir);
}

// The golden images double as the fuzzers' seed corpus under testdata/vmq/.
// TARNOK_UPDATE_GOLDEN set rewrites them from the builders above.
TEST(VMQCodec, SeedCorpusMatchesTheBuilders) {
    // Each builder's image is compared with the stored file of the same name under vmq/.
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"every-kind-v7.vmq", GoldenFromModel()},
        {"text-codes-v6.vmq", GoldenVersion6()},
    };
    for (const auto& [name, bytes] : files)
        tarnok::testing::ExpectGolden(
            std::string("vmq/") + name,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
