// Labels per second through each printer language: a 60 x 40 mm label at
// 203 dpi with two texts (one Chinese), a Code 128, a QR Code, a box and a
// line, 10,000 records per run, each record changing every text and code so
// that nothing can be cached between labels. The encoder is built, driven and
// emptied per record as the print context does it. The peak resident set is
// reported before and after each run; the 1,000- and 10,000-record runs
// show that memory stays flat in the record count.
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPaper.h"
#include "labelfile/KShapes.h"
#include "labelfile/KText.h"
#include "printer/GraphicEmittersGdi.h"
#include "printer/ZPLEncoder.h"
#if __has_include("printer/TSPLEncoder.h")
#include "printer/TSPLEncoder.h"
#define TARNOK_BENCH_TSPL 1
#endif
#if __has_include("printer/CPCLEncoder.h")
#include "printer/CPCLEncoder.h"
#define TARNOK_BENCH_CPCL 1
#endif

namespace {

using namespace tarnok;

constexpr int kDpi = 203;

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The fixture label, loaded once; each record rebinds its values.
struct BenchLabel {
    std::unique_ptr<KPaper> paper = std::make_unique<KPaper>();
    std::unique_ptr<KLabel> title, chinese;
    std::unique_ptr<KBarcode> code128;
    std::unique_ptr<KBarcode2D> qr;
    std::unique_ptr<KBox> box;
    std::unique_ptr<KLine> line;

    BenchLabel() {
        vmq::PaperBlock b;
        b.dpi = kDpi;
        b.labelWidth = 6000;
        b.labelHeight = 4000;
        b.rows = b.columns = 1;
        paper->InitFromHeader(kDpi, b);

        vmq::TextRecord t;
        t.x = 200, t.y = 200, t.width = 3000, t.height = 500;
        t.font.lfHeight = 400;
        win::SetFaceName(t.font, u"Arial");
        t.content = "SN-00000000";
        title = std::make_unique<KLabel>(kDpi, t);
        t.y = 800;
        win::SetFaceName(t.font, u"宋体");
        t.content = "批次 00000 合格证";
        chinese = std::make_unique<KLabel>(kDpi, t);

        vmq::Barcode1DRecord c;
        c.symbology = "Code 128";
        c.content = "LBL00000000";
        c.x = 200, c.y = 1500, c.width = 3000, c.height = 1200;
        c.narrowWidth = 2;
        c.symbolHeight = 800;
        code128 = std::make_unique<KBarcode>(kDpi, c, b);

        vmq::Barcode2DRecord q;
        q.symbology = "QR Code";
        q.content = "https://t.example/0";
        q.x = 4000, q.y = 1500, q.width = 1500, q.height = 1500;
        q.magnificationX = q.magnificationY = 3;
        q.qrLevel = 1;
        qr = std::make_unique<KBarcode2D>(kDpi, q, b);

        vmq::RectangleRecord r;
        r.x = 100, r.y = 100, r.width = 5800, r.height = 3800, r.lineWidth = 30;
        box = std::make_unique<KBox>(kDpi, r);

        vmq::LineRecord l;
        l.x = 100, l.y = 1400, l.x2 = 5900, l.y2 = 1400, l.lineWidth = 20;
        line = std::make_unique<KLine>(kDpi, l);
    }

    void Bind(int record) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "SN-%08d", record);
        title->text = Utf8StringToWide(buffer);
        std::snprintf(buffer, sizeof buffer, "批次 %05d 合格证", record % 100000);
        chinese->text = Utf8StringToWide(buffer);
        std::snprintf(buffer, sizeof buffer, "LBL%08d", record);
        code128->value = Utf8StringToWide(buffer);
        std::snprintf(buffer, sizeof buffer, "https://t.example/%d", record);
        qr->value = Utf8StringToWide(buffer);
    }

    std::vector<KElement*> Elements() {
        return {box.get(), line.get(), title.get(), chinese.get(), code128.get(), qr.get()};
    }
};

template <class Encoder>
void EncodeRecords(benchmark::State& state) {
    BenchLabel label;
    std::vector<char> out;
    size_t bytes = 0;
    const long rssBefore = PeakRssKb();
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < records; ++i) {
            label.Bind(i);
            Encoder encoder(label.paper.get(), 1, 0);
            encoder.Begin();
            for (KElement* e : label.Elements()) encoder.DrawElement(e);
            encoder.End();
            encoder.GetOutput(out);
            bytes += out.size();
            if (!encoder.Unwritten().empty()) state.SkipWithError("an element was not written");
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * records), benchmark::Counter::kIsRate);
    state.counters["bytes/label"] =
        static_cast<double>(bytes) / (static_cast<double>(state.iterations()) * records);
    state.counters["peakRssKB_before"] = static_cast<double>(rssBefore);
    state.counters["peakRssKB_after"] = static_cast<double>(PeakRssKb());
}

// ESC/POS has no encoder: the print context renders one label bitmap and
// packs it into raster bands.
void EscPosRecords(benchmark::State& state) {
    BenchLabel label;
    std::vector<char> out;
    const long rssBefore = PeakRssKb();
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < records; ++i) {
            label.Bind(i);
            BitmapPtr bitmap = NewRaster(label.paper->labelWidthDots, label.paper->labelHeightDots);
            {
                Gdiplus::Graphics g(bitmap.get());
                for (KElement* e : label.Elements()) e->Draw(1, &g);
            }
            out.clear();
            if (!EncodeEscPosRaster(std::move(bitmap), out)) state.SkipWithError("no raster");
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * records), benchmark::Counter::kIsRate);
    state.counters["peakRssKB_before"] = static_cast<double>(rssBefore);
    state.counters["peakRssKB_after"] = static_cast<double>(PeakRssKb());
}

}  // namespace

BENCHMARK(EncodeRecords<ZPLEncoder>)
    ->Name("ZPL")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#ifdef TARNOK_BENCH_TSPL
BENCHMARK(EncodeRecords<TSPLEncoder>)
    ->Name("TSPL")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif
#ifdef TARNOK_BENCH_CPCL
BENCHMARK(EncodeRecords<CPCLEncoder>)
    ->Name("CPCL")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif
BENCHMARK(EscPosRecords)->Name("ESCPOS")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
