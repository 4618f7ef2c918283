#pragma once
// The Lua state that format scripts run in: a fresh, private state per call that
// cannot reach files, processes or native code, with an instruction budget and a
// memory cap. These limits cannot see one long operation inside the C library,
// so the program never calls the engine directly: it runs in the format worker
// process (tarnok-lua-worker), which the program stops when a call outlives its
// wall-time limit (core/LuaSandbox.h).

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnok {

struct LuaLimits {
    // Virtual-machine instructions one state may execute, top-level chunk and
    // `format` together. A normal format script needs a few thousand.
    uint64_t maxInstructions = 10'000'000;
    // Bytes one state may hold at any time, the record's table included.
    size_t maxMemoryBytes = 64u << 20;
    // Wall time of one call in the worker, whatever the script does; the
    // worker is killed (and started again for the next call) when it runs over.
    uint32_t maxMilliseconds = 2000;
};

// Deeper records than this are refused rather than recursed into (the JSON
// reader's own nesting limit).
constexpr int kMaxLuaRecordDepth = 1000;

// Loads `script` (UTF-8 text, never a binary chunk), runs it and calls its
// global `format` with `record` as a table (arrays indexed from 0). A string
// result is copied as it is, a number converted as Lua's tostring does, any
// other result gives "". False with out emptied when anything fails or a limit
// is hit. The state offers base (without dofile/loadfile; load takes text only;
// print writes nothing), string, table, math, utf8 and os.time/os.date/os.clock.
// maxMilliseconds is not watched here. On failure *error (when given) receives
// Lua's message: "instruction limit reached" or "not enough memory" when a
// limit stopped the script.
bool EvaluateLuaFormatScript(const std::string& script, const Json::Value& record, std::string& out,
                             const LuaLimits& limits, std::string* error = nullptr);

// Loads and runs `script` in a state with no library opened, under the same
// limits, and checks that it defines a global `format`.
bool EvaluateLuaFormatCheck(const std::string& script, const LuaLimits& limits);

// A Lua number as Lua 5.3's tostring writes it ("3", "1.5", "2.0", "1e+15"),
// independent of the process locale.
std::string LuaIntegerToText(long long value);
std::string LuaFloatToText(double value);

}  // namespace tarnok
