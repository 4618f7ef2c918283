// The cloud label store against a loopback HTTPS server that only these tests
// trust: the bytes each request puts on the wire, the replies the store may
// send, and what a failed transfer leaves behind (nothing).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/cloud/CBackupDlg.h"
#include "app/cloud/CloudUpload.h"
#include "app/tests/AppFixture.h"
#include "platform/http/tests/TlsTestServer.h"
#include "printing/CIniFile.h"
#include "printing/CLoadingDlg.h"

using namespace tarnok;
using namespace tarnok::cloud;
using apptest::AppTest;
using tarnok::testing::CannedReply;
using tarnok::testing::ReceivedRequest;
using tarnok::testing::TlsTestServer;
namespace fs = std::filesystem;

namespace {

// A fixed id, so the expected form and multipart bodies can be written out in full.
constexpr const char* kMachine = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// The real wait dialog without a window: the worker's sends are handled in its loop.
bool HeadlessWait(const std::u16string& text, const std::function<void()>& task) {
    // The task runs as the loading dialog's worker. This returns true only when DoModal gives 1,
    // and the worker's sends are dispatched while DoModal waits.
    CLoadingDlg wait(
        [task](void*) -> unsigned {
            task();
            return 0;
        },
        nullptr, text);
    HeadlessLoadingHost host;
    return wait.DoModal(host) == 1;
}

// Loopback host, the server's own CA file so its certificate verifies, and 5-second timeouts so
// failing cases end promptly.
CloudSettings SettingsFor(const TlsTestServer& server) {
    CloudSettings s;
    s.host = u"127.0.0.1";
    s.port = server.Port();
    s.machineId = kMachine;
    s.transport.caFile = server.CaFile();
    s.transport.connectTimeoutMs = 5000;
    s.transport.totalTimeoutMs = 5000;
    return s;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first label's name climbs out of its folder, to test sanitising. The second has FSize true
// and no time, so it should list as "1" and "--".
const char* kTwoLabels = R"({"ret":0,"msg":"","data":{"Labels":[)"
                         R"({"FID":"L1","FName":"../x","FSize":321,"FUploadTime":"2026-12-01 10:00"},)"
                         R"({"FID":"L2","FName":"标签二","FSize":true}]}})";

// A store whose replies the test sets per path; unset paths answer 404.
struct Store {
    // Declared before the server so the map exists before the server's handler can look anything
    // up in it.
    std::map<std::string, CannedReply> replies;
    TlsTestServer server{[this](const ReceivedRequest& r) {
        auto it = replies.find(r.target);
        // A path with no canned reply answers 404 with a short text body.
        return it == replies.end() ? TlsTestServer::Reply(404, "no") : it->second;
    }};
};

class CloudDialogTest : public AppTest {
protected:
    Store store;
    std::vector<std::u16string> opened;
    std::vector<int> ended;
    int listChanges = 0;
    std::unique_ptr<CBackupDlg> dialog;

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(store.server.Ok());
        fs::create_directories(root.path / "Files");
    }
    // Builds the dialog with the fixture's dialog double, the headless wait and a document opener
    // that only records paths. End codes and list changes are counted, and OnInitDialog runs the
    // first list request.
    CBackupDlg& Open(CloudSettings settings) {
        BackupEnvironment env;
        env.dialogs = &dialogs;
        env.wait = HeadlessWait;
        env.filesFolder = folders.filesFolder;
        env.openDocument = [this](const std::u16string& path) {
            opened.push_back(path);
            return true;
        };
        dialog = std::make_unique<CBackupDlg>(std::move(settings), env);
        dialog->onListChanged = [this] { ++listChanges; };
        dialog->endDialog = [this](int r) { ended.push_back(r); };
        dialog->OnInitDialog();
        return *dialog;
    }
    // <root>/Files/SrvLabels, the folder CacheFilePath builds under the files folder.
    fs::path Cache() const { return root.path / "Files" / "SrvLabels"; }
};

}  // namespace

