#include "core/LuaEngine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "core/LuaPattern.h"

namespace tarnok {
namespace {

// Shared by the allocator and the count hook of one state (the allocator's user
// data, reachable from the state through lua_getallocf).
struct Budget {
    LuaLimits limits;
    size_t used = 0;
    uint64_t executed = 0;
    int hookStep = 1000;
};

bool Exhausted(const Budget& budget) { return budget.executed > budget.limits.maxInstructions; }

// An emergency collection walks every live byte; at one step per this many bytes a full
// 64 MiB heap costs 4M of the default 10M instructions.
constexpr size_t kCollectedBytesPerStep = 16;
// One instruction may make or scan a block of any size in C (string.rep, '..', utf8.len):
// such work pays one step per this many bytes, about what a step costs in time.
constexpr uint64_t kBytesPerStep = 64;
// Blocks this large come fresh from the system (mapped, or the heap's top grown and
// trimmed again), and their pages cost tens of times a copy of theirs: they pay a step
// per this many bytes, so that the default budget buys about the memory cap's worth of
// them (a script building one large string after another would otherwise run seconds).
constexpr size_t kFreshBlockBytes = 64 * 1024;
constexpr uint64_t kFreshBytesPerStep = 8;

void AddSteps(Budget& budget, uint64_t steps) {
    budget.executed = steps > UINT64_MAX - budget.executed ? UINT64_MAX : budget.executed + steps;
}

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* budget = static_cast<Budget*>(ud);
    const size_t old = ptr ? osize : 0;  // without a block, osize names the object kind
    if (nsize == 0) {
        std::free(ptr);
        budget->used -= old;
        return nullptr;
    }
    if (nsize > old && (nsize - old > budget->limits.maxMemoryBytes - budget->used || Exhausted(*budget))) {
        // Lua answers with a full collection and one retry, then a memory error in the script. A
        // script kept at the cap by its own garbage would make that collection over and over,
        // out of the count hook's sight: each one is charged, and once the budget is spent
        // nothing grows any more, so the next refusal ends the script.
        AddSteps(*budget, budget->used / kCollectedBytesPerStep);
        return nullptr;
    }
    void* block = std::realloc(ptr, nsize);
    if (!block) {
        // Lua relies on shrinking never failing; the old block is still big enough.
        return nsize <= old ? ptr : nullptr;
    }
    if (nsize > old) {
        const uint64_t rate = nsize >= kFreshBlockBytes ? kFreshBytesPerStep : kBytesPerStep;
        AddSteps(*budget, (nsize - old) / rate);  // the count hook ends the script
    }
    budget->used = budget->used - old + nsize;
    return block;
}

Budget& BudgetOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<Budget*>(ud);
}

void CountHook(lua_State* L, lua_Debug*) {
    Budget& budget = BudgetOf(L);
    budget.executed += static_cast<uint64_t>(budget.hookStep);
    if (Exhausted(budget)) {
        luaL_error(L, "instruction limit reached");
    }
}

// Pattern matching runs in C, out of the hook's sight; it pays into the same budget.
void ChargeSteps(lua_State* L, uint64_t steps) {
    Budget& budget = BudgetOf(L);
    AddSteps(budget, steps);
    if (Exhausted(budget)) {
        luaL_error(L, "instruction limit reached");
    }
}

const LuaStepCharge kPatternCharge{ChargeSteps};

// One private state with the limits armed; closed on every path.
class SandboxState {
public:
    explicit SandboxState(const LuaLimits& limits) {
        budget_.limits = limits;
        budget_.hookStep = static_cast<int>(std::clamp<uint64_t>(limits.maxInstructions, 1, 1000));
        L_ = lua_newstate(LimitedAlloc, &budget_);
        if (L_) {
            lua_sethook(L_, CountHook, LUA_MASKCOUNT, budget_.hookStep);
        }
    }
    ~SandboxState() {
        // No script finalizer runs here: setmetatable refuses __gc.
        if (L_) {
            lua_close(L_);
        }
    }
    SandboxState(const SandboxState&) = delete;
    SandboxState& operator=(const SandboxState&) = delete;

    lua_State* get() const { return L_; }
    // Whether the instruction budget ran out: the allocator refuses then too,
    // so a script it stopped may end in a memory error instead.
    bool OutOfSteps() const { return Exhausted(budget_); }

private:
    Budget budget_;
    lua_State* L_ = nullptr;
};

