// The add-in's designer kernel, headless: its window's enable rules, the
// property rows, the data fields it takes from its host, the sample data, and
// the label commands (new, open, save, close, preview) against real label
// files in a temporary add-in folder, with the dialogs it opens recorded.
#include <gtest/gtest.h>
#include <json/reader.h>

#include <filesystem>

#include "addin/kernel/CQOVAbout.h"
#include "addin/kernel/KernelMessages.h"
#include "addin/kernel/UILocalDesigner.h"
#include "addin/kernel/tests/KernelTestSupport.h"
#include "core/DIconPath.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "labelfile/VMQCodec.h"
#include "platform/module/ModuleInfo.h"
#include "platform/module/tests/FakeModules.h"
#include "platform/win/Files.h"
#include "ui/ListAdapter.h"
#include "ui/UICanvas.h"
#include "ui/UIImage.h"

namespace {

using namespace tarnok;
using kerneltest::AddinRootTest;
using kerneltest::FakeHostWindow;

class RecordingDialogs : public DesignerDialogs {
public:
    // Each run is counted. When paperOk is false it reports a cancel and leaves the paper
    // untouched. Otherwise it sets a 5000 by 3000 label, which the property rows later show as
    // 50.00 and 30.00.
    bool RunPaperWizard(void*, DPaper& paper) override {
        ++paperWizards;
        if (!paperOk) return false;
        paper.labelWidth = 5000;
        paper.labelHeight = 3000;
        return true;
    }
    // An empty saveName acts as a cancelled dialog. Otherwise the path is built as
    // folder/category/name.vmq. With the default category, a save named 样品 lands at
    // userLabelsFolder/日用/样品.vmq, as the save test expects.
    bool RunSaveLabelDialog(void*, const std::u16string& folder, SaveLabelChoice& out) override {
        ++saveDialogs;
        if (saveName.empty()) return false;
        out.categoryFolder = folder + u"/" + category;
        out.name = saveName;
        out.filePath = out.categoryFolder + u"/" + saveName + u".vmq";
        return true;
    }
    bool RunSamplePrint(void*, UIBaseCanvas&, const std::u16string& title) override {
        printTitles.push_back(title);
        return true;
    }
    void RunSettings(void*) override { ++settings; }
    void ShowDataFormat(void*, const std::u16string& text) override { formats.push_back(text); }
    void RunAbout(void*) override { ++abouts; }
    // The job is pushed into a vector of PrintJob values, so the test can inspect it after the
    // kernel's own job has gone.
    void RunPreview(PrintJob& job) override { previews.push_back(job); }
    // The menu is recorded and menuAnswer comes back as the chosen command id; the default of 0
    // stands for no choice.
    int TrackPopupMenu(void*, const DesignerMenu& menu, POINT) override {
        menus.push_back(menu);
        return menuAnswer;
    }

