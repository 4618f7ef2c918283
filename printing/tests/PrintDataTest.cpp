// Loading print rows into pages: serial repeats, numbering, sheets, the copies
// rule, previewed and committed serial numbers, and the form inputs of pages.
#include <gtest/gtest.h>

#include "core/TextHelpers.h"
#include "printer/VMQContext.h"
#include "printing/DBFlowHelper.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace {

using namespace tarnok;
using runtest::Bytes;
using runtest::Label;

Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(JsonParseInto(v, text)) << text;
    return v;
}

class PrintDataTest : public storetest::ProgramFolderTest {
protected:
    int LoadLabel(const vmq::Image& image) {
        const std::vector<uint8_t> bytes = Bytes(image);
        return pages.LoadLabel(bytes.data(), bytes.size());
    }
    int Rows(const std::string& json) {
        return pages.ParsePrintData(json.data(), static_cast<int>(json.size()));
    }
    // "field" of every page (one record per page), joined by ','.
    std::string Column(const char* field) {
        std::string out;
        for (const auto& item : pages.Items()) {
            if (!out.empty()) out += ',';
            out += item.Page()[field].isString() ? item.Page()[field].asString()
                                                 : item.Page()[field].toStyledString();
            while (!out.empty() && out.back() == '\n') out.pop_back();
        }
        return out;
    }

    HeadlessPrintHost host;
    PrintPageList pages{&host};
};

TEST_F(PrintDataTest, RowsExpandBySerialCopiesAndAreNumbered) {
    ASSERT_EQ(0, LoadLabel(Label()));
    const struct {
        const char* why;
        const char* rows;
        int serialCopies;
        std::string a, serialPage, serialCopiesOut, pageNumber;
    } cases[] = {
        {"one page per record", R"([{"A":"1"},{"A":"2"}])", 1, "1,2", "1,1", "1,1", "1,2"},
        {"each record repeated in a row", R"([{"A":"1"},{"A":"2"}])", 3, "1,1,1,2,2,2", "1,2,3,1,2,3",
         "3,3,3,3,3,3", "1,2,3,4,5,6"},
        {"the record's serial copies times the dialog's", R"([{"A":"1","$流水份数$":"2"}])", 3, "1,1,1,1,1,1",
         "1,2,3,4,5,6", "6,6,6,6,6,6", "1,2,3,4,5,6"},
        {"unreadable serial copies take the dialog's", R"([{"A":"1","$流水份数$":"x"}])", 2, "1,1", "1,2",
         "2,2", "1,2"},
        {"a null record is an empty record; other elements are dropped", R"([null, 5, "s", {"A":"9"}])", 1,
         "null,9", "1,1", "1,1", "1,2"},
    };
    for (const auto& c : cases) {
        pages.SetSerialCopies(c.serialCopies);
        ASSERT_EQ(0, Rows(c.rows)) << c.why;
        EXPECT_EQ(c.a, Column("A")) << c.why;
        EXPECT_EQ(c.serialPage, Column("$流水页码$")) << c.why;
        EXPECT_EQ(c.serialCopiesOut, Column("$流水份数$")) << c.why;
        EXPECT_EQ(c.pageNumber, Column("$页码$")) << c.why;
        const std::string n = std::to_string(pages.ItemCount());
        EXPECT_TRUE(pages.Items().back().Page()["$总页数$"].isUInt()) << c.why;
        EXPECT_EQ(n, Column("$总页数$").substr(Column("$总页数$").rfind(',') + 1)) << c.why;
        EXPECT_EQ(u"打印数据加载成功！", host.status) << c.why;
        EXPECT_EQ(u"总计：" + Utf8StringToWide(n) + u" 张标签", host.total) << c.why;
        EXPECT_TRUE(host.printEnabled);
    }
}

