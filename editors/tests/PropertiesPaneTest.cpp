// The properties pane headless: its lists against the canvas's property
// setter (both ways), and edits through its controller on a real canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/TextHelpers.h"
#include "editors/DialogHost.h"
#include "editors/FontUnits.h"
#include "editors/PaperWizard.h"
#include "editors/PropertiesController.h"
#include "ui/tests/CanvasFixture.h"

namespace {

using namespace tarnok;
using namespace tarnok::test;
using editors::PropertiesController;
using editors::PropertyRow;
using editors::RowKind;
using Outcome = PropertiesController::Outcome;

// Converts a UTF-16 name to UTF-8 so gtest failure messages can print it.
std::string U8(const std::u16string& s) {
    std::string out;
    return WideToUtf8(s.c_str(), static_cast<int>(s.size()), out);
}

// All fourteen element kinds Make can build, so the tests that loop over kinds cover each one.
const int kKinds[] = {kElementLine, kElementImage,   kElementSingleLine, kElementMultiLine, kElementEllipse,
                      kElementBox,  kElementTable,   kElementBarcode2D,  kElementBarcode,   kElementDiamond,
                      kElementPath, kElementWordArt, kElementVariable,   kElementGrid};

// Fixture over the canvas from CanvasTest with one controller attached to it; the controller's
// question hook records each question in asked and answers with whatever answer holds at that
// moment.
class PropertiesPane : public CanvasTest {
protected:
    PropertiesController pane;
    std::vector<std::u16string> asked;

    void SetUp() override {
        CanvasTest::SetUp();
        pane.SetCanvas(canvas);
        pane.GetHooks().ask = [this](const std::u16string& q) {
            asked.push_back(q);
            return answer;
        };
    }
    // Read when a question is asked, not when the hook is set, so a test may change it between
    // commits; IDYES unless a test says otherwise.
    int answer = editors::IDYES;

    // One element of the kind with ordinary values.
    DElement* Make(int kind) {
        // Each case builds the element on the canvas's paper and hands it to Put; the labels get a
        // font and a relayout and the codes a regeneration, so their rows see a finished element.
        // An unknown kind gives nullptr.
        DPaper* p = &canvas->paper;
        switch (kind) {
            case kElementLine:
                return Put(std::make_unique<DLine>(p, POINT{100, 100}, POINT{2000, 100}));
            case kElementImage: {
                auto e = std::make_unique<DImage>(p);
                e->width = e->height = 2000;
                return Put(std::move(e));
            }
            case kElementSingleLine:
            case kElementMultiLine: {
                auto e = DLabel::Create(p, kind);
                e->width = 3000;
                e->height = 800;
                e->content = u"text";
                e->font = DefaultModelFont();
                e->Relayout(false);
                return Put(std::move(e));
            }
            case kElementEllipse:
                return Put(std::make_unique<DEllipse>(p, POINT{0, 0}, POINT{4000, 2000}));
            case kElementDiamond:
                return Put(std::make_unique<DDiamond>(p, POINT{0, 0}, POINT{4000, 2000}));
            case kElementBox:
                return Put(std::make_unique<DBox>(p, POINT{0, 0}, POINT{3000, 2000}));
            case kElementTable:
                return Put(
                    std::make_unique<DTable>(p, POINT{0, 0}, 2, 3, 1000, 500, 20, 0, win::kNoColor, 0));
            case kElementBarcode2D: {
                auto e = std::make_unique<DBarcode2D>(p);
                e->symbology = u"QR Code";
                e->content = u"A1";
                e->fixedSize = true;  // free size: the size rows send
                e->Regenerate(true);
                return Put(std::move(e));
            }
            case kElementBarcode: {
                auto e = std::make_unique<DBarcode>(p);
                e->symbology = u"Code 128";
                e->content = u"ABC";
                e->narrowWidth = 2;
                e->symbolHeight = 1000;
                e->Regenerate();
                return Put(std::move(e));
            }
            case kElementPath: {
                auto e = std::make_unique<DPath>(p, POINT{0, 0});
                e->width = e->height = 1000;
                return Put(std::move(e));
            }
            case kElementWordArt:
                return Put(std::make_unique<DWordArt>(p));
            case kElementGrid:
                return Put(std::make_unique<DGrid>(p));
            case kElementVariable:
                return Put(std::make_unique<DVariable>(p));
            default:
                return nullptr;
        }
    }

