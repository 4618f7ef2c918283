// One designer per user: a second process hands its label file to the first
// over the socket; sockets and peers that are not this user's are refused.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/ClientApp.h"
#include "app/SingleInstance.h"
#include "app/tests/AppFixture.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"

using tarnok::CQOVClientData;
using tarnok::CQOVCommandLineInfo;
using tarnok::InstanceRequest;
using tarnok::SingleInstance;
using namespace apptest;

namespace {

TEST(SingleInstance, ASecondProcessHandsItsLabelToTheFirst) {
    TempDir dir;
    AppEnvironment env =
        TestEnvironment({{"TARNOK_DATA_ROOT", dir.str() + "/root"}, {"XDG_RUNTIME_DIR", dir.str()}},
                        dir.str() + "/bin/tarnok");
    const std::string label = dir.str() + "/交接 标签.vmq";
    const std::u16string labelId = WriteEmptyLabel(label);

    RecordingDialogs dialogs;
    NoWindows windows;
    CQOVClientData folders;
    CQOVProApp first(folders, dialogs, &windows, env);
    CQOVCommandLineInfo none;
    ASSERT_TRUE(first.InitInstance(none));
    ASSERT_NE(first.Instance(), nullptr);
    const std::string sock = dir.str() + "/tarnok.sock";
    struct stat st {};
    ASSERT_EQ(lstat(sock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The second start runs in its own process while the first keeps its loop.
    pid_t pid = fork();
    if (pid == 0) {
        RecordingDialogs d;
        CQOVClientData f;
        CQOVProApp second(f, d, &windows, env);
        CQOVCommandLineInfo cmd;
        const char* argv[] = {"tarnok", "open", label.c_str()};
        cmd.ParseCommandLine(3, argv);
        bool loop = second.InitInstance(cmd);
        _exit(!loop && second.startPath == StartPath::HandedOver ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int taken = 0;
    for (int i = 0; i < 50 && taken == 0; ++i) taken = first.PollInstance(200);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(taken, 1);
    ASSERT_EQ(first.documents.size(), 1u);
    EXPECT_EQ(first.documents[0]->openedPath, tarnok::Utf8StringToWide(label));
    EXPECT_EQ(first.documents[0]->canvas.paper.id, labelId);

    // Print rows handed over reach the print dialog of the active label, once.
    pid = fork();
    if (pid == 0) {
        std::string error;
        _exit(SingleInstance::HandOver(sock, {{InstanceRequest::kRows, R"([{"a":"1"}])"}}, error) ? 0 : 1);
    }
    taken = 0;
    for (int i = 0; i < 50 && taken == 0; ++i) taken = first.PollInstance(200);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(dialogs.printJobs.size(), 1u);
    EXPECT_EQ(dialogs.printJobs[0].printData, R"([{"a":"1"}])");
    EXPECT_EQ(dialogs.printOffers[0], 0);

    first.ExitInstance();
    EXPECT_FALSE(win::PathExists(sock));
    win::SetProgramFolderOverride("");
}

class SocketTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string sock;
    SingleInstance server;
    std::vector<InstanceRequest> got;
    void SetUp() override {
        sock = dir.str() + "/s.sock";
        std::string error;
        ASSERT_EQ(server.Listen(sock, error), SingleInstance::ListenResult::Listening) << error;
    }
    // Hands one open request over from a child process; the child's exit code says whether it was taken.
    int HandFromChild(const std::string& payload) {
        pid_t pid = fork();
        if (pid == 0) {
            std::string error;
            _exit(SingleInstance::HandOver(sock, {{InstanceRequest::kOpen, payload}}, error) ? 0 : 1);
        }
        server.Poll(5000, [&](const InstanceRequest& r) { got.push_back(r); });
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Sends raw bytes from a child and ends its side; the child exits 0 when it was refused ('X').
    int RawFromChild(const std::string& raw) {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
            if (write(fd, raw.data(), raw.size()) != static_cast<ssize_t>(raw.size())) _exit(3);
            shutdown(fd, SHUT_WR);
            char answer = 0;
            _exit(read(fd, &answer, 1) == 1 && answer == 'X' ? 0 : 1);
        }
        server.Poll(5000, [&](const InstanceRequest& r) { got.push_back(r); });
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SocketTest, APeerOfAnotherUserIsRefused) {
    // The test cannot log in as someone else; the server is told to accept
    // only another user, so this process's own connection must be turned away.
    server.allowedUid = getuid() + 1;
    EXPECT_EQ(HandFromChild("/tmp/x.vmq"), 1);
    EXPECT_TRUE(got.empty());
    server.allowedUid = getuid();
    EXPECT_EQ(HandFromChild("/tmp/y.vmq"), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, "/tmp/y.vmq");
}

TEST_F(SocketTest, ASocketOthersCouldUseIsNotTrusted) {
    ASSERT_EQ(chmod(sock.c_str(), 0666), 0);
    std::string error;
    EXPECT_FALSE(SingleInstance::HandOver(sock, {{InstanceRequest::kOpen, "/tmp/z.vmq"}}, error));
    EXPECT_EQ(error, "the instance socket is not this user's private socket");
    EXPECT_EQ(server.Poll(0, [&](const InstanceRequest& r) { got.push_back(r); }), 0);
    // A second listener finds the first one running.
    ASSERT_EQ(chmod(sock.c_str(), 0600), 0);
    SingleInstance other;
    EXPECT_EQ(other.Listen(sock, error), SingleInstance::ListenResult::OtherRunning);
}

TEST_F(SocketTest, MalformedPeersHandNothingOver) {
    // A length past the limit, a message cut short, an unknown kind: each is
    // refused whole, even after a good message on the same connection.
    const std::string good(
        "O\0\0\0\x01"
        "a",
        6);
    for (const std::string& raw : {std::string("O\xff\xff\xff\xff", 5),
                                   good + std::string("O\0\0\0\x10"
                                                      "abc",
                                                      8),
                                   std::string("Z\0\0\0\0", 5)}) {
        EXPECT_EQ(RawFromChild(raw), 0);
    }
    EXPECT_TRUE(got.empty());
}

}  // namespace
