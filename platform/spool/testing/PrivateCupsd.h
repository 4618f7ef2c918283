#pragma once
// A CUPS scheduler private to one test: its own folders under /tmp, a free
// loopback port, the queues the test asks for (optionally with a PPD) and a
// backend that writes each job to a file. Started and stopped by the test;
// Start() says why when this machine cannot run one, so the test can skip.

#include <sys/types.h>

#include <string>
#include <vector>

namespace spool::testing {

// A loopback TCP port nobody listens on at the time of the call.
int FreeLoopbackPort();

struct QueueSpec {
    std::string name;
    std::string ppd;  // the PPD text; empty for a raw queue
};

class PrivateCupsd {
public:
    PrivateCupsd() = default;
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;
    ~PrivateCupsd();

    // Starts the scheduler with the queues and waits until the first answers;
    // false with the reason in why when it cannot.
    bool Start(const std::vector<QueueSpec>& queues, std::string& why);
    // "127.0.0.1:port", for spool::CreateCupsSpooler.
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    // Where a queue's backend writes its jobs.
    std::string OutputPath(const std::string& queue) const { return root_ + "/out/" + queue + ".prn"; }
    const std::string& Root() const { return root_; }
    // Keeps the folder (with the scheduler's logs) after a failed test.
    void KeepFiles() { keep_ = true; }

private:
    void Stop();

    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool keep_ = false;
};

}  // namespace spool::testing
