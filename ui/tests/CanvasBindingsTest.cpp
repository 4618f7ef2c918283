// Serial bindings, the sample and default records, the print rows and the
// bound field names, compared as parsed JSON.
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "ui/tests/CanvasFixture.h"

using namespace tarnok;
using tarnok::test::CanvasTest;
using tarnok::test::LabelPaper;

namespace {

// Bad JSON fails the test, with the text in the message, and returns a null value.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(ParseJson(text, v)) << text;
    return v;
}

class CanvasBindings : public CanvasTest {
protected:
    // The label of the worked example: FCode = "A001" and a grid Items whose
    // one column Name holds "x", two rows shown.
    void ExampleLabel() {
        // The grid shows 2 rows, so its one column's value appears in two row objects of the
        // record. The box binds no field and adds nothing.
        Text(u"A001", u"FCode");
        auto grid = std::make_unique<DGrid>(&canvas->paper);
        grid->dataSource = u"Items";
        grid->rows = 2;
        auto column = std::make_unique<DGridColumn>();
        column->dataSource = u"Name";
        column->value = u"x";
        grid->columns.push_back(std::move(column));
        Put(std::move(grid));
        Box(0, 0, 10, 10);
    }
    // The text starts at 0001, bound to data field `field`, with serial factor `factor` named Def.
    DLabelSingleline* SerialText(const char16_t* field, const char16_t* factor) {
        DLabelSingleline* t = Text(u"0001", field);
        t->serialFactor = 1;
        t->serialFactorId = factor;
        t->serialFactorName = u"Def";
        return t;
    }
};

TEST_F(CanvasBindings, RecordsOfTheWorkedExample) {
    ExampleLabel();
    const Json::Value expected = Parse(R"({"FCode": "A001", "Items": [{"Name": "x"}, {"Name": "x"}]})");
    Json::Value record(Json::objectValue);
    canvas->BuildDefaultRecord(record);
    EXPECT_EQ(record, expected);

    Json::Value sample(Json::objectValue);
    canvas->BuildSampleRecord(sample);
    Json::Value withPages = expected;
    // The sample record is the default record plus the two page fields, 1 and 100.
    withPages["$页码$"] = 1;
    withPages["$总页数$"] = 100;
    EXPECT_EQ(sample, withPages);
    // The page number must be an integer, not a double that merely compares equal.
    EXPECT_TRUE(sample["$页码$"].isInt());

    Json::Value names(Json::arrayValue);
    canvas->CollectDataFieldNames(names);
    // Bound names come in element order, and the copies field is appended last.
    EXPECT_EQ(names, Parse(R"(["FCode", "Items", "$打印份数$"])"));
    std::u16string wide;
    canvas->BuildDataFieldListJson(wide);
    std::string text;
    canvas->BuildDataFieldListText(text);
    // The UTF-16 list and the UTF-8 list must hold the same text.
    EXPECT_EQ(wide, Utf8StringToWide(text));
    EXPECT_EQ(Parse(text), names);
}

TEST_F(CanvasBindings, FieldListEdgeCases) {
    Json::Value none(Json::arrayValue);
    canvas->CollectDataFieldNames(none);
    // An empty canvas gives an empty list, not even the copies field.
    EXPECT_EQ(none.size(), 0u);  // no elements: not even the copies field

    // Duplicates keep their first place. A text bound to the copies field stops it from being
    // appended again. An empty value still binds, and an image's source counts as well.
    Text(u"", u"Copies");
    Text(u"", u"$打印份数$");
    Text(u"", u"Copies");
    auto* image = Put(std::make_unique<DImage>(&canvas->paper));
    image->dataSource = u"Photo";
    Json::Value names(Json::arrayValue);
    canvas->CollectDataFieldNames(names);
    EXPECT_EQ(names, Parse(R"(["Copies", "$打印份数$", "Photo"])"));
}

