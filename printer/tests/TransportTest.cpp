// The byte transports against real peers: files, FIFOs standing in for LPT and
// USB nodes, a pseudo-terminal for the serial port and a TCP print peer on
// 127.0.0.1. Faults a real peer cannot be made to show (a device that takes a
// few bytes at a time, a close that fails) come through the system-call seam.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "printer/Transport.h"
#include "printer/tests/PtySupport.h"

namespace tarnok {
namespace {

namespace fs = std::filesystem;

struct Slots {
    int code = 12345;
    std::u16string message = u"unset";
    TransportStatus status() { return {code, message}; }
};

std::vector<uint8_t> JobBytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    // Bytes a text-mode path would mangle.
    if (n > 3) v[0] = '\n', v[1] = '\r', v[2] = 0, v[3] = 0x1A;
    return v;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> out;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    uint8_t buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    ::close(fd);
    return out;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/transport-test-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Passes through to the real calls, but lets a test cut writes short, interrupt
// them, or fail one call.
class FaultySys : public ports::Sys {
public:
    size_t maxChunk = SIZE_MAX;
    bool interruptEveryOther = false;
    int failWriteAfterBytes = -1;  // EIO once this many bytes went through
    int fsyncErrno = 0;
    int closeErrno = 0;
    size_t writeCalls = 0;

