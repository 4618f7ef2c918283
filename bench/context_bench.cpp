// Labels per second through the print context: one fixture label (two texts,
// one of them Chinese; a Code 128; a QR Code; a box; a line), 10,000 records
// bound and encoded one by one to ZPL, TSPL and ESC/POS and written to a file,
// as a batch print does. Counters: labels per second, and how much the peak
// resident size grew between the first 1,000 records and the end (it must not
// grow with the record count).
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "labelfile/VMQFormat.h"
#include "printer/VMQContext.h"

namespace {

using namespace tarnok;

// CONTEXT_BENCH_RECORDS overrides the record count (to see whether memory
// follows it).
int RecordCount() {
    const char* v = std::getenv("CONTEXT_BENCH_RECORDS");
    int n = v ? std::atoi(v) : 0;
    return n >= 2000 ? n : 10000;
}
const int kRecords = RecordCount();

// fixedName: the product name is a fixed text (no field), as a caption is.
std::vector<char> FixtureLabel(const char* language, bool fixedName = false) {
    vmq::Image image;
    image.paper.labelWidth = 6000;
    image.paper.labelHeight = 4000;
    image.paper.columns = image.paper.rows = 1;
    image.paper.dpi = 203;
    image.paper.language = language;
    image.paper.id = "bench";

    auto text = [](int x, int y, const char* content, const char* field) {
        vmq::TextRecord r;
        r.x = x, r.y = y, r.width = 4000, r.height = 600;
        r.content = content;
        r.dataSource = field;
        win::SetFaceName(r.font, u"宋体");
        r.font.lfHeight = 400;
        r.font.lfWeight = 400;
        return r;
    };
    image.records.push_back({vmq::RecordType::Text, text(200, 200, "产品名称", fixedName ? "" : "name")});
    image.records.push_back({vmq::RecordType::Text, text(200, 800, "SN00000000", "sn")});
    vmq::Barcode1DRecord code;
    code.x = 200, code.y = 1500, code.width = 3500, code.height = 1000;
    code.symbology = "Code 128";
    code.content = "SN00000000";
    code.dataSource = "sn";
    code.narrowWidth = 2;
    code.symbolHeight = 800;
    win::SetFaceName(code.font, u"Arial");
    code.font.lfHeight = 9;
    image.records.push_back({vmq::RecordType::Barcode1D, code});
    vmq::Barcode2DRecord qr;
    qr.x = 4300, qr.y = 1500, qr.width = 1500, qr.height = 1500;
    qr.symbology = "QR Code";
    qr.content = "https://example.org/item/0";
    qr.dataSource = "url";
    qr.magnificationX = qr.magnificationY = 4;
    qr.qrLevel = 1;
    image.records.push_back({vmq::RecordType::Barcode2D, qr});
    vmq::RectangleRecord box;
    box.x = 100, box.y = 100, box.width = 5800, box.height = 3800, box.lineWidth = 30;
    image.records.push_back({vmq::RecordType::Rectangle, box});
    vmq::LineRecord line;
    line.x = 100, line.y = 1400, line.x2 = 5900, line.y2 = 1400, line.lineWidth = 20;
    image.records.push_back({vmq::RecordType::Line, line});

    std::vector<uint8_t> bytes;
    vmq::WriteImage(image, bytes);
    return std::vector<char>(bytes.begin(), bytes.end());
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void PrintRecords(benchmark::State& state, const char* language, bool fixedName = false) {
    const std::vector<char> label = FixtureLabel(language, fixedName);
    VMQContext ctx;
    if (ctx.Load(label.data(), static_cast<int>(label.size()), 0, 1) != 0) {
        state.SkipWithError("label did not load");
        return;
    }
    // A run to one printer, as the print run sends to a port.
    if (fixedName) ctx.StoreRepeatedGraphics(true);
    char path[] = "/tmp/context-bench-XXXXXX";
    int fd = mkstemp(path);
    FILE* file = fdopen(fd, "wb");
    std::string record;
    std::vector<char> out;
    long rssAfterFirstThousand = 0, rssAtEnd = 0;
    double seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i) {
            char buf[200];
            int n = std::snprintf(
                buf, sizeof buf,
                "{\"name\":\"产品 %d 号\",\"sn\":\"SN%08d\",\"url\":\"https://example.org/item/%d\"}", i, i,
                i);
            if (ctx.Encode(false, 1, buf, n, out) != 0) {
                state.SkipWithError("encode failed");
                break;
            }
            bytes += out.size();
            ctx.Sent(std::fwrite(out.data(), 1, out.size(), file) == out.size() ? 0 : -1);
            if (i == 999) rssAfterFirstThousand = PeakRssKb();
        }
        std::fflush(file);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rssAtEnd = PeakRssKb();
    }
    std::fclose(file);
    unlink(path);
    state.counters["labels_per_s"] = static_cast<double>(kRecords) * state.iterations() / seconds;
    state.counters["bytes_per_label"] =
        static_cast<double>(bytes) / (static_cast<double>(kRecords) * state.iterations());
    state.counters["peak_rss_kb"] = static_cast<double>(rssAtEnd);
    state.counters["rss_growth_kb_after_1k"] = static_cast<double>(rssAtEnd - rssAfterFirstThousand);
}

void Zpl(benchmark::State& state) { PrintRecords(state, "ZPL"); }
void Tspl(benchmark::State& state) { PrintRecords(state, "TSPL"); }
void EscPos(benchmark::State& state) { PrintRecords(state, "ESC"); }
// The same label with the Chinese text fixed: what a label part that does not
// change costs per label.
void ZplFixedText(benchmark::State& state) { PrintRecords(state, "ZPL", true); }
void TsplFixedText(benchmark::State& state) { PrintRecords(state, "TSPL", true); }

BENCHMARK(Zpl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZplFixedText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TsplFixedText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tspl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EscPos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