    // A value of the row's kind that differs from what it shows and that the
    // canvas should take.
    PropertyValue Probe(const PropertyRow& row) {
        // Length rows hold hundredths but take millimetres as a float: a row at 4000 gets 41.23.
        // An integer row moves one up, or one down when it already sits at its maximum, so the
        // value differs and never passes the maximum.
        switch (row.kind) {
            case RowKind::Length:
                return static_cast<float>((row.number + 123) / 100.0);
            case RowKind::Integer:
                return static_cast<int32_t>(row.number < row.maximum ? row.number + 1 : row.number - 1);
            case RowKind::Colour:
                return static_cast<int32_t>(0x123456);
            default:
                break;
        }
        // Any other row sends its first option unlike the shown text; a row with no options gets
        // free text, with 数据件 given a plain field name.
        for (const std::u16string& o : row.options)
            if (o != row.text) return o;
        if (row.name == u"数据件") return std::u16string(u"field");
        return std::u16string(u"XYZ789");
    }
};

// Names the setter takes that no list offers, each with its reason.
const std::map<std::pair<int, std::u16string>, const char*> kUnlisted = {
    {{kElementLine, u"X"}, "the line's first end, listed as X1"},
    {{kElementLine, u"Y"}, "the line's first end, listed as Y1"},
    {{kElementBarcode2D, u"Y方向放大因子"},
     "follows 放大因子 (sent as X方向放大因子); PDF 417's own in its wizard"},
    {{kElementGrid, u"宽度"}, "the grid's width is dragged on the canvas or set in its wizard"},
};

// Checks the setter and the lists agree both ways: every sent row is taken, and every other known
// name is refused for every value kind unless kUnlisted gives a reason for it.
TEST_F(PropertiesPane, EveryListRowIsANameTheSetterTakesAndEverySetterNameHasARow) {
    // Every name any list sends plus every name the setter is documented to take.
    std::set<std::u16string> universe = {u"X", u"Y", u"X方向放大因子", u"Y方向放大因子", u"内容", u"文字"};
    // The universe gathers names from the paper list and from one element of each kind, so a name
    // one kind sends is also tried on all the others.
    for (const PropertyRow& r : editors::PaperRows(canvas->paper)) universe.insert(r.SentName());
    for (int kind : kKinds) {
        DElement* e = Make(kind);
        for (const PropertyRow& r : editors::ElementRows(*e)) universe.insert(r.SentName());
    }

    for (int kind : kKinds) {
        // A fresh 100.00 × 50.00 mm label for each kind, so the element under test is made on its
        // own paper.
        canvas->NewLabel(LabelPaper(10000, 5000, u"label"));
        DElement* e = Make(kind);
        SCOPED_TRACE(std::string("kind ") + std::to_string(kind));
        std::set<std::u16string> listed;
        for (const PropertyRow& r : editors::ElementRows(*e)) {
            // Rows that only show are skipped: they are neither probed nor counted as listed, so a
            // name offered only by them must be refused below.
            if (!r.IsSent()) continue;
            listed.insert(r.SentName());
            EXPECT_EQ(r.elementId, e->id);
            // Font rows go through SetElementFont rather than the property setter, here with a
            // height of -14.
            if (r.kind == RowKind::Font) {
                win::LOGFONTW f = r.font;
                f.lfHeight = -14;
                EXPECT_TRUE(canvas->SetElementFont(e->id, r.SentName().c_str(), &f));
                continue;
            }
            // Read again: an earlier probe may have moved this row's value.
            const PropertyRow* now = nullptr;
            editors::PropertyRows rows = editors::ElementRows(*e);
            for (const PropertyRow& x : rows)
                if (x.Key() == r.Key()) now = &x;
            ASSERT_NE(now, nullptr);
            // Probe gives a value unlike the current one, so the setter has to accept a real
            // change rather than a repeat of the stored value.
            PropertyValue v = Probe(*now);
            EXPECT_TRUE(canvas->SetElementProperty(e->id, r.SentName().c_str(), &v)) << U8(r.Key());
        }
        // Whatever the setter takes for this kind has a row or a reason.
        for (const std::u16string& name : universe) {
            if (listed.count(name) || kUnlisted.count({kind, name})) continue;
            // One probe per value kind the lists use, a float length, a plain integer, a colour
            // and several option texts, plus free text; a name without a row must refuse every one
            // of them.
            const PropertyValue probes[] = {3.21f,
                                            int32_t{7},
                                            int32_t{0x123456},
                                            std::u16string(u"是"),
                                            std::u16string(u"圆形环绕"),
                                            std::u16string(u"箱纹"),
                                            std::u16string(u"XYZ789")};
            for (const PropertyValue& v : probes)
                EXPECT_FALSE(canvas->SetElementProperty(e->id, name.c_str(), &v))
                    << U8(name) << " taken without a row, value kind " << v.index();
        }
        // Each kUnlisted name must be taken by its own kind: the Y magnification as an integer,
        // the others as the length 55.5.
        for (const auto& [key, why] : kUnlisted) {
            if (key.first != kind) continue;
            PropertyValue v =
                key.second == u"Y方向放大因子" ? PropertyValue(int32_t{4}) : PropertyValue(55.5f);
            EXPECT_TRUE(canvas->SetElementProperty(e->id, key.second.c_str(), &v)) << why;
        }
    }

    // The paper: every row that sends is taken, and the setter takes nothing else.
    std::set<std::u16string> paperNames;
    // The paper is addressed as element id 0; all its sent rows must be taken, there must be
    // exactly 14, and every other known name is refused for the paper.
    for (const PropertyRow& r : editors::PaperRows(canvas->paper)) {
        if (!r.IsSent()) continue;
        paperNames.insert(r.name);
        EXPECT_EQ(r.elementId, 0);
        PropertyValue v = Probe(r);
        EXPECT_TRUE(canvas->SetElementProperty(0, r.name.c_str(), &v));
    }
    EXPECT_EQ(paperNames.size(), 14u);
    for (const std::u16string& name : universe) {
        if (paperNames.count(name)) continue;
        for (const PropertyValue& v : {PropertyValue(3.21f), PropertyValue(int32_t{7}), PropertyValue(u"是")})
            EXPECT_FALSE(canvas->SetElementProperty(0, name.c_str(), &v));
    }
}

TEST_F(PropertiesPane, TheListsShowTheModelAsTheGridShowsIt) {
    // Reload reads the model again for the shown paper, which is how a texture changed behind the
    // pane's back reaches its row: 7 shows as 墙纹, -1 as 无.
    canvas->paper.texture = 7;
    pane.ShowPaper();
    ASSERT_EQ(pane.Rows().size(), 15u);
    EXPECT_EQ(editors::RowText(*pane.Find(u"尺寸.宽度")), u"100.00");
    EXPECT_EQ(editors::RowText(*pane.Find(u"底纹")), u"墙纹");
    EXPECT_EQ(editors::RowText(*pane.Find(u"背景颜色")), u"默认");  // white is the paper's automatic entry
    canvas->paper.texture = -1;
    pane.Reload();
    EXPECT_EQ(editors::RowText(*pane.Find(u"底纹")), u"无");

    auto* text = static_cast<DLabel*>(Make(kElementSingleLine));
    // 317 hundredths of a millimetre is 3.17 mm, about 8.99 points, so the row shows 9pt and a
    // font height of -9. Colours are stored blue-green-red, so 0x0000FF is red and shows as
    // #FF0000.
    text->font.lfHeight = 317;
    text->textColor = 0x0000FF;
    pane.ShowElement(text);
    EXPECT_EQ(pane.Find(u"编号")->number, text->id);
    EXPECT_EQ(editors::RowText(*pane.Find(u"类型")), u"文本");
    EXPECT_EQ(pane.Find(u"字体")->font.lfHeight, -9);
    EXPECT_EQ(editors::RowText(*pane.Find(u"字体")), u"宋体(9pt)");
    EXPECT_EQ(editors::RowText(*pane.Find(u"颜色.字体颜色")), u"#FF0000");
    EXPECT_EQ(editors::RowText(*pane.Find(u"颜色.背景颜色")), u"无");
    // TopLevelOrder gives the group names in list order when not sorting and in code-unit order
    // when sorting; both forms hold the same eight names.
    EXPECT_EQ(editors::TopLevelOrder(pane.Rows(), false),
              (std::vector<std::u16string>{u"编号", u"类型", u"数据件", u"内容", u"字体", u"颜色", u"位置",
                                           u"大小"}));
    auto sorted = editors::TopLevelOrder(pane.Rows(), true);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(sorted.size(), 8u);

    // A serial text has no list: the rows stay the text's.
    pane.ShowElement(Make(kElementVariable));
    EXPECT_EQ(pane.ShownId(), text->id);
    EXPECT_EQ(editors::RowText(*pane.Find(u"类型")), u"文本");
}

TEST_F(PropertiesPane, EditsChangeTheLabelWithOneUndoStepAndRefreshTheRows) {
    struct Case {
        const char* why;
        std::u16string key, text;
        int (*read)(const DPaper&);
        int expect;
    };
    const Case cases[] = {
        {"typed width", u"尺寸.宽度", u"70", [](const DPaper& p) { return p.labelWidth; }, 7000},
        {"float product 28.99999 truncates to 29", u"边距.左边距", u"0.29",
         [](const DPaper& p) { return p.marginLeft; }, 29},
        {"third decimal dropped", u"间距.行间距", u"12.345", [](const DPaper& p) { return p.rowGap; }, 1234},
        {"columns", u"布局.列数", u"3", [](const DPaper& p) { return p.columns; }, 3},
        {"texture picked", u"底纹", u"布纹", [](const DPaper& p) { return p.texture; }, 2},
        {"background other colour", u"背景颜色", u"#00FF00",
         [](const DPaper& p) { return static_cast<int>(p.backgroundColor); }, 0x00FF00},
    };
    // Every accepted commit must add exactly one undo snapshot and raise one properties
    // notification; counts is reset per case so each case is checked on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pane.ShowPaper();
        counts.Reset();
        const int before = Snapshots();
        EXPECT_EQ(pane.Commit(c.key, c.text), Outcome::Changed);
        EXPECT_EQ(c.read(canvas->paper), c.expect);
        EXPECT_EQ(Snapshots(), before + 1);
        EXPECT_EQ(counts.properties, 1);  // the document hears of it and refreshes the pane
    }
    // The width row now shows the last committed 70 mm with two decimals.
    EXPECT_EQ(editors::RowText(*pane.Find(u"尺寸.宽度")), u"70.00");

