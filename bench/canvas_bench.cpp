// The design canvas on a label of 500 elements (texts, boxes, lines, Code 128,
// QR Codes, pictures sharing one bitmap): one undo snapshot (PushUndo), one
// restore (Undo or Redo), and one SetElementProperty change, which records a
// snapshot of its own. Snapshots share pictures and symbols: the "bitmap
// owners per snapshot" counter shows one more owner of the shared bitmap per
// snapshot per picture element, never a copy of its pixels.
// Run with FONTCONFIG_FILE=platform/fonts/fonts.conf for the project's fonts.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/DBarcode.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/gdiplus/GdiPlus.h"
#include "ui/UIBaseCanvas.h"
#include "ui/UIManager.h"
#include "ui/tests/TestPaper.h"

namespace {

using namespace tarnok;
using tarnok::test::LabelPaper;

// Every clipboard, edit, and new-element hook returns false, and the tool cursor is ignored. The
// canvas therefore runs with no dialogs, and only undo, redo, and property changes are exercised.
class BenchCanvas : public UIBaseCanvas {
public:
    using UIBaseCanvas::UIBaseCanvas;
    bool Copy() override { return false; }
    bool Paste() override { return false; }
    bool CanPaste() override { return false; }
    bool EditPaper() override { return false; }
    bool EditLine(DElement*) override { return false; }
    bool EditBox(DElement*) override { return false; }
    bool EditEllipse(DElement*) override { return false; }
    bool EditDiamond(DElement*) override { return false; }
    bool EditTable(DElement*) override { return false; }
    bool EditMultilineText(DElement*) override { return false; }
    bool EditSinglelineText(DElement*) override { return false; }
    bool EditImage(DElement*) override { return false; }
    bool EditBarcode(DElement*) override { return false; }
    bool EditBarcode2D(DElement*) override { return false; }
    bool EditIcon(DElement*) override { return false; }
    bool EditWordArt(DElement*) override { return false; }
    bool EditDataGrid(DElement*) override { return false; }
    bool NewRfid() override { return false; }
    bool NewTable(POINT) override { return false; }
    bool NewText(bool, POINT) override { return false; }
    bool NewImage(POINT) override { return false; }
    bool NewBarcode(POINT) override { return false; }
    bool NewBarcode2D(POINT) override { return false; }
    bool NewWordArt(POINT) override { return false; }
    bool NewDataGrid(POINT) override { return false; }
    void SetToolCursor(int) override {}
};

constexpr int kElements = 500;

// The order matters: the canvas is made on the manager and set as its root, then the host is
// attached and sized. Only then are the label and its elements made. i % 6 cycles text, box, line,
// Code 128, QR Code, and picture. This gives 83 pictures (i = 5, 11, … 497).
struct Fixture {
    framework::FakeUIHost host{1024, 768};
    UIManager manager;
    std::unique_ptr<BenchCanvas> canvas;
    // Every picture element holds this same bitmap, so use_count counts its owners. A snapshot
    // that shares the pixels raises use_count instead of copying them.
    std::shared_ptr<Gdiplus::Bitmap> bitmap =
        std::make_shared<Gdiplus::Bitmap>(400, 300, Gdiplus::PixelFormat24bppRGB);
    int pictures = 0;

