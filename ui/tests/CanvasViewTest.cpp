// The canvas's document lifecycle, layout, zoom and pixel <-> label conversions.
#include <fstream>
#include <iterator>
#include <vector>

#include "labelfile/VMQCodec.h"
#include "ui/tests/CanvasFixture.h"

using namespace tarnok;
using tarnok::test::CanvasTest;
using tarnok::test::LabelPaper;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CanvasView : public CanvasTest {
protected:
    float ViewWidth() const { return static_cast<float>(canvas->viewRect.Width()); }
    float PaperWidthPx() const { return canvas->paperRight - canvas->paperLeft; }
};

TEST_F(CanvasView, LayoutGivesTheViewAfterTheRulersAndTheFitZoom) {
    EXPECT_EQ(canvas->viewRect, (RECT{18, 18, 785, 585}));
    EXPECT_EQ(canvas->scrollRects[UIBaseCanvas::kHTrack], (RECT{216, 585, 769, 600}));
    // 100 x 50 mm at 203 dpi is 799.2 x 399.6 pixels at zoom 1; the width limits.
    const float perUnit = 203.0f / 2540.0f;
    EXPECT_FLOAT_EQ(canvas->fitZoom,
                    std::min((567.0f - 40) / (5000 * perUnit), (767.0f - 40) / (10000 * perUnit)));
    EXPECT_FLOAT_EQ(canvas->zoom, canvas->fitZoom);

    canvas->SetRulersVisible(false);
    EXPECT_EQ(canvas->viewRect, (RECT{0, 0, 785, 585}));
}

TEST_F(CanvasView, ZoomIndexIsAStepOfTheFitZoomAndStaysInRange) {
    struct Row {
        int index;
        int expectIndex;
        float factor;
    } rows[] = {
        {10, 10, 1.0f},                       // index 10 is the fit zoom, not 100 % pixels
        {0, 0, 1.0f / 32},                    // the smallest step
        {13, 13, 4.0f},     {25, 20, 32.0f},  // clamped to the largest
        {-3, 0, 1.0f / 32},                   // clamped to the smallest
    };
    for (const Row& r : rows) {
        canvas->SetZoomIndex(r.index);
        EXPECT_EQ(canvas->zoomIndex, r.expectIndex) << r.index;
        EXPECT_FLOAT_EQ(canvas->zoom, canvas->fitZoom * r.factor) << r.index;
    }
}

// Narrow papers stay centred with no horizontal thumb; wide ones cover the
// view and can be scrolled to both of their edges.
TEST_F(CanvasView, PaperIsCentredWhenNarrowAndKeptInsideWhenWide) {
    for (int index = 0; index <= 20; ++index) {
        canvas->SetZoomIndex(index);
        const float vw = ViewWidth();
        const RECT& thumb = canvas->scrollRects[UIBaseCanvas::kHThumb];
        if (PaperWidthPx() < vw) {
            EXPECT_NEAR(canvas->paperLeft, (vw - PaperWidthPx()) / 2, 0.01f) << index;
            EXPECT_TRUE(thumb.IsEmpty()) << index;
        } else {
            EXPECT_LE(canvas->paperLeft, 0.0f) << index;
            EXPECT_GE(canvas->paperRight, vw) << index;
            const RECT& track = canvas->scrollRects[UIBaseCanvas::kHTrack];
            EXPECT_GE(thumb.Width(), 16) << index;
            EXPECT_GE(thumb.left, track.left) << index;
            EXPECT_LE(thumb.right, track.right) << index;
        }
    }
}

// With the rulers shown the view starts 18 pixels in: a paper scrolled to its
// right end must end exactly at the view's right edge, not 18 pixels beyond
// it (where that strip could never be seen), and one scrolled to its left end
// must start exactly at the view's left edge.
TEST_F(CanvasView, WidePaperScrollsFullyIntoViewWithRulersShown) {
    ASSERT_TRUE(canvas->showRulers);
    canvas->SetZoomIndex(15);
    const float vw = ViewWidth();
    canvas->paperLeft = -1.0e6f;
    canvas->SetZoom(canvas->zoom);
    EXPECT_FLOAT_EQ(canvas->paperRight, vw);
    EXPECT_EQ(canvas->paperPixelRect.right, static_cast<int>(vw));

    canvas->paperLeft = 1.0e6f;
    canvas->SetZoom(canvas->zoom);
    EXPECT_FLOAT_EQ(canvas->paperLeft, 0.0f);
    EXPECT_EQ(canvas->paperPixelRect.left, 0);

    // The thumb: track x view / paper long, offset (t - length) x (20 - left) /
    // (paper - view + 40), both truncated.
    const RECT& track = canvas->scrollRects[UIBaseCanvas::kHTrack];
    const RECT& thumb = canvas->scrollRects[UIBaseCanvas::kHThumb];
    const int t = track.Width();
    const float paperPx = canvas->paperRight - canvas->paperLeft;
    const int length = static_cast<int>(t * vw / paperPx);
    const int offset = static_cast<int>((t - length) * 20.0f / (paperPx - vw + 40.0f));
    EXPECT_EQ(thumb.Width(), length);
    EXPECT_EQ(thumb.left, track.left + offset);
    EXPECT_EQ(thumb.top, track.top);
    EXPECT_EQ(thumb.bottom, track.bottom);
}

