// The print-log viewer over a real label library folder and real log files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/JsonUtil.h"
#include "platform/dialogs/DialogService.h"
#include "platform/win/Files.h"
#include "printing/LogViewer.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/PrintRun.h"
#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace {

using namespace tarnok;
using storetest::At;
namespace fs = std::filesystem;

class LogViewerTest : public storetest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        labels_ = dir_ + "/Files/UserLabels";
        fs::create_directories(labels_ + "/Cat");
        fs::create_directories(labels_ + "/Empty/Deeper");
        labelPath_ = labels_ + "/Cat/box.vmq";
        // A label whose key field is K, printed to a TCP print peer: the rows below are what
        // the print run logs.
        runtest::KeyText(label_, "K");
        runtest::Text(label_, "name", 700);
        const auto bytes = runtest::Bytes(label_);
        ASSERT_TRUE(win::WriteFileAtomic(labelPath_, bytes.data(), bytes.size()));
        CIniFile ini(GetProgramIniPath());
        runtest::ChooseNetworkTarget(ini, peer_.port());
    }
    // Prints the records (a JSON array) at that moment; each becomes one log row.
    void Print(time64_t when, const std::string& records) {
        SetNow(when);
        HeadlessPrintHost host;
        PrintPageList pages{&host};
        const auto bytes = runtest::Bytes(label_);
        ASSERT_EQ(0, pages.LoadLabel(bytes.data(), bytes.size()));
        ASSERT_EQ(0, pages.ParsePrintData(records.data(), static_cast<int>(records.size())));
        PrintRunOptions options;
        options.interval = 0;
        PrintRun run(pages, host);
        const PrintRunResult r = run.Run(options);
        ASSERT_EQ(r.failed, 0) << WideStringToUtf8(r.message);
    }
    std::string LogPath() const { return dir_ + "/Files/Logs/" + runtest::kLabelId + ".db"; }
    CLogLocalDlg Viewer() {
        CLogLocalDlg dlg(ui_, Utf8StringToWide(labels_), Utf8StringToWide(dir_ + "/prog.ini"),
                         [this](PrintJob& job) { jobs_.push_back(job); });
        dlg.FillLabelTree();
        return dlg;
    }
    int LabelItem(const CLogLocalDlg& dlg) {
        for (size_t i = 0; i < dlg.tree.size(); ++i)
            if (dlg.tree[i].isLabel) return static_cast<int>(i);
        return -1;
    }
    static std::vector<std::u16string> Column(const CLogDlg& dlg, int c) {
        std::vector<std::u16string> out;
        for (const auto& row : dlg.FillList()) out.push_back(row[c]);
        return out;
    }

    std::string labels_, labelPath_;
    vmq::Image label_ = runtest::Label();
    runtest::PrintPeer peer_;
    ScriptedDialogService ui_;
    std::vector<PrintJob> jobs_;
};

TEST_F(LogViewerTest, TreeShowsCategoriesWithLabelsAndOnlyALabelQueries) {
    CLogLocalDlg dlg = Viewer();
    ASSERT_EQ(dlg.tree.size(), 3u);  // the empty category is hidden
    EXPECT_EQ(dlg.tree[0].text, u"我的标签");
    EXPECT_EQ(dlg.tree[1].text, u"Cat");
    EXPECT_EQ(dlg.tree[2].text, u"box");
    EXPECT_EQ(dlg.tree[2].parent, 1);
    EXPECT_FALSE(dlg.OnLabelSelected(1));
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_FALSE(dlg.OnQuery());
    EXPECT_EQ(ui_.Last(), u"请选择一张标签！");

    dlg.selectedItem = 2;
    fs::remove(labelPath_);
    EXPECT_FALSE(dlg.OnQuery());
    EXPECT_EQ(ui_.Last(), u"标签文件不存在！");
}

