#pragma once
// The serial-number store: every definition of the installation in Flow.db
// beside the program, table b_FlowNo. The file is open only inside one
// operation (or one print run's batch); numbers are taken in one IMMEDIATE
// transaction, so two processes sharing the file never hand out the same number.

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "printing/FlowNO.h"
#include "printing/SqliteDb.h"

namespace tarnok {

class DBFlowHelper {
public:
    static constexpr const char* kTableName = "b_FlowNo";
    static constexpr const char* kCreateTable =
        "CREATE TABLE b_FlowNo (FID TEXT PRIMARY KEY, FName TEXT, FPrefix TEXT, FDateFormat TEXT, "
        "FDateOffset INTEGER, FDateOffsetType INTEGER, FInfix TEXT, FIndex INTEGER, FIndexMin INTEGER, "
        "FIndexMax INTEGER, FIndexStep INTEGER, FIndexLength INTEGER, FIndexType INTEGER, FSuffix TEXT, "
        "FUpdateTime TEXT)";

    // CommitNumbers results.
    static constexpr int kOk = 0;
    static constexpr int kBadCount = -1;
    static constexpr int kNoDefinition = -2;
    static constexpr int kStoreFailed = -3;

    // The store of Flow.db in the program folder (one object per folder, owned by the process;
    // never null). Made with its table when the file is missing.
    static DBFlowHelper* GetInstance();

    explicit DBFlowHelper(const std::u16string& dbPath);
    virtual ~DBFlowHelper();
    DBFlowHelper(const DBFlowHelper&) = delete;
    DBFlowHelper& operator=(const DBFlowHelper&) = delete;

    bool Insert(const tarnok::FlowNO& flow);  // FUpdateTime = now
    bool Update(const tarnok::FlowNO& flow);  // every field but FID and FUpdateTime
    bool Delete(const std::u16string& id);
    bool Get(const std::u16string& id, tarnok::FlowNO& out);
    bool GetAll(std::list<tarnok::FlowNO>& out);  // ordered by FName

    // The next count numbers. Without commit nothing is written (previews repeat). With commit the
    // store advances in the same transaction; when that fails the list is emptied and false is
    // returned, so no uncommitted number can be printed. An unknown id gives true and no numbers.
    bool TakeNumbers(bool commit, const std::u16string& id, int count, std::list<std::u16string>& out);

    // Print-time take of one page's numbers: kOk with exactly count numbers committed, or a negative
    // code, no numbers and a message; an unknown definition is a failure here.
    int CommitNumbers(const std::u16string& id, int count, std::list<std::u16string>& out,
                      std::u16string& message);

    // Makes the table when the file lacks it (each operation does this too).
    bool CreateTableIfMissing() { return store_.EnsureTable(); }

    // A print run brackets its operations with these: the file stays open in between, and
    // EndBatch returns only when every number taken is durable (false when it could not be made so).
    void BeginBatch() { store_.BeginBatch(); }
    bool EndBatch() { return store_.EndBatch(); }

    std::u16string GetLastError() const { return store_.LastError(); }
    int GetLastResult() const { return store_.LastResult(); }
    const std::u16string& GetPath() const { return store_.Path(); }

private:
    bool TakeNumbersLocked(bool commit, const std::u16string& id, int count, std::list<std::u16string>& out,
                           bool& found, std::u16string* error);

    tarnok::sqlite::Store store_;
};

}  // namespace tarnok