    // A clamped value shows as clamped.
    auto* box = static_cast<DBox*>(Make(kElementBox));
    pane.ShowElement(box);
    // The box is 30.00 × 20.00 mm; 15 mm comes back as 1000 hundredths, half its height, and the
    // row shows that stored value rather than what was typed.
    EXPECT_EQ(pane.Commit(u"圆角", u"15"), Outcome::Changed);
    EXPECT_EQ(box->cornerRadius, 1000);
    EXPECT_EQ(editors::RowText(*pane.Find(u"圆角")), u"10.00");
    // Typed colours are RGB text while the model stores blue-green-red, so #0000FF lands as
    // 0xFF0000; 无 stores the no-colour value.
    EXPECT_EQ(pane.Commit(u"颜色.填充颜色", u"#0000FF"), Outcome::Changed);
    EXPECT_EQ(box->fillColor, 0xFF0000u);
    EXPECT_EQ(pane.Commit(u"颜色.填充颜色", u"无"), Outcome::Changed);
    EXPECT_EQ(box->fillColor, win::kNoColor);
}

TEST_F(PropertiesPane, ARefusedValueChangesNothingAndTheRowShowsTheLabelAgain) {
    auto* ellipse = static_cast<DShape*>(Make(kElementEllipse));
    auto* text = static_cast<DLabel*>(Make(kElementSingleLine));
    struct Case {
        const char* why;
        DElement* element;
        std::u16string key, text, shownAfter;
    };
    // 无 is the fill row's automatic entry, while the border row's automatic entry is 默认, so typing
    // 无 on the border row is refused.
    const Case cases[] = {
        {"width 0 refused by the canvas", ellipse, u"大小.宽度", u"0", u"40.00"},
        {"the same value", ellipse, u"大小.高度", u"20", u"20.00"},
        {"not a number", ellipse, u"厚度", u"abc", u"0.20"},
        {"beyond the wizard's range", ellipse, u"位置.X", u"1000.01", u"0.00"},
        {"no colour name", ellipse, u"颜色.边框颜色", u"red", u"默认"},
        {"automatic entry of the other row", ellipse, u"颜色.边框颜色", u"无", u"默认"},
    };
    // A refused commit must leave no snapshot, raise no notification and put the model's value
    // back in the row: 0 on the 40.00 mm ellipse still shows 40.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pane.ShowElement(c.element);
        const int before = Snapshots();
        counts.Reset();
        EXPECT_EQ(pane.Commit(c.key, c.text), Outcome::Refused);
        EXPECT_EQ(Snapshots(), before);
        EXPECT_EQ(counts.properties, 0);
        EXPECT_EQ(editors::RowText(*pane.Find(c.key)), c.shownAfter);
    }
    EXPECT_EQ(ellipse->width, 4000);

    // A text is at least 2.00 mm wide, and takes no width while it sizes itself.
    pane.ShowElement(text);
    // Width 1 mm is raised to the 2.00 mm minimum, 200 hundredths, and accepted; once autoSize is
    // set the width row is refused outright.
    EXPECT_EQ(pane.Commit(u"大小.宽度", u"1"), Outcome::Changed);
    EXPECT_EQ(text->width, 200);
    text->autoSize = 1;
    EXPECT_EQ(pane.Commit(u"大小.宽度", u"30"), Outcome::Refused);
    EXPECT_EQ(text->width, 200);

    // Rows that only show are never sent.
    auto* code = static_cast<DBarcode*>(Make(kElementBarcode));
    auto* image = Make(kElementImage);
    auto* table = Make(kElementTable);
    const int before = Snapshots();
    pane.ShowElement(code);
    EXPECT_EQ(pane.Commit(u"码字", u"EAN 13"), Outcome::Ignored);
    EXPECT_EQ(pane.CommitFont(u"字体", pane.Find(u"字体")->font, 96), Outcome::Ignored);
    pane.ShowElement(image);
    EXPECT_EQ(pane.Commit(u"图标", u"/tmp/a.png"), Outcome::Ignored);
    pane.ShowElement(table);
    EXPECT_EQ(pane.Commit(u"列数", u"5"), Outcome::Ignored);
    EXPECT_EQ(pane.Commit(u"编号", u"99"), Outcome::Ignored);
    EXPECT_EQ(Snapshots(), before);
    EXPECT_EQ(code->symbology, u"Code 128");

    // A code whose size follows its modules shows its size without sending it.
    auto* qr = static_cast<DBarcode2D*>(Make(kElementBarcode2D));
    qr->fixedSize = false;
    pane.ShowElement(qr);
    EXPECT_FALSE(pane.Find(u"大小.宽度")->IsSent());
    EXPECT_EQ(pane.Commit(u"大小.宽度", u"30"), Outcome::Ignored);
}

