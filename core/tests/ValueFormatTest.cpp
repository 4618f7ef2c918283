#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdio>
#include <memory>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

using namespace tarnok;

namespace {

Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

std::string Narrow(const std::u16string& text) { return WideStringToUtf8(text); }
std::u16string Wide(const std::string& text) { return Utf8StringToWide(text); }

// The record every member-text case reads.
const char* const kKinds = R"({
    "int": 2, "neg": -5, "big": 12345678901, "umax": 18446744073709551615,
    "real": 2.5, "whole": 2.0, "tiny": 0.00000001, "round": 0.12345678, "negreal": -1.25,
    "str": "批号A1", "empty": "", "yes": true, "no": false,
    "arr": [1, 2], "obj": {"k": 1}, "nul": null
})";

}  // namespace

TEST(ValueFormatMemberText, EveryKind) {
    const Json::Value record = Parse(kKinds);
    struct Row {
        const char* name;
        bool ok;
        const char* text;
    };
    const Row rows[] = {
        {"int", true, "2"},  // a JSON 2 without a point is an integer
        {"neg", true, "-5"},
        {"big", true, "12345678901"},  // beyond 32 bits, printed whole
        {"umax", true, "18446744073709551615"},
        {"real", true, "2.5"},
        {"whole", true, "2.0"},  // cut reaches the point: one 0 put back
        {"tiny", true, "0.0"},
        {"round", true, "0.1234568"},  // seven decimals, rounded
        {"negreal", true, "-1.25"},
        {"str", true, "批号A1"},
        {"empty", true, ""},
        {"yes", true, "true"},
        {"no", true, "false"},
        {"arr", true, "[JsonArray]"},
        {"obj", true, "[JsonObject]"},
        {"nul", false, ""},  // a null member empties the output
    };
    for (const Row& row : rows) {
        std::string out = "stale";
        EXPECT_EQ(JsonMemberToText(row.name, record, out), row.ok) << row.name;
        EXPECT_EQ(out, row.text) << row.name;
    }
}

TEST(ValueFormatMemberText, MissingMemberOrNonRecordLeavesOutputAlone) {
    std::string out = "kept";
    EXPECT_FALSE(JsonMemberToText("absent", Parse(kKinds), out));
    EXPECT_FALSE(JsonMemberToText("a", Json::Value(), out));  // a null record has no members
    EXPECT_FALSE(JsonMemberToText("0", Parse("[1]"), out));
    EXPECT_FALSE(JsonMemberToText("a", Json::Value("a"), out));
    EXPECT_EQ(out, "kept");

    std::u16string wide = u"kept";
    EXPECT_FALSE(JsonGetTextWide(Parse(kKinds), u"absent", wide));
    EXPECT_EQ(wide, u"kept");
    EXPECT_FALSE(JsonGetTextWide(Parse(kKinds), u"nul", wide));
    EXPECT_EQ(wide, u"");
    ASSERT_TRUE(JsonGetTextWide(Parse(kKinds), u"str", wide));
    EXPECT_EQ(wide, u"批号A1");
}

TEST(ValueFormatMemberText, HugeRealsAreWrittenInFull) {
    // Beyond the 49 characters that a fixed 50-byte buffer would hold.
    for (double v : {1e300, -1e300, 1.7976931348623157e308}) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.0f.0", v);
        Json::Value record;
        record["v"] = v;
        std::string out;
        ASSERT_TRUE(JsonMemberToText("v", record, out));
        EXPECT_EQ(out, expected);
        EXPECT_GT(out.size(), 300u);
    }
}

TEST(ValueFormatMemberText, ArrayText) {
    const Json::Value record = Parse(R"({"rows": [{"a": 1}], "nul": null, "obj": {}, "n": 3})");
    std::string out;
    ASSERT_TRUE(JsonGetArrayText("rows", record, out));
    EXPECT_EQ(Parse(out), record["rows"]);  // the grid reads it back
    EXPECT_EQ(out.back(), '\n');
    ASSERT_TRUE(JsonGetArrayText("nul", record, out));
    EXPECT_EQ(out, "null\n");
    out = "kept";
    EXPECT_FALSE(JsonGetArrayText("obj", record, out));
    EXPECT_FALSE(JsonGetArrayText("n", record, out));
    EXPECT_FALSE(JsonGetArrayText("absent", record, out));
    EXPECT_FALSE(JsonGetArrayText("rows", Parse("[]"), out));
    EXPECT_EQ(out, "kept");
}

