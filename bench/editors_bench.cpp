// The barcode wizards' live preview refresh per keystroke: the content box
// changes, the symbol is built again and drawn into the preview picture.
// A 100-character Code 128 and a 500-byte QR Code, each meant to stay under
// 5 ms. Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's
// fonts (the 1-D preview draws its human-readable text).

#include <benchmark/benchmark.h>

#include <string>

#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/MemoryDialogHost.h"
#include "editors/RfidWizard.h"

using tarnok::CBarcode2DWizard;
using tarnok::CBarcodeWizard;

namespace {

// Two texts that differ in their last character, as one keystroke leaves them.
std::pair<std::u16string, std::u16string> Keystroke(size_t length) {
    std::u16string a;
    for (size_t i = 0; i < length; ++i) a.push_back(static_cast<char16_t>(u'A' + i % 26));
    std::u16string b = a;
    b.back() = u'7';
    return {a, b};
}

template <class Wizard>
void Refresh(benchmark::State& state, Wizard& wizard, size_t length) {
    editors::MemoryDialogHost host(wizard);
    auto [a, b] = Keystroke(length);
    bool flip = false;
    for (auto _ : state) {
        host.SetText(editors::CodeWizardBase::kContent, flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(wizard.Preview());
    }
    if (!wizard.Preview()) state.SkipWithError("no preview drawn");
}

void Code128Preview100(benchmark::State& state) {
    CBarcodeWizard wizard(1, {}, 203);
    Refresh(state, wizard, 100);
}
BENCHMARK(Code128Preview100)->Unit(benchmark::kMillisecond);

void QrPreview500(benchmark::State& state) {
    CBarcode2DWizard wizard(1, {});
    Refresh(state, wizard, 500);
}
BENCHMARK(QrPreview500)->Unit(benchmark::kMillisecond);

// The RFID wizard's web-address check on contents of growing length: a dot
// near the end (accepted) and none at all (refused after the whole scan).
void RfidUrlCheck(benchmark::State& state) {
    std::u16string text = u"https://" + std::u16string(static_cast<size_t>(state.range(0)), u'a');
    if (state.range(1)) text[text.size() - 4] = u'.';
    for (auto _ : state) benchmark::DoNotOptimize(editors::IsRfidUrl(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RfidUrlCheck)->ArgsProduct({{1000, 30000, 1000000}, {0, 1}})->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
