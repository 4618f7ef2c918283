#include "platform/resources/Resources.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace resources {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const ResourceTable*> tables;  // in registration order
};

// Never destroyed: tables unregister from static destructors that may run after
// this translation unit's own statics are gone.
Registry& GetRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

bool TypeEquals(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

}  // namespace

void RegisterTable(const ResourceTable* table) {
    if (table == nullptr) return;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    if (std::find(registry.tables.begin(), registry.tables.end(), table) == registry.tables.end())
        registry.tables.push_back(table);
}

void UnregisterTable(const ResourceTable* table) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.tables, table);
}

const ResourceBlob* FindResource(const char* type, unsigned id) {
    if (type == nullptr) return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto table = registry.tables.rbegin(); table != registry.tables.rend(); ++table) {
        for (std::size_t i = 0; i < (*table)->count; ++i) {
            const ResourceBlob& blob = (*table)->entries[i];
            if (blob.id == id && TypeEquals(blob.type, type)) return &blob;
        }
    }
    return nullptr;
}

}  // namespace resources
