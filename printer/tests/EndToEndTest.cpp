// From the designer's label to printer bytes: one label holding every kind a
// tool creates is saved, loaded by the print context and compared with what
// the designer draws, then encoded in every printer language.
#include <cairo.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/DBarcode.h"
#include "core/DElementKinds.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "platform/spool/PdfDocument.h"
#include "platform/win/CodePage.h"
#include "printer/TransportSpooler.h"
#include "printer/tests/GraphicDecoders.h"
#include "printer/tests/VMQContextTestUtil.h"

using namespace tarnok;
using ctxtest::Dots;
using ctxtest::FromBitmap;

namespace {

constexpr char kRecord[] =
    R"({"name":"LI4ABC","sku":"SKU-9876","qr":"QR-VALUE-42","note":"备注第一行很长很长的文字",)"
    R"("items":[{"sku":"A1"},{"sku":"B2"}],"asset":"笔记本电脑1","parts":"笔记本电脑和显示器各一台"})";
constexpr char kGridColumns[] = R"([{"Align":0,"DataSource":"sku","Name":"货号","Value":"","Weight":1},)"
                                R"({"Align":1,"DataSource":"","Name":"数量","Value":"1","Weight":1}])";

win::LOGFONTW Font(int height, const char16_t* face = u"宋体") {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    win::SetFaceName(lf, face);
    return lf;
}

template <class T>
T* Add(DPaper& paper, DElementMap& map, int type) {
    auto e = CreateElement(&paper, type);
    T* typed = dynamic_cast<T*>(e.get());
    map[e->id] = std::move(e);
    return typed;
}

// One row per element of the fixture, in id order (the print side keeps it).
struct ElementCheck {
    const char* what;
    ZXing::BarcodeFormat format;  // None: not a code
    const char* decoded;          // the text both sides must decode to
    bool onPage = false;          // label bitmaps leave grids out: compare a printer page
    // A text cut at its box: the page, and the printer languages' rasters, show the
    // same characters too (their ink as wide as the designer's, at least this wide).
    int cutInkWidth = 0;
};

const ElementCheck kChecks[] = {
    {"line", ZXing::BarcodeFormat::None, nullptr},
    {"picture", ZXing::BarcodeFormat::None, nullptr},
    {"single-line text bound to name, key field", ZXing::BarcodeFormat::None, nullptr},
    {"multi-line Chinese text bound to note, 90 degrees", ZXing::BarcodeFormat::None, nullptr},
    {"ellipse, 90 degrees", ZXing::BarcodeFormat::None, nullptr},
    {"rectangle with corner radius", ZXing::BarcodeFormat::None, nullptr},
    {"table with a merged cell", ZXing::BarcodeFormat::None, nullptr},
    {"Code 128 bound to sku", ZXing::BarcodeFormat::Code128, "SKU-9876"},
    {"EAN-13, 90 degrees", ZXing::BarcodeFormat::EAN13, "6901234567892"},
    {"QR Code bound to qr", ZXing::BarcodeFormat::QRCode, "QR-VALUE-42"},
    {"PDF417, 90 degrees", ZXing::BarcodeFormat::PDF417, "PDF-417 E2E"},
    {"Data Matrix", ZXing::BarcodeFormat::DataMatrix, "DM-E2E-1"},
    {"diamond", ZXing::BarcodeFormat::None, nullptr},
    {"icon path", ZXing::BarcodeFormat::None, nullptr},
    {"word art", ZXing::BarcodeFormat::None, nullptr},
    {"grid bound to items", ZXing::BarcodeFormat::None, nullptr, true},
    // The box fits 资产名称; the longer value is cut after the same character
    // (笔记本电) by the designer, on the label and on the page.
    {"single-line text bound to asset, longer than its box", ZXing::BarcodeFormat::None, nullptr, false, 90},
    // The box fits two lines of 资产名称; the value wraps to three lines there.
    {"multi-line text bound to parts, longer than its box", ZXing::BarcodeFormat::None, nullptr},
    {"multi-line text bound to parts, shrunk to fit its box", ZXing::BarcodeFormat::None, nullptr},
};

// The over-long texts of the fixture (their ids) and the lines each shows.
const struct OverLong {
    const char* what;
    const char16_t* field;
    std::vector<std::u16string> lines;
} kOverLong[] = {
    {"single line", u"asset", {u"笔记本电"}},
    {"wrapped lines", u"parts", {u"笔记本电", u"脑和显示"}},
    {"shrunk to fit", u"parts", {}},  // the lines of a smaller font
};

// An 80 x 60 mm label at 203 dpi holding every kind a tool creates.
void BuildLabel(DPaper& paper, DElementMap& map) {
    paper.labelWidth = 8000;
    paper.labelHeight = 6000;
    paper.rows = paper.columns = 1;
    paper.dpi = 203;
    paper.backgroundColor = win::kNoColor;
    paper.id = u"E2E00000-0000-0000-0000-000000000001";
    paper.language = u"ZPL";

    auto* line = Add<DLine>(paper, map, kElementLine);
    line->x = 200, line->y = 300, line->x2 = 3200, line->y2 = 300, line->lineWidth = 40;

    auto* picture = Add<DImage>(paper, map, kElementImage);
    picture->x = 4000, picture->y = 200, picture->width = 800, picture->height = 600;
    picture->bitmap = std::make_shared<Gdiplus::Bitmap>(4, 3, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics(picture->bitmap.get()).Clear(Gdiplus::Color(255, 0, 0, 0));

    auto* name = Add<DLabel>(paper, map, kElementSingleLine);
    name->x = 300, name->y = 600, name->width = 3000, name->height = 400;
    name->font = Font(400);
    name->dataSource = u"name", name->keyField = 1;
    name->content = name->defaultContent = u"NAME";

    auto* note = Add<DLabel>(paper, map, kElementMultiLine);
    note->x = 7600, note->y = 300, note->width = 2500, note->height = 900, note->angle = 90;
    note->font = Font(300);
    note->dataSource = u"note";
    note->content = note->defaultContent = u"备注";

    auto* ellipse = Add<DEllipse>(paper, map, kElementEllipse);
    ellipse->x = 5200, ellipse->y = 200, ellipse->width = 1200, ellipse->height = 600, ellipse->angle = 90;
    ellipse->lineWidth = 30;

    auto* box = Add<DBox>(paper, map, kElementBox);
    box->x = 200, box->y = 1200, box->width = 1500, box->height = 800, box->cornerRadius = 200;
    box->lineWidth = 30;

    auto* table = Add<DTable>(paper, map, kElementTable);
    table->x = 2000, table->y = 1200, table->rows = 2, table->columns = 2, table->lineWidth = 20;
    table->rowHeights = {400, 400};
    table->columnWidths = {1000, 1200};
    table->cells.assign(2, std::vector<TableCell>(2));
    table->cells[0][0].colSpan = 2;
    table->cells[0][1].merged = 1;

    auto* code = Add<DBarcode>(paper, map, kElementBarcode);
    code->x = 300, code->y = 2300;
    code->symbology = u"Code 128", code->narrowWidth = 2, code->symbolHeight = 800;
    code->dataSource = u"sku";
    code->content = code->defaultContent = u"SKU-0000";
    code->Regenerate();

    auto* ean = Add<DBarcode>(paper, map, kElementBarcode);
    ean->x = 6800, ean->y = 2200, ean->angle = 90;
    ean->symbology = u"EAN 13", ean->narrowWidth = 2, ean->symbolHeight = 1000, ean->showText = true;
    ean->content = ean->defaultContent = u"690123456789";
    ean->Regenerate();

    auto* qr = Add<DBarcode2D>(paper, map, kElementBarcode2D);
    qr->x = 3600, qr->y = 2300, qr->width = 1300, qr->height = 1300;
    qr->symbology = u"QR Code", qr->magnificationX = qr->magnificationY = 4;
    qr->dataSource = u"qr";
    qr->content = qr->defaultContent = u"QR-DEFAULT";
    qr->Regenerate(true);

    auto* pdf = Add<DBarcode2D>(paper, map, kElementBarcode2D);
    pdf->x = 5400, pdf->y = 1200, pdf->width = 2000, pdf->height = 800, pdf->angle = 90;
    pdf->symbology = u"PDF 417", pdf->magnificationX = 2, pdf->magnificationY = 6;
    pdf->content = pdf->defaultContent = u"PDF-417 E2E";
    pdf->Regenerate(true);

    auto* dm = Add<DBarcode2D>(paper, map, kElementBarcode2D);
    dm->x = 5200, dm->y = 4000, dm->width = 800, dm->height = 800;
    dm->symbology = u"Data Matrix", dm->magnificationX = dm->magnificationY = 4;
    dm->content = dm->defaultContent = u"DM-E2E-1";
    dm->Regenerate(true);

    auto* diamond = Add<DDiamond>(paper, map, kElementDiamond);
    diamond->x = 200, diamond->y = 4000, diamond->width = 1000, diamond->height = 700,
    diamond->lineWidth = 30;

    auto* icon = Add<DPath>(paper, map, kElementPath);
    icon->x = 1500, icon->y = 4000, icon->width = 600, icon->height = 600;
    const Gdiplus::PointF points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Gdiplus::BYTE types[] = {0, 1, 1, 0x81};
    icon->path = std::make_shared<Gdiplus::GraphicsPath>(points, types, 4, Gdiplus::FillModeAlternate);

    auto* art = Add<DWordArt>(paper, map, kElementWordArt);
    art->x = 2300, art->y = 4000, art->width = 2500, art->height = 900, art->style = 2;
    art->font = Font(600, u"Arial");
    art->text = u"ART 字";

    auto* grid = Add<DGrid>(paper, map, kElementGrid);
    grid->x = 200, grid->y = 5000, grid->width = 4000, grid->rowHeight = 300, grid->rows = 2;
    grid->rowsFollowData = 1, grid->lineWidth = 15;
    grid->font = Font(200);
    grid->dataSource = u"items";
    grid->ColumnsFromJson(kGridColumns, static_cast<int>(std::strlen(kGridColumns)));

    // Designed as 资产名称 in the default font, its box fitted to that text.
    auto* asset = Add<DLabel>(paper, map, kElementSingleLine);
    asset->x = 4500, asset->y = 5100;
    asset->content = asset->defaultContent = u"资产名称";
    asset->Relayout(true);
    asset->dataSource = u"asset";

    // Designed as two lines of 资产名称, its box fitted to them.
    auto* parts = Add<DLabel>(paper, map, kElementMultiLine);
    parts->x = 200, parts->y = 3800;
    parts->content = parts->defaultContent = u"资产名称\n资产名称";
    parts->Relayout(true);
    parts->dataSource = u"parts";

    // The same, shrinking what does not fit.
    auto* shrunk = Add<DLabel>(paper, map, kElementMultiLine);
    shrunk->x = 4000, shrunk->y = 3800;
    shrunk->content = shrunk->defaultContent = u"资产名称\n资产名称";
    shrunk->Relayout(true);
    shrunk->shrinkToFit = 1;
    shrunk->dataSource = u"parts";
}

// What the designer shows once the record is bound: its values in the elements.
void BindRecordInDesigner(DElementMap& map) {
    Json::Value record;
    Json::Reader().parse(kRecord, record);
    for (auto& [id, e] : map) {
        if (auto* t = dynamic_cast<DLabel*>(e.get()); t && !t->dataSource.empty()) {
            t->SetText(Utf8StringToWide(record[WideStringToUtf8(t->dataSource)].asString()).c_str());
        } else if (auto* b = dynamic_cast<DBarcode*>(e.get()); b && !b->dataSource.empty()) {
            b->SetBoundContent(Utf8StringToWide(record[WideStringToUtf8(b->dataSource)].asString()).c_str());
        } else if (auto* q = dynamic_cast<DBarcode2D*>(e.get()); q && !q->dataSource.empty()) {
            q->SetBoundContent(Utf8StringToWide(record[WideStringToUtf8(q->dataSource)].asString()).c_str());
        } else if (auto* g = dynamic_cast<DGrid*>(e.get())) {
            g->SetDataJson(Json::FastWriter().write(record[WideStringToUtf8(g->dataSource)]));
        }
    }
}

// At the printer's scale unless told (a screen at 96 dpi and 100 % zoom is 96 / 2540).
Dots DesignerDraw(const DElement& e, int width, int height, float scale = 203.0f / 2540.0f) {
    Gdiplus::Bitmap bmp(width, height, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics g(&bmp);
    g.Clear(Gdiplus::Color(255, 255, 255, 255));
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    e.Draw(g, false, scale);
    return FromBitmap(&bmp);
}

Dots PrintDraw(VMQContext& ctx, const KElement* only) {
    for (auto& e : ctx.elements) e->visible = e.get() == only;
    Gdiplus::Bitmap* raw = nullptr;
    EXPECT_EQ(ctx.RenderLabelBitmap(false, kRecord, static_cast<int>(std::strlen(kRecord)), &raw), 0)
        << WideStringToUtf8(ctx.message);
    std::unique_ptr<Gdiplus::Bitmap> bmp(raw);
    return bmp ? FromBitmap(bmp.get()) : Dots{};
}

// The ink box alone: the 2-D detectors miss a small symbol on a large blank label.
std::string DecodeInBox(const Dots& dots, const std::vector<int>& box, ZXing::BarcodeFormat format) {
    Dots crop;
    crop.width = box[2] - box[0];
    crop.height = box[3] - box[1];
    for (int y = box[1]; y < box[3]; ++y)
        for (int x = box[0]; x < box[2]; ++x) crop.ink.push_back(dots.At(x, y));
    return crop.Decode(format);
}

// A printer page of one label at 1:1, for the kinds only pages draw.
Dots PageDraw(VMQContext& ctx, const KElement* only) {
    for (auto& e : ctx.elements) e->visible = e.get() == only;
    const int w = ctx.paper.labelWidthDots, h = ctx.paper.labelHeightDots;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PrintPage page;
    page.cr = cr;
    page.horzRes = w;
    page.vertRes = h;
    page.dpi = 203;
    EXPECT_EQ(ctx.PrintToDC(false, kRecord, static_cast<int>(std::strlen(kRecord)), page, false, false), 0)
        << WideStringToUtf8(ctx.message);
    cairo_surface_flush(surface);
    Dots d;
    d.width = w;
    d.height = h;
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            d.ink.push_back(((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) < 3 * 128);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return d;
}

// Rows of bits (dark as `darkBit`) as dots.
Dots RowsToDots(const uint8_t* rows, int bytesPerRow, int height, bool darkBit) {
    Dots d;
    d.width = bytesPerRow * 8, d.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < d.width; ++x)
            d.ink.push_back(((rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1) ==
                            darkBit);
    return d;
}

// The label as a PDF page (the spooler's document at the printer's 203 dpi),
// drawn back by poppler's own rasteriser at that resolution.
Dots PdfDraw(VMQContext& ctx) {
    spool::PdfDocument pdf(203);
    PrintPage page;
    page.cr = pdf.BeginPage(8000, 6000);
    page.horzRes = ctx.paper.labelWidthDots, page.vertRes = ctx.paper.labelHeightDots, page.dpi = 203;
    EXPECT_EQ(ctx.PrintToDC(false, kRecord, static_cast<int>(std::strlen(kRecord)), page, false, false), 0)
        << WideStringToUtf8(ctx.message);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(pdf.Finish(bytes));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("e2e-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "page.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = "pdftoppm -r 203 -gray -singlefile '" + (dir / "page.pdf").string() + "' '" +
                                (dir / "page").string() + "'";
    Dots d;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pdftoppm failed";
    } else {
        // A binary PGM: "P5", width, height, the largest value, then a byte a dot.
        std::ifstream in(dir / "page.pgm", std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> d.width >> d.height >> maxValue;
        in.get();
        std::vector<char> grey(static_cast<size_t>(d.width) * d.height);
        in.read(grey.data(), static_cast<std::streamsize>(grey.size()));
        EXPECT_EQ(magic, "P5");
        for (char g : grey) d.ink.push_back(static_cast<uint8_t>(g) < 128);
    }
    std::filesystem::remove_all(dir);
    return d;
}

// Every IPL graphic of a job (the STX-framed records that start with "!").
std::vector<Dots> IplGraphics(const std::vector<char>& job) {
    constexpr int kPadded = 1024;  // above any graphic of the label
    std::vector<Dots> graphics;
    const std::string bytes = ctxtest::Str(job);
    for (size_t at = 0; (at = bytes.find('\x02', at)) != std::string::npos; ++at) {
        const size_t end = bytes.find('\x03', at);
        if (end == std::string::npos || job[at + 1] != '!') continue;
        tarnok::testing::IplImage img;
        try {
            img = tarnok::testing::DecodeIpl(std::vector<char>(job.begin() + at + 1, job.begin() + end),
                                             kPadded);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "IPL graphic at byte " << at << ": " << e.what();
            continue;
        }
        Dots dots;
        dots.width = static_cast<int>(img.columns.size());
        dots.height = kPadded;
        dots.ink.assign(static_cast<size_t>(dots.width) * kPadded, 0);
        for (int c = 0; c < dots.width; ++c)
            for (int r = 0; r < kPadded; ++r)
                dots.ink[static_cast<size_t>(kPadded - 1 - r) * dots.width + c] = img.columns[c][r];
        graphics.push_back(std::move(dots));
    }
    return graphics;
}

// Every IPL graphic of a job read as 1-D codes of the format; the texts that decode.
std::vector<std::string> DecodeIplGraphics(const std::vector<char>& job, ZXing::BarcodeFormat format) {
    std::vector<std::string> texts;
    for (const Dots& dots : IplGraphics(job)) {
        std::vector<int> box = dots.Box();
        if (box[0] >= 0) texts.push_back(DecodeInBox(dots, box, format));
    }
    return texts;
}

// Every downloaded or inline graphic of a language's job: ZPL ~DGR, TSPL
// BITMAP and PPLE GW rows (dark as 0), CPCL EG hex rows (dark as 1), PCX files
// of PPLA and PPLB (dark as 0).
std::vector<Dots> LanguageGraphics(const std::vector<char>& job) {
    std::vector<Dots> graphics;
    const std::string bytes = ctxtest::Str(job);
    for (size_t at = 0; (at = bytes.find("~DGR:", at)) != std::string::npos; ++at) {
        const tarnok::testing::ZplGraphic g = tarnok::testing::DecodeZpl(bytes.substr(at));
        graphics.push_back(RowsToDots(g.data.data(), g.bytesPerRow, g.Rows(), true));
    }
    auto rowsAt = [&](size_t at, const char* head, bool darkBit) {
        int x = 0, y = 0, bpr = 0, rows = 0, n = 0;
        const std::string pattern = std::string(head) + "%d,%d,%d,%d,%n";
        if (std::sscanf(bytes.c_str() + at, pattern.c_str(), &x, &y, &bpr, &rows, &n) != 4 || bpr <= 0 ||
            rows <= 0)
            return;
        size_t data = at + static_cast<size_t>(n);
        if (std::string(head) == "BITMAP ") data += 2;  // the mode "0,"
        if (data + static_cast<size_t>(bpr) * rows > bytes.size()) return;
        graphics.push_back(
            RowsToDots(reinterpret_cast<const uint8_t*>(bytes.data() + data), bpr, rows, darkBit));
    };
    for (size_t at = 0; (at = bytes.find("BITMAP ", at)) != std::string::npos; ++at)
        rowsAt(at, "BITMAP ", false);
    for (size_t at = 0; (at = bytes.find("\nGW", at)) != std::string::npos; ++at) rowsAt(at + 1, "GW", false);
    for (size_t at = 0; (at = bytes.find("\nEG ", at)) != std::string::npos; ++at) {
        int bpr = 0, rows = 0, x = 0, y = 0, n = 0;
        if (std::sscanf(bytes.c_str() + at + 1, "EG %d %d %d %d %n", &bpr, &rows, &x, &y, &n) != 4) continue;
        std::vector<uint8_t> data;
        for (size_t i = at + 1 + n; i + 1 < bytes.size() && data.size() < static_cast<size_t>(bpr) * rows;
             i += 2)
            data.push_back(static_cast<uint8_t>(std::stoi(bytes.substr(i, 2), nullptr, 16)));
        if (data.size() == static_cast<size_t>(bpr) * rows)
            graphics.push_back(RowsToDots(data.data(), bpr, rows, true));
    }
    const std::string pcxHead("\x0A\x05\x01\x01", 4);
    for (size_t at = 0; (at = bytes.find(pcxHead, at)) != std::string::npos; ++at) {
        try {
            const tarnok::testing::PcxImage pcx = tarnok::testing::DecodePcx(
                tarnok::testing::Bytes(bytes.begin() + static_cast<long>(at), bytes.end()));
            graphics.push_back(RowsToDots(pcx.data.data(), pcx.bytesPerLine, pcx.height, false));
        } catch (const std::exception&) {
            // Not a PCX file after all (graphic data that looks like its head).
        }
    }
    return graphics;
}

// Every graphic of a row or PCX language's job read as 1-D codes of the format;
// empty texts for those that do not read.
std::vector<std::string> DecodeLanguageGraphics(const std::vector<char>& job, ZXing::BarcodeFormat format) {
    std::vector<std::string> texts;
    for (const Dots& d : LanguageGraphics(job)) {
        const int margin = 16, w = d.width + 2 * margin, h = d.height + 2 * margin;
        std::vector<uint8_t> lum(static_cast<size_t>(w) * h, 255);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                if (d.At(x, y)) lum[static_cast<size_t>(y + margin) * w + x + margin] = 0;
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        const ZXing::Result r =
            ZXing::ReadBarcode(ZXing::ImageView(lum.data(), w, h, ZXing::ImageFormat::Lum), hints);
        texts.push_back(r.isValid() ? r.text() : std::string());
    }
    return texts;
}

// One line of ink: a run of inked rows, relative to the ink's top-left corner.
struct InkLine {
    int top, bottom, left, right;
};

// The lines of a picture's ink, top to bottom. A row of a dot or two is a gap:
// a small font's lines lie a row apart, and a stroke's last dot may fall
// either way of a threshold.
std::vector<InkLine> InkLines(const Dots& d) {
    const std::vector<int> box = d.Box();
    std::vector<InkLine> lines;
    if (box[0] < 0) return lines;
    for (int y = box[1]; y < box[3]; ++y) {
        int l = -1, r = -1, n = 0;
        for (int x = box[0]; x < box[2]; ++x)
            if (d.At(x, y)) {
                if (l < 0) l = x;
                r = x + 1;
                ++n;
            }
        if (n < 3) continue;
        if (lines.empty() || lines.back().bottom < y - box[1]) {
            lines.push_back(InkLine{y - box[1], y - box[1] + 1, l - box[0], r - box[0]});
        } else {
            InkLine& last = lines.back();
            last.bottom = y - box[1] + 1;
            last.left = std::min(last.left, l - box[0]);
            last.right = std::max(last.right, r - box[0]);
        }
    }
    return lines;
}

std::string LinesText(const std::vector<InkLine>& lines) {
    std::string s;
    for (const InkLine& l : lines)
        s += "[" + std::to_string(l.left) + "," + std::to_string(l.top) + " - " + std::to_string(l.right) +
             "," + std::to_string(l.bottom) + "] ";
    return s;
}

// The same lines up to a few dots of rounding: as many, each as wide and as far down.
bool SameLines(const std::vector<InkLine>& a, const std::vector<InkLine>& b) {
    constexpr int kSlack = 3;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].top - b[i].top) > kSlack || std::abs(a[i].bottom - b[i].bottom) > kSlack ||
            std::abs(a[i].right - a[i].left - (b[i].right - b[i].left)) > kSlack)
            return false;
    return true;
}

std::string BoxText(const std::vector<int>& b) {
    return "[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + " - " + std::to_string(b[2]) + "," +
           std::to_string(b[3]) + "]";
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        BuildLabel(paper, map);
        ASSERT_EQ(map.size(), std::size(kChecks));
        ASSERT_TRUE(EncodeVMQ(paper, map, saved));
    }
    // The saved label in another printer language.
    std::vector<uint8_t> SavedAs(const char16_t* language) {
        paper.language = language;
        std::vector<uint8_t> out;
        EXPECT_TRUE(EncodeVMQ(paper, map, out));
        return out;
    }

    // The saved label's job for kRecord in another printer language.
    void EncodeIn(const char16_t* language, std::vector<char>& out) {
        std::vector<uint8_t> image = SavedAs(language);
        VMQContext ctx;
        ASSERT_EQ(
            ctx.Load(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()), 203, 1), 0);
        ASSERT_EQ(ctx.Encode(false, 1, kRecord, static_cast<int>(std::strlen(kRecord)), out), 0);
    }

