#pragma once
// A print peer on 127.0.0.1 for the benchmarks that print through a window or a
// whole program: it answers every job as printed at once and notes when each
// job arrived, so that a run's first and last label can be timed; and the
// settings that make it the print target without a pause between labels.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"

namespace benchpeer {

class InstantPeer {
public:
    using Clock = std::chrono::steady_clock;

    InstantPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 64);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            std::vector<uint8_t> job;
            for (int c; (c = ::accept(listener_, nullptr, nullptr)) >= 0; ::close(c)) {
                uint8_t header[8];
                if (::recv(c, header, 8, MSG_WAITALL) != 8) continue;
                job.resize(header[4] | header[5] << 8 | header[6] << 16 |
                           static_cast<uint32_t>(header[7]) << 24);
                if (::recv(c, job.data(), job.size(), MSG_WAITALL) != static_cast<ssize_t>(job.size()))
                    continue;
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    arrivals_.push_back(Clock::now());
                }
                const uint8_t reply[104] = {0, 0, 0, 0, 'O', 'K'};
                ::send(c, reply, sizeof reply, MSG_NOSIGNAL);
            }
        });
    }
    ~InstantPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    // When each job so far arrived, in order.
    std::vector<Clock::time_point> Arrivals() {
        std::lock_guard<std::mutex> g(mutex_);
        return arrivals_;
    }
    size_t Jobs() {
        std::lock_guard<std::mutex> g(mutex_);
        return arrivals_.size();
    }
    void Forget() {
        std::lock_guard<std::mutex> g(mutex_);
        arrivals_.clear();
    }

    int port = 0;

private:
    int listener_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Clock::time_point> arrivals_;
};

// The peer on port as the current print target of the settings, interval 0.
inline void PrintToPeer(tarnok::CIniFile& ini, int port) {
    using namespace tarnok;
    tarnok::PortSection net;
    net.sectionName = u"NETWORK20240305100000";
    net.type = tarnok::PortType::NETWORK;
    net.address = u"127.0.0.1";
    net.port = port;
    tarnok::WritePortSection(ini, net);
    tarnok::ChooseTarget(ini, net.sectionName, tarnok::PortType::NETWORK);
    ini.WriteInt(tarnok::kDefaultSection, u"PrintInterval", 0);
}

}  // namespace benchpeer