TEST_F(PrintDataTest, RepeatsAreCappedPerRecordAndTheWholeLoadIsBounded) {
    ASSERT_EQ(0, LoadLabel(Label()));
    pages.SetSerialCopies(3);
    ASSERT_EQ(0, Rows(R"([{"$流水份数$":5000}])"));
    EXPECT_EQ(10000u, pages.ItemCount());
    EXPECT_EQ(10000, pages.Items().back().Page()["$流水页码$"].asInt());

    // 11 records of 10000 repeats each: far past the cap, refused before any page is built.
    std::string rows = "[";
    for (int i = 0; i < 11; ++i) rows += std::string(i ? "," : "") + R"({"$流水份数$":10000})";
    rows += "]";
    pages.SetSerialCopies(1);
    EXPECT_EQ(PrintPageList::kTooManyRecords, Rows(rows));
    EXPECT_EQ(u"打印数据过多：最多100000张标签！", host.status);
    EXPECT_FALSE(host.printEnabled);
    EXPECT_EQ(10000u, pages.ItemCount()) << "the pages before stay";
}

TEST_F(PrintDataTest, BigRecordsRepeatedManyTimesAreRefusedBeforeTheyTakeTheMemory) {
    // 9 KB of rows: one record of 1000 members, 10000 copies of it would take gigabytes.
    ASSERT_EQ(0, LoadLabel(Label()));
    ASSERT_EQ(0, Rows(R"([{"A":"kept"}])"));
    std::string record = R"({"$流水份数$":10000)";
    for (int i = 0; i < 1000; ++i) record += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
    record += "}";
    EXPECT_EQ(PrintPageList::kTooManyRecords, Rows("[" + record + "]"));
    EXPECT_EQ(u"打印数据过多：展开后超过512MB！", host.status);
    EXPECT_FALSE(host.printEnabled);
    EXPECT_EQ("kept", Column("A")) << "the pages before stay";

    // The same record a hundred times loads: the cap counts copies times size.
    record.replace(record.find("10000"), 5, "100");
    ASSERT_EQ(0, Rows("[" + record + "]"));
    EXPECT_EQ(100u, pages.ItemCount());
    EXPECT_EQ(999, pages.Items().back().Page()["m999"].asInt());
}

TEST_F(PrintDataTest, RefusedRowsNameTheirFault) {
    ASSERT_EQ(0, LoadLabel(Label()));
    const struct {
        const char* rows;
        int code;
        const char16_t* status;
    } cases[] = {
        {"{not json", -1, u"打印数据格式不正确！"},
        {R"({"A":1})", -2, u"打印数据格式不正确！"},
        {"[]", -3, u"打印数据不能为空！"},
        {"null", -3, u"打印数据不能为空！"},
        {R"([1,"s",[]])", -4, u"打印数据不能为空！"},
    };
    for (const auto& c : cases) {
        host.printEnabled = true;
        EXPECT_EQ(c.code, Rows(c.rows)) << c.rows;
        EXPECT_EQ(c.status, host.status) << c.rows;
        EXPECT_FALSE(host.printEnabled) << c.rows;
    }
}

// Plain arrays are read one record at a time; anything else is parsed whole. Both read the same.
TEST_F(PrintDataTest, RowsReadOneRecordAtATimeLoadAsTheWholeText) {
    ASSERT_EQ(0, LoadLabel(Label()));
    const struct {
        const char* rows;
        int code;
        const char* a;
    } cases[] = {
        {R"( [ {"A":"x\"],}{["} , {"A":"2","B":[1,{"c":[]}]} ] )", 0, "x\"],}{[,2"},
        {"[{\"A\":\"1\"} /* a comment */, {\"A\":\"2\"}]", 0, "1,2"},
        {R"([{"A":"1"}] trailing)", 0, "1"},  // the reader stops after the root
        {R"([{"A":"1"},])", 0, "1"},          // a trailing comma, as the reader allows it
        {R"([{"A":"1"},{"A":])", -1, ""},
        {R"([{"A":"1"},{"A":"2)", -1, ""},
        {R"([{"A":"1"}})", -1, ""},
        {"[ ]", -3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, Rows(c.rows)) << c.rows;
        if (c.code == 0) EXPECT_EQ(c.a, Column("A")) << c.rows;
    }
}