TEST_F(LogViewerTest, QueryTakesWholeDaysAndFiltersByKeyOrRecordText) {
    Print(At(2024, 3, 4, 23, 59, 59), R"([{"K":"A0","name":"early"}])");
    Print(At(2024, 3, 5, 0, 0, 0), R"([{"K":"A1","name":"apple","$打印份数$":"2"}])");
    Print(At(2024, 3, 5, 23, 59, 59), R"([{"K":"B2","name":"pear"}])");
    Print(At(2024, 3, 6, 0, 0, 0), R"([{"K":"A3","name":"late"}])");
    CLogLocalDlg dlg = Viewer();
    dlg.startDate = dlg.endDate = At(2024, 3, 5, 15);
    ASSERT_TRUE(dlg.OnLabelSelected(LabelItem(dlg)));
    EXPECT_EQ(dlg.QueriedLabelId(), Utf8StringToWide(runtest::kLabelId));
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"A1", u"B2"}));
    EXPECT_EQ(Column(dlg, 0)[0], u"2024-03-05 00:00:00");
    EXPECT_EQ(Column(dlg, 1)[0], u"2");

    dlg.fieldIndex = 1;
    dlg.keyword = u"pea";
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"B2"}));
    dlg.fieldIndex = 0;
    dlg.keyword = u"a";  // LIKE ignores ASCII case
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"A1"}));

    dlg.startDate = At(2024, 3, 6);
    EXPECT_FALSE(dlg.OnQuery());
    EXPECT_EQ(ui_.Last(), u"开始日期不能大于截止日期！");
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"A1"}));  // the list keeps what it showed
}

// Records are logged as UTF-8 JSON, and a log written before, with every non-ASCII
// character escaped, is rewritten when it is opened: a search for Chinese text finds
// both, and the list shows the text, not escape codes.
TEST_F(LogViewerTest, ChineseRecordTextIsFoundInNewRowsAndInRowsEscapedByOlderVersions) {
    Print(At(2024, 3, 5, 9), R"([{"K":"新","name":"螺丝 M3"}])");
    Print(At(2024, 3, 5, 10), R"([{"K":"旧","name":"螺母","path":"C:\\u87ba"}])");
    EXPECT_NE(Sql(LogPath(), "SELECT FData FROM b_LogDetail WHERE FKey='新'").find("\"name\" : \"螺丝 M3\""),
              std::string::npos);
    // The second row as an older version wrote it; a typed backslash before "u" is no escape.
    Sql(LogPath(),
        "UPDATE b_LogDetail SET FData=replace(FData,'螺母','\\u87ba\\u6bcd') WHERE FKey='旧';"
        "PRAGMA user_version=0");
    ASSERT_NE(Sql(LogPath(), "SELECT FData FROM b_LogDetail WHERE FKey='旧'").find("\\u87ba\\u6bcd"),
              std::string::npos);

    CLogLocalDlg dlg = Viewer();
    dlg.startDate = dlg.endDate = At(2024, 3, 5);
    dlg.fieldIndex = 1;
    dlg.keyword = u"螺";
    dlg.selectedItem = LabelItem(dlg);
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"新", u"旧"}));
    const std::u16string old = Column(dlg, 3)[1];
    EXPECT_NE(old.find(u"\"螺母\""), std::u16string::npos) << WideStringToUtf8(old);
    EXPECT_NE(old.find(u"C:\\\\u87ba"), std::u16string::npos) << WideStringToUtf8(old);
    dlg.keyword = u"螺母";
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"旧"}));
    EXPECT_EQ(Sql(LogPath(), "PRAGMA user_version"), "1");
}

TEST_F(LogViewerTest, SelectedRowsFollowTheShownOrderAndSkipTextsThatAreNotJson) {
    Print(At(2024, 3, 5, 9), R"([{"K":"K1","n":"1"}])");
    Print(At(2024, 3, 5, 10), R"([{"K":"K2","n":"2"}])");
    Print(At(2024, 3, 5, 11), R"([{"K":"K3","n":"3"}])");
    // A row damaged on disk is skipped.
    Sql(LogPath(), "UPDATE b_LogDetail SET FData='not json' WHERE FKey='K2'");
    CLogLocalDlg dlg = Viewer();
    dlg.startDate = dlg.endDate = At(2024, 3, 5);
    ASSERT_TRUE(dlg.OnLabelSelected(LabelItem(dlg)));
    std::string json;
    EXPECT_FALSE(dlg.SelectedRowsAsJson({}, json));
    EXPECT_EQ(ui_.Last(), u"请至少选中一条日志！");

    EXPECT_FALSE(dlg.SortAscending());
    ASSERT_TRUE(dlg.SortDescending());
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::u16string>{u"K3", u"K2", u"K1"}));
    ASSERT_TRUE(dlg.SelectedRowsAsJson({2, 0, 1}, json));
    Json::Value array;
    ASSERT_TRUE(ParseJson(json, array));
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0]["n"].asString(), "3");
    EXPECT_EQ(array[1]["n"].asString(), "1");

    ASSERT_TRUE(dlg.SelectedRowsAsJson({1}, json));  // only the bad one: an empty array
    ASSERT_TRUE(ParseJson(json, array));
    EXPECT_TRUE(array.isArray() && array.empty());
}

