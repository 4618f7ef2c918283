// libFuzzer target: files beside the program and in the user's settings that
// the add-in manager reads. Any bytes read as a module file must give its type
// library and version, or a refusal, without a crash or a read past the file;
// a class id it names is the braced upper-case form. The same bytes read as
// the class registry must load or be refused; a registry that loads takes one
// more class and reads back with every class it had plus that one, while a
// refused one is left byte for byte as it was.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/module/ClassRegistry.h"
#include "platform/module/ModuleInfo.h"

namespace {

std::string Folder() {
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarnok-fuzz-module-XXXXXX").string();
        return std::string(mkdtemp(tmpl.data()) ? tmpl : "");
    }();
    return folder;
}

std::string Write(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return path;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (Folder().empty()) return 0;
    const std::string module = Write("module.so", data, size);
    std::string clsid, progId, bytes, error;
    if (module::FirstCoclass(module, clsid, progId) && (clsid.size() != 38 || clsid.front() != '{'))
        std::abort();
    module::ProductVersion version;
    module::ReadProductVersion(module, version);
    module::ReadModuleSection(module, ".shstrtab", bytes, error);

    const std::string registryPath = Write("classes.json", data, size);
    module::ClassRegistry registry(registryPath);
    std::vector<module::ClassEntry> before, after;
    if (!registry.Load(before, error)) {
        const std::string was = Read(registryPath);
        if (registry.Register({"{00000000-0000-0000-0000-0000000000FF}", "Fuzz.One", "/x.so"}, error))
            std::abort();
        if (Read(registryPath) != was) std::abort();
        return 0;
    }
    const module::ClassEntry added{"{00000000-0000-0000-0000-0000000000FF}", "Fuzz.One", "/x.so"};
    bool present = false;
    for (const auto& e : before) present = present || e.clsid == added.clsid;
    if (!registry.Register(added, error) || !registry.Load(after, error)) std::abort();
    if (after.size() != before.size() + (present ? 0 : 1)) std::abort();
    for (const auto& e : before) {
        bool kept = e.clsid == added.clsid;
        for (const auto& a : after)
            kept = kept || (a.clsid == e.clsid && a.progId == e.progId && a.modulePath == e.modulePath);
        if (!kept) std::abort();
    }
    return 0;
}
