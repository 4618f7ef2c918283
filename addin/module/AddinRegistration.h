#pragma once
// Registering the spreadsheet add-in: the keys a registration writes, kept as
// one table, and what they become on this system. The class keys become the
// add-in's entry in the class registry (the file the add-in manager reads);
// the spreadsheet's add-in key, which makes the spreadsheet load the add-in,
// becomes the Calc extension installed for the user. A registration is all of
// it or none: a step that fails takes back the steps before it.

#include <cstdint>
#include <string>
#include <vector>

namespace module {
class ClassRegistry;
}

namespace addin {

// The add-in's fixed identities, written alike wherever they are named.
inline constexpr const char* kAddinClassId = "{7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A11}";
inline constexpr const char* kAddinTypeLibraryId = "{7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A12}";
inline constexpr const char* kAddinAppId = "{7C1D4E2A-3B5F-4A60-9E21-5D8C0B3F6A13}";
inline constexpr const char* kAddinProgId = "QOVProAddin.Connect.1";
// The extension's identifier in its description, and its package beside the module.
inline constexpr const char* kExtensionIdentifier = "org.tarnok.addin";
inline constexpr const char* kExtensionFile = "tarnok-addin.oxt";

enum class KeyRoot { Classes, CurrentUser };
enum class ValueKind { None, Text, Number };

// One key or value a registration writes. Texts may hold %CLSID%, %TYPELIB%
// and %MODULE%, filled in by ExpandKeys.
struct RegistrationKey {
    KeyRoot root;
    const char* key;
    const char* valueName;  // "" for the key's default value
    ValueKind kind;
    const char* text;  // a Text value
    uint32_t number;   // a Number value
    bool recreate;     // deleted with its sub-keys before it is written
};

const std::vector<RegistrationKey>& RegistrationKeys();

struct ExpandedKey {
    KeyRoot root;
    std::string key, valueName;
    ValueKind kind;
    std::string text;
    uint32_t number;
    bool recreate;
};
std::vector<ExpandedKey> ExpandKeys(const std::string& modulePath);

// Installs and removes the extension package for the user.
class ExtensionInstaller {
public:
    virtual ~ExtensionInstaller() = default;
    virtual bool Add(const std::string& packagePath, std::string& error) = 0;
    virtual bool Remove(const std::string& identifier, std::string& error) = 0;
};

// Through the spreadsheet's package tool, unopkg (TARNOK_UNOPKG names another
// program in its place), run without a shell.
class UnopkgInstaller : public ExtensionInstaller {
public:
    bool Add(const std::string& packagePath, std::string& error) override;
    bool Remove(const std::string& identifier, std::string& error) override;
};

// The class registry entry the class keys stand for.
struct AddinClass {
    std::string clsid, progId, modulePath;
};
AddinClass ClassOfKeys(const std::vector<ExpandedKey>& keys);

// Writes the registration of the module at modulePath: the extension, then the
// class (registering again replaces both). False with error when a step fails;
// what was written is then taken back.
bool RegisterAddin(const std::string& modulePath, module::ClassRegistry& registry,
                   ExtensionInstaller& installer, std::string& error);
// Removes both; removing what is not there succeeds. False when a step fails.
bool UnregisterAddin(module::ClassRegistry& registry, ExtensionInstaller& installer, std::string& error);

// DllInstall's command line: "user" in any letter case, nothing more.
bool IsUserCommandLine(const char16_t* commandLine);

}  // namespace addin
