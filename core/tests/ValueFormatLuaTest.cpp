#include <gtest/gtest.h>
#include <json/reader.h>
#include <unistd.h>

#include <chrono>
#include <lua.hpp>
#include <memory>
#include <string>

#include "core/LuaSandbox.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

using namespace tarnok;

namespace {

Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

struct LuaResult {
    bool ok;
    std::string text;
};

// Runs a script through the public entry, as the print side does.
LuaResult RunLua(const std::string& script, const Json::Value& record = Json::Value(Json::objectValue)) {
    std::u16string out = u"stale";
    const bool ok =
        FormatFieldValue(false, FieldFormatLua, Utf8StringToWide(script).c_str(), u"f", record, out);
    return {ok, WideStringToUtf8(out)};
}

// What the stock library answers for the same script, in a plain state.
std::string StockFormat(const std::string& script) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string out = "<load failed>";
    if (luaL_loadbufferx(L, script.data(), script.size(), "=format", "t") == LUA_OK &&
        lua_pcall(L, 0, 0, 0) == LUA_OK) {
        lua_getglobal(L, "format");
        lua_newtable(L);
        const bool ok = lua_pcall(L, 1, 1, 0) == LUA_OK;
        const char* text = lua_tostring(L, -1);
        out = (ok ? "" : "<error>") + std::string(text ? text : "");
    }
    lua_close(L);
    return out;
}

// The worker's deadline stops any script; the tests of the engine's own limits
// (instructions, memory, pattern steps) run under a deadline far beyond what
// those take, and check that it was not what stopped the script.
class EngineLimitsOnly {
public:
    EngineLimitsOnly() : saved_(DefaultLuaLimits()) {
        LuaLimits limits = saved_;
        limits.maxMilliseconds = kDeadlineMs;
        SetDefaultLuaLimits(limits);
    }
    ~EngineLimitsOnly() { SetDefaultLuaLimits(saved_); }

    // Runs a script that must be stopped by the engine.
    static void ExpectStopped(const char* script) {
        const auto start = std::chrono::steady_clock::now();
        const LuaResult result = RunLua(script);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(result.ok) << script;
        EXPECT_EQ(result.text, "") << script;
        EXPECT_LT(elapsed, std::chrono::milliseconds(kDeadlineMs)) << "only the deadline stopped " << script;
    }

private:
    static constexpr uint32_t kDeadlineMs = 30'000;
    LuaLimits saved_;
};

}  // namespace

TEST(ValueFormatLua, Results) {
    const Json::Value record = Parse(R"({
        "qty": 3, "price": 2.5, "name": "批号", "list": ["first", "second"], "nul": null,
        "obj": {"k": [10, 20]}, "flag": true, "huge": 18446744073709551615
    })");
    struct Row {
        const char* body;  // the body of format(r)
        const char* expected;
    };
    const Row table[] = {
        {"return r.qty * 2", "6"},
        {"return r.qty / 2", "1.5"},
        {"return 4 / 2", "2.0"},  // a float with an integral value keeps its point
        {"return r.price", "2.5"},
        {"return r.name .. '-' .. #r.name", "批号-6"},  // UTF-8 bytes in, UTF-16 out
        {"return r.list[0]", "first"},                  // arrays count from 0
        {"return tostring(r.list[2])", "nil"},
        {"return r.obj.k[1]", "20"},
        {"return tostring(r.flag) .. type(r.qty) .. math.type(r.qty)", "truenumberinteger"},
        {"return tostring(r.nul == nil)", "true"},  // null members are absent
        {"local n = 0 for _ in pairs(r) do n = n + 1 end return n", "7"},
        {"return r.huge", "1.844674407371e+19"},  // beyond Lua's integers: a float
        {"return", ""},                           // nothing, nil, booleans, tables: empty
        {"return true", ""},
        {"return {}", ""},
        {"return string.format('%05d', r.qty) .. os.date('!%Y', 0)", "000031970"},
        {"return utf8.char(0x6807) .. table.concat({1, 2}, ',') .. math.floor(2.7)", "标1,22"},
        {"return load('return 40 + 2')()", "42"},
        {"return load('return x', 'c', 't', {x = 'env'})()", "env"},
        {"local t = {1, 2, 3} table.insert(t, 1, 0) table.remove(t, 2) table.insert(t, 9) "
         "return table.concat(table.move(t, 1, 4, 2, {}), ',', 2, 5) .. (''):rep(3) .. ('ab'):rep(2, '-')",
         "0,2,3,9ab-ab"},
        {"local ok, e = pcall(error, 'e') return tostring(ok) .. e .. select(2, xpcall(error, string.upper, "
         "'x'))",
         "falseeX"},
    };
    for (const Row& row : table) {
        const LuaResult result = RunLua(std::string("function format(r) ") + row.body + " end", record);
        EXPECT_TRUE(result.ok) << row.body;
        EXPECT_EQ(result.text, row.expected) << row.body;
    }
}