TEST(CloudSettingsTest, MachineIdIsMadeOnceAndKept) {
    apptest::TempDir dir;
    CIniFile ini(dir.u16() + u"/tarnok.ini");
    CloudSettings a, b;
    ASSERT_TRUE(LoadCloudSettings(ini, a));
    ASSERT_TRUE(LoadCloudSettings(ini, b));
    // 16 bytes as hex with four dashes give 36 characters.
    EXPECT_EQ(a.machineId.size(), 36u);
    EXPECT_TRUE(IsGuidString(a.machineId)) << a.machineId;
    EXPECT_EQ(a.machineId, b.machineId) << "one id per installation";
    EXPECT_EQ(a.host, u"cloud.tarnok.invalid");
    EXPECT_EQ(a.port, 9843);
    EXPECT_EQ(a.transport.version, http::HttpVersion::Http1_0);
    // The defaults: the built-in host and port, HTTP/1.0 and TLS on.
    EXPECT_TRUE(a.transport.useTls);

    // Host, port and CA file come from the settings; another installation has another id.
    ASSERT_TRUE(ini.WriteString(u"CloudStore", u"Host", u"127.0.0.1"));
    ASSERT_TRUE(ini.WriteString(u"CloudStore", u"Port", u"4443"));
    ASSERT_TRUE(ini.WriteString(u"CloudStore", u"CAFile", u"/tmp/ca.pem"));
    // Reloading the same file picks up the new values but keeps the id made earlier.
    ASSERT_TRUE(LoadCloudSettings(ini, b));
    EXPECT_EQ(b.host, u"127.0.0.1");
    EXPECT_EQ(b.port, 4443);
    EXPECT_EQ(b.transport.caFile, "/tmp/ca.pem");
    // A different settings file stands for another installation and gets a fresh id.
    CIniFile other(dir.u16() + u"/other.ini");
    CloudSettings c;
    ASSERT_TRUE(LoadCloudSettings(other, c));
    EXPECT_NE(c.machineId, a.machineId);

    // A data root not made yet is made; settings that cannot be stored give no id at all rather
    // than a new one every start.
    CIniFile fresh(dir.u16() + u"/new/root/tarnok.ini");
    EXPECT_TRUE(LoadCloudSettings(fresh, c));
    // A plain file named "blocked" sits where the settings folder would go, so the id cannot be
    // stored.
    std::ofstream(dir.path / "blocked") << "a file where the folder goes";
    CIniFile nowhere(dir.u16() + u"/blocked/tarnok.ini");
    EXPECT_FALSE(LoadCloudSettings(nowhere, c));
    // The failed load leaves the id empty, which later stops every request.
    EXPECT_TRUE(c.machineId.empty());
}