    // When false, the paper wizard reports a cancel; the close test uses this to check that New
    // asks nothing when the wizard is cancelled.
    bool paperOk = true;
    std::u16string category = u"日用";
    // Empty means the save dialog is cancelled; tests set it right before a save that must
    // succeed.
    std::u16string saveName;
    int paperWizards = 0, saveDialogs = 0, settings = 0, abouts = 0, menuAnswer = 0;
    std::vector<std::u16string> printTitles, formats;
    std::vector<PrintJob> previews;
    std::vector<DesignerMenu> menus;
};

// Each test gets a designer kernel over the temporary add-in folders, wired to RecordingDialogs
// and initialised on a fake host window.
class LocalDesignerTest : public AddinRootTest {
protected:
    void SetUp() override {
        AddinRootTest::SetUp();
        kernel = std::make_unique<UILocalDesigner>(folders);
        kernel->SetDesignerDialogs(&dialogs);
        ASSERT_TRUE(kernel->Init(&host));
        // The 1000 by 700 size message gives the panes and canvas a layout before any click. The
        // context-menu test relies on this, because it aims inside the canvas view rect.
        kernel->HandleMessage(kWmSize, 0, PointParam(1000, 700), nullptr);
    }
    void TearDown() override {
        // The kernel is destroyed and released before the base fixture tears down the add-in root
        // it was built over.
        kernel->Destroy(0);
        kernel.reset();
        AddinRootTest::TearDown();
    }
    UICanvas& Canvas() { return *kernel->Canvas(); }
    // The ASSERT returns only from this helper, but still fails the test with the missing tag
    // printed.
    void Click(int tag) {
        UIImageButton* b = kernel->FindTag(tag);
        ASSERT_NE(nullptr, b) << tag;
        kernel->OnClick(b);
    }
    bool Enabled(int tag) { return kernel->FindTag(tag)->IsEnabled(); }
    // With the default paperOk the wizard succeeds, so every new label has 5000 by 3000 paper.
    void NewLabel() {
        Click(kTagNew);
        ASSERT_TRUE(kernel->LabelShown());
    }
    // Adds a single-line text at (200, 300) sized 2000 by 500, with content and default content
    // both set to text and bound to field (empty means unbound). The canvas owns the element; the
    // raw pointer stays valid while the label is shown. The selection notice lets property rows
    // and enable rules catch up.
    DLabel* AddText(const std::u16string& text, const std::u16string& field = u"") {
        auto t = DLabel::Create(&Canvas().paper, kElementSingleLine);
        t->x = 200;
        t->y = 300;
        t->width = 2000;
        t->height = 500;
        t->content = t->defaultContent = text;
        t->dataSource = field;
        DLabel* raw = t.get();
        Canvas().AddElement(std::move(t));
        Canvas().NotifySelectionChanged();
        return raw;
    }
    template <class E>
    E* Add(std::unique_ptr<E> e) {
        E* raw = e.get();
        Canvas().AddElement(std::move(e));
        Canvas().NotifySelectionChanged();
        return raw;
    }
    // Clears the selection, then numbers the given elements in order through selectionCounter and
    // keys the selection map by that number. The first element of the vector is therefore the
    // first selected, which is the one the property rows describe. An empty vector leaves nothing
    // selected.
    void Select(const std::vector<DElement*>& elements) {
        Canvas().SelectOnly(nullptr);
        for (DElement* e : elements) {
            e->selectionOrder = ++Canvas().selectionCounter;
            Canvas().selection[e->selectionOrder] = e;
        }
        Canvas().NotifySelectionChanged();
    }
    // Writes a 4000 by 2000 label with the given paper id and one text 外来 into the test directory,
    // outside the user label folder. It uses EXPECT, so a failed encode or write is reported but
    // the path is still returned.
    std::string WriteLabelFile(const std::string& name, const std::u16string& id) {
        DPaper paper;
        paper.labelWidth = 4000;
        paper.labelHeight = 2000;
        paper.id = id;
        DElementMap elements;
        auto t = DLabel::Create(&paper, kElementSingleLine);
        t->content = t->defaultContent = u"外来";
        t->width = 1000;
        t->height = 400;
        elements[t->id] = std::move(t);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(EncodeVMQ(paper, elements, bytes));
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(win::WriteFileAtomic(path, bytes.data(), bytes.size()));
        return path;
    }
    // The elements map is cleared first so a reused map holds only this file's elements. The call
    // is false if either the read or the decode fails.
    bool Decode(const std::u16string& path, DPaper& paper, DElementMap& elements) {
        std::vector<uint8_t> bytes;
        elements.clear();
        return win::ReadWholeFile(WideStringToUtf8(path), bytes) && DecodeVMQ(bytes, &paper, &elements, true);
    }
    std::u16string Status() { return kernel->GetStatusText(); }

