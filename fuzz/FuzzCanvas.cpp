// libFuzzer target: the design canvas over a label that reads. Whatever a
// damaged image holds, once the canvas loads it every edit command, every
// named property of every element, the formats, the serial bindings, the
// print rows, mouse and keyboard gestures, copy and paste and a repaint must
// run without a crash, a hang or a sanitizer report; undoing every step must
// give back a label that saves to exactly the bytes it saved to after the
// load, and redoing them must reach the last state again.
//
// The values given to the commands come from a hash of the input, so that the
// image itself stays a plain label file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "labelfile/VMQCodec.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/win/VirtualKeys.h"
#include "ui/UICanvas.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;

struct Hash {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, then stepped per draw
    uint64_t Next() {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    int Range(int low, int high) { return low + static_cast<int>(Next() % uint64_t(high - low + 1)); }
};

// Every name the properties pane sends, with the kind of value it sends.
struct Name {
    const char16_t* name;
    char kind;  // 'l' length, 'i' integer or colour, 't' text
};
const Name kNames[] = {
    {u"X", 'l'},
    {u"Y", 'l'},
    {u"X1", 'l'},
    {u"Y1", 'l'},
    {u"X2", 'l'},
    {u"Y2", 'l'},
    {u"厚度", 'l'},
    {u"颜色", 'i'},
    {u"数据件", 't'},
    {u"宽度", 'l'},
    {u"高度", 'l'},
    {u"内容", 't'},
    {u"字体颜色", 'i'},
    {u"背景颜色", 'i'},
    {u"边框颜色", 'i'},
    {u"填充颜色", 'i'},
    {u"圆角", 'l'},
    {u"文字", 't'},
    {u"X方向放大因子", 'i'},
    {u"Y方向放大因子", 'i'},
    {u"窄条宽度", 'i'},
    {u"符号高度", 'i'},
    {u"样式", 't'},
    {u"角度", 'i'},
    {u"空心", 't'},
    {u"DPI", 'i'},
    {u"语言", 't'},
    {u"底纹", 't'},
    {u"列数", 'i'},
    {u"行数", 'i'},
    {u"列间距", 'l'},
    {u"行间距", 'l'},
    {u"左边距", 'l'},
    {u"下边距", 'l'},
};
const char16_t* const kTexts[] = {u"",         u"A001",         u"是",   u"布纹",
                                  u"向上弧形", u"690123456789", u"标签", u"ZPL"};

PropertyValue ValueOf(char kind, Hash& h) {
    switch (kind) {
        case 'l':
            return static_cast<float>(h.Range(-20000, 100000)) / 100.0f;
        case 'i':
            return static_cast<int32_t>(h.Range(-5, 1200));
        default:
            return std::u16string(kTexts[h.Next() % (sizeof kTexts / sizeof kTexts[0])]);
    }
}

bool Encode(const UIBaseCanvas& canvas, std::vector<uint8_t>& out) {
    out.clear();
    return EncodeVMQ(canvas.paper, canvas.elements, out);
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_canvas: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarnok::fuzz::InitOnce();
    framework::FakeUIHost host(640, 480);
    UIManager manager;
    UICanvas canvas(&manager);
    manager.SetRoot(&canvas);
    manager.SetHostWindow(&host);
    host.Resize(640, 480);

    if (canvas.LoadLabel(u"fuzz.vmq", data, size) != 1) {
        Check(canvas.elements.empty() && canvas.history.empty() && !canvas.IsVisible(),
              "failed load left a label");
        manager.SetRoot(nullptr);
        return 0;
    }
    std::vector<uint8_t> loaded;
    const bool encodes = Encode(canvas, loaded);

    Hash h;
    for (size_t i = 0; i < size; ++i) h.h = (h.h ^ data[i]) * 1099511628211ull;

    canvas.SetZoomIndex(h.Range(0, 20));
    canvas.SelectAll();
    canvas.MakeSameWidth();
    canvas.MakeSameHeight();
    canvas.SpaceEvenlyHorizontally();
    canvas.SpaceEvenlyVertically();
    canvas.CentreHorizontally();
    canvas.CentreVertically();
    canvas.AlignSelection(h.Range(0, 5));
    canvas.RotateSelection(h.Range(-360, 360));
    canvas.MoveSelection(h.Range(-500, 500), h.Range(-500, 500));
    canvas.SelectOnly(nullptr);
    for (auto& [id, e] : canvas.elements) {
        if (h.Next() & 1) {
            e->selectionOrder = ++canvas.selectionCounter;
            canvas.selection[e->selectionOrder] = e.get();
        }
    }
    canvas.BringToFront();
    canvas.SendToBack();
    canvas.DuplicateSelection(h.Range(-100, 100), h.Range(-100, 100));

    std::vector<int> ids{0};
    for (auto& [id, e] : canvas.elements) ids.push_back(id);
    for (int id : ids) {
        for (const Name& n : kNames) {
            PropertyValue v = ValueOf(n.kind, h);
            canvas.SetElementProperty(id, n.name, &v);
        }
        LOGFONTW font = canvas.currentFormat.font;
        font.lfHeight = h.Range(-200, 200);
        canvas.SetElementFont(id, u"字体", &font);
    }

    canvas.SelectAll();
    canvas.SetFontSize(h.Range(-100, 400));
    canvas.SetFontFace(u"Arial");
    canvas.ToggleBold();
    canvas.ToggleInverse();
    canvas.SetTextHAlign(h.Range(0, 2));
    canvas.SetTextVAlign(h.Range(0, 2));
    canvas.SetFontColour(static_cast<COLORREF>(h.Next()));
    canvas.SetFillColour(static_cast<COLORREF>(h.Next()));
    canvas.SetLineColour(static_cast<COLORREF>(h.Next()));
    canvas.SetLineWidth(h.Range(0, 500));
    canvas.SetLineStyle(h.Range(0, 5));
    if (canvas.SetFormatPainter(true)) {
        canvas.SelectAll();
        canvas.ApplyFormatPainter();
    }

    FlowBindingList flows;
    canvas.CollectFlowBindings(flows);
    for (auto& [factor, text] : flows) text = (h.Next() & 1) ? u"" : u"0042";
    canvas.ApplyFlowDefinitions(flows);
    std::string rows;
    canvas.BuildPrintData(rows);
    Json::Value sample(Json::objectValue);
    canvas.BuildSampleRecord(sample);
    std::u16string fields;
    canvas.BuildDataFieldListJson(fields);
    std::map<std::u16string, std::u16string> names;
    canvas.CollectDataSourceNames(0, names);

    // Mouse and keyboard gestures with any tool and modifier, a copy and paste
    // of everything, and a repaint: whatever the label holds.
    canvas.SelectAll();
    canvas.Copy();
    canvas.Paste();
    static const int kTools[] = {kToolSelect, kToolLine,    kToolEllipse,        kToolBox, kToolDiamond,
                                 kToolTable,  kToolBarcode, kToolSingleLineText, 11,       13};
    static const int kKeys[] = {win::VK_LEFT, win::VK_UP, win::VK_RIGHT, win::VK_DOWN, win::VK_DELETE,
                                'A',          'C',        'H',           'V',          'X',
                                'Y',          'Z'};
    for (int i = 0; i < 8; ++i) {
        host.SetKeyDown(win::VK_CONTROL, (h.Next() & 3) == 0);
        host.SetKeyDown(win::VK_SHIFT, (h.Next() & 3) == 0);
        host.SetKeyDown(win::VK_MENU, (h.Next() & 3) == 0);
        canvas.SetTool(kTools[h.Next() % (sizeof kTools / sizeof kTools[0])]);
        const int x = h.Range(0, 639), y = h.Range(0, 479);
        host.Press(x, y);
        host.Move(h.Range(-20, 660), h.Range(-20, 500));
        host.Move(h.Range(0, 639), h.Range(0, 479));
        host.Release(h.Range(0, 639), h.Range(0, 479));
        host.Wheel(h.Range(-360, 360), x, y);
        host.KeyDown(kKeys[h.Next() % (sizeof kKeys / sizeof kKeys[0])]);
        host.DoubleClick(x, y);
    }
    host.SetKeyDown(win::VK_CONTROL, false);
    host.SetKeyDown(win::VK_SHIFT, false);
    host.SetKeyDown(win::VK_MENU, false);
    host.Paint();
    // A PNG only of small sheets: a large one is a large picture, not a fault.
    if (static_cast<int64_t>(canvas.paper.labelWidth) * canvas.paper.labelHeight < 4'000'000 &&
        static_cast<int64_t>(canvas.paper.rows) * canvas.paper.columns <= 16) {
        std::vector<uint8_t> png;
        canvas.RenderToPng(png);
    }

    canvas.SelectAll();
    canvas.Deselect(canvas.FirstSelected());
    canvas.DeleteSelection();

    // Back to the load, forward to the last step.
    std::vector<uint8_t> last, undone;
    const bool lastEncodes = Encode(canvas, last);
    const int steps = canvas.undoIndex;
    // Past 500 steps the loaded state has left the history.
    const bool complete = canvas.savedUndoIndex == 0;
    while (canvas.undoIndex > 0) canvas.Undo();
    if (complete) {
        if (encodes)
            Check(Encode(canvas, undone) && undone == loaded, "undo did not give back the loaded label");
        Check(!canvas.IsModified(), "label modified after undoing everything");
    }
    while (canvas.undoIndex < steps) canvas.Redo();
    if (lastEncodes) Check(Encode(canvas, undone) && undone == last, "redo did not reach the last state");

    canvas.CloseDocument();
    manager.SetRoot(nullptr);
    return 0;
}
