#pragma once
// Runs the Lua format scripts of data-bound fields. Scripts come from label files
// that people download and exchange, so none runs in this process: each call goes
// to a format worker process (tarnok-lua-worker, found beside the program or in
// the build tree) that runs it in a fresh, private state under the engine's
// instruction and memory limits (core/LuaEngine.h), confined by the operating
// system. A call that outlives its wall time has its worker killed and fails;
// the next call starts a new worker. Workers persist between calls and several
// run at once, so callers on different threads do not wait for each other.

#include <json/value.h>

#include <string>

#include "core/LuaEngine.h"

namespace tarnok {

// The limits a call without explicit limits gets (the format rules of the print
// side and the designer); a setting of the program.
LuaLimits DefaultLuaLimits();
void SetDefaultLuaLimits(const LuaLimits& limits);

// Loads `script` (UTF-8 text, never a binary chunk), runs it and calls its
// global `format` with `record` as a table (arrays indexed from 0). A string
// result is copied as it is, a number converted as Lua's tostring does, any
// other result gives "". False with out emptied when anything fails, a limit is
// hit, or no worker can be run. The state offers base (without dofile/loadfile;
// load takes text only; print writes nothing), string, table, math, utf8 and
// os.time/os.date/os.clock.
bool RunLuaFormatScript(const std::string& script, const Json::Value& record, std::string& out,
                        const LuaLimits& limits = DefaultLuaLimits());

// Loads and runs `script` in a state with no library opened, under the same
// limits, and checks that it defines a global `format`.
bool CheckLuaFormatScript(const std::string& script, const LuaLimits& limits = DefaultLuaLimits());

// The worker program to start from now on; empty goes back to finding it: the
// TARNOK_LUA_WORKER environment variable, then beside the running program, then
// the build tree this library was built in. Running workers finish their calls.
void SetLuaWorkerProgram(const std::string& path);

}  // namespace tarnok