TEST(CloudReplyTest, ReplyTable) {
    const std::u16string listShape = u"获取云端标签列表失败：响应格式不正确！";
    struct Row {
        const char* why;
        ReplyKind kind;
        std::string reply;
        bool success, refill;
        std::vector<CBackupInfo> labels;
        std::u16string message;
    } rows[] = {
        {"elements without FName or with a numeric FID are left out; sizes 12.5 and true; no time",
         ReplyKind::List,
         R"({"ret":0,"msg":"","data":{"Labels":[{"FID":"A","FName":"一","FSize":12.5,"FUploadTime":"t1"},)"
         R"({"FID":"B"},{"FID":7,"FName":"x"},{"FID":"C","FName":"三","FSize":true},"s",)"
         R"({"FID":"D","FName":"四","FSize":-3,"FUploadTime":5}]}})",
         true,
         true,
         {{u"A", u"一", u"--", u"t1"}, {u"C", u"三", u"1", u"--"}, {u"D", u"四", u"-3", u"--"}},
         u""},
        {"ret as the text \"0\" is no success",
         ReplyKind::List,
         R"({"ret":"0","msg":"","data":null})",
         false,
         false,
         {},
         listShape},
        {"ret as the real 0.0 is no success",
         ReplyKind::List,
         R"({"ret":0.0,"msg":""})",
         false,
         false,
         {},
         listShape},
        {"msg missing", ReplyKind::List, R"({"ret":0})", false, false, {}, listShape},
        {"root not an object", ReplyKind::List, R"([1])", false, false, {}, listShape},
        {"not JSON", ReplyKind::Delete, "<html>", false, false, {}, u"删除云端标签失败：JSON解析出错！"},
        {"upload shape",
         ReplyKind::Upload,
         R"({"ret":0,"msg":1})",
         false,
         false,
         {},
         u"标签同步云端失败：响应格式不正确！"},
        {"the store's refusal shows its msg",
         ReplyKind::Delete,
         R"({"ret":12,"msg":"标签不存在"})",
         false,
         false,
         {},
         u"标签不存在"},
        {"delete without data keeps the list",
         ReplyKind::Delete,
         R"({"ret":0,"msg":"ok"})",
         true,
         false,
         {},
         u""},
        {"null data empties the list",
         ReplyKind::List,
         R"({"ret":0,"msg":"","data":null})",
         true,
         true,
         {},
         u""},
        {"data of another type keeps the list",
         ReplyKind::List,
         R"({"ret":0,"msg":"","data":[]})",
         true,
         false,
         {},
         u""},
        {"Labels not an array empties the list",
         ReplyKind::List,
         R"({"ret":0,"msg":"","data":{"Labels":{}}})",
         true,
         true,
         {},
         u""},
        {"a huge size is printed as it is",
         ReplyKind::List,
         R"({"ret":0,"msg":"","data":{"Labels":[{"FID":"A","FName":"a","FSize":18446744073709551615}]}})",
         true,
         true,
         {{u"A", u"a", u"18446744073709551615", u"--"}},
         u""},
        {"upload success", ReplyKind::Upload, R"({"ret":0,"msg":""})", true, false, {}, u""},
    };
    // Every row runs through the same reader and is named by its `why` text in any failure.
    for (const Row& r : rows) {
        const ReplyVerdict v = ReadCloudReply(r.kind, r.reply);
        EXPECT_EQ(v.success, r.success) << r.why;
        EXPECT_EQ(v.refill, r.refill) << r.why;
        EXPECT_EQ(v.labels, r.labels) << r.why;
        // Messages are compared only for failures, and as UTF-8 so a mismatch prints readable
        // text.
        if (!r.success) EXPECT_EQ(WideStringToUtf8(v.message), WideStringToUtf8(r.message)) << r.why;
    }
}

TEST(CloudCacheTest, StoreNamesNeverNameAPathOutsideTheCache) {
    struct Row {
        std::u16string name, id, file;
    } rows[] = {
        {u"发货标签", u"L1", u"发货标签"},
        {u"../../etc/passwd", u"L1", u"_.._etc_passwd"},
        {u"..", u"L/../2", u"L_.._2"},
        {u"a\\b:c*?\"<>|\x01\x7f", u"L1", u"a_b_c________"},
        {u" .hidden. ", u"L1", u"hidden"},
        {u"", u"", u"cloud-label"},
        {std::u16string(100, u'长'), u"L1", std::u16string(80, u'长')},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CacheFilePath(u"/f", CBackupInfo{r.id, r.name, u"--", u"--"}),
                  u"/f/SrvLabels/" + r.file + u".vmq")
            << WideStringToUtf8(r.name);
}