TEST_F(CanvasView, ConversionsRoundHalfAwayFromZero) {
    canvas->SetZoom(1.0f);
    const RECT& p = canvas->paperPixelRect;
    // 2540 / 203 = 12.51 units per pixel at zoom 1.
    POINT point{p.left + 1, p.top + 1};
    canvas->ViewPointToLabel(&point);
    EXPECT_EQ(point, (POINT{13, 13}));

    // The raw conversion moves no origin.
    POINT raw{1, -1}, out;
    canvas->ViewToLabel(&out, &raw);
    EXPECT_EQ(out, (POINT{13, -13}));

    POINT size{203, 406};
    canvas->ViewSizeToLabel(&size);
    EXPECT_EQ(size, (POINT{2540, 5080}));

    canvas->paper.dpi = 300;
    canvas->SetZoom(2.0f);
    POINT at{300, 3};  // 3 px = 12.7 units at zoom 2 and 300 dpi
    canvas->ViewToLabel(&out, &at);
    EXPECT_EQ(out, (POINT{1270, 13}));
}

TEST_F(CanvasView, NewLabelIsUnmodifiedWithOneSnapshotAndTheSelectTool) {
    canvas->SetTool(kToolBox);
    DPaper paper = LabelPaper(4000, 3000, u"id", 300, 0);
    paper.language = u"ZPL";
    canvas->NewLabel(paper);
    EXPECT_TRUE(canvas->IsVisible());
    EXPECT_EQ(canvas->undoIndex, 0);
    EXPECT_EQ(canvas->savedUndoIndex, 0);
    EXPECT_FALSE(canvas->IsModified());
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_EQ(canvas->history[0]->kind, kUndoNew);
    EXPECT_EQ(canvas->tool, kToolSelect);
    EXPECT_EQ(counts.tool, 1);
    EXPECT_TRUE(canvas->selection.empty());
    EXPECT_EQ(canvas->paper.dpi, 300);
    EXPECT_EQ(canvas->paper.language, u"ZPL");

    // Saved as a file: the current state becomes a saved load step.
    Box(0, 0, 10, 10);
    canvas->SelectAll();
    canvas->RotateSelection(90);
    EXPECT_TRUE(canvas->IsModified());
    EXPECT_EQ(canvas->SetLoadedPath(u"/labels/b.vmq"), 1);
    EXPECT_FALSE(canvas->IsModified());
    EXPECT_EQ(canvas->history.back()->kind, kUndoLoad);
    EXPECT_EQ(canvas->filePath, u"/labels/b.vmq");
}

TEST_F(CanvasView, LoadLabelTakesAFileAndRefusesADamagedOne) {
    std::vector<uint8_t> bytes = ReadFile(TARNOK_TESTDATA_DIR "/vmq/every-kind-v7.vmq");
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(canvas->LoadLabel(u"/labels/a.vmq", bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(canvas->IsVisible());
    EXPECT_GE(canvas->elements.size(), 13u);
    EXPECT_EQ(canvas->filePath, u"/labels/a.vmq");
    EXPECT_EQ(canvas->history.back()->kind, kUndoLoad);
    EXPECT_FALSE(canvas->IsModified());

    std::vector<std::u16string> messages;
    VMQMessageSink previous = SetVMQMessageSink([&](const std::u16string& m) { messages.push_back(m); });
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_EQ(canvas->LoadLabel(nullptr, damaged.data(), damaged.size()), 0);
    SetVMQMessageSink(previous);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(canvas->IsVisible());
    EXPECT_TRUE(canvas->elements.empty());
    EXPECT_TRUE(canvas->history.empty());
    EXPECT_EQ(canvas->undoIndex, -1);
    // Nothing to undo into: no crash, nothing restored.
    canvas->Undo();
    canvas->Redo();
    EXPECT_TRUE(canvas->elements.empty());
}

TEST_F(CanvasView, CloseDocumentEndsToolAndPainterAndEmptiesTheLabel) {
    auto* text = Text(u"A");
    Select({text});
    ASSERT_TRUE(canvas->SetFormatPainter(true));
    canvas->tool = kToolLine;
    counts.Reset();
    canvas->CloseDocument();
    EXPECT_FALSE(canvas->IsVisible());
    EXPECT_TRUE(canvas->elements.empty());
    EXPECT_TRUE(canvas->history.empty());
    EXPECT_EQ(canvas->undoIndex, -1);
    EXPECT_FALSE(canvas->formatPainterOn);
    EXPECT_EQ(canvas->tool, kToolSelect);
    EXPECT_EQ(counts.tool, 1);
    EXPECT_EQ(counts.painterEnd, 1);
    EXPECT_EQ(counts.dataSource, 1);
    EXPECT_EQ(counts.selection, 1);
}

}  // namespace
