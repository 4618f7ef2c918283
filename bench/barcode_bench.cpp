// Symbols per second with the path built: Code 128 (20 characters), EAN-13,
// QR Code (100 bytes, level M) and Data Matrix (50 bytes). With libzint present
// the same symbols are built by it (encode plus vector output) for comparison.
// The Serial rows change the text on every symbol, as a run of serial numbers
// does, so that no whole-text cache can help. The Bitmap rows draw the
// print-side codes into a bitmap (KBarcode::RenderBitmap), against libzint's
// raster output (ZBarcode_Buffer) of the same data at the same module size.
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts,
// and with the default allocator (no GLIBC_TUNABLES), as users run: the Bitmap
// rows take their pixels from the blocks each thread keeps, so they no longer
// depend on glibc's dynamic mmap threshold. libzint's raster still does: its
// blocks (100-200 KB) are mapped, or the heap's top grown and trimmed, afresh
// on every call unless rows run before it raised the threshold, so its figures
// change with the rows selected (ZintRaster/Code128Serial alone: milliseconds).
// Compare against its best figure of several runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "barcode/BarcodeFront.h"
#include "labelfile/KBarcode.h"

#ifdef TARNOK_BENCH_WITH_ZINT
#include <zint.h>
#endif

namespace {

const std::u16string kText20 = u"LBL-2026-00012345678";
const std::u16string kEan13 = u"123456789012";
const std::u16string kQr100 =
    u"https://labels.example.com/track?id=0123456789&lot=ABCDEFGH&exp=2027-12-31&qty=250&site=WAREHOUSE-07";
const std::u16string kDm50 = u"(01)09501101530008(17)271231(10)ABC123(21)SN-45678";

void Code128(benchmark::State& state) {
    const bool showText = state.range(0) != 0;
    for (auto _ : state) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        bool ok = tarnok::DrawBarcode1D(&path, &size, u"Code 128", kText20.c_str(), 2, 80, 1, true, false,
                                        showText, false, 2.5f, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Code128)->ArgName("text")->Arg(0)->Arg(1);

void Ean13(benchmark::State& state) {
    const bool showText = state.range(0) != 0;
    for (auto _ : state) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        bool ok = tarnok::DrawBarcode1D(&path, &size, u"EAN 13", kEan13.c_str(), 2, 80, 1, true, false,
                                        showText, false, 2.5f, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Ean13)->ArgName("text")->Arg(0)->Arg(1);

void QrCodeM(benchmark::State& state) {
    for (auto _ : state) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        bool ok = tarnok::DrawBarcode2D(&path, &size, u"QR Code", kQr100.c_str(), 4, 4, 1, 0, true, -1);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QrCodeM);

void DataMatrix(benchmark::State& state) {
    for (auto _ : state) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        bool ok = tarnok::DrawBarcode2D(&path, &size, u"Data Matrix", kDm50.c_str(), 4, 4, 0, 0, false, -1);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DataMatrix);

// Serial numbers as a run prints them: the same prefix, a counter that
// changes on every label.
const std::vector<std::u16string>& Serials() {
    static const std::vector<std::u16string> serials = [] {
        std::vector<std::u16string> v;
        for (int i = 0; i < 4096; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "LBL-2026-%011d", 1000000 + i * 7919);
            v.emplace_back(buf, buf + std::char_traits<char>::length(buf));
        }
        return v;
    }();
    return serials;
}

void Code128Serial(benchmark::State& state) {
    const bool showText = state.range(0) != 0;
    const auto& serials = Serials();
    size_t i = 0;
    for (auto _ : state) {
        Gdiplus::GraphicsPath path;
        Gdiplus::Size size;
        bool ok = tarnok::DrawBarcode1D(&path, &size, u"Code 128", serials[i++ % serials.size()].c_str(), 2,
                                        80, 1, true, false, showText, false, 2.5f, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Code128Serial)->ArgName("text")->Arg(0)->Arg(1);

std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// ---- bitmaps: the print-side codes at 203 dpi, designed at 203 dpi

tarnok::vmq::PaperBlock Paper203() {
    tarnok::vmq::PaperBlock p;
    p.dpi = 203;
    return p;
}

tarnok::KBarcode Code1D(const char* symbology, const std::u16string& content, bool showText) {
    tarnok::vmq::Barcode1DRecord r;
    r.symbology = symbology;
    r.content = Utf8(content);
    r.narrowWidth = 2;
    r.symbolHeight = 1000;  // 10 mm: 80 dots
    r.showText = showText;
    r.textAlign = 1;
    r.autoCheckDigit = true;
    return tarnok::KBarcode(203, r, Paper203());
}

tarnok::KBarcode2D Code2D(const char* symbology, const std::u16string& content, int module) {
    tarnok::vmq::Barcode2DRecord r;
    r.symbology = symbology;
    r.content = Utf8(content);
    r.magnificationX = r.magnificationY = module;
    r.qrLevel = 1;  // M
    return tarnok::KBarcode2D(203, r, Paper203());
}

template <class Code>
void CountPixels(benchmark::State& state, const Code& code) {
    std::unique_ptr<Gdiplus::Bitmap> b(code.RenderBitmap());
    if (b) state.counters["px"] = static_cast<double>(b->GetWidth()) * b->GetHeight();
}

void BitmapCode128Serial(benchmark::State& state) {
    const auto& serials = Serials();
    tarnok::KBarcode code = Code1D("Code 128", serials[0], state.range(0) != 0);
    CountPixels(state, code);
    size_t i = 0;
    for (auto _ : state) {
        code.value = serials[i++ % serials.size()];
        std::unique_ptr<Gdiplus::Bitmap> b(code.RenderBitmap());
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BitmapCode128Serial)->ArgName("text")->Arg(0)->Arg(1);

void BitmapEan13(benchmark::State& state) {
    tarnok::KBarcode code = Code1D("EAN 13", kEan13, state.range(0) != 0);
    CountPixels(state, code);
    for (auto _ : state) {
        std::unique_ptr<Gdiplus::Bitmap> b(code.RenderBitmap());
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BitmapEan13)->ArgName("text")->Arg(0)->Arg(1);

void Bitmap2D(benchmark::State& state, const char* symbology, std::u16string data) {
    tarnok::KBarcode2D code = Code2D(symbology, data, 4);
    CountPixels(state, code);
    for (auto _ : state) {
        std::unique_ptr<Gdiplus::Bitmap> b(code.RenderBitmap());
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Bitmap2D, QrCodeM, "QR Code", kQr100);
BENCHMARK_CAPTURE(Bitmap2D, DataMatrix, "Data Matrix", kDm50);

#ifdef TARNOK_BENCH_WITH_ZINT
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

void Zint(benchmark::State& state, int symbology, std::string data, int option1, bool showText) {
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = symbology;
        s->option_1 = option1;
        s->show_hrt = showText ? 1 : 0;
        int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()),
                                 static_cast<int>(data.size()));
        if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(s, 0);
        benchmark::DoNotOptimize(rc);
        ZBarcode_Delete(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Zint, Code128_text0, BARCODE_CODE128, Narrow(kText20), -1, false);
BENCHMARK_CAPTURE(Zint, Code128_text1, BARCODE_CODE128, Narrow(kText20), -1, true);
BENCHMARK_CAPTURE(Zint, Ean13_text0, BARCODE_EANX, Narrow(kEan13), -1, false);
BENCHMARK_CAPTURE(Zint, Ean13_text1, BARCODE_EANX, Narrow(kEan13), -1, true);
BENCHMARK_CAPTURE(Zint, QrCodeM, BARCODE_QRCODE, Narrow(kQr100), 2, false);
BENCHMARK_CAPTURE(Zint, DataMatrix, BARCODE_DATAMATRIX, Narrow(kDm50), -1, false);

// libzint on the changing serials, vector output as the path rows.
void ZintCode128Serial(benchmark::State& state) {
    std::vector<std::string> data;
    for (const auto& s : Serials()) data.push_back(Narrow(s));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& d = data[i++ % data.size()];
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_CODE128;
        s->show_hrt = state.range(0) != 0 ? 1 : 0;
        int rc =
            ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(d.data()), static_cast<int>(d.size()));
        if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(s, 0);
        benchmark::DoNotOptimize(rc);
        ZBarcode_Delete(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ZintCode128Serial)->ArgName("text")->Arg(0)->Arg(1);

// libzint's raster output: scale is in X-dimensions of two pixels, so 1 is a
// two-dot narrow bar and 2 a four-dot module, as in the Bitmap rows.
void ZintRaster(benchmark::State& state, int symbology, std::vector<std::string> data, int option1,
                float scale) {
    const bool showText = state.range(0) != 0;
    size_t i = 0;
    double px = 0;
    for (auto _ : state) {
        const std::string& d = data[i++ % data.size()];
        zint_symbol* s = ZBarcode_Create();
        s->symbology = symbology;
        s->option_1 = option1;
        s->scale = scale;
        s->show_hrt = showText ? 1 : 0;
        int rc =
            ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(d.data()), static_cast<int>(d.size()));
        if (rc < ZINT_ERROR) rc = ZBarcode_Buffer(s, 0);
        px = static_cast<double>(s->bitmap_width) * s->bitmap_height;
        benchmark::DoNotOptimize(rc);
        ZBarcode_Delete(s);
    }
    state.counters["px"] = px;
    state.SetItemsProcessed(state.iterations());
}
std::vector<std::string> SerialData() {
    std::vector<std::string> data;
    for (const auto& s : Serials()) data.push_back(Narrow(s));
    return data;
}
BENCHMARK_CAPTURE(ZintRaster, Code128Serial, BARCODE_CODE128, SerialData(), -1, 1.0f)
    ->ArgName("text")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_CAPTURE(ZintRaster, Ean13, BARCODE_EANX, std::vector<std::string>{Narrow(kEan13)}, -1, 1.0f)
    ->ArgName("text")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_CAPTURE(ZintRaster, QrCodeM, BARCODE_QRCODE, std::vector<std::string>{Narrow(kQr100)}, 2, 2.0f)
    ->ArgName("text")
    ->Arg(0);
BENCHMARK_CAPTURE(ZintRaster, DataMatrix, BARCODE_DATAMATRIX, std::vector<std::string>{Narrow(kDm50)}, -1,
                  2.0f)
    ->ArgName("text")
    ->Arg(0);
#endif

}  // namespace

BENCHMARK_MAIN();
