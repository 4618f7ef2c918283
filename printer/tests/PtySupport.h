#pragma once
// A pseudo-terminal standing in for a serial printer: the transport writes to
// its slave end, the test reads what arrived at the master end.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

class Pty {
public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            slavePath_ = ::ptsname(master_);
            // Held open so the line settings stay for the test to read.
            slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        }
    }
    ~Pty() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return slave_ >= 0; }
    const std::string& path() const { return slavePath_; }
    int slave() const { return slave_; }
    // What arrived at the printer's end, waiting up to waitMs for more.
    std::vector<uint8_t> Read(size_t expect, int waitMs = 3000) {
        std::vector<uint8_t> got;
        uint8_t buf[4096];
        while (got.size() < expect || expect == 0) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, expect == 0 ? waitMs : 3000) <= 0) break;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace tarnok
