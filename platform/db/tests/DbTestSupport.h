/*
 * Gives each test its own temporary directory, which TearDown deletes with everything in it.
 * Static helpers build a SQLite database by running a script and read back one value of a query,
 * and kStockScript is a ready fixture for them.
 */
#pragma once
// A temporary folder per test and small SQLite fixtures written directly.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dbtest {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char tmpl[] = "/tmp/db-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Creates a database file by running the script.
    static void MakeDb(const std::string& path, const std::string& script) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err);
        // The text is copied before sqlite3_free so that the failure message reaches the
        // assertion.
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        // Asserting only after closing keeps the handle from staying open when the script fails.
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    static std::string Scalar(const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        std::string out;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        // Only the first column of the first row is read; the result stays "" when preparing fails
        // or no row comes back.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    std::string dir_;
};

// Three rows with non-ASCII names, NULL notes and pictures, and one blob; the view Cheap matches
// only row 1, whose price of 0.5 is below 1.
inline const char* kStockScript =
    "CREATE TABLE Stock(Id INTEGER PRIMARY KEY, Name VARCHAR(40), Code CHAR(8), Qty INT, Price REAL,"
    " Made DATETIME, Note TEXT, Pic BLOB);"
    "INSERT INTO Stock VALUES(1,'螺丝 M3','A001',10,0.5,'2024-03-05 10:00:00','甲',x'0102');"
    "INSERT INTO Stock VALUES(2,'螺母','A002',5,1.25,'2024-03-06 11:00:00',NULL,NULL);"
    "INSERT INTO Stock VALUES(3,'垫片 50%','B001',120,2.0,'2024-03-07 12:00:00','乙',NULL);"
    "CREATE VIEW Cheap AS SELECT Name, Price FROM Stock WHERE Price < 1;";

}  // namespace dbtest
