/*
 * Checks Connection end to end over SQLite: opening by data-link file or connection text, listing
 * tables, binding typed parameters, reading typed values, refusing write statements and describing
 * queries. It also covers open failures, connection string parsing and masking, and the data-link
 * file format. The fixture builds stock.db and Stock.udl in a temporary folder before each test.
 * Its helper methods hold whole scenarios, so the ODBC fixture compiled in with
 * TARNOK_SQLITE_ODBC_DRIVER can rerun them through the SQLite ODBC driver against the same file.
 */
#include <sys/stat.h>

#include <fstream>

#include "platform/db/Connection.h"
#include "platform/db/Provider.h"
#include "platform/db/tests/DbTestSupport.h"

namespace {

using namespace db;

// Each test gets a fresh stock.db from kStockScript and a Stock.udl naming it with the SQLite
// provider.
class SqliteConnectionTest : public dbtest::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        db_ = Path("stock.db");
        MakeDb(db_, dbtest::kStockScript);
        udl_ = Path("Stock.udl");
        ASSERT_TRUE(WriteUdlFile(udl_, "Provider=SQLite;Data Source=" + db_));
    }
    void ExpectOnlyQueriesRun(Connection& c);
    void ExpectQueryOnly(Connection& c);
    // Over a database file "mixed.db" in the folder, opened through connection + its path.
    void ExpectRowsReadThroughOneVariant(const std::string& connection);
    std::string db_, udl_;
};

TEST_F(SqliteConnectionTest, OpensThroughTheDataLinkFileAndListsTablesAndViews) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("File Name=" + udl_, e)) << e.description;
    std::vector<TableInfo> tables;
    ASSERT_TRUE(c.ListTables(tables, e));
    ASSERT_GE(tables.size(), 3u);
    // The list is expected to start with user tables, then views, and end with system tables.
    EXPECT_EQ(tables[0].name, "Stock");
    EXPECT_EQ(tables[0].type, "TABLE");
    EXPECT_EQ(tables[1].name, "Cheap");
    EXPECT_EQ(tables[1].type, "VIEW");
    EXPECT_EQ(tables.back().type, "SYSTEM TABLE");
}

TEST_F(SqliteConnectionTest, BindsParametersByTheirTypeAndReadsTypedValues) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + db_, e)) << e.description;
    // Qty is an integer column: bound as text "9" the comparison would be textual and wrong.
    auto rs = c.Execute("SELECT * FROM Stock WHERE Qty > ? AND Name LIKE ? ORDER BY Id",
                        {{"9", adInteger}, {"%螺%", adVarWChar}}, e);
    ASSERT_TRUE(rs) << e.description;
    ASSERT_EQ(rs->FieldCount(), 8);
    // Field types are checked by name, so any change in how SQLite columns map to ADO types shows
    // up here.
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Id")), adInteger);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Name")), adVarChar);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Code")), adChar);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Price")), adDouble);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Made")), adDBTimeStamp);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("Pic")), adLongVarBinary);
    ASSERT_FALSE(rs->IsEOF());
    Variant v;
    ASSERT_TRUE(rs->GetValue("Name", v, e));
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(v.str, "螺丝 M3");
    ASSERT_TRUE(rs->GetValue("Pic", v, e));
    EXPECT_EQ(v.vt, VT_BLOB);
    ASSERT_TRUE(rs->MoveNext(e));
    EXPECT_TRUE(rs->IsEOF());  // 螺母 has Qty 5
    // Once past the end, reading a field fails instead of returning the last row's values.
    EXPECT_FALSE(rs->GetValue(0, v, e));
}

