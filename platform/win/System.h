#pragma once
// Clock, random GUIDs and the program's own location, each behind a small seam so
// tests can fix them.

#include <cstdint>
#include <functional>
#include <string>

namespace win {

// Milliseconds since an arbitrary start, monotonic (GetTickCount64); the 32-bit
// form wraps as the Windows one does.
uint64_t GetTickCount64();
uint32_t GetTickCount();

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};

// A new random (version 4) GUID from the kernel's random source; false when the
// source fails.
bool CoCreateGuid(GUID& out);

// Fills the buffer from the kernel's random source (getrandom); false on failure.
bool RandomBytes(void* buffer, size_t size);

// Full path of the running program, and its folder (no trailing '/'). Tests and
// the add-in may point the program folder elsewhere.
std::string GetModuleFileName();
std::string GetProgramFolder();
void SetProgramFolderOverride(const std::string& folder);  // empty: back to the real one

}  // namespace win
