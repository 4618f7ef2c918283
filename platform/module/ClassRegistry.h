#pragma once
// The class registry: which classes of outside modules are installed, kept in
// one JSON file of the user's settings ($XDG_CONFIG_HOME/tarnok/classes.json)
// in place of the system registry's class keys. A class is registered by its
// class id with a ProgID and the module file that provides it. The file is
// rewritten atomically; a damaged file is never overwritten (registering and
// removing then fail with the reason), and reads as holding no class.

#include <functional>
#include <string>
#include <vector>

namespace module {

struct ClassEntry {
    std::string clsid;  // braced GUID, upper case
    std::string progId;
    std::string modulePath;
};

class ClassRegistry {
public:
    explicit ClassRegistry(std::string path) : path_(std::move(path)) {}

    // $XDG_CONFIG_HOME/tarnok/classes.json, or ~/.config/tarnok/classes.json;
    // empty when neither variable is set. getenv is the process's when empty.
    static std::string DefaultPath(const std::function<const char*(const char*)>& getenv = {});

    // Every registered class; false (with error) when the file cannot be read
    // or is damaged. A missing file holds no class.
    bool Load(std::vector<ClassEntry>& entries, std::string& error) const;
    // The ProgID of a registered class; false when the class is not registered.
    bool ProgIdFromClsid(const std::string& clsid, std::string& progId) const;
    // Adds or replaces the class's entry.
    bool Register(const ClassEntry& entry, std::string& error);
    // Removes the class's entry; removing a class that is not there succeeds.
    bool Unregister(const std::string& clsid, std::string& error);

    const std::string& path() const { return path_; }

private:
    bool Save(const std::vector<ClassEntry>& entries, std::string& error);
    std::string path_;
};

}  // namespace module
