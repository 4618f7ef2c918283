/*
 * Tests the per-label print log: building a log path from a label id in GUID form, creating the
 * SQLite file and its table, writing rows, querying by whole local days and keyword, checking
 * keys, clearing, reprint marks, and reusing one log object per path. Each test reaches the log
 * through OpenLog, which asks GetLabelLogPath for the path and hands it to OpenLogDatabase. SetNow
 * fixes the clock that InsertLog stamps rows with. Sql reads the file directly, so the checks see
 * what was actually stored rather than what the helper reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/TextHelpers.h"
#include "printing/SQLiteHelper.h"
#include "printing/tests/StoreTestSupport.h"

namespace {

using storetest::At;
using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

constexpr char16_t kLabelId[] = u"0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5D";

class PrintLogTest : public storetest::ProgramFolderTest {
protected:
    SQLiteHelper* OpenLog(std::string* pathOut = nullptr) {
        std::u16string path, error;
        EXPECT_TRUE(GetLabelLogPath(kLabelId, path, &error)) << WideStringToUtf8(error);
        if (pathOut) *pathOut = WideStringToUtf8(path);
        return OpenLogDatabase(path);
    }
    // Key and data go in as pointer plus byte count, so UTF-8 text with multi-byte characters is
    // sized by bytes, not characters.
    static bool Insert(SQLiteHelper* log, const std::string& key, const std::string& data, int amount = 1) {
        return log->InsertLog(amount, key.data(), static_cast<int>(key.size()), data.data(),
                              static_cast<int>(data.size()));
    }
    // Keeps the order QueryLog returned, so comparisons against these vectors also check row
    // order.
    static std::vector<std::string> Keys(const tarnok::PrintLogArray& rows) {
        std::vector<std::string> keys;
        for (const auto& r : rows.records) keys.push_back(WideStringToUtf8(r.key));
        return keys;
    }
};

TEST_F(PrintLogTest, FirstPrintMakesFolderFileAndExactTable) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    ASSERT_NE(log, nullptr);
    // The log sits under Files/Logs in the program folder and is named after the label id.
    EXPECT_EQ(path, dir_ + "/Files/Logs/0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5D.db");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(
        Sql(path, "select sql from sqlite_master where name='b_LogDetail'"),

        "CREATE TABLE b_LogDetail (FID INTEGER PRIMARY KEY AUTOINCREMENT, FTime INTEGER, FTimeStr TEXT, "
        "FKey TEXT, FData TEXT, FAmount INTEGER)");

    // The last second of a day, so FTimeStr must show that exact local date and time.
    SetNow(At(2024, 1, 31, 23, 59, 59));
    // An empty key is accepted, and quote(FKey) shows it stored as empty text ''.
    ASSERT_TRUE(Insert(log, "", "{\"A\":\"1\"}", 3));
    EXPECT_EQ(Sql(path,
                  "select FID||'|'||FTime||'|'||FTimeStr||'|'||quote(FKey)||'|'||FData||'|'||FAmount "
                  "from b_LogDetail"),
              "1|" + std::to_string(At(2024, 1, 31, 23, 59, 59)) + "|2024-01-31 23:59:59|''|{\"A\":\"1\"}|3");

    // Data of length zero is refused whether or not the pointer is null; the count below stays at
    // the one earlier row.
    EXPECT_FALSE(log->InsertLog(1, "k", 1, nullptr, 0));
    EXPECT_FALSE(log->InsertLog(1, "k", 1, "x", 0));
    EXPECT_EQ(Sql(path, "select count(*) from b_LogDetail"), "1");
}

// Rejected in turn: empty, a path that climbs out, a valid id with "/.." after it, one hex digit
// short, and a plain word. Each clears the path even though it held "stale" beforehand.
TEST_F(PrintLogTest, OnlyALabelIdInGuidFormBuildsAPath) {
    for (const char16_t* id : {u"", u"../../etc/passwd", u"0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5D/..",
                               u"0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5", u"label"}) {
        std::u16string path = u"stale", error;
        EXPECT_FALSE(GetLabelLogPath(id, path, &error)) << WideStringToUtf8(id);
        EXPECT_EQ(error, kBadLabelIdMessage);
        EXPECT_TRUE(path.empty());
    }
    // Rejected ids must not create any folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/Files"));

    // A plain file where the log folder belongs: no path.
    std::filesystem::create_directory(dir_ + "/Files");
    // A plain file named Logs stands where the folder should be, so the lookup fails with the
    // folder message rather than the bad-id message.
    std::ofstream(dir_ + "/Files/Logs") << "x";
    std::u16string path, error;
    EXPECT_FALSE(GetLabelLogPath(kLabelId, path, &error));
    EXPECT_EQ(error, kLogFolderMessage);
}

// Rows sit one second on either side of each bound.
TEST_F(PrintLogTest, QueryTakesWholeLocalDaysFromStartToEnd) {
    SQLiteHelper* log = OpenLog();
    const struct {
        tarnok::time64_t at;
        const char* key;
    } rows[] = {
        {At(2024, 3, 1, 23, 59, 59), "before-start"}, {At(2024, 3, 2, 0, 0, 0), "start-midnight"},
        {At(2024, 3, 3, 12, 0, 0), "middle"},         {At(2024, 3, 4, 23, 59, 59), "end-last-second"},
        {At(2024, 3, 5, 0, 0, 0), "after-end"},
    };
    for (const auto& r : rows) {
        SetNow(r.at);
        ASSERT_TRUE(Insert(log, r.key, "{}"));
    }
    tarnok::PrintLogArray out;
    // Only the dates count: the hours of the bounds are ignored.
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 3, 2, 18, 0, 0), At(2024, 3, 4, 6, 0, 0), &out));
    // Start 18:00 on the 2nd still takes that day's 00:00:00, and end 06:00 on the 4th still takes
    // 23:59:59. The rows at 1st 23:59:59 and 5th 00:00:00 fall outside.
    EXPECT_EQ(Keys(out), (std::vector<std::string>{"start-midnight", "middle", "end-last-second"}));
    EXPECT_EQ(WideStringToUtf8(out.records[2].timeText), "2024-03-04 23:59:59");
    EXPECT_EQ(out.records[2].time, At(2024, 3, 4, 23, 59, 59));

    // A start later than the end succeeds with no rows. It also empties out, which held three
    // records from the query above.
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 3, 4), At(2024, 3, 2), &out));
    EXPECT_EQ(out.Size(), 0u);
}

// The zone of a test, restored when it ends.
class ScopedTimeZone {
public:
    // The old zone is saved only if TZ is set. tzset makes the C library's local-time functions
    // follow the new value.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // An empty saved value is taken as unset, so a TZ that was set to an empty string comes back
    // unset.
    ~ScopedTimeZone() {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

TEST_F(PrintLogTest, QueryEndsAtTheNextLocalMidnightOnDaylightSavingDays) {
    ScopedTimeZone berlin("Europe/Berlin");
    SQLiteHelper* log = OpenLog();
    // Berlin local time is UTC+2 in summer, UTC+1 in winter. 2024-10-27 has 25 hours, 2024-03-31 23.
    const struct {
        tarnok::time64_t at;
        const char* key;
    } rows[] = {
        {At(2024, 10, 27, 22, 30), "oct27-23:30"},  // the 25-hour day's last hour
        {At(2024, 10, 27, 23, 0), "oct28-00:00"},
        {At(2024, 3, 31, 21, 59, 59), "mar31-23:59:59"},
        {At(2024, 3, 31, 22, 30), "apr01-00:30"},  // within 24 h of the 23-hour day's start
    };
    for (const auto& r : rows) {
        SetNow(r.at);
        ASSERT_TRUE(Insert(log, r.key, "{}"));
    }
    tarnok::PrintLogArray out;
    // The keys show At is read here as UTC. Oct 27 runs from local midnight (22:00 UTC on the
    // 26th) for 25 hours, to 23:00 UTC. The 22:30 row is inside and the 23:00 row is outside. A
    // fixed 24-hour window would end at 22:00 and lose the 23:30 row.
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 10, 27, 12), At(2024, 10, 27, 12), &out));
    EXPECT_EQ(Keys(out), (std::vector<std::string>{"oct27-23:30"}));
    EXPECT_EQ(WideStringToUtf8(out.records[0].timeText), "2024-10-27 23:30:00");
    // Mar 31 starts at 23:00 UTC on the 30th and lasts 23 hours, ending at 22:00 UTC. 21:59:59 is
    // inside. 22:30 (local 00:30 on Apr 1) is outside, though a 24-hour window ending at 23:00
    // would take it.
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 3, 31, 12), At(2024, 3, 31, 12), &out));
    EXPECT_EQ(Keys(out), (std::vector<std::string>{"mar31-23:59:59"}));
}

TEST_F(PrintLogTest, KeywordIsALikePatternOnKeyOrData) {
    SQLiteHelper* log = OpenLog();
    ASSERT_TRUE(Insert(log, "AB1", "{\"名称\":\"苹果\"}"));
    ASSERT_TRUE(Insert(log, "a_1", "{\"名称\":\"香蕉\"}"));
    ASSERT_TRUE(Insert(log, "XYZ", "{\"name\":\"Apple\"}"));
    const struct {
        int kind;
        const char16_t* keyword;
        std::vector<std::string> keys;
        const char* why;
    } cases[] = {
        {0, u"A_1", {"AB1", "a_1"}, "'_' matches any one character, ASCII without case"},
        {2, u"xy", {"XYZ"}, "any kind but 1 searches the key"},
        {1, u"苹果", {"AB1"}, "kind 1 searches the data"},
        {1, u"APPLE", {"XYZ"}, "ASCII data without case"},
        {1, u"果", {"AB1"}, "a Chinese keyword matches only itself"},
        {0, u"nothing", {}, "no match"},
    };
    for (const auto& c : cases) {
        tarnok::PrintLogArray out;
        // These rows were written without SetNow, so this day must be the one the fixture's clock
        // starts on.
        ASSERT_TRUE(log->QueryLog(c.kind, c.keyword, At(2024, 3, 5), At(2024, 3, 5), &out));
        EXPECT_EQ(Keys(out), c.keys) << c.why;
    }
}

TEST_F(PrintLogTest, KeyCheckFindsAnyKeyAndFailsClosed) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    ASSERT_TRUE(Insert(log, "K3", "{}"));
    EXPECT_EQ(log->FindKeys({"K1", "K2", "K3"}), KeyCheck::Found);
    EXPECT_EQ(log->FindKeys({"K3"}), KeyCheck::Found);
    EXPECT_EQ(log->FindKeys({"K1", "k3"}), KeyCheck::NotFound);  // keys compare exactly
    EXPECT_EQ(log->FindKeys({}), KeyCheck::NotFound);
    std::list<std::string> many;
    // 1200 keys are more than one statement takes as parameters, so the lookup must span several
    // statements. Adding K3 at the end checks that a later statement is still searched.
    for (int i = 0; i < 1200; ++i) many.push_back("N" + std::to_string(i));
    EXPECT_EQ(log->FindKeys(many), KeyCheck::NotFound);
    many.push_back("K3");  // beyond the first statements' parameters
    EXPECT_EQ(log->FindKeys(many), KeyCheck::Found);

    // A log that cannot be read refuses rather than lets a repeated key through.
    std::filesystem::remove(path);
    // Text overwrites the file. The check must answer Failed, not NotFound, so a caller cannot
    // treat it as "key unused".
    std::ofstream(path) << "this is not a database file, it is plain text that fills a page";
    EXPECT_EQ(log->FindKeys({"K3"}), KeyCheck::Failed);
    EXPECT_EQ(WideStringToUtf8(log->GetLastError()), "file is not a database");

    // Built directly, not through OpenLogDatabase, on a folder that does not exist.
    SQLiteHelper elsewhere(u"/nonexistent-folder/x.db");
    EXPECT_EQ(elsewhere.FindKeys({"K3"}), KeyCheck::Failed);
    EXPECT_EQ(elsewhere.GetLastError(), u"Open database /nonexistent-folder/x.db failed.");
    tarnok::PrintLogArray kept;
    kept.records.push_back({});
    EXPECT_FALSE(elsewhere.QueryLog(0, u"", 0, 0, &kept));
    EXPECT_EQ(kept.Size(), 1u);  // untouched when the file cannot be opened
}

TEST_F(PrintLogTest, ClearingKeepsTheFileAndRowNumbersGoOn) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    ASSERT_TRUE(Insert(log, "a", "{}"));
    ASSERT_TRUE(Insert(log, "b", "{}"));
    ASSERT_TRUE(log->DeleteAllLogs());
    EXPECT_EQ(Sql(path, "select count(*) from b_LogDetail"), "0");
    ASSERT_TRUE(Insert(log, "c", "{}"));
    // AUTOINCREMENT keeps its counter after the two rows are deleted, so the next FID is 3. This
    // shows clearing deletes rows rather than recreating the table.
    EXPECT_EQ(Sql(path, "select FID from b_LogDetail"), "3");
}

TEST_F(PrintLogTest, AnOlderFileReadsAsItIsAndGetsReprintMarksOnTheFirstReprint) {
    std::string path;
    std::u16string wide, error;
    ASSERT_TRUE(GetLabelLogPath(kLabelId, wide, &error));
    path = WideStringToUtf8(wide);
    // A file as earlier versions wrote it: the log table alone, one row.
    Sql(path, std::string(SQLiteHelper::kCreateTable) +
                  ";insert into b_LogDetail (FTime,FTimeStr,FKey,FData,FAmount) values (" +
                  std::to_string(At(2024, 3, 5, 9)) + ",'2024-03-05 09:00:00','old','{}',1)");
    // Opened on a file that already has the old table and one row.
    SQLiteHelper* log = OpenLogDatabase(wide);
    const std::string hasMarks = "select count(*) from sqlite_master where name='b_LogReprint'";
    tarnok::PrintLogArray out;
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 3, 5), At(2024, 3, 5), &out));
    ASSERT_EQ(out.Size(), 1u);
    // With no mark table, every row reads as not reprinted.
    EXPECT_FALSE(out.records[0].reprint);
    SetNow(At(2024, 3, 5, 10));
    ASSERT_TRUE(Insert(log, "plain", "{}"));
    EXPECT_EQ(Sql(path, hasMarks), "0") << "reads and ordinary rows leave the file as it was";

    // The final true marks this row as a reprint. Only this kind of insert creates b_LogReprint.
    ASSERT_TRUE(log->InsertLog(1, "again", 5, "{}", 2, true));
    EXPECT_EQ(Sql(path, hasMarks), "1");
    ASSERT_TRUE(log->QueryLog(0, u"", At(2024, 3, 5), At(2024, 3, 5), &out));
    ASSERT_EQ(Keys(out), (std::vector<std::string>{"old", "plain", "again"}));
    EXPECT_EQ((std::vector<bool>{out.records[0].reprint, out.records[1].reprint, out.records[2].reprint}),
              (std::vector<bool>{false, false, true}));
    // The keyword filters still work with the marks joined in.
    ASSERT_TRUE(log->QueryLog(0, u"ga", At(2024, 3, 5), At(2024, 3, 5), &out));
    ASSERT_EQ(Keys(out), (std::vector<std::string>{"again"}));
    EXPECT_TRUE(out.records[0].reprint);
    EXPECT_EQ(Sql(path, "select sql from sqlite_master where name='b_LogDetail'"), SQLiteHelper::kCreateTable)
        << "the log table itself is never changed";

    ASSERT_TRUE(log->DeleteAllLogs());
    EXPECT_EQ(Sql(path, "select count(*) from b_LogReprint"), "0") << "marks go with their rows";
}

TEST_F(PrintLogTest, AReprintRowIsWrittenWithItsMarkOrNotAtAll) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    // A mark table that refuses every mark: the row must not stay behind unmarked.
    Sql(path, "create table b_LogReprint (FID INTEGER PRIMARY KEY CHECK (FID < 0))");
    // The CHECK rejects the mark, and the row written with it is rolled back as well, so nothing
    // stays behind unmarked.
    EXPECT_FALSE(log->InsertLog(1, "k", 1, "{}", 2, true));
    EXPECT_NE(WideStringToUtf8(log->GetLastError()).find("CHECK"), std::string::npos)
        << WideStringToUtf8(log->GetLastError());
    EXPECT_EQ(Sql(path, "select count(*) from b_LogDetail"), "0");
    log->BeginBatch();  // the same inside a print run's batch
    EXPECT_FALSE(log->InsertLog(1, "k", 1, "{}", 2, true));
    EXPECT_TRUE(Insert(log, "plain", "{}")) << "the connection is usable after the rollback";
    log->EndBatch();
    EXPECT_EQ(Sql(path, "select group_concat(FKey) from b_LogDetail"), "plain");
}

TEST_F(PrintLogTest, OneObjectPerPathAndVanishedFilesComeBack) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    const std::u16string wide = Utf8StringToWide(path);
    EXPECT_EQ(OpenLogDatabase(wide), log);
    EXPECT_EQ(FindLogDatabase(wide), log);
    std::u16string upper = wide;
    // Paths are matched with case kept, so the .DB spelling opens a separate object.
    upper.replace(upper.size() - 3, 3, u".DB");
    EXPECT_NE(OpenLogDatabase(upper), log);
    EXPECT_EQ(OpenLogDatabase(u""), nullptr);

    ASSERT_TRUE(Insert(log, "a", "{}"));
    std::filesystem::remove(path);
    // After the file is removed, the same object opens a fresh file with an empty table.
    EXPECT_EQ(OpenLogDatabase(wide), log);
    EXPECT_EQ(Sql(path, "select count(*) from b_LogDetail"), "0");

    // A file that lost its table gets it back on the next write.
    Sql(path, "drop table b_LogDetail");
    EXPECT_TRUE(Insert(log, "b", "{}"));
    EXPECT_EQ(Sql(path, "select FKey from b_LogDetail"), "b");
}

TEST_F(PrintLogTest, BatchFollowsAFileDeletedUnderIt) {
    std::string path;
    SQLiteHelper* log = OpenLog(&path);
    log->BeginBatch();
    ASSERT_TRUE(Insert(log, "a", "{}"));
    EXPECT_EQ(log->FindKeys({"a"}), KeyCheck::Found);
    std::filesystem::remove(path);
    // The WAL and shared-memory files are removed too, so nothing of the old file's journal
    // remains.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    ASSERT_TRUE(Insert(log, "b", "{}"));  // into a new file, not the deleted one
    // "a" went away with the deleted file, and "b" is the only row in the new one.
    EXPECT_EQ(log->FindKeys({"a"}), KeyCheck::NotFound);
    EXPECT_TRUE(log->EndBatch());
    EXPECT_EQ(Sql(path, "select group_concat(FKey) from b_LogDetail"), "b");
}

}  // namespace
