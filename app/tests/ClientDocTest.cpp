// The label document: new labels, open and save byte for byte, first save into
// the library, Save As, automatic saving on a fake clock, the close prompt,
// printing, the query-scheme binding and renames in the library.
#include <filesystem>
#include <fstream>

#include "app/ClientDoc.h"
#include "app/tests/AppFixture.h"
#include "core/DText.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"
#include "printing/DBFlowHelper.h"
#include "printing/FlowNO.h"
#include "printing/ProgramIni.h"

using namespace apptest;
using tarnok::AutoSaveMinutes;
using tarnok::AutoSaveOn;
using tarnok::DBFlowHelper;
using tarnok::GetQuerySchemeFilePath;
using tarnok::PrintJob;
using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

namespace {

// The return value of ReadWholeFile is ignored here; tests compare the vector it filled.
std::vector<uint8_t> Bytes(const std::u16string& path) {
    std::vector<uint8_t> out;
    win::ReadWholeFile(WideStringToUtf8(path), out);
    return out;
}

// EXPECT_TRUE marks the test failed but does not stop it, so a lookup that fails still returns
// whatever path holds.
std::u16string SchemePath(const std::u16string& labelId) {
    std::u16string path;
    EXPECT_TRUE(GetQuerySchemeFilePath(labelId, path));
    return path;
}

// Compares the INI file as raw UTF-8 text, so key order and the section text are checked exactly.
std::string Text(const std::u16string& path) {
    auto b = Bytes(path);
    return std::string(b.begin(), b.end());
}

class DocTest : public AppTest {
protected:
    // NewLabelCounter, AutoSaveOn and AutoSaveMinutes are shared between tests and reset here.
    // Without the reset, the "(2)" title would depend on test order, and the AutoSaveOn = 0 set by
    // one test would carry into the next.
    void SetUp() override {
        AppTest::SetUp();
        CQOVClientDoc::NewLabelCounter = 0;
        AutoSaveOn = 1;
        AutoSaveMinutes = 5;
    }
    // OnNewDocument runs the recording paper wizard, which by default hands back its 6000 by 4000
    // paper with a fresh id.
    std::unique_ptr<CQOVProDoc> NewDoc() {
        auto doc = std::make_unique<CQOVProDoc>(Context());
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // One recorded edit (the label's width in whole millimetres).
    static void Edit(CQOVClientDoc& doc, int mm) {
        tarnok::PropertyValue v = static_cast<float>(mm);
        // Element id 0 addresses the paper. Its width in millimetres shows up as hundredths, so
        // Edit(doc, 20) gives labelWidth 2000 and Edit(doc, 33) gives 3300.
        ASSERT_TRUE(doc.canvas.SetElementProperty(0, u"宽度", &v));
    }
    // Saves a new document into the library as category/name.vmq.
    std::u16string FirstSave(CQOVProDoc& doc, const std::string& category, const std::string& name) {
        SaveLabelChoice c;
        c.categoryFolder = Under("Files/UserLabels/" + category);
        c.filePath = c.categoryFolder + u"/" + Utf8StringToWide(name) + u".vmq";
        c.name = Utf8StringToWide(name);
        // Queues exactly one answer for the save-label dialog. Save consumes it and creates the
        // category folder, even a nested one such as "类别/子类".
        dialogs.saveLabel.push_back(c);
        EXPECT_EQ(doc.Save(), 1);
        return c.filePath;
    }
};

TEST_F(DocTest, NewLabelsAreNumberedAndACancelledWizardUsesNoNumber) {
    auto first = NewDoc();
    EXPECT_EQ(first->labelTitle, u"新建标签");
    EXPECT_TRUE(first->canvas.IsVisible());
    dialogs.paperWizardOk = false;
    CQOVProDoc cancelled(Context());
    // A cancelled wizard makes OnNewDocument fail without taking a number. The next new label is
    // therefore the second one, "(2)", counting from the reset in SetUp.
    EXPECT_FALSE(cancelled.OnNewDocument());
    dialogs.paperWizardOk = true;
    EXPECT_EQ(NewDoc()->labelTitle, u"新建标签 (2)");
}

TEST_F(DocTest, FirstSaveMakesTheCategoryGivesANewIdAndTheFileReadsBackByteForByte) {
    auto doc = NewDoc();
    const std::u16string oldId = doc->canvas.paper.id;
    Edit(*doc, 20);
    std::u16string path = FirstSave(*doc, "类别/子类", "标签一");

    // The first save into the library replaces the paper id given by the wizard with a new GUID.
    EXPECT_NE(doc->canvas.paper.id, oldId);
    EXPECT_TRUE(tarnok::IsGuidString(doc->canvas.paper.id));
    EXPECT_EQ(doc->canvas.filePath, path);
    EXPECT_EQ(doc->openedPath, path);
    EXPECT_EQ(doc->title, u"标签一");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame.myLabelsRefreshed, 1);
    // Status pane 2 shows the time from FakeClock.LocalTime, always 09:08:07, ahead of the
    // message.
    EXPECT_EQ(frame.panes[2], u"[09:08:07] 保存成功！");
    ASSERT_EQ(frame.recent.size(), 1u);
    EXPECT_EQ(frame.recent[0], path);

