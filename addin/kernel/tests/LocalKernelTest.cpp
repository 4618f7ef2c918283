// The kernel base shared by the designer and the print kernel: the mode answers
// of the operations a kernel does not support, the routing of host messages
// into the toolkit, the label list and the data root.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <functional>

#include "addin/kernel/KernelHostClient.h"
#include "addin/kernel/KernelMessages.h"
#include "addin/kernel/UILocalExample.h"
#include "addin/kernel/UILocalPreview.h"
#include "addin/kernel/tests/KernelTestSupport.h"
#include "library/DataRoot.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;
using kerneltest::AddinRootTest;
using kerneltest::FakeHostWindow;

// A kernel of the base alone that keeps its status line.
class DesignKernel : public UILocalExample {
public:
    // A base-only kernel in design mode. Its status line lives in a plain string so tests can
    // clear it and read it back.
    explicit DesignKernel(AddinFolders f) : UILocalExample(kModeDesign, std::move(f)) {}
    void SetStatusText(const char16_t* text) override { status = text; }
    const char16_t* GetStatusText() override { return status.c_str(); }
    std::u16string status;
};

class LocalKernelTest : public AddinRootTest {};

// One operation of the interface: a name for the failure trace, the call to make, and whether the
// print kernel answers it itself.
struct Slot {
    const char* name;
    std::function<int(QOVLocalInterface&)> call;
    bool printKernelOwns;  // the print kernel implements it (its own answer, not the mode text)
};

TEST_F(LocalKernelTest, OperationsAKernelDoesNotImplementAnswerWithItsModeText) {
    // On the design kernel, each listed operation must answer −1 with the design-mode text. On the
    // print kernel, those it does not own must answer −1 with the preview-mode text. SetDataFields
    // is refused by both, because only the designer implements it.
    const std::vector<Slot> slots = {
        {"LoadLabelFile", [](QOVLocalInterface& k) { return k.LoadLabelFile(u"x.vmq"); }, true},
        {"LoadPrintDataFromDatabase",
         [](QOVLocalInterface& k) { return k.LoadPrintDataFromDatabase(u"c", u"s", 0); }, true},
        {"LoadPrintData", [](QOVLocalInterface& k) { return k.LoadPrintData("[]", 2, 1); }, true},
        {"LoadPrintDataText", [](QOVLocalInterface& k) { return k.LoadPrintDataText(u"[]", 1); }, true},
        {"6", [](QOVLocalInterface& k) { return k.Reserved06(1, 2, 3, 4, 5); }, false},
        {"7", [](QOVLocalInterface& k) { return k.Reserved07(1, 2, 3, 4, 5); }, false},
        {"8", [](QOVLocalInterface& k) { return k.Reserved08(1, 2, 3, 4, 5, 6, 7, 8, 9); }, false},
        {"9", [](QOVLocalInterface& k) { return k.Reserved09(1, 2, 3, 4, 5, 6); }, false},
        {"10", [](QOVLocalInterface& k) { return k.Reserved10(1, 2, 3, 4, 5); }, false},
        {"11", [](QOVLocalInterface& k) { return k.Reserved11(1, 2, 3, 4, 5, 6, 7, 8); }, false},
        {"SelectPrintPort", [](QOVLocalInterface& k) { return k.SelectPrintPort(u"LPT1"); }, true},
        {"SetPrintCopies", [](QOVLocalInterface& k) { return k.SetPrintCopies(2); }, true},
        {"19", [](QOVLocalInterface& k) { return k.Reserved19(1); }, false},
        {"SetDataFields", [](QOVLocalInterface& k) { return k.SetDataFields(u"[]"); }, false},
        {"21", [](QOVLocalInterface& k) { return k.Reserved21(1, 2, 3, 4); }, false},
        {"22", [](QOVLocalInterface& k) { return k.Reserved22(1, 2, 3, 4); }, false},
        {"23", [](QOVLocalInterface& k) { return k.Reserved23(1, 2, 3, 4, 5, 6, 7, 8); }, false},
        {"24", [](QOVLocalInterface& k) { return k.Reserved24(1, 2, 3, 4, 5); }, false},
        {"25", [](QOVLocalInterface& k) { return k.Reserved25(1, 2, 3, 4); }, false},
        {"26", [](QOVLocalInterface& k) { return k.Reserved26(1, 2, 3, 4, 5, 6, 7); }, false},
        {"27", [](QOVLocalInterface& k) { return k.Reserved27(1); }, false},
        {"28", [](QOVLocalInterface& k) { return k.Reserved28(); }, false},
        {"29", [](QOVLocalInterface& k) { return k.Reserved29(); }, false},
        {"30", [](QOVLocalInterface& k) { return k.Reserved30(); }, false},
    };
    // Each kernel gets its own fake host window.
    FakeHostWindow hostA, hostB;
    DesignKernel design(folders);
    UILocalPreview print(folders);
    ASSERT_TRUE(design.Init(&hostA));
    ASSERT_TRUE(print.Init(&hostB));
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        // Status is cleared before each call so the text checked comes from that call alone.
        design.status.clear();
        EXPECT_EQ(-1, slot.call(design));
        EXPECT_EQ(u"该函数不能在设计模式调用！", design.status);
        // Operations the print kernel owns give their own answer, not the mode text, so they are
        // not checked here.
        if (slot.printKernelOwns) continue;
        print.SetStatusText(u"");
        EXPECT_EQ(-1, slot.call(print));
        EXPECT_EQ(std::u16string(u"该函数不能在预览模式调用！"), print.GetStatusText());
    }
    // Position 31 answers 1 on every kernel and shows nothing.
    design.status.clear();
    print.SetStatusText(u"");
    // Reserved31 answers 1 on both kernels and leaves their status empty.
    EXPECT_EQ(1, design.Reserved31(1, 2));
    EXPECT_EQ(1, print.Reserved31(1, 2));
    EXPECT_EQ(u"", design.status);
    EXPECT_EQ(std::u16string(u""), print.GetStatusText());
    // Print mode has its own text; an unknown mode shows nothing.
    EXPECT_EQ(u"该函数不能在打印模式调用！", ModeRefusalText(2));
    EXPECT_EQ(u"", ModeRefusalText(7));
    print.Destroy(0);
    design.Destroy(0);
}

