/*
 * Tests the data-field picker controller, which puts the label's own fields on a first "默认" tab
 * and adds one tab for each local JSON catalogue file or web field group. The local test fills a
 * temporary folder with valid, malformed and non-matching files, then drives DataItemController
 * through Open, Fill, Search and Ok. The web test does the same against canned service replies and
 * also calls ReadDataFieldReply directly on a table of replies it must refuse. A RecordingPrompter
 * keeps every message, so each case checks what a user would have been shown.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/entry/DataItemDialog.h"
#include "data/entry/tests/FakeDataService.h"
#include "data/entry/tests/RecordingPrompter.h"
#include "data/entry/tests/TempDir.h"

using namespace tarnok;
using namespace datatest;
namespace fs = std::filesystem;

namespace {

std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }

// A fresh list is built for each picker because DataFieldList holds unique_ptrs, which cannot be
// copied.
DataFieldList LabelFields() {
    DataFieldList fields;
    fields.push_back(std::make_unique<DataField>(DataField{u"品名", u"name"}));
    fields.push_back(std::make_unique<DataField>(DataField{u"条码", u"code"}));
    return fields;
}

// Joins row names with commas, so one assertion compares the whole list in order; an empty list
// gives "".
std::string Names(const std::vector<DataItemController::Row>& rows) {
    std::string s;
    for (const auto& r : rows) s += (s.empty() ? "" : ",") + U8(r.name);
    return s;
}

}  // namespace

TEST(DataItemDialog, LocalCatalogueFiles) {
    TempDir t;
    // Only Barcode, FCode and Zeta are valid here: an empty name, a missing desc, a numeric name
    // and a bare string are all dropped, while an unknown extra key is ignored.
    t.Write("a.b.json",
            R"([{"name":"FCode","desc":"编码"},{"name":"Barcode","desc":"Code 128"},{"name":"","desc":"x"},
                          {"name":"NoDesc"},{"name":5,"desc":"n"},"text",{"name":"Zeta","desc":"末","extra":1}])");
    // The upper-case extension still forms a tab, while skipped.json holds no valid entry and
    // forms none; broken JSON, a top-level object, a .txt file and a directory named .json form
    // none either.
    t.Write("UPPER.JSON", R"([{"name":"Up","desc":"u"}])");
    t.Write("skipped.json", R"([{"name":"","desc":"x"},{"desc":"y"}])");
    t.Write("broken.json", R"([{"name":)");
    t.Write("object.json", R"({"name":"a","desc":"b"})");
    t.Write("notes.txt", R"([{"name":"N","desc":"n"}])");
    fs::create_directory(t.dir / "folder.json");
    // Directory order decides the order of the file groups.
    std::vector<std::string> expected = {"默认"};
    // The expected tab order is read with readdir because the controller keeps directory order
    // rather than sorting. Dropping the last five characters turns "a.b.json" into "a.b", so only
    // the final extension is removed.
    DIR* d = opendir(t.dir.c_str());
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "a.b.json" || n == "UPPER.JSON") expected.push_back(n.substr(0, n.size() - 5));
    }
    closedir(d);

    RecordingPrompter p;
    DataFieldList label = LabelFields();
    DataItemController picker(true, &label, u"条码", t.dir.string(), nullptr, p);
    picker.Open();
    std::vector<std::string> tabs;
    for (const auto& s : picker.TabTexts()) tabs.push_back(U8(s));
    EXPECT_EQ(tabs, expected);
    EXPECT_EQ(Names(picker.Rows()), "品名,条码");
    EXPECT_EQ(picker.CurrentTab(), 0);
    // Broken and empty files are skipped without any message.
    EXPECT_TRUE(p.shown.empty());

    // Tab 0 is always the label's own tab, so the a.b tab is at 1 or 2, depending on where the
    // directory listing put it.
    const int ab = expected[1] == "a.b" ? 1 : 2;
    picker.Fill(ab);
    EXPECT_EQ(Names(picker.Rows()), "Barcode,FCode,Zeta");  // sorted by name; invalid entries skipped
    picker.searchText = u"Code";  // in the name of one, the description of the other
    picker.Search();
    EXPECT_EQ(Names(picker.Rows()), "Barcode,FCode");
    picker.searchText = u"fcode";  // case-sensitive
    picker.Search();
    EXPECT_EQ(Names(picker.Rows()), "");
    picker.searchText = u"末";  // descriptions are searched too
    picker.Search();
    EXPECT_EQ(Names(picker.Rows()), "Zeta");

    // OK needs a row; cancel keeps the name the wizard passed.
    EXPECT_FALSE(picker.Ok(-1));
    EXPECT_EQ(p.Last(), "message:请选择一个字段！");
    EXPECT_EQ(picker.ChosenName(), u"条码");
    // The index counts rows after the search: after the "末" filter only Zeta remains, so row 0 is
    // Zeta, not Barcode.
    ASSERT_TRUE(picker.Ok(0));
    EXPECT_EQ(picker.ChosenName(), u"Zeta");
    // The label's own array is never changed.
    EXPECT_EQ(label.size(), 2u);

    // No label fields and no folder: one empty tab "默认".
    DataItemController empty(true, nullptr, u"", (t.dir / "missing").string(), nullptr, p);
    empty.Open();
    EXPECT_EQ(empty.TabTexts(), std::vector<std::u16string>{u"默认"});
    EXPECT_TRUE(empty.Rows().empty());
}

TEST(DataItemDialog, WebCatalogue) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    DataService service;
    service.SetSession(fake.Session());
    RecordingPrompter p;
    DataFieldList label = LabelFields();
    fake.Set("GetDataFields", TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":[
        {"FName":"商品","FFields":[{"FName":"SKU","FDesc":"货号"},{"FName":"Price","FDesc":3},{"FDesc":"none"}]},
        {"FName":"空","FFields":[]}]})"));
    // Web mode (false) with no folder: tabs come from the service reply in reply order, and a
    // group with no fields still gets a tab.
    DataItemController picker(false, &label, u"", "", &service, p);
    picker.Open();
    EXPECT_EQ(picker.TabTexts(), (std::vector<std::u16string>{u"默认", u"商品", u"空"}));
    picker.Fill(1);
    ASSERT_EQ(picker.Rows().size(), 2u);
    // Of the three entries, the one without FName is dropped and Price keeps an empty description
    // because its FDesc is a number. Sorting by name puts Price before SKU.
    EXPECT_EQ(U8(picker.Rows()[0].name + u"|" + picker.Rows()[0].description), "Price|");
    EXPECT_TRUE(p.shown.empty());

    // Replies the picker refuses.
    const struct {
        const char* reply;
        const char* shown;
        size_t groups;
    } rows[] = {
        {"", "message:获取数据字段列表失败！", 0},
        {"[1]", "message:JSON格式不正确！", 0},
        {R"({"ret":1,"msg":"未授权"})", "message:未授权", 0},
        {R"({"ret":"0","msg":"x"})", "message:x", 0},
        {R"({"ret":"0"})", "message:获取数据字段列表失败！", 0},
        {R"({"ret":0,"data":[{"FName":"A","FFields":[]},7,{"FName":"B"}]})", "message:JSON解析异常！", 1},
        {R"({"ret":0,"data":[{"FName":"A","FFields":[{"FName":"x"},"y"]}]})", "message:JSON解析异常！", 1},
    };
    for (const auto& r : rows) {
        DataFieldGroupList groups;
        // Clearing first makes Last() reflect only this reply.
        p.Clear();
        ReadDataFieldReply(r.reply, groups, p);
        EXPECT_EQ(p.Last(), r.shown) << r.reply;
        EXPECT_EQ(groups.size(), r.groups) << r.reply;
    }
    // A refused call: the service's message, and only the label's group.
    fake.Set("GetDataFields", TlsTestServer::Reply(200, R"({"ret":4,"msg":"请先登录！"})"));
    p.Clear();
    // Opening again rebuilds the tabs, so the web groups from the earlier Open are gone.
    picker.Open();
    EXPECT_EQ(p.Last(), "message:请先登录！");
    EXPECT_EQ(picker.TabTexts(), std::vector<std::u16string>{u"默认"});
}
