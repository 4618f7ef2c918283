// The document's command map: dispatch against a recording canvas, the
// enable/check rules over selection counts, and the arrange and zoom commands
// on a real canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DocCommands.h"
#include "ui/tests/CanvasFixture.h"

using tarnok::SelectionCounts;

namespace {

// Records every operation as a line "Name(args)" and answers queries from fields.
struct RecordingCanvas : CommandCanvas {
    // Each recording operation appends its line here in call order. RunOne joins them with ";", so
    // a command that reaches no operation yields "".
    std::vector<std::string> calls;
    // Query answers, read by the Update tests and by toggles. Rulers start on, so the kRulers row
    // expects SetRulersVisible(0). No data binding starts true, which keeps kQuickInput disabled
    // until a test clears it.
    bool rulers = true, grid = false, painter = false, canPaste = false, noBinding = true;
    bool bold = false, italic = false, underline = false, inverse = false;
    // Index 10 is the start point for the zoom rows: kZoomIn records 11, kZoomOut 9, and
    // kZoomActual sets 10.
    int zoomIndex = 10, tool = 0, hAlign = 0, vAlign = 0;

    // Returns true so that every bool operation reports success to RunDocCommand; the void setters
    // drop the result.
    bool Rec(std::string s) {
        calls.push_back(std::move(s));
        return true;
    }
    bool Undo() override { return Rec("Undo"); }
    bool Redo() override { return Rec("Redo"); }
    bool Cut() override { return Rec("Cut"); }
    bool Copy() override { return Rec("Copy"); }
    bool Paste() override { return Rec("Paste"); }
    // A pure query that is never recorded. The enable test flips canPaste to show that kPaste
    // follows it and not the selection.
    bool CanPaste() override { return canPaste; }
    bool DeleteSelection() override { return Rec("DeleteSelection"); }
    bool SelectAll() override { return Rec("SelectAll"); }
    bool SendToBack() override { return Rec("SendToBack"); }
    bool BringToFront() override { return Rec("BringToFront"); }
    bool EditFirstSelected() override { return Rec("EditFirstSelected"); }
    bool NewRfid() override { return Rec("NewRfid"); }
    // Getters only read fields and never call Rec, so running a query leaves calls unchanged.
    bool RulersVisible() const override { return rulers; }
    // std::to_string takes the bool as an int, so the record reads "(1)" or "(0)".
    void SetRulersVisible(bool on) override { Rec("SetRulersVisible(" + std::to_string(on) + ")"); }
    bool GridVisible() const override { return grid; }
    void SetGridVisible(bool on) override { Rec("SetGridVisible(" + std::to_string(on) + ")"); }
    bool FormatPainterOn() const override { return painter; }
    bool SetFormatPainter(bool on) override { return Rec("SetFormatPainter(" + std::to_string(on) + ")"); }
    int ZoomIndex() const override { return zoomIndex; }
    void SetZoomIndex(int i) override { Rec("SetZoomIndex(" + std::to_string(i) + ")"); }
    int Tool() const override { return tool; }
    void SetTool(int t) override { Rec("SetTool(" + std::to_string(t) + ")"); }
    // Only the call is recorded, not the face. FakeControls always supplies the same name, so
    // nothing more is needed to match the row.
    bool SetFontFace(const std::u16string& face) override { return Rec("SetFontFace"); }
    bool SetFontSize(int size) override { return Rec("SetFontSize(" + std::to_string(size) + ")"); }
    bool ToggleBold() override { return Rec("ToggleBold"); }
    bool ToggleItalic() override { return Rec("ToggleItalic"); }
    bool ToggleUnderline() override { return Rec("ToggleUnderline"); }
    bool ToggleInverse() override { return Rec("ToggleInverse"); }
    bool IsBold() const override { return bold; }
    bool IsItalic() const override { return italic; }
    bool IsUnderline() const override { return underline; }
    bool IsInverse() const override { return inverse; }
    // COLORREF prints as a decimal number: FakeControls' 0x0000FF becomes "SetFontColour(255)".
    bool SetFontColour(win::COLORREF c) override { return Rec("SetFontColour(" + std::to_string(c) + ")"); }
    bool SetTextBackColour(win::COLORREF c) override {
        return Rec("SetTextBackColour(" + std::to_string(c) + ")");
    }
    bool SetTextHAlign(int a) override { return Rec("SetTextHAlign(" + std::to_string(a) + ")"); }
    bool SetTextVAlign(int a) override { return Rec("SetTextVAlign(" + std::to_string(a) + ")"); }
    int GetTextHAlign() const override { return hAlign; }
    int GetTextVAlign() const override { return vAlign; }
    bool SetLineColour(win::COLORREF c) override { return Rec("SetLineColour(" + std::to_string(c) + ")"); }
    bool SetFillColour(win::COLORREF c) override { return Rec("SetFillColour(" + std::to_string(c) + ")"); }
    bool SetLineWidth(int u) override { return Rec("SetLineWidth(" + std::to_string(u) + ")"); }
    bool SetLineStyle(int s) override { return Rec("SetLineStyle(" + std::to_string(s) + ")"); }
    bool AlignSelection(int m) override { return Rec("AlignSelection(" + std::to_string(m) + ")"); }
    bool CentreHorizontally() override { return Rec("CentreHorizontally"); }
    bool CentreVertically() override { return Rec("CentreVertically"); }
    bool MakeSameWidth() override { return Rec("MakeSameWidth"); }
    bool MakeSameHeight() override { return Rec("MakeSameHeight"); }
    bool SpaceEvenlyHorizontally() override { return Rec("SpaceEvenlyHorizontally"); }
    bool SpaceEvenlyVertically() override { return Rec("SpaceEvenlyVertically"); }
    bool RotateSelection(int d) override { return Rec("RotateSelection(" + std::to_string(d) + ")"); }
    // Defaults to true. The enable test sets it false before expecting kQuickInputMenu to be
    // enabled.
    bool HasNoDataBinding() const override { return noBinding; }
};

// Answers the frame's format controls with fixed values. The font name, size text, colours and
// list selections are what the commands turn into canvas arguments.
struct FakeControls : FormatControls {
    // Empty unless a test sets it. The table uses "12", and the refusal check uses "0" and "+".
    std::u16string sizeText;
    // When false, each colour getter returns false without writing its out parameter.
    bool hasColours = true;
    // Selection indexes into the pen-width and pen-style lists. They stay -1 unless a test sets
    // one.
    int penWidth = -1, penStyle = -1;
    bool GetSelectedFontName(std::u16string& n) override {
        n = u"宋体";
        return true;
    }
    bool GetFontSizeText(std::u16string& t) override {
        t = sizeText;
        return true;
    }
    // The comma expression writes c and then yields true. && short-circuits, so c is untouched
    // when hasColours is false. The four values print as 255, 65280, 16711680 and 1193046 in the
    // table.
    bool GetTextColor(win::COLORREF& c) override { return hasColours && (c = 0x0000FF, true); }
    bool GetBackColor(win::COLORREF& c) override { return hasColours && (c = 0x00FF00, true); }
    bool GetLineColor(win::COLORREF& c) override { return hasColours && (c = 0xFF0000, true); }
    bool GetFillColor(win::COLORREF& c) override { return hasColours && (c = 0x123456, true); }
    // Index into the pen-width list. The tests map 0 to 10, 2 to 30 and 4 to 50, i.e. (index + 1)
    // × 10.
    int PenWidthSelection() override { return penWidth; }
    int PenStyleSelection() override { return penStyle; }
};

// The canvas is taken by value, so each call starts from a fresh default RecordingCanvas (rulers
// on, zoom 10). Rows never see each other's records. It also expects RunDocCommand to report the
// command as handled.
std::string RunOne(int id, FakeControls* controls = nullptr, RecordingCanvas canvas = {}) {
    EXPECT_TRUE(RunDocCommand(id, canvas, controls)) << id;
    std::string all;
    // The separator goes before every record but the first, so a single call reads exactly
    // "Name(args)".
    for (auto& c : canvas.calls) all += (all.empty() ? "" : ";") + c;
    return all;
}

}  // namespace