// Calls the wrapped library function (upvalue 1) with the arguments as given.
int CallWrapped(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// load() that accepts source text only: binary chunks bypass the compiler's checks.
int TextOnlyLoad(lua_State* L) {
    // Keep a missing env argument missing: load treats a given nil as "no _ENV".
    if (lua_gettop(L) < 3) {
        lua_settop(L, 3);
    }
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    return CallWrapped(L);
}

// setmetatable() without finalizers: Lua runs __gc with hooks off, so an endless
// finalizer could not be stopped. A __gc added to the metatable later is never
// called (an object is marked for finalization only here).
int SetMetatableWithoutGc(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL) {
            return luaL_error(L, "finalizers are not allowed in format scripts");
        }
        lua_pop(L, 1);
    }
    return CallWrapped(L);
}

// print() that writes nothing: the worker's standard output is nobody's, and a
// script that prints while it is being written must still run.
int SilentPrint(lua_State*) { return 0; }

// pcall()/xpcall() that let the instruction limit through: a script must not
// catch it and loop on.
int PcallKeepingLimit(lua_State* L) {
    const int results = CallWrapped(L);
    if (Exhausted(BudgetOf(L))) {
        return luaL_error(L, "instruction limit reached");
    }
    return results;
}

// Library loops in C that a script can make arbitrarily long (through explicit
// bounds or a __len metamethod) pay for their length before they start.
uint64_t Span(lua_Integer from, lua_Integer to) {
    return to > from ? static_cast<uint64_t>(to) - static_cast<uint64_t>(from) : 0;
}

int ChargedMove(lua_State* L) {
    ChargeSteps(L, Span(luaL_checkinteger(L, 2), luaL_checkinteger(L, 3)));
    return CallWrapped(L);
}

int ChargedInsert(lua_State* L) {
    int isInteger = 0;
    if (lua_gettop(L) == 3 && lua_type(L, 1) == LUA_TTABLE) {
        const lua_Integer pos = lua_tointegerx(L, 2, &isInteger);
        if (isInteger) {
            ChargeSteps(L, Span(pos, luaL_len(L, 1)));  // elements shifted up
        }
    }
    return CallWrapped(L);
}

int ChargedRemove(lua_State* L) {
    int isInteger = 0;
    if (lua_gettop(L) >= 2 && lua_type(L, 1) == LUA_TTABLE) {
        const lua_Integer pos = lua_tointegerx(L, 2, &isInteger);
        if (isInteger) {
            ChargeSteps(L, Span(pos, luaL_len(L, 1)));  // elements shifted down
        }
    }
    return CallWrapped(L);
}

// table.sort compares n log n times in C (without a comparison function no hook sees them).
int ChargedSort(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE) {
        const lua_Integer n = luaL_len(L, 1);
        if (n > 1) {
            uint64_t log = 1;
            for (uint64_t m = static_cast<uint64_t>(n); m > 1; m >>= 1) {
                ++log;
            }
            const auto count = static_cast<uint64_t>(n);
            ChargeSteps(L, count > UINT64_MAX / log ? UINT64_MAX : count * log);
        }
    }
    return CallWrapped(L);
}

// utf8.len and utf8.offset decode the string argument, some eight times slower than a copy.
int ChargedScan(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) {
        ChargeSteps(L, lua_rawlen(L, 1) / (kBytesPerStep / 8));
    }
    return CallWrapped(L);
}

// string.byte, utf8.codepoint and table.unpack push one value per position from i to j (as
// their defaults give them); each value pays a step.
int ChargedSpan(lua_State* L) {
    const int type = lua_type(L, 1);
    if (type == LUA_TSTRING || type == LUA_TTABLE) {
        const auto length = static_cast<lua_Integer>(lua_rawlen(L, 1));
        const bool unpack = type == LUA_TTABLE;
        int isInteger = 0;
        lua_Integer i = lua_isnoneornil(L, 2) ? 1 : lua_tointegerx(L, 2, &isInteger);
        if (!lua_isnoneornil(L, 2) && !isInteger) {
            return CallWrapped(L);  // the library reports the bad argument
        }
        lua_Integer j = unpack ? length : i;
        if (!lua_isnoneornil(L, 3)) {
            j = lua_tointegerx(L, 3, &isInteger);
            if (!isInteger) {
                return CallWrapped(L);
            }
        }
        if (!unpack) {  // string positions count from the end when negative, and stop at it
            i = i < 0 ? std::max<lua_Integer>(length + i + 1, 1) : std::max<lua_Integer>(i, 1);
            j = j < 0 ? length + j + 1 : std::min(j, length);
        }
        ChargeSteps(L, Span(i, j));
    }
    return CallWrapped(L);
}

