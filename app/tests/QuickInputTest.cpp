// Quick input against a plug-in built by the tests: the arguments arrive byte
// for byte as UTF-8, the answer comes from the plug-in's own thread and
// reaches the print dialog on the user-interface thread, once, for a view
// that still exists.
#include <dlfcn.h>

#include "app/ClientApp.h"
#include "app/tests/AppFixture.h"
#include "core/DText.h"

using tarnok::kDataRootEnv;
using namespace apptest;
using tarnok::WideStringToUtf8;

namespace {

using ConfigureFn = void (*)(int, const char*, int);
using LastCallFn = void (*)(uint64_t*, const char**, const char**, const char**, int*);

class QuickInputTest : public AppTest {
protected:
    NoWindows windows;
    std::unique_ptr<CQOVProApp> app;
    void* plugin = nullptr;  // the same library the app loaded, for the test's own exports
    ConfigureFn configure = nullptr;
    LastCallFn lastCall = nullptr;

    void SetUp() override {
        AppTest::SetUp();
        AppEnvironment env =
            TestEnvironment({{kDataRootEnv, root.str()}}, std::string(TARNOK_QUICKINPUT_DIR) + "/tarnok");
        env.clock = &clock;
        app = std::make_unique<CQOVProApp>(folders, dialogs, &windows, env);
    }
    void TearDown() override {
        app.reset();
        if (plugin) dlclose(plugin);
        AppTest::TearDown();
    }
    bool Bind() {
        if (!app->LoadQuickInputPlugin()) return false;
        plugin =
            dlopen((std::string(TARNOK_QUICKINPUT_DIR) + "/QOVDataPrint.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        configure = reinterpret_cast<ConfigureFn>(dlsym(plugin, "TestConfigure"));
        lastCall = reinterpret_cast<LastCallFn>(dlsym(plugin, "TestLastCall"));
        return configure && lastCall;
    }
    // A new label with one text bound to the data field "品名".
    CQOVProDoc* BoundDoc() {
        CQOVProDoc* doc = app->NewDocument();
        auto t = std::make_unique<tarnok::DLabelSingleline>(&doc->canvas.paper);
        t->dataSource = u"品名";
        t->defaultContent = u"苹果";
        t->content = u"苹果";
        t->paper = &doc->canvas.paper;
        doc->canvas.elements[t->id] = std::move(t);
        doc->labelTitle = u"标签 ü";
        return doc;
    }
};

TEST_F(QuickInputTest, ArgumentsGoOverAsUtf8AndTheAnswerArrivesFromAnotherThread) {
    ASSERT_TRUE(Bind());
    CQOVProDoc* doc = BoundDoc();
    doc->canvas.SetFilePath(u"/库/标签.vmq");
    const std::string rows = R"([{"品名":"梨"}])";
    configure(0, rows.c_str(), 0);
    const uint64_t view = 0x1234567890ull;
    app->RegisterView(view, doc);
    ASSERT_TRUE(app->QuickInput(*doc, view));

    uint64_t gotView = 0;
    const char *path, *title, *fields;
    int calls = 0;
    lastCall(&gotView, &path, &title, &fields, &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotView, view);
    EXPECT_EQ(std::string(path), "/库/标签.vmq");
    EXPECT_EQ(std::string(title), "标签 ü");
    std::u16string list;
    doc->canvas.BuildDataFieldListJson(list);
    EXPECT_EQ(std::string(fields), WideStringToUtf8(list));
    EXPECT_NE(std::string(fields).find("品名"), std::string::npos);

    // Nothing reaches the dialog from the plug-in's thread itself.
    ASSERT_TRUE(QuickInputAnswers::Instance().WaitForAnswer(5000));
    EXPECT_TRUE(dialogs.printJobs.empty());
    app->DeliverQuickInputAnswers();
    ASSERT_EQ(dialogs.printJobs.size(), 1u);
    EXPECT_EQ(dialogs.printOffers[0], 0);
    EXPECT_EQ(dialogs.printJobs[0].printData, rows);
    EXPECT_EQ(dialogs.printJobs[0].labelKey, u"/库/标签.vmq");

    // An answer for a view that has gone is dropped; an empty answer says so.
    configure(0, rows.c_str(), 0);
    ASSERT_TRUE(app->QuickInput(*doc, view + 1));
    configure(0, nullptr, 1);
    ASSERT_TRUE(app->QuickInput(*doc, view));
    lastCall(&gotView, &path, &title, &fields, &calls);
    app->DeliverQuickInputAnswers();
    EXPECT_EQ(dialogs.printJobs.size(), 1u);
    EXPECT_EQ(dialogs.messages, (std::vector<std::u16string>{u"OnCopyData"}));
}

TEST_F(QuickInputTest, RefusalsAndMissingPlugin) {
    CQOVProDoc* unbound = app->NewDocument();
    EXPECT_FALSE(app->QuickInput(*unbound, 1));
    EXPECT_EQ(dialogs.messages.back(), u"当前标签没有数据源，无法执行快速录入！");

    CQOVProDoc* doc = BoundDoc();
    EXPECT_FALSE(app->QuickInput(*doc, 1));  // nothing bound yet
    EXPECT_EQ(dialogs.messages.back(), u"QOVDataPrint.dll 装载失败！");

    ASSERT_TRUE(Bind());
    configure(7, "", 0);
    EXPECT_FALSE(app->QuickInput(*doc, 1));
    EXPECT_EQ(dialogs.messages.back(), u"SetDllFormPRec failed with code 7.");

    // A plug-in is only ever taken from beside the program.
    folders.moduleFolder = u"relative/dir";
    EXPECT_FALSE(app->LoadQuickInputPlugin());
    EXPECT_EQ(app->setDllFormPRec, nullptr);
}

}  // namespace