TEST(ValueFormatLua, NullRecordIsAnEmptyTable) {
    const LuaResult result =
        RunLua("function format(r) return type(r) .. tostring(next(r)) end", Json::Value());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "tablenil");
}

TEST(ValueFormatLua, FailuresGiveFalseAndEmptyText) {
    const char* scripts[] = {
        "function format(r) return 'x' end end",  // syntax error
        "local x = 1",                            // no global format
        "format = 5",                             // not callable
        "function format(r) return r.missing.x end",
        "function format(r) error('bad') end",
        "error('at load')\nfunction format(r) return 'x' end",
    };
    for (const char* script : scripts) {
        const LuaResult result = RunLua(script);
        EXPECT_FALSE(result.ok) << script;
        EXPECT_EQ(result.text, "") << script;
    }
}

TEST(ValueFormatLua, NumbersConvertAsLuaDoes) {
    // Each number must read exactly as Lua's own tostring writes it.
    const char* expressions[] = {
        "3",
        "-7",
        "1.5",
        "4 / 2",
        "-0.0",
        "0.1",
        "1 / 3",
        "1e15",
        "1e16",
        "2^53",
        "1e100",
        "-1e-300",
        "math.huge",
        "-math.huge",
        "math.mininteger",
        "math.maxinteger",
        "123456789012345.0",
        "5e-324",
        "2^63",
    };
    for (const char* expression : expressions) {
        const LuaResult value = RunLua(std::string("function format(r) return ") + expression + " end");
        const LuaResult text =
            RunLua(std::string("function format(r) return tostring(") + expression + ") end");
        ASSERT_TRUE(value.ok && text.ok) << expression;
        EXPECT_EQ(value.text, text.text) << expression;
    }
    EXPECT_EQ(LuaFloatToText(1e15), "1e+15");
    EXPECT_EQ(LuaFloatToText(2.0), "2.0");
    EXPECT_EQ(LuaIntegerToText(-9), "-9");
}

