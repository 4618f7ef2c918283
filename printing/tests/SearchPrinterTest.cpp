// The network-port search and probe against peers on 127.0.0.1: UDP datagrams
// sent straight to the search's reply socket, and a TCP peer that answers the
// probe in the ways a printer or another host might. Nothing is broadcast.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "printing/SearchPrinter.h"
#include "printing/tests/SettingsTestSupport.h"

namespace {

using namespace tarnok;
using settingstest::Loopback;
using settingstest::ProbeReply;
using settingstest::TcpPeer;

std::vector<uint8_t> Reply(const std::string& name, int32_t port, uint32_t magic = kPrinterSearchMagic,
                           size_t size = kPrinterSearchReplySize) {
    std::vector<uint8_t> d(size, 0);
    for (int i = 0; i < 4 && i < static_cast<int>(size); ++i) d[i] = static_cast<uint8_t>(magic >> (8 * i));
    if (size >= 208) {
        std::memcpy(&d[4], name.data(), std::min<size_t>(name.size(), 200));
        for (int i = 0; i < 4; ++i) d[204 + i] = static_cast<uint8_t>(static_cast<uint32_t>(port) >> (8 * i));
    }
    return d;
}

// A UDP socket on 127.0.0.1 at a free port.
struct Udp {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    Udp() {
        sockaddr_in a = Loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Udp() { ::close(fd); }
    void SendTo(uint16_t to, const std::vector<uint8_t>& d) const {
        sockaddr_in a = Loopback(to);
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    std::string Receive(int ms) const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return "";
        char buf[256];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, n) : "";
    }
};

class SearchPrinterTest : public settingstest::SettingsFolderTest {
protected:
    PrinterSearchConfig Config(uint16_t queryPort) {
        PrinterSearchConfig c;
        c.destinations = {Loopback(queryPort)};
        c.replyPort = 0;
        c.replyTimeoutMs = 300;
        c.connectTimeoutMs = 1000;
        return c;
    }
};

TEST_F(SearchPrinterTest, RepliesAreTakenOnlyWithTheirExactLengthAndMagic) {
    struct Row {
        std::vector<uint8_t> data;
        bool taken;
        const char* why;
    } rows[] = {
        {Reply("LP-1", 9100), true, "a printer"},
        {Reply("LP-1", 9100, kPrinterSearchMagic, 207), false, "one byte short"},
        {Reply("LP-1", 9100, kPrinterSearchMagic, 209), false, "one byte long"},
        {Reply("LP-1", 9100, 0x10121520), false, "the magic in the wrong byte order"},
        {Reply(std::string(230, 'x'), 1), true, "a name filling its field has no NUL"},
    };
    for (const auto& r : rows) {
        std::u16string name;
        int port = 0;
        EXPECT_EQ(ParsePrinterSearchReply(r.data.data(), r.data.size(), name, port), r.taken) << r.why;
        if (r.taken) EXPECT_LE(name.size(), 200u) << r.why;
    }
}

TEST_F(SearchPrinterTest, SearchListsEachAddressAndPortOnceAndIgnoresOtherDatagrams) {
    Udp printer;
    CSearchPrinter dlg(env_, Config(printer.port));
    ASSERT_TRUE(dlg.StartSearch());
    ASSERT_TRUE(dlg.Searching());
    EXPECT_EQ(printer.Receive(2000), std::string("QOVPrintService", 16));
    dlg.SearchRound();  // the timer's round
    EXPECT_EQ(printer.Receive(2000), std::string("QOVPrintService", 16));

    for (int round = 0; round < 2; ++round) printer.SendTo(dlg.ReplyPort(), Reply("标签机", 9100));
    printer.SendTo(dlg.ReplyPort(), Reply("标签机", 9101));
    printer.SendTo(dlg.ReplyPort(), Reply("short", 1, kPrinterSearchMagic, 100));
    printer.SendTo(dlg.ReplyPort(), Reply("magic", 1, 0xDEADBEEF));
    for (int i = 0; i < 200 && dlg.rows.size() < 2; ++i) {
        dlg.DrainReplies();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dlg.DrainReplies();
    ASSERT_EQ(dlg.rows.size(), 2u);
    EXPECT_EQ(dlg.rows[0].name, u"标签机");
    EXPECT_EQ(dlg.rows[0].address, u"127.0.0.1");
    EXPECT_EQ(dlg.rows[0].port, u"9100");
    EXPECT_EQ(dlg.rows[1].port, u"9101");
    dlg.ChooseRow(1);
    EXPECT_EQ(dlg.address, u"127.0.0.1");
    EXPECT_EQ(dlg.port, u"9101");
    dlg.StopSearch();
    EXPECT_FALSE(dlg.Searching());
}

TEST_F(SearchPrinterTest, StoppingASearchNobodyAnsweredEndsTheThread) {
    Udp printer;
    CSearchPrinter dlg(env_, Config(printer.port));
    ASSERT_TRUE(dlg.StartSearch());
    const auto t0 = std::chrono::steady_clock::now();
    dlg.StopSearch();
    EXPECT_FALSE(dlg.Searching());
    EXPECT_TRUE(dlg.rows.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    ASSERT_TRUE(dlg.StartSearch());  // a second search after a stop
    // The dialog going away stops a running search itself (the destructor joins).

    Udp taken;  // another program on the reply port
    PrinterSearchConfig config = Config(printer.port);
    config.replyPort = taken.port;
    CSearchPrinter blocked(env_, config);
    EXPECT_FALSE(blocked.StartSearch());
    EXPECT_FALSE(blocked.Searching());
    EXPECT_EQ(ui_.Last(), u"Socket 初始化失败！");
}

TEST_F(SearchPrinterTest, ProbeOfAPrinterWritesANetworkPortWithItsName) {
    std::mutex mutex;  // the peer's thread writes what it got, the test reads it
    std::string request;
    TcpPeer peer([&](int fd, const std::string& req) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            request = req;
        }
        auto reply = ProbeReply(0, "LP-1 仓库");
        // The reply arrives in two parts.
        ::send(fd, reply.data(), 30, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::send(fd, reply.data() + 30, reply.size() - 30, 0);
    });
    CSearchPrinter dlg(env_, Config(1));
    dlg.address = u"127.0.0.1";
    dlg.port = Utf8StringToWide(std::to_string(peer.port));
    ASSERT_TRUE(dlg.OnOK()) << WideStringToUtf8(ui_.Last());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(request, std::string("\x1b\x00\x11\x27\x00\x00\x00\x00", 8));
    }
    EXPECT_EQ(dlg.created, u"NETWORK20240305100000");
    EXPECT_EQ(Get(dlg.created, u"Type"), u"NETWORK");
    EXPECT_EQ(Get(dlg.created, u"Desc"), u"TCP/IP");
    EXPECT_EQ(Get(dlg.created, u"Name"), u"LP-1 仓库");
    EXPECT_EQ(Get(dlg.created, u"Address"), u"127.0.0.1");
    EXPECT_EQ(Get(dlg.created, u"Port"), dlg.port);
}

TEST_F(SearchPrinterTest, PeersThatAreNoPrinterAreRefusedAndOkProbesAgain) {
    std::atomic<int> mode{0};
    TcpPeer peer([&](int fd, const std::string&) {
        if (mode == 0) {
            auto reply = ProbeReply(1, "not me");
            ::send(fd, reply.data(), reply.size(), 0);
        } else if (mode == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // silent past the timeout
        } else {
            auto reply = ProbeReply(0, "short");
            ::send(fd, reply.data(), 50, 0);  // then closes
        }
    });
    CSearchPrinter dlg(env_, Config(1));
    dlg.address = u"127.0.0.1";
    dlg.port = Utf8StringToWide(std::to_string(peer.port));
    for (int m = 0; m < 3; ++m) {
        mode = m;
        EXPECT_FALSE(dlg.OnOK()) << "mode " << m;
        EXPECT_EQ(ui_.Last(), u"目标主机不是打印机！") << "mode " << m;
    }
    // Under load the third probe can time out while the peer still sleeps through the
    // second; the peer then takes the connection late. Every OK probed again all the same.
    for (int i = 0; i < 200 && peer.connections < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(peer.connections, 3);
    std::vector<std::u16string> names;
    CIniFile(env_.iniPath).GetSectionNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(SearchPrinterTest, APrinterNameThatCannotBeStoredIsRefusedBeforeAnythingIsWritten) {
    // A name with a line break would put a key of the peer's choosing into the settings file.
    Ini("[DEFAULT]\nPrintPort=USB1\n");
    for (const char* name : {"Bad\nPrintPort=X", "Tab\there", "Bell\x07"}) {
        TcpPeer peer([name](int fd, const std::string&) {
            auto reply = ProbeReply(0, name);
            ::send(fd, reply.data(), reply.size(), 0);
        });
        CSearchPrinter dlg(env_, Config(1));
        dlg.address = u"127.0.0.1";
        dlg.port = Utf8StringToWide(std::to_string(peer.port));
        EXPECT_FALSE(dlg.OnOK()) << name;
        EXPECT_EQ(ui_.Last(), kBadPrinterName) << name;
        EXPECT_TRUE(dlg.created.empty());
        std::vector<std::u16string> names;
        CIniFile(env_.iniPath).GetSectionNames(names);
        EXPECT_EQ(names, std::vector<std::u16string>{u"DEFAULT"}) << name;
        EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"USB1");
    }
}

TEST_F(SearchPrinterTest, FieldChecksComeBeforeAnyConnection) {
    TcpPeer peer([](int, const std::string&) {});
    struct Row {
        const char16_t* address;
        std::u16string port;
        int control;
        const char16_t* message;
    } rows[] = {
        {u"", u"9100", CSearchPrinter::kAddressId, u"IP地址不能为空！"},
        {u"127.0.0.1", u"", CSearchPrinter::kPortId, u"端口号不能为空！"},
        {u"127.0.0.1", u"0", CSearchPrinter::kPortId, u"端口号必须在1-65535之间！"},
        {u"127.0.0.1", u"65536", CSearchPrinter::kPortId, u"端口号必须在1-65535之间！"},
        {u"127.0.0.1", u"99999999999", CSearchPrinter::kPortId, u"端口号必须在1-65535之间！"},
        {u"127.0.0", u"9100", CSearchPrinter::kAddressId, u"IP地址格式不正确！"},
    };
    CSearchPrinter dlg(env_, Config(1));
    for (const auto& r : rows) {
        dlg.address = r.address;
        dlg.port = r.port;
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_EQ(ui_.shown.back().controlId, r.control);
        EXPECT_EQ(ui_.Last(), r.message);
    }
    EXPECT_EQ(peer.connections, 0);

    // A port nobody listens on: bound, so that no one else takes it, but not listening.
    dlg.address = u"127.0.0.1";
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    dlg.port = Utf8StringToWide(std::to_string(ntohs(a.sin_port)));
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"无法连接到打印机！");
    ::close(fd);
}

}  // namespace