    FakeHostWindow host;
    RecordingDialogs dialogs;
    std::unique_ptr<UILocalDesigner> kernel;
};

TEST_F(LocalDesignerTest, ToolBarToolsAndEditButtonsFollowTheLabelAndTheSelection) {
    EXPECT_EQ(u"已就绪", Status());
    EXPECT_FALSE(kernel->LabelShown());
    // Tools that need a label: they are disabled with no label shown, enabled after New, and
    // disabled again after Close.
    const int labelTags[] = {kTagSave, kTagPrint,  kTagPreview, kTagClose,      kTagRuler,        kTagUndo,
                             kTagRedo, kTagZoomIn, kTagZoomOut, kTagZoomActual, kTagFormatPainter};
    for (int tag : {kTagNew, kTagOpen, kTagSettings, kTagAbout}) EXPECT_TRUE(Enabled(tag)) << tag;
    for (int tag : labelTags) EXPECT_FALSE(Enabled(tag)) << tag;
    // Palette buttons also wait for a label; after New all ten of them are enabled.
    EXPECT_FALSE(kernel->PaletteButton(0)->IsEnabled());

    NewLabel();
    for (int tag : labelTags) EXPECT_TRUE(Enabled(tag)) << tag;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(kernel->PaletteButton(i)->IsEnabled()) << i;
    EXPECT_EQ(u"新建标签", kernel->LabelNameText());

    DLabel* a = AddText(u"A");
    DLabel* b = AddText(u"B");
    // Align and size with two selected, centre and rotate from one.
    struct Row {
        std::vector<DElement*> selected;
        bool align, centre;
    } rows[] = {{{}, false, false}, {{a}, false, true}, {{a, b}, true, true}};
    for (const Row& r : rows) {
        Select(r.selected);
        for (int tag : {0, 5, 320, 323})
            EXPECT_EQ(r.align, Enabled(tag)) << r.selected.size() << " / " << tag;
        for (int tag : {300, 301, 340, 343})
            EXPECT_EQ(r.centre, Enabled(tag)) << r.selected.size() << " / " << tag;
    }

    // Closing (the changes discarded) disables them all again.
    host.dialogs.answers.push_back(MsgAnswer::No);
    Click(kTagClose);
    EXPECT_FALSE(kernel->LabelShown());
    for (int tag : labelTags) EXPECT_FALSE(Enabled(tag)) << tag;
    for (int tag : {0, 300, 320, 340}) EXPECT_FALSE(Enabled(tag)) << tag;
    // With no label there is no paper to describe either, so the property list is empty rather
    // than showing paper rows.
    EXPECT_TRUE(kernel->PropertyRows().empty());
}

TEST_F(LocalDesignerTest, CommandEnableRulesAndTheCanvasMenusGreyItems) {
    // Without a label even the commands that ignore the selection are disabled.
    for (int id : {20002, 20005, 20007, 20011}) EXPECT_FALSE(kernel->IsCommandEnabled(id)) << "no label";
    NewLabel();
    DLabel* a = AddText(u"A");
    DLabel* b = AddText(u"B");
    struct Row {
        std::vector<DElement*> selected;
        bool cut, order, edit;
    } rows[] = {
        {{}, false, false, false},
        {{a}, true, true, true},
        {{a, b}, true, false, false},  // all selected: no reordering
    };
    for (const Row& r : rows) {
        Select(r.selected);
        const size_t n = r.selected.size();
        // 20002 and 20003 stay enabled whenever a label is shown, whatever is selected.
        EXPECT_TRUE(kernel->IsCommandEnabled(20002)) << n;
        EXPECT_TRUE(kernel->IsCommandEnabled(20003)) << n;
        for (int id : {20005, 20006, 20008})
            EXPECT_EQ(r.cut, kernel->IsCommandEnabled(id)) << n << " / " << id;
        for (int id : {20009, 20010}) EXPECT_EQ(r.order, kernel->IsCommandEnabled(id)) << n << " / " << id;
        EXPECT_EQ(r.edit, kernel->IsCommandEnabled(20011)) << n;
        // 20004 is the canvas menu's resource id, as checked below, and never an enabled command.
        EXPECT_FALSE(kernel->IsCommandEnabled(20004)) << "not a command";

        // The canvas menu greys by the same counts.
        const RECT w = Canvas().GetWindowRect();
        // A screen point 10 units inside the canvas view rect: the canvas window origin plus the
        // view rect offset.
        win::POINT p{w.left + Canvas().viewRect.left + 10, w.top + Canvas().viewRect.top + 10};
        // The call answers false here even though the menu was shown and recorded.
        EXPECT_FALSE(kernel->ShowContextMenu(&p));
        ASSERT_FALSE(dialogs.menus.empty());
        const DesignerMenu& menu = dialogs.menus.back();
        EXPECT_EQ(20004, menu.resourceId);
        for (const DesignerMenuItem& item : menu.items) {
            if (item.id == 0) continue;
            // 20007's state follows the clipboard rather than the selection, so it is left out of
            // the comparison.
            if (item.id == 20007) continue;  // the clipboard's
            // Every item's grey state must be the inverse of IsCommandEnabled for the same id, for
            // each of the three selections.
            EXPECT_EQ(!kernel->IsCommandEnabled(item.id), item.grayed) << n << " / " << item.id;
        }
    }
    // Outside the view the canvas menu is not shown.
    const size_t shown = dialogs.menus.size();
    // In this layout, screen point (2, 2) lies outside the view rect, so no menu may be recorded.
    win::POINT corner{2, 2};
    kernel->ShowContextMenu(&corner);
    EXPECT_EQ(shown, dialogs.menus.size());

    // The text tool's menu: its choice sets the tool and checks the text button.
    dialogs.menuAnswer = 20003;
    kernel->OnMouseDown(kernel->FindTag(kTagTextTool), nullptr);
    EXPECT_EQ(15204, dialogs.menus.back().resourceId);
    EXPECT_EQ(kToolMultiLineText, Canvas().tool);
    EXPECT_EQ(6, kernel->Palette()->GetSelectedIndex());
}

TEST_F(LocalDesignerTest, PropertyRowsShowThePaperOrTheFirstSelectedElement) {
    NewLabel();
    auto value = [&](const std::u16string& name) {
        for (const auto& [n, v] : kernel->PropertyRows())
            if (n == name) return v;
        return std::u16string(u"<none>");
    };
    EXPECT_EQ(u"Paper", value(u"类型"));
    EXPECT_EQ(u"50.00", value(u"宽度"));
    EXPECT_EQ(u"30.00", value(u"高度"));
    // Paper has 14 rows.
    EXPECT_EQ(14u, kernel->PropertyRows().size());

    DLabel* text = AddText(u"品名", u"FName");
    text->font.lfHeight = 1270;  // 36 pt
    // The font was changed directly on the element, so the rows are refreshed by hand.
    kernel->OnPropetiesChanged(&Canvas());
    EXPECT_EQ(u"Text", value(u"类型"));
    EXPECT_EQ(u"2.00", value(u"X轴"));
    EXPECT_EQ(u"FName", value(u"数据件"));
    EXPECT_EQ(u"品名", value(u"文字"));
    EXPECT_EQ(std::u16string(text->font.lfFaceName) + u"(36 pt)", value(u"字体"));

    // The end point's x of 1100 shows as 11.00 in the X轴2 row, and color 0x0000FF shows as
    // #0000FF.
    auto* line = Add(std::make_unique<DLine>(&Canvas().paper, POINT{100, 200}, POINT{1100, 250}));
    line->color = 0x0000FF;
    kernel->OnPropetiesChanged(&Canvas());
    EXPECT_EQ(u"Line", value(u"类型"));
    EXPECT_EQ(u"11.00", value(u"X轴2"));
    EXPECT_EQ(u"#0000FF", value(u"颜色"));

    // Kinds the list does not describe leave it empty.
    Add(std::make_unique<DDiamond>(&Canvas().paper, POINT{0, 0}, POINT{500, 500}));
    EXPECT_TRUE(kernel->PropertyRows().empty()) << "diamond";
    Add(std::make_unique<DPath>(&Canvas().paper, POINT{0, 0}));
    EXPECT_TRUE(kernel->PropertyRows().empty()) << "icon";
    // With nothing selected the rows fall back to the paper.
    Select({});
    EXPECT_EQ(u"Paper", value(u"类型"));
}

TEST_F(LocalDesignerTest, DataFieldsFromTheHost) {
    // 5000 nested brackets, more than the JSON reader accepts.
    const std::u16string deep = std::u16string(5000, u'[') + std::u16string(5000, u']');
    struct Case {
        const char* note;
        const char16_t* json;
        int rc;
        std::vector<std::pair<std::u16string, std::u16string>> fields;  // after the call
        bool jsonMessage;
    } cases[] = {
        {"the host's three",
         u"[{\"name\":\"FCode\",\"desc\":\"编号\"},{\"name\":\"FName\",\"desc\":\"名称\"}]",
         0,
         {{u"FCode", u"编号"}, {u"FName", u"名称"}},
         false},
        {"an object root is refused and the list kept",
         u"{\"name\":\"X\"}",
         -1,
         {{u"FCode", u"编号"}, {u"FName", u"名称"}},
         true},
        {"text that is not JSON likewise", u"[{", -1, {{u"FCode", u"编号"}, {u"FName", u"名称"}}, true},
        {"nesting past the reader's limit likewise",
         deep.c_str(),
         -1,
         {{u"FCode", u"编号"}, {u"FName", u"名称"}},
         true},
        {"a number, an object without desc and a string: only the string",
         u"[1,{\"name\":\"A\"},\"B\"]",
         0,
         {{u"B", u""}},
         false},
        {"empty names and non-string members add nothing",
         u"[\"\",{\"name\":\"\",\"desc\":\"d\"},{\"name\":3,\"desc\":\"d\"}]",
         0,
         {},
         false},
        {"null is an empty list", u"null", 0, {}, false},
        {"an empty array empties it", u"[\"K\"]", 0, {{u"K", u""}}, false},
        {"", u"[]", 0, {}, false},
        {"an empty text empties it", u"", 0, {}, false},
    };
    // The status is cleared before each call so any JSON message belongs to that call. The field
    // list carries over between cases, which is why the refused cases expect the first case's
    // list.
    for (const Case& c : cases) {
        kernel->SetStatusText(u"");
        EXPECT_EQ(c.rc, kernel->SetDataFields(c.json)) << c.note;
        std::vector<std::pair<std::u16string, std::u16string>> got;
        for (const auto& f : Canvas().dataFields) got.emplace_back(f->name, f->description);
        EXPECT_EQ(c.fields, got) << c.note;
        EXPECT_EQ(c.jsonMessage, Status() == u"JSON格式不正确！") << c.note;
    }
    // A null text is accepted with 0 rather than refused.
    EXPECT_EQ(0, kernel->SetDataFields(nullptr));
}

TEST_F(LocalDesignerTest, SampleDataNamesEachBindingByItsPosition) {
    // Sample data works without a label and then reports an empty object.
    Click(kTagSampleData);
    ASSERT_EQ(1u, dialogs.formats.size());
    EXPECT_EQ(u"{}\n", dialogs.formats.back()) << "no label, no bindings";

    NewLabel();
    AddText(u"a", u"FName");
    AddText(u"fixed");
    AddText(u"b", u"FCode");
    // Only bound texts are counted: a is 1, b (FCode) is 2 and c is 3. FName therefore ends at 3
    // and FCode at 2, and the unbound text takes no position.
    AddText(u"c", u"FName");  // met twice: the later position stands
    EXPECT_EQ(3u, kernel->DataFields()->records.size()) << "the data-field list follows the canvas";
    Click(kTagSampleData);
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(WideStringToUtf8(dialogs.formats.back()), v));
    EXPECT_EQ(2u, v.size());
    EXPECT_EQ("示例数据 3", v["FName"].asString());
    EXPECT_EQ("示例数据 2", v["FCode"].asString());
    // The text is styled JSON, so nested lines begin with a newline and indentation.
    EXPECT_NE(std::u16string::npos, dialogs.formats.back().find(u"\n   ")) << "styled, indented";
}