// Readers read row after row into one variant and keep its room: no value may keep anything of
// the one read before it (a longer text, bytes, a number), over either provider. The long text
// takes several reads from an ODBC driver.
void SqliteConnectionTest::ExpectRowsReadThroughOneVariant(const std::string& connection) {
    // The multi-byte character at the end of a 5,000-byte text is lost if a long read is cut short
    // or split within it.
    const std::string longText = std::string(5000, 'x') + "尾";
    const std::string connectionText = connection + Path("mixed.db");
    MakeDb(Path("mixed.db"),
           "CREATE TABLE Mixed(Id INTEGER PRIMARY KEY, Note TEXT, Pic BLOB, Qty INT);"
           "INSERT INTO Mixed VALUES(1,'" +
               longText +
               "',x'010203',7);"
               "INSERT INTO Mixed VALUES(2,'b',NULL,NULL);"
               "INSERT INTO Mixed VALUES(3,NULL,x'04',-2);"
               "INSERT INTO Mixed VALUES(4,'',x'',0);");
    // Each read is copied into the variant's type, text, bytes and integer. Anything left over
    // from the previous read would then differ from the expected row.
    struct Cell {
        uint16_t vt;
        std::string str;
        std::vector<uint8_t> bytes;
        int64_t i;
        bool operator==(const Cell&) const = default;
    };
    // Row 2's short "b" comes right after the long text, row 3's NULL Note after "b", and row 4's
    // empty text and empty blob must read as empty, not NULL.
    const std::vector<std::vector<Cell>> expected = {
        {{VT_BSTR, longText, {}, 0}, {VT_BLOB, "", {1, 2, 3}, 0}, {VT_I8, "", {}, 7}},
        {{VT_BSTR, "b", {}, 0}, {VT_NULL, "", {}, 0}, {VT_NULL, "", {}, 0}},
        {{VT_NULL, "", {}, 0}, {VT_BLOB, "", {4}, 0}, {VT_I8, "", {}, -2}},
        {{VT_BSTR, "", {}, 0}, {VT_BLOB, "", {}, 0}, {VT_I8, "", {}, 0}},
    };
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open(connectionText, e, 5)) << e.description;
    auto rs = c.Execute("SELECT Note, Pic, Qty FROM Mixed ORDER BY Id", {}, e);
    ASSERT_TRUE(rs) << e.description;
    Variant v;
    std::vector<std::vector<Cell>> read;
    while (!rs->IsEOF()) {
        auto& row = read.emplace_back();
        // All three columns of every row go through the same v.
        for (int col = 0; col < 3; ++col) {
            ASSERT_TRUE(rs->GetValue(col, v, e)) << e.description;
            row.push_back({v.vt, v.str, v.bytes, v.i});
        }
        ASSERT_TRUE(rs->MoveNext(e)) << e.description;
    }
    ASSERT_EQ(expected.size(), read.size()) << connectionText;
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t col = 0; col < 3; ++col)
            EXPECT_TRUE(expected[r][col] == read[r][col])
                << connectionText << " row " << r + 1 << " column " << col;
}

TEST_F(SqliteConnectionTest, RowsReadThroughOneVariantKeepNothingOfTheValueBefore) {
    ExpectRowsReadThroughOneVariant("Provider=SQLite;Data Source=");
}

TEST_F(SqliteConnectionTest, RefusesValuesThatDoNotConvertAndStatementsItCannotRun) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + db_, e));
    // "ten" can't become an integer, so the call fails with kErrCantConvert. An unknown table
    // fails with kErrCommand and names the table.
    EXPECT_FALSE(c.Execute("SELECT * FROM Stock WHERE Qty > ?", {{"ten", adInteger}}, e));
    EXPECT_EQ(e.code, kErrCantConvert);
    EXPECT_FALSE(c.Execute("SELECT * FROM Nowhere", {}, e));
    EXPECT_EQ(e.code, kErrCommand);
    EXPECT_NE(e.description.find("Nowhere"), std::string::npos);
}