    // Open it again: the same label, and an unchanged save writes the same bytes.
    const auto saved = Bytes(path);
    CQOVProDoc again(Context());
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.labelTitle, u"标签一");
    EXPECT_EQ(again.canvas.filePath, path);  // inside the library: saved in place
    EXPECT_EQ(again.canvas.paper.id, doc->canvas.paper.id);
    EXPECT_EQ(again.canvas.paper.labelWidth, 2000);
    std::vector<uint8_t> reencoded;
    // Decoding the saved file and encoding it again must give the same bytes. That makes the
    // in-place save below byte-identical.
    ASSERT_TRUE(tarnok::EncodeVMQ(again.canvas.paper, again.canvas.elements, reencoded));
    EXPECT_EQ(reencoded, saved);
    ASSERT_EQ(again.Save(), 1);
    EXPECT_EQ(Bytes(path), saved);
    // The reopened label already has a library path, so its save ran no save-label dialog and the
    // count stays at the first save's one.
    EXPECT_EQ(dialogs.saveLabelRuns, 1);
}

TEST_F(DocTest, ALabelFromOutsideTheLibraryIsSavedAsANewLibraryCopy) {
    auto doc = NewDoc();
    std::u16string inside = FirstSave(*doc, "A", "x");
    std::u16string outside = Under("elsewhere.vmq");
    std::filesystem::copy_file(WideStringToUtf8(inside), WideStringToUtf8(outside));

    CQOVProDoc opened(Context());
    // Opened from outside the library, the label has an empty canvas.filePath. Its title comes
    // from the file name without extension, and saving goes through the save-label dialog again.
    ASSERT_TRUE(opened.OnOpenDocument(outside));
    EXPECT_TRUE(opened.canvas.filePath.empty());
    EXPECT_EQ(opened.labelTitle, u"elsewhere");
    std::u16string copy = FirstSave(opened, "B", "y");
    // The library copy gets an id of its own, not the id shared by both files on disk.
    EXPECT_NE(opened.canvas.paper.id, doc->canvas.paper.id);
    EXPECT_EQ(Bytes(outside), Bytes(inside));  // the outside file is left alone
    EXPECT_TRUE(win::FileExists(WideStringToUtf8(copy)));
}

