// Copy and paste of the designer's canvas through an in-memory clipboard (the
// fake host's): order, offsets per dpi, refused and damaged data, undo.
#include <algorithm>

#include "platform/win/VirtualKeys.h"
#include "ui/tests/CanvasScriptedDialogs.h"

using namespace tarnok;
using tarnok::test::DesignerCanvasTest;

namespace {

// No setup beyond the designer canvas fixture.
class CanvasClipboard : public DesignerCanvasTest {};

TEST_F(CanvasClipboard, CopyNeedsASelectionAndLeavesTheClipboardOtherwise) {
    // The clipboard already holds data. Copy fails because the box is not selected, so those bytes
    // must survive, and CanPaste still sees the format.
    host.SetClipboardData(kClipboardFormat, {1, 2, 3});
    Box(100, 100, 500, 500);
    EXPECT_FALSE(canvas->Copy());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host.GetClipboardData(kClipboardFormat, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(canvas->CanPaste());
}

TEST_F(CanvasClipboard, PasteKeepsSelectionOrderAndOffsetsByTheTargetDpi) {
    DBox* a = Box(1000, 1000, 100, 200);
    auto* b = Put(std::make_unique<DEllipse>(&canvas->paper, POINT{2000, 1000}, POINT{2300, 1200}));
    auto* c = Put(std::make_unique<DLine>(&canvas->paper, POINT{3000, 1000}, POINT{3500, 1000}));
    // Selected C, A, B.
    for (DElement* e : {static_cast<DElement*>(c), static_cast<DElement*>(a), static_cast<DElement*>(b)}) {
        e->selectionOrder = ++canvas->selectionCounter;
        canvas->selection[e->selectionOrder] = e;
    }
    ASSERT_TRUE(canvas->Copy());

    struct Row {
        int dpi;
        int offset;
    } rows[] = {{203, 160}, {300, 236}, {600, 472}};
    for (const Row& r : rows) {
        // At 203 the paste goes into the original label. For the other dpi values a new label is
        // created first.
        if (r.dpi != 203) NewLabel(10000, 5000, r.dpi);
        const size_t before = canvas->elements.size();
        // elements is ordered by id, so its last key is the highest id.
        const int maxId = canvas->elements.empty() ? 0 : canvas->elements.rbegin()->first;
        counts.Reset();
        ASSERT_TRUE(canvas->Paste()) << r.dpi;
        ASSERT_EQ(canvas->elements.size(), before + 3) << r.dpi;
        std::vector<int> types, xs;
        for (auto& [order, e] : canvas->selection) {
            EXPECT_GT(e->id, maxId) << "above every element already there";
            types.push_back(e->type);
            xs.push_back(e->Rect().left);
        }
        // Iterating the selection in order gives line, box, ellipse, which is the copied order C,
        // A, B.
        EXPECT_EQ(types, (std::vector<int>{kElementLine, kElementBox, kElementEllipse})) << r.dpi;
        EXPECT_EQ(xs, (std::vector<int>{3000 + r.offset, 1000 + r.offset, 2000 + r.offset})) << r.dpi;
        // Ids follow the selection order, so the z-order does too.
        std::vector<int> ids = SelectedIds();
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << r.dpi;
        const RECT box = canvas->selection.rbegin()->second->Rect();
        (void)box;
        // The second pasted element, the box, stays 200 high at every dpi.
        EXPECT_EQ(std::next(canvas->selection.begin())->second->Rect().Height(), 200)
            << "sizes stay in units";
        // Pasting three elements raises one selection notification that reports three.
        EXPECT_EQ(counts.selection, 1);
        EXPECT_EQ(counts.lastSelectedCount, 3);
        int selectedAnywhere = 0;
        for (auto& [id, e] : canvas->elements) selectedAnywhere += e->selectionOrder > 0 ? 1 : 0;
        EXPECT_EQ(selectedAnywhere, 3) << "nothing else stays selected";
    }
}

TEST_F(CanvasClipboard, RefusedOrDamagedDataKeepsTheLabelAndItsSelection) {
    const int boxId = Box(1000, 1000, 500, 500)->id;
    canvas->SelectById(boxId);
    canvas->PushUndo(kUndoAdd);
    ASSERT_TRUE(canvas->Copy());
    std::vector<uint8_t> good;
    host.GetClipboardData(kClipboardFormat, good);

    // A host whose clipboard holds only plain text makes both CanPaste and Paste refuse.
    framework::FakeUIHost textOnly;
    manager.SetHostWindow(&textOnly);
    textOnly.SetClipboardData("text/plain", {'h', 'i'});
    EXPECT_FALSE(canvas->CanPaste());
    EXPECT_FALSE(canvas->Paste());
    manager.SetHostWindow(&host);

    // The damaged data is the first half of a good copy, bytes all 0xFF, and a single zero byte.
    std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),  // cut short
        std::vector<uint8_t>(good.size(), 0xFF),                                                // noise
        {0},
    };
    std::vector<uint8_t> flipped = good;
    // Every seventh byte from byte 8 on is flipped with 0x5A.
    for (size_t i = 8; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    damaged.push_back(flipped);
    const int snapshots = Snapshots();
    const int nextId = canvas->paper.nextId;
    for (size_t i = 0; i < damaged.size(); ++i) {
        host.SetClipboardData(kClipboardFormat, damaged[i]);
        const bool pasted = canvas->Paste();
        if (pasted) {        // a flip that still decodes adds elements as any paste does
            canvas->Undo();  // undo restores copies: select the box again by id
            canvas->SelectById(boxId);
            continue;
        }
        // A refused paste changes nothing: the element count, the selection, the snapshots and
        // nextId all stay the same.
        EXPECT_EQ(canvas->elements.size(), 1u) << i;
        EXPECT_EQ(SelectedIds(), std::vector<int>{boxId}) << i;
        EXPECT_EQ(Snapshots(), snapshots) << i;
        EXPECT_EQ(canvas->paper.nextId, nextId) << i;
    }
}

TEST_F(CanvasClipboard, UndoRemovesAPasteInOneStepAndRepeatedPastesOffsetFromTheCopy) {
    DBox* box = Box(1000, 1000, 500, 500);
    canvas->SelectOnly(box);
    canvas->PushUndo(kUndoAdd);
    ASSERT_TRUE(canvas->Copy());
    ASSERT_TRUE(canvas->Paste());
    ASSERT_TRUE(canvas->Paste());
    std::vector<int> xs;
    for (auto& [id, e] : canvas->elements) xs.push_back(e->x);
    // Both pastes land at 1000 + 160 = 1160, offset from the copied place rather than from each
    // other.
    EXPECT_EQ(xs, (std::vector<int>{1000, 1160, 1160})) << "each paste from the copied place";
    canvas->Undo();
    // Each undo removes one whole paste, leaving only the original box.
    canvas->Undo();
    EXPECT_EQ(canvas->elements.size(), 1u);
}

TEST_F(CanvasClipboard, CtrlXCutsAndCtrlVPastes) {
    DBox* box = Box(1000, 1000, 500, 500);
    canvas->SelectOnly(box);
    host.SetKeyDown(win::VK_CONTROL, true);
    host.KeyDown('X');
    EXPECT_TRUE(canvas->elements.empty());
    host.KeyDown('V');
    host.SetKeyDown(win::VK_CONTROL, false);
    ASSERT_EQ(canvas->elements.size(), 1u);
    // The cut box comes back offset by 160 from the place it was cut from.
    EXPECT_EQ(canvas->elements.begin()->second->x, 1160);
}

}  // namespace
