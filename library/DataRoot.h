#pragma once
// Where a program keeps its data: one data root, the executable's folder when
// it is writable (a build tree or a portable copy), otherwise
// $XDG_DATA_HOME/tarnok; the environment variable TARNOK_DATA_ROOT overrides
// both. The desktop program and the add-in's host find theirs by this rule.

#include <functional>
#include <string>

namespace tarnok {

inline constexpr const char* kDataRootEnv = "TARNOK_DATA_ROOT";

// Where the data root is, from what the process sees. getenv returns null for
// an unset variable; writable answers whether a folder may be written.
struct DataRootSources {
    std::string moduleFolder;  // the folder of the running executable
    std::function<const char*(const char*)> getenv;
    std::function<bool(const std::string&)> writable;
};
// The process's own sources: /proc/self/exe, ::getenv, access(W_OK).
DataRootSources ProcessDataRootSources();
// The root by the rule above; empty when no rule gives one (no HOME either).
std::string ResolveDataRoot(const DataRootSources& sources);
// The same rule for another program: envName overrides, then the executable's folder when
// writable, then <XDG data home>/<xdgName>.
std::string ResolveDataRootFor(const DataRootSources& sources, const char* envName,
                               const std::string& xdgName);

}  // namespace tarnok