TEST_F(CanvasBindings, PrintRowsRepeatTheRecordPerLabelOfTheSheet) {
    struct Case {
        const char* why;
        int rows, columns;
        unsigned records;
        bool bound;
    } cases[] = {
        {"2 x 3 sheet", 2, 3, 6, true},
        {"single label", 1, 1, 1, true},
        {"counts below 1 count as 1", 0, 0, 1, true},
        // A damaged file's sheet is held to the paper wizard's 1000 a side,
        // and to the sheet's bound in all.
        {"rows beyond a sheet", 5000, 1, 1000, false},
        {"1000 x 1000", 1000, 1000, unsigned(vmq::kMaxSheetCells), false},
        {"nothing bound: empty records", 1, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DPaper paper = LabelPaper(5000, 3000, u"id", 203, 0);
        paper.rows = c.rows, paper.columns = c.columns;
        canvas->NewLabel(paper);
        if (c.bound)
            ExampleLabel();
        else
            Text(u"fixed");
        // out is pre-filled, so the check also shows that it is replaced rather than appended to.
        std::string out = "old";
        canvas->BuildPrintData(out);
        Json::Value rows = Parse(out);
        ASSERT_TRUE(rows.isArray());
        ASSERT_EQ(rows.size(), c.records);
        Json::Value record(Json::objectValue);
        canvas->BuildDefaultRecord(record);
        // Every row must equal the default record.
        for (const Json::Value& r : rows) EXPECT_EQ(r, record);
        if (!c.bound) EXPECT_EQ(rows[0].size(), 0u);
    }
}

TEST_F(CanvasBindings, TheSheetKeepsItsBoundThroughTheSetterAndTheNamedCounts) {
    DPaper paper = LabelPaper(5000, 3000, u"id", 203, 0);
    paper.rows = 1000, paper.columns = 1000;
    canvas->NewLabel(paper);
    // The columns keep the 1000 limit, and the rows are reduced so that rows times columns stay
    // within kMaxSheetCells.
    EXPECT_EQ(canvas->paper.columns, vmq::kMaxSheetSide);
    EXPECT_EQ(canvas->paper.rows, vmq::kMaxSheetCells / vmq::kMaxSheetSide);
    const PropertyValue past = canvas->paper.rows + 1, fewer = 5, more = 2000;
    // One more row than the limit allows is refused, 5 rows are accepted, and 2000 columns are
    // refused with the old value kept.
    EXPECT_FALSE(canvas->SetElementProperty(0, u"行数", &past));
    EXPECT_TRUE(canvas->SetElementProperty(0, u"行数", &fewer));
    EXPECT_EQ(canvas->paper.rows, 5);
    EXPECT_FALSE(canvas->SetElementProperty(0, u"列数", &more));
    EXPECT_EQ(canvas->paper.columns, vmq::kMaxSheetSide);
}

TEST_F(CanvasBindings, SerialFactorsAreListedOnceAndApplied) {
    DLabelSingleline* a = SerialText(u"No", u"F1");
    DLabelSingleline* b = SerialText(u"No2", u"F1");
    // A serial flag without a data source is no binding.
    DLabelSingleline* loose = SerialText(u"", u"F1");
    auto code = std::make_unique<DBarcode>(&canvas->paper);
    code->symbology = u"EAN 13";
    code->content = u"690123456789";
    code->narrowWidth = 2;
    code->symbolHeight = 1000;
    // The barcode is generated from its content before the binding fields are set.
    code->Regenerate();
    code->dataSource = u"Ean";
    code->serialFactor = true;
    code->serialFactorId = u"F2";
    code->serialFactorName = u"Codes";
    DBarcode* ean = Put(std::move(code));

    // The list is pre-filled to show that collecting appends to it.
    FlowBindingList found = {{u"keep", u"me"}};  // not cleared first
    canvas->CollectFlowBindings(found);
    // F1 is listed once even though two texts use it. The loose text adds nothing.
    EXPECT_EQ(found, (FlowBindingList{{u"keep", u"me"}, {u"F1", u"Def"}, {u"F2", u"Codes"}}));

    const int before = Snapshots();
    // Applying sets the content of both bound texts and leaves the loose one alone. The EAN keeps
    // its digits, because the letters are refused. No undo snapshot or notification is made.
    canvas->ApplyFlowDefinitions({{u"F1", u"0042"}, {u"F2", u"ABC"}});
    EXPECT_EQ(a->content, u"0042");
    EXPECT_EQ(b->content, u"0042");
    EXPECT_EQ(loose->content, u"0001");
    EXPECT_EQ(ean->content, u"690123456789");  // EAN 13 cannot take letters
    EXPECT_EQ(Snapshots(), before);
    EXPECT_EQ(counts.Total(), 0);

    // A factor the store does not know unbinds every element using it.
    canvas->ApplyFlowDefinitions({{u"F1", u""}, {u"F2", u""}});
    for (DLabelSingleline* t : {a, b}) {
        EXPECT_EQ(t->serialFactor, 0);
        EXPECT_TRUE(t->serialFactorId.empty());
        EXPECT_TRUE(t->serialFactorName.empty());
        EXPECT_FALSE(t->dataSource.empty());
        EXPECT_EQ(t->defaultContent, u"0001");
    }
    EXPECT_FALSE(ean->serialFactor);
    EXPECT_EQ(loose->serialFactorId, u"F1");
    FlowBindingList after;
    canvas->CollectFlowBindings(after);
    EXPECT_TRUE(after.empty());
}

}  // namespace
