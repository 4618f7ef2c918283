#pragma once
// What a module (a shared library or the program itself) says about itself,
// read from its file without loading it, so none of its code runs: the type
// library that names the classes it offers, and its version information. Both
// are ELF sections of the file, which a module writes with the macros below,
// the way a Windows module carries TYPELIB and VERSIONINFO resources.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The type library, one type per line: "<kind> <name> <{GUID}>", kind being
// "library", "coclass", "interface" or another kind of type information.
//   TARNOK_TYPE_LIBRARY("library DemoLib {...}\ncoclass Demo {...}\n");
#define TARNOK_TYPE_LIBRARY(text) \
    [[gnu::used, gnu::section(".tarnok.typelib")]] static const char tarnokModuleTypeLibrary[] = text
// The product version as four numbers: TARNOK_VERSION_INFO("2.5.1234.7").
#define TARNOK_VERSION_INFO(text) \
    [[gnu::used, gnu::section(".tarnok.version")]] static const char tarnokModuleVersionInfo[] = text

namespace module {

inline constexpr const char* kTypeLibrarySection = ".tarnok.typelib";
inline constexpr const char* kVersionSection = ".tarnok.version";

// The bytes of the named section of an ELF file (trailing NULs dropped). False,
// with error saying why, for a file that cannot be read, is no ELF file, is
// damaged, or has no such section.
bool ReadModuleSection(const std::string& path, const std::string& section, std::string& bytes,
                       std::string& error);

enum class TypeKind { Library, Coclass, Interface, Other };
struct TypeInfo {
    TypeKind kind = TypeKind::Other;
    std::string name;
    std::string guid;  // braced, upper case
};

// A type library's text; false (and nothing taken) when a line is malformed.
bool ParseTypeLibrary(std::string_view text, std::vector<TypeInfo>& types, std::string& error);
bool ReadTypeLibrary(const std::string& path, std::vector<TypeInfo>& types, std::string& error);
// The class id of the module's first coclass and the ProgID it is registered
// under ("<library>.<coclass>", or the coclass's name in a library without a
// name); false without a type library or without a coclass in it.
bool FirstCoclass(const std::string& path, std::string& clsid, std::string& progId);

// A GUID as "{8-4-4-4-12}" hex, braced or not, in upper case; false when text
// is not one.
bool NormalizeGuid(std::string_view text, std::string& guid);

struct ProductVersion {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
};
// "a.b.c.d", each 0 to 65535; false otherwise.
bool ParseProductVersion(std::string_view text, ProductVersion& version);
// The module's product version; false when the file has no version information.
bool ReadProductVersion(const std::string& path, ProductVersion& version);

}  // namespace module
