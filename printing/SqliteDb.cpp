#include "printing/SqliteDb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/TextHelpers.h"

namespace tarnok::sqlite {

void Connection::SetResult(int rc) {
    lastResult_ = rc;
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
}

bool Connection::Open(const std::string& pathUtf8) {
    Close();
    int rc = sqlite3_open_v2(pathUtf8.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        lastResult_ = rc;
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    lastResult_ = SQLITE_OK;
    return true;
}

void Connection::Close() {
    for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
    kept_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Connection::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    lastResult_ = rc;
    if (rc != SQLITE_OK) lastError_ = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool Connection::ExecKept(const char* sql) {
    if (!keepStatements_) return Exec(sql);
    Statement st(*this, sql);
    if (!st.Ok()) return false;
    if (st.Step() != SQLITE_DONE) return false;
    lastResult_ = SQLITE_OK;
    return true;
}

bool Connection::ExecWaiting(const char* sql) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (Exec(sql)) return true;
        const int primary = lastResult_ & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

bool Connection::TableExists(const char* table) {
    std::string sql = "SELECT count(type) FROM sqlite_master WHERE type = 'table' and name = '";
    sql += table;  // one of our own constant table names, never outside text
    sql += "'";
    std::string count;
    char* err = nullptr;
    int rc = sqlite3_exec(
        db_, sql.c_str(),
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &count, &err);
    lastResult_ = rc;
    if (rc != SQLITE_OK) lastError_ = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK && !count.empty() && count[0] != '0';
}

sqlite3_stmt* Connection::TakeKept(const std::string& sql) {
    auto it = kept_.find(sql);
    if (it == kept_.end()) return nullptr;
    sqlite3_stmt* stmt = it->second;
    kept_.erase(it);
    return stmt;
}

void Connection::GiveBack(const std::string& sql, sqlite3_stmt* stmt) {
    if (!stmt) return;
    if (!keepStatements_ || !db_) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    kept_.emplace(sql, stmt);
}

Statement::Statement(Connection& c, const std::string& sql) : c_(c) {
    if (c.keepStatements_) {
        stmt_ = c.TakeKept(sql);
        if (stmt_) {
            sql_ = sql;
            c_.SetResult(SQLITE_OK);
            return;
        }
    }
    const unsigned flags = c.keepStatements_ ? SQLITE_PREPARE_PERSISTENT : 0;
    int rc =
        sqlite3_prepare_v3(c.Handle(), sql.c_str(), static_cast<int>(sql.size()), flags, &stmt_, nullptr);
    c_.SetResult(rc);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    } else if (c.keepStatements_) {
        sql_ = sql;
    }
}

Statement::~Statement() {
    if (sql_.empty())
        sqlite3_finalize(stmt_);
    else
        c_.GiveBack(sql_, stmt_);
}

bool Statement::BindText(int index, const char* text, int length) {
    if (!text || length < 0) {
        text = "";
        length = 0;
    }
    int rc = sqlite3_bind_text(stmt_, index, text, length, SQLITE_TRANSIENT);
    c_.SetResult(rc);
    return rc == SQLITE_OK;
}

bool Statement::BindInt(int index, int value) {
    int rc = sqlite3_bind_int(stmt_, index, value);
    c_.SetResult(rc);
    return rc == SQLITE_OK;
}

bool Statement::BindInt64(int index, int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    c_.SetResult(rc);
    return rc == SQLITE_OK;
}

int Statement::Step() {
    int rc = sqlite3_step(stmt_);
    c_.SetResult(rc);
    return rc;
}

std::string Statement::ColumnText(int i) const {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

namespace {

bool FileIdentity(const std::string& path, dev_t& dev, ino_t& ino) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

bool SyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;  // no such file: nothing left to sync
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

Store::Store(const std::u16string& path, const char* table, const char* createSql, const char* indexSql,
             Upgrade upgrade)
    : path_(path),
      pathUtf8_(tarnok::WideStringToUtf8(path)),
      table_(table),
      createSql_(createSql),
      indexSql_(indexSql),
      upgrade_(upgrade) {}

Store::~Store() { CloseBatch(); }

std::u16string Store::LastError() const {
    std::lock_guard<std::mutex> g(lock_);
    return lastError_;
}

int Store::LastResult() const {
    std::lock_guard<std::mutex> g(lock_);
    return lastResult_;
}

Store::Op::Op(Store& store) : store_(store), guard_(store.lock_) { ok_ = Connect(); }

bool Store::Op::Connect() {
    Store& s = store_;
    if (s.batchDepth_ > 0) {
        // A file replaced or deleted under the batch is opened afresh, as a single operation would.
        dev_t dev;
        ino_t ino;
        if (s.batchReady_ && FileIdentity(s.pathUtf8_, dev, ino) && dev == s.batchDev_ &&
            ino == s.batchIno_) {
            db_ = &s.batch_;
            return true;
        }
        s.batch_.Close();
        s.batchReady_ = false;
        db_ = &s.batch_;
    }
    if (!ConnectFile()) {
        if (db_ == &s.batch_) s.batchFailed_ = true;
        return false;
    }
    return true;
}

bool Store::Op::ConnectFile() {
    Store& s = store_;
    Connection& db = *db_;
    if (!db.Open(s.pathUtf8_)) {
        s.lastError_ = u"Open database " + s.path_ + u" failed.";
        s.lastResult_ = db.LastResult();
        return false;
    }
    if (!db.TableExists(s.table_) && (db.LastResult() != SQLITE_OK || !db.Exec(s.createSql_))) {
        Finish(false);
        db.Close();
        return false;
    }
    if (s.indexSql_ && !db.Exec(s.indexSql_)) {
        Finish(false);
        db.Close();
        return false;
    }
    // A file that cannot be upgraded now (read-only, locked by a long run) is still used as it is;
    // the next connect tries again.
    if (s.upgrade_ && !s.upgrade_(db)) db.SetResult(SQLITE_OK);
    if (db_ == &s.batch_) {
        // Each checkpoint syncs the file; a run checkpoints once at its end, so the log may grow to
        // about 40 MB in between instead of syncing every few hundred pages.
        if (!db.ExecWaiting("PRAGMA journal_mode=WAL") || !db.Exec("PRAGMA synchronous=NORMAL") ||
            !db.Exec("PRAGMA wal_autocheckpoint=10000") ||
            !FileIdentity(s.pathUtf8_, s.batchDev_, s.batchIno_)) {
            Finish(false);
            db.Close();
            return false;
        }
        db.KeepStatements(true);
        s.batchReady_ = true;
    }
    return true;
}

bool Store::Op::Finish(bool ok) {
    store_.lastResult_ = db_->LastResult();
    if (!ok) store_.lastError_ = tarnok::Utf8StringToWide(db_->LastError());
    return ok;
}

bool Store::Op::Fail(int rc, const std::string& error) {
    store_.lastResult_ = rc;
    store_.lastError_ = tarnok::Utf8StringToWide(error);
    return false;
}

bool Store::EnsureTable() {
    Op op(*this);
    return op.Ok();
}

void Store::BeginBatch() {
    std::lock_guard<std::mutex> g(lock_);
    if (batchDepth_++ == 0) batchFailed_ = false;
}

bool Store::EndBatch() {
    std::lock_guard<std::mutex> g(lock_);
    if (batchDepth_ == 0) return true;
    if (--batchDepth_ > 0) return true;
    return CloseBatch();
}

bool Store::CloseBatch() {
    // A connect that failed inside the batch failed its operation; the batch keeps its error text.
    const bool failed = batchFailed_;
    batchFailed_ = false;
    if (!batch_.IsOpen()) return !failed;
    // Copy the WAL into the database and sync it; then leave the file in rollback-journal mode,
    // as other readers of these files expect. Should another connection keep the WAL in use, the
    // WAL itself is synced so that every commit is on disk all the same.
    bool durable = batch_.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // Tried once: while another station's run has the file open the mode cannot change, and waiting
    // for that run would hold this one's end; the file then stays in WAL mode, which SQLite reads alike.
    batch_.Exec("PRAGMA journal_mode=DELETE");
    batch_.Close();
    batch_.KeepStatements(false);
    batchReady_ = false;
    durable = SyncFile(pathUtf8_ + "-wal") && SyncFile(pathUtf8_) && durable;
    if (!durable) {
        lastResult_ = SQLITE_IOERR;
        lastError_ = u"Sync database " + path_ + u" failed.";
    }
    return durable && !failed;
}

}  // namespace tarnok::sqlite
