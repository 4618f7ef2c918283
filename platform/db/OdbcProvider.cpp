// The ODBC provider over unixODBC: SQLDriverConnect on the connection string (a
// DSN, or a driver named by name or by its library path, so no system-wide driver
// list is needed), parameters bound by their ADO type, rows fetched forward.

#include "platform/db/Provider.h"

#ifdef TARNOK_WITH_ODBC

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <memory>

namespace db {

namespace {

// The diagnostic records of a handle as one text.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    // Joins the message texts of up to five diagnostic records, one per line, stopping at the
    // first record that cannot be read. The SQLSTATE and native code are fetched but left out of
    // the text. When no record yields anything, a fixed message is returned.
    std::string out;
    for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR msg[1024] = {};
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        if (!out.empty()) out += "\n";
        out += reinterpret_cast<char*>(msg);
    }
    return out.empty() ? std::string("ODBC 调用失败") : out;
}

// DECIMAL and NUMERIC both become adNumeric, which Fetch reads as text. Any SQL type not listed,
// such as a driver-specific one, becomes adVarWChar and is likewise read as text.
int AdoTypeFromSql(SQLSMALLINT t) {
    switch (t) {
        case SQL_CHAR:
            return adChar;
        case SQL_VARCHAR:
            return adVarChar;
        case SQL_LONGVARCHAR:
            return adLongVarChar;
        case SQL_WCHAR:
            return adWChar;
        case SQL_WVARCHAR:
            return adVarWChar;
        case SQL_WLONGVARCHAR:
            return adLongVarWChar;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return adNumeric;
        case SQL_INTEGER:
            return adInteger;
        case SQL_SMALLINT:
            return adSmallInt;
        case SQL_TINYINT:
            return adTinyInt;
        case SQL_BIGINT:
            return adBigInt;
        case SQL_REAL:
            return adSingle;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return adDouble;
        case SQL_BIT:
            return adBoolean;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return adDBDate;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            return adDBTime;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return adDBTimeStamp;
        case SQL_GUID:
            return adGUID;
        case SQL_BINARY:
            return adBinary;
        case SQL_VARBINARY:
            return adVarBinary;
        case SQL_LONGVARBINARY:
            return adLongVarBinary;
        default:
            return adVarWChar;
    }
}

// The connection's handles, shared by the provider and its open recordsets, so a
// recordset that outlives its connection object still ends its transaction on a live
// handle. Every statement runs in a transaction that is rolled back: a data source is
// only read, and a driver that ignores the read-only access mode keeps its data all
// the same.
struct Link {
    // connected is set only after SQLDriverConnect succeeds, so the destructor disconnects only a
    // live connection. transactions is true only when autocommit could be turned off.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    bool transactions = false;
    void Rollback() const {
        // Ends whatever the connection has done since the last end. Without transactions this does
        // nothing.
        if (transactions) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    }
    // Rolls back and disconnects first, then frees the connection handle before the environment it
    // was allocated from.
    ~Link() {
        if (connected) {
            Rollback();
            SQLDisconnect(dbc);
        }
        if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// Owns one statement handle, freeing it on destruction, so each early return in the provider
// releases its statement.
struct Stmt {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Stmt() {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

class OdbcRecordset : public BasicRecordset {
public:
    // Sharing the link keeps the connection handle alive after Connection::Close while this
    // recordset exists.
    OdbcRecordset(std::shared_ptr<Link> link, std::unique_ptr<Stmt> stmt)
        : link_(std::move(link)), stmt_(std::move(stmt)) {}
    // The statement is freed before the rollback so the transaction ends with no cursor open on
    // it. Destroying any recordset rolls back the connection's current transaction.
    ~OdbcRecordset() override {
        stmt_.reset();
        link_->Rollback();
    }

    // Column names and types are read once, and then the first row is fetched, so the recordset
    // starts on a row or at its end as Recordset expects. Names longer than the 512-byte buffer
    // are cut by the driver.
    bool Start(Error& error) {
        SQLSMALLINT n = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_->h, &n))) {
            error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt_->h));
            return false;
        }
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLCHAR name[512] = {};
            SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(
                    SQLDescribeCol(stmt_->h, i, name, sizeof name, &len, &type, &size, &digits, &nullable))) {
                error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt_->h));
                return false;
            }
            names_.emplace_back(reinterpret_cast<char*>(name));
            types_.push_back(AdoTypeFromSql(type));
        }
        return Fetch(error);
    }