TEST_F(LocalDesignerTest, SaveWritesTheLabelThatDecodesBackAndNamesIt) {
    NewLabel();
    AddText(u"第一", u"FName");
    dialogs.saveName = u"样品";
    Click(kTagSave);
    EXPECT_EQ(u"保存标签成功！", Status());
    EXPECT_EQ(u"样品", kernel->LabelNameText());
    // The save dialog's default category 日用 puts the file one folder below the user labels.
    const std::u16string path = folders.userLabelsFolder + u"/日用/样品.vmq";
    EXPECT_EQ(path, Canvas().filePath);
    EXPECT_FALSE(Canvas().IsModified());
    DPaper paper;
    DElementMap elements;
    ASSERT_TRUE(Decode(path, paper, elements));
    // The width comes from the paper wizard's 5000.
    EXPECT_EQ(5000, paper.labelWidth);
    // The paper id given at New is the one written; it is not empty and not replaced by the save.
    EXPECT_EQ(Canvas().paper.id, paper.id);
    EXPECT_FALSE(paper.id.empty());
    ASSERT_EQ(1u, elements.size());
    EXPECT_EQ(u"第一", dynamic_cast<DLabel&>(*elements.begin()->second).defaultContent);

    // With a path a save writes there without asking; nothing half-written is left beside it.
    AddText(u"第二");
    Click(kTagSave);
    // A label that already has a path saves straight there, so the dialog count stays at one.
    EXPECT_EQ(1, dialogs.saveDialogs);
    ASSERT_TRUE(Decode(path, paper, elements));
    EXPECT_EQ(2u, elements.size());
    // Only the .vmq file may be in the category folder, so no temporary file from the atomic write
    // remains.
    size_t files = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(WideStringToUtf8(folders.userLabelsFolder + u"/日用")))
        files += e.is_regular_file();
    EXPECT_EQ(1u, files);

    // A folder standing where the file should be: the write fails with its message, the label stays changed.
    AddText(u"第三");
    // Pointing the file path at the category folder itself makes the file write fail.
    Canvas().SetFilePath((folders.userLabelsFolder + u"/日用").c_str());
    Click(kTagSave);
    EXPECT_EQ(u"保存失败：写入文件出错！", host.dialogs.Last());
    EXPECT_TRUE(Canvas().IsModified());
}