TEST_F(DocTest, FailuresShowTheirTextAndKeepTheLabelUnsaved) {
    auto doc = NewDoc();
    Edit(*doc, 30);
    // Cancelled save-label dialog.
    EXPECT_EQ(doc->Save(), 0);
    // A category folder that cannot be made (a file stands in the way).
    std::ofstream(root.str() + "/blocker") << "x";
    dialogs.saveLabel.push_back({Under("blocker/cat"), Under("blocker/cat/a.vmq"), u"a"});
    EXPECT_EQ(doc->Save(), 0);
    EXPECT_EQ(dialogs.messages.back(), u"保存失败：创建类别路径不存在！");
    // A path that cannot be written (a folder of that name).
    std::filesystem::create_directories(root.str() + "/Files/UserLabels/c/a.vmq/inside");
    dialogs.saveLabel.push_back({Under("Files/UserLabels/c"), Under("Files/UserLabels/c/a.vmq"), u"a"});
    EXPECT_EQ(doc->Save(), 0);
    EXPECT_EQ(dialogs.messages.back(), u"保存失败：写入文件出错！");
    // After all three failures, the label keeps its changes and still has no library path.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->canvas.filePath.empty());
    // An unreadable file.
    CQOVProDoc missing(Context());
    EXPECT_FALSE(missing.OnOpenDocument(Under("none.vmq")));
    EXPECT_EQ(dialogs.messages.back(), u"标签读取失败");
}

TEST_F(DocTest, SaveAsWritesACopyWithItsOwnIdAndChangesNothingInTheDocument) {
    auto doc = NewDoc();
    std::u16string path = FirstSave(*doc, "A", "orig");
    doc->dataSetName = u"客户";
    doc->SetFieldMapping(u"文本1", u"名称");
    // The binding is written now under the original id, before Save As takes a copy.
    ASSERT_EQ(doc->SaveQueryScheme(), 1);
    Edit(*doc, 25);
    const std::u16string id = doc->canvas.paper.id;

    std::u16string copyPath = Under("copy.vmq");
    dialogs.savePaths.push_back(copyPath);
    doc->OnSaveAs();
    ASSERT_EQ(dialogs.saveSpecs.size(), 1u);
    // The save dialog offers the document title with ".vmq" and asks before overwriting.
    EXPECT_EQ(dialogs.saveSpecs[0].fileName, u"orig.vmq");
    EXPECT_EQ(dialogs.saveSpecs[0].filter, u"乔码森文件 (*.vmq)|*.vmq||");
    EXPECT_TRUE(dialogs.saveSpecs[0].overwritePrompt);

    std::u16string copyId;
    ASSERT_TRUE(tarnok::ReadLabelIdFromFile(WideStringToUtf8(copyPath), copyId));
    EXPECT_NE(copyId, id);
    // Save As leaves the document as it was: same id, path, title and unsaved state.
    EXPECT_EQ(doc->canvas.paper.id, id);
    EXPECT_EQ(doc->canvas.filePath, path);
    EXPECT_EQ(doc->title, u"orig");
    EXPECT_TRUE(doc->IsModified());
    // The copy takes the binding along under its own id; the original's stays.
    EXPECT_TRUE(win::FileExists(WideStringToUtf8(SchemePath(copyId))));
    EXPECT_TRUE(win::FileExists(WideStringToUtf8(SchemePath(id))));

    // A target inside a folder that does not exist fails with its own message.
    dialogs.savePaths.push_back(Under("no/such/folder/copy.vmq"));
    doc->OnSaveAs();
    EXPECT_EQ(dialogs.messages.back(), u"保存出错");
}

