// The print dialog on the fake host: its set-up from the job and the settings,
// the data commands through a scripted dialog factory, and whole print runs
// started by clicking its print button, to a TCP print peer on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/JsonUtil.h"
#include "platform/dialogs/DialogService.h"
#include "platform/framework/FakeUIHost.h"
#include "printing/CQOVPreviewPro.h"
#include "printing/PrintDialogFactory.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

namespace {

using namespace tarnok;

// Stands in for the dialog's window and records every EndDialog result and every pump length, so
// tests can check when and how the dialog closed and how the run waited.
struct FakeWindow : PreviewWindow {
    void EndDialog(int result) override {
        results.push_back(result);
        // The check needs an attached dialog; it records whether any end call came while a print
        // run was still going, which the Esc test expects never to happen.
        if (dialog) endedWhilePrinting = endedWhilePrinting || dialog->IsPrinting();
    }
    // The run waits through this call; onPump lets a test act mid-run, and returning true lets the
    // run go on.
    bool PumpMessagesFor(unsigned ms) override {
        pumps.push_back(ms);
        return onPump ? onPump(ms) : true;
    }
    CQOVPreviewPro* dialog = nullptr;
    std::vector<int> results;
    std::vector<unsigned> pumps;
    bool endedWhilePrinting = false;
    // When left empty, every pump simply succeeds.
    std::function<bool(unsigned)> onPump;
};

// Answers every dialog as scripted; counts the calls.
struct FakeFactory : PrintDialogFactory {
    bool HasQueryScheme() const override { return true; }
    bool HasDataEntry() const override { return true; }
    bool HasRecordForms() const override { return true; }
    // Every scheme path asked for is kept, so a test can count how often the query offer ran; the
    // rows are overwritten only when the dialog is accepted.
    bool RunQueryScheme(void*, const std::u16string& path, RecordTable& rows) override {
        schemePaths.push_back(path);
        if (accept) rows = answerTable;
        return accept;
    }
    bool RunDataEntry(void*, const std::vector<std::u16string>& fields, std::string& rows) override {
        fieldNames = fields;
        if (accept) rows = answerRows;
        return accept;
    }
    // Every input of the form gets the same fixed value, so an edited record can be recognised
    // afterwards.
    bool RunRecordForm(void*, FormInputMap& inputs) override {
        for (auto& [field, input] : inputs.inputs) input->value = u"edited";
        return accept;
    }
    bool accept = true;
    std::string answerRows;
    RecordTable answerTable;
    std::vector<std::u16string> schemePaths;
    std::vector<std::u16string> fieldNames;
};

// Each test gets a fresh program folder, and the ini is pointed at that folder's settings file
// before any test writes to it.
class PreviewDialogTest : public storetest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ini.SetPath(GetProgramIniPath());
        // Mode 1 is the designer case, where the data-entry button shows; tests that need the
        // command-line preview set mode 0 themselves.
        job.mode = 1;
    }
    void TearDown() override {
        // The dialog is released before the base tear-down, so it is gone before its program
        // folder is torn down.
        dialog.reset();
        ProgramFolderTest::TearDown();
    }
    // A test can call this several times: each call replaces the previous dialog, while the
    // window's records keep piling up across opens.
    void Open(int offerQueryScheme = 0, PrintDialogFactory* factory = nullptr) {
        dialog = std::make_unique<CQOVPreviewPro>(offerQueryScheme, &job);
        window.dialog = dialog.get();
        dialog->SetWindow(&window);
        dialog->SetFactory(factory);
        // Initialisation must succeed even when the label fails to load; the failure then shows in
        // the status line and in the disabled root.
        ASSERT_TRUE(dialog->OnInitDialog(&host));
        // Resizing after initialisation lays out the controls, so ClickControl finds real
        // rectangles.
        host.Resize(1000, 700);
    }
    void NetworkTarget(int port) { runtest::ChooseNetworkTarget(ini, port); }
    // The click goes through the host at the control's centre, so it is hit-tested as a user's
    // click would be; a control spanning x 100 to 200 is clicked at 150.
    void ClickControl(int id) {
        UIControl* c = dialog->FindControl(id);
        ASSERT_NE(nullptr, c);
        const RECT r = c->GetWindowRect();
        host.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    bool Visible(int id) { return dialog->FindControl(id)->IsVisibleInTree(); }
    std::u16string Status() { return dialog->StatusLabel()->GetText(); }
    std::vector<int> Statuses() {
        std::vector<int> out;
        // Gives one status per page item, in page order.
        for (const auto& item : dialog->PageList()->Pages().Items()) out.push_back(item.status);
        return out;
    }
    // Counts the detail rows in the label's log database inside the program folder; the count
    // comes back as text, for example "2" after two pages are sent.
    std::string LogRows() {
        const std::string path = dir_ + "/Files/Logs/" + runtest::kLabelId + ".db";
        const std::string n = Sql(path, "SELECT count(*) FROM b_LogDetail");
        return n;
    }
    // Builds a label with one text field and one Code128 field, both bound to A; input marks the
    // text as a form input, so the edit commands appear.
    static std::vector<uint8_t> LabelBytes(bool input = false) {
        vmq::Image image = runtest::Label();
        runtest::Text(image, "A").formInput = input;
        runtest::Code128(image, "A");  // ZPL carries its value as text
        return runtest::Bytes(image);
    }

    CIniFile ini;
    PrintJob job;
    framework::FakeUIHost host{1000, 700};
    FakeWindow window;
    std::unique_ptr<CQOVPreviewPro> dialog;
};