TEST_F(LocalKernelTest, HostMessagesReachTheToolkitAndEnterStaysInTheKernel) {
    FakeHostWindow host;
    DesignKernel k(folders);
    ASSERT_TRUE(k.Init(&host));
    intptr_t result = 0;
    // Erasing the background is reported as handled with result 1.
    EXPECT_TRUE(k.HandleMessage(kWmEraseBkgnd, 0, 0, &result));
    EXPECT_EQ(1, result);
    EXPECT_TRUE(k.HandleMessage(kWmGetDlgCode, 0, 0, &result));
    EXPECT_EQ(kDlgcWantAllKeys, result);
    // Enter is the kernel's even when nothing in the tree takes it: the host's default button never sees it.
    EXPECT_TRUE(k.HandleMessage(kWmKeyDown, 0x0D, 0, &result));
    EXPECT_FALSE(k.HandleMessage(kWmKeyDown, 0x41, 0, &result));
    // The size lParam packs the width in the low 16 bits and the height in the high 16 bits, so
    // this resizes the root to 320 by 240. The message itself is reported as not handled.
    EXPECT_FALSE(k.HandleMessage(kWmSize, 0, 320 | (240 << 16), &result));
    EXPECT_EQ(320, k.Manager()->GetRoot()->GetWidth());
    EXPECT_EQ(240, k.Manager()->GetRoot()->GetHeight());
    // A press captures the mouse for the host and takes the focus; the release lets it go.
    EXPECT_FALSE(k.HandleMessage(kWmLButtonDown, 0, PointParam(10, 10), &result));
    EXPECT_TRUE(host.ui.Captured());
    EXPECT_EQ(1, host.ui.FocusRequests());
    k.HandleMessage(kWmLButtonUp, 0, PointParam(10, 10), &result);
    EXPECT_FALSE(host.ui.Captured());
    // Negative client coordinates survive the packing (a drag out of the window).
    EXPECT_EQ(-5, PointOfParam(PointParam(-5, 7)).x);
    EXPECT_EQ(7, PointOfParam(PointParam(-5, 7)).y);
    // An unknown message number is passed back as not handled.
    EXPECT_FALSE(k.HandleMessage(0x7777, 0, 0, &result));
    k.Destroy(0);
    // A destroyed kernel answers nothing.
    EXPECT_FALSE(k.HandleMessage(kWmKeyDown, 0x0D, 0, &result));
}

