#pragma once
// Data source files (DataSource/<name>.udl, data-link files) and the connection
// text by which every data dialog opens one: "File Name=" and the file's path.

#include <string>

#include "platform/db/Connection.h"

namespace tarnok {

inline constexpr const char16_t* kFileNamePrefix = u"File Name=";

// "File Name=" + path.
std::u16string DataSourceConnection(const std::u16string& udlPath);
// The path after "File Name=" ("" for any other text).
std::u16string DataSourcePathOf(const std::u16string& connection);

// Replaces the file atomically with mode 0600 (the string may hold a password).
bool WriteDataSourceFile(const std::u16string& path, const std::u16string& connectionString);
// The connection string by the data-link reading rule; display: non-empty lines
// joined, edit: every line followed by "\n". False when the file cannot be read.
bool ReadDataSourceFile(const std::u16string& path, db::UdlJoin join, std::u16string& out);
// The same as EnsureDataFolder, under the name the data source dialogs use.
bool EnsureDataSourceFolder(const std::u16string& folder);

// A connection string with its passwords masked, for lists.
std::u16string MaskedConnectionString(const std::u16string& connectionString);

// Opens the connection text with the time limit of a connection test; false with the
// provider's description in message.
bool TestConnection(const std::u16string& connection, std::u16string& message, int timeoutSeconds = 10);
// Opens a connection for the data dialogs; false with the provider's description.
bool OpenDataConnection(db::Connection& c, const std::u16string& connection, std::u16string& message);

}  // namespace tarnok