protected:
    bool Advance(Error& error) override { return Fetch(error); }
    // Reads row_ without checking the index, since BasicRecordset::GetValue has already refused
    // ends and out-of-range indexes.
    bool Read(int i, Variant& out, Error&) const override {
        out = row_[static_cast<size_t>(i)];
        return true;
    }

private:
    // Reads every column of the fetched row in order, since drivers need SQLGetData in column order.
    bool Fetch(Error& error) {
        // SQL_NO_DATA is a normal end: eof_ is set and the row cleared. A fetch error also sets
        // eof_, so a later MoveNext is refused.
        SQLRETURN rc = SQLFetch(stmt_->h);
        if (rc == SQL_NO_DATA) {
            eof_ = true;
            row_.clear();
            return true;
        }
        if (!SQL_SUCCEEDED(rc)) {
            eof_ = true;
            error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt_->h));
            return false;
        }
        // Each row is read into the same variants, whose texts keep their room from row to row.
        row_.resize(names_.size());
        // Columns are numbered from 1 in ODBC, hence c + 1.
        for (size_t c = 0; c < names_.size(); ++c) {
            SQLUSMALLINT col = static_cast<SQLUSMALLINT>(c + 1);
            SQLLEN ind = 0;
            Variant& value = row_[c];
            TypeClass kind = ClassOf(types_[c]);
            // adNumeric is read as text so a value such as 12345678901234567.89 keeps digits that
            // a double would lose.
            if (types_[c] == adNumeric) kind = TypeClass::Text;  // exact digits as the driver writes them
            // Integers, booleans included, are read as 64-bit signed values. A NULL sets the
            // variant to VT_NULL and leaves its number unset.
            if (kind == TypeClass::Integer) {
                SQLBIGINT v = 0;
                rc = SQLGetData(stmt_->h, col, SQL_C_SBIGINT, &v, sizeof v, &ind);
                value.Reset(ind == SQL_NULL_DATA ? VT_NULL : VT_I8);
                if (ind != SQL_NULL_DATA) value.i = v;
            } else if (kind == TypeClass::Real) {
                double v = 0;
                rc = SQLGetData(stmt_->h, col, SQL_C_DOUBLE, &v, sizeof v, &ind);
                value.Reset(ind == SQL_NULL_DATA ? VT_NULL : VT_R8);
                if (ind != SQL_NULL_DATA) value.d = v;
            } else {
                const bool binary = kind == TypeClass::Binary;
                SQLSMALLINT ctype = binary ? SQL_C_BINARY : SQL_C_CHAR;
                value.Reset(binary ? VT_BLOB : VT_BSTR);
                // Long values arrive in 4096-byte pieces. SQL_SUCCESS_WITH_INFO means the piece
                // was cut and more remains, so the loop runs until SQL_SUCCESS, SQL_NO_DATA or an
                // error.
                char buf[4096];
                for (;;) {
                    rc = SQLGetData(stmt_->h, col, ctype, buf, sizeof buf, &ind);
                    if (rc == SQL_NO_DATA) break;
                    if (!SQL_SUCCEEDED(rc)) break;
                    if (ind == SQL_NULL_DATA) {
                        value.Reset(VT_NULL);
                        break;
                    }
                    // A text piece keeps one byte for the terminator, so each full piece adds 4095
                    // bytes: a 10,000-byte text comes as 4095, 4095 and 1810. The indicator may
                    // give the whole remaining length or SQL_NO_TOTAL, so got is clamped to room.
                    size_t room = ctype == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
                    size_t got = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room)
                                     ? room
                                     : static_cast<size_t>(ind);
                    if (binary)
                        value.bytes.insert(value.bytes.end(), buf, buf + got);
                    else
                        value.str.append(buf, got);
                    if (rc == SQL_SUCCESS) break;
                }
                // SQL_NO_DATA after the pieces means the value is complete; it is turned into
                // success so the check below passes.
                if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;
            }
            // Any failed column ends the recordset with the statement's diagnostics.
            if (!SQL_SUCCEEDED(rc)) {
                eof_ = true;
                error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt_->h));
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<Link> link_;
    std::unique_ptr<Stmt> stmt_;
    std::vector<Variant> row_;
};

