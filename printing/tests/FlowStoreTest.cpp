/*
 * Checks the flow-number generator and its SQLite store. GenerateFlowNumbersAt runs from a table
 * of changes to a default definition under a fixed clock, and each case lists the numbers it
 * expects and the next index the call should return. The FlowStoreTest fixture works through the
 * DBFlowHelper singleton on Flow.db in the fixture's folder. It reads the file back with raw SQL
 * and moves the clock with SetNow. Later tests add a second connection, forked processes and a
 * trigger that aborts updates, to show that committed numbers are never shared, survive a crash,
 * and are not used up when the write fails.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "core/TextHelpers.h"
#include "printing/DBFlowHelper.h"
#include "printing/tests/StoreTestSupport.h"

namespace {

using storetest::At;
using tarnok::DBFlowHelper;
using tarnok::FlowNO;
using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

// Converts the generator's UTF-16 output to UTF-8, so gtest can compare it with plain string
// literals and print any mismatch readably.
std::vector<std::string> Narrow(const std::list<std::u16string>& in) {
    std::vector<std::string> out;
    for (const auto& s : in) out.push_back(WideStringToUtf8(s));
    return out;
}

TEST(FlowNumbers, FollowTheDefinition) {
    // This clock is used by every case whose at field is zero; the default date part of the
    // expected numbers, 20240305, comes from it.
    const tarnok::time64_t now = At(2024, 3, 5, 10, 30, 0);
    // Each row is one case: set changes a default FlowNO, count numbers are asked for, numbers is
    // the expected output and next is the index the call returns; a nonzero at replaces the clock.
    const struct Case {
        const char* why;
        std::function<void(FlowNO&)> set;
        int count;
        std::vector<std::string> numbers;
        int next;
        tarnok::time64_t at = 0;
    } cases[] = {
        {"defaults: the day's first numbers (an empty update time restarts)",
         [](FlowNO&) {},
         2,
         {"2024030500000", "2024030500001"},
         2},
        {"same day: no restart",
         [](FlowNO& f) {
             f.FIndex = 7;
             // The update time is on the same day as the clock, so index 7 is kept and comes back
             // as 8.
             f.FUpdateTime = u"2024-03-05 08:00:00";
         },
         1,
         {"2024030500007"},
         8},
        {"yesterday with a daily reset restarts at the minimum",
         [](FlowNO& f) {
             f.FIndex = 7;
             f.FIndexMin = 5;
             // This case sets no FIndexType and still restarts on a new day, so a stamp from the
             // day before restarts at FIndexMin 5, giving 5 and next 6.
             f.FUpdateTime = u"2024-03-04 23:59:59";
         },
         1,
         {"2024030500005"},
         6},
        {"counting down restarts at the maximum",
         [](FlowNO& f) {
             f.FIndex = 7;
             f.FIndexMax = 9;
             // With a negative step the restart value is FIndexMax: 9, then 8, then next 7.
             f.FIndexStep = -1;
             f.FUpdateTime = u"2024-03-04 10:00:00";
         },
         2,
         {"2024030500009", "2024030500008"},
         7},
        {"outside the range restarts whatever the period",
         [](FlowNO& f) {
             f.FIndex = 50;
             f.FIndexMax = 20;
             // Type 0 has no periodic restart, yet 50 lies above FIndexMax 20, so the index falls
             // back to the minimum 0.
             f.FIndexType = 0;
         },
         1,
         {"2024030500000"},
         1},
        {"wraps to the minimum: 3, 1, 2",
         [](FlowNO& f) {
             // An empty date format drops the date, leaving the five-digit index. Trace: 3 is
             // handed out, 4 passes FIndexMax 3 and wraps to FIndexMin 1, then 2, and next is 3.
             f.FDateFormat = u"";
             f.FIndex = 3;
             f.FIndexMin = 1;
             f.FIndexMax = 3;
             f.FIndexType = 0;
         },
         3,
         {"00003", "00001", "00002"},
         3},
        {"step -2 from 1 in 0..9 gives 1 then 9",
         [](FlowNO& f) {
             f.FDateFormat = u"";
             f.FIndex = 1;
             f.FIndexMax = 9;
             // 1 minus 2 is -1, below the default minimum 0, so it wraps to the maximum 9; then 7,
             // and next is 5.
             f.FIndexStep = -2;
             f.FIndexType = 0;
         },
         3,
         {"00001", "00009", "00007"},
         5},
        {"step 0 repeats",
         [](FlowNO& f) {
             f.FIndex = 4;
             // A zero step hands out the same index every time and returns it unchanged.
             f.FIndexStep = 0;
             f.FIndexType = 0;
         },
         2,
         {"2024030500004", "2024030500004"},
         4},
        {"no index part: copies, index unchanged",
         [](FlowNO& f) {
             f.FPrefix = u"P-";
             f.FInfix = u"-";
             f.FSuffix = u"-S";
             f.FIndex = 12;
             // Length 0 leaves the index out: the number is prefix, date, infix and suffix, and
             // index 12 does not move.
             f.FIndexLength = 0;
         },
         2,
         {"P-20240305--S", "P-20240305--S"},
         12},
        {"long index keeps its last digits; long length the whole padded text",
         [](FlowNO& f) {
             f.FDateFormat = u"";
             f.FIndex = 123456;
             f.FIndexMax = 999999;
             f.FIndexType = 0;
             // Five digits of 123456 keep the low end, 23456; the suffix shows that nothing
             // follows the index.
             f.FIndexLength = 5;
             f.FSuffix = u"|";
         },
         1,
         {"23456|"},
         123457},
        {"length beyond the padding",
         [](FlowNO& f) {
             f.FDateFormat = u"";
             f.FIndex = 42;
             // A length of 30 is limited to the 19 characters of the padded text, so 42 comes out
             // as 17 zeros followed by 42.
             f.FIndexLength = 30;
             f.FIndexType = 0;
         },
         1,
         {"0000000000000000042"},
         43},
        {"next index past INT_MAX wraps without overflow",
         [](FlowNO& f) {
             f.FDateFormat = u"";
             f.FIndex = INT_MAX;
             f.FIndexMin = INT_MAX - 1;
             f.FIndexMax = INT_MAX;
             f.FIndexType = 0;
             // Adding the step to INT_MAX would overflow; the expected wrap goes to FIndexMin
             // INT_MAX - 1, and the next index after that is INT_MAX again.
             f.FIndexLength = 10;
         },
         2,
         {"2147483647", "2147483646"},
         INT_MAX},
        {"huge negative step wraps to the maximum",
         [](FlowNO& f) {
             f.FDateFormat = u"";
             f.FIndex = INT_MIN;
             f.FIndexMin = INT_MIN;
             f.FIndexMax = 0;
             f.FIndexStep = INT_MIN;
             f.FIndexType = 0;
             // INT_MIN plus a step of INT_MIN would overflow downward; it wraps to FIndexMax 0,
             // printed as eleven zeros, and 0 plus INT_MIN gives INT_MIN as next. Length 11 fits
             // the sign and ten digits of INT_MIN.
             f.FIndexLength = 11;
         },
         2,
         {"-2147483648", "00000000000"},
         INT_MIN},
        {"one month on from 31 January clamps to 29 February",
         [](FlowNO& f) {
             f.FDateOffset = 1;
             // Offset type 1 counts months: 31 January plus one month has no 31st in February
             // 2024, so the date clamps to the 29th.
             f.FDateOffsetType = 1;
         },
         1,
         {"2024022900000"},
         1,
         At(2024, 1, 31, 12, 0, 0)},
        {"a negative day offset",
         [](FlowNO& f) {
             f.FDateOffset = -5;
             // The default offset counts days: 5 March minus 5 days is 29 February, which the
             // custom format prints as 29/02 ahead of the index.
             f.FDateFormat = u"%d/%m";
         },
         1,
         {"29/0200000"},
         1},
        {"hourly reset within the hour: no restart",
         [](FlowNO& f) {
             f.FIndex = 9;
             // Type 8 resets hourly; 10:01 and the clock's 10:30 fall in the same hour, so 9 is
             // kept.
             f.FIndexType = 8;
             f.FUpdateTime = u"2024-03-05 10:01:00";
         },
         1,
         {"2024030500009"},
         10},
        {"minute reset after the minute changed",
         [](FlowNO& f) {
             f.FIndex = 9;
             // Type 16 resets every minute; 10:29:59 lies in the minute before 10:30:00, so the
             // index restarts at 0.
             f.FIndexType = 16;
             f.FUpdateTime = u"2024-03-05 10:29:59";
         },
         1,
         {"2024030500000"},
         1},
        {"yearly reset in a new year",
         [](FlowNO& f) {
             f.FIndex = 9;
             // Type 1 resets yearly; a stamp from 2023 restarts the count in 2024.
             f.FIndexType = 1;
             f.FUpdateTime = u"2023-12-31 23:59:59";
         },
         1,
         {"2024030500000"},
         1},
    };
    for (const auto& c : cases) {
        FlowNO f;
        c.set(f);
        // The stale entry shows that the call clears the output list rather than appending to it.
        std::list<std::u16string> out{u"stale"};
        EXPECT_EQ(tarnok::GenerateFlowNumbersAt(c.at ? c.at : now, c.count, f, out), c.next) << c.why;
        EXPECT_EQ(Narrow(out), c.numbers) << c.why;
    }
    FlowNO f;
    f.FIndex = 17;
    std::list<std::u16string> out{u"stale"};
    // A count of zero hands out nothing: index 17 comes back unchanged and the list ends empty.
    EXPECT_EQ(tarnok::GenerateFlowNumbersAt(now, 0, f, out), 17);
    EXPECT_TRUE(out.empty());
}

// The fixture builds on ProgramFolderTest, whose folder dir_ holds the store's database file; it
// adds plain definitions and a wrapper around TakeNumbers.
class FlowStoreTest : public storetest::ProgramFolderTest {
protected:
    std::string DbPath() const { return dir_ + "/Flow.db"; }
    static FlowNO Definition(const std::u16string& id, const std::u16string& name) {
        FlowNO f;
        f.FID = id;
        f.FName = name;
        f.FPrefix = u"SN";
        // With no date part and no periodic restart, numbers read SN plus the five-digit index and
        // depend only on FIndex.
        f.FDateFormat = u"";
        f.FIndexType = 0;
        return f;
    }
    // Takes count numbers for id and fails the test if TakeNumbers reports failure; with commit
    // false it previews without moving the stored index.
    std::vector<std::string> Take(DBFlowHelper* store, bool commit, int count,
                                  const std::u16string& id = u"A") {
        std::list<std::u16string> out;
        EXPECT_TRUE(store->TakeNumbers(commit, id, count, out));
        return Narrow(out);
    }
};

TEST_F(FlowStoreTest, StoresDefinitionsInTheExactTable) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    // GetInstance returns one shared helper, whose database lives at dir_/Flow.db.
    EXPECT_EQ(store, DBFlowHelper::GetInstance());
    EXPECT_EQ(WideStringToUtf8(store->GetPath()), DbPath());
    // The table layout is compared text for text, so any change to a column or type must be
    // matched here.
    EXPECT_EQ(
        Sql(DbPath(), "select sql from sqlite_master where name='b_FlowNo'"),

        "CREATE TABLE b_FlowNo (FID TEXT PRIMARY KEY, FName TEXT, FPrefix TEXT, FDateFormat TEXT, "
        "FDateOffset INTEGER, FDateOffsetType INTEGER, FInfix TEXT, FIndex INTEGER, FIndexMin INTEGER, "
        "FIndexMax INTEGER, FIndexStep INTEGER, FIndexLength INTEGER, FIndexType INTEGER, FSuffix TEXT, "
        "FUpdateTime TEXT)");

    // A non-ASCII name and infix and a negative offset must come back unchanged from the TEXT and
    // INTEGER columns.
    FlowNO a = Definition(u"A", u"乙 second");
    a.FInfix = u"中";
    a.FDateOffset = -3;
    a.FDateOffsetType = 3;
    ASSERT_TRUE(store->Insert(a));
    ASSERT_TRUE(store->Insert(Definition(u"B", u"Alpha")));
    // FID is the primary key, so a second definition with id B is refused.
    EXPECT_FALSE(store->Insert(Definition(u"B", u"duplicate id")));
    // Insert stamps FUpdateTime with the fixture's current time in place of the definition's empty
    // value.
    EXPECT_EQ(Sql(DbPath(), "select FUpdateTime from b_FlowNo where FID='A'"), "2024-03-05 10:00:00");

    FlowNO got;
    ASSERT_TRUE(store->Get(u"A", got));
    EXPECT_EQ(got.FInfix, u"中");
    EXPECT_EQ(got.FDateOffset, -3);
    EXPECT_EQ(got.FDateOffsetType, 3);
    EXPECT_EQ(got.FUpdateTime, u"2024-03-05 10:00:00");
    EXPECT_FALSE(store->Get(u"missing", got));

    got.FIndex = 500;
    got.FName = u"Zed";
    // Update stores the new index and name but keeps the stored FUpdateTime, as the checks below
    // show.
    got.FUpdateTime = u"ignored";
    ASSERT_TRUE(store->Update(got));
    std::list<FlowNO> all;
    ASSERT_TRUE(store->GetAll(all));
    ASSERT_EQ(all.size(), 2u);
    // After the rename, GetAll lists B (Alpha) before A (Zed).
    EXPECT_EQ(all.front().FName, u"Alpha");
    EXPECT_EQ(all.back().FIndex, 500);
    EXPECT_EQ(all.back().FUpdateTime, u"2024-03-05 10:00:00");

    ASSERT_TRUE(store->Delete(u"B"));
    ASSERT_TRUE(store->GetAll(all));
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(FlowStoreTest, PreviewRepeatsAndCommitAdvances) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));
    // Previews return the same three numbers twice because the stored index does not move.
    EXPECT_EQ(Take(store, false, 3), (std::vector<std::string>{"SN00000", "SN00001", "SN00002"}));
    EXPECT_EQ(Take(store, false, 3), (std::vector<std::string>{"SN00000", "SN00001", "SN00002"}));
    EXPECT_EQ(Take(store, true, 1), (std::vector<std::string>{"SN00000"}));
    // Commits carry on from where the last commit stopped: 0, then 1 and 2.
    EXPECT_EQ(Take(store, true, 2), (std::vector<std::string>{"SN00001", "SN00002"}));
    // Three committed numbers leave FIndex at 3, stamped with the fixture's time.
    EXPECT_EQ(Sql(DbPath(), "select FIndex||' '||FUpdateTime from b_FlowNo"), "3 2024-03-05 10:00:00");

    std::list<std::u16string> out{u"stale"};
    // A zero count is a failure for TakeNumbers, while an unknown id succeeds with an empty list.
    EXPECT_FALSE(store->TakeNumbers(true, u"A", 0, out));
    EXPECT_TRUE(store->TakeNumbers(true, u"unknown", 2, out));
    EXPECT_TRUE(out.empty());

    std::u16string message;
    // CommitNumbers reports the same cases through status codes and a message that names the
    // missing id.
    EXPECT_EQ(store->CommitNumbers(u"unknown", 1, out, message), DBFlowHelper::kNoDefinition);
    EXPECT_EQ(message, u"流水因子 unknown 不存在，请重新设置！");
    EXPECT_EQ(store->CommitNumbers(u"A", 0, out, message), DBFlowHelper::kBadCount);
    EXPECT_EQ(store->CommitNumbers(u"A", 2, out, message), DBFlowHelper::kOk);
    EXPECT_EQ(Narrow(out), (std::vector<std::string>{"SN00003", "SN00004"}));
}

TEST_F(FlowStoreTest, DailyDefinitionRestartsOnTheNextDay) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    FlowNO f = Definition(u"A", u"a");
    f.FDateFormat = u"%Y%m%d-";
    // Type 4 is the daily reset; counting down with FIndexMax 99 restarts at 99 on a new day.
    f.FIndexType = 4;
    f.FIndexStep = -1;
    f.FIndexMax = 99;
    ASSERT_TRUE(store->Insert(f));  // inserted today: no restart yet, index 0 lies in range
    // Inserted today, so there is no restart: 0 is handed out first, then -1 falls below the
    // minimum 0 and wraps to 99.
    EXPECT_EQ(Take(store, true, 2), (std::vector<std::string>{"SN20240305-00000", "SN20240305-00099"}));
    // One second before midnight is still the same day, so there is no restart: 98.
    SetNow(At(2024, 3, 5, 23, 59, 59));
    EXPECT_EQ(Take(store, true, 1), (std::vector<std::string>{"SN20240305-00098"}));
    SetNow(At(2024, 3, 6, 0, 0, 0));
    // At midnight the stored stamp is from the day before, so the preview restarts at 99; a
    // preview stores nothing, so the commit also begins at 99.
    EXPECT_EQ(Take(store, false, 1), (std::vector<std::string>{"SN20240306-00099"}));
    EXPECT_EQ(Take(store, true, 2), (std::vector<std::string>{"SN20240306-00099", "SN20240306-00098"}));
}

TEST_F(FlowStoreTest, FailedCommitHandsOutNothingAndKeepsTheIndex) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));
    // The trigger aborts every update of the table, so commits fail while reads still work.
    Sql(DbPath(),
        "create trigger refuse before update on b_FlowNo begin select raise(abort, 'disk says no'); end");
    std::list<std::u16string> out;
    // A failed commit returns false and hands out no numbers.
    EXPECT_FALSE(store->TakeNumbers(true, u"A", 2, out));
    EXPECT_TRUE(out.empty());
    std::u16string message;
    EXPECT_EQ(store->CommitNumbers(u"A", 1, out, message), DBFlowHelper::kStoreFailed);
    // The message carries the SQLite error text raised by the trigger.
    EXPECT_EQ(message, u"流水号提交失败：disk says no");
    EXPECT_TRUE(out.empty());
    // The failed commits did not move the stored index.
    EXPECT_EQ(Sql(DbPath(), "select FIndex from b_FlowNo"), "0");
    EXPECT_EQ(Take(store, false, 1), (std::vector<std::string>{"SN00000"}));  // previews still work
}

TEST_F(FlowStoreTest, MissingFileOrTableIsMadeAgain) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));
    // The file is deleted under the open helper; the next GetInstance must return the same helper
    // and leave a fresh, empty table.
    std::filesystem::remove(DbPath());
    EXPECT_EQ(DBFlowHelper::GetInstance(), store);
    EXPECT_EQ(Sql(DbPath(), "select count(*) from b_FlowNo"), "0");
    FlowNO f;
    EXPECT_FALSE(store->Get(u"A", f));

    // With the table dropped, Insert makes the table again before inserting.
    Sql(DbPath(), "drop table b_FlowNo");
    EXPECT_TRUE(store->Insert(Definition(u"B", u"b")));
    EXPECT_TRUE(store->Get(u"B", f));

    // A path in a folder that does not exist cannot be opened: GetAll fails, leaves the caller's
    // list as it was, and records the path in the error.
    DBFlowHelper nowhere(u"/nonexistent-folder/Flow.db");
    std::list<FlowNO> all{f};
    EXPECT_FALSE(nowhere.GetAll(all));
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(nowhere.GetLastError(), u"Open database /nonexistent-folder/Flow.db failed.");
}

// Every number handed out, by any taker, is distinct.
TEST_F(FlowStoreTest, ConcurrentTakersNeverShareANumber) {
    DBFlowHelper* shared = DBFlowHelper::GetInstance();
    FlowNO f = Definition(u"A", u"a");
    f.FIndexMax = 999999;
    ASSERT_TRUE(shared->Insert(f));
    // This helper opens its own connection, so its writes and the singleton's must be kept apart
    // by the database itself.
    DBFlowHelper second(Utf8StringToWide(DbPath()));  // another connection to the same file

    // Each taker commits two numbers per call, n times, and keeps only the numbers from calls that
    // succeeded.
    auto taker = [](DBFlowHelper* store, int n, std::vector<std::string>* got) {
        for (int i = 0; i < n; ++i) {
            std::list<std::u16string> out;
            if (store->TakeNumbers(true, u"A", 2, out))
                for (const auto& s : out) got->push_back(WideStringToUtf8(s));
        }
    };
    // Another process on the same file, forked before any thread starts and released together
    // with the threads.
    const std::string childOut = dir_ + "/child.txt";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // The fork comes before any thread exists, so the child is a copy of a single-threaded
    // process; it blocks on the pipe until the parent writes the go byte.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(go[1]);
        char c;
        // The read fails only if the parent closed the pipe without writing, and then the child
        // gives up.
        if (read(go[0], &c, 1) != 1) _exit(2);
        DBFlowHelper own(Utf8StringToWide(DbPath()));
        std::vector<std::string> mine;
        taker(&own, 60, &mine);
        // The child's numbers go to a file because its memory is not shared with the parent.
        std::ofstream o(childOut);
        for (const auto& s : mine) o << s << "\n";
        o.close();
        // _exit skips the test framework's exit handlers in the child; the status tells whether
        // all 60 calls gave two numbers each.
        _exit(mine.size() == 120 ? 0 : 1);
    }
    close(go[0]);
    std::vector<std::string> a, b, c;
    std::thread t1(taker, shared, 60, &a), t2(taker, shared, 60, &b), t3(taker, &second, 60, &c);
    // The single byte releases the child at about the same time as the running threads.
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    t1.join();
    t2.join();
    t3.join();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    all.insert(c.begin(), c.end());
    std::ifstream in(childOut);
    for (std::string line; std::getline(in, line);) all.insert(line);
    // 360 means no thread call failed; 480 distinct values from three threads and the child, each
    // making 60 calls of 2, means no number was given twice.
    EXPECT_EQ(a.size() + b.size() + c.size(), 360u);
    EXPECT_EQ(all.size(), 480u);
    // The stored index equals the count handed out, so no committed number was lost.
    EXPECT_EQ(Sql(DbPath(), "select FIndex from b_FlowNo"), "480");
}

// A print run keeps the file open; what it commits is on record at once (a crashed run loses
// nothing it handed out) and the file is back in its usual form when the run ends.
TEST_F(FlowStoreTest, BatchCommitsSurviveACrashAndEndDurable) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child uses its own helper, so the parent's singleton is untouched by the crash.
        DBFlowHelper run(Utf8StringToWide(DbPath()));
        run.BeginBatch();
        std::list<std::u16string> out;
        std::u16string message;
        for (int i = 0; i < 5; ++i)
            if (run.CommitNumbers(u"A", 1, out, message) != DBFlowHelper::kOk) _exit(1);
        _exit(0);  // no EndBatch: the run dies mid-way
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The next preview is SN00005, so all five numbers committed before the crash were on record.
    EXPECT_EQ(Take(store, false, 1), std::vector<std::string>{"SN00005"});

    store->BeginBatch();
    EXPECT_EQ(Take(store, true, 2), (std::vector<std::string>{"SN00005", "SN00006"}));
    // A third connection opened during the batch sees the batch's commits at once and takes 7
    // between them.
    DBFlowHelper other(Utf8StringToWide(DbPath()));
    EXPECT_EQ(Take(&other, true, 1), std::vector<std::string>{"SN00007"});  // seen by other takers at once
    EXPECT_EQ(Take(store, true, 1), std::vector<std::string>{"SN00008"});
    EXPECT_TRUE(store->EndBatch());
    // After EndBatch the file must be back in the delete journal mode, with no write-ahead log
    // file beside it.
    EXPECT_EQ(Sql(DbPath(), "pragma journal_mode"), "delete");
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal"));
    // Numbers 0 through 8 were committed, leaving index 9.
    EXPECT_EQ(Sql(DbPath(), "select FIndex from b_FlowNo"), "9");
}

// Inside a batch BEGIN and COMMIT are kept prepared: a refused commit must still roll back
// cleanly and leave the next page's transaction able to start and commit.
TEST_F(FlowStoreTest, BatchRecoversFromARefusedCommit) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));
    // Number 0 commits inside the batch before the trigger is added.
    store->BeginBatch();
    EXPECT_EQ(Take(store, true, 1), std::vector<std::string>{"SN00000"});
    Sql(DbPath(),
        "create trigger refuse before update on b_FlowNo begin select raise(abort, 'disk says no'); end");
    std::list<std::u16string> out;
    std::u16string message;
    // The refused commit reports failure and hands out nothing.
    EXPECT_EQ(store->CommitNumbers(u"A", 1, out, message), DBFlowHelper::kStoreFailed);
    EXPECT_TRUE(out.empty());
    Sql(DbPath(), "drop trigger refuse");
    // With the trigger gone, the batch carries on from 1, because the refused attempt used up no
    // number.
    EXPECT_EQ(Take(store, true, 2), (std::vector<std::string>{"SN00001", "SN00002"}));
    EXPECT_TRUE(store->EndBatch());
    EXPECT_EQ(Sql(DbPath(), "select FIndex from b_FlowNo"), "3");
}

// Another process holding the write lock (a second station, a log viewer, a save of definitions)
// makes a batch wait as a single operation does, instead of failing at once.
TEST_F(FlowStoreTest, BatchWaitsForAnotherWritersLock) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    ASSERT_TRUE(store->Insert(Definition(u"A", u"a")));
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        // The child takes the write lock with BEGIN IMMEDIATE and holds it for 400 ms before
        // committing.
        if (sqlite3_open(DbPath().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(1);
        // This byte tells the parent the lock is already held, so the batch below starts while
        // another writer holds it.
        if (write(held[1], "h", 1) != 1) _exit(1);
        usleep(400 * 1000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(held[1]);
    char c;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    close(held[0]);

    store->BeginBatch();
    std::list<std::u16string> out;
    std::u16string message;
    // Success here means the commit waited for the lock to be released; if it did not, the message
    // is printed.
    EXPECT_EQ(store->CommitNumbers(u"A", 1, out, message), DBFlowHelper::kOk) << WideStringToUtf8(message);
    EXPECT_EQ(Narrow(out), std::vector<std::string>{"SN00000"});
    EXPECT_EQ(store->CommitNumbers(u"A", 1, out, message), DBFlowHelper::kOk) << WideStringToUtf8(message);
    EXPECT_TRUE(store->EndBatch());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Both of the batch's commits reached the file.
    EXPECT_EQ(Sql(DbPath(), "select FIndex from b_FlowNo"), "2");
}

TEST_F(FlowStoreTest, BatchThatNeverOpenedIsNotDurable) {
    DBFlowHelper nowhere(u"/nonexistent-folder/Flow.db");
    // The batch begins even though the file cannot be opened; the failed commit then makes
    // EndBatch report false.
    nowhere.BeginBatch();
    std::list<std::u16string> out;
    std::u16string message;
    EXPECT_EQ(nowhere.CommitNumbers(u"A", 1, out, message), DBFlowHelper::kStoreFailed);
    EXPECT_FALSE(nowhere.EndBatch());
    nowhere.BeginBatch();  // a batch in which nothing was tried has nothing to lose
    EXPECT_TRUE(nowhere.EndBatch());
}

}  // namespace
