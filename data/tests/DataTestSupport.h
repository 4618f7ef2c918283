/*
 * Gives each test its own program folder: ProgramFolderTest points the program folder at the
 * temporary folder of the database tests, so the sources and sets folders resolve inside it, and
 * TearDown clears the override again. MakeSource creates a SQLite file from a script and writes a
 * .udl file beside it that points at that file by its absolute path. ScriptedDataDialogs stands in
 * for the nested dialogs: each prompt consumes the front of its queue, and an empty queue answers
 * as a cancel. The stock script gives the fixed rows that the query and preview tests count.
 */
#pragma once
// A program folder of its own per test, SQLite fixtures, and a scripted dialog
// service that records what the dialogs show and answers their questions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "data/DataSourceFile.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/win/System.h"

namespace datatest {

// These convert between the UTF-8 strings of the fixtures and the UTF-16 strings of the dialogs.
inline std::string U8(const std::u16string& s) { return tarnok::WideStringToUtf8(s); }
inline std::u16string W(const std::string& s) { return tarnok::Utf8StringToWide(s); }

// The temporary folder of the database tests serves as the program folder.
class ProgramFolderTest : public dbtest::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The override must be set before the ProgramDataFolder calls below; otherwise sources_
        // and sets_ would not lie inside the test's folder.
        win::SetProgramFolderOverride(dir_);
        sources_ = tarnok::ProgramDataFolder(tarnok::kDataSourceFolderName);
        sets_ = tarnok::ProgramDataFolder(tarnok::kDataSetFolderName);
    }
    void TearDown() override {
        // Clearing the override keeps a later test from reusing this test's folder.
        win::SetProgramFolderOverride("");
        TempDirTest::TearDown();
    }

    // A data source <name>.udl over a new SQLite file made by the script.
    void MakeSource(const std::string& name, const std::string& script) {
        std::string db = Path(name + ".db");
        MakeDb(db, script);
        ASSERT_TRUE(tarnok::EnsureDataSourceFolder(sources_));
        ASSERT_TRUE(tarnok::WriteDataSourceFile(tarnok::JoinDataPath(sources_, W(name) + u".udl"),
                                                W("Provider=SQLite;Data Source=" + db)));
    }
    std::u16string SourcePath(const std::string& name) const {
        return tarnok::JoinDataPath(sources_, W(name) + u".udl");
    }

    std::u16string sources_, sets_;
};

// The four rows include a name with a blank, a name with '%', and a NULL Note; the LIKE, set and
// NULL-mapping tests rely on these.
inline const char* kStockScript =
    "CREATE TABLE Stock(Id INTEGER PRIMARY KEY, Name VARCHAR(40), Code CHAR(8), Qty INT, Price REAL, Note "
    "TEXT);"
    "INSERT INTO Stock VALUES(1,'螺丝 M3','A001',10,0.5,'甲');"
    "INSERT INTO Stock VALUES(2,'螺母','A002',5,1.25,NULL);"
    "INSERT INTO Stock VALUES(3,'垫片 50%','B001',120,2.0,'乙');"
    "INSERT INTO Stock VALUES(4,'Name','B002',7,3.5,'丙');";

}  // namespace datatest

#include "data/DataDialogs.h"

namespace datatest {

// Answers the nested dialogs from queues and records what was asked.
class ScriptedDataDialogs : public tarnok::DataDialogs {
public:
    // These queues answer the name, data-link and set prompts in order.
    std::deque<std::u16string> names, links, sets;
    std::deque<bool> editorResults;
    // Each name prompt records the names it was given as taken.
    std::vector<std::vector<std::u16string>> takenAsked;
    std::vector<std::pair<std::u16string, std::u16string>> previews;
    std::vector<std::u16string> editedPaths;

    bool AskName(const std::vector<std::u16string>& taken, std::u16string& name) override {
        // The taken list is recorded before the queue is read, so a cancelled prompt is recorded
        // too.
        takenAsked.push_back(taken);
        return Take(names, name);
    }
    bool EditDataLink(const std::u16string&, std::u16string& result) override { return Take(links, result); }
    bool EditSet(std::u16string& text) override { return Take(sets, text); }
    void Preview(const std::u16string& c, const std::u16string& sql) override {
        previews.emplace_back(c, sql);
    }
    bool EditDataSet(const std::u16string&, const std::u16string&, const std::u16string& path,
                     const std::u16string&, const std::vector<std::u16string>&) override {
        editedPaths.push_back(path);
        // An empty queue makes the data-set editor report a cancel.
        if (editorResults.empty()) return false;
        bool r = editorResults.front();
        editorResults.pop_front();
        return r;
    }

private:
    // Returns false and leaves out unchanged when the queue is empty.
    static bool Take(std::deque<std::u16string>& q, std::u16string& out) {
        if (q.empty()) return false;
        out = q.front();
        q.pop_front();
        return true;
    }
};

}  // namespace datatest