    DPaper paper;
    DElementMap map;
    std::vector<uint8_t> saved;
};

}  // namespace

TEST_F(EndToEnd, PrintSideDrawsWhatTheDesignerShows) {
    VMQContext ctx;
    ASSERT_EQ(ctx.Load(reinterpret_cast<const char*>(saved.data()), static_cast<int>(saved.size()), 203, 1),
              0);
    ASSERT_EQ(ctx.elements.size(), std::size(kChecks));
    ASSERT_EQ(ctx.keyFields, std::list<std::u16string>{u"name"});
    const int width = ctx.paper.labelWidthDots, height = ctx.paper.labelHeightDots;
    EXPECT_EQ(width, 639);
    EXPECT_EQ(height, 480);

    BindRecordInDesigner(map);
    auto printed = ctx.elements.begin();
    auto designed = map.begin();
    for (const ElementCheck& check : kChecks) {
        SCOPED_TRACE(check.what);
        Dots design = DesignerDraw(*designed->second, width, height);
        Dots print = check.onPage ? PageDraw(ctx, printed->get()) : PrintDraw(ctx, printed->get());
        std::vector<int> d = design.Box(), p = print.Box();
        ASSERT_NE(d[0], -1) << "the designer drew nothing";
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(d[k], p[k], 2) << "designer " << BoxText(d) << ", print " << BoxText(p);
        if (check.decoded) {
            EXPECT_EQ(DecodeInBox(design, d, check.format), check.decoded);
            EXPECT_EQ(DecodeInBox(print, p, check.format), check.decoded);
        }
        if (check.cutInkWidth > 0) {
            EXPECT_GE(d[2] - d[0], check.cutInkWidth) << "the designer dropped the last character that fits";
            const std::vector<int> page = PageDraw(ctx, printed->get()).Box();
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], page[k], 2) << "page " << BoxText(page);
        }
        ++printed, ++designed;
    }
}

