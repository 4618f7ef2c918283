#pragma once

// The program's embedded resources: files under a resources folder, named
// <TYPE>/<id>.<ext>, compiled into a table by tarnok_add_resources() (see
// cmake/TarnokResources.cmake). Each executable or shared library that links a
// table registers it when it is loaded; lookups search every registered table.

#include <cstddef>

namespace resources {

struct ResourceBlob {
    const char* type;  // folder name as written, e.g. "png", "TIF"
    unsigned id;
    const unsigned char* data;  // never null; size bytes, followed by one 0 byte
    std::size_t size;
};

struct ResourceTable {
    const char* name;  // the target that owns the table, for diagnostics
    const ResourceBlob* entries;
    std::size_t count;
};

// Adds a table to the lookup. A table registered later shadows an earlier one
// on the same type and id, so a library's own resources win over the program's
// while it is loaded. Registering the same table twice has no effect.
void RegisterTable(const ResourceTable* table);
void UnregisterTable(const ResourceTable* table);

// The resource of the given type and numeric id, or null. Types compare without
// regard to ASCII case, as resource type names always have.
const ResourceBlob* FindResource(const char* type, unsigned id);

// Registers a table for the lifetime of the object; the generated table sources
// hold one at namespace scope so that linking the table is enough.
class TableRegistration {
public:
    explicit TableRegistration(const ResourceTable* table) : table_(table) { RegisterTable(table_); }
    ~TableRegistration() { UnregisterTable(table_); }
    TableRegistration(const TableRegistration&) = delete;
    TableRegistration& operator=(const TableRegistration&) = delete;

private:
    const ResourceTable* table_;
};

}  // namespace resources