class OdbcProvider : public Provider {
public:
    // Asks the driver for its identifier quote. A space means the driver has none, and '"' is
    // kept.
    explicit OdbcProvider(std::shared_ptr<Link> link) : link_(std::move(link)), dbc_(link_->dbc) {
        SQLCHAR q[8] = {};
        SQLSMALLINT len = 0;
        if (SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &len)) && q[0] != ' ')
            quote_ = reinterpret_cast<char*>(q);
    }

    // One statement that starts as a query, holds no writing word and has result
    // columns; it runs inside the connection's transaction, which the recordset rolls
    // back when it is done.
    std::unique_ptr<Recordset> Execute(const std::string& sql, const std::vector<Parameter>& params,
                                       Error& error) override {
        // The text is vetted before the driver ever sees it.
        if (!CheckQueryText(sql, error)) return nullptr;
        // Without its closing ";": some drivers take what follows it for a second statement.
        std::string one = sql;
        while (!one.empty() && std::strchr(" \t\r\n;", one.back())) one.pop_back();
        auto stmt = NewStmt(error);
        if (!stmt) return nullptr;
        // A statement the driver cannot prepare fails with kErrCommand.
        if (!SQL_SUCCEEDED(SQLPrepare(stmt->h, Chars(one), static_cast<SQLINTEGER>(one.size())))) {
            error.Set(kErrCommand, Diagnostics(SQL_HANDLE_STMT, stmt->h));
            return nullptr;
        }
        SQLSMALLINT columns = 0;
        // A prepared statement with no result columns is refused. When SQLNumResultCols itself
        // fails, this test is passed over and execution goes on.
        if (SQL_SUCCEEDED(SQLNumResultCols(stmt->h, &columns)) && columns <= 0) {
            error.Set(kErrNotQuery, kMsgNotQuery);
            return nullptr;
        }
        // Both vectors are sized once and never grow, so the addresses bound below stay valid
        // until SQLExecute has read them.
        std::vector<BoundValue> values(params.size());
        std::vector<SQLLEN> lengths(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            if (!ConvertParameter(params[i], i, values[i], error)) return nullptr;
            BoundValue& v = values[i];
            SQLUSMALLINT idx = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc;
            switch (v.kind) {
                case TypeClass::Integer:
                    // Fixed-size C types need no length; 0 is passed.
                    lengths[i] = 0;
                    rc = SQLBindParameter(stmt->h, idx, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                          &v.i, 0, &lengths[i]);
                    break;
                case TypeClass::Real:
                    lengths[i] = 0;
                    rc = SQLBindParameter(stmt->h, idx, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &v.d,
                                          0, &lengths[i]);
                    break;
                default:
                    // Text is bound by its length without a terminator, with room for one more
                    // byte: "abc" has length 3 and buffer 4, and an empty text has length 0 and
                    // column size 1.
                    lengths[i] = static_cast<SQLLEN>(v.text.size());
                    rc = SQLBindParameter(stmt->h, idx, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                          v.text.size() + 1, 0, v.text.data(),
                                          static_cast<SQLLEN>(v.text.size() + 1), &lengths[i]);
            }
            if (!SQL_SUCCEEDED(rc)) {
                error.Set(kErrCommand, Diagnostics(SQL_HANDLE_STMT, stmt->h));
                return nullptr;
            }
        }
        // SQL_NO_DATA is not taken as a failure. On failure the statement is freed before the
        // rollback.
        SQLRETURN rc = SQLExecute(stmt->h);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            error.Set(kErrCommand, Diagnostics(SQL_HANDLE_STMT, stmt->h));
            stmt.reset();
            link_->Rollback();
            return nullptr;
        }
        // The recordset takes the statement and shares the link. If Start fails, the recordset is
        // destroyed, and its destructor rolls back.
        auto rs = std::make_unique<OdbcRecordset>(link_, std::move(stmt));
        if (!rs->Start(error)) return nullptr;
        return rs;
    }

    bool Describe(const std::string& sql, std::vector<ColumnInfo>& out, Error& error) override {
        // ODBC cannot tell whether a statement writes: only one statement that starts as a
        // query and holds no writing word is taken, and it is prepared inside a zero-row
        // wrapper, where nothing but a query can stand.
        if (!CheckQueryText(sql, error)) return false;
        // Trailing ';' and blanks are removed, since they would otherwise sit before the closing
        // parenthesis. "SELECT a FROM t;" becomes "SELECT * FROM (SELECT a FROM t) AS t_Describe
        // WHERE 1=0".
        std::string inner = sql;
        while (!inner.empty() && std::strchr(" \t\r\n;", inner.back())) inner.pop_back();
        std::string wrapped = "SELECT * FROM (" + inner + ") AS t_Describe WHERE 1=0";
        auto stmt = NewStmt(error);
        if (!stmt) return false;
        if (!SQL_SUCCEEDED(SQLPrepare(stmt->h, Chars(wrapped), static_cast<SQLINTEGER>(wrapped.size())))) {
            error.Set(kErrCommand, Diagnostics(SQL_HANDLE_STMT, stmt->h));
            return false;
        }
        // The columns come from the prepared wrapper; it is never executed.
        SQLSMALLINT n = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(stmt->h, &n))) {
            error.Set(kErrCommand, Diagnostics(SQL_HANDLE_STMT, stmt->h));
            return false;
        }
        if (n <= 0) {
            error.Set(kErrNotQuery, kMsgNotQuery);
            return false;
        }
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLCHAR name[512] = {};
            SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(
                    SQLDescribeCol(stmt->h, i, name, sizeof name, &len, &type, &size, &digits, &nullable))) {
                error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt->h));
                return false;
            }
            out.push_back({reinterpret_cast<char*>(name), AdoTypeFromSql(type)});
        }
        return true;
    }

    bool ListTables(std::vector<TableInfo>& out, Error& error) override {
        auto stmt = NewStmt(error);
        if (!stmt) return false;
        // With every pattern null, SQLTables lists all tables and views the driver reports.
        if (!SQL_SUCCEEDED(SQLTables(stmt->h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) {
            error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt->h));
            return false;
        }
        for (;;) {
            SQLRETURN rc = SQLFetch(stmt->h);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) {
                error.Set(kErrFail, Diagnostics(SQL_HANDLE_STMT, stmt->h));
                return false;
            }
            char name[512] = {}, type[128] = {};
            SQLLEN ind = 0;
            // Column 3 holds the table name and column 4 its type; a NULL becomes an empty text.
            // Longer values are cut to the 512- and 128-byte buffers.
            SQLGetData(stmt->h, 3, SQL_C_CHAR, name, sizeof name, &ind);
            if (ind == SQL_NULL_DATA) name[0] = 0;
            SQLGetData(stmt->h, 4, SQL_C_CHAR, type, sizeof type, &ind);
            if (ind == SQL_NULL_DATA) type[0] = 0;
            out.push_back({name, type});
        }
        return true;
    }

    std::string QuoteIdentifier(const std::string& name) const override {
        // Any quote other than '"' is doubled inside the name. '[' closes with ']', so a]b becomes
        // [a]]b]; with '`', a`b becomes `a``b`.
        if (quote_.empty() || quote_ == "\"") return QuoteAnsiIdentifier(name);
        std::string close = quote_ == "[" ? "]" : quote_;
        std::string out = quote_;
        for (char c : name) {
            if (std::string(1, c) == close) out += c;
            out += c;
        }
        return out + close;
    }