// Statements that would change the data, some dressed as one query. Each is refused
// by its text before it reaches the database, whatever the driver makes of it, and
// the table keeps its rows.
struct WriteTrick {
    const char* sql;
    const char* why;  // the refusal's text
};
// Both kinds of refusal use kErrNotQuery; why tells which check fired. In "SELECT ';' AS s; DELETE
// FROM Stock", the first ; sits inside a string and the second does not, which makes it two
// statements.
const WriteTrick kWriteTricks[] = {
    {"DELETE FROM Stock", kMsgNotQuery},
    {"/* a note */ delete from Stock", kMsgNotQuery},
    {"UPDATE Stock SET Qty = 0 RETURNING *", kMsgNotQuery},
    {"SELECT 1; DELETE FROM Stock", kMsgOneStatement},
    {"SELECT ';' AS s; DELETE FROM Stock", kMsgOneStatement},
    {"SELECT 1 -- it's a note\n; DELETE FROM Stock", kMsgOneStatement},
    {"SELECT 1 /* ; */; DELETE FROM Stock; --", kMsgOneStatement},
    {"BEGIN; DELETE FROM Stock; COMMIT", kMsgOneStatement},
    // Starts as a query, writes inside it.
    {"WITH x AS (SELECT 1) DELETE FROM Stock", kMsgNotQuery},
    {"WITH x AS (SELECT 1) DELETE FROM Stock RETURNING Id", kMsgNotQuery},
    {"WITH d AS (DELETE FROM Stock RETURNING *) SELECT * FROM d", kMsgNotQuery},
    {"with x as (select 1) update Stock set Qty = 0 returning *", kMsgNotQuery},
    {"WITH x AS (SELECT 1) INSERT INTO Stock(Id) SELECT 9 RETURNING Id", kMsgNotQuery},
    {"WITH x AS (SELECT 1) REPLACE INTO Stock(Id) VALUES(1) RETURNING Id", kMsgNotQuery},
    {"SELECT * INTO Copy FROM Stock", kMsgNotQuery},
    {"(((WITH x AS (SELECT 1) DELETE FROM Stock)))", kMsgNotQuery},
    // Hidden where one reading sees a quote or a comment and another does not.
    {"SELECT 'a\\'' AS s, 1 FROM Stock WHERE Id IN (WITH d AS (DELETE FROM Stock RETURNING Id) SELECT Id "
     "FROM d) --'",
     kMsgNotQuery},
    {"SELECT 1 /*! , (DELETE FROM Stock) */", kMsgNotQuery},
    {"SELECT 1 # '\nWITH x AS (SELECT 1) DELETE FROM Stock --'", kMsgNotQuery},
};

// Runs every trick over an open connection, counting the rows after each, then
// queries with ";", comments and those words in harmless places, which must still run.
void SqliteConnectionTest::ExpectOnlyQueriesRun(Connection& c) {
    Error e;
    for (const auto& t : kWriteTricks) {
        {
            auto rs = c.Execute(t.sql, {}, e);
            EXPECT_FALSE(rs) << t.sql;
            EXPECT_EQ(e.code, kErrNotQuery) << t.sql;
            EXPECT_EQ(e.description, t.why) << t.sql;
            std::vector<ColumnInfo> cols;
            // Describe must refuse the same text, since it prepares statements too.
            EXPECT_FALSE(c.Describe(t.sql, cols, e)) << t.sql;
        }
        // The row count, read through db_ after each trick, must still be the script's 3, which
        // ties any change to the trick that caused it.
        EXPECT_EQ(Scalar(db_, "SELECT count(*) FROM Stock"), "3") << t.sql;
    }
    // A ";" after a line comment at the end still leaves a single statement, which must run.
    auto rs = c.Execute("SELECT ';' AS s, Name FROM Stock -- the end\n ; ", {}, e);
    ASSERT_TRUE(rs) << e.description;
    Variant v;
    ASSERT_TRUE(rs->GetValue("s", v, e));
    EXPECT_EQ(v.str, ";");
    // Keywords as quoted names, bracketed names, function names, comment text or string contents
    // must not cause a refusal.
    for (const char* sql :
         {"SELECT 'delete' AS \"update\", Name AS [insert], replace(Name, 'a', 'b') AS updated_at FROM "
          "Stock AS [into] -- drop it\n",
          "SELECT Name /* update */ FROM Stock WHERE Name <> 'INSERT INTO x'"}) {
        rs = c.Execute(sql, {}, e);
        EXPECT_TRUE(rs) << sql << ": " << e.description;
    }
}

