#include "platform/module/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace module {

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::string& absolutePath) {
    Close();
    error_.clear();
    if (absolutePath.empty() || absolutePath[0] != '/') {
        error_ = "not an absolute path: " + absolutePath;
        return false;
    }
    // RTLD_LOCAL: the add-in's own symbols must not stand in for ours.
    handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : "cannot load " + absolutePath;
        return false;
    }
    path_ = absolutePath;
    return true;
}

void SharedLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    dlerror();
    return dlsym(handle_, name);
}

}  // namespace module