TEST_F(LocalDesignerTest, AnOpenedLabelIsACopyWithItsOwnIdFromItsFirstSave) {
    const std::u16string originalId = u"{11111111-2222-3333-4444-555555555555}";
    // The original id is written into a file outside the designer's folders so the test can show
    // it stays unchanged.
    const std::string outside = WriteLabelFile("outside.vmq", originalId);
    // The host's open dialog answers with this path.
    host.dialogs.openPaths.push_back(Utf8StringToWide(outside));
    Click(kTagOpen);
    ASSERT_TRUE(kernel->LabelShown());
    EXPECT_EQ(u"本地标签", kernel->LabelNameText());
    // An opened file gets no designer path, so its first save goes through the save dialog.
    EXPECT_TRUE(Canvas().filePath.empty()) << "the file is not the designer's";
    EXPECT_EQ(u"vmq", host.dialogs.fileSpecs.back().defaultExtension);

    // Preview asks for a save first.
    Click(kTagPreview);
    EXPECT_EQ(u"请先保存标签！", host.dialogs.Last());
    EXPECT_TRUE(dialogs.previews.empty());

    dialogs.saveName = u"副本";
    Click(kTagSave);
    ASSERT_EQ(1, dialogs.saveDialogs) << "an opened label asks where to go";
    DPaper copy;
    DElementMap elements;
    ASSERT_TRUE(Decode(Canvas().filePath, copy, elements));
    // The first save gives the copy a new id, different from the id it was opened with.
    EXPECT_NE(originalId, copy.id);
    EXPECT_FALSE(copy.id.empty());
    DPaper original;
    ASSERT_TRUE(Decode(Utf8StringToWide(outside), original, elements));
    EXPECT_EQ(originalId, original.id) << "the file it came from is left alone";

    // Saving again keeps the copy's id; preview now runs over the label as it stands.
    const std::u16string id = copy.id;
    AddText(u"未保存");
    Click(kTagPreview);
    ASSERT_EQ(1u, dialogs.previews.size());
    const PrintJob& job = dialogs.previews.back();
    // The job names the label by its saved path.
    EXPECT_EQ(Canvas().filePath, job.labelKey);
    DPaper shown;
    elements.clear();
    // The preview bytes come from the canvas, not the file: they hold both 外来 and the unsaved 未保存,
    // and the id of the copy.
    ASSERT_TRUE(DecodeVMQ(job.labelBytes, &shown, &elements, true));
    EXPECT_EQ(2u, elements.size()) << "unsaved changes included";
    EXPECT_EQ(id, shown.id);
    EXPECT_FALSE(job.printData.empty());

    // A file that cannot be read says so in the status line.
    host.dialogs.answers.push_back(MsgAnswer::No);
    host.dialogs.openPaths.push_back(Utf8StringToWide(dir_ + "/missing.vmq"));
    Click(kTagOpen);
    EXPECT_EQ(u"读取失败", Status());
}