TEST(ValueFormatLuaSandbox, RefusesWhatReachesOutside) {
    char marker[] = "/tmp/tarnok-lua-sandbox-XXXXXX";
    const int fd = mkstemp(marker);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(marker);  // only its free name is needed: no script may create it
    const std::string path = marker;

    const std::string refused[] = {
        "io.open('" + path + "', 'w')",
        "os.execute('touch " + path + "')",
        "io.popen('touch " + path + "')",
        "require('io')",
        "dofile('/etc/hostname')",
        "loadfile('/etc/hostname')",
        "package.loadlib('libc.so.6', 'system')",
        "debug.getregistry()",
        "os.remove('/tmp')",
        "os.exit(1)",
        "os.getenv('HOME')",
        "coroutine.wrap(function() end)",
    };
    for (const std::string& call : refused) {
        const LuaResult result = RunLua("function format(r) " + call + " return 'ran' end");
        EXPECT_FALSE(result.ok) << call;
        EXPECT_EQ(result.text, "") << call;
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "a script created " << path;

    // What stays: the clock and calendar of os.
    const LuaResult kept =
        RunLua("function format(r) return type(os.time()) .. type(os.clock()) .. os.date('!%d', 86400) end");
    EXPECT_TRUE(kept.ok);
    EXPECT_EQ(kept.text, "numbernumber02");
}

TEST(ValueFormatLuaSandbox, LoadTakesTextOnly) {
    const char* scripts[] = {
        "function format(r) local f, e = load(string.dump(function() return 1 end)) return tostring(f) .. "
        "':' .. e end",
        "function format(r) local f, e = load(string.dump(function() return 1 end), 'c', 'b') return "
        "tostring(f) "
        ".. ':' .. e end",
    };
    for (const char* script : scripts) {
        const LuaResult result = RunLua(script);
        EXPECT_TRUE(result.ok) << script;
        EXPECT_EQ(result.text, "nil:attempt to load a binary chunk (mode is 't')") << script;
    }
    // The script itself may not be a binary chunk either.
    EXPECT_FALSE(RunLua("\x1bLua\x53").ok);
}

TEST(ValueFormatLuaSandbox, EndlessOrGreedyScriptsStop) {
    const EngineLimitsOnly engineLimits;
    const char* scripts[] = {
        "function format(r) while true do end end",
        "while true do end function format(r) return 'x' end",
        "function format(r) local function f() return f() end return f() end",  // endless tail call
        // the limit cannot be caught and the loop carried on
        "function format(r) while true do pcall(function() while true do end end) end end",
        "function format(r) while true do xpcall(function() while true do end end, tostring) end end",
        "function format(r) local t = {} while true do t[#t + 1] = ('x'):rep(4096) .. #t end end",
        "function format(r) return ('x'):rep(1 << 40) end",
        // loops inside the table library pay for their length
        "function format(r) table.move({}, 1, 1 << 40, 1, {}) end",
        "function format(r) table.insert(setmetatable({}, {__len = function() return 1 << 40 end}), 1, 'x') "
        "end",
        "function format(r) table.remove(setmetatable({}, {__len = function() return 1 << 40 end}), 1) end",
        "function format(r) local s = 'x' while true do s = s .. s end end",
        // one instruction each, but work in C as long as the string or table: paid by size
        "function format(r) for i = 1, 1e9 do local s = ('x'):rep(65536) .. i end end",
        "function format(r) local s = ('x'):rep(30000000) for k = 1, 1e9 do local c = s:rep(1) end end",
        "function format(r) local s = ('x'):rep(30000000) for k = 1, 1e9 do utf8.len(s) end end",
        "function format(r) local s = ('x'):rep(30000000) for k = 1, 1e9 do s:find('y', 1, true) end end",
        "function format(r) local s = ('x'):rep(900000) for k = 1, 1e9 do s:byte(1, -1) end end",
        "function format(r) local t = {} for i = 1, 1000000 do t[i] = i end for k = 1, 1e9 do table.sort(t) "
        "end "
        "end",
        "function format(r) local t = {} for i = 1, 900000 do t[i] = i end for k = 1, 1e9 do table.unpack(t) "
        "end "
        "end",
        // held at the memory cap with a little garbage: every few allocations a full collection,
        // which no instruction pays for
        "function format(r) local t = {} pcall(function() for i = 1, 1e9 do t[i] = 's' .. i end end) "
        "for i = 1, 1e9 do local s = 'x' .. i end end",
        "function format(r) return table.concat(setmetatable({}, {__index = function() return 'y' end}), '', "
        "1, "
        "1 << 30) end",
    };
    for (const char* script : scripts) {
        EngineLimitsOnly::ExpectStopped(script);
    }
    // A memory error the script catches leaves it its budget.
    const LuaResult caught = RunLua(
        "function format(r) return tostring(pcall(string.rep, 'x', 1 << 40)) .. #('y'):rep(1 << 20) end");
    EXPECT_TRUE(caught.ok);
    EXPECT_EQ(caught.text, "false1048576");
    const LuaResult empty = RunLua("function format(r) return ('') :rep(1 << 50) .. ('x'):rep(0, '') end");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, "");
    EXPECT_FALSE(ValidateFieldFormat(FieldFormatLua, u"while true do end format = 1"));
    EXPECT_FALSE(
        ValidateFieldFormat(FieldFormatLua, u"local t = {} for i = 1, 1e9 do t[i] = i end format = 1"));

    // Lua runs finalizers with hooks off, so none may be set; one added to the
    // metatable afterwards is never called.
    const LuaResult finalizer = RunLua(
        "function format(r) setmetatable({}, {__gc = function() while true do end end}) return 'set' end");
    EXPECT_FALSE(finalizer.ok);
    const LuaResult late = RunLua(
        "function format(r) local mt = {} setmetatable({}, mt) mt.__gc = function() while true do end end "
        "collectgarbage() return getmetatable(setmetatable({}, {__index = {v = 'meta'}})).__index.v end");
    EXPECT_TRUE(late.ok);
    EXPECT_EQ(late.text, "meta");
}