TEST(ValueFormatStyledText, StockLayoutAndNamesHoldingANulWrittenWhole) {
    EXPECT_EQ(StyledJsonText(Parse(R"({"b": [1, "中"], "a": {"c": null}})")),
              "{\n   \"a\" : {\n      \"c\" : null\n   },\n   \"b\" : [ 1, \"\\u4e2d\" ]\n}\n");

    // Cut at the NUL, "A\u0000x" would be written as a second "A" and read back over the first.
    const Json::Value record = Parse(R"({"A\u0000x": "evil", "A": "good", "l": [1, 2]})");
    const std::string text = StyledJsonText(record);
    EXPECT_EQ(
        text,
        "{\n   \"A\" : \"good\",\n   \"A\\u0000x\" : \"evil\",\n   \"l\" : \n   [\n      1,\n      2\n   "
        "]\n}\n");
    EXPECT_EQ(Parse(text), record);
}

TEST(ValueFormatRecordSelection, IndexAndRowsKind) {
    struct Row {
        const char* rows;
        unsigned index;
        bool ok;
        const char* text;
    };
    const Row table[] = {
        {R"({"a": "x"})", 0, true, "x"},
        {R"({"a": "x"})", 1, false, "kept"},  // a single record serves index 0 only
        {"null", 0, false, "kept"},           // the record itself, which has no members
        {"null", 1, false, "kept"},
        {R"([{"a": "r0"}, {"a": "r1"}])", 1, true, "r1"},
        {R"([{"a": "r0"}, {"a": "r1"}])", 2, false, "kept"},
        {R"([{"a": "r0"}, 5])", 1, false, "kept"},  // an element that is no record
        {R"("text")", 0, false, "kept"},
    };
    for (const Row& row : table) {
        const Json::Value rows = Parse(row.rows);
        std::string narrow = "kept";
        std::u16string wide = u"kept";
        EXPECT_EQ(JsonRowGetText(rows, row.index, u"a", narrow), row.ok) << row.rows << " @" << row.index;
        EXPECT_EQ(narrow, row.text) << row.rows << " @" << row.index;
        EXPECT_EQ(JsonRowGetTextWide(rows, row.index, u"a", wide), row.ok);
        EXPECT_EQ(Narrow(wide), row.text);
    }
    std::string grid;
    ASSERT_TRUE(JsonRowGetArrayText(Parse(R"([{}, {"g": [1]}])"), 1, u"g", grid));
    EXPECT_EQ(Parse(grid), Parse("[1]"));
    EXPECT_FALSE(JsonRowGetArrayText(Parse(R"([{"g": [1]}])"), 1, u"g", grid));
}

TEST(ValueFormatTemplate, Substitution) {
    struct Row {
        const char* format;
        const char16_t* field;
        const char* record;
        const char* expected;
    };
    const Row table[] = {
        {"批号:{0}", u"batch", R"({"batch": "A1"})", "批号:A1"},
        {"批号:{0}", u"batch", "{}", "批号:"},
        {"{ 0 }-{\"qty\"}", u"code", R"({"code": "X", "qty": 3})", "X-3"},
        {"{ 0 }-{\"qty\"}", u"code", R"({"code": "X", "qty": 2.5})", "X-2.5"},
        {"{ 0 }-{\"qty\"}", u"code", R"({"code": "X", "qty": 2.0})", "X-2.0"},
        // the name placeholder needs at least one character
        {"[{0}]", u"", R"({"": "v"})", "[{\"\"}]"},
        {"{\"o\"}|{\"a\"}|{\"t\"}|{\"n\"}|", u"", R"({"o": {}, "a": [], "t": true, "n": null})",
         "[JsonObject]|[JsonArray]|true||"},
        // white space as ECMAScript knows it, the ideographic space included
        {"{\t0\u3000}/{ \"q\"\n}", u"f", R"({"f": 1, "q": 2})", "1/2"},
        {"{\"a\"}{\"a\"}{0}{0}", u"a", R"({"a": 7})", "7777"},
        // braces that match neither pattern stay as they are
        {"{00}{'q'}{\"q\"{}\"}{\"q\" x}", u"f", R"({"q": 1})", "{00}{'q'}{\"q\"{}\"}{\"q\" x}"},
        {"{{0}}", u"f", R"({"f": "v"})", "{v}"},
        // a value is put in once and never read as a template again
        {"{\"a\"}/{\"b\"}", u"", R"({"a": "{\"b\"}", "b": "B"})", "{\"b\"}/B"},
        {"{0}|{\"b\"}", u"a", R"({"a": "{0}{\"b\"}", "b": "B"})", "{0}{\"b\"}|B"},
        {"{0}{0}", u"{0}", R"({"{0}": "v"})", "vv"},
        {"", u"f", "{}", ""},
    };
    for (const Row& row : table) {
        std::u16string out = u"stale";
        EXPECT_TRUE(FormatFieldValue(true, FieldFormatTemplate, Wide(row.format).c_str(), row.field,
                                     Parse(row.record), out))
            << row.format;
        EXPECT_EQ(Narrow(out), row.expected) << row.format;
    }
}