TEST_F(PropertiesPane, PaperCountsAndDpiHaveTheirBoundsAndTheDpiIsAskedAbout) {
    pane.ShowPaper();
    // Rows must be a whole number from 1 to 100 and DPI must lie strictly between 49 and 10001;
    // both are checked before any DPI question is asked.
    for (const char16_t* bad : {u"0", u"101", u"-1", u"2.5"})
        EXPECT_EQ(pane.Commit(u"布局.行数", bad), Outcome::Refused);
    for (const char16_t* bad : {u"49", u"10001"}) EXPECT_EQ(pane.Commit(u"DPI", bad), Outcome::Refused);
    EXPECT_TRUE(asked.empty());                                  // refused before any question
    EXPECT_EQ(pane.Commit(u"语言", u"TSPL"), Outcome::Refused);  // only the three options

    // With IDNO the DPI commit is refused after exactly one question: the paper stays at 203 and
    // the row shows 203 again.
    answer = editors::IDNO;
    EXPECT_EQ(pane.Commit(u"DPI", u"300"), Outcome::Refused);
    EXPECT_EQ(canvas->paper.dpi, 203);
    EXPECT_EQ(editors::RowText(*pane.Find(u"DPI")), u"203");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], editors::kMsgDpiChange);

    answer = editors::IDYES;
    const int before = Snapshots();
    const float zoomBefore = canvas->fitZoom;
    EXPECT_EQ(pane.Commit(u"DPI", u"300"), Outcome::Changed);
    EXPECT_EQ(canvas->paper.dpi, 300);
    EXPECT_EQ(Snapshots(), before + 1);
    // Laid out again: the paper's pixel size follows the new DPI.
    EXPECT_NE(canvas->fitZoom, zoomBefore);
}