TEST_F(CloudDialogTest, ListsOpensAndDeletesWithExactForms) {
    store.replies["/GetStorageInfo.ashx"] = TlsTestServer::Reply(200, kTwoLabels);
    store.replies["/GetLabelFile.ashx"] = TlsTestServer::Reply(200, "VMQ-bytes", "application/octet-stream");
    store.replies["/RemoveLabel.ashx"] =
        TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":{"Labels":[{"FID":"L2","FName":"标签二"}]}})");
    CloudSettings settings = SettingsFor(store.server);
    CBackupDlg& dlg = Open(settings);

    // On failure the first message shown is printed, which tells a transport problem from a parse
    // problem.
    ASSERT_EQ(dlg.Labels().size(), 2u)
        << (dialogs.messages.empty() ? "" : WideStringToUtf8(dialogs.messages[0]));
    EXPECT_EQ(dlg.Labels()[1], (CBackupInfo{u"L2", u"标签二", u"1", u"--"}));
    // The list was filled once, by OnInitDialog.
    EXPECT_EQ(listChanges, 1);

    // A store name that climbs out of the folder is saved inside it, over an earlier download of
    // that name; the document opens and the dialog ends with OK once the wait is over.
    fs::create_directories(Cache());
    // "../x" sanitises to "_x", so the download must overwrite this file rather than land
    // elsewhere.
    std::ofstream(Cache() / "_x.vmq") << "an earlier download";
    dlg.OnOpen(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(WideStringToUtf8(opened[0])), Cache() / "_x.vmq");
    EXPECT_EQ(ReadFile(Cache() / "_x.vmq"), "VMQ-bytes");
    // Nothing was written outside the cache folder.
    EXPECT_FALSE(fs::exists(root.path / "Files" / "x.vmq"));
    EXPECT_EQ(ended, std::vector<int>({kBackupIdOk}));

    // The first delete is declined and the second accepted.
    dialogs.yesNo = {false, true};
    dlg.OnDelete(0);  // answered No
    dlg.OnDelete(0);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0], u"您确定要删除云端标签[../x]吗？");
    ASSERT_EQ(dlg.Labels().size(), 1u);
    // The remove reply's label has no FSize, so the refilled list shows "--".
    EXPECT_EQ(dlg.Labels()[0].FSize, u"--");
    EXPECT_TRUE(dialogs.messages.empty());

    const auto got = store.server.Requests();
    // Three requests: list, download and the accepted delete. The declined delete sent nothing.
    ASSERT_EQ(got.size(), 3u);
    const std::string form = std::string("MachineId=") + kMachine + "&ProductType=QOVPro";
    const std::pair<const char*, std::string> expected[] = {{"/GetStorageInfo.ashx", form},
                                                            {"/GetLabelFile.ashx", form + "&LabelId=L1"},
                                                            {"/RemoveLabel.ashx", form + "&LabelId=L1"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].method, "POST");
        // Each request goes out as HTTP/1.0 with the form content type and the exact body.
        EXPECT_EQ(got[i].version, "HTTP/1.0");
        EXPECT_EQ(got[i].target, expected[i].first);
        EXPECT_EQ(got[i].headers.at("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(got[i].body, expected[i].second);
    }

    // Values the store hands out are encoded before they go back.
    EXPECT_EQ(LabelFormBody(settings, u"a&b=c 中"), form + "&LabelId=a%26b%3Dc%20%E4%B8%AD");
}

TEST_F(CloudDialogTest, FailedTransfersWriteNothing) {
    store.replies["/GetStorageInfo.ashx"] = TlsTestServer::Reply(200, kTwoLabels);
    CBackupDlg& dlg = Open(SettingsFor(store.server));
    ASSERT_EQ(dlg.Labels().size(), 2u);
    fs::create_directories(Cache());
    std::ofstream(Cache() / "标签二.vmq") << "cached";

    struct Case {
        const char* why;
        CannedReply reply;
        std::u16string message;
    } cases[] = {
        {"another status shows the body", TlsTestServer::Reply(500, "标签已过期", "text/plain"),
         u"获取标签文件失败：标签已过期"},
        {"a reply cut short",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\nVMQ-partial"},
         u"获取标签文件失败：网络故障！"},
    };
    for (Case& c : cases) {
        store.replies["/GetLabelFile.ashx"] = c.reply;
        dialogs.messages.clear();
        dlg.OnOpen(1);
        EXPECT_EQ(dialogs.messages, std::vector<std::u16string>{c.message}) << c.why;
        // The earlier cached copy is untouched after each failure.
        EXPECT_EQ(ReadFile(Cache() / "标签二.vmq"), "cached") << c.why;
        // Only the cached file is in the folder; no partial or temporary file remains.
        EXPECT_EQ(std::distance(fs::directory_iterator(Cache()), {}), 1) << c.why << ": no partial file";
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ended.empty());

    // No row selected, and a cache folder that cannot be made.
    dialogs.messages.clear();
    // -1 means no row is selected, and 2 is past the two rows listed, so both only ask for a
    // selection.
    dlg.OnOpen(-1);
    dlg.OnDelete(2);
    fs::remove_all(Cache());
    // A file now occupies the cache folder's path, so the folder cannot be made.
    std::ofstream(Cache()) << "a file where the folder goes";
    dlg.OnOpen(0);
    EXPECT_EQ(dialogs.messages,
              (std::vector<std::u16string>{kSelectLabel, kSelectLabel, kCacheFolderFailed}));
    // Still three requests: the list plus the two failed downloads. The last three calls sent
    // nothing.
    EXPECT_EQ(store.server.Requests().size(), 3u);
}