private:
    // Casts away const because the ODBC calls take a non-const SQLCHAR pointer.
    static SQLCHAR* Chars(const std::string& s) {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
    }

    std::unique_ptr<Stmt> NewStmt(Error& error) {
        auto s = std::make_unique<Stmt>();
        // On failure the handle is set back to null so that Stmt's destructor does not free it.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s->h))) {
            s->h = SQL_NULL_HSTMT;
            error.Set(kErrFail, Diagnostics(SQL_HANDLE_DBC, dbc_));
            return nullptr;
        }
        return s;
    }

    std::shared_ptr<Link> link_;
    SQLHDBC dbc_;
    std::string quote_ = "\"";
};

// The SQLite driver takes the access mode and ignores it; the database itself
// can be told to refuse every write on this connection.
void MakeQueryOnly(SQLHDBC dbc) {
    SQLCHAR name[64] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &len))) return;
    if (std::strcmp(reinterpret_cast<char*>(name), "SQLite") != 0) return;
    Stmt s;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s.h))) {
        s.h = SQL_NULL_HSTMT;
        return;
    }
    static const char kPragma[] = "PRAGMA query_only = 1";
    SQLExecDirect(s.h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kPragma)), SQL_NTS);
}

}  // namespace

std::unique_ptr<Provider> OpenOdbcProvider(const std::string& text, int timeoutSeconds, Error& error) {
    // The link is shared from the start, so each early return frees whatever handles have been
    // allocated so far.
    auto link = std::make_shared<Link>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &link->env))) {
        // Reset so that Link's destructor does not free a handle that was never made.
        link->env = SQL_NULL_HENV;
        error.Set(kErrFail, "无法创建 ODBC 环境");
        return nullptr;
    }
    // The ODBC 3 version has to be set on the environment before a connection handle is allocated
    // from it.
    SQLSetEnvAttr(link->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, link->env, &link->dbc))) {
        link->dbc = SQL_NULL_HDBC;
        error.Set(kErrFail, Diagnostics(SQL_HANDLE_ENV, link->env));
        return nullptr;
    }
    SQLHDBC dbc = link->dbc;
    // A zero or negative timeout leaves the driver's own login and connection timeouts.
    if (timeoutSeconds > 0) {
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
        SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLCHAR outText[1024];
    SQLSMALLINT outLen = 0;
    // SQL_DRIVER_NOPROMPT keeps the driver from showing any dialog; an incomplete text simply
    // fails.
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                    static_cast<SQLSMALLINT>(text.size()), outText, sizeof outText, &outLen,
                                    SQL_DRIVER_NOPROMPT);
    // connected is still false here, so Link's destructor frees the handles without disconnecting.
    if (!SQL_SUCCEEDED(rc)) {
        error.Set(kErrFail, Diagnostics(SQL_HANDLE_DBC, dbc));
        return nullptr;
    }
    link->connected = true;
    // Some drivers take the access mode only once connected; a refusal is no failure,
    // since the statement check and the rolled-back transaction still guard the data.
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    MakeQueryOnly(dbc);
    // A driver without transactions (a text-file driver) has nothing to roll back; the
    // statement check still stands for it.
    link->transactions = SQL_SUCCEEDED(
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    // The provider shares the link with every recordset it makes.
    return std::make_unique<OdbcProvider>(std::move(link));
}

bool OdbcAvailable() { return true; }

}  // namespace db

#else

namespace db {

// Without ODBC built in, every ODBC connection text fails here with kErrProviderNotFound.
std::unique_ptr<Provider> OpenOdbcProvider(const std::string&, int, Error& error) {
    error.Set(kErrProviderNotFound, "此版本未包含 ODBC 数据提供程序");
    return nullptr;
}

bool OdbcAvailable() { return false; }

}  // namespace db

#endif
