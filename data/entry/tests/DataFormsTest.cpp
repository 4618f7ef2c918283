/*
 * Tests the data-entry form HTML without a browser. BuildDataFormHtml and BuildDataListHtml are
 * compared byte for byte against the expected markup. A FakePage then parses that HTML with
 * regexes into a name-to-value map and takes the page's place for ReadDataFormValues,
 * ReadDataListValues and PickDateInto. Element names are the base64 of the field name's UTF-8, for
 * example 品名 gives 5ZOB5ZCN, and the list form appends _recordIndex_subIndex. Tests edit
 * FakePage::values to simulate typing and read FakePage::writes to see what the date picker wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>

#include "core/TextHelpers.h"
#include "data/entry/DataForms.h"

using namespace tarnok;

namespace {

// Short UTF-8 and UTF-16 converters; FakePage keeps its map in UTF-8 so that std::regex can run
// over the generated page.
std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }
std::u16string W(const std::string& s) { return Utf8StringToWide(s); }

// Builds one input and files it under the field name; a repeated name replaces the map slot. The
// expected HTML shows type -1 as a text area, 0 as a text input, 1 as a drop-down built from the
// items in options, and 2 as a date input with a calendar button. defaultText is the grey hint
// cell.
void Add(FormInputMap& map, const char16_t* field, int type, const char16_t* value,
         const char16_t* options = u"", const char16_t* defaultText = u"") {
    auto* in = new FormInput(type, options);
    in->value = value;
    in->defaultText = defaultText;
    map.inputs[field] = in;
}

// Reverses the five entities the generator writes. &amp; goes last, so that &amp;lt; ends as &lt;
// and not as <.
std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&#34;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, std::strlen(from), to);
    return s;
}

// A page made from generated HTML the way a browser would see its inputs: each input, text area
// and drop-down by its name or id, with its (unescaped) value.
struct FakePage : FormPage {
    // Element name in UTF-8 mapped to its current value. Tests overwrite entries to simulate
    // typing and erase them to simulate a missing element.
    std::map<std::string, std::string> values;
    // Each WriteValue call as "name=value", in call order, so a test can check exactly what the
    // picker wrote.
    std::vector<std::string> writes;
    explicit FakePage(const std::u16string& html) {
        const std::string h = U8(html);
        std::smatch m;
        // Accepts both name= (single-record form) and id= (list form) inputs. It requires value to
        // be the last attribute before "/>", which is how the generator writes them.
        std::regex input(R"re(<input [^>]*(?:name|id)="([^"]*)" value="([^"]*)"/>)re");
        for (auto it = std::sregex_iterator(h.begin(), h.end(), input); it != std::sregex_iterator(); ++it)
            values[(*it)[1]] = Unescape((*it)[2]);
        // [^<]* stops at the first <, which works only because the content is escaped, for example
        // a&lt;b&gt;.
        std::regex area(R"re(<textarea [^>]*name="([^"]*)">([^<]*)</textarea>)re");
        for (auto it = std::sregex_iterator(h.begin(), h.end(), area); it != std::sregex_iterator(); ++it)
            values[(*it)[1]] = Unescape((*it)[2]);
        // The lazy [\s\S]*? keeps each match inside one select element. A select with no option
        // marked selected reads back as an empty string.
        std::regex select(R"re(<select name="([^"]*)"[^>]*>([\s\S]*?)</select>)re");
        for (auto it = std::sregex_iterator(h.begin(), h.end(), select); it != std::sregex_iterator(); ++it) {
            const std::string options = (*it)[2];
            std::smatch sel;
            std::regex selected(R"re(<option value="([^"]*)" selected="selected">)re");
            values[(*it)[1]] = std::regex_search(options, sel, selected) ? Unescape(sel[1]) : "";
        }
    }
    // Returns false for a name not on the page; the read-back functions then leave that field
    // alone.
    bool ReadValue(const std::u16string& name, std::u16string& out) override {
        auto it = values.find(U8(name));
        if (it == values.end()) return false;
        out = W(it->second);
        return true;
    }
    // Records the write and also applies it, so a later ReadValue sees the picked date.
    bool WriteValue(const std::u16string& name, const std::u16string& value) override {
        writes.push_back(U8(name) + "=" + U8(value));
        values[U8(name)] = U8(value);
        return true;
    }
};

// The image URL the generator puts in each date field's img src.
constexpr const char16_t* kCalendar = u"tarnok-res://forms/calendar.png";

}  // namespace

TEST(DataForms, OneRecordFormByteForByte) {
    FormInputMap map;
    Add(map, u"备注", -1, u"a<b>\r\nc", u"", u"多行");
    Add(map, u"等级", 1, u"A&\"B'",
        uR"({"items":[{"text":"一","value":"1"},{"text":"<二>","value":"A&\"B'"},
                                        {"text":"bad"},7]})");
    Add(map, u"日期", 2, u"2024-03-05", uR"({"format":"YYYY'); alert(1); ('<\/script>"})", u"默认");
    Add(map, u"a\"<x>", 0, u"v");
    const std::string expected =
        "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"margin-top: 10px;margin-bottom: "
        "10px;\">\r\n"
        "<colgroup>\r\n    <col width=\"120\"/>\r\n    <col width=\"220\"/>\r\n    <col "
        "width=\"120\"/>\r\n</colgroup>\r\n"
        // Fields in UTF-16 order: ASCII first.
        "    <tr>\r\n        <th>a&#34;&lt;x&gt;</th>\r\n        <td>\r\n"
        "<input style=\"width: 200px;height: 22px;\" type=\"text\" name=\"YSI8eD4=\" value=\"v\"/>\r\n"
        "        </td>\r\n        <td style=\"color:#808080;\"></td>\r\n    </tr>\r\n"
        "    <tr>\r\n        <th>备注</th>\r\n        <td>\r\n"
        "<textarea style=\"width: 200px;height: 60px;\" rows=\"3\" "
        "name=\"5aSH5rOo\">a&lt;b&gt;\r\nc</textarea>\r\n"
        "        </td>\r\n        <td style=\"color:#808080;\">多行</td>\r\n    </tr>\r\n"
        "    <tr>\r\n        <th>日期</th>\r\n        <td>\r\n"
        "<div style=\"position:relative;width: 200px;height: 22px;\">"
        "<input style=\"width: 200px;height: 22px;position:absolute;left: 0px;top: 0px;z-index: 0;\" "
        "type=\"text\" "
        "name=\"5pel5pyf\" value=\"2024-03-05\"/>"
        "<img style=\"width: 16px;height: 22px;position:absolute;right: 5px;top: 0px;z-index: 100;\" "
        "src=\"tarnok-res://forms/calendar.png\" onclick=\"window.external.DatePicker('5pel5pyf',"
        "'YYYY\\u0027); alert(1); (\\u0027\\u003c/script\\u003e')\"/></div>\r\n"
        "        </td>\r\n        <td style=\"color:#808080;\">默认</td>\r\n    </tr>\r\n"
        "    <tr>\r\n        <th>等级</th>\r\n        <td>\r\n"
        "<select name=\"562J57qn\" style=\"width: 200px;height: 22px;\">\r\n"
        "    <option value=\"1\">一</option>\r\n"
        "    <option value=\"A&amp;&#34;B&#39;\" selected=\"selected\">&lt;二&gt;</option>\r\n"
        "</select>\r\n"
        "        </td>\r\n        <td style=\"color:#808080;\"></td>\r\n    </tr>\r\n"
        "</table>\r\n";
    EXPECT_EQ(U8(BuildDataFormHtml(map, kCalendar)), expected);
    // An empty map yields an empty string, not an empty table.
    FormInputMap empty;
    EXPECT_EQ(BuildDataFormHtml(empty, kCalendar), u"");
}

TEST(DataForms, OneRecordFormReadsBackOnlyChanges) {
    FormInputMap map;
    Add(map, u"备注", -1, u"x & y");
    Add(map, u"等级", 1, u"2", uR"({"items":[{"text":"一","value":"1"},{"text":"二","value":"2"}]})");
    Add(map, u"日期", 2, u"", u"not json");
    Add(map, u"品名", 0, u"<苹果>");
    FakePage page(BuildDataFormHtml(map, kCalendar));
    // Untouched, every value reads back as it was shown.
    EXPECT_EQ(ReadDataFormValues(page, map), 0);
    EXPECT_EQ(map.inputs[u"品名"]->value, u"<苹果>");
    EXPECT_EQ(map.inputs[u"备注"]->value, u"x & y");

    // The calendar writes through the default pattern; a typed and a cleared value come back.
    time64_t picked = 1709647629;  // 2024-03-05 14:07:09 UTC; the day is taken at 00:00
    // Comma expression: stores the chosen instant and returns true, like a confirmed picker.
    auto picker = [&](time64_t& day) { return day = picked, true; };
    // 日期's options are not JSON, so the format falls back to YYYY-MM-DD, and 14:07:09 UTC on that
    // instant is written as 2024-03-05.
    ASSERT_TRUE(PickDateInto(page, FormElementName(u"日期"), ParseFormDateFormat(u"not json"), picker));
    page.values[U8(FormElementName(u"品名"))] = "";
    // Two changes, 日期 and 品名. 等级 still reads its selected option "2", so it is not counted.
    EXPECT_EQ(ReadDataFormValues(page, map), 2);
    EXPECT_EQ(map.inputs[u"日期"]->value, u"2024-03-05");
    EXPECT_EQ(map.inputs[u"品名"]->value, u"");
    EXPECT_EQ(map.inputs[u"等级"]->value, u"2");

    // A missing element leaves its field alone.
    page.values.erase(U8(FormElementName(u"备注")));
    // The only difference is the erased 备注 element; ReadValue fails for it, and the field is
    // skipped rather than cleared.
    EXPECT_EQ(ReadDataFormValues(page, map), 0);
    EXPECT_EQ(map.inputs[u"备注"]->value, u"x & y");
}

// Formats one instant through several patterns. "HH hh A" gives the 24- and 12-hour forms of
// midnight, 00 and 12 AM. "Do MMM" gives the ordinal day and the short month name.
TEST(DataForms, DatePicker) {
    FakePage page(u"");
    const time64_t picked = 1709647629;
    auto ok = [&](time64_t& day) { return day = picked, true; };
    const struct {
        const char16_t* pattern;
        const char* written;
    } rows[] = {
        {u"YYYY年MM月DD日", "d=2024年03月05日"},
        {u"HH hh A", "d=00 12 AM"},
        {u"Do MMM", "d=5th Mar"},
    };
    for (const auto& r : rows) {
        // Cleared per row, so back() is this row's own write.
        page.writes.clear();
        ASSERT_TRUE(PickDateInto(page, u"d", r.pattern, ok));
        EXPECT_EQ(page.writes.back(), r.written);
    }
    page.writes.clear();
    EXPECT_FALSE(PickDateInto(page, u"d", u"YYYY", [](time64_t&) { return false; }));  // cancelled
    EXPECT_FALSE(PickDateInto(page, u"d", u"YY\u0002", ok));                           // pattern refused
    // Neither a cancelled picker nor a pattern holding a control character writes anything.
    EXPECT_TRUE(page.writes.empty());
    // An empty format, or JSON that is not an object, gives the default YYYY-MM-DD; otherwise the
    // format is returned as given.
    EXPECT_EQ(ParseFormDateFormat(uR"({"format":""})"), u"YYYY-MM-DD");
    EXPECT_EQ(ParseFormDateFormat(uR"([1])"), u"YYYY-MM-DD");
    EXPECT_EQ(ParseFormDateFormat(uR"({"format":"DD/MM"})"), u"DD/MM");
}

// Columns are the sorted union of all records' field names. The field C that only the second
// record has still gets a column, and the first record shows an empty cell there. Each record
// takes two rows: its inputs with a row-number cell spanning both rows, then a grey row of default
// texts. The row number counts records by position, so recordIndex 3 is shown as 2.
TEST(DataForms, ListOfRecords) {
    FormInputMapArray maps;
    auto* first = new FormInputMap;
    first->recordIndex = 0;
    first->subIndex = 1;
    Add(*first, u"A", 0, u"a1", u"", u"da");
    Add(*first, u"B", 2, u"b1", uR"({"format":"D/M"})");
    auto* second = new FormInputMap;
    second->recordIndex = 3;
    second->subIndex = 0;
    Add(*second, u"A", 1, u"x", uR"({"items":[{"text":"X","value":"x"}]})");
    Add(*second, u"C", -1, u"<c>", u"", u"dc");  // a field only the later record has
    maps.maps = {first, second};
    // The result is sorted and free of duplicates: A appears in both records but is listed once.
    EXPECT_EQ(DataListColumns(maps), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    const std::string expected =
        "<table border=\"0\" cellpadding=\"2\" cellspacing=\"2\" style=\"margin-top: 10px;margin-bottom: "
        "10px;\">\r\n"
        "    <tr>\r\n        <th width=\"50\" align=\"center\">行号</th>\r\n"
        "        <th width=\"150\" align=\"center\">A</th>\r\n"
        "        <th width=\"150\" align=\"center\">B</th>\r\n"
        "        <th width=\"150\" align=\"center\">C</th>\r\n    </tr>\r\n"
        "    <tr>\r\n        <th align=\"center\" rowspan=\"2\">1</th>\r\n"
        "        <td align=\"center\"><input style=\"width: 140px;\" type=\"text\" id=\"QQ==_0_1\" "
        "value=\"a1\"/>"
        "        </td>\r\n"
        "        <td align=\"center\"><div style=\"position:relative;width: 140px;height: 22px;\">"
        "<input style=\"width: 140px;height: 22px;position:absolute;left: 0px;top: 0px;z-index: 0;\" "
        "type=\"text\" "
        "name=\"Qg==_0_1\" value=\"b1\"/>"
        "<img style=\"width: 16px;height: 22px;position:absolute;right: 5px;top: 0px;z-index: 100;\" "
        "src=\"tarnok-res://forms/calendar.png\" onclick=\"window.external.DatePicker('Qg==_0_1', "
        "'D/M')\"/></div>"
        "        </td>\r\n"
        "        <td align=\"center\">        </td>\r\n"
        "    </tr>\r\n"
        "<tr><td align=\"center\" style=\"color:#808080;\">da</td>\r\n"
        "<td align=\"center\" style=\"color:#808080;\"></td>\r\n"
        "<td align=\"center\" style=\"color:#808080;\"></td>\r\n"
        "</tr>\r\n"
        "    <tr>\r\n        <th align=\"center\" rowspan=\"2\">2</th>\r\n"
        "        <td align=\"center\"><select name=\"QQ==_3_0\" style=\"width: 140px;height: 22px;\">"
        "<option value=\"x\" selected=\"selected\">X</option></select>        </td>\r\n"
        "        <td align=\"center\">        </td>\r\n"
        "        <td align=\"center\"><textarea style=\"width: 140px;height: 60px;\" rows=\"3\" "
        "name=\"Qw==_3_0\">"
        "&lt;c&gt;</textarea>        </td>\r\n"
        "    </tr>\r\n"
        "<tr><td align=\"center\" style=\"color:#808080;\"></td>\r\n"
        "<td align=\"center\" style=\"color:#808080;\"></td>\r\n"
        "<td align=\"center\" style=\"color:#808080;\">dc</td>\r\n"
        "</tr>\r\n"
        "</table>\r\n";
    const std::u16string html = BuildDataListHtml(maps, kCalendar);
    EXPECT_EQ(U8(html), expected);

    // OK reads every record's own elements; the later record's extra field is read too.
    FakePage page(html);
    // QQ==_0_1 is field A of the first record (recordIndex 0, subIndex 1), and Qw==_3_0 is field C
    // of the second (recordIndex 3, subIndex 0).
    page.values["QQ==_0_1"] = "typed";
    page.values["Qw==_3_0"] = "new c";
    // Two changes. B and the second record's A read back their shown values.
    EXPECT_EQ(ReadDataListValues(page, maps), 2);
    EXPECT_EQ(first->inputs[u"A"]->value, u"typed");
    EXPECT_EQ(first->inputs[u"B"]->value, u"b1");
    EXPECT_EQ(second->inputs[u"C"]->value, u"new c");
    EXPECT_EQ(second->inputs[u"A"]->value, u"x");
    FormInputMapArray none;
    // No records yields an empty string, as with the single-record form.
    EXPECT_EQ(BuildDataListHtml(none, kCalendar), u"");
}