TEST_F(PropertiesPane, CodeAndWordArtRowsGoUnderTheSettersNames) {
    auto* qr = static_cast<DBarcode2D*>(Make(kElementBarcode2D));
    pane.ShowElement(qr);
    // The single 放大因子 row sets both axes to the same value, which is why kUnlisted has the Y name
    // taken without a row; 101 is past its range.
    EXPECT_EQ(pane.Commit(u"放大因子", u"3"), Outcome::Changed);
    EXPECT_EQ(qr->magnificationX, 3);
    EXPECT_EQ(qr->magnificationY, 3);
    EXPECT_EQ(pane.Commit(u"放大因子", u"101"), Outcome::Refused);

    auto code = std::make_unique<DBarcode>(&canvas->paper);
    code->symbology = u"EAN 13";
    code->content = u"690123456789";
    code->narrowWidth = 2;
    code->symbolHeight = 1000;
    code->Regenerate();
    DBarcode* ean = Put(std::move(code));
    pane.ShowElement(ean);
    // EAN 13 content is checked before it is stored: ABC is refused and the row shows the stored
    // twelve digits again; after the accepted commit only the first twelve characters are
    // compared.
    EXPECT_EQ(pane.Commit(u"文字", u"ABC"), Outcome::Refused);
    EXPECT_EQ(ean->content, u"690123456789");
    EXPECT_EQ(editors::RowText(*pane.Find(u"文字")), u"690123456789");
    EXPECT_EQ(pane.Commit(u"文字", u"690123456780"), Outcome::Changed);
    EXPECT_EQ(ean->content.substr(0, 12), u"690123456780");

    auto* art = static_cast<DWordArt*>(Make(kElementWordArt));
    pane.ShowElement(art);
    // 空心 offers exactly 否 and 是; any other text is refused and 是 turns outline on. The style 向上弧形
    // is 6, and an unknown style leaves it at 6.
    EXPECT_EQ(pane.Find(u"空心")->options, (std::vector<std::u16string>{u"否", u"是"}));
    EXPECT_EQ(pane.Commit(u"空心", u"maybe"), Outcome::Refused);
    EXPECT_EQ(pane.Commit(u"空心", u"是"), Outcome::Changed);
    EXPECT_TRUE(art->outline);
    EXPECT_EQ(pane.Commit(u"样式", u"向上弧形"), Outcome::Changed);
    EXPECT_EQ(art->style, 6);
    EXPECT_EQ(pane.Commit(u"样式", u"no such style"), Outcome::Refused);
    EXPECT_EQ(art->style, 6);
}

