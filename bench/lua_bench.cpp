// The cost of formatting one bound value with a Lua script. The program sends
// every call to a persistent worker process (a socket round trip and the record
// encoded on the way); the in-process figure is the engine alone, so the
// difference is what the process boundary costs per record.
//
//   lua_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// reports the mean, median, spread and minimum of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/LuaEngine.h"
#include "core/LuaSandbox.h"

namespace {

using namespace tarnok;

// A typical rule: a padded batch number and a date from the record.
const std::string kScript =
    "function format(r) return string.format('%s-%05d', r.batch, r.qty * 2) .. os.date('!%Y%m%d', r.t) end";

Json::Value Record(int i) {
    Json::Value record;
    record["batch"] = "LOT" + std::to_string(i % 97);
    record["qty"] = i;
    record["t"] = 1700000000 + i;
    record["name"] = "Sample product name with a few words";
    return record;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_FormatInWorker(benchmark::State& state) {
    const Json::Value record = Record(static_cast<int>(state.thread_index()));
    std::string out;
    for (auto _ : state) {
        if (!RunLuaFormatScript(kScript, record, out)) {
            state.SkipWithError("format failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatInWorker)->ComputeStatistics("min", Min)->UseRealTime()->ThreadRange(1, 8);

void BM_FormatInProcess(benchmark::State& state) {
    const Json::Value record = Record(static_cast<int>(state.thread_index()));
    const LuaLimits limits;
    std::string out;
    for (auto _ : state) {
        if (!EvaluateLuaFormatScript(kScript, record, out, limits)) {
            state.SkipWithError("format failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatInProcess)->ComputeStatistics("min", Min)->UseRealTime()->ThreadRange(1, 8);

}  // namespace

BENCHMARK_MAIN();
