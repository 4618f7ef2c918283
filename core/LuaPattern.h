#pragma once
// Lua 5.3's pattern functions (string.find, match, gmatch, gsub) with every
// matching step charged to the script's budget. The library's own matcher runs
// in C where no count hook fires, and a backtracking pattern on a long subject
// can run for hours; these give the same results but stop with a Lua error when
// the budget is spent. Plain searches use a linear substring search.

#include <cstdint>

struct lua_State;

namespace tarnok {

// Charges `steps` units of work to the state; raises a Lua error (and does not
// return) when the state's budget is spent.
struct LuaStepCharge {
    void (*charge)(lua_State* L, uint64_t steps);
};

// Replaces find, match, gmatch and gsub in the table at `stringTable` (the
// string library, which is also the strings' method table). `charge` must
// outlive the state.
void ReplaceLuaPatternFunctions(lua_State* L, int stringTable, const LuaStepCharge* charge);

}  // namespace tarnok
