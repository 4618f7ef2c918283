/*
 * Finds the program's data root from a set of sources that can be replaced: an environment lookup,
 * the executable's folder and a writability test. ResolveDataRootFor tries, in order, the override
 * variable, the executable's folder when writable, an absolute XDG_DATA_HOME and then
 * HOME/.local/share, returning an empty string when none applies.
 */
#include "library/DataRoot.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace tarnok {

DataRootSources ProcessDataRootSources() {
    DataRootSources s;
    s.moduleFolder = win::DirName(win::GetModuleFileName());
    s.getenv = [](const char* name) -> const char* { return std::getenv(name); };
    // Needs both write and search permission on the folder.
    s.writable = [](const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; };
    return s;
}

std::string ResolveDataRoot(const DataRootSources& s) {
    return ResolveDataRootFor(s, kDataRootEnv, "tarnok");
}

std::string ResolveDataRootFor(const DataRootSources& s, const char* envName, const std::string& xdgName) {
    auto env = [&](const char* name) -> std::string {
        // A missing getenv function is treated like an unset variable.
        const char* v = s.getenv ? s.getenv(name) : nullptr;
        return v ? std::string(v) : std::string();
    };
    std::string root = env(envName);
    if (!root.empty()) return root;
    if (!s.moduleFolder.empty() && s.writable && s.writable(s.moduleFolder)) return s.moduleFolder;
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return win::JoinPath(xdg, xdgName);
    std::string home = env("HOME");
    // A relative HOME is skipped like a relative XDG_DATA_HOME.
    if (!home.empty() && home[0] == '/') return win::JoinPath(home, ".local/share/" + xdgName);
    return std::string();
}

}  // namespace tarnok