TEST(ValueFormatLuaSandbox, RepOfTinyPiecesIsPaidByItsBytes) {
    // A fuzz find: each call built 5 MB of one-byte pieces, charged by its bytes
    // but copied piece by piece, so the budget bought seconds of CPU. The
    // engine itself (no worker deadline) stops it at the instruction limit.
    const std::string greedy =
        "function format(r) local n = 0 for k = 1, 1000 do n = n + #('x'):rep(5000000) end return n end";
    std::string out = "stale", error;
    EXPECT_FALSE(EvaluateLuaFormatScript(greedy, Json::Value(), out, LuaLimits{}, &error));
    EXPECT_EQ(out, "");
    EXPECT_NE(error.find("instruction limit reached"), std::string::npos) << error;

    // What it builds and refuses is the stock library's, to the error text.
    const char* calls[] = {
        "('ab'):rep(3, ',')",  "('ab'):rep(4)",      "('ab'):rep(1, ',')",
        "('x'):rep(0, ',')",   "('x'):rep(-2)",      "(''):rep(5, '-')",
        "(''):rep(3)",         "('abc'):rep(7, '')", "#('x'):rep(1000003, 'yz')",
        "('xx'):rep(1 << 30)", "('x'):rep(1 << 40)", "('x'):rep('q')",
        "string.rep()",
    };
    for (const char* call : calls) {
        const std::string script = std::string("function format(r) local ok, v = pcall(function() return ") +
                                   call + " end) return tostring(ok) .. ':' .. tostring(v) end";
        const LuaResult sandboxed = RunLua(script);
        EXPECT_TRUE(sandboxed.ok) << call;
        EXPECT_EQ(sandboxed.text, StockFormat(script)) << call;
    }
}

TEST(ValueFormatLuaSandbox, ChargedLibraryFunctionsGiveTheStockResults) {
    const LuaResult r = RunLua(
        "function format(r) local t = {3, 1, 2} table.sort(t) return table.concat(t) .. utf8.len('中文') .. "
        "('abc'):byte(-1) .. select('#', table.unpack({1, 2, 3})) .. select('#', table.unpack({1, 2, 3}, 2)) "
        ".. "
        "select('#', ('abcd'):byte(2, -2)) .. utf8.codepoint('中') .. ('xyz'):find('y', 1, true) .. "
        "utf8.offset('a中b', 3) .. tostring(pcall(string.byte, 'x', 'q')) end");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "1232993222001325false");
}