    ssize_t Write(int fd, const void* data, size_t size) override {
        ++writeCalls;
        if (interruptEveryOther && writeCalls % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        if (failWriteAfterBytes >= 0 && written_ >= static_cast<size_t>(failWriteAfterBytes)) {
            errno = EIO;
            return -1;
        }
        ssize_t n = ports::Sys::Write(fd, data, std::min(size, maxChunk));
        if (n > 0) written_ += static_cast<size_t>(n);
        return n;
    }
    int Fsync(int fd) override {
        if (fsyncErrno) {
            errno = fsyncErrno;
            return -1;
        }
        return ports::Sys::Fsync(fd);
    }
    int Close(int fd) override {
        int r = ports::Sys::Close(fd);
        if (closeErrno) {
            errno = closeErrno;
            return -1;
        }
        return r;
    }

private:
    size_t written_ = 0;
};

// ---- file ----

TEST(TransportFile, WritesEveryByteAndReplacesLongerContent) {
    TempDir dir;
    std::string path = dir / "job.prn";
    std::vector<uint8_t> old(10000, 'x');
    Slots s;
    ASSERT_EQ(0, WriteToFile(old.data(), old.size(), path, s.status()));
    std::vector<uint8_t> job = JobBytes(3000);
    ASSERT_EQ(0, WriteToFile(job.data(), job.size(), path, s.status()));
    EXPECT_EQ(0, s.code);
    EXPECT_EQ(u"打印成功！", s.message);
    EXPECT_EQ(job, ReadFile(path));
}

TEST(TransportFile, ShortAndInterruptedWritesStillDeliverTheWholeJob) {
    TempDir dir;
    std::string path = dir / "job.prn";
    FaultySys sys;
    sys.maxChunk = 7;
    sys.interruptEveryOther = true;
    TransportEnv env;
    env.sys = &sys;
    std::vector<uint8_t> job = JobBytes(1000);
    Slots s;
    EXPECT_EQ(0, WriteToFile(job.data(), job.size(), path, s.status(), env));
    EXPECT_EQ(job, ReadFile(path));
}

TEST(TransportFile, FailuresAreReportedWithTheirCodes) {
    TempDir dir;
    struct Case {
        const char* why;
        std::string path;
        std::function<void(FaultySys&)> fault;
        int code;
        std::u16string message;
    };
    const std::u16string writeFailed = u"打印失败：写入数据到文件失败！";
    std::vector<Case> cases = {
        {"folder does not exist", dir / "no/such/dir/job.prn", nullptr, -62, u"打印失败：无法写入文件！"},
        {"device full (real /dev/full)", "/dev/full", nullptr, -63, writeFailed},
        {"write fails half-way", dir / "a.prn",
         [](FaultySys& f) { f.maxChunk = 64, f.failWriteAfterBytes = 100; }, -63, writeFailed},
        {"flush to disk fails", dir / "b.prn", [](FaultySys& f) { f.fsyncErrno = EIO; }, -63, writeFailed},
        {"close reports a lost write", dir / "c.prn", [](FaultySys& f) { f.closeErrno = EIO; }, -63,
         writeFailed},
    };
    std::vector<uint8_t> job = JobBytes(500);
    for (const Case& c : cases) {
        FaultySys sys;
        if (c.fault) c.fault(sys);
        TransportEnv env;
        env.sys = &sys;
        Slots s;
        EXPECT_EQ(c.code, WriteToFile(job.data(), job.size(), c.path, s.status(), env)) << c.why;
        EXPECT_EQ(c.code, s.code) << c.why;
        EXPECT_EQ(c.message, s.message) << c.why;
    }
}

// ---- LPT and USB: FIFOs stand in for the device nodes ----

using DeviceWriter = int (*)(const void*, size_t, const std::string&, TransportStatus, const TransportEnv&);

struct DeviceKind {
    const char* name;
    DeviceWriter write;
    int openCode;
    std::u16string openText;
    int writeCode;
    std::u16string writeText;
};

std::vector<DeviceKind> DeviceKinds() {
    return {
        {"LPT", &WriteToLpt, -72, u"打印失败：无法打开LPT端口！", -73, u"打印失败：写入数据到LPT端口失败！"},
        {"USB", &WriteToUsb, -92, u"打印失败：无法打开USB端口！", -93, u"打印失败：写入数据到USB端口失败！"},
    };
}

// Reads a FIFO until the writer side has delivered `expect` bytes.
std::vector<uint8_t> DrainFifo(int fd, size_t expect) {
    std::vector<uint8_t> got;
    uint8_t buf[65536];
    while (got.size() < expect) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

TEST(TransportDevice, JobReachesTheDeviceByteForByte) {
    for (const DeviceKind& k : DeviceKinds()) {
        TempDir dir;
        std::string path = dir / "lp0";
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // Larger than a pipe holds, so the transport has to wait for the reader.
        std::vector<uint8_t> job = JobBytes(300000);
        std::vector<uint8_t> got;
        std::thread t([&] { got = DrainFifo(reader, job.size()); });
        Slots s;
        int rc = k.write(job.data(), job.size(), path, s.status(), TransportEnv{});
        t.join();
        ::close(reader);
        EXPECT_EQ(0, rc) << k.name;
        EXPECT_EQ(u"打印成功！", s.message) << k.name;
        EXPECT_TRUE(got == job) << k.name;
    }
}

TEST(TransportDevice, PortNamesFindTheirNodes) {
    TransportEnv env;
    env.deviceDir = "/tmp/devs";
    struct Row {
        const char* name;
        std::string path;
        const char* why;
    } rows[] = {
        {"LPT1", "/tmp/devs/lp0", "the nodes count from 0"},
        {"com4", "/tmp/devs/ttyS3", "letters in either case, as the settings compare them"},
        {"COM12", "/tmp/devs/ttyS11", "two digits"},
        {"COM0", "COM0", "no port 0: taken as a path"},
        {"COM1x", "COM1x", "not a number"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "a path stays a path"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.path, PortDevicePath(r.name, env)) << r.why;

    // A named LPT port reaches its node.
    TempDir dir;
    std::string node = dir / "lp1";
    env.deviceDir = node.substr(0, node.size() - 4);
    ASSERT_EQ(0, ::mkfifo(node.c_str(), 0600));
    int reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
    std::vector<uint8_t> job = JobBytes(100);
    Slots s;
    EXPECT_EQ(0, WriteToLpt(job.data(), job.size(), "LPT2", s.status(), env));
    EXPECT_EQ(job, DrainFifo(reader, job.size()));
    ::close(reader);
}

TEST(TransportDevice, MissingNodeFailsAndIsNeverCreated) {
    for (const DeviceKind& k : DeviceKinds()) {
        TempDir dir;
        std::string path = dir / "lp9";
        uint8_t b = 'A';
        Slots s;
        EXPECT_EQ(k.openCode, k.write(&b, 1, path, s.status(), TransportEnv{})) << k.name;
        EXPECT_EQ(k.openText, s.message) << k.name;
        EXPECT_FALSE(fs::exists(path)) << k.name;
    }
}

TEST(TransportDevice, PortHeldByAnotherJobIsNotShared) {
    for (const DeviceKind& k : DeviceKinds()) {
        TempDir dir;
        std::string path = dir / "lp0";
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        int holder = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_EQ(0, ::flock(holder, LOCK_EX | LOCK_NB));
        uint8_t b = 'A';
        Slots s;
        EXPECT_EQ(k.openCode, k.write(&b, 1, path, s.status(), TransportEnv{})) << k.name;
        uint8_t buf[8];
        EXPECT_EQ(-1, ::read(holder, buf, sizeof buf)) << k.name << ": nothing may have been written";
        ::close(holder);
    }
}

TEST(TransportDevice, WriteFailuresAndStalledDevicesAreReported) {
    for (const DeviceKind& k : DeviceKinds()) {
        TempDir dir;
        std::string path = dir / "lp0";
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        std::vector<uint8_t> job = JobBytes(4000);

        // The device fails after taking part of the job.
        FaultySys sys;
        sys.maxChunk = 512;
        sys.failWriteAfterBytes = 1024;
        TransportEnv env;
        env.sys = &sys;
        Slots s;
        EXPECT_EQ(k.writeCode, k.write(job.data(), job.size(), path, s.status(), env)) << k.name;
        EXPECT_EQ(k.writeText, s.message) << k.name;

        // A printer that stops taking bytes: nobody reads the FIFO.
        TransportEnv stalled;
        stalled.deviceTimeoutMs = 200;
        std::vector<uint8_t> big = JobBytes(1 << 20);
        Slots s2;
        EXPECT_EQ(k.writeCode, k.write(big.data(), big.size(), path, s2.status(), stalled)) << k.name;
        EXPECT_EQ(k.writeText, s2.message) << k.name;
        ::close(reader);
    }
}

TEST(TransportDevice, DriverThatCannotPollIsWaitedForWithoutSpinning) {
    // Busy for a while, but poll always says ready (the parallel-port driver
    // behaves so); the job must still go out whole, and then when it stays busy
    // the stall timeout must still end the wait.
    class BusyPort : public FaultySys {
    public:
        int busyCalls = 0;
        ssize_t Write(int fd, const void* data, size_t size) override {
            if (busyCalls > 0) {
                --busyCalls;
                ++writeCalls;
                errno = EAGAIN;
                return -1;
            }
            return FaultySys::Write(fd, data, size);
        }
        int Poll(pollfd* fds, nfds_t n, int) override {
            fds[0].revents = POLLOUT;
            return 1;
        }
    };
    TempDir dir;
    std::string path = dir / "lp0";
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    BusyPort sys;
    sys.busyCalls = 5;
    TransportEnv env;
    env.sys = &sys;
    std::vector<uint8_t> job = JobBytes(100);
    Slots s;
    EXPECT_EQ(0, WriteToLpt(job.data(), job.size(), path, s.status(), env));
    EXPECT_EQ(job, DrainFifo(reader, job.size()));

    sys.busyCalls = 1 << 30;
    sys.writeCalls = 0;
    env.deviceTimeoutMs = 200;
    EXPECT_EQ(-73, WriteToLpt(job.data(), job.size(), path, s.status(), env));
    EXPECT_LT(sys.writeCalls, 1000u) << "a spinning loop would try many thousands of times";
    ::close(reader);
}

// ---- COM on a pseudo-terminal ----

TEST(TransportCom, EveryBaudRateIsSetAndTheBytesArriveUnchanged) {
    struct Rate {
        int baud;
        speed_t code;  // 0: no classic code, checked by number
    };
    const Rate rates[] = {{1200, B1200}, {2400, B2400},   {4800, B4800},  {9600, B9600},
                          {14400, 0},    {19200, B19200}, {38400, B38400}};
    for (const Rate& r : rates) {
        for (int stopBits : {0, 2}) {
            Pty pty;
            ASSERT_TRUE(pty.ok());
            std::vector<uint8_t> job = JobBytes(600);
            Slots s;
            ASSERT_EQ(0, WriteToCom(job.data(), job.size(), pty.path(), r.baud, 8, 0, stopBits, s.status()))
                << r.baud << " " << stopBits << ": " << s.code;
            EXPECT_EQ(u"打印成功！", s.message);
            EXPECT_EQ(job, pty.Read(job.size())) << r.baud;

            termios t{};
            ASSERT_EQ(0, ::tcgetattr(pty.slave(), &t));
            EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
            EXPECT_EQ(0u, t.c_cflag & PARENB);
            EXPECT_EQ(stopBits == 2, (t.c_cflag & CSTOPB) != 0) << r.baud;
            EXPECT_EQ(0u, t.c_oflag & OPOST) << "newlines must not be translated";
            if (r.code != 0) {
                EXPECT_EQ(r.code, ::cfgetospeed(&t)) << r.baud;
            } else {
                ports::LineState line;
                ASSERT_EQ(0, ports::RealSys().GetLine(pty.slave(), line));
                EXPECT_EQ(14400u, line.ospeed);
            }
        }
    }
}

TEST(TransportCom, RefusedSettingsWriteNothing) {
    struct Case {
        const char* why;
        int baud, byteSize, parity, stopBits;
        int code;
        std::u16string message;
    };
    const std::u16string badLine = u"打印失败：串口参数设置失败！";
    const Case cases[] = {
        {"57600 is not offered", 57600, 8, 0, 0, -73, u"打印失败：波特率无效！"},
        {"zero baud", 0, 8, 0, 0, -73, u"打印失败：波特率无效！"},
        {"a pseudo-terminal keeps 8 bits without parity: read back differs", 9600, 7, 2, 0, -74, badLine},
        {"mark parity likewise", 9600, 8, 3, 0, -74, badLine},
        {"byte size 9", 9600, 9, 0, 0, -74, badLine},
        {"parity code 5", 9600, 8, 5, 0, -74, badLine},
        {"one and a half stop bits need 5-bit bytes", 9600, 8, 0, 1, -74, badLine},
        {"stop bits code 3", 9600, 8, 0, 3, -74, badLine},
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_TRUE(pty.ok());
        std::vector<uint8_t> job = JobBytes(50);
        Slots s;
        EXPECT_EQ(c.code, WriteToCom(job.data(), job.size(), pty.path(), c.baud, c.byteSize, c.parity,
                                     c.stopBits, s.status()))
            << c.why;
        EXPECT_EQ(c.message, s.message) << c.why;
        EXPECT_TRUE(pty.Read(0, 50).empty()) << c.why;
    }
}

TEST(TransportCom, MissingPortAndWriteFailures) {
    TempDir dir;
    uint8_t b = 'A';
    Slots s;
    EXPECT_EQ(-72, WriteToCom(&b, 1, dir / "ttyS9", 9600, 8, 0, 0, s.status()));
    EXPECT_EQ(u"打印失败：无法打开COM端口！", s.message);
    EXPECT_FALSE(fs::exists(dir / "ttyS9"));

    Pty pty;
    ASSERT_TRUE(pty.ok());
    FaultySys sys;
    sys.maxChunk = 16;
    sys.failWriteAfterBytes = 64;
    TransportEnv env;
    env.sys = &sys;
    std::vector<uint8_t> job = JobBytes(200);
    EXPECT_EQ(-75, WriteToCom(job.data(), job.size(), pty.path(), 9600, 8, 0, 0, s.status(), env));
    EXPECT_EQ(u"打印失败：写入数据到COM端口失败！", s.message);
}

TEST(TransportCom, DeviceWithoutLineSettingsIsWrittenAsItIs) {
    TempDir dir;
    std::string path = dir / "serial-fifo";
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    std::vector<uint8_t> job = JobBytes(100);
    Slots s;
    EXPECT_EQ(0, WriteToCom(job.data(), job.size(), path, 9600, 8, 0, 0, s.status()));
    EXPECT_EQ(job, DrainFifo(reader, job.size()));
    ::close(reader);
}

// ---- TCP print peer on 127.0.0.1 ----

// One connection's worth of print peer: takes the header and the job, then
// answers as told.
class PrintPeer {
public:
    struct Step {
        std::vector<uint8_t> bytes;
        int pauseMs = 0;
    };
    enum class After { Close, StaySilent, CloseBeforeJob };

    PrintPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~PrintPeer() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

    void Serve(std::vector<Step> reply, After after = After::Close) {
        thread_ = std::thread([this, reply = std::move(reply), after] {
            int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            if (after != After::CloseBeforeJob) {
                header_ = ReadN(c, 8);
                if (header_.size() == 8) {
                    uint32_t n = header_[4] | header_[5] << 8 | header_[6] << 16 | uint32_t(header_[7]) << 24;
                    job_ = ReadN(c, n);
                }
                for (const Step& s : reply) {
                    if (s.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(s.pauseMs));
                    ::send(c, s.bytes.data(), s.bytes.size(), MSG_NOSIGNAL);
                }
                if (after == After::StaySilent) {
                    uint8_t b;
                    while (::recv(c, &b, 1, 0) > 0) {  // until the client gives up
                    }
                }
            }
            ::close(c);
        });
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    std::vector<uint8_t> header_, job_;

private:
    static std::vector<uint8_t> ReadN(int fd, size_t n) {
        std::vector<uint8_t> v(n);
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(fd, v.data() + got, n - got, 0);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        v.resize(got);
        return v;
    }
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::vector<uint8_t> Reply(int32_t code, const std::string& text, size_t textBytes = std::string::npos) {
    std::vector<uint8_t> r(104, 0);
    for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
    std::memcpy(r.data() + 4, text.data(), std::min<size_t>(std::min(textBytes, text.size()), 100));
    return r;
}

// Generous limits where the peer answers (a loaded machine must not fail the
// test), short ones where running into the limit is the point.
TransportEnv TcpEnv(int replyMs = 10000, int sendMs = 10000) {
    TransportEnv env;
    env.connectTimeoutMs = 5000;
    env.sendTimeoutMs = sendMs;
    env.replyTimeoutMs = replyMs;
    return env;
}

TEST(TransportTcp, SendsHeaderAndJobAndTakesThePeersAnswer) {
    struct Case {
        const char* why;
        std::vector<std::vector<uint8_t>> pieces;  // the reply as sent
        int code;
        std::u16string message;
    };
    std::vector<uint8_t> paperOut = Reply(5, "缺纸");
    std::vector<uint8_t> printed = Reply(0, "OK");
    const Case cases[] = {
        {"whole reply, success", {printed}, 0, u"OK"},
        {"peer's own code and message", {paperOut}, 5, u"缺纸"},
        {"reply in three pieces",
         {{paperOut.begin(), paperOut.begin() + 1},
          {paperOut.begin() + 1, paperOut.begin() + 6},
          {paperOut.begin() + 6, paperOut.end()}},
         5,
         u"缺纸"},
    };
    for (const Case& c : cases) {
        PrintPeer peer;
        std::vector<PrintPeer::Step> steps;
        for (const auto& p : c.pieces) steps.push_back({p, 30});
        peer.Serve(steps);
        std::vector<uint8_t> job = JobBytes(70000);
        Slots s;
        EXPECT_EQ(c.code, SendTcpJob(job.data(), job.size(), "127.0.0.1", peer.port(), s.status(), TcpEnv()))
            << c.why;
        peer.Join();
        EXPECT_EQ(c.code, s.code) << c.why;
        EXPECT_EQ(c.message, s.message) << c.why;
        const std::vector<uint8_t> header = {0x1B, 0x00, 0x10, 0x27, 0x70, 0x11, 0x01, 0x00};  // 10000, 70000
        EXPECT_EQ(header, peer.header_) << c.why;
        EXPECT_TRUE(peer.job_ == job) << c.why;
    }
}

TEST(TransportTcp, ReplyMessageIsBoundedToItsField) {
    struct Case {
        const char* why;
        std::vector<uint8_t> reply;
        std::u16string message;
    };
    std::string hundred(100, 'A');
    // 33 three-byte characters fill 99 bytes; the 34th is cut after its first byte.
    std::string cut;
    for (int i = 0; i < 34; ++i) cut += "纸";
    const Case cases[] = {
        {"no NUL in the field: the 100 bytes, nothing beyond", Reply(1, hundred), std::u16string(100, u'A')},
        {"character cut at the field's end is dropped", Reply(2, cut, 100), std::u16string(33, u'纸')},
        {"malformed UTF-8 is replaced, not trusted",
         Reply(3,
               "\xff\xfe"
               "ab"),
         u"\uFFFD\uFFFDab"},
        {"empty message", Reply(4, ""), u""},
    };
    for (const Case& c : cases) {
        PrintPeer peer;
        peer.Serve({{c.reply, 0}});
        uint8_t b = 'x';
        Slots s;
        int32_t expect = static_cast<int32_t>(c.reply[0]);
        EXPECT_EQ(expect, SendTcpJob(&b, 1, "127.0.0.1", peer.port(), s.status(), TcpEnv())) << c.why;
        EXPECT_EQ(c.message, s.message) << c.why;
    }
}

TEST(TransportTcp, PeersThatFailAreReportedAndNeverHangTheCaller) {
    struct Case {
        const char* why;
        std::vector<PrintPeer::Step> steps;
        PrintPeer::After after;
        int code;
        std::u16string message;
    };
    std::vector<uint8_t> reply = Reply(0, "OK");
    const Case cases[] = {
        {"closes without answering", {}, PrintPeer::After::Close, -88, u"获取打印结果异常！"},
        {"closes after part of the reply",
         {{{reply.begin(), reply.begin() + 50}, 0}},
         PrintPeer::After::Close,
         -88,
         u"获取打印结果异常！"},
        {"stays silent after the job", {}, PrintPeer::After::StaySilent, -88, u"获取打印结果异常！"},
        {"sends part of the reply, then nothing",
         {{{reply.begin(), reply.begin() + 103}, 0}},
         PrintPeer::After::StaySilent,
         -88,
         u"获取打印结果异常！"},
    };
    for (const Case& c : cases) {
        PrintPeer peer;
        peer.Serve(c.steps, c.after);
        std::vector<uint8_t> job = JobBytes(1000);
        Slots s;
        EXPECT_EQ(c.code,
                  SendTcpJob(job.data(), job.size(), "127.0.0.1", peer.port(), s.status(), TcpEnv(300)))
            << c.why;
        EXPECT_EQ(c.message, s.message) << c.why;
    }
}

TEST(TransportTcp, PeerThatTakesNoDataTimesOutWhileSending) {
    // Listening but never accepting: the kernel's buffers fill and stay full.
    PrintPeer peer;
    std::vector<uint8_t> job(32 << 20, 0x55);
    Slots s;
    EXPECT_EQ(-87,
              SendTcpJob(job.data(), job.size(), "127.0.0.1", peer.port(), s.status(), TcpEnv(300, 300)));
    EXPECT_EQ(u"打印数据传输失败！", s.message);
}

TEST(TransportTcp, ConnectThatNeverCompletesTimesOut) {
    // A peer that never answers the handshake (a host that drops packets): the
    // connect stays in progress and nothing ever becomes ready.
    class Unanswered : public ports::Sys {
    public:
        int Connect(int, const sockaddr*, socklen_t) override {
            errno = EINPROGRESS;
            return -1;
        }
        int Poll(pollfd*, nfds_t, int timeoutMs) override {
            waitedMs += timeoutMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        long waitedMs = 0;
    } sys;
    TransportEnv env = TcpEnv();
    env.sys = &sys;
    env.connectTimeoutMs = 150;
    uint8_t b = 'x';
    Slots s;
    EXPECT_EQ(-85, SendTcpJob(&b, 1, "127.0.0.1", 9100, s.status(), env));
    EXPECT_EQ(u"无法连接目标打印机！", s.message);
    EXPECT_GT(sys.waitedMs, 0);
    EXPECT_LE(sys.waitedMs, 150);
}

TEST(TransportTcp, BadAddressesAndRefusedConnections) {
    struct Case {
        const char* address;
        int port;
    };
    const Case bad[] = {
        {"localhost", 9100}, {"printer.local", 9100}, {"1.2.3", 9100},      {"256.1.1.1", 9100},
        {"", 9100},          {"127.0.0.1", 0},        {"127.0.0.1", 70000}, {"::1", 9100}};
    uint8_t b = 'x';
    for (const Case& c : bad) {
        Slots s;
        EXPECT_EQ(-84, SendTcpJob(&b, 1, c.address, c.port, s.status(), TcpEnv()))
            << c.address << ":" << c.port;
        EXPECT_EQ(u"IP地址格式不正确！", s.message);
    }
    int closedPort;
    {
        PrintPeer gone;  // a port that was just free again
        closedPort = gone.port();
    }
    Slots s;
    EXPECT_EQ(-85, SendTcpJob(&b, 1, "127.0.0.1", closedPort, s.status(), TcpEnv()));
    EXPECT_EQ(u"无法连接目标打印机！", s.message);
}

}  // namespace
}  // namespace tarnok
