// The record helpers every printing step reads and writes pages with.
#include <gtest/gtest.h>

#include "printing/PrintRows.h"

namespace {

Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(JsonParseInto(v, text)) << text;
    return v;
}

TEST(PrintRows, RecordCopiesAreClampedAndOnlyReadFromObjects) {
    const struct {
        const char* record;
        int copies;
    } cases[] = {
        {R"({"$打印份数$":"5"})", 5},
        {R"({"$打印份数$":5})", 5},
        {R"({"$打印份数$":"0"})", 1},
        {R"({"$打印份数$":-3})", 1},
        {R"({"$打印份数$":2000})", 999},
        {R"({"$打印份数$":"abc"})", 1},
        {R"({"$打印份数$":5.0})", 1},
        {R"({"$打印份数$":true})", 1},
        {R"({"$打印份数$":"+7"})", 7},
        {R"({"$打印份数$":" 7"})", 1},
        {R"({})", 1},
        {"null", 1},
        {R"([{"$打印份数$":5}])", 1},  // a multi-label page prints the dialog's copies
    };
    for (const auto& c : cases) EXPECT_EQ(c.copies, GetRecordCopies(Parse(c.record))) << c.record;
}

TEST(PrintRows, SerialCopiesAreReadButNotRangeChecked) {
    int n = 0;
    EXPECT_TRUE(GetRecordSerialCopies(Parse(R"({"$流水份数$":"-4"})"), n));
    EXPECT_EQ(-4, n);
    EXPECT_TRUE(GetRecordSerialCopies(Parse(R"({"$流水份数$":20000})"), n));
    EXPECT_EQ(20000, n);
    EXPECT_FALSE(GetRecordSerialCopies(Parse(R"({"$流水份数$":2.5})"), n));
    EXPECT_FALSE(GetRecordSerialCopies(Parse(R"({})"), n));
}

TEST(PrintRows, RecordsAreAddressedBySubIndex) {
    const Json::Value object = Parse(R"({"A":3.5,"B":1,"C":null,"D":true})");
    const Json::Value sheet = Parse(R"([{"A":"x"},{"A":"y"},{"A":"z"}])");
    std::string out;
    EXPECT_TRUE(GetRecordItemText(object, 0, u"A", out));
    EXPECT_EQ("3.5", out);
    EXPECT_TRUE(GetRecordItemText(object, 0, u"B", out));
    EXPECT_EQ("1", out);
    EXPECT_FALSE(GetRecordItemText(object, 0, u"C", out)) << "null has no text";
    EXPECT_TRUE(GetRecordItemText(object, 0, u"D", out));
    EXPECT_EQ("true", out);
    EXPECT_FALSE(GetRecordItemText(object, 1, u"A", out)) << "an object page has only sub-index 0";
    EXPECT_TRUE(GetRecordItemText(sheet, 1, u"A", out));
    EXPECT_EQ("y", out);
    EXPECT_FALSE(GetRecordItemText(sheet, 3, u"A", out));
    EXPECT_FALSE(GetRecordItemText(Parse("[1]"), 0, u"A", out)) << "an element that is no record";
    EXPECT_FALSE(GetRecordItemText(Parse("\"text\""), 0, u"A", out));

    Json::Value page = Parse(R"([{"A":7},null])");
    EXPECT_TRUE(SetRecordItemText(page, 0, u"A", "8"));
    EXPECT_TRUE(SetRecordItemText(page, 1, u"新", "值"));
    EXPECT_FALSE(SetRecordItemText(page, 2, u"A", "x"));
    EXPECT_EQ(Parse(R"([{"A":"8"},{"新":"值"}])"), page);

    EXPECT_TRUE(GetRecordItemJson(Parse(R"({"G":[1,2]})"), 0, u"G", out));
    EXPECT_EQ(Parse("[1,2]"), Parse(out));
    EXPECT_FALSE(GetRecordItemJson(Parse(R"({"G":"[]"})"), 0, u"G", out));
}

TEST(PrintRows, KeysAreTheLoggedTextAndEmptyOnesAreMissing) {
    const struct {
        const char* why;
        const char* page;
        bool ok;
        std::list<std::string> keys;
    } cases[] = {
        {"text key", R"({"K":"A1"})", true, {"A1"}},
        {"a number is checked by its text", R"({"K":123})", true, {"123"}},
        {"an empty key is missing", R"({"K":""})", false, {}},
        {"a missing key", R"({"L":"x"})", false, {}},
        {"a boolean is no key", R"({"K":true})", false, {}},
        {"sheet: keys before the gap stay", R"([{"K":"a"},{"L":"b"},{"K":"c"}])", false, {"a"}},
        {"sheet: all keys", R"([{"K":"a"},{"K":2}])", true, {"a", "2"}},
        {"empty sheet", "[]", false, {}},
    };
    for (const auto& c : cases) {
        std::list<std::string> keys{"before"};
        EXPECT_EQ(c.ok, CollectRecordKeys(Parse(c.page), u"K", keys)) << c.why;
        std::list<std::string> expected = c.keys;
        expected.push_front("before");
        EXPECT_EQ(expected, keys) << c.why;
    }
}