TEST(ValueFormatLuaSandbox, LimitsAreThoseGiven) {
    const std::string loop = "function format(r) local n = 0 for i = 1, 20000 do n = n + i end return n end";
    std::string out;
    EXPECT_TRUE(RunLuaFormatScript(loop, Json::Value(), out));
    EXPECT_EQ(out, "200010000");
    EXPECT_FALSE(RunLuaFormatScript(loop, Json::Value(), out, LuaLimits{10'000, 64u << 20}));
    EXPECT_EQ(out, "");

    const std::string alloc = "function format(r) return #('x'):rep(1 << 20) end";
    EXPECT_TRUE(RunLuaFormatScript(alloc, Json::Value(), out));
    EXPECT_EQ(out, "1048576");
    EXPECT_FALSE(RunLuaFormatScript(alloc, Json::Value(), out, LuaLimits{10'000'000, 512u << 10}));

    // Held at the cap by its own garbage, a script makes a full collection every few allocations:
    // those pay from the instruction budget, so this one runs out long before its loop ends.
    const std::string thrash =
        "function format(r) local t = {} pcall(function() for i = 1, 1e9 do t[i] = 's' .. i end end) "
        "for i = 1, 100000 do local s = 'x' .. i end return 'done' end";
    EXPECT_FALSE(RunLuaFormatScript(thrash, Json::Value(), out, LuaLimits{10'000'000, 4u << 20}));

    // A record larger than the memory cap fails instead of aborting the program.
    Json::Value big(Json::arrayValue);
    for (int i = 0; i < 20000; ++i) {
        big.append(std::string(64, 'r'));
    }
    Json::Value record;
    record["rows"] = big;
    EXPECT_FALSE(RunLuaFormatScript("function format(r) return #r.rows end", record, out,
                                    LuaLimits{10'000'000, 512u << 10}));
    EXPECT_TRUE(RunLuaFormatScript("function format(r) return #r.rows end", record, out));
    EXPECT_EQ(out, "19999");  // keys 0..19999: the length operator counts from 1
    EXPECT_FALSE(CheckLuaFormatScript("for i = 1, 20000 do end format = 1", LuaLimits{10'000, 64u << 20}));

    // A record built deeper than any parsed one is refused, not recursed into.
    Json::Value deep;
    Json::Value* level = &deep;
    for (int i = 0; i < 5000; ++i) {
        level = &(*level)["d"];
    }
    *level = 1;
    EXPECT_FALSE(RunLuaFormatScript("function format(r) return 'x' end", deep, out));
}

TEST(ValueFormatLuaSandbox, PatternFunctionsMatchTheStockLibrary) {
    // Every call goes through pcall, so results and error messages are compared alike.
    const std::string script = R"lua(
local upper = function(c) return c:upper() end
local never = function() return false end
local cases = {
  {'find', 'hello world', 'o w'}, {'find', 'hello world', 'o', 6}, {'find', 'hello', 'l+'},
  {'find', 'a.b', '.', 1, true}, {'find', 'abc', '', 10}, {'find', 'abc', '', 4}, {'find', 'abc', 'b', -1},
  {'find', 'abc', 'b', -10}, {'find', 'a+b', '+', 1, true}, {'find', 'hello', '(l)(l)'}, {'find', 'hello', '()'},
  {'match', 'key = value', '(%w+)%s*=%s*(%w+)'}, {'match', 'hello', '()ll()'},
  {'match', '  trim me  ', '^%s*(.-)%s*$'}, {'match', 'THE (quick) fox', '%((%a+)%)'},
  {'match', 'f(a(b)c)d', '%b()'}, {'match', 'THE (quick) fox', '%f[%a]%a+', 5},
  {'match', 'hello hello', '(h%a+) %1'}, {'match', '2026-12-13', '^(%d%d%d%d)-(%d%d)-(%d%d)$'},
  {'match', 'abc1', '[^%a]'}, {'match', 'a-b-', '[a%-]+'}, {'match', 'x]y', '[]]'}, {'match', 'aaab', 'a-b'},
  {'match', 'ab', 'a?b'}, {'match', 'b', 'a?b'}, {'match', '$5', '$%d'}, {'match', 'end$', 'd%$$'},
  {'match', 'abc', '.-$'}, {'match', 'x\228\184\173y', '[\128-\255]+'}, {'match', 'A1_b', '[%w_]+'},
  {'match', 'tab\there', '%c'}, {'match', 'x.y', '%p'}, {'match', 'AbC', '%u+'}, {'match', 'AbC', '%L'},
  {'match', 'f0A', '%x+'}, {'match', 'ab', '%S+$'}, {'match', 'abc', 'b', -1}, {'match', 'abc', '^b'},
  {'find', 'abc', '%'}, {'match', 'abc', '[a'}, {'match', 'abc', '(a'}, {'match', 'abc', 'a)'},
  {'match', 'abc', '%1'}, {'match', 'abc', '%b'}, {'match', 'abc', '%fa'}, {'match', 'abc', '(()'},
  {'gsub', 'abc', 'b', '%2'}, {'gsub', 'abc', 'b', '%x'}, {'gsub', 'abc', 'b', true}, {'gsub', 'abc', 'b', '%'},
  {'gsub', 'hello world', 'o', '0'}, {'gsub', 'hello world', '(o)', '[%1%0%%]'},
  {'gsub', 'hello world', '%w+', '%0 %0', 1}, {'gsub', 'abc', '', '-'}, {'gsub', 'hello', '^h', 'H'},
  {'gsub', '$name is $age', '%$(%w+)', {name = 'Ann', age = 3}}, {'gsub', 'a b', '%w', upper},
  {'gsub', 'a b', '%w', never}, {'gsub', 'abc', '()', '%1'}, {'gsub', 'x', 'x', 5}, {'gsub', 'abc', '%w', '%1'},
  {'gsub', 'a,b,,c', ',', ';', 2}, {'gsub', 'abc', '.', {a = true}},
}
function format(r)
  local out = {}
  local function add(...)
    local t = table.pack(...)
    for i = 1, t.n do out[#out + 1] = tostring(t[i]) end
    out[#out + 1] = '|'
  end
  for _, c in ipairs(cases) do add(pcall(string[c[1]], table.unpack(c, 2))) end
  for _, c in ipairs({{'one two  three', '%a+'}, {'k=v, a=b', '(%w+)=(%w+)'}, {'abc', ''}, {'^a^a', '^a'},
                      {'x', '('}}) do
    add(pcall(function()
      local seen = {}
      for a, b in string.gmatch(c[1], c[2]) do seen[#seen + 1] = a .. '/' .. tostring(b) end
      return table.concat(seen, ' ')
    end))
  end
  add(('hello'):find('l'), ('a1b2'):gsub('%d', '#'))
  return table.concat(out, ',')
end
)lua";
    const LuaResult sandboxed = RunLua(script);
    ASSERT_TRUE(sandboxed.ok);
    EXPECT_EQ(sandboxed.text, StockFormat(script));
}

TEST(ValueFormatLuaSandbox, PatternMatchingIsBounded) {
    const EngineLimitsOnly engineLimits;
    // Backtracking that would run for hours in the stock matcher stops at the limit,
    // also when caught by pcall.
    const char* scripts[] = {
        "function format(r) return ('a'):rep(100000):find(('a*'):rep(20) .. 'b') end",
        "function format(r) while true do pcall(string.match, ('a'):rep(5000), ('a-'):rep(10) .. 'b') end "
        "end",
        "function format(r) return (('a'):rep(30000):gsub('a*a*a*b', '')) end",
        "function format(r) for w in ('a'):rep(30000):gmatch('a*a*b') do end end",
    };
    for (const char* script : scripts) {
        EngineLimitsOnly::ExpectStopped(script);
    }
    // A plain search is linear however the subject and needle are built.
    const LuaResult plain =
        RunLua("function format(r) return tostring(('a'):rep(2e7):find(('a'):rep(5e6) .. 'b', 1, true)) end");
    EXPECT_TRUE(plain.ok);
    EXPECT_EQ(plain.text, "nil");
}
