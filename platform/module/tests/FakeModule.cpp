// A stand-in for an outside module, built several times with different
// definitions: FAKE_TYPELIB 1 carries a type library with a class, 2 one with
// interfaces only; FAKE_RESULT, when defined, is what both registration
// exports return (without it there are none); FAKE_VERSION its version;
// FAKE_COCLASS another class id for its class.
#include <cstdint>

#include "platform/module/ModuleInfo.h"

#ifndef FAKE_COCLASS
#define FAKE_COCLASS "{6b1f2c3d-0a4e-4f5b-9c7d-1e2f3a4b5c6f}"
#endif

#if FAKE_TYPELIB == 1
TARNOK_TYPE_LIBRARY(
    "library FakeLib {6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6D}\n"
    "interface IFake {6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6E}\n"
    "coclass FakeCtrl " FAKE_COCLASS "\n");
#elif FAKE_TYPELIB == 2
TARNOK_TYPE_LIBRARY(
    "library FakeLib {6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6D}\n"
    "interface IFake {6B1F2C3D-0A4E-4F5B-9C7D-1E2F3A4B5C6E}\n");
#endif

#ifdef FAKE_VERSION
TARNOK_VERSION_INFO(FAKE_VERSION);
#endif

#ifdef FAKE_RESULT
extern "C" {
__attribute__((visibility("default"))) int32_t DllRegisterServer() { return FAKE_RESULT; }
__attribute__((visibility("default"))) int32_t DllUnregisterServer() { return FAKE_RESULT; }
}
#endif