// The data-entry button depends on the job's mode and on a factory that offers the dialog, not on
// whether the label loaded.
TEST_F(PreviewDialogTest, DataEntryButtonFollowsTheModeAndTheDialogsThatExist) {
    FakeFactory factory;
    struct Case {
        const char* why;
        int mode;
        bool withFactory;
        bool goodLabel;
        bool shown;
    } cases[] = {
        {"command-line preview", 0, true, true, false},
        {"from the designer", 1, true, true, true},
        {"from the designer, also when the label fails", 1, true, false, true},
        {"no data-entry dialog built", 1, false, true, false},
    };
    for (const Case& c : cases) {
        job.mode = c.mode;
        // Three bytes are not a label, which drives the failed-load case.
        job.labelBytes = c.goodLabel ? LabelBytes() : std::vector<uint8_t>{1, 2, 3};
        Open(0, c.withFactory ? &factory : nullptr);
        EXPECT_EQ(c.shown, dialog->FindControl(kIdDataEntry)->IsVisible()) << c.why;
        EXPECT_EQ(c.goodLabel, dialog->Root()->IsEnabled()) << c.why;
        EXPECT_EQ(c.goodLabel ? kLabelLoaded : kLabelLoadFailed, Status()) << c.why;
        // The fake factory reports no target chooser, so the target button stays hidden in all
        // four cases.
        EXPECT_FALSE(Visible(kIdChooseTarget)) << "a factory without the target dialog";
    }
}

// This local factory offers only the target chooser; the chooser is given the current target on
// each call and sets a choice only when accepted.
TEST_F(PreviewDialogTest, TargetButtonRunsTheFactorysTargetDialogAndShowsItsChoice) {
    struct ChooserFactory : PrintDialogFactory {
        bool HasTargetChooser() const override { return true; }
        bool RunTargetChooser(void*, const std::u16string& current, std::u16string& chosen) override {
            shown.push_back(current);
            if (accept) chosen = u"USB1";
            return accept;
        }
        bool accept = false;
        std::vector<std::u16string> shown;
    } factory;
    ini.WriteString(kDefaultSection, u"PrintPort", u"LPT1");
    job.labelBytes = LabelBytes();
    Open(0, &factory);
    ASSERT_TRUE(Visible(kIdChooseTarget));
    // The chooser declines here, so the label keeps the target from the settings.
    ClickControl(kIdChooseTarget);  // cancelled
    EXPECT_EQ(u"LPT1", dialog->TargetLabel()->GetText());
    factory.accept = true;
    ClickControl(kIdChooseTarget);
    EXPECT_EQ(u"USB1", dialog->TargetLabel()->GetText());
    // Both calls were given LPT1: the cancelled call changed nothing, and the second call read the
    // current target before its own choice was applied.
    EXPECT_EQ((std::vector<std::u16string>{u"LPT1", u"LPT1"}), factory.shown);
}

