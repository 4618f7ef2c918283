/*
 * Builds label elements from record structs for the encoder tests, drives an encoder over them,
 * and reads barcodes back from grey images. Each maker fills a vmq record and constructs the
 * element at the given dpi. Text and codes get their remaining fields set on the element
 * afterwards. Encode calls Begin, then DrawElement for each element in order, then End, and
 * collects the output. WithoutCr and CrLfLines reshape that output for comparison, and ReadCode
 * hands an image to ZXing restricted to one format.
 */
#include "printer/tests/EncoderTestSupport.h"

#include <ZXing/ReadBarcode.h>

#include "labelfile/KPath.h"
#include "labelfile/KWordArt.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok::testing {

std::unique_ptr<KLine> MakeLine(int dpi, int x1, int y1, int x2, int y2, int pen, int dash) {
    vmq::LineRecord r;
    // The comma operator lets all six fields be set in one statement.
    r.x = x1, r.y = y1, r.x2 = x2, r.y2 = y2, r.lineWidth = pen, r.dashStyle = dash;
    return std::make_unique<KLine>(dpi, r);
}

std::unique_ptr<KBox> MakeBox(int dpi, int x, int y, int w, int h, int pen) {
    vmq::RectangleRecord r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.lineWidth = pen;
    return std::make_unique<KBox>(dpi, r);
}

std::unique_ptr<KLabel> MakeText(int dpi, int x, int y, int height, const char16_t* text, int weight,
                                 int width) {
    vmq::TextRecord r;
    // The box is four units taller than the font, so a height of 100 gives a record 104 high.
    r.x = x, r.y = y, r.width = width, r.height = height + 4;
    r.font.lfHeight = height;
    // A weight of 0 skips the assignment, so the record keeps its own lfWeight instead of being
    // set to zero.
    if (weight != 0) r.font.lfWeight = weight;
    win::SetFaceName(r.font, u"Arial");
    auto t = std::make_unique<KLabel>(dpi, r);
    // The record carries no content, so the text is put on the element after construction.
    t->text = text;
    return t;
}

std::unique_ptr<KLabel> MakeTextRecord(int dpi, const char* content, int x, int y) {
    vmq::TextRecord r;
    r.content = content;
    r.x = x, r.y = y, r.width = 600, r.height = 200;
    r.font.lfHeight = 150;
    win::SetFaceName(r.font, u"Arial");
    return std::make_unique<KLabel>(dpi, r);
}

namespace {

// A code built from an empty record, then given its content and place.
template <class Code, class Record>
std::unique_ptr<Code> MakeCode(int dpi, const char16_t* symbology, const char16_t* value, int x, int y,
                               int angle) {
    vmq::PaperBlock paper;
    paper.dpi = dpi;
    // The code is built from a default record and a paper block holding only the dpi; its
    // symbology, value and position in dots are then written over.
    auto b = std::make_unique<Code>(dpi, Record{}, paper);
    b->symbology = symbology;
    b->value = value;
    b->xDots = x, b->yDots = y, b->angle = angle;
    return b;
}

}  // namespace

std::unique_ptr<KBarcode> MakeCode1D(int dpi, const char16_t* symbology, const char16_t* value, int x, int y,
                                     int angle) {
    auto b = MakeCode<KBarcode, vmq::Barcode1DRecord>(dpi, symbology, value, x, y, angle);
    // These fixed settings keep every 1D code drawn the same way, so outputs differ only by
    // symbology, value, place and angle.
    b->narrowWidth = 2;
    b->barHeight = 60;
    b->showText = false;
    return b;
}

std::unique_ptr<KBarcode2D> MakeCode2D(int dpi, const char16_t* symbology, const char16_t* value, int x,
                                       int y, int angle) {
    auto b = MakeCode<KBarcode2D, vmq::Barcode2DRecord>(dpi, symbology, value, x, y, angle);
    b->moduleWidth = 4;
    b->moduleHeight = 4;
    b->qrLevel = 1;
    return b;
}