// Runs every command id against a fresh recording canvas and compares the joined record with the
// row's expected text.
TEST(DocCommandsTest, EachCommandReachesItsCanvasOperation) {
    FakeControls controls;
    // Pen width index 2 yields "SetLineWidth(30)". The style index 4 passes through unchanged as
    // "SetLineStyle(4)".
    controls.penWidth = 2;
    controls.penStyle = 4;
    // Parsed by ParseFontSize into 12 points, which the kFontSize row expects.
    controls.sizeText = u"12";
    RecordingCanvas zoomed;
    zoomed.zoomIndex = 12;
    struct Row {
        int id;
        std::string expected;
    };
    // Each row runs on a default canvas, so toggles and zoom steps are relative to its defaults.
    // Both kToolTable and kStaticTable give tool 7, and kDynamicTable gives 14.
    const Row rows[] = {
        {cmd::kUndo, "Undo"},
        {cmd::kRedo, "Redo"},
        {cmd::kCut, "Cut"},
        {cmd::kCopy, "Copy"},
        {cmd::kPaste, "Paste"},
        {cmd::kDelete, "DeleteSelection"},
        {cmd::kSelectAll, "SelectAll"},
        {cmd::kSendToBack, "SendToBack"},
        {cmd::kBringToFront, "BringToFront"},
        {cmd::kEditProperties, "EditFirstSelected"},
        {cmd::kToolRfid, "NewRfid"},
        {cmd::kRulers, "SetRulersVisible(0)"},  // rulers are on: the command turns them off
        {cmd::kGrid, "SetGridVisible(1)"},
        {cmd::kFormatPainter, "SetFormatPainter(1)"},
        {cmd::kZoomIn, "SetZoomIndex(11)"},
        {cmd::kZoomOut, "SetZoomIndex(9)"},
        {cmd::kZoomActual, "SetZoomIndex(10)"},
        // Tools: both table commands make tables; the dynamic one the data grid.
        {cmd::kToolSelect, "SetTool(0)"},
        {cmd::kToolLine, "SetTool(1)"},
        {cmd::kToolImage, "SetTool(2)"},
        {cmd::kSingleLineText, "SetTool(3)"},
        {cmd::kMultiLineText, "SetTool(4)"},
        {cmd::kToolEllipse, "SetTool(5)"},
        {cmd::kToolBox, "SetTool(6)"},
        {cmd::kToolTable, "SetTool(7)"},
        {cmd::kStaticTable, "SetTool(7)"},
        {cmd::kToolBarcode2D, "SetTool(8)"},
        {cmd::kToolBarcode, "SetTool(9)"},
        {cmd::kToolDiamond, "SetTool(10)"},
        {cmd::kToolWordArt, "SetTool(12)"},
        {cmd::kDynamicTable, "SetTool(14)"},
        {cmd::kFontName, "SetFontFace"},
        {cmd::kFontSize, "SetFontSize(12)"},  // points, not pixels
        {cmd::kBold, "ToggleBold"},
        {cmd::kItalic, "ToggleItalic"},
        {cmd::kUnderline, "ToggleUnderline"},
        {cmd::kInverse, "ToggleInverse"},
        {cmd::kTextColor, "SetFontColour(255)"},
        {cmd::kBackColor, "SetTextBackColour(65280)"},
        {cmd::kLineColor, "SetLineColour(16711680)"},
        {cmd::kFillColor, "SetFillColour(1193046)"},
        {cmd::kAlignLeft, "SetTextHAlign(0)"},
        {cmd::kAlignHCenter, "SetTextHAlign(1)"},
        {cmd::kAlignRight, "SetTextHAlign(2)"},
        {cmd::kAlignTop, "SetTextVAlign(0)"},
        {cmd::kAlignVCenter, "SetTextVAlign(1)"},
        {cmd::kAlignBottom, "SetTextVAlign(2)"},
        {cmd::kPenWidth, "SetLineWidth(30)"},  // "3 pt": 30 hundredths of a millimetre
        {cmd::kPenStyle, "SetLineStyle(4)"},
        {cmd::kAlignTops, "AlignSelection(0)"},
        {cmd::kAlignMiddles, "AlignSelection(1)"},
        {cmd::kAlignBottoms, "AlignSelection(2)"},
        {cmd::kAlignLefts, "AlignSelection(3)"},
        {cmd::kAlignCentres, "AlignSelection(4)"},
        {cmd::kAlignRights, "AlignSelection(5)"},
        {cmd::kCentreInPaperH, "CentreHorizontally"},
        {cmd::kCentreInPaperV, "CentreVertically"},
        {cmd::kSameWidth, "MakeSameWidth"},
        {cmd::kSameHeight, "MakeSameHeight"},
        {cmd::kSpaceAcross, "SpaceEvenlyHorizontally"},
        {cmd::kSpaceDown, "SpaceEvenlyVertically"},
        {cmd::kRotateLeft1, "RotateSelection(-1)"},
        {cmd::kRotateRight1, "RotateSelection(1)"},
        {cmd::kRotateLeft90, "RotateSelection(-90)"},
        {cmd::kRotateRight90, "RotateSelection(90)"},
    };
    // The id is streamed so that a failing row can be told apart in the output.
    for (const Row& r : rows) EXPECT_EQ(RunOne(r.id, &controls), r.expected) << r.id;

    // Without a frame the colour commands fall back to black lines and text,
    // white fills and text backgrounds; combos without a selection do nothing.
    EXPECT_EQ(RunOne(cmd::kTextColor), "SetFontColour(0)");
    // 16777215 is 0xFFFFFF, the white used for text backgrounds and fills when there are no
    // controls.
    EXPECT_EQ(RunOne(cmd::kBackColor), "SetTextBackColour(16777215)");
    EXPECT_EQ(RunOne(cmd::kLineColor), "SetLineColour(0)");
    EXPECT_EQ(RunOne(cmd::kFillColor), "SetFillColour(16777215)");
    // With no controls there is no combo selection, so pen width and font name record nothing.
    EXPECT_EQ(RunOne(cmd::kPenWidth), "");
    EXPECT_EQ(RunOne(cmd::kFontName), "");
    // The pen-width list's first and fifth entries.
    controls.penWidth = 0;
    // Index 0 gives 10 and index 4 gives 50, the ends of the steps checked here.
    EXPECT_EQ(RunOne(cmd::kPenWidth, &controls), "SetLineWidth(10)");
    controls.penWidth = 4;
    EXPECT_EQ(RunOne(cmd::kPenWidth, &controls), "SetLineWidth(50)");

    RecordingCanvas c;
    // kSave is not a canvas command: RunDocCommand returns false and leaves the canvas untouched,
    // so the caller passes it to the document.
    EXPECT_FALSE(RunDocCommand(cmd::kSave, c, nullptr));  // not the canvas's: the document runs it
    EXPECT_TRUE(c.calls.empty());
}