TEST_F(LocalDesignerTest, CloseAsksAndKeepsTheLabelUnlessItMayGo) {
    // Yes with a save that does not happen (the save dialog is cancelled), then Cancel: the label stays.
    NewLabel();
    AddText(u"改动");
    // The first QueryClose takes Yes, but the save dialog is cancelled because saveName is empty,
    // so the label stays. The second QueryClose takes Cancel.
    host.dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    EXPECT_FALSE(kernel->QueryClose());
    EXPECT_EQ(u"设计器中的标签已改变，是否保存更改？", host.dialogs.Last());
    EXPECT_EQ(MsgButtons::YesNoCancel, host.dialogs.shown.back().buttons);
    EXPECT_TRUE(kernel->LabelShown());
    EXPECT_FALSE(kernel->QueryClose());
    EXPECT_TRUE(kernel->LabelShown());

    // New asks only after the wizard was confirmed; a cancelled wizard keeps the label.
    dialogs.paperOk = false;
    const size_t asked = host.dialogs.shown.size();
    Click(kTagNew);
    EXPECT_EQ(asked, host.dialogs.shown.size());
    EXPECT_TRUE(kernel->LabelShown());

    // Yes with a save that works closes; the file holds the change.
    dialogs.saveName = u"关闭前";
    // Yes with a save name saves to 日用/关闭前.vmq and then closes.
    host.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(kernel->QueryClose());
    EXPECT_FALSE(kernel->LabelShown());
    // With the label gone, the name text is empty.
    EXPECT_EQ(u"", kernel->LabelNameText());
    DPaper paper;
    DElementMap elements;
    EXPECT_TRUE(Decode(folders.userLabelsFolder + u"/日用/关闭前.vmq", paper, elements));

    // No discards; an unchanged label closes without asking.
    dialogs.paperOk = true;
    NewLabel();
    AddText(u"丢弃");
    host.dialogs.answers = {MsgAnswer::No};
    EXPECT_TRUE(kernel->QueryClose());
    // A fresh label has no changes, so closing it shows no prompt.
    NewLabel();
    const size_t before = host.dialogs.shown.size();
    EXPECT_TRUE(kernel->QueryClose());
    EXPECT_EQ(before, host.dialogs.shown.size());
}