TEST_F(DocTest, AutoSaveRunsOnTheClockOnlyForAChangedSavedLabel) {
    auto doc = NewDoc();
    // AutoSaveMinutes is 5 from SetUp, so the interval is 300000 ms on the fake clock.
    const uint32_t fiveMinutes = 5 * 60000;
    // Never saved: due once changed, but never written.
    Edit(*doc, 21);
    clock.now += fiveMinutes + 1;
    EXPECT_TRUE(doc->IsAutoSaveDue());
    // Due after 300001 ms, but a label never saved has no path, so AutoSave writes nothing and
    // returns 0.
    EXPECT_EQ(doc->AutoSave(), 0);

    std::u16string path = FirstSave(*doc, "A", "auto");
    const auto saved = Bytes(path);
    // Unchanged: never due, and the interval starts again.
    clock.now += fiveMinutes;
    EXPECT_FALSE(doc->IsAutoSaveDue());
    // Checking an unchanged label moves lastSaveTick to now, so the next interval counts from
    // here.
    EXPECT_EQ(doc->lastSaveTick, clock.now);

    Edit(*doc, 22);
    clock.now += fiveMinutes - 1;
    // Counted from the tick reset above, 299999 ms is not yet due; two more (300001) is.
    EXPECT_FALSE(doc->IsAutoSaveDue());
    clock.now += 2;
    ASSERT_TRUE(doc->IsAutoSaveDue());
    EXPECT_EQ(doc->AutoSave(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(Bytes(path), saved);
    EXPECT_EQ(frame.panes[2], u"[09:08:07] 自动保存成功！");

    AutoSaveOn = 0;
    Edit(*doc, 23);
    clock.now += 10 * fiveMinutes;
    // With AutoSaveOn at 0, even 3000000 ms with a change is never due.
    EXPECT_FALSE(doc->IsAutoSaveDue());
}

TEST_F(DocTest, ClosePromptFollowsTheUndoPositionAndACancelledSaveKeepsItOpen) {
    auto doc = NewDoc();
    FirstSave(*doc, "A", "close");
    Edit(*doc, 40);
    // Undo back to the saved position counts as unchanged, so closing asks nothing.
    doc->canvas.Undo();
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_TRUE(dialogs.questions.empty());

    CQOVProDoc fresh(Context());
    ASSERT_TRUE(fresh.OnNewDocument());
    Edit(fresh, 41);
    // Yes, then the save-label dialog is cancelled: the document stays.
    dialogs.yesNo = {true};
    // Yes leads to the save-label dialog. Its queue is empty, so the save is cancelled and the
    // close is refused.
    EXPECT_FALSE(fresh.OnCloseDocument());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], u"设计器中的标签已改变，是否保存更改？");
    dialogs.yesNo = {false};
    // No closes without saving.
    EXPECT_TRUE(fresh.OnCloseDocument());
}

TEST_F(DocTest, PrintNeedsASavedLabelAndHandsTheCurrentStateToTheDialog) {
    auto doc = NewDoc();
    doc->OnPrint();
    // A label never saved gives a message and no print job.
    EXPECT_EQ(dialogs.messages.back(), u"请先保存标签！");
    EXPECT_TRUE(dialogs.printJobs.empty());

    std::u16string path = FirstSave(*doc, "A", "p");
    Edit(*doc, 33);  // unsaved changes print too
    doc->OnPrint();
    ASSERT_EQ(dialogs.printJobs.size(), 1u);
    const PrintJob& job = dialogs.printJobs[0];
    // OnPrint offers 1 and sends mode 1, keyed by the file path. labelBytes carries the unsaved
    // state: width 33 mm decodes as 3300.
    EXPECT_EQ(dialogs.printOffers[0], 1);
    EXPECT_EQ(job.mode, 1);
    EXPECT_EQ(job.labelKey, path);
    EXPECT_FALSE(job.printData.empty());
    tarnok::DPaper decoded;
    tarnok::DElementMap elements;
    ASSERT_TRUE(tarnok::DecodeVMQ(job.labelBytes, &decoded, &elements, true));
    EXPECT_EQ(decoded.labelWidth, 3300);

    // Rows from outside reach the dialog once; never while one is open.
    dialogs.duringPrint = [&] { EXPECT_FALSE(doc->PrintReceivedRows(R"([{"a":"2"}])")); };
    EXPECT_TRUE(doc->PrintReceivedRows(R"([{"a":"1"}])"));
    ASSERT_EQ(dialogs.printJobs.size(), 2u);
    // Rows from outside are offered as 0 and reach the dialog as the same JSON text. printOpen is
    // cleared once the dialog returns.
    EXPECT_EQ(dialogs.printOffers[1], 0);
    EXPECT_EQ(dialogs.printJobs[1].printData, R"([{"a":"1"}])");
    EXPECT_FALSE(printOpen);

    doc->OnSamplePrint();
    // RunSamplePrint answers sampleOk, true by default, which gives the success status.
    EXPECT_EQ(frame.panes[2], u"[09:08:07] 打印成功！");
}

