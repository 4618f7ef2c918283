// The RFID wizard's web-address check on contents of growing length: a dot
// near the end (accepted) and none at all (refused after the whole scan).

#include <benchmark/benchmark.h>

#include "editors/RfidWizard.h"

static void BM_RfidUrlCheck(benchmark::State& state) {
    std::u16string text = u"https://" + std::u16string(static_cast<size_t>(state.range(0)), u'a');
    if (state.range(1)) text[text.size() - 4] = u'.';
    for (auto _ : state) benchmark::DoNotOptimize(editors::IsRfidUrl(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RfidUrlCheck)->ArgsProduct({{1000, 30000, 1000000}, {0, 1}})->Complexity(benchmark::oN);

BENCHMARK_MAIN();