TEST_F(PreviewDialogTest, SettingsFillTheOptions) {
    ini.WriteString(kDefaultSection, u"PrintPort", u"LPT1");
    ini.WriteInt(kDefaultSection, u"PrintInterval", 25);
    ini.WriteInt(kDefaultSection, u"UniqueKey", 1);
    ini.WriteInt(kDefaultSection, u"PrintDefaultValue", 1);
    job.labelBytes = LabelBytes();
    Open();
    EXPECT_EQ(u"LPT1", dialog->TargetLabel()->GetText());
    // The spin box falls back to 1 when the stored interval lies outside its range.
    EXPECT_EQ(1, dialog->IntervalSpin()->GetValue()) << "25 is out of range";
    EXPECT_TRUE(dialog->UniqueKeyBox()->IsChecked());
    // The unique-key box keeps its stored checked state even while it is hidden.
    EXPECT_FALSE(dialog->UniqueKeyBox()->IsVisible()) << "the label has no key field";
    EXPECT_FALSE(dialog->KeyOptionLabel()->IsVisible());
    EXPECT_TRUE(dialog->PageList()->GetPrintDefaultValues());
    EXPECT_EQ(kTotalUnknown, dialog->TotalLabel()->GetText());
    // With no print data loaded, the total reads as unknown and the print button is disabled.
    EXPECT_FALSE(dialog->FindControl(kIdPrint)->IsEnabled()) << "no rows yet";
}

TEST_F(PreviewDialogTest, QuerySchemeOfferReplacesTheJobRowsOnlyWhenAccepted) {
    std::u16string path;
    GetQuerySchemeFilePath(Utf8StringToWide(runtest::kLabelId), path);
    std::filesystem::create_directories(std::filesystem::path(WideStringToUtf8(path)).parent_path());
    // A minimal scheme file is written at the label's scheme path before the dialog opens.
    std::ofstream(WideStringToUtf8(path)) << "[Solution]\n";
    job.labelBytes = LabelBytes();
    job.printData = R"([{"A":"job"}])";
    FakeFactory factory;
    factory.answerTable = RecordTable({"A"});
    for (const char* a : {"q1", "q2", "q3"}) factory.answerTable.AddValue(a);

    // With the offer on and the factory accepting, the three query records become three pages in
    // place of the job's single row.
    Open(1, &factory);
    EXPECT_EQ(1u, factory.schemePaths.size());
    EXPECT_EQ(3u, dialog->PageList()->Pages().ItemCount());
    // The query's records are kept as they came, not as text, and a change of the serial copies
    // loads them again.
    EXPECT_TRUE(dialog->CurrentData().empty());
    ASSERT_NE(nullptr, dialog->CurrentRows());
    EXPECT_EQ(3u, dialog->CurrentRows()->RowCount());
    std::string value;
    ASSERT_TRUE(GetRecordItemText(dialog->PageList()->Pages().Items()[2].Page(), 0, u"A", value));
    EXPECT_EQ("q3", value);
    // Setting serial copies to 2 reloads the three stored records as two pages each: 3 × 2 = 6.
    dialog->SerialCopiesSpin()->SetValue(2);
    dialog->SerialCopiesSpin()->NotifyValueChanged();
    EXPECT_EQ(6u, dialog->PageList()->Pages().ItemCount());
    EXPECT_TRUE(Visible(kIdQueryScheme));

    // The second open has the factory declining, so the dialog falls back to the job's text rows.
    factory.accept = false;
    Open(1, &factory);
    EXPECT_EQ(2u, factory.schemePaths.size());
    EXPECT_EQ(1u, dialog->PageList()->Pages().ItemCount()) << "cancelled: the job's own rows";
    EXPECT_EQ(job.printData, dialog->CurrentData());
    EXPECT_EQ(nullptr, dialog->CurrentRows());

    // Offer 0 skips the query dialog, so the path count stays at 2 from the two earlier opens.
    Open(0, &factory);
    EXPECT_EQ(2u, factory.schemePaths.size()) << "no offer outside the designer's Print command";
    EXPECT_FALSE(Visible(kIdQueryScheme));
}