// Checks ParseFontSize directly, then that a refused text never reaches SetFontSize through the
// command.
TEST(DocCommandsTest, FontSizeBoxTakesOnlyPositiveWholeNumbers) {
    struct Row {
        const char16_t* text;
        int expected;  // 0: refused
    };
    // A leading "+" and leading zeros are accepted ("072" gives 72). Decimals, letters, an empty
    // text, zero, negatives, inner spaces and a value too long for an int are refused.
    const Row rows[] = {
        {u"12", 12}, {u"+12", 12}, {u"8", 8},  {u"072", 72}, {u"10.5", 0},
        {u"abc", 0}, {u"", 0},     {u"+", 0},  // "+" alone has no digit
        {u"0", 0},   {u"+0", 0},   {u"-3", 0}, {u"1 2", 0},  {u"99999999999999", 0},
    };
    for (const Row& r : rows) {
        // The preset value is compared only when the parse succeeds.
        int points = -1;
        const bool ok = ParseFontSize(r.text, points);
        // The failure message narrows each UTF-16 unit to a char, which is readable here because
        // every row is ASCII.
        EXPECT_EQ(ok, r.expected != 0)
            << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
        if (ok) EXPECT_EQ(points, r.expected);
    }
    // A refused size never reaches the canvas.
    FakeControls controls;
    // "0" and "+" are both refused, so the record stays "" for each.
    controls.sizeText = u"0";
    EXPECT_EQ(RunOne(cmd::kFontSize, &controls), "");
    controls.sizeText = u"+";
    EXPECT_EQ(RunOne(cmd::kFontSize, &controls), "");
}