// string.rep as the library has it, but copied in doubling blocks: the stock
// loop copies piece by piece, so a result of tiny pieces (60 MB of one-byte
// pieces runs a third of a second) cost far more than its bytes pay for in
// steps. Here the work is a few copies as long as the result, which its
// allocation pays for; empty pieces build "" at once. Sizes, errors and the
// buffer are those of Lua 5.3's own.
int RepByDoubling(lua_State* L) {
    size_t length = 0;
    size_t sepLength = 0;
    const char* piece = luaL_checklstring(L, 1, &length);
    const lua_Integer n = luaL_checkinteger(L, 2);
    const char* sep = luaL_optlstring(L, 3, "", &sepLength);
    constexpr auto kMaxSize = static_cast<size_t>(INT_MAX);  // lstrlib's MAXSIZE
    if (n <= 0 || (length == 0 && sepLength == 0)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const auto count = static_cast<size_t>(n);
    if (length + sepLength < length || length + sepLength > kMaxSize / count) {
        return luaL_error(L, "resulting string too large");
    }
    const size_t total = count * length + (count - 1) * sepLength;
    luaL_Buffer buffer;
    char* out = luaL_buffinitsize(L, &buffer, total);
    std::memcpy(out, piece, length);
    size_t done = length;
    if (count > 1) {
        // Behind the first piece the result is (separator, piece) over and
        // over: one such unit, then what is written copied on until it is whole.
        std::memcpy(out + done, sep, sepLength);
        std::memcpy(out + done + sepLength, piece, length);
        done += sepLength + length;
        while (done < total) {
            const size_t block = std::min(done - length, total - done);  // whole units
            std::memcpy(out + done, out + length, block);
            done += block;
        }
    }
    luaL_pushresultsize(&buffer, total);
    return 1;
}

void WrapField(lua_State* L, int table, const char* name, lua_CFunction wrapper) {
    table = lua_absindex(L, table);
    lua_getfield(L, table, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, table, name);
}

void WrapGlobal(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_pushglobaltable(L);
    WrapField(L, -1, name, wrapper);
    lua_pop(L, 1);
}

void OpenFormatLibraries(lua_State* L) {
    static const luaL_Reg kLibraries[] = {
        {"_G", luaopen_base},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& lib : kLibraries) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_getglobal(L, LUA_STRLIBNAME);
    ReplaceLuaPatternFunctions(L, -1, &kPatternCharge);
    lua_pushcfunction(L, RepByDoubling);
    lua_setfield(L, -2, "rep");
    WrapField(L, -1, "byte", ChargedSpan);
    lua_pop(L, 1);
    lua_getglobal(L, LUA_TABLIBNAME);
    WrapField(L, -1, "move", ChargedMove);
    WrapField(L, -1, "insert", ChargedInsert);
    WrapField(L, -1, "remove", ChargedRemove);
    WrapField(L, -1, "sort", ChargedSort);
    WrapField(L, -1, "unpack", ChargedSpan);
    lua_pop(L, 1);
    lua_getglobal(L, LUA_UTF8LIBNAME);
    WrapField(L, -1, "len", ChargedScan);
    WrapField(L, -1, "offset", ChargedScan);
    WrapField(L, -1, "codepoint", ChargedSpan);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    WrapGlobal(L, "load", TextOnlyLoad);
    WrapGlobal(L, "setmetatable", SetMetatableWithoutGc);
    WrapGlobal(L, "pcall", PcallKeepingLimit);
    WrapGlobal(L, "xpcall", PcallKeepingLimit);
    lua_pushcfunction(L, SilentPrint);
    lua_setglobal(L, "print");

    // Of os only the clock and calendar: no execute, exit, getenv, remove, rename, tmpname.
    luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
    lua_createtable(L, 0, 3);
    for (const char* name : {"time", "date", "clock"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);
}

// Pushes a JSON value; null pushes nil. Runs inside the protected call, so a
// memory error unwinds from here: only trivially destructible locals.
void PushJson(lua_State* L, const Json::Value& value, int depth) {
    if (depth > kMaxLuaRecordDepth) {
        luaL_error(L, "record nested too deeply");
    }
    luaL_checkstack(L, 4, "record nested too deeply");
    switch (value.type()) {
        case Json::nullValue:
            lua_pushnil(L);
            break;
        case Json::intValue:
            lua_pushinteger(L, static_cast<lua_Integer>(value.asInt64()));
            break;
        case Json::uintValue: {
            const Json::UInt64 u = value.asUInt64();
            if (u <= static_cast<Json::UInt64>(LLONG_MAX)) {
                lua_pushinteger(L, static_cast<lua_Integer>(u));
            } else {
                lua_pushnumber(L, static_cast<lua_Number>(u));  // beyond Lua's integers
            }
            break;
        }
        case Json::realValue:
            lua_pushnumber(L, value.asDouble());
            break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (value.getString(&begin, &end)) {
                lua_pushlstring(L, begin, static_cast<size_t>(end - begin));
            } else {
                lua_pushliteral(L, "");
            }
            break;
        }
        case Json::booleanValue:
            lua_pushboolean(L, value.asBool());
            break;
        case Json::arrayValue: {
            const Json::ArrayIndex size = value.size();
            lua_createtable(L, static_cast<int>(std::min<Json::ArrayIndex>(size, INT_MAX)), 1);
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                PushJson(L, value[i], depth + 1);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                } else {
                    lua_rawseti(L, -2, static_cast<lua_Integer>(i));  // counted from 0
                }
            }
            break;
        }
        case Json::objectValue: {
            lua_createtable(L, 0, static_cast<int>(std::min<Json::ArrayIndex>(value.size(), INT_MAX)));
            for (auto it = value.begin(); it != value.end(); ++it) {
                const char* end = nullptr;
                const char* name = it.memberName(&end);
                lua_pushlstring(L, name, static_cast<size_t>(end - name));
                PushJson(L, *it, depth + 1);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 2);
                } else {
                    lua_rawset(L, -3);
                }
            }
            break;
        }
    }
}

