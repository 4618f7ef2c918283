#include "printing/DBFlowHelper.h"

#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "printing/StoreClock.h"

namespace tarnok {

using tarnok::sqlite::Statement;

namespace {

constexpr const char* kSelectColumns =
    "select FID,FName,FPrefix,FDateFormat,FDateOffset,FDateOffsetType,FInfix,FIndex,FIndexMin,FIndexMax,"
    "FIndexStep,FIndexLength,FIndexType,FSuffix,FUpdateTime from b_FlowNo";

void ReadRow(const Statement& st, FlowNO& f) {
    f.FID = Utf8StringToWide(st.ColumnText(0));
    f.FName = Utf8StringToWide(st.ColumnText(1));
    f.FPrefix = Utf8StringToWide(st.ColumnText(2));
    f.FDateFormat = Utf8StringToWide(st.ColumnText(3));
    f.FDateOffset = st.ColumnInt(4);
    f.FDateOffsetType = st.ColumnInt(5);
    f.FInfix = Utf8StringToWide(st.ColumnText(6));
    f.FIndex = st.ColumnInt(7);
    f.FIndexMin = st.ColumnInt(8);
    f.FIndexMax = st.ColumnInt(9);
    f.FIndexStep = st.ColumnInt(10);
    f.FIndexLength = st.ColumnInt(11);
    f.FIndexType = st.ColumnInt(12);
    f.FSuffix = Utf8StringToWide(st.ColumnText(13));
    f.FUpdateTime = Utf8StringToWide(st.ColumnText(14));
}

// The 13 columns from FName to FSuffix, in column order, from parameter `first` on.
bool BindBody(Statement& st, int first, const FlowNO& f) {
    int i = first;
    return st.BindText(i++, WideStringToUtf8(f.FName)) && st.BindText(i++, WideStringToUtf8(f.FPrefix)) &&
           st.BindText(i++, WideStringToUtf8(f.FDateFormat)) && st.BindInt(i++, f.FDateOffset) &&
           st.BindInt(i++, f.FDateOffsetType) && st.BindText(i++, WideStringToUtf8(f.FInfix)) &&
           st.BindInt(i++, f.FIndex) && st.BindInt(i++, f.FIndexMin) && st.BindInt(i++, f.FIndexMax) &&
           st.BindInt(i++, f.FIndexStep) && st.BindInt(i++, f.FIndexLength) &&
           st.BindInt(i++, f.FIndexType) && st.BindText(i++, WideStringToUtf8(f.FSuffix));
}

std::mutex gInstancesMutex;
std::map<std::string, std::unique_ptr<DBFlowHelper>>& Instances() {
    static std::map<std::string, std::unique_ptr<DBFlowHelper>> instances;
    return instances;
}

}  // namespace

using Op = tarnok::sqlite::Store::Op;

DBFlowHelper* DBFlowHelper::GetInstance() {
    const std::string path = win::JoinPath(win::GetProgramFolder(), "Flow.db");
    const bool existed = win::FileExists(path);
    DBFlowHelper* store;
    {
        std::lock_guard<std::mutex> g(gInstancesMutex);
        auto& slot = Instances()[path];
        if (!slot) slot = std::make_unique<DBFlowHelper>(Utf8StringToWide(path));
        store = slot.get();
    }
    if (!existed) store->CreateTableIfMissing();
    return store;
}

DBFlowHelper::DBFlowHelper(const std::u16string& dbPath) : store_(dbPath, kTableName, kCreateTable) {}

DBFlowHelper::~DBFlowHelper() = default;

bool DBFlowHelper::Insert(const FlowNO& flow) {
    Op op(store_);
    if (!op.Ok()) return false;
    Statement st(
        op.Db(),
        "insert into b_FlowNo "
        "(FID,FName,FPrefix,FDateFormat,FDateOffset,FDateOffsetType,FInfix,FIndex,FIndexMin,FIndexMax,"
        "FIndexStep,FIndexLength,FIndexType,FSuffix,FUpdateTime) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    bool ok = st.Ok() && st.BindText(1, WideStringToUtf8(flow.FID)) && BindBody(st, 2, flow) &&
              st.BindText(15, tarnok::LocalTimeText(tarnok::StoreNow())) && st.Step() == SQLITE_DONE;
    return op.Finish(ok);
}

bool DBFlowHelper::Update(const FlowNO& flow) {
    Op op(store_);
    if (!op.Ok()) return false;
    Statement st(
        op.Db(),
        "update b_FlowNo set "
        "FName=?,FPrefix=?,FDateFormat=?,FDateOffset=?,FDateOffsetType=?,FInfix=?,FIndex=?,FIndexMin=?,"
        "FIndexMax=?,FIndexStep=?,FIndexLength=?,FIndexType=?,FSuffix=? where FID=?");
    bool ok = st.Ok() && BindBody(st, 1, flow) && st.BindText(14, WideStringToUtf8(flow.FID)) &&
              st.Step() == SQLITE_DONE;
    return op.Finish(ok);
}

bool DBFlowHelper::Delete(const std::u16string& id) {
    Op op(store_);
    if (!op.Ok()) return false;
    Statement st(op.Db(), "delete from b_FlowNo where FID=?");
    return op.Finish(st.Ok() && st.BindText(1, WideStringToUtf8(id)) && st.Step() == SQLITE_DONE);
}

bool DBFlowHelper::Get(const std::u16string& id, FlowNO& out) {
    Op op(store_);
    if (!op.Ok()) return false;
    Statement st(op.Db(), std::string(kSelectColumns) + " where FID=?");
    if (!st.Ok() || !st.BindText(1, WideStringToUtf8(id))) return op.Finish(false);
    int rc = st.Step();
    if (rc == SQLITE_ROW) ReadRow(st, out);
    op.Finish(rc == SQLITE_ROW || rc == SQLITE_DONE);
    return rc == SQLITE_ROW;
}

bool DBFlowHelper::GetAll(std::list<FlowNO>& out) {
    Op op(store_);
    if (!op.Ok()) return false;
    Statement st(op.Db(), std::string(kSelectColumns) + " order by FName");
    if (!st.Ok()) return op.Finish(false);
    out.clear();
    while (st.Step() == SQLITE_ROW) {
        FlowNO f;
        ReadRow(st, f);
        out.push_back(std::move(f));
    }
    op.Finish(true);
    return true;
}

bool DBFlowHelper::TakeNumbersLocked(bool commit, const std::u16string& id, int count,
                                     std::list<std::u16string>& out, bool& found, std::u16string* error) {
    found = false;
    out.clear();
    Op op(store_);
    if (!op.Ok()) {
        if (error) *error = op.LastError();
        return false;
    }
    auto& db = op.Db();
    auto rollback = [&] {
        out.clear();
        const std::string err = db.LastError();
        const int rc = db.LastResult();
        if (commit) db.Exec("ROLLBACK");
        op.Fail(rc, err);
        if (error) *error = op.LastError();
        return false;
    };
    // IMMEDIATE takes the write lock before the read, so no other process can read the same
    // index between our read and our commit.
    if (commit && !db.ExecKept("BEGIN IMMEDIATE")) return rollback();
    FlowNO flow;
    {
        Statement st(db, std::string(kSelectColumns) + " where FID=?");
        if (!st.Ok() || !st.BindText(1, WideStringToUtf8(id))) return rollback();
        int rc = st.Step();
        if (rc == SQLITE_ROW) {
            ReadRow(st, flow);
            found = true;
        } else if (rc != SQLITE_DONE) {
            return rollback();
        }
    }
    if (!found) {
        if (commit) db.ExecKept("COMMIT");
        db.SetResult(SQLITE_DONE);
        return op.Finish(true);
    }
    const tarnok::time64_t now = tarnok::StoreNow();
    const int next = tarnok::GenerateFlowNumbersAt(now, count, flow, out);
    if (!commit) {
        db.SetResult(SQLITE_DONE);
        return op.Finish(true);
    }
    {
        Statement st(db, "update b_FlowNo set FIndex=?,FUpdateTime=? where FID=?");
        if (!st.Ok() || !st.BindInt(1, next) || !st.BindText(2, tarnok::LocalTimeText(now)) ||
            !st.BindText(3, WideStringToUtf8(id)) || st.Step() != SQLITE_DONE)
            return rollback();
    }
    if (!db.ExecKept("COMMIT")) return rollback();
    return op.Finish(true);
}

bool DBFlowHelper::TakeNumbers(bool commit, const std::u16string& id, int count,
                               std::list<std::u16string>& out) {
    if (count < 1) return false;
    bool found = false;
    return TakeNumbersLocked(commit, id, count, out, found, nullptr);
}

int DBFlowHelper::CommitNumbers(const std::u16string& id, int count, std::list<std::u16string>& out,
                                std::u16string& message) {
    out.clear();
    message.clear();
    if (count < 1) {
        message = u"流水号数量无效！";
        return kBadCount;
    }
    bool found = false;
    std::u16string error;
    if (!TakeNumbersLocked(true, id, count, out, found, &error)) {
        message = u"流水号提交失败：" + error;
        return kStoreFailed;
    }
    if (!found) {
        message = u"流水因子 " + id + u" 不存在，请重新设置！";
        return kNoDefinition;
    }
    return kOk;
}

}  // namespace tarnok
