#pragma once
// An outside shared library opened by its absolute path (never through the
// library search path, so no other folder can slip in a library of the same
// name), with its exports looked up by name. Unloaded by the destructor.

#include <string>

namespace module {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // False (with error() saying why) for a relative path, a missing file or a
    // library the loader refuses.
    bool Open(const std::string& absolutePath);
    void Close();
    bool isOpen() const { return handle_ != nullptr; }

    // The address of an export, null when there is none.
    void* Symbol(const char* name) const;

    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace module