TEST(ValueFormatTemplate, AnyOtherTypeIsATemplateAndNonRecordsAreRefused) {
    std::u16string out;
    EXPECT_TRUE(FormatFieldValue(false, 7, u"<{0}>", u"f", Parse(R"({"f": 1})"), out));
    EXPECT_EQ(out, u"<1>");
    EXPECT_TRUE(FormatFieldValue(false, 0, nullptr, nullptr, Json::Value(), out));
    EXPECT_EQ(out, u"");

    out = u"kept";
    EXPECT_FALSE(FormatFieldValue(true, FieldFormatTemplate, u"{0}", u"f", Parse("[1]"), out));
    EXPECT_FALSE(FormatFieldValue(true, FieldFormatGs1, u"[]", u"f", Json::Value(3), out));
    EXPECT_FALSE(FormatFieldValue(true, FieldFormatLua, u"", u"f", Json::Value("s"), out));
    EXPECT_EQ(out, u"kept");
}

TEST(ValueFormatTemplate, FormatFieldValueAtSelectsTheRecord) {
    const Json::Value two = Parse(R"([{"f": "r0"}, {"f": "r1"}])");
    const Json::Value one = Parse(R"({"f": "only"})");
    std::u16string out = u"kept";
    EXPECT_FALSE(FormatFieldValueAt(true, 0, u"<{0}>", u"f", two, 2, out));
    EXPECT_FALSE(FormatFieldValueAt(true, 0, u"<{0}>", u"f", one, 1, out));
    EXPECT_EQ(out, u"kept");
    ASSERT_TRUE(FormatFieldValueAt(true, 0, u"<{0}>", u"f", two, 1, out));
    EXPECT_EQ(out, u"<r1>");
    ASSERT_TRUE(FormatFieldValueAt(true, 0, u"<{0}>", u"f", one, 0, out));
    EXPECT_EQ(out, u"<only>");
}

namespace {
const char* const kGs1List =
    R"([{"code": "10", "type": 0, "value": "B7"}, {"code": "17", "type": 1, "value": "exp"}])";
}

TEST(ValueFormatGs1, HumanReadableAndEncoded) {
    struct Row {
        bool humanReadable;
        const char* list;
        const char* record;
        const char* expected;
    };
    const Row table[] = {
        {true, kGs1List, R"({"exp": "9A"})", "(10)B7(17)9A"},
        {false, kGs1List, R"({"exp": "9A"})",
         "\x1D"
         "10B7\x1D"
         "179A"},
        {true, kGs1List, "{}", "(10)B7(17)"},  // a missing member keeps its AI
        {true, kGs1List, R"({"exp": null})", "(10)B7(17)"},
        {true, kGs1List, "null", "(10)B7(17)"},
        {true, kGs1List, R"({"exp": 20261231})", "(10)B7(17)20261231"},
        // data-source first, any non-zero type names a member, bad entries skipped
        {true,
         R"([{"code": "01", "type": 2, "value": "gtin"}, 5, {"code": "21", "value": "x"},
             {"code": "10", "type": 1.0, "value": "lot"}, {"code": 10, "type": 0, "value": "x"},
             {"code": "21", "type": 0, "value": "S1"}])",
         R"({"gtin": "09506000134352", "lot": "L"})", "(01)09506000134352(21)S1"},
    };
    for (const Row& row : table) {
        std::u16string out;
        EXPECT_TRUE(FormatFieldValue(row.humanReadable, FieldFormatGs1, Wide(row.list).c_str(), u"ignored",
                                     Parse(row.record), out))
            << row.list;
        EXPECT_EQ(Narrow(out), row.expected) << row.list;
    }
}