TEST_F(LocalDesignerTest, PanesCollapseToTheirButtonColumns) {
    // The left pane opens 220 wide; the right pane starts at its 35-wide button column with its
    // stack hidden.
    EXPECT_EQ(220, kernel->LeftPane()->GetWidth());
    EXPECT_EQ(35, kernel->RightPane()->GetWidth()) << "the right pane starts collapsed";
    EXPECT_FALSE(kernel->RightStack()->IsVisible());
    kernel->RightCollapse()->SetChecked(false);
    // The test sets the check and then calls the handler itself. Unchecking the right collapse
    // widens that pane to 220 and shows its stack.
    kernel->OnCheckChanged(kernel->RightCollapse(), false);
    EXPECT_EQ(220, kernel->RightPane()->GetWidth());
    EXPECT_TRUE(kernel->RightStack()->IsVisible());
    kernel->LeftCollapse()->SetChecked(true);
    // Collapsing the left pane shrinks it to its 48-wide button column and hides its stack.
    kernel->OnCheckChanged(kernel->LeftCollapse(), true);
    EXPECT_EQ(48, kernel->LeftPane()->GetWidth());
    EXPECT_FALSE(kernel->LeftStack()->IsVisible());
}

}  // namespace

namespace {

TEST(DesignerAbout, VersionLineFromTheModuleAndThePictureCentred) {
    tarnok::CQOVAbout about;
    about.OnInitDialog(FakeModulePath("fake_addin_ok"), 2031);
    EXPECT_EQ(u"乔码森设计器 2.5.1234.7 版", about.versionText);
    EXPECT_EQ(u"版权所有 © 乔码森 2016-2031", about.copyrightText);

    tarnok::CQOVAbout bare;
    bare.OnInitDialog(FakeModulePath("fake_addin_notypelib"), 2031);
    // Without version information the version text stays as the dialog's own text.
    EXPECT_EQ(u"乔码森设计器", bare.versionText) << "without version information the dialog's own text stays";

    // 1.2.3.4 reads in that order.
    EXPECT_EQ(u"乔码森设计器 1.2.3.4 版", tarnok::DesignerVersionLine({1, 2, 3, 4}));
    struct {
        int client, bitmap, left;
    } rows[] = {{400, 300, 50}, {401, 300, 51 /* 50.5 rounds up */}, {300, 300, 0}, {200, 301, -51}};
    for (const auto& r : rows)
        EXPECT_EQ(r.left, tarnok::CentredLeft(r.client, r.bitmap)) << r.client << " " << r.bitmap;
}

}  // namespace