TEST_F(DocTest, QuerySchemeWritesOnlyItsOwnKeysAndClearingDeletesTheFile) {
    auto doc = NewDoc();
    FirstSave(*doc, "A", "q");
    const std::u16string scheme = SchemePath(doc->canvas.paper.id);
    // The query-scheme dialog's own section is there first.
    std::filesystem::create_directories(root.str() + "/Solution");
    // A file already holds another section and a default section with stale pair 2 and
    // MappingCount 3.
    std::ofstream(WideStringToUtf8(scheme))
        << "[方案1]\nCondition=1\n[默认方案]\nElementName2=stale\nFieldName2=stale\nMappingCount=3\n";

    doc->dataSetName = u"客户";
    doc->SetFieldMapping(u"文本1", u"名称");
    doc->SetFieldMapping(u"条码", u"编号");
    // Save rewrites the scheme as well, writing only its own keys in the default section. The
    // other section stays, and the stale pair stays too, since MappingCount drops to 2.
    ASSERT_EQ(doc->Save(), 1);
    // Pairs past the new count stay: the count alone says how many are read.
    EXPECT_EQ(Text(scheme),
              "[方案1]\nCondition=1\n[默认方案]\nElementName2=stale\nFieldName2=stale\nMappingCount=2\n"
              "DataSet=客户\n"
              "ElementName0=文本1\nFieldName0=名称\nElementName1=条码\nFieldName1=编号\n");

    // Read back with the data set's field types; a type given as text is skipped.
    std::filesystem::create_directories(root.str() + "/DataSet");
    std::ofstream(root.str() + "/DataSet/客户.json")
        << R"({"Fields":[{"FieldName":"名称","FieldType":202},{"FieldName":"编号","FieldType":"3"}]})";
    CQOVProDoc opened(Context());
    ASSERT_TRUE(opened.OnOpenDocument(doc->canvas.filePath));
    EXPECT_EQ(opened.dataSetName, u"客户");
    EXPECT_EQ(opened.fieldMapping, doc->fieldMapping);
    EXPECT_EQ(opened.fieldTypes, (std::map<std::u16string, int>{{u"名称", 202}}));
    // The wizards' data-field pickers offer the opened data set's fields.
    ASSERT_EQ(opened.canvas.dataFields.size(), 1u);
    EXPECT_EQ(opened.canvas.dataFields[0]->name, u"名称");

    doc->ClearDataSet();
    ASSERT_EQ(doc->Save(), 1);
    // After ClearDataSet, the next Save deletes the scheme file instead of writing an empty one.
    EXPECT_FALSE(win::FileExists(WideStringToUtf8(scheme)));
}

TEST_F(DocTest, ADataSetThatIsGoneOrDamaged) {
    auto doc = NewDoc();
    FirstSave(*doc, "A", "d");
    doc->dataSetName = u"gone";
    doc->SetFieldMapping(u"e", u"f");
    ASSERT_EQ(doc->SaveQueryScheme(), 1);
    CQOVProDoc a(Context());
    // With no JSON for the data set at all, opening succeeds and drops both the mapping and the
    // data set name.
    ASSERT_TRUE(a.OnOpenDocument(doc->canvas.filePath));
    EXPECT_TRUE(a.fieldMapping.empty());
    EXPECT_TRUE(a.dataSetName.empty());

    std::filesystem::create_directories(root.str() + "/DataSet");
    std::ofstream(root.str() + "/DataSet/gone.json") << "{not json";
    CQOVProDoc b(Context());
    ASSERT_TRUE(b.OnOpenDocument(doc->canvas.filePath));
    // Damaged JSON shows a message, but the pair read from the scheme before the failure is kept.
    EXPECT_EQ(dialogs.messages.back(), u"数据集信息加载出错！");
    EXPECT_EQ(b.fieldMapping.size(), 1u);  // what was read so far stays
}

