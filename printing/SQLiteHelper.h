#pragma once
// Per-label print logs: one SQLite file per label id under Files/Logs, table
// b_LogDetail; the process-wide registry keeps one object per file so that every
// use of a file goes through that object's lock.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "printing/SqliteDb.h"

namespace tarnok {

struct PrintLogRecord {
    time64_t time = 0;
    int amount = 0;
    std::u16string timeText;
    std::u16string key;
    std::u16string data;
    bool reprint = false;  // written by a reprint from the print log
};

// Rows of one query, in the order SQLite returned them.
class PrintLogArray {
public:
    virtual ~PrintLogArray() = default;
    void Clear() { records.clear(); }
    size_t Size() const { return records.size(); }
    std::vector<PrintLogRecord> records;
};

}  // namespace tarnok

// Result of the repeated-key check. Failed means the log could not be read: the
// caller must refuse the page (the check fails closed).
enum class KeyCheck { NotFound = 0, Found = 1, Failed = -1 };

class SQLiteHelper {
public:
    static constexpr const char* kTableName = "b_LogDetail";
    static constexpr const char* kCreateTable =
        "CREATE TABLE b_LogDetail (FID INTEGER PRIMARY KEY AUTOINCREMENT, FTime INTEGER, FTimeStr TEXT, FKey "
        "TEXT, FData TEXT, FAmount INTEGER)";
    // The repeated-key check looks keys up on every page; without an index it
    // reads the whole log each time.
    static constexpr const char* kKeyIndex =
        "CREATE INDEX IF NOT EXISTS b_LogDetail_FKey ON b_LogDetail (FKey)";

    // The rows a reprint wrote, by FID. A side table, so that b_LogDetail keeps the columns its
    // other readers expect; made by the first reprint, so older files read as they are. FIDs are
    // never reused (AUTOINCREMENT), so a mark cannot pass to another row.
    static constexpr const char* kReprintTable = "b_LogReprint";
    static constexpr const char* kCreateReprintTable =
        "CREATE TABLE IF NOT EXISTS b_LogReprint (FID INTEGER PRIMARY KEY)";

    // The file's version (PRAGMA user_version). Before version 1 the print loop wrote FData with
    // every non-ASCII character escaped (\uXXXX), which a search for Chinese text never finds;
    // such rows are rewritten in UTF-8, the same JSON values, when the file is first opened.
    static constexpr int kLogVersion = 1;
    static bool UpgradeLogFile(tarnok::sqlite::Connection& db);

    explicit SQLiteHelper(const std::u16string& path);
    virtual ~SQLiteHelper();
    SQLiteHelper(const SQLiteHelper&) = delete;
    SQLiteHelper& operator=(const SQLiteHelper&) = delete;

    // One row stamped with the store clock; false for no data (null or length < 1). A reprint's row
    // is marked in the same transaction, so the row and its mark are written together or not at all.
    bool InsertLog(int amount, const char* key, int keyLength, const char* data, int dataLength,
                   bool reprint = false);
    // Whether a row carries one of the keys; an empty list is NotFound.
    KeyCheck FindKeys(const std::list<std::string>& keys);
    // Rows with startDate's local midnight <= FTime < the local midnight after endDate's day. An empty
    // pattern takes every row; else kind 1 matches FData, any other kind FKey, with LIKE '%pattern%'.
    bool QueryLog(int kind, const std::u16string& pattern, tarnok::time64_t startDate,
                  tarnok::time64_t endDate, tarnok::PrintLogArray* out);
    bool DeleteAllLogs();  // the rows and their reprint marks
    // Makes the table when the file lacks it (each operation does this too).
    bool CreateTableIfMissing() { return store_.EnsureTable(); }

    // A print run brackets its operations with these: the file stays open in between, and
    // EndBatch returns only when every row written is durable (false when it could not be made so).
    void BeginBatch() { store_.BeginBatch(); }
    bool EndBatch() { return store_.EndBatch(); }

    std::u16string GetLastError() const { return store_.LastError(); }
    int GetLastResult() const { return store_.LastResult(); }
    const std::u16string& GetPath() const { return store_.Path(); }

    // The process-wide registry: path (compared exactly) -> the object of that file.
    class SQLiteHelperManager {
    public:
        virtual ~SQLiteHelperManager() = default;
        static SQLiteHelperManager& Instance();
        SQLiteHelper* Find(const std::u16string& path);
        SQLiteHelper* Register(const std::u16string& path, std::unique_ptr<SQLiteHelper> helper);

    private:
        std::mutex mutex_;
        std::map<std::u16string, std::unique_ptr<SQLiteHelper>> helpers_;
    };

private:
    tarnok::sqlite::Store store_;
};

// Files/Logs under the program folder, made when missing; out = <folder>/<label id>.db. False with
// a message when the id is not a label id (GUID form) or the folder cannot be made.
bool GetLabelLogPath(const std::u16string& labelId, std::u16string& out, std::u16string* error = nullptr);
// The same with the log folder given (the add-in keeps its own).
bool GetLabelLogPathIn(const std::u16string& logFolder, const std::u16string& labelId, std::u16string& out,
                       std::u16string* error = nullptr);

// The registered object of that file, created (with its table when the file is new) on first
// use; null for an empty path. The registry owns it.
SQLiteHelper* OpenLogDatabase(const std::u16string& path);
SQLiteHelper* FindLogDatabase(const std::u16string& path);
SQLiteHelper* RegisterLogDatabase(const std::u16string& path, std::unique_ptr<SQLiteHelper> helper);

// Messages of the label-id check and of the log folder.
inline constexpr const char16_t* kBadLabelIdMessage = u"标签ID格式不正确！";
inline constexpr const char16_t* kLogFolderMessage = u"创建日志目录失败！";