// A query's records are handed to the page list as a table: the pages, the result and the status
// are exactly those of the same records given as text, whether their texts are written straight
// from the table (plain records) or the records are made one by one (pseudo fields, a copies rule,
// sheets), and for loads refused by their size; the table is not changed (the dialog loads it again).
TEST_F(PrintDataTest, RecordsGivenAsATableMakeThePagesOfTheirText) {
    vmq::Image ruled = Label();
    runtest::Text(ruled, "$打印份数$").format = R"({"N"})";
    const std::string big(6000, 'x');  // 10 rows x 10,000 copies of it pass the record cap, not the bytes cap
    const struct {
        const char* why;
        vmq::Image label;
        std::vector<std::string> names;
        std::vector<std::string> values;
        int serialCopies;
        int code;
    } cases[] = {
        {"plain", Label(), {"A", "B", "A"}, {"1", "-", "螺丝\n\"", "2", "-", std::string("\0\x01", 2)}, 2, 0},
        {"pseudo fields", Label(), {"A", "$流水份数$", "$页码$"}, {"1", "2", "7", "2", "x", "8"}, 2, 0},
        {"a copies rule", ruled, {"A", "N"}, {"1", "3", "2", ""}, 1, 0},
        {"sheets", Label(2, 1), {"A"}, {"1", "2", "3"}, 2, 0},
        {"too many records",
         Label(),
         {"A"},
         std::vector<std::string>(50001, "r"),
         2,
         PrintPageList::kTooManyRecords},
        {"too many bytes",
         Label(),
         {"A"},
         std::vector<std::string>(10, big),
         10000,
         PrintPageList::kTooManyRecords},
    };
    for (const auto& c : cases) {
        RecordTable table(c.names);
        for (const std::string& v : c.values) table.AddValue(v);
        const std::string text = CompactJsonText(table.ToJson());
        ASSERT_EQ(0, LoadLabel(c.label));
        pages.SetSerialCopies(c.serialCopies);
        pages.ClearItems();
        ASSERT_EQ(c.code, Rows(text)) << c.why;
        std::vector<std::string> fromText;
        for (const auto& item : pages.Items()) fromText.push_back(CompactJsonText(item.Page()));
        const std::u16string textStatus = host.status;
        pages.ClearItems();
        host.status.clear();
        ASSERT_EQ(c.code, pages.LoadPrintRows(table)) << c.why;
        std::vector<std::string> fromTable;
        for (const auto& item : pages.Items()) fromTable.push_back(CompactJsonText(item.Page()));
        EXPECT_EQ(fromText, fromTable) << c.why;
        EXPECT_EQ(textStatus, host.status) << c.why;
        EXPECT_EQ(text, CompactJsonText(table.ToJson())) << c.why << ": the table is not changed";
    }
    EXPECT_EQ(-3, pages.LoadPrintRows(RecordTable()));
    EXPECT_EQ(-3, pages.LoadPrintRows(RecordTable({"A"})));
}