// Recording overrides HandleMessage to log each message before forwarding it to the base, so the
// test sees what the host client sends.
TEST_F(LocalKernelTest, HostInputReachesTheKernelThroughItsMessages) {
    // A kernel that records the messages it is offered before the base routes them.
    struct Recording : DesignKernel {
        using DesignKernel::DesignKernel;
        bool HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override {
            seen.push_back({message, wParam, lParam});
            return DesignKernel::HandleMessage(message, wParam, lParam, result);
        }
        std::vector<kerneltest::Posted> seen;
    };
    FakeHostWindow host;
    Recording k(folders);
    ASSERT_TRUE(k.Init(&host));
    // KernelHostClient turns the fake host's UI events into the kernel's messages; it is attached
    // to the host below.
    KernelHostClient client(&k);
    host.ui.SetClient(&client);
    host.ui.Resize(400, 300);
    EXPECT_EQ(400, k.Manager()->GetRoot()->GetWidth());
    EXPECT_TRUE(host.ui.KeyDown(0x0D)) << "Enter stays in the kernel";
    host.ui.Wheel(-120, 30, 40);
    ASSERT_FALSE(k.seen.empty());
    const kerneltest::Posted& wheel = k.seen.back();
    EXPECT_EQ(kWmMouseWheel, wheel.message);
    // The wheel delta sits in the high 16 bits of wParam; reading it as int16_t gives back −120.
    EXPECT_EQ(-120, static_cast<int16_t>(wheel.wParam >> 16)) << "the delta keeps its sign";
    EXPECT_EQ(30, PointOfParam(wheel.lParam).x);
    host.ui.Tick(200);
    EXPECT_EQ(kWmTimer, k.seen.back().message);
    // The host's tick arrives as a timer message with timer id 1.
    EXPECT_EQ(1u, k.seen.back().wParam);
    auto frame = host.ui.Paint();
    EXPECT_EQ(kWmPaint, k.seen.back().message);
    // The client is detached before Destroy so the host no longer routes events to the kernel.
    host.ui.SetClient(nullptr);
    k.Destroy(0);
}

Json::Value ParseList(const char16_t* text) {
    Json::Value v;
    Json::Reader().parse(WideStringToUtf8(text), v);
    return v;
}

TEST_F(LocalKernelTest, LabelListHoldsCategoriesWithLabelsInLibraryOrder) {
    FakeHostWindow host;
    DesignKernel k(folders);
    ASSERT_TRUE(k.Init(&host));
    // An empty label folder still gives ret 0, msg success and an empty data array.
    Json::Value empty = ParseList(k.GetLabelList());
    EXPECT_EQ(0, empty["ret"].asInt());
    EXPECT_EQ("success", empty["msg"].asString());
    ASSERT_TRUE(empty["data"].isArray());
    EXPECT_EQ(0u, empty["data"].size());

    const std::string labels = Path(folders.userLabelsFolder);
    Touch(labels + "/食品/苹果.vmq");
    Touch(labels + "/食品/菠萝.VMQ");  // the extension in any letter case
    Touch(labels + "/食品/notes.txt");
    Touch(labels + "/仓库/A1.vmq");
    Touch(labels + "/only-folders/deeper/x.vmq");  // labels one level further down do not count
    Touch(labels + "/.hidden/h.vmq");
    Touch(labels + "/loose.vmq");  // directly in the label folder: not listed
    Json::Value list = ParseList(k.GetLabelList());
    // Only 仓库 and 食品 are listed. only-folders has no label directly inside it, .hidden is skipped,
    // and loose.vmq sits at the top level.
    ASSERT_EQ(2u, list["data"].size()) << list.toStyledString();
    // Pinyin order: cang (仓库) before shi (食品).
    EXPECT_EQ("仓库", list["data"][0]["FName"].asString());
    EXPECT_EQ("食品", list["data"][1]["FName"].asString());
    const Json::Value& food = list["data"][1]["FLabels"];
    ASSERT_EQ(2u, food.size());
    EXPECT_EQ("菠萝", food[0]["FName"].asString());  // bo before ping
    EXPECT_EQ("苹果", food[1]["FName"].asString());
    // FPath is the full file path in UTF-8.
    EXPECT_EQ(labels + "/食品/苹果.vmq", food[1]["FPath"].asString());
    k.Destroy(0);
}

