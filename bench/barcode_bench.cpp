// Symbols per second with the path built: Code 128 (20 characters), EAN-13,
// QR Code (100 bytes, level M) and Data Matrix (50 bytes). With libzint present
// the same symbols are built by it (encode plus vector output) for comparison.
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts.

#include <benchmark/benchmark.h>

#include <string>

#include "barcode/BarcodeFront.h"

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
#endif

}  // namespace

BENCHMARK_MAIN();