TEST_F(PropertiesPane, AFontFromTheDialogKeepsItsPointSize) {
    auto* text = static_cast<DLabel*>(Make(kElementSingleLine));
    pane.ShowElement(text);
    win::LOGFONTW f = pane.Find(u"字体")->font;
    // 16 pixels on a 96-DPI screen are 12 points: 423 hundredths of a millimetre.
    f.lfHeight = -16;
    const int before = Snapshots();
    EXPECT_EQ(pane.CommitFont(u"字体", f, 96), Outcome::Changed);
    EXPECT_EQ(text->font.lfHeight, 423);
    EXPECT_EQ(Snapshots(), before + 1);
    // 14 points converted to pixels at 120 DPI and committed with that DPI must come back as 14pt,
    // so the pixel height is read against the DPI passed in, not the 96 of the first commit.
    f.lfHeight = -editors::PointsToPixels(14, 120);
    EXPECT_EQ(pane.CommitFont(u"字体", f, 120), Outcome::Changed);
    EXPECT_EQ(editors::RowText(*pane.Find(u"字体")), u"宋体(14pt)");
    // The same font again changes nothing.
    EXPECT_EQ(pane.CommitFont(u"字体", f, 120), Outcome::Refused);
    // Two accepted font commits made two snapshots; the repeated one added none.
    EXPECT_EQ(Snapshots(), before + 2);
}

TEST_F(PropertiesPane, TheElementListSelectsOnTheCanvas) {
    Make(kElementLine);
    Make(kElementLine);
    DElement* box = Make(kElementBox);
    pane.ShowPaper();
    // The entries list the paper first with id 0, then one per element: two lines and a box make
    // four, the box shown as 矩形 3.
    ASSERT_EQ(pane.Entries().size(), 4u);
    EXPECT_EQ(pane.Entries()[0], (std::pair<std::u16string, int>{u"纸张", 0}));
    EXPECT_EQ(pane.Entries()[3].first, u"矩形 3");
    // Choosing an entry selects that element on the canvas and raises one selection notification.
    pane.SelectEntry(3);
    EXPECT_EQ(canvas->FirstSelected(), box);
    EXPECT_EQ(counts.selection, 1);
    // "纸张" leaves the selection as it was.
    pane.SelectEntry(0);
    // An index past the last entry also leaves the selection alone.
    pane.SelectEntry(9);
    EXPECT_EQ(canvas->FirstSelected(), box);

    // Without a canvas nothing happens.
    PropertiesController none;
    none.ShowPaper();
    EXPECT_EQ(none.Commit(u"DPI", u"300"), Outcome::Ignored);
}

}  // namespace
