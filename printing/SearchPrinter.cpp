#include "printing/SearchPrinter.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/ports/TcpClient.h"
#include "printing/StoreClock.h"

namespace tarnok {

namespace {

constexpr char kQuery[] = "QOVPrintService";  // sent with its NUL: 16 bytes
constexpr char kWake[] = "stop";              // 5 bytes with the NUL

uint32_t LittleU32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// UTF-8 text of a NUL-terminated field of size bytes (cut at the field's end when it has no NUL).
std::u16string FieldText(const uint8_t* p, size_t size) {
    size_t n = 0;
    while (n < size && p[n]) ++n;
    return Utf8StringToWide(std::string(reinterpret_cast<const char*>(p), n));
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

}  // namespace

bool ParsePrinterSearchReply(const uint8_t* data, size_t size, std::u16string& name, int& port) {
    if (size != kPrinterSearchReplySize || LittleU32(data) != kPrinterSearchMagic) return false;
    name = FieldText(data + 4, 200);
    port = static_cast<int32_t>(LittleU32(data + 204));
    return true;
}

std::vector<sockaddr_in> BroadcastDestinations(uint16_t port) {
    std::vector<sockaddr_in> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
            if (!(i->ifa_flags & IFF_BROADCAST) || !(i->ifa_flags & IFF_UP) || !i->ifa_broadaddr) continue;
            sockaddr_in a = *reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr);
            a.sin_port = htons(port);
            out.push_back(a);
        }
        freeifaddrs(list);
    }
    if (out.empty()) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        a.sin_port = htons(port);
        out.push_back(a);
    }
    return out;
}

CSearchPrinter::CSearchPrinter(PrintSettingsEnv env, PrinterSearchConfig config)
    : env_(std::move(env)), config_(std::move(config)) {}

CSearchPrinter::~CSearchPrinter() { StopSearch(); }

bool CSearchPrinter::StartSearch() {
    if (Searching()) return true;
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0) {
        env_.ui->MessageBox(u"Socket 初始化失败！");
        return false;
    }
    int one = 1;
    ::setsockopt(fd.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(config_.replyPort);
    if (::bind(fd.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // Another program holds the reply port.
        env_.ui->MessageBox(u"Socket 初始化失败！");
        return false;
    }
    socklen_t len = sizeof local;
    ::getsockname(fd.fd, reinterpret_cast<sockaddr*>(&local), &len);
    boundPort_ = ntohs(local.sin_port);
    stop_ = false;
    thread_ = std::thread([this, f = fd.release()] { Receive(f); });
    SearchRound();
    return true;
}

void CSearchPrinter::Receive(int fd) {
    Fd owned(fd);
    uint8_t buf[kPrinterSearchReplySize + 64];  // larger, so that a longer datagram is seen as such
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, config_.pollMs) <= 0) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0 || stop_) continue;
        PrinterSearchRow row;
        int port = 0;
        if (!ParsePrinterSearchReply(buf, static_cast<size_t>(n), row.name, port)) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        row.address = Utf8StringToWide(text);
        row.port = Utf8StringToWide(std::to_string(port));
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(row));
    }
}

void CSearchPrinter::SearchRound() {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0) return;
    int one = 1;
    ::setsockopt(fd.fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    const auto destinations =
        config_.destinations.empty() ? BroadcastDestinations(config_.queryPort) : config_.destinations;
    for (const sockaddr_in& to : destinations)
        ::sendto(fd.fd, kQuery, sizeof kQuery, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
}

void CSearchPrinter::StopSearch() {
    if (!thread_.joinable()) return;
    stop_ = true;
    // The wake datagram only shortens the wait; the thread's poll timeout ends it anyway.
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.fd >= 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(boundPort_);
        ::sendto(fd.fd, kWake, sizeof kWake, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    thread_.join();
    boundPort_ = 0;
}

bool CSearchPrinter::DrainReplies() {
    std::vector<PrinterSearchRow> got;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        got.swap(pending_);
    }
    bool added = false;
    for (auto& reply : got) {
        bool known = false;
        for (const auto& r : rows) known = known || (r.address == reply.address && r.port == reply.port);
        if (known) continue;
        rows.push_back(std::move(reply));
        added = true;
    }
    return added;
}

void CSearchPrinter::ChooseRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    address = rows[row].address;
    port = rows[row].port;
}

bool CSearchPrinter::CheckFields() {
    DialogService& ui = *env_.ui;
    if (address.empty()) {
        ui.BalloonTip(kAddressId, u"IP地址不能为空！");
        return false;
    }
    if (port.empty()) {
        ui.BalloonTip(kPortId, u"端口号不能为空！");
        return false;
    }
    long portNumber = 0;
    for (char16_t ch : port) {
        if (ch < u'0' || ch > u'9' || portNumber > 65535) {
            portNumber = -1;
            break;
        }
        portNumber = portNumber * 10 + (ch - u'0');
    }
    if (portNumber < 1 || portNumber > 65535) {
        ui.BalloonTip(kPortId, u"端口号必须在1-65535之间！");
        return false;
    }
    sockaddr_in endpoint{};
    if (!ports::ParseIPv4Endpoint(WideStringToUtf8(address), static_cast<int>(portNumber), endpoint)) {
        ui.BalloonTip(kAddressId, u"IP地址格式不正确！");
        return false;
    }
    checkedPort_ = static_cast<int>(portNumber);
    return true;
}

CSearchPrinter::ProbeOutcome CSearchPrinter::Probe() const {
    ports::TcpClient client(env_.transport.sys);
    ports::TcpResult r = client.Connect(WideStringToUtf8(address), checkedPort_, config_.connectTimeoutMs);
    if (!r.ok())
        return {r.error == ports::TcpError::Socket ? u"创建客户端socket失败！" : u"无法连接到打印机！", u""};
    // The probe: 0x1B, reserved 0, command 10001, no data.
    const uint8_t probe[8] = {0x1B, 0, 10001 & 0xFF, 10001 >> 8, 0, 0, 0, 0};
    if (!client.SendAll(probe, sizeof probe, config_.sendTimeoutMs).ok()) return {u"指令发送失败！", u""};
    uint8_t reply[kPrinterProbeReplySize] = {};
    r = client.ReceiveExact(reply, sizeof reply, config_.replyTimeoutMs);
    if (!r.ok() || LittleU32(reply) != 0) return {u"目标主机不是打印机！", u""};
    return {u"", FieldText(reply + 4, 100)};
}

bool CSearchPrinter::Finish(const ProbeOutcome& outcome) {
    if (!outcome.error.empty()) {
        env_.ui->MessageBox(outcome.error);
        return false;
    }
    // The name comes from the peer and becomes a line of the settings file: a line break in it
    // would write keys of the peer's choosing.
    for (char16_t ch : outcome.name) {
        if (ch < 0x20 || ch == 0x7F) {
            env_.ui->MessageBox(kBadPrinterName);
            return false;
        }
    }
    CIniFile ini(env_.iniPath);
    PortSection s;
    s.type = PortType::NETWORK;
    s.sectionName = MakeNewPortSectionName(ini, PortType::NETWORK, StoreNow());
    s.desc = u"TCP/IP";
    s.displayName = outcome.name;
    s.address = address;
    s.port = checkedPort_;
    if (!WritePortSection(ini, s)) {
        env_.ui->MessageBox(kPortNotSaved);
        return false;
    }
    created = s.sectionName;
    return true;
}

}  // namespace tarnok
