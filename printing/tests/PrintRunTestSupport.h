#pragma once
// Labels, serial-number definitions and a TCP print peer for the page-loader and
// print-run tests. Labels are written with the label writer; the program folder
// is a temporary one per test (StoreTestSupport.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "platform/win/WinTypes.h"
#include "printing/ProgramIni.h"
#include "printing/tests/StoreTestSupport.h"

namespace runtest {

using namespace tarnok;

inline constexpr const char* kLabelId = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";

// A 40 x 20 mm label at 203 dpi in ZPL.
inline vmq::Image Label(int columns = 1, int rows = 1, const char* id = kLabelId) {
    vmq::Image image;
    image.paper.labelWidth = 4000;
    image.paper.labelHeight = 2000;
    image.paper.columns = columns;
    image.paper.rows = rows;
    image.paper.columnGap = 200;
    image.paper.rowGap = 200;
    image.paper.dpi = 203;
    image.paper.language = "ZPL";
    image.paper.id = id;
    return image;
}

inline vmq::TextRecord& Text(vmq::Image& image, const char* field, int y = 100) {
    vmq::TextRecord r;
    r.x = 100;
    r.y = y;
    r.width = 3000;
    r.height = 500;
    r.content = "default";
    r.dataSource = field;
    win::SetFaceName(r.font, u"宋体");
    r.font.lfHeight = 400;
    r.font.lfWeight = 400;
    image.records.push_back(vmq::Record{vmq::RecordType::Text, r});
    return std::get<vmq::TextRecord>(image.records.back().body);
}

inline vmq::TextRecord& KeyText(vmq::Image& image, const char* field, int y = 100) {
    vmq::TextRecord& r = Text(image, field, y);
    r.keyField = true;
    return r;
}

inline vmq::TextRecord& SerialText(vmq::Image& image, const char* field, const char* definitionId,
                                   int y = 700) {
    vmq::TextRecord& r = Text(image, field, y);
    r.serialFactor = true;
    r.serialFactorId = definitionId;
    r.serialFactorName = "serial";
    return r;
}

// A Code 128 bound to field: ZPL carries its content as text (^FD), so the sent bytes show it.
inline vmq::Barcode1DRecord& Code128(vmq::Image& image, const char* field, int y = 1000) {
    vmq::Barcode1DRecord r;
    r.x = 100;
    r.y = y;
    r.width = 3000;
    r.height = 600;
    r.symbology = "Code 128";
    r.content = "0";
    r.dataSource = field;
    r.narrowWidth = 2;
    r.symbolHeight = 500;
    r.showText = false;
    win::SetFaceName(r.font, u"Arial");
    r.font.lfHeight = 9;
    image.records.push_back(vmq::Record{vmq::RecordType::Barcode1D, r});
    return std::get<vmq::Barcode1DRecord>(image.records.back().body);
}

// Makes a NETWORK target for 127.0.0.1:port the chosen one in the settings.
inline void ChooseNetworkTarget(CIniFile& ini, int port) {
    PortSection s;
    s.sectionName = u"NETWORK20240305100000";
    s.type = PortType::NETWORK;
    s.address = u"127.0.0.1";
    s.port = port;
    ASSERT_TRUE(WritePortSection(ini, s));
    ASSERT_TRUE(ChooseTarget(ini, s.sectionName, s.type));
}

// Makes a FILE target writing PDF files into folder the chosen one in the settings.
inline void ChooseFileTarget(CIniFile& ini, const std::string& folder) {
    PortSection s;
    s.sectionName = u"FILE";
    s.type = PortType::FILE;
    s.path = tarnok::Utf8StringToWide(folder);
    ASSERT_TRUE(WritePortSection(ini, s));
    ASSERT_TRUE(ChooseTarget(ini, s.sectionName, s.type));
}

// What a shell command writes to its standard output (pdfinfo, pdftoppm).
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline std::vector<uint8_t> Bytes(const vmq::Image& image) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(vmq::WriteImage(image, out));
    return out;
}

// Writes image as a label file at path.
inline void WriteLabel(const vmq::Image& image, const std::string& path) {
    const std::vector<uint8_t> bytes = Bytes(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A TCP print peer on 127.0.0.1 that takes any number of jobs, one per connection (header, job,
// 104-byte reply), and answers each with the code its answer function gives.
class PrintPeer {
public:
    struct Job {
        std::vector<uint8_t> header;
        std::string data;
    };

    explicit PrintPeer(std::function<int(int jobIndex)> answer = [](int) { return 0; })
        : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PrintPeer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    std::vector<Job> Jobs() {
        std::lock_guard<std::mutex> g(mutex_);
        return jobs_;
    }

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
    void Serve() {
        for (int index = 0; !stop_; ++index) {
            int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            Job job;
            job.header = ReadN(c, 8);
            if (job.header.size() == 8) {
                const uint32_t n = job.header[4] | job.header[5] << 8 | job.header[6] << 16 |
                                   static_cast<uint32_t>(job.header[7]) << 24;
                std::vector<uint8_t> data = ReadN(c, n);
                job.data.assign(data.begin(), data.end());
            }
            const int code = answer_(index);
            {
                // Kept before the reply, so the job is listed once the sender has its answer.
                std::lock_guard<std::mutex> g(mutex_);
                jobs_.push_back(job);
            }
            std::vector<uint8_t> reply(104, 0);
            for (int i = 0; i < 4; ++i)
                reply[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
            const std::string text = code == 0 ? "OK" : "缺纸";
            std::memcpy(reply.data() + 4, text.data(), text.size());
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    std::function<int(int)> answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Job> jobs_;
};

// The Code 128 contents started in subset B (^FD>:...) of ZPL jobs, in job order: letters stand as given.
template <typename Job>
std::vector<std::string> Code128Contents(const std::vector<Job>& jobs) {
    std::vector<std::string> values;
    for (const auto& job : jobs)
        for (size_t at = job.data.find("^FD>:"); at != std::string::npos; at = job.data.find("^FD>:", at + 1))
            values.push_back(job.data.substr(at + 5, job.data.find("^FS", at) - at - 5));
    return values;
}

}  // namespace runtest