// A text longer than its box shows the designer's characters on the designer's
// lines in every output: the label bitmap, the printer page, the PDF, every
// printer language's graphic (or ESC raster), and a printer's own font, which
// gets the characters that show.
TEST_F(EndToEnd, OverLongTextShowsTheDesignersLinesInEveryOutput) {
    BindRecordInDesigner(map);
    for (const OverLong& row : kOverLong) {
        SCOPED_TRACE(row.what);
        auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) {
            const auto* t = dynamic_cast<const DLabel*>(e.second.get());
            return t && t->dataSource == row.field && (t->shrinkToFit != 0) == row.lines.empty();
        });
        ASSERT_NE(it, map.end());
        DElementMap only;
        only[it->first] = std::move(it->second);
        const DLabel& text = static_cast<const DLabel&>(*only.begin()->second);

        // The designer's lines at the printer's scale and at screen zooms, each
        // as wide as the row's characters drawn alone.
        const int width = 639, height = 480;
        const std::vector<InkLine> designed = InkLines(DesignerDraw(text, width, height));
        for (float scale : {203.0f / 2540, 96.0f / 2540, 1.5f * 96 / 2540, 2.0f * 96 / 2540}) {
            SCOPED_TRACE("designer at " + std::to_string(scale * 2540) + " dpi");
            const std::vector<InkLine> lines = InkLines(DesignerDraw(text, 2 * width, 2 * height, scale));
            // As many lines at every zoom, each as wide for its scale (a character
            // is a quarter of a line; a small font's edges are a few dots off).
            ASSERT_EQ(lines.size(), designed.size()) << LinesText(lines);
            for (size_t i = 0; i < lines.size(); ++i) {
                const double wide = (designed[i].right - designed[i].left) * scale * 2540 / 203;
                EXPECT_NEAR(lines[i].right - lines[i].left, wide, std::max(3.0, wide / 8))
                    << "line " << i << " of " << LinesText(lines) << "; at 203 dpi " << LinesText(designed);
            }
            if (!row.lines.empty()) ASSERT_EQ(lines.size(), row.lines.size()) << LinesText(lines);
            for (size_t i = 0; i < row.lines.size(); ++i) {
                auto alone = CreateElement(&paper, kElementSingleLine);
                auto* line = static_cast<DLabel*>(alone.get());
                line->font = text.font;
                line->autoSize = 1;
                line->content = row.lines[i];
                line->Relayout(true);
                const std::vector<InkLine> drawn =
                    InkLines(DesignerDraw(*line, 2 * width, 2 * height, scale));
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_NEAR(drawn[0].right - drawn[0].left, lines[i].right - lines[i].left, 2)
                    << "line " << i << " of " << LinesText(lines);
            }
        }

        std::vector<uint8_t> image;
        ASSERT_TRUE(EncodeVMQ(paper, only, image));
        VMQContext ctx;
        ASSERT_EQ(
            ctx.Load(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()), 203, 1), 0);
        ASSERT_EQ(ctx.elements.size(), 1u);
        const struct {
            const char* name;
            Dots dots;
        } pictures[] = {
            {"label bitmap", PrintDraw(ctx, ctx.elements.front().get())},
            {"printer page", PageDraw(ctx, ctx.elements.front().get())},
            {"PDF", PdfDraw(ctx)},
        };
        for (const auto& picture : pictures) {
            const std::vector<InkLine> shown = InkLines(picture.dots);
            EXPECT_TRUE(SameLines(shown, designed))
                << picture.name << ": " << LinesText(shown) << "; the designer: " << LinesText(designed);
        }

        const std::u16string& whole = text.content;
        std::u16string shown;
        for (const std::u16string& line : row.lines) shown += line;
        std::string shownBytes, wholeBytes;
        ASSERT_TRUE(win::Utf16ToMultiByte(win::CP_ACP, shown.data(), shown.size(), shownBytes, '?', nullptr));
        ASSERT_TRUE(win::Utf16ToMultiByte(win::CP_ACP, whole.data(), whole.size(), wholeBytes, '?', nullptr));
        for (const PrinterLanguage& language : PrinterLanguages()) {
            SCOPED_TRACE(WideStringToUtf8(language.name));
            paper.language = language.name;
            std::vector<uint8_t> saved;
            ASSERT_TRUE(EncodeVMQ(paper, only, saved));
            VMQContext lc;
            ASSERT_EQ(
                lc.Load(reinterpret_cast<const char*>(saved.data()), static_cast<int>(saved.size()), 203, 1),
                0);
            std::vector<char> out;
            ASSERT_EQ(lc.Encode(false, 1, kRecord, static_cast<int>(std::strlen(kRecord)), out), 0)
                << WideStringToUtf8(lc.message);
            const std::u16string name = language.name;
            const std::vector<Dots> graphics = name == u"ESC"   ? ctxtest::DecodeEscPos(out)
                                               : name == u"IPL" ? IplGraphics(out)
                                                                : LanguageGraphics(out);
            const std::string job = ctxtest::Str(out);
            if (graphics.empty()) {
                // A printer's own font: it gets the characters that show, on one line.
                ASSERT_EQ(row.lines.size(), 1u) << "wrapped text went to a printer's font";
                EXPECT_EQ(job.find(wholeBytes), std::string::npos)
                    << "the whole value went to the printer's font";
                EXPECT_NE(job.find(shownBytes), std::string::npos);
                continue;
            }
            ASSERT_EQ(graphics.size(), 1u);
            const std::vector<InkLine> printed = InkLines(graphics[0]);
            EXPECT_TRUE(SameLines(printed, designed))
                << "the graphic: " << LinesText(printed) << "; the designer: " << LinesText(designed);
        }
    }
}