// Rows that need no per-page changes but their numbers are loaded from each record's text; the
// pages must be exactly those of the records numbered one by one (what sheets and serial numbers use).
TEST_F(PrintDataTest, PagesMadeFromRecordTextsAreThoseOfNumberedRecords) {
    ASSERT_EQ(0, LoadLabel(Label()));
    // Serial fields given as the load writes them, so that numbering alone must add nothing else;
    // the other pseudo fields come in types the load overwrites.
    const std::string rows =
        "[{\"A\":\"1\",\"$流水份数$\":1,\"$流水页码$\":1},"
        "{\"z\":null,\"B\":{\"c\":[1,2.5,\"\xfe\"]},\"$页码$\":\"x\",\"$流水份数$\":1,"
        "\"$流水页码$\":1},"
        "{\"$总页数$\":-3,\"$流水份数$\":1,\"$流水页码$\":1,\"A\":\"\\u0000\"},"
        "{\"$流水份数$\":1,\"$流水页码$\":1}]";
    ASSERT_EQ(0, Rows(rows));
    std::vector<std::string> texts;
    std::vector<Json::Value> values;
    for (const PrintItem& item : pages.Items()) {
        texts.emplace_back(item.PageText());
        values.push_back(item.Page());
    }
    Json::Value records = Parse(rows);
    pages.LoadRecords(records);
    ASSERT_EQ(texts.size(), pages.ItemCount());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], pages.Items()[i].PageText()) << i;
        EXPECT_TRUE(values[i] == pages.Items()[i].Page()) << values[i].toStyledString();
    }
    EXPECT_EQ("{}", texts[3]) << "a record of pseudo fields only is an empty object";
}

TEST_F(PrintDataTest, RecordsFillSheetsRowByRow) {
    ASSERT_EQ(0, LoadLabel(Label(2, 2)));
    ASSERT_EQ(0, Rows(R"([{"A":"1"},{"A":"2"},{"A":"3"},{"A":"4"},{"A":"5"}])"));
    ASSERT_EQ(2u, pages.ItemCount());
    EXPECT_EQ(4u, pages.Items()[0].Page().size());
    ASSERT_EQ(1u, pages.Items()[1].Page().size());
    EXPECT_EQ("5", pages.Items()[1].Page()[0]["A"].asString());
    EXPECT_EQ(5, pages.Items()[1].Page()[0]["$页码$"].asInt());
    EXPECT_EQ(5u, pages.Items()[1].Page()[0]["$总页数$"].asUInt());
}

// Columns x rows reach the loader from the label file: a damaged paper block made the cell count
// overflow (a division by zero, or one page for every record). The reader bounds the sheet, and the
// loader and the print side fill the same cells.
TEST_F(PrintDataTest, SheetsAreBoundedWhereTheLabelIsRead) {
    constexpr int kAll = static_cast<int>(vmq::kMaxSheetCells);
    const struct {
        int columns, rows;
        int cells;  // as the reader bounds them
    } cases[] = {
        {65536, 65536, kAll},  // the product wrapped to 0 in 32 bits
        {46341, 46341, kAll},  // the product wrapped negative
        {(1 << 20) + 1, 1, vmq::kMaxSheetSide},
        {1, 1 << 21, vmq::kMaxSheetSide},
        {3, 1, 3},
        {-5, 3, 3},  // counted as one column
    };
    const std::string rows = R"([{"A":"1"},{"A":"2"},{"A":"3"},{"A":"4"}])";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const std::vector<uint8_t> bytes = Bytes(Label(c.columns, c.rows));
        ASSERT_EQ(0, pages.LoadLabel(bytes.data(), bytes.size()));
        EXPECT_EQ(c.cells, pages.Bindings().CellsPerSheet());
        ASSERT_EQ(0, Rows(rows));
        EXPECT_EQ(c.cells == 3 ? 2u : 1u, pages.ItemCount());
        EXPECT_EQ(c.cells == 3 ? 3u : 4u, pages.Items()[0].Page().size());

        // The print side reads the same bounded sheet.
        VMQContext context;
        ASSERT_EQ(0, context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                  0, 1));
        vmq::Image read;
        ASSERT_EQ(vmq::ParseStatus::Ok, vmq::ParseImage(bytes.data(), bytes.size(), read));
        EXPECT_EQ(c.cells, vmq::SheetCells(read.paper.columns, read.paper.rows));
        EXPECT_EQ(vmq::SheetCells(read.paper.columns, read.paper.rows),
                  vmq::SheetCells(context.paper.columns, context.paper.rows));
    }
}

