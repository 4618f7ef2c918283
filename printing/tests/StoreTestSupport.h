#pragma once
// A program folder of its own in /tmp for each test, and a fixed store clock.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/win/System.h"
#include "printing/StoreClock.h"

namespace storetest {

// Seconds since 1970 of a UTC date (tests run with TZ=UTC, so this is local time too).
inline tarnok::time64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<tarnok::time64_t>(timegm(&tm));
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/printing-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        win::SetProgramFolderOverride(dir_);
        SetNow(At(2024, 3, 5, 10, 0, 0));
    }
    void TearDown() override {
        tarnok::SetStoreClock({});
        win::SetProgramFolderOverride("");
        std::filesystem::remove_all(dir_);
    }
    void SetNow(tarnok::time64_t t) {
        now_ = t;
        tarnok::SetStoreClock([this] { return now_; });
    }

    // Runs SQL on a file directly, outside the stores; returns the first column of the first row.
    static std::string Sql(const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        std::string first;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
            sqlite3_exec(
                db, sql.c_str(),
                [](void* out, int n, char** v, char**) {
                    auto* s = static_cast<std::string*>(out);
                    if (s->empty() && n > 0) *s = v[0] ? v[0] : "<null>";
                    return 0;
                },
                &first, nullptr);
        }
        sqlite3_close(db);
        return first;
    }

    std::string dir_;
    tarnok::time64_t now_ = 0;
};

}  // namespace storetest