TEST_F(CloudDialogTest, ServerErrorsAndSilence) {
    // A status other than 200 leaves the list as it was.
    store.replies["/GetStorageInfo.ashx"] = TlsTestServer::Reply(200, kTwoLabels);
    CBackupDlg& dlg = Open(SettingsFor(store.server));
    ASSERT_EQ(dlg.Labels().size(), 2u);
    // The body would empty the list if read, but status 503 is rejected before any parsing.
    store.replies["/GetStorageInfo.ashx"] = TlsTestServer::Reply(503, R"({"ret":0,"msg":"","data":null})");
    dlg.OnRefresh();
    EXPECT_EQ(dialogs.messages, std::vector<std::u16string>{kServerError});
    EXPECT_EQ(dlg.Labels().size(), 2u);

    // A store that takes the request and never answers.
    store.replies["/GetStorageInfo.ashx"] = CannedReply{"", true};
    CloudSettings slow = SettingsFor(store.server);
    slow.transport.totalTimeoutMs = 600;
    Open(slow);
    EXPECT_EQ(dialogs.messages.back(), kListNetworkError);

    // Nobody listening at all.
    CloudSettings dead = SettingsFor(store.server);
    // Nothing listens on port 1, so the connection itself fails.
    dead.port = 1;
    Open(dead);
    EXPECT_EQ(dialogs.messages.back(), kListNetworkError);
    // The dialog opened last never got a list.
    EXPECT_EQ(dialog->Labels().size(), 0u);
}