// Enabled state from UpdateDocCommand over selection counts. The same canvas c is shared, so
// setting canPaste or noBinding changes later calls.
TEST(DocCommandsTest, EnableRulesFollowTheSelection) {
    RecordingCanvas c;
    // Only .enabled is taken. UpdateDocCommand also reports checked and handled, which the later
    // tests read.
    auto enabled = [&](int id, const SelectionCounts& n) { return UpdateDocCommand(id, n, c).enabled; };
    // Four elements, none selected. Only total is set here.
    SelectionCounts none;
    none.total = 4;
    // Designated initializers follow the member order of SelectionCounts, and omitted members take
    // their defaults. This one is one line and one box, both shapes, two of four selected.
    SelectionCounts lineAndBox{.lines = 1, .boxes = 1, .shapes = 2, .selected = 2, .total = 4};
    SelectionCounts twoLines{.lines = 2, .shapes = 2, .selected = 2, .total = 4};
    // Three of four selected. It enables even spacing, which two lines do not, and still allows
    // z-order moves.
    SelectionCounts three{.boxes = 3, .shapes = 3, .selected = 3, .total = 4};
    // Every element is selected, so there is nothing to send behind or bring in front of.
    SelectionCounts all{.boxes = 4, .shapes = 4, .selected = 4, .total = 4};
    SelectionCounts oneText{.texts = 1, .selected = 1, .total = 4};
    SelectionCounts oneMultiline{.texts = 1, .multilineTexts = 1, .selected = 1, .total = 4};

    // Nothing selected: the text format stays enabled (it sets the format of new elements).
    for (int id : {cmd::kFontName, cmd::kFontSize, cmd::kBold, cmd::kTextColor, cmd::kAlignRight,
                   cmd::kAlignBottom, cmd::kLineColor, cmd::kFillColor, cmd::kPenWidth})
        EXPECT_TRUE(enabled(id, none)) << id;
    // These act on the selection, so with nothing selected each is disabled.
    for (int id : {cmd::kDelete, cmd::kCut, cmd::kCopy, cmd::kCentreInPaperH, cmd::kRotateRight90,
                   cmd::kSendToBack, cmd::kBringToFront, cmd::kEditProperties, cmd::kAlignTops})
        EXPECT_FALSE(enabled(id, none)) << id;

    // Shapes but no text: the text format is off, the line format on.
    EXPECT_FALSE(enabled(cmd::kBold, lineAndBox));
    EXPECT_FALSE(enabled(cmd::kFontSize, lineAndBox));
    EXPECT_TRUE(enabled(cmd::kLineColor, lineAndBox));
    EXPECT_TRUE(enabled(cmd::kFillColor, lineAndBox));
    // Two lines with no box: fill is disabled while pen style stays enabled.
    EXPECT_FALSE(enabled(cmd::kFillColor, twoLines));  // lines have nothing to fill
    EXPECT_TRUE(enabled(cmd::kPenStyle, twoLines));
    EXPECT_FALSE(enabled(cmd::kLineColor, oneText));
    // Vertical alignment needs a multi-line text among the selection.
    EXPECT_FALSE(enabled(cmd::kAlignBottom, oneText));
    EXPECT_TRUE(enabled(cmd::kAlignBottom, oneMultiline));
    EXPECT_TRUE(enabled(cmd::kAlignRight, oneText));

    // Aligning needs only two selected, but spacing evenly needs three, as twoLines against three
    // shows.
    EXPECT_TRUE(enabled(cmd::kAlignCentres, twoLines));
    EXPECT_FALSE(enabled(cmd::kSpaceAcross, twoLines));
    EXPECT_TRUE(enabled(cmd::kSpaceAcross, three));
    EXPECT_TRUE(enabled(cmd::kSendToBack, three));
    // With all four selected, both z-order moves are disabled.
    EXPECT_FALSE(enabled(cmd::kSendToBack, all));
    EXPECT_FALSE(enabled(cmd::kBringToFront, all));
    // Edit properties needs exactly one selected. It is enabled for one text and disabled for two
    // lines.
    EXPECT_TRUE(enabled(cmd::kEditProperties, oneText));
    EXPECT_FALSE(enabled(cmd::kEditProperties, twoLines));

    // Paste follows the canvas's CanPaste, here false, then true once it is set.
    EXPECT_FALSE(enabled(cmd::kPaste, none));
    c.canPaste = true;
    EXPECT_TRUE(enabled(cmd::kPaste, none));
    // Disabled while the default noBinding is true. Once it is cleared, kQuickInputMenu reports
    // enabled.
    EXPECT_FALSE(enabled(cmd::kQuickInput, none));
    c.noBinding = false;
    EXPECT_TRUE(enabled(cmd::kQuickInputMenu, none));
    // kSave is not a canvas command, so UpdateDocCommand marks it unhandled and the frame can
    // route it on.
    EXPECT_FALSE(UpdateDocCommand(cmd::kSave, none, c).handled);
}

