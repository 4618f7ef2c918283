#pragma once
// Our stand-in for the ADO objects the data dialogs use: a connection opened from
// a connection text, statements with positional "?" parameters, forward-only
// recordsets and the tables schema. Two providers sit behind it: SQLite, always
// ("Provider=SQLite;Data Source=<file>"), and ODBC through unixODBC when built in
// (a DSN, or "Driver=<name or library path>;..."). Texts are UTF-8.
//
// Failures come back as an HRESULT-like code with a description, as ADO's error
// objects carry them; nothing throws across this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Variant.h"

namespace db {

// HRESULT-like codes.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrFail = static_cast<int32_t>(0x80004005);
inline constexpr int32_t kErrCommand = static_cast<int32_t>(0x80040E14);      // statement refused
inline constexpr int32_t kErrCantConvert = static_cast<int32_t>(0x80040E07);  // parameter type
inline constexpr int32_t kErrNotQuery = static_cast<int32_t>(0x80040E37);     // not a row-returning query
inline constexpr int32_t kErrProviderNotFound = static_cast<int32_t>(0x800A0E7A);
inline constexpr int32_t kErrClosed = static_cast<int32_t>(0x800A0E78);  // object is closed
inline constexpr int32_t kErrBadConnectionText = static_cast<int32_t>(0x80040E73);

struct Error {
    int32_t code = kOk;
    std::string description;
    void Set(int32_t c, std::string text) {
        code = c;
        description = std::move(text);
    }
};

// A forward-only recordset: starts on its first row (or at its end).
class Recordset {
public:
    virtual ~Recordset() = default;
    virtual bool IsEOF() const = 0;
    virtual bool MoveNext(Error& error) = 0;
    virtual int FieldCount() const = 0;
    virtual const std::string& FieldName(int index) const = 0;
    virtual int FieldType(int index) const = 0;  // ADO type number
    // The value of the current row's field; false (and a description) at the end or out of range.
    virtual bool GetValue(int index, Variant& out, Error& error) const = 0;

    // The position of the first field of that exact name; -1 when none.
    int FieldIndex(const std::string& name) const;
    bool GetValue(const std::string& name, Variant& out, Error& error) const;
};

struct Parameter {
    std::string value;      // the text as typed
    int type = adVarWChar;  // ADO type number it is bound as
};

struct ColumnInfo {
    std::string name;
    int type = adEmpty;
};

struct TableInfo {
    std::string name;
    std::string type;  // "TABLE", "VIEW", "SYSTEM TABLE", "SYSTEM VIEW"
};

class Provider;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens from "File Name=<.udl path>" or a provider string. Data sources are only
    // ever read by this system, so SQLite files open read-only and query-only, and ODBC
    // connections ask for read-only access (an SQLite database behind the driver is made
    // query-only too). timeoutSeconds bounds the login (0: the provider's own).
    bool Open(const std::string& connectionText, Error& error, int timeoutSeconds = 0);
    void Close();
    bool IsOpen() const { return provider_ != nullptr; }

    // Runs one statement with its "?" parameters bound in order, each converted to its
    // ADO type first (a value that does not convert fails with kErrCantConvert).
    std::unique_ptr<Recordset> Execute(const std::string& sql, const std::vector<Parameter>& params,
                                       Error& error);
    // The result columns of one query without running it; kErrNotQuery for a statement
    // that returns no rows or may change data, or for more than one statement.
    bool Describe(const std::string& sql, std::vector<ColumnInfo>& out, Error& error);
    // Tables and views in the provider's order.
    bool ListTables(std::vector<TableInfo>& out, Error& error);
    // A name quoted as an identifier in this provider's quote character.
    std::string QuoteIdentifier(const std::string& name) const;

private:
    std::unique_ptr<Provider> provider_;
};

// Whether the ODBC provider was built in.
bool OdbcAvailable();

// ---- connection texts ----

// One key=value pair of a connection string, in file order; keys compare without
// regard to ASCII case, values may be quoted with " or ' (doubled to escape).
struct ConnectionPair {
    std::string key;
    std::string value;
};
std::vector<ConnectionPair> ParseConnectionString(const std::string& text);
std::string BuildConnectionString(const std::vector<ConnectionPair>& pairs);
// The value of key ("" when absent); FindConnectionValue tells whether it is there.
std::string ConnectionValue(const std::vector<ConnectionPair>& pairs, const std::string& key);
bool FindConnectionValue(const std::vector<ConnectionPair>& pairs, const std::string& key, std::string& out);
void SetConnectionValue(std::vector<ConnectionPair>& pairs, const std::string& key, const std::string& value);
// The text with the values of password keys (Password, Pwd, Jet OLEDB:Database Password...)
// replaced by "******", for lists and messages.
std::string MaskConnectionPasswords(const std::string& text);

// ---- data-link (.udl) files ----

// UTF-16LE with a byte-order mark, the "[oledb]" line, the comment line, the
// connection string and CR LF. Written atomically with mode 0600, since the
// string may hold a password.
bool WriteUdlFile(const std::string& path, const std::string& connectionString);
// The lines after the last line starting with ";"; display: non-empty lines joined
// with nothing; otherwise every line followed by "\n". False when the file cannot be
// read (out then holds nothing).
enum class UdlJoin { Display, Edit };
bool ReadUdlFile(const std::string& path, UdlJoin join, std::string& out);

}  // namespace db