vmq::PaperBlock MakePaperRecord(int dpi, const char* language, int rotation) {
    vmq::PaperBlock p;
    p.dpi = dpi;
    p.labelWidth = 1000;
    p.labelHeight = 500;
    // One row and one column means a single label per page.
    p.rows = p.columns = 1;
    p.rotation = rotation;
    p.language = language;
    return p;
}

std::unique_ptr<KPaper> MakePaper(int dpi, const vmq::PaperBlock& block) {
    auto paper = std::make_unique<KPaper>();
    paper->InitFromHeader(dpi, block);
    return paper;
}

std::vector<uint8_t> HalfBlackPng(int w, int h) {
    Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat24bppRGB);
    {
        // The Graphics lives in its own scope so it is released before the bitmap is saved.
        Gdiplus::Graphics g(&bitmap);
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
        // The integer division rounds down: w 12 blackens columns 0 to 5, while w 13 also blackens
        // only 6 of 13 columns.
        g.FillRectangle(&black, 0, 0, w / 2, h);
    }
    std::vector<uint8_t> png;
    bitmap.SaveToMemory(png, "image/png");
    return png;
}

std::vector<RasterKind> RasterKinds(int dpi, int angle) {
    std::vector<RasterKind> kinds;
    vmq::ShapeRecord shape;
    // All five kinds share one 300 x 200 box; only the ellipse expects 32 x 22 rather than 30 x
    // 20, as its raster also covers the 20-unit pen.
    shape.x = shape.y = 100, shape.width = 300, shape.height = 200, shape.lineWidth = 20, shape.angle = angle;
    kinds.push_back({std::make_unique<KEllipse>(dpi, shape), 32, 22, "ellipse: box plus pen"});
    kinds.push_back({std::make_unique<KDiamond>(dpi, shape), 30, 20, "diamond: its box"});
    vmq::IconPathRecord icon;
    icon.x = icon.y = 100, icon.width = 300, icon.height = 200, icon.angle = angle;
    icon.points = {{0, 0, 0}, {1, 10, 0}, {0x81, 5, 8}};
    kinds.push_back({std::make_unique<KPath>(dpi, icon), 30, 20, "icon path"});
    vmq::WordArtRecord art;
    art.x = art.y = 100, art.width = 300, art.height = 200, art.angle = angle;
    art.text = "WA";
    art.font.lfHeight = 150;
    win::SetFaceName(art.font, u"Arial");
    kinds.push_back({std::make_unique<KWordArt>(dpi, art), 30, 20, "word art"});
    vmq::PictureRecord picture;
    picture.x = picture.y = 100, picture.width = 300, picture.height = 200, picture.angle = angle;
    // A 12 x 8 image is stretched over the 300 x 200 box.
    picture.png = HalfBlackPng(12, 8);
    kinds.push_back({std::make_unique<KImage>(dpi, picture), 30, 20, "picture, scaled to its box"});
    return kinds;
}

std::string Encode(BaseEncoder& e, const std::vector<KElement*>& elements) {
    e.Begin();
    for (KElement* element : elements) e.DrawElement(element);
    e.End();
    // The vector starts holding 'x', and that byte stays at the front of the returned string, so
    // expected outputs begin with it.
    std::vector<char> out{'x'};
    e.GetOutput(out);
    return std::string(out.begin(), out.end());
}

std::string WithoutCr(const std::string& bytes) {
    std::string out;
    for (char c : bytes)
        if (c != '\r') out += c;
    return out;
}

std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    // Each pass takes the text up to the next CR LF and moves past its two bytes. Thus
    // "a\r\n\r\nb" gives "a" and "", and the unterminated "b" is dropped.
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::string ReadCode(const GreyImage& image, ZXing::BarcodeFormat format, CodeReading how) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    // Harder searching is always on; rotation is tried only when the caller asks.
    hints.setTryHarder(true);
    if (how.tryRotate) hints.setTryRotate(true);
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
    // A failed read becomes a fixed marker, so a comparison shows the failure as text.
    if (!r.isValid()) return "<unread>";
    // The raw bytes matter when the decoded text would change the content, for example binary
    // data.
    return how.bytes ? std::string(r.bytes().begin(), r.bytes().end()) : r.text();
}

}  // namespace tarnok::testing