// Check and radio marks come from the canvas getters, and are cleared when the command is
// disabled.
TEST(DocCommandsTest, ChecksAndRadioMarksFollowTheCanvas) {
    RecordingCanvas c;
    SelectionCounts none, shapes{.boxes = 1, .shapes = 1, .selected = 1, .total = 1};
    // n defaults to empty counts, so these checks run with nothing selected.
    auto checked = [&](int id, const SelectionCounts& n = {}) { return UpdateDocCommand(id, n, c).checked; };
    c.grid = true;
    c.bold = true;
    c.vAlign = 2;  // a multi-line text aligned to the bottom
    // An hAlign outside 0..2 falls back to marking kAlignLeft, which the check at the end of this
    // block expects.
    c.hAlign = 7;  // out of range: the mark goes to "左对齐"
    EXPECT_TRUE(checked(cmd::kRulers));
    EXPECT_TRUE(checked(cmd::kGrid));
    EXPECT_FALSE(checked(cmd::kFormatPainter));
    EXPECT_TRUE(checked(cmd::kBold));
    // Bold is set, but a selection with only shapes disables bold, and a disabled command gets no
    // mark.
    EXPECT_FALSE(checked(cmd::kBold, shapes));  // disabled: no mark
    EXPECT_FALSE(checked(cmd::kItalic));
    EXPECT_TRUE(checked(cmd::kAlignBottom));
    EXPECT_FALSE(checked(cmd::kAlignTop));
    EXPECT_TRUE(checked(cmd::kAlignLeft));

    struct Row {
        int tool;
        std::vector<int> marked;
    };
    // Every tool button. Each row below checks that exactly its marked ids are checked and all the
    // others are not.
    const std::vector<int> toolIds = {cmd::kToolSelect,    cmd::kToolLine,    cmd::kToolBox,
                                      cmd::kToolEllipse,   cmd::kToolDiamond, cmd::kToolTable,
                                      cmd::kToolText,      cmd::kToolImage,   cmd::kToolBarcode,
                                      cmd::kToolBarcode2D, cmd::kToolWordArt, cmd::kTableObject};
    // Tools 3 and 4 (single- and multi-line text) both mark kToolText. Tools 7 and 14 (static and
    // dynamic table) mark both kToolTable and kTableObject.
    const Row rows[] = {
        {0, {cmd::kToolSelect}},
        {3, {cmd::kToolText}},
        {4, {cmd::kToolText}},
        {7, {cmd::kToolTable, cmd::kTableObject}},
        {14, {cmd::kToolTable, cmd::kTableObject}},
        {9, {cmd::kToolBarcode}},
        {12, {cmd::kToolWordArt}},
    };
    for (const Row& r : rows) {
        c.tool = r.tool;
        for (int id : toolIds) {
            const bool want = std::find(r.marked.begin(), r.marked.end(), id) != r.marked.end();
            EXPECT_EQ(checked(id), want) << "tool " << r.tool << " id " << id;
        }
    }
    // A tool without a button leaves the marks alone.
    c.tool = 11;
    EXPECT_FALSE(UpdateDocCommand(cmd::kToolSelect, none, c).handled);
}