// The connection itself refuses writes, beside the statement check: what the check
// might miss, the database does not run.
void SqliteConnectionTest::ExpectQueryOnly(Connection& c) {
    Error e;
    // query_only reading 1 shows the connection itself is in SQLite's read-only query mode.
    auto rs = c.Execute("SELECT query_only FROM pragma_query_only", {}, e);
    ASSERT_TRUE(rs) << e.description;
    Variant v;
    ASSERT_TRUE(rs->GetValue(0, v, e));
    EXPECT_EQ(v.i, 1);
}

TEST_F(SqliteConnectionTest, RunsOnlyOneQueryAndNeverChangesTheData) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + db_, e));
    ExpectOnlyQueriesRun(c);
    ExpectQueryOnly(c);
}

TEST_F(SqliteConnectionTest, DescribeLearnsColumnsWithoutRunningAndRefusesNonQueries) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + db_, e));
    std::vector<ColumnInfo> cols;
    ASSERT_TRUE(c.Describe("SELECT Name, Qty, Name || Code AS Both FROM Stock", cols, e)) << e.description;
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].name, "Name");
    EXPECT_EQ(cols[1].type, adInteger);
    // An expression column, Name || Code, is described as adVarWChar.
    EXPECT_EQ(cols[2].type, adVarWChar);
    for (const char* sql :
         {"DELETE FROM Stock", "INSERT INTO Stock(Id) VALUES(9) RETURNING Id",
          "UPDATE Stock SET Qty = 0 RETURNING *", "SELECT 1; SELECT 2", "PRAGMA table_info(Stock)"}) {
        EXPECT_FALSE(c.Describe(sql, cols, e)) << sql;
        EXPECT_NE(e.code, kOk) << sql;
    }
    // None of the refused statements changed the table.
    EXPECT_EQ(Scalar(db_, "SELECT count(*) FROM Stock"), "3");
}