TEST(ValueFormatGs1, UnreadableListGivesEmptyTextNotTheRecord) {
    const char16_t* lists[] = {
        u"[{\"code\": \"10\", \"type\": \"0\", \"value\": \"B7\"}]",  // string types keep no entry
        u"not json",
        u"{\"code\": \"10\", \"type\": 0, \"value\": \"B7\"}",  // an object, not a list
        u"[]",
        u"null",
        u"",
        nullptr,
    };
    for (const char16_t* list : lists) {
        std::u16string out = u"stale";
        EXPECT_FALSE(FormatFieldValue(true, FieldFormatGs1, list, u"f", Parse(R"({"secret": "x"})"), out));
        EXPECT_EQ(out, u"");
        EXPECT_FALSE(ValidateFieldFormat(FieldFormatGs1, list));
    }
}

TEST(ValueFormatGs1, ParseKeepsEntriesInOrder) {
    std::vector<Gs1Item> items(3);
    ASSERT_TRUE(ParseGs1Items(Wide(kGs1List).c_str(), items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, 0);
    EXPECT_EQ(items[0].code, "10");
    EXPECT_EQ(items[0].value, "B7");
    EXPECT_EQ(items[1].type, 1);
    EXPECT_EQ(items[1].code, "17");
    EXPECT_EQ(items[1].value, "exp");

    EXPECT_FALSE(ParseGs1Items(u"[1, 2]", items));
    EXPECT_TRUE(items.empty());
    // nesting past the reader's limit is refused, not a crash
    EXPECT_FALSE(ParseGs1Items(Wide(std::string(5000, '[')).c_str(), items));
}

TEST(ValueFormatValidate, EachKind) {
    struct Row {
        int type;
        const char16_t* format;
        bool ok;
    };
    const Row table[] = {
        {FieldFormatTemplate, u"a{0}b", true},
        {FieldFormatTemplate, u"{ \"qty\" }", true},
        {5, u"{\"x\"}", true},
        {FieldFormatTemplate, u"plain text", false},
        {FieldFormatTemplate, u"{\"\"} {zero}", false},
        {FieldFormatTemplate, nullptr, false},
        {FieldFormatGs1, u"[{\"code\": \"10\", \"type\": 0, \"value\": \"B7\"}]", true},
        {FieldFormatLua, u"function format(r) return r.a end", true},
        {FieldFormatLua, u"format = 1", true},  // defined is enough here; the call fails later
        {FieldFormatLua, u"local x = 1", false},
        {FieldFormatLua, u"function format(r) return end end", false},
        // validation opens no library, so top-level library calls fail
        {FieldFormatLua, u"local up = string.upper\nfunction format(r) return up(r.a) end", false},
        {FieldFormatLua, u"", false},
        {FieldFormatLua, nullptr, false},
    };
    for (const Row& row : table) {
        EXPECT_EQ(ValidateFieldFormat(row.type, row.format), row.ok)
            << row.type << " " << (row.format ? Narrow(row.format) : "(null)");
    }
}

TEST(ValueFormatPlaceholders, PositionsFirstThenNames) {
    std::vector<std::u16string> out{u"stale"};
    ASSERT_TRUE(ListFormatPlaceholders(u"{\"b\"}x{ 0 }{\"a\" }{0}{\"\"}", out));
    const std::vector<std::u16string> expected{u"{ 0 }", u"{0}", u"{\"b\"}", u"{\"a\" }"};
    EXPECT_EQ(out, expected);

    EXPECT_FALSE(ListFormatPlaceholders(u"没有变量 {x}", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ListFormatPlaceholders(nullptr, out));
}
