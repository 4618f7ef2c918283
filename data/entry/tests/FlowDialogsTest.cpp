/*
 * Tests the serial-number ("流水") controllers without any windows: FlowListController for loading,
 * choosing and deleting; FlowEditController for defaults, checks, preview and save; and
 * FlowDateController for date formats. Local cases use a real SQLite Flow.db through DBFlowHelper,
 * and TempStore::Exec opens a second connection to add a trigger that makes the store's delete
 * fail. Web cases go through DataService to FakeService, with an injected wait function that
 * either runs the task inline or returns false and keeps it. All messages land in a
 * RecordingPrompter for checking.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "data/entry/FlowDialogs.h"
#include "data/entry/tests/FakeDataService.h"
#include "data/entry/tests/RecordingPrompter.h"
#include "data/entry/tests/TempDir.h"

using namespace tarnok;
using namespace datatest;

namespace {

std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }

// A Flow.db of its own in a temporary folder.
struct TempStore {
    TempDir temp;
    const std::filesystem::path path = temp.dir / "Flow.db";
    std::unique_ptr<DBFlowHelper> store;
    TempStore() {
        store = std::make_unique<DBFlowHelper>(Utf8StringToWide(path.string()));
        store->CreateTableIfMissing();
    }
    // Runs raw SQL on a separate connection to the same file. ASSERT inside this void function
    // returns from Exec on failure.
    void Exec(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

}  // namespace

TEST(FlowDialogs, DefinitionLifecycleOnARealStore) {
    TempStore t;
    RecordingPrompter p;
    FlowListController list(true, t.store.get(), nullptr, p);
    list.Load();
    EXPECT_TRUE(list.Rows().empty());

    // New: the defaults of a new definition, then a save.
    FlowEditController create(true, nullptr, t.store.get(), nullptr, p);
    // A new definition starts with format %Y%m%d, index 1, range 1 to 99999, length 5 and step 1.
    EXPECT_EQ(U8(create.Fields().dateFormat), "%Y%m%d");
    EXPECT_EQ(U8(create.Fields().index + u"|" + create.Fields().minimum + u"|" + create.Fields().maximum +
                 u"|" + create.Fields().length + u"|" + create.Fields().step),
              "1|1|99999|5|1");
    create.Fields().name = u"批次";
    create.Fields().prefix = u"P";
    create.Fields().dateOffset = u"-2";
    create.Fields().unitIndex = 2;
    ASSERT_TRUE(create.Save());
    EXPECT_EQ(p.Last(), "message:新建成功！");
    list.Load();
    ASSERT_EQ(list.Rows().size(), 1u);
    const FlowNO saved = list.Rows()[0];
    // A new definition gets a GUID as its id.
    EXPECT_TRUE(IsGuidString(saved.FID));
    // The second argument is the row number shown in cell 0. Cell 4 joins the offset with its
    // unit, so -2 with unitIndex 2 shows "-2 日".
    auto cells = FlowRowTexts(saved, 1);
    EXPECT_EQ(U8(cells[0] + u"|" + cells[1] + u"|" + cells[2] + u"|" + cells[3] + u"|" + cells[4] + u"|" +
                 cells[6] + u"|" + cells[7] + u"|" + cells[8] + u"|" + cells[9] + u"|" + cells[10]),
              "1|批次|P|%Y%m%d|-2 日|1|5|1 - 99999|1|日");

    // Change: the copy keeps its id.
    FlowEditController change(true, &saved, t.store.get(), nullptr, p);
    change.Fields().suffix = u"S";
    // Stepping the length down by 5 from 5 gives 0, which turns the counter off, so the range
    // reads 0 - 0.
    change.StepLength(-5);  // length 0: no counter, range 0 - 0
    ASSERT_TRUE(change.Save());
    EXPECT_EQ(p.Last(), "message:保存成功！");
    list.Load();
    ASSERT_EQ(list.Rows().size(), 1u);
    EXPECT_EQ(list.Rows()[0].FID, saved.FID);
    cells = FlowRowTexts(list.Rows()[0], 1);
    EXPECT_EQ(U8(cells[7] + u"|" + cells[8] + u"|" + cells[11]), "0|0 - 0|S");

    // OK with nothing selected takes the only row; the sample is not committed.
    bool onlyRow = false;
    // With exactly one row and none selected, ChooseRow picks row 0 and reports it through
    // onlyRow.
    ASSERT_EQ(list.ChooseRow(-1, &onlyRow), 0);
    EXPECT_TRUE(onlyRow);
    ASSERT_TRUE(list.Accept(0));
    EXPECT_EQ(list.ChosenId(), saved.FID);
    EXPECT_EQ(list.ChosenName(), u"批次");
    EXPECT_EQ(list.ChosenSample().substr(0, 1), u"P");
    EXPECT_EQ(list.ChosenSample().back(), u'S');
    FlowNO after;
    ASSERT_TRUE(t.store->Get(saved.FID, after));
    // Accept builds the sample but leaves the stored FIndex at 1, so choosing does not advance the
    // counter.
    EXPECT_EQ(after.FIndex, 1);

    // A delete the store refuses shows why and keeps the row.
    t.Exec("CREATE TRIGGER keep BEFORE DELETE ON b_FlowNo BEGIN SELECT RAISE(ABORT, 'row is locked'); END;");
    p.Clear();
    EXPECT_FALSE(list.Delete(0));
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.Text(0), "您确定要删除 批次 ？");
    EXPECT_EQ(p.Text(1).rfind("删除失败！", 0), 0u) << p.Text(1);
    EXPECT_EQ(list.Rows().size(), 1u);
    t.Exec("DROP TRIGGER keep;");
    // No at the question deletes nothing; yes deletes and reloads.
    p.answers = {tarnok::MsgAnswer::No};
    EXPECT_FALSE(list.Delete(0));
    EXPECT_TRUE(list.Delete(0));
    EXPECT_TRUE(list.Rows().empty());

    // With no row and several rows, a choice is asked for.
    EXPECT_EQ(list.ChooseRow(-1), -1);
    EXPECT_EQ(p.Last(), "message:请选中一条记录！");
}

TEST(FlowDialogs, EditorChecks) {
    RecordingPrompter p;
    // Each row holds one edit to a valid set of fields, the message expected (empty when Check
    // must pass) and the control the balloon points at.
    struct Row {
        const char* why;
        void (*edit)(FlowEditFields&);
        const char* shown;
        int control;
    } rows[] = {
        {"empty name", [](FlowEditFields& f) { f.name.clear(); }, "balloon:名称不能为空！", kFlowEditName},
        {"empty current", [](FlowEditFields& f) { f.index.clear(); }, "balloon:当前流水不能为空！",
         kFlowEditIndex},
        {"empty length", [](FlowEditFields& f) { f.length.clear(); }, "balloon:流水长度不能为空！",
         kFlowEditLength},
        {"empty minimum", [](FlowEditFields& f) { f.minimum.clear(); }, "balloon:流水最小值不能为空！",
         kFlowEditMin},
        {"empty maximum", [](FlowEditFields& f) { f.maximum.clear(); }, "balloon:流水最大值不能为空！",
         kFlowEditMax},
        {"maximum of 10^L", [](FlowEditFields& f) { f.maximum = u"100000"; },
         "balloon:流水最小值不能大于100000！", kFlowEditMin},
        {"minimum of 10^L", [](FlowEditFields& f) { f.minimum = u"100000"; },
         "balloon:流水最小值不能大于100000！", kFlowEditMin},
        {"maximum below minimum",
         [](FlowEditFields& f) {
             f.minimum = u"50";
             f.maximum = u"10";
         },
         "balloon:流水最小值不能超过最大值！", kFlowEditMin},
        {"current outside the range",
         [](FlowEditFields& f) {
             f.index = u"100";
             f.maximum = u"99";
         },
         "balloon:当前流水超出范围！", kFlowEditIndex},
        {"no reset period", [](FlowEditFields& f) { f.resetIndex = -1; }, "message:请选择重置周期！", -1},
        {"length 0 skips the range checks",
         [](FlowEditFields& f) {
             f.length = u"0";
             f.index = u"7";
             f.maximum = u"0";
         },
         "", 0},
        {"negative step is accepted", [](FlowEditFields& f) { f.step = u"-3"; }, "", 0},
    };
    for (const Row& r : rows) {
        FlowEditController edit(true, nullptr, nullptr, nullptr, p);
        edit.Fields().name = u"n";
        r.edit(edit.Fields());
        p.Clear();
        // Check returns true exactly when no message is expected; r.shown[0] == 0 tests for the
        // empty string.
        EXPECT_EQ(edit.Check(true), r.shown[0] == 0) << r.why;
        EXPECT_EQ(p.Last(), r.shown) << r.why;
        if (!p.shown.empty()) EXPECT_EQ(p.shown.back().controlId, r.control) << r.why;
    }
    FlowEditController edit(true, nullptr, nullptr, nullptr, p);
    // "预览" skips the name check and shows five numbers without any reset applied.
    std::u16string preview;
    edit.Fields().prefix = u"A-";
    edit.Fields().dateFormat = u"";
    // With an empty date format, each line is the prefix plus the counter from 1 padded to length
    // 5, ending in CRLF.
    ASSERT_TRUE(edit.Preview(preview));
    EXPECT_EQ(U8(preview), "A-00001\r\nA-00002\r\nA-00003\r\nA-00004\r\nA-00005\r\n");
    // The length spin resets the range; the current value stays.
    edit.StepLength(1);
    EXPECT_EQ(U8(edit.Fields().length + u" " + edit.Fields().minimum + u"-" + edit.Fields().maximum),
              "6 1-999999");
    edit.StepLength(9);
    EXPECT_EQ(U8(edit.Fields().length + u" " + edit.Fields().maximum), "9 999999999");
    // A unit typed into the combo is stored as -1 and shown as an empty offset.
    edit.Fields().unitIndex = -1;
    edit.Fields().dateOffset = u"3";
    EXPECT_EQ(FlowRowTexts(edit.Read(), 1)[4], u"");
}

TEST(FlowDialogs, WebModeGoesThroughTheService) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    DataService service;
    service.SetSession(fake.Session());
    RecordingPrompter p;
    std::vector<std::u16string> waits;
    // Records each wait text and runs the task at once, as if the wait dialog finished normally.
    auto wait = [&](const std::u16string& text, const std::function<void()>& task) {
        waits.push_back(text);
        task();
        return true;
    };
    FlowListController list(false, nullptr, &service, p, wait);
    fake.Set("GetFlows", TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":[
        {"FID":"A","FName":"甲","FIndex":3,"FIndexLength":2,"FIndexMin":1,"FIndexMax":99,"FIndexType":2},
        {"FID":7,"FName":"乙","FIndex":"3","FDateOffset":1,"FDateOffsetType":1}]})"));
    list.Load();
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_TRUE(p.shown.empty());
    EXPECT_EQ(U8(FlowRowTexts(list.Rows()[0], 1)[10]), "月");
    // The second row sends FID as a number and FIndex as a string; both are read as empty or 0
    // rather than rejected.
    EXPECT_EQ(list.Rows()[1].FID, u"");  // members of the wrong type read as empty or 0
    EXPECT_EQ(list.Rows()[1].FIndex, 0);
    EXPECT_EQ(U8(FlowRowTexts(list.Rows()[1], 2)[4]), "1 月");

    // A refused load shows the server's message and keeps the rows.
    fake.Set("GetFlows", TlsTestServer::Reply(200, R"({"ret":9,"msg":"会话已过期"})"));
    list.Load();
    EXPECT_EQ(p.Last(), "message:会话已过期");
    EXPECT_EQ(list.Rows().size(), 2u);

    // Delete and save succeed only when the server says so.
    fake.Set("DeleteFlow", TlsTestServer::Reply(200, R"({"ret":1,"msg":"无权删除"})"));
    EXPECT_FALSE(list.Delete(0));
    EXPECT_EQ(p.Last(), "message:无权删除");
    FlowEditController edit(false, &list.Rows()[0], nullptr, &service, p, wait);
    fake.Set("SaveFlow", TlsTestServer::Reply(200, R"({"ret":0,"msg":""})"));
    EXPECT_TRUE(edit.Save());
    EXPECT_EQ(waits.back(), u"正在保存流水因子...");
    auto last = fake.server.Requests().back();
    // The body starts with row A's own FID, so saving an existing web row keeps its id.
    EXPECT_EQ(last.body.rfind("FID=A&FName=%E7%94%B2&", 0), 0u) << last.body;
    EXPECT_EQ(waits.front(), u"正在加载流水因子列表...");

    // Giving up the wait shows nothing and keeps the rows; the call finishing later touches
    // nothing of the dialog's.
    std::function<void()> late;
    // This wait keeps the task and reports it was abandoned, so Load shows nothing and leaves the
    // rows empty.
    FlowListController impatient(false, nullptr, &service, p,
                                 [&](const std::u16string&, const std::function<void()>& t) {
                                     late = t;
                                     return false;
                                 });
    p.Clear();
    impatient.Load();
    EXPECT_TRUE(impatient.Rows().empty());
    EXPECT_TRUE(p.shown.empty());
    ASSERT_TRUE(late);
    // Running the kept task afterwards still leaves this controller's rows untouched.
    late();
    EXPECT_TRUE(impatient.Rows().empty());

    // A reply that is not JSON: both messages, and the list ends empty.
    p.Clear();
    // Starting with three entries shows that a failed read clears the list rather than leaving it
    // as it was.
    std::vector<FlowNO> rows(3);
    ReadFlowListReply("<html>", rows, p);
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.Text(0), "JSON格式不正确！");
    EXPECT_EQ(p.Text(1), "获取流水因子列表失败！");
    EXPECT_TRUE(rows.empty());
}

TEST(FlowDialogs, DateFormatHelper) {
    RecordingPrompter p;
    // A fixed time makes the formatted result the same on every run.
    const time64_t when = 1709647629;  // 2024-03-05 14:07:09 UTC
    FlowDateController dlg(u"", p);
    // An empty format gets a balloon, while malformed specifiers get the date-format message.
    EXPECT_FALSE(dlg.Check(when));
    EXPECT_EQ(p.Last(), "balloon:请输入格式串！");
    for (const char16_t* bad : {u"%Q", u"%Y%", u"%E"}) {
        dlg.Format() = bad;
        EXPECT_FALSE(dlg.Check(when));
        EXPECT_EQ(p.Last(), "message:日期格式不正确！");
    }
    // Literal text passes through untouched, while %a and %B give English weekday and month names.
    dlg.Format() = u"%Y年%m月%d日 %a %B";
    ASSERT_TRUE(dlg.Check(when));
    EXPECT_EQ(U8(dlg.Result()), "2024年03月05日 Tue March");
    // The help lines are separated by CRLF; only the first and last are checked.
    const std::string help = U8(FlowDateController::HelpText());
    EXPECT_EQ(help.substr(0, help.find("\r\n")), "%a —— 星期（缩写英文），如Fri； ");
    EXPECT_EQ(help.substr(help.rfind("\r\n") + 2), "%x —— 月/日/年，%c的前半段");
}