// The job has two rows and the data-entry answer has three, so replacing the rows shows in the
// page count.
TEST_F(PreviewDialogTest, DataCommandsGoThroughTheFactory) {
    job.labelBytes = LabelBytes(true);
    job.printData = R"([{"A":"1"},{"A":"2"}])";
    FakeFactory factory;
    factory.answerRows = R"([{"A":"x"},{"A":"y"},{"A":"z"}])";
    Open(0, &factory);
    EXPECT_TRUE(Visible(kIdEditAll)) << "the label has form inputs";

    // A double click on the second tile edits its record through the single-record form.
    UIBasePrint* list = dialog->PageList();
    const RECT r = list->GetWindowRect();
    // Tile 1 is the second page; the offsets of 50 and 20 pixels put the point inside that tile
    // rather than on its edge.
    host.DoubleClick(r.left + 50, r.top + list->TileOrigin(1).y + 20);
    std::string value;
    ASSERT_TRUE(GetRecordItemText(list->Pages().Items()[1].Page(), 0, u"A", value));
    EXPECT_EQ("edited", value);
    ASSERT_TRUE(GetRecordItemText(list->Pages().Items()[0].Page(), 0, u"A", value));
    EXPECT_EQ("1", value);

    // The print-data dialog gets the bound fields; its rows replace every page.
    ClickControl(kIdDataEntry);
    // The label binds A twice, once through the text and once through the barcode, and both names
    // are passed on.
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"A"}), factory.fieldNames)
        << "text and barcode, duplicates kept";
    EXPECT_EQ(3u, list->Pages().ItemCount());

    // A cancelled one changes nothing.
    factory.accept = false;
    // This empty answer would clear the pages if it were applied; the page count stays at three.
    factory.answerRows = "[]";
    ClickControl(kIdDataEntry);
    EXPECT_EQ(3u, list->Pages().ItemCount());
}

TEST_F(PreviewDialogTest, OptionsChangeTheTilesAndTheSerialCopiesReload) {
    job.labelBytes = LabelBytes();
    // The first record carries its own print-copies member of 2, which the copies spin must not
    // overwrite.
    job.printData = R"([{"A":"1","$打印份数$":2},{"A":"2"}])";
    Open();
    dialog->CopiesSpin()->SetValue(3);
    dialog->CopiesSpin()->NotifyValueChanged();
    EXPECT_EQ(3, dialog->PageList()->GetCopies());
    EXPECT_EQ(2, GetRecordCopies(dialog->PageList()->Pages().Items()[0].Page())) << "records unchanged";

    // A page is marked printed by hand to check that the reload resets it.
    dialog->PageList()->Pages().Items()[0].status = PrintItem::kPrinted;
    dialog->SerialCopiesSpin()->SetValue(3);
    dialog->SerialCopiesSpin()->NotifyValueChanged();
    // Two records × 3 serial copies = 6 pages.
    EXPECT_EQ(6u, dialog->PageList()->Pages().ItemCount());
    EXPECT_EQ(std::vector<int>(6, PrintItem::kNew), Statuses()) << "every page is new again";
}

// The target is the local peer's port, so the two rows arrive as two jobs on the peer.
TEST_F(PreviewDialogTest, PrintButtonRunsTheWholeRunToATcpPeer) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    job.labelBytes = LabelBytes();
    job.printData = R"([{"A":"one"},{"A":"two"}])";
    Open();
    ASSERT_TRUE(dialog->FindControl(kIdPrint)->IsEnabled());
    std::vector<bool> enabledDuringPumps;
    // Samples the root's enabled state at each pump, that is, while the run is waiting.
    window.onPump = [&](unsigned) {
        enabledDuringPumps.push_back(dialog->Root()->IsEnabled());
        return true;
    };

    ClickControl(kIdPrint);
    EXPECT_EQ(u"打印完成！总计：2 成功：2 失败：0", Status());
    ASSERT_EQ(2u, peer.Jobs().size());
    EXPECT_NE(std::string::npos, peer.Jobs()[1].data.find("two"));
    EXPECT_EQ((std::vector<int>{PrintItem::kPrinted, PrintItem::kPrinted}), Statuses());
    EXPECT_EQ("2", LogRows());
    // Each page is followed by a 0 ms pump and a 1000 ms interval pump, so two pages give 0, 1000,
    // 0, 1000.
    EXPECT_EQ((std::vector<unsigned>{0, 1000, 0, 1000}), window.pumps) << "interval 1 s from the spin box";
    EXPECT_EQ(std::vector<bool>(4, false), enabledDuringPumps) << "the tree is disabled while printing";
    EXPECT_TRUE(dialog->Root()->IsEnabled());
    // Without AutoClose in the settings, the window is not ended after the run.
    EXPECT_TRUE(window.results.empty()) << "auto close is off";
}

