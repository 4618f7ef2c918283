// Writes the program's preset labels (the "预置标签" pane's) with the label
// writer: a 100 x 150 mm shipping label, a 60 x 40 mm product label with an
// EAN-13 and a 50 x 25 mm asset tag with a QR code. The files it writes are
// kept in the source tree (app/presets/SysLabels); run it again after a change:
//   tarnok-make-presets app/presets/SysLabels
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/DBarcode.h"
#include "core/DElementKinds.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"

using namespace tarnok;

namespace {

// Callers pass weight 700 for headings and bound values they want bold; the other texts keep the
// default 400.
win::LOGFONTW Font(int height, int weight = 400) {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 134;
    win::SetFaceName(lf, u"宋体");
    return lf;
}

// Pairs one paper with the elements placed on it: each fill function below calls Size first and
// then adds elements, and Write encodes the paper and map together.
struct Label {
    DPaper paper;
    DElementMap map;
    Label() = default;
    Label(const Label&) = delete;  // the elements point at this paper
    // Sizes are in the same units as element positions; the file's own comments map 10000 to 100
    // mm, so one unit is 0.01 mm. Every preset is one row by one column with no background colour.
    void Size(int width, int height, const char16_t* id) {
        paper.labelWidth = width;
        paper.labelHeight = height;
        paper.rows = paper.columns = 1;
        paper.dpi = 203;
        paper.backgroundColor = win::kNoColor;
        paper.id = id;
    }
    // CreateElement ties the new element to this paper and the map takes ownership under the
    // element's id. The returned pointer stays valid while the map holds it, and callers pair each
    // kind with its class, e.g. kElementBox with DBox.
    template <class T>
    T* Add(int type) {
        auto e = CreateElement(&paper, type);
        T* typed = dynamic_cast<T*>(e.get());
        map[e->id] = std::move(e);
        return typed;
    }
    // A single-line text at (x, y), bound to field when one is named.
    DLabel* Text(int x, int y, int w, int h, int fontHeight, const char16_t* text,
                 const char16_t* field = u"", int weight = 400) {
        auto* t = Add<DLabel>(kElementSingleLine);
        t->x = x, t->y = y, t->width = w, t->height = h;
        t->font = Font(fontHeight, weight);
        t->dataSource = field;
        t->content = t->defaultContent = text;
        return t;
    }
    // A horizontal rule, since y2 is set to y. In Shipping the rules run from 200 to 9800, exactly
    // the inner span of the frame (200 + 9600).
    void Rule(int x1, int y, int x2, int width = 30) {
        auto* l = Add<DLine>(kElementLine);
        l->x = x1, l->y = y, l->x2 = x2, l->y2 = y, l->lineWidth = width;
    }
    // Nothing is written when encoding fails. create_directories makes the category folder, the
    // first part of the preset's relative path, and throws instead of returning false when it
    // cannot.
    bool Write(const std::filesystem::path& path) const {
        std::vector<uint8_t> bytes;
        if (!EncodeVMQ(paper, map, bytes)) return false;
        std::filesystem::create_directories(path.parent_path());
        return win::WriteFileAtomic(path.string(), bytes.data(), bytes.size());
    }
};

// 100 x 150 mm: sender, receiver, a tracking Code 128 and a reference line.
void Shipping(Label& l) {
    // 10000 x 15000 is 100 x 150 mm. The frame is inset 200 on every side: 200 + 9600 = 9800 =
    // 10000 - 200, and 200 + 14600 = 14800.
    l.Size(10000, 15000, u"7A3C1E20-5B1D-4F0A-9C11-000000000101");
    auto* frame = l.Add<DBox>(kElementBox);
    frame->x = 200, frame->y = 200, frame->width = 9600, frame->height = 14600, frame->lineWidth = 40;
    l.Text(500, 500, 9000, 900, 700, u"快递面单", u"", 700);
    l.Rule(200, 1600, 9800);
    l.Text(500, 1900, 1800, 500, 400, u"寄件人：");
    l.Text(2400, 1900, 7000, 500, 400, u"张三 13800000000", u"sender");
    l.Text(2400, 2500, 7000, 500, 350, u"上海市浦东新区示例路 1 号", u"senderAddress");
    l.Rule(200, 3300, 9800);
    l.Text(500, 3600, 1800, 600, 500, u"收件人：", u"", 700);
    l.Text(2400, 3600, 7000, 600, 500, u"李四 13900000000", u"receiver", 700);
    l.Text(2400, 4400, 7000, 600, 450, u"北京市海淀区示例大街 88 号", u"receiverAddress");
    l.Rule(200, 5400, 9800);
    auto* code = l.Add<DBarcode>(kElementBarcode);
    code->x = 800, code->y = 6000;
    code->symbology = u"Code 128", code->narrowWidth = 3, code->symbolHeight = 2500, code->showText = true;
    code->dataSource = u"tracking";
    code->content = code->defaultContent = u"SF1234567890";
    // Called only after symbology, sizes and content have been set, so it works from their final
    // values.
    code->Regenerate();
    l.Rule(200, 10000, 9800);
    l.Text(500, 10300, 3000, 500, 400, u"订单号：");
    l.Text(3500, 10300, 6000, 500, 400, u"ORDER-0001", u"order");
    l.Text(500, 11000, 3000, 500, 400, u"重量(kg)：");
    l.Text(3500, 11000, 6000, 500, 400, u"1.25", u"weight");
}

// 60 x 40 mm: name, price and an EAN-13.
void Product(Label& l) {
    l.Size(6000, 4000, u"7A3C1E20-5B1D-4F0A-9C11-000000000102");
    l.Text(300, 200, 5400, 600, 450, u"商品名称", u"name", 700);
    l.Text(300, 850, 2000, 450, 350, u"规格：");
    l.Text(2000, 850, 3700, 450, 350, u"500g", u"spec");
    l.Text(300, 1350, 2000, 450, 350, u"价格：");
    l.Text(2000, 1350, 3700, 450, 400, u"¥ 9.90", u"price", 700);
    auto* ean = l.Add<DBarcode>(kElementBarcode);
    ean->x = 900, ean->y = 2000;
    ean->symbology = u"EAN 13", ean->narrowWidth = 2, ean->symbolHeight = 1200, ean->showText = true;
    ean->dataSource = u"ean";
    ean->content = ean->defaultContent = u"690123456789";
    ean->Regenerate();
}

// 50 x 25 mm: a framed asset tag with its number as text and as QR code.
void Asset(Label& l) {
    // 5000 x 2500 is 50 x 25 mm. The frame runs from 100 to 4900 across and from 100 to 2400 down,
    // with corners rounded by 200.
    l.Size(5000, 2500, u"7A3C1E20-5B1D-4F0A-9C11-000000000103");
    auto* frame = l.Add<DBox>(kElementBox);
    frame->x = 100, frame->y = 100, frame->width = 4800, frame->height = 2300, frame->lineWidth = 30;
    frame->cornerRadius = 200;
    auto* qr = l.Add<DBarcode2D>(kElementBarcode2D);
    // The square code spans 300 to 2100 across. The text column starts at 2300 and is 2500 wide,
    // ending at 4800, inside the frame's edge at 4900.
    qr->x = 300, qr->y = 350, qr->width = 1800, qr->height = 1800;
    qr->symbology = u"QR Code", qr->magnificationX = qr->magnificationY = 4;
    qr->dataSource = u"asset";
    qr->content = qr->defaultContent = u"ASSET-000001";
    qr->Regenerate(true);
    l.Text(2300, 350, 2500, 500, 400, u"固定资产", u"", 700);
    l.Text(2300, 1000, 2500, 450, 300, u"ASSET-000001", u"asset");
    l.Text(2300, 1600, 2500, 450, 300, u"行政部", u"department");
}

}  // namespace

// Takes exactly one argument, the target folder. It exits with 2 on wrong usage, 1 at the first
// preset that cannot be written (later presets are not written), and 0 after printing each written
// path.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <SysLabels folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Each entry pairs a path relative to the root (category folder / file name) with the function
    // that fills it. u8path reads the literals as UTF-8, so the non-ASCII names come out right
    // whatever the platform's narrow encoding is.
    const struct {
        const char* path;
        void (*fill)(Label&);
    } presets[] = {{"物流/快递面单 100x150.vmq", Shipping},
                   {"商品/商品标签 60x40.vmq", Product},
                   {"资产/资产标签 50x25.vmq", Asset}};
    for (const auto& p : presets) {
        // A fresh Label for each preset, because Label cannot be copied and its elements point at
        // its own paper.
        Label label;
        p.fill(label);
        const std::filesystem::path path = root / std::filesystem::u8path(p.path);
        if (!label.Write(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
