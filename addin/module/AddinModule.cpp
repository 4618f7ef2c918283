// The spreadsheet add-in's module, <program>Addin.so beside the program: what
// the add-in manager loads to install or remove the add-in. Its type library
// names the add-in's class; its exports register it (the class in the class
// registry, the Calc extension for the user) and hand out its class factory.
// The add-in's commands themselves run in the host program, never in here.
#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "addin/module/AddinRegistration.h"
#include "platform/module/ClassRegistry.h"
#include "platform/module/ModuleInfo.h"

TARNOK_TYPE_LIBRARY(
    "library QOVProAddinLib {7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A12}\n"
    "interface IQOVProAddinCtrl {7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A14}\n"
    "coclass QOVProAddinCtrl {7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A11}\n");

namespace {

constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
constexpr int32_t E_POINTER = int32_t(0x80004003);
constexpr int32_t E_FAIL = int32_t(0x80004005);
constexpr int32_t E_OUTOFMEMORY = int32_t(0x8007000E);
constexpr int32_t CLASS_E_CLASSNOTAVAILABLE = int32_t(0x80040111);

std::atomic<long> lockCount{0};
// Set by DllInstall("user") for the one call; registration is the user's either way here,
// since the class registry and the extension are kept per user.
bool perUserRegistration = false;

std::string ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname) return {};
    char* full = realpath(info.dli_fname, nullptr);
    if (!full) return info.dli_fname;
    std::string path(full);
    free(full);
    return path;
}

// The add-in's class as the module hands it out: one object holds a module lock for its life.
struct AddinObject {
    void (*release)(AddinObject*);
};
struct AddinClassFactory {
    int32_t (*createInstance)(AddinObject** object);
    int32_t (*lockServer)(int lock);
};

void ReleaseObject(AddinObject* object) {
    delete object;
    --lockCount;
}
int32_t CreateInstance(AddinObject** object) {
    if (!object) return E_POINTER;
    *object = new (std::nothrow) AddinObject{&ReleaseObject};
    if (!*object) return E_OUTOFMEMORY;
    ++lockCount;
    return S_OK;
}
int32_t LockServer(int lock) {
    lock ? ++lockCount : --lockCount;
    return S_OK;
}
AddinClassFactory factory{&CreateInstance, &LockServer};

int32_t Register() {
    module::ClassRegistry registry(module::ClassRegistry::DefaultPath());
    addin::UnopkgInstaller installer;
    std::string error;
    return addin::RegisterAddin(ModulePath(), registry, installer, error) ? S_OK : E_FAIL;
}

int32_t Unregister() {
    module::ClassRegistry registry(module::ClassRegistry::DefaultPath());
    addin::UnopkgInstaller installer;
    std::string error;
    return addin::UnregisterAddin(registry, installer, error) ? S_OK : E_FAIL;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t DllCanUnloadNow() { return lockCount == 0 ? S_OK : S_FALSE; }

// clsid: the class id as braced text; out: the class factory (AddinClassFactory).
__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid, const char* iid,
                                                                 void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::string normalized;
    if (!clsid || !module::NormalizeGuid(clsid, normalized) || normalized != addin::kAddinClassId)
        return CLASS_E_CLASSNOTAVAILABLE;
    *out = &factory;
    return S_OK;
}

__attribute__((visibility("default"))) int32_t DllRegisterServer() { return Register(); }

__attribute__((visibility("default"))) int32_t DllUnregisterServer() { return Unregister(); }

__attribute__((visibility("default"))) int32_t DllInstall(int install, const char16_t* commandLine) {
    perUserRegistration = addin::IsUserCommandLine(commandLine);
    int32_t result;
    if (install) {
        result = Register();
        // A half-written registration is removed; the registration's failure is what is returned.
        if (result < 0) Unregister();
    } else {
        result = Unregister();
    }
    // The switch lasts for this call only.
    perUserRegistration = false;
    return result;
}

}  // extern "C"