// Uses a real canvas from the fixture, so arrange and zoom commands change geometry, undo and zoom
// state.
class DocCommandsCanvasTest : public tarnok::test::CanvasTest {};

TEST_F(DocCommandsCanvasTest, CentresOnTheFirstSelectedWithOneUndoStep) {
    // Box takes left, top, width, height: a spans 1000..3000 with centre 2000. b (centre 400) must
    // move to left 1700, and d (centre 5500) to left 1500.
    auto* a = Box(1000, 500, 2000, 1000);  // centre 2000
    auto* b = Box(100, 2000, 600, 500);
    auto* d = Box(5000, 3000, 1000, 800);
    // Pushed before selecting, so the one undo later returns to the placed layout.
    canvas->PushUndo(tarnok::kUndoAdd);  // the placed elements as the step to return to
    Select({a, b, d});
    // Ids are kept because undo may replace the element objects the pointers refer to.
    const int bId = b->id, dId = d->id;
    const int before = Snapshots();
    CanvasCommands commands(*canvas);
    bool changed = false;
    // changed reports that the canvas was modified.
    ASSERT_TRUE(RunDocCommand(cmd::kAlignCentres, commands, nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(a->Bounds().left, 1000);  // the reference does not move
    EXPECT_EQ((b->Bounds().left + b->Bounds().right) / 2, 2000);
    EXPECT_EQ((d->Bounds().left + d->Bounds().right) / 2, 2000);
    // Moving two elements adds exactly one undo snapshot.
    EXPECT_EQ(Snapshots(), before + 1);

    // A single undo restores both moved elements at once.
    RunDocCommand(cmd::kUndo, commands, nullptr);
    // Undo may rebuild the elements: look them up again.
    auto* b2 = canvas->elements.at(bId).get();
    auto* d2 = canvas->elements.at(dId).get();
    EXPECT_EQ(b2->Bounds().left, 100);
    EXPECT_EQ(d2->Bounds().left, 5000);
}

// Actual size, index 10 in the recording test, is below this range, so kZoomActual takes the
// range's lowest index, 12, and zoom becomes ZoomSteps[12] × fitZoom.
TEST_F(DocCommandsCanvasTest, ActualSizeTakesTheLowestIndexOfARangeAboveIt) {
    CanvasCommands commands(*canvas);
    canvas->zoomIndexMin = 12;
    canvas->zoomIndexMax = 18;
    canvas->zoomIndex = 15;
    RunDocCommand(cmd::kZoomActual, commands, nullptr);
    EXPECT_EQ(canvas->zoomIndex, 12);
    EXPECT_FLOAT_EQ(canvas->zoom, tarnok::ZoomSteps[12] * canvas->fitZoom);
    // At the range's top index, zoom in stays at 18 instead of stepping past zoomIndexMax.
    canvas->zoomIndex = 18;
    RunDocCommand(cmd::kZoomIn, commands, nullptr);
    EXPECT_EQ(canvas->zoomIndex, 18);
}