TEST_F(SqliteConnectionTest, OpenFailuresCarryAClearDescription) {
    struct Case {
        std::string text;
        int32_t code;
        const char* inDescription;
    };
    // A data-link file written for Windows with the Jet provider must fail with
    // kErrProviderNotFound and name that provider.
    std::string windowsUdl = Path("jet.udl");
    ASSERT_TRUE(WriteUdlFile(
        windowsUdl, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.mdb;Persist Security Info=False"));
    // Each case gives the expected code and a piece of text its description must contain.
    const Case cases[] = {
        {"File Name=" + windowsUdl, kErrProviderNotFound, "Microsoft.Jet.OLEDB.4.0"},
        {"File Name=" + Path("missing.udl"), kErrFail, "missing.udl"},
        {"Provider=SQLite;Data Source=" + Path("none.db"), kErrFail, "none.db"},
        {"Provider=SQLite", kErrBadConnectionText, "Data Source"},
        {"Server=x;Database=y", kErrBadConnectionText, "Provider"},
    };
    for (const auto& k : cases) {
        Connection c;
        Error e;
        EXPECT_FALSE(c.Open(k.text, e)) << k.text;
        EXPECT_EQ(e.code, k.code) << k.text;
        EXPECT_NE(e.description.find(k.inDescription), std::string::npos) << e.description;
    }
    // Opening never creates a database file.
    EXPECT_FALSE(std::filesystem::exists(Path("none.db")));
    // A file that is not a database is refused at open.
    std::ofstream(Path("text.db")) << "not a database at all, just some text";
    // A file with text in place of a database must already fail at Open.
    Connection c;
    Error e;
    EXPECT_FALSE(c.Open("Provider=SQLite;Data Source=" + Path("text.db"), e));
}

TEST(ConnectionStringTest, ParsesQuotedValuesAndMasksPasswords) {
    auto pairs =
        ParseConnectionString("Provider=MSDASQL; DSN = stock ;Pwd=\"a;b\"\"c\";Driver={My {Drv}}};X");
    // Five pairs, including the bare "X" with no "=". Spaces around "DSN = stock" are trimmed.
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[1].key, "DSN");
    EXPECT_EQ(pairs[1].value, "stock");
    // Inside double quotes the ; is kept and "" becomes a single ".
    EXPECT_EQ(pairs[2].value, "a;b\"c");
    // A braced value comes back with its braces.
    EXPECT_EQ(pairs[3].value, "{My {Drv}}}");
    // Key lookup ignores case: "dsn" finds "DSN".
    EXPECT_EQ(ConnectionValue(pairs, "dsn"), "stock");
    // A rebuilt string parses back to the same pairs.
    auto again = ParseConnectionString(BuildConnectionString(pairs));
    ASSERT_EQ(again.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(again[i].value, pairs[i].value);

    // Each kind of password key has its whole value, even the quoted 'p;w', replaced by six stars;
    // a text with no password is left alone.
    const std::pair<const char*, const char*> masks[] = {
        {"DSN=a;UID=u;PWD=secret", "DSN=a;UID=u;PWD=******"},
        {"Provider=X;Password='p;w';User ID=u", "Provider=X;Password=******;User ID=u"},
        {"Provider=X;Jet OLEDB:Database Password=pw", "Provider=X;Jet OLEDB:Database Password=******"},
        {"Provider=SQLite;Data Source=/a.db", "Provider=SQLite;Data Source=/a.db"},
    };
    for (const auto& [in, out] : masks) EXPECT_EQ(MaskConnectionPasswords(in), out);
}

TEST(UdlFileTest, WritesTheDataLinkFormatPrivatelyAndReadsItBack) {
    char tmpl[] = "/tmp/udl-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, path = dir + "/a.udl";
    ASSERT_TRUE(WriteUdlFile(path, "Provider=SQLite;Data Source=/数据/库.db;Password=x"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The file is readable and writable by its owner only, since it may hold a password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 4u);
    // UTF-16LE with the FF FE byte order mark, followed by "[o" of the header line.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_EQ(bytes.substr(2, 4), std::string("[\0o\0", 4));
    std::string text;
    // Display joins the lines with nothing between them; Edit ends each line with \n.
    ASSERT_TRUE(ReadUdlFile(path, UdlJoin::Display, text));
    EXPECT_EQ(text, "Provider=SQLite;Data Source=/数据/库.db;Password=x");
    ASSERT_TRUE(ReadUdlFile(path, UdlJoin::Edit, text));
    EXPECT_EQ(text, "Provider=SQLite;Data Source=/数据/库.db;Password=x\n");

    // Written by another program: several comment lines and extra lines; no comment at all.
    auto put = [&](const std::u16string& s) {
        std::string b = "\xFF\xFE";
        for (char16_t c : s) b += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        std::ofstream(path, std::ios::binary) << b;
    };
    // Only the lines after the last ";" comment line count, so "lost" is dropped. Display drops
    // blank lines, giving "A=1;B=2", while Edit keeps the empty line between them.
    put(u"[oledb]\r\n; one\r\nlost\r\n; two\r\nA=1;\r\n\r\nB=2\r\n");
    ASSERT_TRUE(ReadUdlFile(path, UdlJoin::Display, text));
    EXPECT_EQ(text, "A=1;B=2");
    ASSERT_TRUE(ReadUdlFile(path, UdlJoin::Edit, text));
    EXPECT_EQ(text, "A=1;\n\nB=2\n");
    // With no comment line at all, the whole text counts, header included: "[oledb]A=1".
    put(u"[oledb]\r\nA=1\r\n");
    ASSERT_TRUE(ReadUdlFile(path, UdlJoin::Display, text));
    EXPECT_EQ(text, "[oledb]A=1");
    EXPECT_FALSE(ReadUdlFile(dir + "/none.udl", UdlJoin::Display, text));
    std::filesystem::remove_all(dir);
}

#ifdef TARNOK_SQLITE_ODBC_DRIVER
// Reuses the fixture's database and scenarios, opened through the SQLite ODBC driver named by the
// build.
class OdbcConnectionTest : public SqliteConnectionTest {
protected:
    std::string OdbcText() const {
        return std::string("Driver=") + TARNOK_SQLITE_ODBC_DRIVER + ";Database=" + db_;
    }
};

TEST_F(OdbcConnectionTest, RunsTheSameQueriesThroughTheSqliteOdbcDriver) {
    // Fails at once when ODBC is not available, instead of failing later on less clear errors.
    ASSERT_TRUE(OdbcAvailable());
    std::string udl = Path("odbc.udl");
    ASSERT_TRUE(WriteUdlFile(udl, "Provider=MSDASQL.1;" + OdbcText()));
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open("File Name=" + udl, e, 5)) << e.description;
    std::vector<TableInfo> tables;
    ASSERT_TRUE(c.ListTables(tables, e)) << e.description;
    bool stock = false, cheap = false;
    for (auto& t : tables) {
        // Over ODBC only the presence of Stock and Cheap with their types is checked, not the
        // order of the list.
        stock |= t.name == "Stock" && t.type == "TABLE";
        cheap |= t.name == "Cheap" && t.type == "VIEW";
    }
    EXPECT_TRUE(stock && cheap);

    auto rs = c.Execute("SELECT Id, Name, Qty, Price FROM Stock WHERE Qty > ? AND Name LIKE ? ORDER BY Id",
                        {{"9", adInteger}, {"%垫%", adVarWChar}}, e);
    ASSERT_TRUE(rs) << e.description;
    ASSERT_FALSE(rs->IsEOF());
    Variant v;
    ASSERT_TRUE(rs->GetValue("Name", v, e));
    // The LIKE pattern "%垫%" matches a name that itself holds "%", and Qty arrives as a 64-bit
    // integer.
    EXPECT_EQ(v.str, "垫片 50%");
    ASSERT_TRUE(rs->GetValue("Qty", v, e));
    EXPECT_EQ(v.vt, VT_I8);
    EXPECT_EQ(v.i, 120);
    ASSERT_TRUE(rs->GetValue("Price", v, e));
    EXPECT_DOUBLE_EQ(v.d, 2.0);
    ASSERT_TRUE(rs->MoveNext(e));
    EXPECT_TRUE(rs->IsEOF());

    std::vector<ColumnInfo> cols;
    ASSERT_TRUE(c.Describe("SELECT Name, Qty FROM Stock", cols, e)) << e.description;
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].type, adInteger);
    EXPECT_FALSE(c.Describe("DELETE FROM Stock", cols, e));
    EXPECT_EQ(e.code, kErrNotQuery);
    // A statement that starts like a query but writes cannot stand inside the wrapper.
    EXPECT_FALSE(c.Describe("WITH x AS (SELECT 1) DELETE FROM Stock RETURNING Id", cols, e));
    EXPECT_EQ(Scalar(db_, "SELECT count(*) FROM Stock"), "3");
    EXPECT_FALSE(c.Execute("SELECT * FROM Nowhere", {}, e));
    EXPECT_FALSE(e.description.empty());
}

TEST_F(OdbcConnectionTest, RowsReadThroughOneVariantKeepNothingOfTheValueBefore) {
    ExpectRowsReadThroughOneVariant(std::string("Driver=") + TARNOK_SQLITE_ODBC_DRIVER + ";Database=");
}

TEST_F(OdbcConnectionTest, RunsOnlyOneQueryAndNeverChangesTheData) {
    Connection c;
    Error e;
    ASSERT_TRUE(c.Open(OdbcText(), e, 5)) << e.description;
    ExpectOnlyQueriesRun(c);
    ExpectQueryOnly(c);
    // The row count is checked again after Close, once no connection is open.
    c.Close();
    EXPECT_EQ(Scalar(db_, "SELECT count(*) FROM Stock"), "3");
}

TEST_F(OdbcConnectionTest, AMissingDriverFailsWithTheDriverManagersMessage) {
    Connection c;
    Error e;
    // A driver path that doesn't exist must still fail with a non-empty message.
    EXPECT_FALSE(c.Open("Driver=" + Path("no-such-driver.so") + ";Database=" + db_, e, 2));
    EXPECT_FALSE(e.description.empty());
}
#endif

}  // namespace