    Fixture() {
        canvas = std::make_unique<BenchCanvas>(&manager);
        manager.SetRoot(canvas.get());
        manager.SetHostWindow(&host);
        host.Resize(1024, 768);
        canvas->NewLabel(LabelPaper(10000, 6000, u"bench"));
        DPaper* p = &canvas->paper;
        for (int i = 0; i < kElements; ++i) {
            // This is a 25-column grid with a 400 × 300 pitch. The last element, i = 499, lands at
            // x = 9600, y = 5700.
            const int x = (i % 25) * 400, y = (i / 25) * 300;
            std::unique_ptr<DElement> e;
            switch (i % 6) {
                case 0: {
                    auto t = std::make_unique<DLabelSingleline>(p);
                    t->content = t->defaultContent = u"标签 " + std::u16string(1, char16_t(u'A' + i % 26));
                    t->dataSource = u"F" + std::u16string(1, char16_t(u'0' + i % 10));
                    t->Relayout(true);
                    e = std::move(t);
                    break;
                }
                case 1:
                    e = std::make_unique<DBox>(p, POINT{x, y}, POINT{x + 300, y + 200});
                    break;
                case 2:
                    e = std::make_unique<DLine>(p, POINT{x, y}, POINT{x + 300, y});
                    break;
                case 3: {
                    auto b = std::make_unique<DBarcode>(p);
                    b->symbology = u"Code 128";
                    b->content = u"ABC" + std::u16string(1, char16_t(u'0' + i % 10));
                    b->narrowWidth = 2;
                    b->symbolHeight = 800;
                    b->Regenerate();
                    e = std::move(b);
                    break;
                }
                case 4: {
                    auto q = std::make_unique<DBarcode2D>(p);
                    q->symbology = u"QR Code";
                    q->content = u"https://example.invalid/" + std::u16string(1, char16_t(u'a' + i % 26));
                    q->magnificationX = q->magnificationY = 3;
                    q->Regenerate(true);
                    e = std::move(q);
                    break;
                }
                default: {
                    auto im = std::make_unique<DImage>(p, POINT{x, y});
                    im->width = 300;
                    im->height = 200;
                    im->bitmap = bitmap;
                    e = std::move(im);
                    ++pictures;
                    break;
                }
            }
            // The position is set here for every kind of element, including texts and barcodes,
            // which were built without one.
            e->x = x;
            e->y = y;
            int id = e->id;
            // Each element is stored under the id it already carries.
            canvas->elements[id] = std::move(e);
        }
        // One add snapshot is taken after all 500 elements, so the history starts with the full
        // label.
        canvas->PushUndo(kUndoAdd);
    }
    // Clears the root before the members are destroyed. The canvas goes before the manager, and
    // this keeps the manager from holding it after that.
    ~Fixture() { manager.SetRoot(nullptr); }
};

// The counter divides the owners added by the snapshots added. If each snapshot shares the bitmap
// once per picture, it reads 83, which equals "picture elements". 0 snapshots gives 0 rather than
// a division by zero.
void BM_PushUndo(benchmark::State& state) {
    Fixture f;
    const long before = f.bitmap.use_count();
    const size_t historyBefore = f.canvas->history.size();
    for (auto _ : state) f.canvas->PushUndo(kUndoProperties);
    // Owners added per snapshot by the kept history (at most 500 snapshots).
    const size_t added = f.canvas->history.size() - historyBefore;
    state.counters["bitmap owners per snapshot"] =
        added > 0 ? double(f.bitmap.use_count() - before) / double(added) : 0.0;
    state.counters["picture elements"] = f.pictures;
}
BENCHMARK(BM_PushUndo)->Unit(benchmark::kMicrosecond);

void BM_UndoRestore(benchmark::State& state) {
    Fixture f;
    // The extra snapshot gives Undo something to restore.
    f.canvas->PushUndo(kUndoProperties);
    bool back = true;
    // Undo and Redo alternate, so each iteration is exactly one restore, and the label is back to
    // the same state every two iterations.
    for (auto _ : state) {
        if (back)
            f.canvas->Undo();
        else
            f.canvas->Redo();
        back = !back;
    }
    benchmark::DoNotOptimize(f.canvas->elements.size());
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMicrosecond);

void BM_SetElementProperty(benchmark::State& state) {
    Fixture f;
    // Uses the element at rbegin of the element map.
    int id = f.canvas->elements.rbegin()->first;
    float x = 1.0f;
    for (auto _ : state) {
        // x alternates between 1.0 and 2.0, so every call sets a value different from the one
        // before it. A false return marks the run as failed.
        PropertyValue v = x;
        if (!f.canvas->SetElementProperty(id, u"X", &v)) state.SkipWithError("property not taken");
        x = x == 1.0f ? 2.0f : 1.0f;
    }
}
BENCHMARK(BM_SetElementProperty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
