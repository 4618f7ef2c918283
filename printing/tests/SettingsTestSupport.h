#pragma once
// A settings file in a temporary program folder, a spooler of two printers with
// their papers, an empty sysfs tree and a TCP peer on 127.0.0.1, for the
// print-settings dialogs' tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/spool/Spooler.h"
#include "printing/PortEditors.h"
#include "printing/PrintSetting.h"
#include "printing/SearchPrinter.h"
#include "printing/tests/StoreTestSupport.h"

namespace settingstest {

class FakeSpooler : public spool::Spooler {
public:
    std::vector<std::pair<std::string, std::vector<std::string>>> printers{{"Office", {"A4", "Letter"}},
                                                                           {"Rfid", {"50x30", "60x40"}}};
    bool ListPrinters(std::vector<spool::PrinterInfo>& out) override {
        for (const auto& p : printers) out.push_back({p.first, "socket://10.0.0.9"});
        return true;
    }
    bool PrinterExists(const std::string& name, int&) override { return true; }
    bool PaperNames(const std::string& name, std::vector<std::string>& out) override {
        for (const auto& p : printers)
            if (p.first == name) out.insert(out.end(), p.second.begin(), p.second.end());
        return true;
    }
    bool DefaultMedia(const std::string&, spool::MediaSize&) override { return false; }
    spool::JobResult SubmitJob(const std::string&, const std::string&, const char*, const uint8_t*,
                               size_t) override {
        return {};
    }
};

inline sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A TCP peer on 127.0.0.1 that serves each connection with the test's handler.
class TcpPeer {
public:
    explicit TcpPeer(std::function<void(int fd, const std::string& request)> serve)
        : serve_(std::move(serve)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                pollfd p{listen_, POLLIN, 0};
                if (stop_ || ::poll(&p, 1, 20) < 0) return;
                if (!(p.revents & POLLIN)) continue;
                int c = ::accept(listen_, nullptr, nullptr);
                if (c < 0) continue;
                std::string request(8, '\0');
                size_t got = 0;
                while (got < 8) {
                    ssize_t n = ::recv(c, &request[got], 8 - got, 0);
                    if (n <= 0) break;
                    got += n;
                }
                request.resize(got);
                ++connections;
                serve_(c, request);
                ::close(c);
            }
        });
    }
    ~TcpPeer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    uint16_t port = 0;
    std::atomic<int> connections{0};

private:
    std::function<void(int, const std::string&)> serve_;
    int listen_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline std::vector<uint8_t> ProbeReply(int32_t code, const std::string& name) {
    std::vector<uint8_t> d(tarnok::kPrinterProbeReplySize, 0);
    for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
    std::memcpy(&d[4], name.data(), std::min<size_t>(name.size(), 100));
    return d;
}

class SettingsFolderTest : public storetest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        env_.iniPath = tarnok::Utf8StringToWide(dir_ + "/prog.ini");
        env_.ui = &ui_;
        env_.transport.spooler = &spooler_;
        env_.transport.usbClassDir = dir_ + "/sys/usbmisc";
        env_.transport.usbLegacyClassDir = dir_ + "/sys/usb";
        env_.transport.usbDeviceDir = "/dev/usb";
    }
    void Ini(const std::string& text) { std::ofstream(dir_ + "/prog.ini") << text; }
    std::u16string Get(const std::u16string& section, const std::u16string& key) const {
        std::u16string v;
        tarnok::CIniFile(env_.iniPath).GetString(section, key, v);
        return v;
    }
    void AddUsbDevice(const std::string& node, const std::string& deviceId) {
        std::filesystem::create_directories(dir_ + "/sys/usbmisc/" + node + "/device");
        std::ofstream(dir_ + "/sys/usbmisc/" + node + "/device/ieee1284_id") << deviceId;
    }

    tarnok::PrintSettingsEnv env_;
    tarnok::ScriptedDialogService ui_;
    FakeSpooler spooler_;
};

// Nested dialogs that a user cancels, every one of them.
class RefusingSettingDialogs : public tarnok::PrintSettingDialogs {
public:
    bool ChoosePortKind(const std::vector<std::u16string>&, int&) override { return false; }
    bool NewUsbPort() override { return false; }
    bool NewNetworkPort() override { return false; }
    bool EditPort(tarnok::PortType, const std::u16string&) override { return false; }
    bool EditDriver(const std::u16string&) override { return false; }
    bool ChooseFolder(std::u16string&) override { return false; }
};

}  // namespace settingstest