TEST(RenamedPath, WholeComponentsOnly) {
    struct Case {
        const char16_t *path, *oldText, *newText, *expected;
        bool replaced;
    } cases[] = {
        {u"/r/Files/UserLabels/ab/x.vmq", u"ab", u"cd", u"/r/Files/UserLabels/cd/x.vmq", true},
        {u"/r/Files/UserLabels/xab/abc.vmq", u"ab", u"cd", u"/r/Files/UserLabels/xab/abc.vmq", false},
        {u"/r/L/ab/x.vmq", u"/r/L/ab", u"/r/L/new", u"/r/L/new/x.vmq", true},
        {u"/r/L/ab/x.vmq", u"/r/L/ab/x.vmq", u"/r/L/ab/y.vmq", u"/r/L/ab/y.vmq", true},
        {u"/r/L/a/b/x.vmq", u"a/b", u"c", u"/r/L/c/x.vmq", true},
        {u"/r/L/ab/x.vmq", u"", u"z", u"/r/L/ab/x.vmq", false},
    };
    for (const auto& c : cases) {
        std::u16string out;
        EXPECT_EQ(ReplacePathComponents(c.path, c.oldText, c.newText, out), c.replaced)
            << WideStringToUtf8(c.path);
        // out is checked even when nothing was replaced: it then equals the input path.
        EXPECT_EQ(out, c.expected) << WideStringToUtf8(c.path);
    }
}

TEST_F(DocTest, FollowRenamedPathMovesPathTitleAndRecentEntry) {
    auto doc = NewDoc();
    std::u16string path = FirstSave(*doc, "ab", "lbl");
    // The folder is renamed on disk first; the document is then told about it.
    std::filesystem::rename(root.str() + "/Files/UserLabels/ab", root.str() + "/Files/UserLabels/cd");
    // "a" is only part of the component "ab", so nothing moves.
    EXPECT_FALSE(doc->FollowRenamedPath(u"a", u"c"));  // no whole component matches
    ASSERT_TRUE(doc->FollowRenamedPath(Under("Files/UserLabels/ab"), Under("Files/UserLabels/cd")));
    std::u16string moved = Under("Files/UserLabels/cd/lbl.vmq");
    EXPECT_EQ(doc->canvas.filePath, moved);
    EXPECT_EQ(doc->openedPath, moved);
    EXPECT_EQ(doc->pathName, moved);
    EXPECT_EQ(doc->labelTitle, u"lbl");
    EXPECT_EQ(frame.recent[0], moved);
    ASSERT_EQ(doc->Save(), 1);
    // The save goes to the moved path; nothing is written back under the old folder.
    EXPECT_FALSE(win::PathExists(WideStringToUtf8(path)));
}

}  // namespace