TEST_F(PreviewDialogTest, AutoCloseEndsTheDialogAfterTheRun) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    // AutoClose 1 ends the dialog with OK once the run finishes.
    ini.WriteInt(kDefaultSection, u"AutoClose", 1);
    job.labelBytes = LabelBytes();
    job.printData = R"([{"A":"one"}])";
    Open();
    ClickControl(kIdPrint);
    EXPECT_EQ(std::vector<int>{kDialogOk}, window.results);
}

TEST_F(PreviewDialogTest, EscMidRunStopsAfterTheCurrentPageWithItsLogRow) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    job.labelBytes = LabelBytes();
    job.printData = R"([{"A":"one"},{"A":"two"},{"A":"three"}])";
    Open();
    // Esc arrives during the interval after the first page.
    bool pressed = false;
    // The first pump of nonzero length is the interval after page one; the 0 ms pump before it is
    // skipped, so the close request lands between the first and second pages.
    window.onPump = [&](unsigned ms) {
        if (ms > 0 && !pressed) {
            pressed = true;
            dialog->RequestClose();
            EXPECT_TRUE(window.results.empty()) << "never hidden while printing goes on";
        }
        return true;
    };
    ClickControl(kIdPrint);
    EXPECT_EQ(1u, peer.Jobs().size());
    // The second and third pages stay new because the stop takes effect between pages.
    EXPECT_EQ((std::vector<int>{PrintItem::kPrinted, PrintItem::kNew, PrintItem::kNew}), Statuses());
    EXPECT_EQ("1", LogRows()) << "the page that was sent is logged";
    EXPECT_EQ(PrintRunResult::End::Stopped, dialog->LastRun().end);
    EXPECT_EQ(u"打印完成！总计：3 成功：1 失败：2", Status())
        << "pages never sent are not counted as printed";
    // The close request is honoured after the run stops, ending the dialog once with cancel.
    EXPECT_EQ(std::vector<int>{kDialogCancel}, window.results);
    EXPECT_FALSE(window.endedWhilePrinting);
}

TEST_F(PreviewDialogTest, FailuresBeyondTheStatusLineReachTheDialogService) {
    // A FILE target whose folder is gone: the PDF cannot be written.
    PortSection s;
    s.sectionName = u"FILE";
    s.type = PortType::FILE;
    // The path points at a folder that is never created inside the program folder.
    s.path = Utf8StringToWide(dir_ + "/gone");
    ASSERT_TRUE(WritePortSection(ini, s));
    ASSERT_TRUE(ChooseTarget(ini, s.sectionName, s.type));
    job.labelBytes = LabelBytes();
    job.printData = R"([{"A":"one"}])";
    ScriptedDialogService dialogs;
    Open();
    // The service is attached after Open and before the click, so the failure during the run
    // reaches it.
    dialog->SetDialogService(&dialogs);
    ClickControl(kIdPrint);
    EXPECT_EQ(u"打印完成！总计：1 成功：0 失败：1", Status());
    // The same message is kept in the dialog's list and is also shown through the service.
    EXPECT_EQ(std::vector<std::u16string>{u"保存PDF文件失败！"}, dialog->Messages());
    EXPECT_EQ(u"保存PDF文件失败！", dialogs.Last());
}

// With no run going, both the close button and a close request end the dialog at once with cancel.
TEST_F(PreviewDialogTest, CloseButtonAndEscWithoutARunCloseAtOnce) {
    job.labelBytes = LabelBytes();
    Open();
    ClickControl(kIdClose);
    dialog->RequestClose();
    EXPECT_EQ((std::vector<int>{kDialogCancel, kDialogCancel}), window.results);
}

}  // namespace