TEST_F(PrintDataTest, FormatRulesGiveCopiesAndSerialCopies) {
    vmq::Image image = Label();
    runtest::Text(image, "$打印份数$").format = R"({"N"})";
    runtest::Text(image, "$流水份数$", 700).format = R"({"S"})";
    ASSERT_EQ(0, LoadLabel(image));
    pages.SetSerialCopies(2);
    ASSERT_EQ(0,
              Rows(R"([{"N":"3","S":"2"},{"N":"20000","S":"abc","$流水份数$":5},{"N":"0","$打印份数$":4}])"));
    // Record 1: 3 copies, 2 x 2 repeats; record 2: 10000 copies (capped), the rule's "abc" gives
    // the dialog's 2 (its own member is not read); record 3: the rule's 0 keeps its own 4.
    EXPECT_EQ("3,3,3,3,10000,10000,4,4", Column("$打印份数$"));
    EXPECT_EQ("4,4,4,4,2,2,2,2", Column("$流水份数$"));
}

TEST_F(PrintDataTest, SerialNumbersArePreviewedAtLoadAndTakenPageByPage) {
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    FlowNO flow;
    flow.FID = u"F1";
    flow.FName = u"serial";
    flow.FPrefix = u"SN";
    flow.FIndex = 1;
    flow.FIndexLength = 3;
    flow.FIndexType = 0;
    ASSERT_TRUE(store->Insert(flow));

    vmq::Image image = Label();
    runtest::SerialText(image, "No", "F1");
    runtest::SerialText(image, "No2", "F1", 1200);
    ASSERT_EQ(0, LoadLabel(image));
    ASSERT_EQ(0, Rows(R"([{"A":"1"},{"A":"2"},{"A":"3"}])"));
    EXPECT_EQ("SN20240305001,SN20240305002,SN20240305003", Column("No"));
    EXPECT_EQ(Column("No"), Column("No2")) << "every field of the definition";
    FlowNO stored;
    ASSERT_TRUE(store->Get(u"F1", stored));
    EXPECT_EQ(1, stored.FIndex) << "a preview takes nothing";

    std::u16string message;
    // Printing the second page first takes the first number for good.
    EXPECT_EQ(0, pages.FillSerialNumbers(pages.Items()[1], message));
    EXPECT_EQ("SN20240305001", pages.Items()[1].Page()["No"].asString());
    EXPECT_EQ(0, pages.FillSerialNumbers(pages.Items()[0], message));
    EXPECT_EQ("SN20240305002", pages.Items()[0].Page()["No2"].asString());
    ASSERT_TRUE(store->Get(u"F1", stored));
    EXPECT_EQ(3, stored.FIndex);

    // A definition gone from the store: the page is refused rather than printed with its preview.
    ASSERT_TRUE(store->Delete(u"F1"));
    const Json::Value before = pages.Items()[2].Page();
    EXPECT_NE(0, pages.FillSerialNumbers(pages.Items()[2], message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(before, pages.Items()[2].Page());
}

TEST_F(PrintDataTest, SheetsTakeOneNumberPerRecord) {
    FlowNO flow;
    flow.FID = u"F1";
    flow.FDateFormat = u"";
    flow.FIndex = 7;
    flow.FIndexLength = 2;
    flow.FIndexType = 0;
    ASSERT_TRUE(DBFlowHelper::GetInstance()->Insert(flow));
    vmq::Image image = Label(3, 1);
    runtest::SerialText(image, "No", "F1");
    ASSERT_EQ(0, LoadLabel(image));
    ASSERT_EQ(0, Rows(R"([{"A":"1"},{"A":"2"}])"));
    std::u16string message;
    ASSERT_EQ(0, pages.FillSerialNumbers(pages.Items()[0], message));
    Json::Value numbers(Json::arrayValue);
    for (const auto& r : pages.Items()[0].Page()) numbers.append(r["No"]);
    EXPECT_EQ(Parse(R"(["07","08"])"), numbers);
}

TEST_F(PrintDataTest, FormInputsShowRecordsAndWriteBackOnlyChanges) {
    vmq::Image image = Label(2, 2);
    runtest::Text(image, "Name").formInput = true;
    vmq::TextRecord& date = runtest::Text(image, "Day", 700);
    date.formInput = true;
    date.inputType = 2;
    date.inputDefinition = R"({"format":"YYYY-MM-DD"})";
    runtest::Text(image, "Name", 1200).formInput = true;  // the field's first element gives its input
    ASSERT_EQ(0, LoadLabel(image));
    ASSERT_EQ(0,
              Rows(R"([{"Name":7,"Day":"2024-01-01"},{"Name":"b"},{"Name":"c"},{"Name":"d"},{"Name":"e"}])"));

    FormInputMapArray all;
    pages.FillAllFormInputs(&all);
    ASSERT_EQ(5u, all.maps.size());
    EXPECT_EQ(0, all.maps[2]->recordIndex);
    EXPECT_EQ(2, all.maps[2]->subIndex);
    EXPECT_EQ(1, all.maps[4]->recordIndex);
    EXPECT_EQ(0, all.maps[4]->subIndex);
    ASSERT_EQ(2u, all.maps[0]->inputs.size());
    EXPECT_EQ(u"7", all.maps[0]->inputs[u"Name"]->value);
    EXPECT_EQ(2, all.maps[0]->inputs[u"Day"]->inputType);
    EXPECT_EQ(u"{\"format\":\"YYYY-MM-DD\"}", all.maps[0]->inputs[u"Day"]->options);
    EXPECT_EQ(u"", all.maps[1]->inputs[u"Day"]->value);

    // Nothing edited: nothing written, the number stays a number and no empty member appears.
    EXPECT_FALSE(pages.ApplyFormInputMapArray(&all));
    EXPECT_TRUE(pages.Items()[0].Page()[0]["Name"].isInt());
    EXPECT_FALSE(pages.Items()[0].Page()[1].isMember("Day"));

    all.maps[1]->inputs[u"Day"]->value = u"2024-02-02";
    EXPECT_TRUE(pages.ApplyFormInputMapArray(&all));
    EXPECT_EQ("2024-02-02", pages.Items()[0].Page()[1]["Day"].asString());
    EXPECT_TRUE(pages.Items()[0].Page()[0]["Name"].isInt());

    FormInputMap one;
    pages.FillFormInputMap(9, 0, &one);
    EXPECT_EQ(u"", one.inputs[u"Name"]->value) << "an invalid page gives empty values";
    EXPECT_FALSE(pages.ApplyFormInputMap(9, 0, &one));
    pages.FillFormInputMap(1, 0, &one);
    one.inputs[u"Name"]->value = u"E";
    EXPECT_TRUE(pages.ApplyFormInputMap(1, 0, &one));
    EXPECT_EQ("E", pages.Items()[1].Page()[0]["Name"].asString());
}

TEST_F(PrintDataTest, LabelWithoutInputsHasNoForms) {
    ASSERT_EQ(0, LoadLabel(Label()));
    ASSERT_EQ(0, Rows(R"([{"A":"1"}])"));
    FormInputMap one;
    FormInputMapArray all;
    pages.FillFormInputMap(0, 0, &one);
    pages.FillAllFormInputs(&all);
    EXPECT_TRUE(one.inputs.empty());
    EXPECT_TRUE(all.maps.empty());
    EXPECT_FALSE(pages.ApplyFormInputMap(0, 0, &one));
    EXPECT_FALSE(pages.ApplyFormInputMapArray(&all));
    EXPECT_EQ(-1, pages.LoadLabel(reinterpret_cast<const uint8_t*>("junk"), 4));
    EXPECT_FALSE(pages.IsLoaded());
}

}  // namespace