TEST_F(LogViewerTest, ReprintWithRepeatedKeysBarredAsksOnceAndMarksTheJob) {
    Print(At(2024, 3, 5, 9), R"([{"K":"K1","n":"1"},{"K":"K2","n":"2"}])");
    std::ofstream(dir_ + "/prog.ini") << "[DEFAULT]\nUniqueKey=1\n";
    CLogLocalDlg dlg = Viewer();
    dlg.startDate = dlg.endDate = At(2024, 3, 5);
    ASSERT_TRUE(dlg.OnLabelSelected(LabelItem(dlg)));

    ui_.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(dlg.OnReprint({0, 1}));
    EXPECT_TRUE(jobs_.empty());
    ASSERT_TRUE(dlg.OnReprint({0, 1}));
    EXPECT_EQ(ui_.shown.size(), 2u);  // one question per reprint
    EXPECT_EQ(ui_.Last(), kReprintLoggedQuestion);
    ASSERT_EQ(jobs_.size(), 1u);
    const PrintJob& job = jobs_[0];
    EXPECT_TRUE(job.reprint);
    EXPECT_TRUE(job.fromPrintLog);
    EXPECT_EQ(job.mode, 1);
    EXPECT_EQ(job.labelKey, Utf8StringToWide(runtest::kLabelId));
    EXPECT_EQ(job.labelBytes, runtest::Bytes(label_));
    Json::Value rows;
    ASSERT_TRUE(ParseJson(job.printData, rows));
    EXPECT_EQ(rows.size(), 2u);

    std::ofstream(dir_ + "/prog.ini") << "[DEFAULT]\nUniqueKey=0\n";
    ASSERT_TRUE(dlg.OnReprint({1}));
    EXPECT_EQ(ui_.shown.size(), 2u);  // nothing asked
    EXPECT_FALSE(jobs_.back().reprint);
    EXPECT_TRUE(jobs_.back().fromPrintLog) << "unconfirmed, but a reprint all the same";

    fs::remove(labelPath_);
    EXPECT_FALSE(dlg.OnReprint({1}));
    EXPECT_EQ(ui_.Last(), u"标签读取失败！");
}

TEST_F(LogViewerTest, ClearAsksAndEmptiesTheQueriedLabelsLog) {
    Print(At(2024, 3, 5, 9), R"([{"K":"K1","n":"1"}])");
    CLogLocalDlg dlg = Viewer();
    dlg.startDate = dlg.endDate = At(2024, 3, 5);
    ui_.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(dlg.OnClearLog());  // nothing queried yet: nothing happens
    ASSERT_TRUE(dlg.OnLabelSelected(LabelItem(dlg)));
    ui_.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(dlg.OnClearLog());
    EXPECT_EQ(ui_.Last(), u"日志清空后不可恢复，是否继续？");
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_EQ(dlg.FillList().size(), 1u);
    ASSERT_TRUE(dlg.OnClearLog());
    EXPECT_TRUE(dlg.FillList().empty());
    ASSERT_TRUE(dlg.OnQuery());
    EXPECT_TRUE(dlg.FillList().empty());
}

TEST_F(LogViewerTest, DetailListsStringMembersOnTheTextTab) {
    struct Row {
        const char* json;
        const char16_t* text;
        const char* why;
    } rows[] = {
        {R"({"b":"2","a":"1","n":3})", u"a: 1\r\nb: 2\r\n", "string members by name; others left out"},
        {R"([{"a":"1"}])", u"", "a sheet of records is an array"},
        {"{broken", u"", "not JSON"},
    };
    for (const auto& r : rows) {
        CLogDetailDlg detail(r.json);
        EXPECT_EQ(detail.TextOfTab(0), r.text) << r.why;
        EXPECT_EQ(detail.TextOfTab(1), Utf8StringToWide(r.json)) << r.why;
    }
}

}  // namespace