TEST_F(CloudDialogTest, EmptyMachineIdSendsNothing) {
    CloudSettings settings = SettingsFor(store.server);
    settings.machineId.clear();
    // With no id, neither the initial list nor the refresh reaches the server, and nothing is
    // shown.
    Open(settings).OnRefresh();
    EXPECT_TRUE(dialog->Labels().empty());
    EXPECT_TRUE(store.server.Requests().empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

class CloudUploadTest : public AppTest {
protected:
    Store store;
    std::unique_ptr<CQOVProDoc> doc;
    std::u16string labelId;

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(store.server.Ok());
        // The label file is written under a user-label folder and opened as the document, so it is
        // saved and unchanged.
        fs::create_directories(root.path / "Files/UserLabels/默认");
        const std::string path = root.str() + "/Files/UserLabels/默认/标签一.vmq";
        labelId = apptest::WriteEmptyLabel(path);
        doc = std::make_unique<CQOVProDoc>(Context());
        ASSERT_TRUE(doc->OnOpenDocument(Utf8StringToWide(path)));
    }
};

TEST_F(CloudUploadTest, MultipartBodyIsByteExact) {
    store.replies["/SaveLabel.ashx"] = TlsTestServer::Reply(200, R"({"ret":0,"msg":""})");
    // 0xFFFFFFFE as int32_t is -2, hence the "-2" ending of the boundary below.
    clock.now = 0xFFFFFFFEu;  // the tick goes out as a signed decimal
    CloudUploader uploader(UploadEnvironment{&dialogs, &frame, &clock, HeadlessWait});
    uploader.Upload(*doc, SettingsFor(store.server));
    EXPECT_TRUE(dialogs.messages.empty()) << WideStringToUtf8(dialogs.messages.front());
    // The test clock's local time makes the stamp.
    EXPECT_EQ(frame.panes[1], u"[09:08:07] 标签上传到云端成功！");

    std::vector<uint8_t> label;
    ASSERT_TRUE(EncodeVMQ(doc->canvas.paper, doc->canvas.elements, label));
    const std::string b = "----------ot6Ka4Y3Fe8pG8TG2Cz9jj3xb4nm3-2";
    // Fields in order MachineId, LabelId, LabelName, ProductType, then the encoded label as the
    // file part, each closed by CRLF, and the closing boundary with "--".
    const std::string expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"MachineId\"\r\n\r\n" + kMachine + "\r\n--" +
        b + "\r\nContent-Disposition: form-data; name=\"LabelId\"\r\n\r\n" + WideStringToUtf8(labelId) +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"LabelName\"\r\n\r\n标签一\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"ProductType\"\r\n\r\nQOVPro\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"File\"; filename=\"C:\\1.vmq\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string(label.begin(), label.end()) + "\r\n--" + b + "--\r\n";
    const auto got = store.server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "/SaveLabel.ashx");
    EXPECT_EQ(got[0].version, "HTTP/1.0");
    EXPECT_EQ(got[0].headers.at("content-type"), "multipart/form-data; boundary=" + b);
    EXPECT_EQ(got[0].body, expected);

    // A boundary the label holds is never used as it is.
    const std::string stem = "----------ot6Ka4Y3Fe8pG8TG2Cz9jj3xb4nm3";
    // Content without the stem and tick keeps the plain boundary.
    EXPECT_EQ(UploadBoundary(42, "abc"), stem + "42");
    // Content holding stem+"42" forces random tokens onto the end: the result still starts with it
    // but is longer.
    const std::string lengthened = UploadBoundary(42, "x" + stem + "42y");
    EXPECT_EQ(lengthened.rfind(stem + "42", 0), 0u);
    EXPECT_GT(lengthened.size(), stem.size() + 2);
}

TEST_F(CloudUploadTest, RefusalsAndFailures) {
    CloudSettings settings = SettingsFor(store.server);
    CloudUploader uploader(UploadEnvironment{&dialogs, &frame, &clock, HeadlessWait});
    struct Case {
        const char* why;
        CannedReply reply;
        std::u16string message;
    } cases[] = {
        {"status other than 200", TlsTestServer::Reply(500, "{}"), kServerError},
        {"the store refuses", TlsTestServer::Reply(200, R"({"ret":3,"msg":"空间已满"})"), u"空间已满"},
        {"ret as text", TlsTestServer::Reply(200, R"({"ret":"0","msg":""})"),
         u"标签同步云端失败：响应格式不正确！"},
    };
    for (Case& c : cases) {
        store.replies["/SaveLabel.ashx"] = c.reply;
        dialogs.messages.clear();
        uploader.Upload(*doc, settings);
        EXPECT_EQ(dialogs.messages, std::vector<std::u16string>{c.message}) << c.why;
    }
    // No failure wrote the success text into pane 1.
    EXPECT_TRUE(frame.panes[1].empty());
    const size_t sent = store.server.Requests().size();

    // Unsent: an empty machine id (silently), then a change not yet saved.
    dialogs.messages.clear();
    settings.machineId.clear();
    // An empty id returns without a message or a request.
    uploader.Upload(*doc, settings);
    EXPECT_TRUE(dialogs.messages.empty());
    settings.machineId = kMachine;
    // Moving the undo index past the saved one marks the document modified, so it is refused
    // before encoding.
    doc->canvas.undoIndex = doc->canvas.savedUndoIndex + 1;
    uploader.Upload(*doc, settings);
    EXPECT_EQ(dialogs.messages, std::vector<std::u16string>{kSaveLabelFirst});
    // Neither refusal sent a request.
    EXPECT_EQ(store.server.Requests().size(), sent);
}