TEST_F(EndToEnd, SaveOpenSaveIsByteIdentical) {
    DPaper loaded;
    DElementMap back;
    std::list<std::shared_ptr<Gdiplus::Bitmap>> bitmaps;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> paths;
    ASSERT_TRUE(DecodeVMQ(saved.data(), saved.size(), &loaded, &back, &bitmaps, &paths, true));
    ASSERT_EQ(back.size(), map.size());
    std::vector<uint8_t> again;
    ASSERT_TRUE(EncodeVMQ(loaded, back, again));
    EXPECT_EQ(again, saved);
}

TEST_F(EndToEnd, EveryLanguageWritesEveryElementWithTheRecord) {
    // How the bound 1-D value reaches the printer: as a native command's data,
    // inside a packed IPL graphic (IPL draws every element as one), inside a
    // graphic of the language (a Code 128 whose subsets only ZPL spells out),
    // or in the ESC label raster.
    enum class Shows { Native, Graphic, LanguageGraphic, Raster };
    const struct {
        const char16_t* language;
        Shows shows;
        // The bound and the default value as the native command's data.
        const char* bound = "SKU-9876";
        const char* unbound = "SKU-0000";
    } kLanguages[] = {
        // ZPL spells the designer's code sets: subset B, then C for the digit pairs.
        {u"ZPL", Shows::Native, ">:SKU->59876", ">:SKU->50000"},
        {u"IPL", Shows::Graphic},
        {u"PPLA", Shows::LanguageGraphic},
        {u"PPLB", Shows::LanguageGraphic},
        {u"PPLE", Shows::LanguageGraphic},
        {u"CPCL", Shows::LanguageGraphic},
        {u"CPCL-HM", Shows::LanguageGraphic},
        {u"CPCL-HM-A300S", Shows::LanguageGraphic},
        {u"CPCL-SP-T11/L21", Shows::LanguageGraphic},
        {u"CPCL-ZICOX-CC3", Shows::LanguageGraphic},
        {u"TSPL", Shows::LanguageGraphic},
        {u"TSPL-SP-T11/L21", Shows::LanguageGraphic},
        {u"TSPL-GP-3120TU", Shows::LanguageGraphic},
        {u"ESC", Shows::Raster},
    };
    // A language the context learns gets a row here.
    ASSERT_EQ(std::size(kLanguages), PrinterLanguages().size());
    for (size_t i = 0; i < std::size(kLanguages); ++i)
        EXPECT_EQ(std::u16string(kLanguages[i].language), PrinterLanguages()[i].name);
    for (const auto& row : kLanguages) {
        SCOPED_TRACE(WideStringToUtf8(row.language));
        std::vector<uint8_t> image = SavedAs(row.language);
        VMQContext ctx;
        ASSERT_EQ(
            ctx.Load(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()), 203, 1), 0);
        std::vector<char> out;
        EXPECT_EQ(ctx.Encode(false, 1, kRecord, static_cast<int>(std::strlen(kRecord)), out), 0)
            << WideStringToUtf8(ctx.message);
        EXPECT_EQ(ctx.errorCode, 0);
        switch (row.shows) {
            case Shows::Native:
                EXPECT_NE(ctxtest::Str(out).find(row.bound), std::string::npos);
                EXPECT_EQ(ctxtest::Str(out).find(row.unbound), std::string::npos)
                    << "the default was printed";
                break;
            case Shows::Graphic: {
                std::vector<std::string> codes = DecodeIplGraphics(out, ZXing::BarcodeFormat::Code128);
                EXPECT_NE(std::find(codes.begin(), codes.end(), "SKU-9876"), codes.end());
                EXPECT_EQ(std::find(codes.begin(), codes.end(), "SKU-0000"), codes.end());
                break;
            }
            case Shows::LanguageGraphic: {
                std::vector<std::string> codes = DecodeLanguageGraphics(out, ZXing::BarcodeFormat::Code128);
                EXPECT_NE(std::find(codes.begin(), codes.end(), "SKU-9876"), codes.end());
                EXPECT_EQ(std::find(codes.begin(), codes.end(), "SKU-0000"), codes.end());
                break;
            }
            case Shows::Raster: {
                std::vector<Dots> jobs = ctxtest::DecodeEscPos(out);
                ASSERT_EQ(jobs.size(), 1u);
                EXPECT_EQ(jobs[0].Decode(ZXing::BarcodeFormat::Code128), "SKU-9876");
                break;
            }
        }
    }
}
