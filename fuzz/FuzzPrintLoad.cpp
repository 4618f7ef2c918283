// libFuzzer target: the print side's load of a label image: the records, the
// paper, the RFID definition and every print-side element, at two printer
// resolutions.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "labelfile/VMQFormat.h"

namespace {

using namespace tarnok;

std::unique_ptr<KElement> MakeElement(int dpi, const vmq::Record& rec, const vmq::PaperBlock& paper,
                                      int labelHeightDots) {
    switch (rec.type) {
        case vmq::RecordType::Line:
            return std::make_unique<KLine>(dpi, std::get<vmq::LineRecord>(rec.body));
        case vmq::RecordType::Ellipse:
            return std::make_unique<KEllipse>(dpi, std::get<vmq::ShapeRecord>(rec.body));
        case vmq::RecordType::Diamond:
            return std::make_unique<KDiamond>(dpi, std::get<vmq::ShapeRecord>(rec.body));
        case vmq::RecordType::Rectangle:
            return std::make_unique<KBox>(dpi, std::get<vmq::RectangleRecord>(rec.body));
        case vmq::RecordType::Table:
            return std::make_unique<KTable>(dpi, std::get<vmq::TableRecord>(rec.body));
        case vmq::RecordType::Picture:
            return std::make_unique<KImage>(dpi, std::get<vmq::PictureRecord>(rec.body));
        case vmq::RecordType::Text:
            return std::make_unique<KLabel>(dpi, std::get<vmq::TextRecord>(rec.body));
        case vmq::RecordType::Barcode1D:
            return std::make_unique<KBarcode>(dpi, std::get<vmq::Barcode1DRecord>(rec.body), paper);
        case vmq::RecordType::Barcode2D:
            return std::make_unique<KBarcode2D>(dpi, std::get<vmq::Barcode2DRecord>(rec.body), paper);
        case vmq::RecordType::IconPath:
            return std::make_unique<KPath>(dpi, std::get<vmq::IconPathRecord>(rec.body));
        case vmq::RecordType::WordArt:
            return std::make_unique<KWordArt>(dpi, std::get<vmq::WordArtRecord>(rec.body));
        case vmq::RecordType::SerialText:
            return nullptr;  // never printed
        case vmq::RecordType::Grid:
            return std::make_unique<KGrid>(dpi, std::get<vmq::GridRecord>(rec.body), labelHeightDots);
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarnok::fuzz::InitOnce();
    vmq::Image image;
    if (vmq::ParseImage(data, size, image) != vmq::ParseStatus::Ok) return 0;
    for (int dpi : {203, 300}) {
        KPaper paper;
        paper.InitFromHeader(dpi, image.paper);
        RfidSpec rfid;
        if (image.rfidJson) rfid.ParseJson(*image.rfidJson);
        for (const vmq::Record& rec : image.records) {
            std::unique_ptr<KElement> e = MakeElement(dpi, rec, image.paper, paper.labelHeightDots);
            if (!e) continue;
            win::RECT r;
            e->GetDotRect(&r);
        }
    }
    return 0;
}