struct FormatJob {
    const std::string* script;
    const Json::Value* record;
};

int LoadAndRun(lua_State* L, const std::string& script) {
    if (luaL_loadbufferx(L, script.data(), script.size(), "=format", "t") != LUA_OK) {
        return lua_error(L);
    }
    lua_call(L, 0, 0);
    return 0;
}

int RunFormatProtected(lua_State* L) {
    const auto* job = static_cast<const FormatJob*>(lua_touserdata(L, 1));
    OpenFormatLibraries(L);
    LoadAndRun(L, *job->script);
    if (lua_getglobal(L, "format") == LUA_TNIL) {
        return luaL_error(L, "no global format");
    }
    if (job->record->isNull()) {
        lua_newtable(L);  // a null record has no members
    } else {
        PushJson(L, *job->record, 0);
    }
    lua_call(L, 1, 1);
    return 1;
}

int CheckProtected(lua_State* L) {
    const auto* script = static_cast<const std::string*>(lua_touserdata(L, 1));
    LoadAndRun(L, *script);
    lua_pushboolean(L, lua_getglobal(L, "format") != LUA_TNIL);
    return 1;
}

// Lua's own rule: a float whose text looks like an integer gets ".0".
std::string AppendPointZeroIfIntegral(std::string text) {
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

std::string LuaIntegerToText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string LuaFloatToText(double value) {
    // "%.14g" as Lua writes floats, but with '.' whatever the process locale.
    std::string text(32, '\0');
    for (;;) {
        const auto result =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 14);
        if (result.ec == std::errc()) {
            text.resize(static_cast<size_t>(result.ptr - text.data()));
            break;
        }
        text.resize(text.size() * 2);
    }
    return AppendPointZeroIfIntegral(std::move(text));
}

bool EvaluateLuaFormatScript(const std::string& script, const Json::Value& record, std::string& out,
                             const LuaLimits& limits, std::string* error) {
    out.clear();
    if (error) {
        error->clear();
    }
    SandboxState state(limits);
    lua_State* L = state.get();
    if (!L) {
        if (error) {
            *error = "not enough memory";
        }
        return false;
    }
    FormatJob job{&script, &record};
    lua_pushcfunction(L, RunFormatProtected);
    lua_pushlightuserdata(L, &job);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        if (error) {
            const char* message = lua_tostring(L, -1);
            *error = state.OutOfSteps() ? "instruction limit reached"
                     : message          ? message
                                        : "error object is not a string";
        }
        return false;
    }
    switch (lua_type(L, -1)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            out.assign(text, length);
            break;
        }
        case LUA_TNUMBER:
            out = lua_isinteger(L, -1) ? LuaIntegerToText(lua_tointeger(L, -1))
                                       : LuaFloatToText(lua_tonumber(L, -1));
            break;
        default:
            break;  // nil, boolean, table: the empty text
    }
    return true;
}

bool EvaluateLuaFormatCheck(const std::string& script, const LuaLimits& limits) {
    SandboxState state(limits);
    lua_State* L = state.get();
    if (!L) {
        return false;
    }
    lua_pushcfunction(L, CheckProtected);
    lua_pushlightuserdata(L, const_cast<std::string*>(&script));
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        return false;
    }
    return lua_toboolean(L, -1) != 0;
}

}  // namespace tarnok
