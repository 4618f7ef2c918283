#pragma once
// What the program and the format worker (tarnok-lua-worker) say to each other
// over their socket. Every message is a frame: a 4-byte little-endian body
// length, then the body. The worker first sends kLuaWorkerHello alone (no
// frame), then answers each request frame with one reply frame.
//
//   request body: kind (1 byte), maxInstructions (8), maxMemoryBytes (8),
//                 maxMilliseconds (4), script length (4), script, record
//   reply body:   ok (1 byte), text
//
// The record travels in a small tagged encoding rather than JSON text, so that
// integers, unsigned integers and reals reach the script with the types the
// reader gave them.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/LuaEngine.h"

namespace tarnok {

// "LWK" and the protocol version: a worker from another build is refused.
constexpr uint32_t kLuaWorkerHello = 0x014B574Cu;

// Requests larger than this are refused on both sides.
constexpr size_t kMaxLuaWorkerFrame = 512u << 20;

enum class LuaWorkerKind : uint8_t { Run = 1, Check = 2 };

struct LuaWorkerRequest {
    LuaWorkerKind kind = LuaWorkerKind::Run;
    LuaLimits limits;
    std::string script;
    Json::Value record;
};

// Appends the frame of a request (the record is sent with Run only); false when
// the record is nested deeper than the engine takes or the frame would be too large.
bool AppendLuaWorkerRequest(LuaWorkerKind kind, const LuaLimits& limits, const std::string& script,
                            const Json::Value& record, std::string& frame);
// Reads a request body (without its length prefix); false when it is malformed.
bool ParseLuaWorkerRequest(std::string_view body, LuaWorkerRequest& request);

void AppendLuaWorkerReply(bool ok, std::string_view text, std::string& frame);
bool ParseLuaWorkerReply(std::string_view body, bool& ok, std::string& text);

void PutLe32(std::string& out, uint32_t value);
uint32_t GetLe32(const char* bytes);

}  // namespace tarnok