TEST_F(LocalKernelTest, PickersAnswerEmptyWithoutADialogOrWhenCancelled) {
    struct Picker : KernelDialogs {
        bool HasLabelPicker() const override { return true; }
        bool HasTargetChooser() const override { return true; }
        bool RunLabelPicker(void*, const std::u16string& root, std::u16string& chosen) override {
            seenRoot = root;
            if (!accept) return false;
            chosen = root + u"/A/a.vmq";
            return true;
        }
        bool RunTargetChooser(void*, const std::u16string& current, std::u16string& chosen) override {
            if (!accept) return false;
            chosen = u"LPT1";
            return true;
        }
        bool accept = true;
        std::u16string seenRoot;
    } picker;
    FakeHostWindow host;
    DesignKernel k(folders);
    // Before dialogs are set and before Init, the picker answers an empty string.
    EXPECT_EQ(std::u16string(u""), k.ChooseLabel());
    k.SetDialogs(&picker);
    ASSERT_TRUE(k.Init(&host));
    // The picker is handed the user label folder as its root, and its choice is returned
    // unchanged.
    EXPECT_EQ(folders.userLabelsFolder + u"/A/a.vmq", std::u16string(k.ChooseLabel()));
    EXPECT_EQ(folders.userLabelsFolder, picker.seenRoot);
    EXPECT_EQ(u"LPT1", std::u16string(k.ChoosePrintPort()));
    picker.accept = false;  // a cancel forgets the earlier choice
    EXPECT_EQ(std::u16string(u""), k.ChooseLabel());
    EXPECT_EQ(std::u16string(u""), k.ChoosePrintPort());
    k.Destroy(0);
}

// Resolution order: the environment variable first, then the module folder if it is writable, then
// XDG_DATA_HOME/tarnok-addin. A relative XDG_DATA_HOME is ignored in favour of
// HOME/.local/share/tarnok-addin.
TEST(AddinDataRoot, EnvironmentThenProgramFolderThenXdg) {
    struct Case {
        const char* env;
        bool writable;
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/tmp/mine", true, "/x", "/tmp/mine"},
        {nullptr, true, "/x", "/opt/addin"},
        {nullptr, false, "/x", "/x/tarnok-addin"},
        {nullptr, false, "relative", "/home/u/.local/share/tarnok-addin"},
    };
    for (const Case& c : cases) {
        DataRootSources s;
        s.moduleFolder = "/opt/addin";
        // Each case decides whether the module folder counts as writable.
        s.writable = [&](const std::string&) { return c.writable; };
        s.getenv = [&](const char* name) -> const char* {
            if (std::string(name) == kAddinDataRootEnv) return c.env;
            if (std::string(name) == "XDG_DATA_HOME") return c.xdg;
            if (std::string(name) == "HOME") return "/home/u";
            return nullptr;
        };
        EXPECT_EQ(c.expected, ResolveAddinDataRoot(s));
    }
    // A root given with a trailing slash gets no doubled separator: /r/ gives /r/Files/Logs.
    const AddinFolders f = AddinFolders::At(u"/r/");
    EXPECT_EQ(u"/r/Files/Logs", f.logsFolder);
    EXPECT_EQ(u"/r/Files/UserLabels", f.userLabelsFolder);
    EXPECT_EQ(u"/r/Flow.db", f.flowDbPath);
    EXPECT_EQ(u"/r/tarnok-addin-host.ini", f.settingsPath);
}

}  // namespace
