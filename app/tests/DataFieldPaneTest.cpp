// The data-field pane's logic over a real document: rows from the label's
// bindings (kind, icon, name, mapped field, options), the choices written back
// to the document, the data set chosen and forgotten through the pane, double
// clicks that select elements, and the sample-data text byte for byte.
#include <memory>

#include "app/ClientDoc.h"
#include "app/DataFieldPane.h"
#include "app/tests/AppFixture.h"
#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DImage.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "core/ImageHelpers.h"
#include "editors/EditorDialogFactory.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/Pickers.h"
#include "platform/dialogs/DialogService.h"

using namespace apptest;

namespace {

// The frame's side of the refresh: the document hands its data set to the pane.
struct PaneFrame : FrameSink {
    DataFieldPaneController* pane = nullptr;
    int refreshes = 0;
    void RefreshDataFieldPane(const std::u16string& name,
                              const std::map<std::u16string, std::u16string>& mapping,
                              const std::map<std::u16string, int>& types) override {
        ++refreshes;
        pane->Refill(name, mapping, types);
    }
};

class DataFieldPaneTest : public AppTest {
protected:
    PaneFrame paneFrame;
    DataFieldPaneController pane{&folders};
    std::unique_ptr<CQOVProDoc> doc;
    std::vector<std::u16string> shownSamples;

    void SetUp() override {
        AppTest::SetUp();
        paneFrame.pane = &pane;
        doc = std::make_unique<CQOVProDoc>(ShellContext{&folders, &dialogs, &paneFrame, &clock, &printOpen});
        ASSERT_TRUE(doc->OnNewDocument());
        pane.GetHooks().activeDocument = [this]() -> CQOVClientDoc* { return doc.get(); };
        pane.GetHooks().showSampleData = [this](const std::u16string& text) { shownSamples.push_back(text); };
        dialogs.dataSetName = u"产品";
        dialogs.dataSetTypes = {{u"编号", 3}, {u"名称", 202}};
    }