namespace {

// Texts placed straight into the label, as a loaded file would hold them.
tarnok::DLabelSingleline* PutText(CQOVClientDoc& doc, const char16_t* field) {
    // Builds a single-line text bound to field with content "1" and stores it in the elements map
    // under its own id. The map owns it, and the raw pointer stays valid while the document lives.
    auto t = std::make_unique<tarnok::DLabelSingleline>(&doc.canvas.paper);
    t->dataSource = field;
    t->defaultContent = u"1";
    t->content = u"1";
    t->paper = &doc.canvas.paper;
    auto* raw = t.get();
    doc.canvas.elements[raw->id] = std::move(t);
    return raw;
}

TEST_F(DocTest, ListenersFeedTheStatusBarFontToolbarAndPanes) {
    auto doc = NewDoc();
    EXPECT_GE(frame.paperShown, 1);  // a new label shows the paper's properties

    struct FontFrame : RecordingFrame {
        std::u16string face;
        int points = 0;
        uint32_t fore = 0, back = 0;
        // Records what the selection listener sends to the font toolbar: face, point size, text
        // and background colours.
        void SetFontControls(const std::u16string& f, int p, uint32_t t, uint32_t b) override {
            face = f;
            points = p;
            fore = t;
            back = b;
        }
    } fonts;
    CQOVProDoc listening(ShellContext{&folders, &dialogs, &fonts, &clock, &printOpen});
    ASSERT_TRUE(listening.OnNewDocument());
    tarnok::DLabelSingleline* t2 = PutText(listening, u"品名");
    t2->font.lfHeight = 1270;  // half an inch: 36 pt, as the size box sends it back
    const std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), t2->font.lfFaceName);
    t2->textColor = 0x0000FF;
    t2->backgroundColor = 0x00FF00;
    // Selection is changed directly, so the listener is called by hand with a count of one.
    listening.SelectElementById(t2->id);
    listening.OnSelectItemsChanged(&listening.canvas, 1);
    EXPECT_EQ(fonts.face, u"宋体");
    EXPECT_EQ(fonts.points, 36);
    EXPECT_EQ(fonts.fore, 0x0000FFu);
    EXPECT_EQ(fonts.back, 0x00FF00u);
    EXPECT_GE(fonts.elementShown, 1);

    // The data-source listener refills the folders' bindings and the data-field pane.
    listening.OnDataSourceChanged(&listening.canvas);
    ASSERT_EQ(folders.dataFields.size(), 1u);
    EXPECT_EQ(folders.dataFields[0]->name, u"品名");
    EXPECT_GE(fonts.dataPaneRefreshed, 1);

    // The pointer over the paper's top-left corner is at [0.00, 0.00] mm.
    const auto& c = listening.canvas;
    // Screen position of the paper's corner: canvas origin plus view offset plus the paper's pixel
    // offset. Coordinates go to status pane 3.
    tarnok::POINT corner{c.GetX() + c.viewRect.left + c.paperPixelRect.left,
                         c.GetY() + c.viewRect.top + c.paperPixelRect.top};
    listening.OnMouseMove(&listening.canvas, &corner);
    EXPECT_EQ(fonts.panes[3], u"坐标：[0.00, 0.00]");
}

TEST_F(DocTest, OpeningTellsOnceOfEachMissingSerialDefinitionAndUnbindsIt) {
    auto doc = NewDoc();
    for (const char16_t* field : {u"批号", u"批号2"}) {
        auto* t = PutText(*doc, field);
        // Both texts name the same missing definition, so opening shows one message for it, not
        // two.
        t->serialFactor = 1;
        t->serialFactorId = u"gone-id";
        t->serialFactorName = u"批次流水";
    }
    auto* kept = PutText(*doc, u"序号");
    kept->serialFactor = 1;
    kept->serialFactorId = u"live-id";
    kept->serialFactorName = u"序号流水";
    tarnok::FlowNO live;
    live.FID = u"live-id";
    live.FName = u"序号流水";
    live.FPrefix = u"SN";
    live.FDateFormat = u"";
    live.FIndex = 41;
    live.FIndexType = 0;
    // Only this definition exists in the flow database, so the third text's binding survives
    // opening.
    ASSERT_TRUE(DBFlowHelper::GetInstance()->Insert(live));
    std::u16string path = FirstSave(*doc, "A", "flow");

    CQOVProDoc opened(Context());
    ASSERT_TRUE(opened.OnOpenDocument(path));
    // The message appears exactly once, and the missing bindings are removed from the texts.
    EXPECT_EQ(dialogs.messages, (std::vector<std::u16string>{u"流水因子 批次流水 不存在，请重新设置！"}));
    tarnok::FlowBindingList still;
    opened.canvas.CollectFlowBindings(still);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].first, u"live-id");
    auto* shown = dynamic_cast<tarnok::DLabelSingleline*>(opened.canvas.elements.at(kept->id).get());
    ASSERT_NE(shown, nullptr);
    // The kept binding fills the text from its definition, starting with the prefix "SN".
    EXPECT_EQ(shown->content.substr(0, 2), u"SN");
}

}  // namespace
