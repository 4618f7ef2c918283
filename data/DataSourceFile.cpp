/*
 * Builds the "File Name=" connection text that points at a data-link file, and reads it back. Also
 * wraps the db:: calls that read, write, mask and open connection strings, converting between
 * UTF-16 and UTF-8 around each call.
 */
#include "data/DataSourceFile.h"

#include "core/TextHelpers.h"
#include "data/DataFiles.h"

namespace tarnok {

std::u16string DataSourceConnection(const std::u16string& udlPath) { return kFileNamePrefix + udlPath; }

std::u16string DataSourcePathOf(const std::u16string& connection) {
    std::u16string prefix = kFileNamePrefix;
    // The prefix must start the text with exactly this case: "File Name=a.udl" gives "a.udl", and
    // "file name=a.udl" gives "".
    return connection.rfind(prefix, 0) == 0 ? connection.substr(prefix.size()) : std::u16string();
}

bool WriteDataSourceFile(const std::u16string& path, const std::u16string& connectionString) {
    return db::WriteUdlFile(WideStringToUtf8(path), WideStringToUtf8(connectionString));
}

bool ReadDataSourceFile(const std::u16string& path, db::UdlJoin join, std::u16string& out) {
    std::string text;
    bool ok = db::ReadUdlFile(WideStringToUtf8(path), join, text);
    // out is set even when the read fails, to whatever text the reader left.
    out = Utf8StringToWide(text);
    return ok;
}

bool EnsureDataSourceFolder(const std::u16string& folder) { return EnsureDataFolder(folder); }

std::u16string MaskedConnectionString(const std::u16string& connectionString) {
    return Utf8StringToWide(db::MaskConnectionPasswords(WideStringToUtf8(connectionString)));
}

bool OpenDataConnection(db::Connection& c, const std::u16string& connection, std::u16string& message) {
    db::Error e;
    // No time limit is passed here, unlike TestConnection.
    if (c.Open(WideStringToUtf8(connection), e)) return true;
    message = Utf8StringToWide(e.description);
    return false;
}

bool TestConnection(const std::u16string& connection, std::u16string& message, int timeoutSeconds) {
    db::Connection c;
    db::Error e;
    // The caller's limit, by default 10 seconds, bounds the open.
    if (c.Open(WideStringToUtf8(connection), e, timeoutSeconds)) return true;
    message = Utf8StringToWide(e.description);
    return false;
}

}  // namespace tarnok