    template <typename T>
    T* Put(const char16_t* field) {
        auto e = std::make_unique<T>(&doc->canvas.paper);
        e->dataSource = field;
        T* raw = e.get();
        doc->canvas.elements[raw->id] = std::move(e);
        return raw;
    }
    // The document's own listener, as after an edit.
    void Edited() { doc->OnDataSourceChanged(&doc->canvas); }
};

TEST_F(DataFieldPaneTest, RowsFollowTheBindingsAndChoicesGoBackToTheDocument) {
    // A label without bound elements: no rows, but the data set's name.
    ASSERT_TRUE(pane.ChooseDataSet());
    EXPECT_EQ(pane.DataSetName(), u"产品");
    EXPECT_TRUE(pane.Rows().empty());

    // One bound element of each kind in id order; unbound elements give no row.
    const int text = Put<tarnok::DLabelSingleline>(u"品名")->id;
    const int image = Put<tarnok::DImage>(u"图片")->id;
    Put<tarnok::DLabelSingleline>(u"");
    const int code = Put<tarnok::DBarcode>(u"条码")->id;
    const int code2 = Put<tarnok::DBarcode2D>(u"二维码")->id;
    const int grid = Put<tarnok::DGrid>(u"明细")->id;
    auto box =
        std::make_unique<tarnok::DBox>(&doc->canvas.paper, tarnok::POINT{0, 0}, tarnok::POINT{100, 100});
    doc->canvas.elements[box->id] = std::move(box);
    Edited();

    struct Expected {
        int id, kind;
        const char16_t* name;
        unsigned icon;
    };
    const Expected expected[] = {
        {text, 1, u"品名", 486},    {image, 2, u"图片", 484}, {code, 3, u"条码", 483},
        {code2, 4, u"二维码", 485}, {grid, 5, u"明细", 487},
    };
    // Options: the empty entry, then the data set's fields in the map's order.
    const std::vector<std::u16string> options{u"", u"名称", u"编号"};
    ASSERT_EQ(pane.Rows().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const DataFieldRow& row = pane.Rows()[i];
        EXPECT_EQ(row.elementId, expected[i].id) << i;
        EXPECT_EQ(row.kind, expected[i].kind) << i;
        EXPECT_EQ(row.name, expected[i].name) << i;
        EXPECT_EQ(row.icon, expected[i].icon) << i;
        EXPECT_EQ(row.value, u"") << i;
        EXPECT_EQ(row.options, options) << i;
    }

    // A choice maps the row's name at once; the empty entry maps it to the empty text.
    EXPECT_TRUE(pane.ChooseField(0, u"编号"));
    EXPECT_EQ(doc->fieldMapping.at(u"品名"), u"编号");
    EXPECT_EQ(pane.Rows()[0].value, u"编号");
    EXPECT_TRUE(pane.ChooseField(2, u"名称"));
    EXPECT_TRUE(pane.ChooseField(2, u""));
    ASSERT_EQ(doc->fieldMapping.count(u"条码"), 1u);
    EXPECT_EQ(doc->fieldMapping.at(u"条码"), u"");
    // Neither a field the data set lacks nor a row outside the list changes anything.
    EXPECT_FALSE(pane.ChooseField(1, u"重量"));
    EXPECT_FALSE(pane.ChooseField(5, u"名称"));
    EXPECT_FALSE(pane.ChooseField(-1, u"名称"));
    EXPECT_EQ(doc->fieldMapping.size(), 2u);
    EXPECT_EQ(pane.Rows()[1].value, u"");

    // The next refresh shows the document's mapping.
    Edited();
    EXPECT_EQ(pane.Rows()[0].value, u"编号");
    EXPECT_EQ(pane.Rows()[2].value, u"");

    // Forgetting the data set (140): a row per binding, no value, only the empty option.
    pane.ClearDataSet();
    EXPECT_EQ(doc->dataSetName, u"");
    EXPECT_TRUE(doc->fieldMapping.empty());
    EXPECT_EQ(pane.DataSetName(), u"");
    ASSERT_EQ(pane.Rows().size(), std::size(expected));
    for (const DataFieldRow& row : pane.Rows()) {
        EXPECT_EQ(row.value, u"");
        EXPECT_EQ(row.options, std::vector<std::u16string>{u""});
    }

    // A cancelled data-set list changes nothing.
    dialogs.dataSetOk = false;
    const int before = paneFrame.refreshes;
    EXPECT_FALSE(pane.ChooseDataSet());
    EXPECT_EQ(paneFrame.refreshes, before);
}

// The data set's fields are what the 1-D, 2-D and text wizards' data-field
// picker offers as the label's own fields, from the moment the set is chosen
// until it is forgotten.
TEST_F(DataFieldPaneTest, TheWizardsPickerOffersTheChosenDataSetsFields) {
    tarnok::ScriptedDialogService messages;
    editors::EditorDialogFactory factory{&messages};
    doc->canvas.SetDialogFactory(&factory);
    std::vector<editors::DataFieldRequest> requests;
    const editors::DataFieldPicker previous =
        editors::SetDataFieldPicker([&](const editors::DataFieldRequest& r, std::u16string&) {
            requests.push_back(r);
            return false;
        });
    namespace ids = editors::ids;
    struct Case {
        const char* wizard;
        int bindCheck;
        std::function<bool()> create;
    };
    const Case cases[] = {
        {"barcode", ids::kDataSourceCheck,
         [&] {
             return doc->canvas.NewBarcode({500, 500});
         }},
        {"2-D code", ids::kDataSourceCheck,
         [&] {
             return doc->canvas.NewBarcode2D({500, 500});
         }},
        {"text", ids::kDataSourceCheckAlt,
         [&] {
             return doc->canvas.NewText(false, {500, 500});
         }},
    };
    // Opens the wizard, ticks the binding, presses the picker button and
    // cancels; returns the names the picker was offered.
    auto offered = [&](const Case& c) {
        requests.clear();
        editors::ScopedModalRunner runner(editors::MemoryRunner({[&](editors::MemoryDialogHost& h) {
            h.Click(c.bindCheck);
            h.Click(ids::kPickDataField);
            EXPECT_TRUE(h.Misuses().empty()) << c.wizard;
            h.PressCancel();
        }}));
        EXPECT_FALSE(c.create()) << c.wizard;
        std::vector<std::u16string> names;
        if (requests.size() == 1)
            for (const auto& f : requests[0].fields) names.push_back(f.name);
        else
            ADD_FAILURE() << c.wizard << ": picker ran " << requests.size() << " times";
        return names;
    };

    dialogs.dataSetTypes = {{u"code", 3}, {u"name", 202}};
    ASSERT_TRUE(pane.ChooseDataSet());
    for (const Case& c : cases)
        EXPECT_EQ(offered(c), (std::vector<std::u16string>{u"code", u"name"})) << c.wizard;
    // The pane's options are the same fields.
    Put<tarnok::DBarcode>(u"条码");
    Edited();
    ASSERT_EQ(pane.Rows().size(), 1u);
    EXPECT_EQ(pane.Rows()[0].options, (std::vector<std::u16string>{u"", u"code", u"name"}));

    // Another data set replaces them; forgetting it leaves nothing to offer.
    dialogs.dataSetTypes = {{u"sku", 3}};
    ASSERT_TRUE(pane.ChooseDataSet());
    EXPECT_EQ(offered(cases[0]), std::vector<std::u16string>{u"sku"});
    pane.ClearDataSet();
    EXPECT_TRUE(offered(cases[2]).empty());
    editors::SetDataFieldPicker(previous);
    doc->canvas.SetDialogFactory(nullptr);
}

// The mapping is saved with the label: closing after only mapping fields must ask.
TEST_F(DataFieldPaneTest, AChosenFieldMarksTheLabelChangedUntilSaved) {
    Put<tarnok::DLabelSingleline>(u"品名");
    Edited();
    doc->canvas.MarkSaved();
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(pane.ChooseDataSet());
    EXPECT_TRUE(doc->IsModified());
    dialogs.saveLabel.push_back({Under("Files/UserLabels"), Under("Files/UserLabels/a.vmq"), u"a"});
    ASSERT_EQ(doc->Save(), 1);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(pane.ChooseField(0, u"编号"));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->Save(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(pane.ChooseField(0, u"编号"));  // the same choice again changes nothing
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DataFieldPaneTest, DoubleClickSelectsTheRowsElementOnly) {
    auto* first = Put<tarnok::DLabelSingleline>(u"品名");
    auto* second = Put<tarnok::DBarcode>(u"条码");
    Edited();
    ASSERT_EQ(pane.Rows().size(), 2u);

    EXPECT_TRUE(pane.DoubleClick(1));
    EXPECT_EQ(doc->canvas.FirstSelected(), second);
    EXPECT_EQ(doc->selectionCounts.selected, 1);

    // The element went away after the rows were built: the selection stays.
    const int goneId = first->id;
    doc->canvas.elements.erase(goneId);
    EXPECT_TRUE(pane.DoubleClick(0));
    EXPECT_EQ(doc->canvas.FirstSelected(), second);

    EXPECT_FALSE(pane.DoubleClick(2));
    // No label open: nothing is asked of a document.
    pane.GetHooks().activeDocument = [] { return static_cast<CQOVClientDoc*>(nullptr); };
    EXPECT_FALSE(pane.CanChooseDataSet());
    EXPECT_FALSE(pane.DoubleClick(1));
    EXPECT_FALSE(pane.ChooseField(1, u""));
    EXPECT_FALSE(pane.ChooseDataSet());
    pane.ClearDataSet();
    pane.Clear();
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_EQ(pane.DataSetName(), u"");
}

TEST_F(DataFieldPaneTest, SampleDataShowsTheRowsInTheStyledForm) {
    pane.ShowSampleData();
    Put<tarnok::DLabelSingleline>(u"品名");
    Put<tarnok::DBarcode>(u"数量");
    Put<tarnok::DBarcode2D>(u"品名");
    Edited();
    pane.ShowSampleData();
    ASSERT_EQ(shownSamples.size(), 2u);
    EXPECT_EQ(shownSamples[0], u"{}\n");
    // Members in the JSON library's key order; a name met twice keeps its later position.
    EXPECT_EQ(shownSamples[1], u"{\n   \"品名\" : \"示例数据 3\",\n   \"数量\" : \"示例数据 2\"\n}\n");
}

TEST(DataFieldSample, NamesAreWrittenAsJsonStrings) {
    struct Case {
        std::vector<std::u16string> names;
        const char16_t* text;
        const char* why;
    };
    const Case cases[] = {
        {{}, u"{}\n", "no rows: the styled empty object"},
        {{u"b", u"a"},
         u"{\n   \"a\" : \"示例数据 2\",\n   \"b\" : \"示例数据 1\"\n}\n",
         "key order, not row order"},
        {{u"say \"hi\"\\"},
         u"{\n   \"say \\\"hi\\\"\\\\\" : \"示例数据 1\"\n}\n",
         "quotes and backslashes escaped"},
        {{std::u16string(u"a\0b", 3)},
         u"{\n   \"a\\u0000b\" : \"示例数据 1\"\n}\n",
         "a NUL keeps the name whole"},
    };
    for (const Case& c : cases) EXPECT_EQ(datafield::SampleDataText(c.names), c.text) << c.why;
}

TEST(DataFieldIcons, EveryKindHasItsOwnSixteenPixelPicture) {
    for (int kind = 1; kind <= 5; ++kind) {
        const unsigned id = datafield::KindIconResource(kind);
        std::unique_ptr<Gdiplus::Bitmap> icon(tarnok::LoadPngResource(id));
        ASSERT_NE(icon, nullptr) << kind;
        EXPECT_EQ(icon->GetWidth(), 16u) << kind;
        EXPECT_EQ(icon->GetHeight(), 16u) << kind;
    }
    EXPECT_EQ(datafield::KindIconResource(0), 0u);
    EXPECT_EQ(datafield::KindIconResource(6), 0u);
    std::unique_ptr<Gdiplus::Bitmap> strip(tarnok::LoadPngResource(datafield::kToolBarImage));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetWidth(), 2u * datafield::kToolImageWidth);
    EXPECT_EQ(strip->GetHeight(), static_cast<unsigned>(datafield::kToolImageHeight));
}

}  // namespace
