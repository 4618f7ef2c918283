#pragma once
// Where the tests find the stand-in modules that platform/module/CMakeLists.txt
// builds from FakeModule.cpp (TARNOK_FAKE_MODULE_DIR, set by the test target).

#include <string>

inline std::string FakeModulePath(const char* name) {
    return std::string(TARNOK_FAKE_MODULE_DIR) + "/" + name + ".so";
}
