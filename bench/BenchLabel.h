#pragma once
// The label and rows the print benchmarks feed their dialogs and kernels: a
// 60 x 40 mm ZPL label at 203 dpi whose text (and, when asked, Code 128) is
// bound to field A, and N rows of distinct values for it.

#include <cstdint>
#include <string>
#include <vector>

#include "labelfile/VMQFormat.h"
#include "platform/win/WinTypes.h"

namespace benchlabel {

inline std::vector<uint8_t> LabelBytes(bool withCode128 = false) {
    using namespace tarnok;
    vmq::Image image;
    image.paper.labelWidth = 6000;
    image.paper.labelHeight = 4000;
    image.paper.dpi = 203;
    image.paper.language = "ZPL";
    image.paper.id = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";
    vmq::TextRecord t;
    t.x = 200;
    t.y = 200;
    t.width = 5000;
    t.height = 600;
    t.content = "default";
    t.dataSource = "A";
    win::SetFaceName(t.font, u"宋体");
    t.font.lfHeight = 500;
    t.font.lfWeight = 400;
    image.records.push_back(vmq::Record{vmq::RecordType::Text, t});
    if (withCode128) {
        vmq::Barcode1DRecord b;
        b.x = 400;
        b.y = 1500;
        b.width = 4000;
        b.height = 1500;
        b.symbology = "Code 128";
        b.content = "0";
        b.dataSource = "A";
        b.narrowWidth = 2;
        b.symbolHeight = 1200;
        win::SetFaceName(b.font, u"Arial");
        b.font.lfHeight = 9;
        image.records.push_back(vmq::Record{vmq::RecordType::Barcode1D, b});
    }
    std::vector<uint8_t> out;
    vmq::WriteImage(image, out);
    return out;
}

// A JSON array of n rows {"A":"NO-100000"}, {"A":"NO-100001"}, ...
inline std::string Rows(int n) {
    std::string rows = "[";
    for (int i = 0; i < n; ++i)
        rows += std::string(i ? "," : "") + "{\"A\":\"NO-" + std::to_string(100000 + i) + "\"}";
    return rows + "]";
}

}  // namespace benchlabel
