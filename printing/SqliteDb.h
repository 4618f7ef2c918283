#pragma once
// Thin RAII over the SQLite calls the two stores make: connections, prepared
// statements with bound parameters, and the store file shared by one store object.

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tarnok::sqlite {

// How long an operation waits for another process's lock on the same file.
constexpr int kBusyTimeoutMs = 10000;

class Statement;

class Connection {
public:
    Connection() = default;
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Read-write, created when missing; false with the SQLite result kept.
    bool Open(const std::string& pathUtf8);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }

    // Runs SQL without results through sqlite3_exec; false with the error text kept.
    bool Exec(const char* sql);
    // Exec for one statement without results; while statements are kept it is prepared only once,
    // so a run's per-page BEGIN and COMMIT are not parsed again on every page.
    bool ExecKept(const char* sql);
    // Exec, tried again while another connection's lock makes it fail at once (a journal-mode change
    // answers SQLITE_BUSY without calling the busy handler), for up to kBusyTimeoutMs in all.
    bool ExecWaiting(const char* sql);
    // "SELECT count(type) FROM sqlite_master WHERE type = 'table' and name = '<table>'": true when
    // the count's first character is not '0'; false also when the check itself fails (see LastResult).
    bool TableExists(const char* table);

    int LastResult() const { return lastResult_; }
    const std::string& LastError() const { return lastError_; }
    void SetResult(int rc);

    // A connection that lives for a batch keeps its statements prepared until it closes: a print
    // run repeats the same few statements on every page.
    void KeepStatements(bool keep) { keepStatements_ = keep; }

private:
    friend class Statement;
    // A kept statement of that text, taken out of the cache (null when there is none).
    sqlite3_stmt* TakeKept(const std::string& sql);
    // Back into the cache, reset and unbound; finalized when the connection keeps none.
    void GiveBack(const std::string& sql, sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    bool keepStatements_ = false;
    std::multimap<std::string, sqlite3_stmt*> kept_;
    int lastResult_ = SQLITE_OK;
    std::string lastError_;
};

class Statement {
public:
    Statement(Connection& c, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    bool BindText(int index, const char* text, int length);  // UTF-8; an empty text binds '' (not NULL)
    bool BindText(int index, const std::string& text) {
        return BindText(index, text.data(), static_cast<int>(text.size()));
    }
    bool BindInt(int index, int value);
    bool BindInt64(int index, int64_t value);
    // SQLITE_ROW, SQLITE_DONE or an error code (also kept in the connection).
    int Step();

    int ColumnInt(int i) const { return sqlite3_column_int(stmt_, i); }
    int64_t ColumnInt64(int i) const { return sqlite3_column_int64(stmt_, i); }
    std::string ColumnText(int i) const;

private:
    Connection& c_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

// One database file and one table, used by one store object. Each operation takes the object's
// lock, opens the file (created when missing) and makes the table when the file lacks it; the
// file is closed again at the operation's end, so it can be copied or replaced between operations.
//
// Inside a batch (a print run) the operations share one connection in WAL mode with
// synchronous=NORMAL: each commit is atomic and survives a crash of the process at once, and
// EndBatch makes every commit durable on disk (checkpoint and sync) before it returns.
class Store {
public:
    // indexSql, when given, runs after the table check at every connect (it must
    // be idempotent: CREATE INDEX IF NOT EXISTS), so older files get it too.
    // upgrade, when given, runs after that at every connect and brings a file written by an
    // older version up to date (it must be cheap when there is nothing to do); when it fails the
    // operation goes on with the file as it is.
    using Upgrade = bool (*)(Connection& db);
    Store(const std::u16string& path, const char* table, const char* createSql,
          const char* indexSql = nullptr, Upgrade upgrade = nullptr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    class Op {
    public:
        explicit Op(Store& store);
        ~Op() = default;
        bool Ok() const { return ok_; }
        Connection& Db() { return *db_; }
        // Keeps the connection's last result, and its error text when ok is false; returns ok.
        bool Finish(bool ok);
        // Keeps the given result and error text; returns false.
        bool Fail(int rc, const std::string& error);
        // The object's error text (for a message built after the operation).
        std::u16string LastError() const { return store_.lastError_; }

    private:
        bool Connect();
        bool ConnectFile();
        Store& store_;
        std::lock_guard<std::mutex> guard_;
        Connection local_;
        Connection* db_ = &local_;
        bool ok_ = false;
    };

    // Batches nest; the outermost EndBatch closes the shared connection. False when the commits
    // could not be made durable.
    void BeginBatch();
    bool EndBatch();

    bool EnsureTable();  // one operation that only makes the table
    std::u16string LastError() const;
    int LastResult() const;
    const std::u16string& Path() const { return path_; }
    const std::string& PathUtf8() const { return pathUtf8_; }

private:
    bool CloseBatch();

    std::u16string lastError_;
    int lastResult_ = 0;
    std::u16string path_;
    std::string pathUtf8_;
    const char* table_;
    const char* createSql_;
    const char* indexSql_;
    Upgrade upgrade_;
    mutable std::mutex lock_;
    int batchDepth_ = 0;
    Connection batch_;
    bool batchReady_ = false;   // open, in WAL mode, table checked
    bool batchFailed_ = false;  // a connect of this batch failed: EndBatch reports it
    dev_t batchDev_ = 0;
    ino_t batchIno_ = 0;
};

}  // namespace tarnok::sqlite