TEST(PrintRows, ParseReplacesTheTargetOnlyOnSuccess) {
    Json::Value v = Parse(R"({"kept":1})");
    EXPECT_FALSE(JsonParseInto(v, "{not json"));
    EXPECT_EQ(Parse(R"({"kept":1})"), v);
    EXPECT_TRUE(JsonParseInto(v, "[]"));
    EXPECT_TRUE(v.isArray());
}

// Pages are held as compact text (their pseudo fields as numbers beside it) and read back as the
// very same value: member types, texts that are not UTF-8, NUL in names and texts.
TEST(PrintRows, PagesReadBackAsTheSameValue) {
    Json::Value numbered(Json::objectValue);
    numbered["A"] = "x";
    numbered["$页码$"] = 7;
    numbered["$总页数$"] = Json::UInt(100000);
    numbered["$流水份数$"] = 2;
    numbered["$流水页码$"] = 1;
    Json::Value other = numbered;
    other["$页码$"] = "7";       // a text: stays in the text
    other["$总页数$"] = 100000;  // an int where the loader writes an unsigned
    other["$流水份数$"] = 2.0;
    other["$流水页码$"] = Json::Int64(-1) << 40;
    Json::Value odd(Json::objectValue);
    odd[std::string("n\0m", 3)] = std::string("\xff\xfe\x01\0z", 5);
    odd["r"] = 0.1;
    odd["u"] = Json::UInt64(18446744073709551615ull);
    Json::Value sheet(Json::arrayValue);
    sheet.append(numbered);
    sheet.append(Json::Value());
    Json::Value onlyPseudo(Json::objectValue);
    onlyPseudo["$页码$"] = 1;
    // Inside a sheet the unsigned page count reads back as an int of the same value: text cannot
    // tell them apart, and every reader takes them alike.
    const struct {
        Json::Value page;
        bool sameTypes;
    } cases[] = {{numbered, true},
                 {other, true},
                 {odd, true},
                 {onlyPseudo, true},
                 {Json::Value(Json::objectValue), true},
                 {Json::Value(), true},
                 {sheet, false}};
    for (const auto& c : cases) {
        PrintItem item;
        item.SetPage(c.page);
        const Json::Value back = item.Page();
        if (c.sameTypes) EXPECT_TRUE(c.page == back) << c.page.toStyledString() << back.toStyledString();
        EXPECT_EQ(PageToStyledJson(c.page), PageToStyledJson(back));
    }
    PrintItem item;
    item.SetPage(numbered);
    EXPECT_EQ(R"({"A":"x"})", item.PageText()) << "the pseudo fields are held beside the text";
    item.SetPage(Json::Value(Json::arrayValue));
    EXPECT_EQ("[]", item.PageText()) << "nothing of the earlier page is left";
    EXPECT_EQ(Json::Value(Json::arrayValue), item.Page());
}

// A table's record texts are written without the JSON writer: they must be its bytes exactly, for
// every byte a text or a name can hold, and members must come in its order and keep its last value.
TEST(PrintRows, TableRecordsAreTheValuesAndTextsOfTheirMembers) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string nul("a\0b", 3);
    // Names out of byte order, a name given twice (the later column wins), a non-ASCII name that
    // sorts after ASCII, and one that is a prefix of another.
    tarnok::RecordTable table({"b", "品名", "a", "ab", "b", everyByte});
    const std::vector<std::vector<std::string>> rows = {
        {"shadowed", "螺丝 M3", "", "\"quoted\" \\ /", "2", "\x7f\xfe\xff"},
        {"x", everyByte, nul, "\b\f\n\r\t\x01\x1f", "", "tail"},
    };
    for (const auto& row : rows)
        for (const std::string& value : row) table.AddValue(value);
    ASSERT_EQ(2u, table.RowCount());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Json::Value record = table.Record(r);
        EXPECT_EQ(5u, record.size());
        EXPECT_EQ(rows[r][4], record["b"].asString()) << "the later of two columns of one name";
        EXPECT_EQ(rows[r][2], record["a"].asString());
        EXPECT_EQ(rows[r][1], record["品名"].asString());
        std::string text;
        table.AppendRecordText(r, text);
        EXPECT_EQ(CompactJsonText(record), text) << r;
        Json::Value back;
        ASSERT_TRUE(JsonParseInto(back, text));
        EXPECT_EQ(record, back);
    }
    EXPECT_EQ(
        CompactJsonText(table.ToJson()), "[" + [&] {
            std::string both;
            table.AppendRecordText(0, both);
            both += ',';
            table.AppendRecordText(1, both);
            return both;
        }() + "]");

    // A row cut short by a read error is dropped whole, as is the last complete one.
    table.AddValue("partial");
    table.DropLastRow();
    EXPECT_EQ(2u, table.RowCount());
    EXPECT_EQ("tail", table.Value(1, 5));
    table.DropLastRow();
    EXPECT_EQ(1u, table.RowCount());
    EXPECT_EQ(CompactJsonText(Json::Value(Json::arrayValue)),
              CompactJsonText(tarnok::RecordTable({"a"}).ToJson()));
}

}  // namespace
