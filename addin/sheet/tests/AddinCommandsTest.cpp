/*
 * Tests CQOVProAddinCtrl over a SnapshotSheet, with ScriptedDialogService answering its questions
 * and RecordingWindows standing in for the print host, the template dialog and the designer. The
 * fixture makes a temporary folder holding a label file and a settings file whose label path
 * points at it, plus a small sheet. A table of cases checks, for PrintLine and PrintPage, every
 * message shown in order and the single print job, if any. Further tests cover a template chosen
 * through the dialog, a null sheet, PrintConfig writing the field names into row 1, and
 * PrintRowsJson's exact output.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "addin/sheet/AddinCommands.h"
#include "core/TextHelpers.h"
#include "platform/win/IniEngine.h"
#include "printing/PrintJob.h"

namespace fs = std::filesystem;
using addin::CQOVProAddinCtrl;
using addin::SnapshotSheet;
using tarnok::MsgAnswer;

namespace {

// The host's windows: records the jobs handed to the print host and answers
// the template dialog from a script.
struct RecordingWindows : addin::AddinWindows {
    // Each job given to RunPreview, in order; the tests expect at most one.
    std::vector<tarnok::PrintJob> jobs;
    int templateDialogs = 0, designers = 0;
    // False makes the template dialog count as cancelled, with nothing stored and choice not
    // copied out.
    bool templateOk = false;
    addin::TemplateChoice choice;
    void RunPreview(const tarnok::PrintJob& job) override { jobs.push_back(job); }
    bool RunTemplateDialog(const std::string&, const std::string& settingsPath,
                           addin::TemplateChoice& out) override {
        ++templateDialogs;
        if (!templateOk) return false;
        // Stores the chosen path under kLabelPathKey in the settings file before returning. A
        // later Connect reads it back from there, as the second test checks.
        win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, choice.path,
                                      settingsPath);
        out = choice;
        return true;
    }
    void RunDesigner() override { ++designers; }
};

class AddinCommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and different tests from sharing a
        // folder; remove_all clears anything left by an earlier run.
        dir = fs::temp_directory_path() / ("addin-commands-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Every member is reset because the table test calls SetUp again for each case. Otherwise
        // jobs, shown messages and a deleted label file would carry over from the case before.
        sheet = SnapshotSheet();
        dialogs = tarnok::ScriptedDialogService();
        windows = RecordingWindows();
        labelPath = (dir / "label.vmq").string();
        settingsPath = (dir / "tarnokAddin.so.ini").string();
        // Not a real label: the print cases check that these exact bytes reach the job.
        std::ofstream(labelPath, std::ios::binary) << "VMQ-template-bytes";
        win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, labelPath, settingsPath);
        // A1 "FCode", B1 empty, C1 "FName": only FCode is a header. Row 4 is empty, row 5 is not.
        sheet.snapshot().columnCount = 16384;
        sheet.snapshot().rowCount = 1048576;
        // Row 2 is active, so PrintLine prints C001 under the only header, FCode.
        sheet.snapshot().activeRow = 2;
        sheet.SetRow(1, {u"FCode", u"", u"FName"});
        sheet.SetRow(2, {u"C001", u"b2", u"c2"});
        // Row 4 is never set, so PrintPage stops there and prints rows 2 and 3 only; row 5 is not
        // reached. Row 6 has values only in the header-less columns B and C.
        sheet.SetRow(3, {u"C002"});
        sheet.SetRow(5, {u"C005"});
        sheet.SetRow(6, {u"", u"b6", u"c6"});
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string labelPath, settingsPath;
    SnapshotSheet sheet;
    tarnok::ScriptedDialogService dialogs;
    RecordingWindows windows;
};

// Comparing parsed values ignores spacing, and JsonCpp objects compare without regard to key
// order.
Json::Value ParseJson(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

struct CommandCase {
    const char* name;
    std::function<void(SnapshotSheet&, AddinCommandsTest*)> arrange;
    // A pointer to the command member; the loop calls it through ctrl.*command.
    void (CQOVProAddinCtrl::*command)();
    // The scripted answers to the questions shown, consumed in order.
    std::vector<MsgAnswer> answers;
    std::vector<std::u16string> messages;  // every text shown, in order
    const char* printed;                   // the print rows handed to the print host; null: nothing
};

}  // namespace

TEST_F(AddinCommandsTest, ChecksMessagesAndPrintedRowsInOrder) {
    // The default arrangement: the fixture's sheet as set up.
    auto none = [](SnapshotSheet&, AddinCommandsTest*) {};
    const CommandCase cases[] = {
        {"the active row under the one header",
         none,
         &CQOVProAddinCtrl::PrintLine,
         {},
         {},
         R"([{"FCode":"C001"}])"},
        {"every row up to the first empty one",
         none,
         &CQOVProAddinCtrl::PrintPage,
         {},
         {},
         R"([{"FCode":"C001"},{"FCode":"C002"}])"},
        {"row 1 is the header row",
         [](SnapshotSheet& s, auto) { s.snapshot().activeRow = 1; },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kHeaderRow},
         nullptr},
        {"no active cell",
         [](SnapshotSheet& s, auto) { s.snapshot().activeRow = 0; },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kNoActiveCell},
         nullptr},
        {"values only under header-less columns",
         [](SnapshotSheet& s, auto) { s.snapshot().activeRow = 6; },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kRowEmpty},
         nullptr},
        {"an empty active row",
         [](SnapshotSheet& s, auto) { s.snapshot().activeRow = 4; },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kRowEmpty},
         nullptr},
        {"a chart sheet (line)",
         [](SnapshotSheet& s, auto) { s.snapshot().isWorksheet = false; },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kNotWorksheet},
         nullptr},
        {"a chart sheet (page)",
         [](SnapshotSheet& s, auto) { s.snapshot().isWorksheet = false; },
         &CQOVProAddinCtrl::PrintPage,
         {},
         {addin::kNotWorksheet},
         nullptr},
        {"A1 empty (line)",
         [](SnapshotSheet& s, auto) {
             // With A1 empty, FName in B1 still gives no headers by this expectation.
             s.SetRow(1, {u"", u"FName"});
         },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kNoHeaders},
         nullptr},
        {"A1 empty (page)",
         [](SnapshotSheet& s, auto) { s.SetRow(1, {}); },
         &CQOVProAddinCtrl::PrintPage,
         {},
         {addin::kNoHeaders},
         nullptr},
        {"row 2 empty",
         [](SnapshotSheet& s, auto) {
             // Row 2's only header column, A, is empty, so PrintPage has no rows even though B2
             // holds a value.
             s.SetRow(2, {u"", u"only-b"});
         },
         &CQOVProAddinCtrl::PrintPage,
         {},
         {addin::kPageEmpty},
         nullptr},
        {"template missing: the template dialog opens, nothing printed",
         [](SnapshotSheet&, AddinCommandsTest* t) {
             // With the label gone, the click opens the dialog and shows kNoTemplate. Nothing is
             // printed on this click, even though the dialog succeeds.
             std::filesystem::remove(t->labelPath);
             t->windows.templateOk = true;
             t->windows.choice.path = t->settingsPath;  // any existing file
         },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::kNoTemplate},
         nullptr},
        {"template of length 0",
         [](SnapshotSheet&, AddinCommandsTest* t) { std::ofstream(t->labelPath, std::ios::trunc); },
         &CQOVProAddinCtrl::PrintPage,
         {},
         {addin::kTemplateEmpty},
         nullptr},
        {"an error cell under a header is named",
         [](SnapshotSheet& s, auto) { s.SetError(3, 1, u"#N/A"); },
         &CQOVProAddinCtrl::PrintPage,
         {},
         {addin::ErrorCellMessage(3, 1, u"#N/A")},
         nullptr},
        {"an error cell under no header is not read",
         [](SnapshotSheet& s, auto) { s.SetError(2, 2, u"#DIV/0!"); },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {},
         R"([{"FCode":"C001"}])"},
        {"an error header",
         [](SnapshotSheet& s, auto) { s.SetError(1, 1, u"#REF!"); },
         &CQOVProAddinCtrl::PrintLine,
         {},
         {addin::ErrorCellMessage(1, 1, u"#REF!")},
         nullptr},
        {"duplicate headers: the right-hand value, once accepted",
         [](SnapshotSheet& s, auto) {
             // FCode heads both A and C. After a Yes, the right-hand value "right" wins and FName
             // keeps "n".
             s.SetRow(1, {u"FCode", u"FName", u"FCode"});
             s.SetRow(2, {u"left", u"n", u"right"});
         },
         &CQOVProAddinCtrl::PrintLine,
         {MsgAnswer::Yes},
         {addin::DuplicateHeaderMessage(u"FCode")},
         R"([{"FCode":"right","FName":"n"}])"},
        {"duplicate headers refused",
         [](SnapshotSheet& s, auto) {
             // Answering No to the duplicate question stops PrintPage before anything is printed.
             s.SetRow(1, {u"FCode", u"FCode"});
         },
         &CQOVProAddinCtrl::PrintPage,
         {MsgAnswer::No},
         {addin::DuplicateHeaderMessage(u"FCode")},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework ran SetUp once before this body; each case reruns it for a fresh
        // state. TearDown runs only once, at the end.
        SetUp();
        c.arrange(sheet, this);
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        CQOVProAddinCtrl ctrl(&sheet, dialogs, windows);
        // The temporary folder serves as the add-in folder.
        ctrl.Connect(dir.string(), settingsPath);
        (ctrl.*c.command)();
        std::vector<std::u16string> shown;
        // Only each message's text is compared, in the order shown.
        for (const auto& s : dialogs.shown) shown.push_back(s.text);
        EXPECT_EQ(shown, c.messages);
        if (!c.printed) {
            EXPECT_TRUE(windows.jobs.empty());
            continue;
        }
        // An ASSERT failure here ends the whole test, so later cases do not run.
        ASSERT_EQ(windows.jobs.size(), 1u);
        const tarnok::PrintJob& job = windows.jobs[0];
        EXPECT_EQ(ParseJson(job.printData), ParseJson(c.printed));
        EXPECT_EQ(std::string(job.labelBytes.begin(), job.labelBytes.end()), "VMQ-template-bytes");
        // The job's key is the label path converted to UTF-16.
        EXPECT_EQ(job.labelKey, tarnok::Utf8StringToWide(labelPath));
    }
}

TEST_F(AddinCommandsTest, ChoosingTheTemplateFromTheMissingTemplatePathPrintsOnlyOnTheNextClick) {
    fs::remove(labelPath);
    const std::string chosen = (dir / "chosen.vmq").string();
    std::ofstream(chosen, std::ios::binary) << "chosen";
    windows.templateOk = true;
    windows.choice.path = chosen;
    CQOVProAddinCtrl ctrl(&sheet, dialogs, windows);
    ctrl.Connect(dir.string(), settingsPath);
    // The first click only opens the dialog: the new path is taken on, and nothing is printed.
    ctrl.PrintLine();
    EXPECT_EQ(windows.templateDialogs, 1);
    EXPECT_TRUE(windows.jobs.empty());
    EXPECT_EQ(ctrl.labelPath(), chosen);
    // The second click prints from the chosen file, whose bytes are "chosen".
    ctrl.PrintLine();
    ASSERT_EQ(windows.jobs.size(), 1u);
    EXPECT_EQ(std::string(windows.jobs[0].labelBytes.begin(), windows.jobs[0].labelBytes.end()), "chosen");
    // A fresh connection reads the choice back from the settings file.
    CQOVProAddinCtrl again(&sheet, dialogs, windows);
    again.Connect(dir.string(), settingsPath);
    EXPECT_EQ(again.labelPath(), chosen);
}

TEST_F(AddinCommandsTest, WithoutASpreadsheetNothingHappens) {
    windows.templateOk = true;
    // A null sheet: the three sheet commands show nothing, print nothing and do not even open the
    // template dialog.
    CQOVProAddinCtrl ctrl(nullptr, dialogs, windows);
    ctrl.Connect(dir.string(), settingsPath);
    ctrl.PrintLine();
    ctrl.PrintPage();
    ctrl.PrintConfig();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(windows.jobs.empty());
    EXPECT_EQ(windows.templateDialogs, 0);
    // The designer needs no sheet.
    ctrl.DesignLabel();
    EXPECT_EQ(windows.designers, 1);
}

TEST_F(AddinCommandsTest, PrintConfigWritesTheFieldNamesIntoRowOne) {
    struct Case {
        const char* name;
        bool ticked;
        bool worksheet;
        std::vector<std::u16string> row1;  // before
        std::vector<MsgAnswer> answers;
        size_t questions;
        std::map<int, std::u16string> written;
    };
    // The copies field comes last, as ReadTemplateFieldNames would add it.
    const std::vector<std::u16string> names = {u"FCode", u"FName", u"$打印份数$"};
    const std::map<int, std::u16string> all = {{1, u"FCode"}, {2, u"FName"}, {3, u"$打印份数$"}};
    const Case cases[] = {
        {"an empty row 1", true, true, {}, {}, 0, all},
        {"row 1 holding the same names is not asked about", true, true, {u"FCode", u"FName"}, {}, 0, all},
        {"other texts: asked, overwritten", true, true, {u"FCode", u"Price"}, {MsgAnswer::Yes}, 1, all},
        {"other texts: asked, kept", true, true, {u"Old"}, {MsgAnswer::No}, 1, {}},
        {"box not ticked", false, true, {}, {}, 0, {}},
        {"not a worksheet", true, false, {}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotSheet s;
        s.snapshot().isWorksheet = c.worksheet;
        s.SetRow(1, c.row1);
        tarnok::ScriptedDialogService d;
        d.answers.assign(c.answers.begin(), c.answers.end());
        RecordingWindows w;
        w.templateOk = true;
        // Each case has the dialog succeed with the fixture's label, the box state under test and
        // the three names.
        w.choice = {labelPath, c.ticked, names};
        CQOVProAddinCtrl ctrl(&s, d, w);
        ctrl.Connect(dir.string(), settingsPath);
        ctrl.PrintConfig();
        EXPECT_EQ(ctrl.labelPath(), labelPath);
        EXPECT_EQ(d.shown.size(), c.questions);
        if (c.questions) EXPECT_EQ(d.shown[0].text, addin::kOverwriteHeaderRow);
        // headerWrites holds exactly what the answer would send back in "row1"; when nothing is
        // written it stays empty.
        EXPECT_EQ(s.headerWrites(), c.written);
    }
    // Cells of row 1 beyond the names keep their content.
    SnapshotSheet s;
    // D1 is past the three names, so only columns 1 to 3 are written. This controller is never
    // connected.
    s.SetRow(1, {u"", u"", u"", u"D1 stays"});
    RecordingWindows w;
    w.templateOk = true;
    w.choice = {labelPath, true, names};
    CQOVProAddinCtrl ctrl(&s, dialogs, w);
    ctrl.PrintConfig();
    EXPECT_EQ(s.Cell(1, 3).text, u"$打印份数$");
    EXPECT_EQ(s.Cell(1, 4).text, u"D1 stays");
}

// The expected text follows JsonCpp's styled writer: three-space indents and " : " between key and
// value. Keys come in byte order, so "FCode" comes before "品名". The later FCode column wins in
// both rows: "B" in the first, "" over "12.5" in the second.
TEST(PrintRowsJsonTest, StyledTextWithTheLaterDuplicateWinning) {
    const std::string json =
        addin::PrintRowsJson({u"FCode", u"品名", u"FCode"}, {{u"A", u"螺丝", u"B"}, {u"12.5", u"", u""}});
    EXPECT_EQ(json,
              "[\n"
              "   {\n"
              "      \"FCode\" : \"B\",\n"
              "      \"品名\" : \"螺丝\"\n"
              "   },\n"
              "   {\n"
              "      \"FCode\" : \"\",\n"
              "      \"品名\" : \"\"\n"
              "   }\n"
              "]\n");
}
