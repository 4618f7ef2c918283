#include "core/LuaSandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/LuaWorkerProtocol.h"
#include "platform/win/System.h"

namespace tarnok {
namespace {

using Clock = std::chrono::steady_clock;

// A new worker must say hello within this time (loading its libraries on a busy machine).
constexpr std::chrono::milliseconds kStartTimeout{10'000};

std::mutex gSettingsMutex;
LuaLimits gDefaultLimits;
std::string gProgramOverride;
unsigned gProgramGeneration = 0;

// The folder of the running program itself: the program folder setting names
// where its data lives, which need not be where it is installed.
std::string SelfFolder() {
    const std::string exe = win::GetModuleFileName();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool IsExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string FindWorkerProgram(const std::string& override) {
    if (!override.empty()) {
        return override;
    }
    if (const char* env = std::getenv("TARNOK_LUA_WORKER"); env && *env) {
        return env;
    }
    const std::string beside = SelfFolder() + "/tarnok-lua-worker";
    if (IsExecutable(beside)) {
        return beside;
    }
#ifdef TARNOK_LUA_WORKER_BUILD_PATH
    if (IsExecutable(TARNOK_LUA_WORKER_BUILD_PATH)) {
        return TARNOK_LUA_WORKER_BUILD_PATH;
    }
#endif
    return beside;  // spawning it fails cleanly
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Waits until fd is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, MillisecondsLeft(deadline));
        if (n > 0) {
            return true;  // readiness, or an error or hang-up the next call reports
        }
        if (n == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool SendAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool ReceiveAll(int fd, char* data, size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const ssize_t n = recv(fd, data, size, MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n == 0) {
            return false;  // the worker is gone
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd, POLLIN, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// One worker process and the program's end of its socket. Destroying it kills
// the process (if still running) and reaps it.
class LuaWorker {
public:
    static std::unique_ptr<LuaWorker> Start(const std::string& program, unsigned generation,
                                            std::string& error) {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
            error = std::strerror(errno);
            return nullptr;
        }
        int childEnd = sv[1];
        if (childEnd <= 3) {  // dup2 onto itself would keep close-on-exec
            childEnd = fcntl(sv[1], F_DUPFD_CLOEXEC, 4);
            close(sv[1]);
            if (childEnd < 0) {
                error = std::strerror(errno);
                close(sv[0]);
                return nullptr;
            }
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and error go nowhere: nothing a script does reaches the program's.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, childEnd, 3);
#if __GLIBC_PREREQ(2, 34)
        posix_spawn_file_actions_addclosefrom_np(&actions, 4);  // the worker closes them too
#endif
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        // Only the time zone passes, so os.date agrees with the program.
        std::string tz;
        std::vector<char*> env;
        if (const char* value = std::getenv("TZ")) {
            tz = std::string("TZ=") + value;
            env.push_back(tz.data());
        }
        env.push_back(nullptr);
        std::string arg0 = program;
        char* argv[] = {arg0.data(), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, env.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        close(childEnd);
        if (spawned != 0) {
            error = std::strerror(spawned);
            close(sv[0]);
            return nullptr;
        }
        std::unique_ptr<LuaWorker> worker(new LuaWorker(pid, sv[0], generation));
        char hello[4];
        if (!ReceiveAll(worker->fd_, hello, sizeof hello, Clock::now() + kStartTimeout) ||
            GetLe32(hello) != kLuaWorkerHello) {
            error = "it did not answer as a format worker";  // or it died on the way up
            return nullptr;
        }
        return worker;
    }

    ~LuaWorker() {
        close(fd_);
        if (!reaped_) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }

    LuaWorker(const LuaWorker&) = delete;
    LuaWorker& operator=(const LuaWorker&) = delete;

    // Whether the process is still there to take a request (it may have been
    // killed while idle).
    bool Alive() {
        if (!reaped_) {
            const pid_t r = waitpid(pid_, nullptr, WNOHANG);
            reaped_ = r == pid_ || (r < 0 && errno == ECHILD);
        }
        return !reaped_;
    }

    enum class Outcome { Replied, NotSent, Failed };

    // One request and its reply before the deadline. Anything but Replied
    // leaves the worker unusable.
    Outcome Call(const std::string& frame, Clock::time_point deadline, std::string& body) {
        if (!SendAll(fd_, frame.data(), frame.size(), deadline)) {
            return Outcome::NotSent;
        }
        char prefix[4];
        if (!ReceiveAll(fd_, prefix, sizeof prefix, deadline)) {
            return Outcome::Failed;
        }
        const uint32_t size = GetLe32(prefix);
        if (size > kMaxLuaWorkerFrame) {
            return Outcome::Failed;
        }
        body.resize(size);
        return ReceiveAll(fd_, body.data(), body.size(), deadline) ? Outcome::Replied : Outcome::Failed;
    }

    unsigned generation() const { return generation_; }

private:
    LuaWorker(pid_t pid, int fd, unsigned generation) : pid_(pid), fd_(fd), generation_(generation) {}

    pid_t pid_;
    int fd_;
    unsigned generation_;
    bool reaped_ = false;
};

// Idle workers wait here for the next call; at most one worker per hardware
// thread (at least four) runs, and callers beyond that wait for one to come back.
class LuaWorkerPool {
public:
    static LuaWorkerPool& Instance() {
        // Never destroyed: when the program exits, the workers read the end of
        // their socket and exit too; a call still running on another thread
        // must not find the pool gone.
        static auto* pool = new LuaWorkerPool;
        return *pool;
    }

    std::unique_ptr<LuaWorker> Acquire() {
        unsigned generation = 0;
        {
            std::lock_guard<std::mutex> lock(gSettingsMutex);
            generation = gProgramGeneration;
        }
        std::vector<std::unique_ptr<LuaWorker>> stale;  // destroyed after the lock is let go
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                while (!idle_.empty()) {
                    std::unique_ptr<LuaWorker> worker = std::move(idle_.back());
                    idle_.pop_back();
                    if (worker->generation() == generation && worker->Alive()) {
                        return worker;
                    }
                    --live_;  // started from another program, or died while idle
                    stale.push_back(std::move(worker));
                    returned_.notify_one();  // its place is free for a caller waiting on one
                }
                if (live_ < max_) {
                    break;
                }
                returned_.wait(lock);
            }
            ++live_;
        }
        std::string program;
        {
            std::lock_guard<std::mutex> lock(gSettingsMutex);
            program = FindWorkerProgram(gProgramOverride);
        }
        std::string error;
        std::unique_ptr<LuaWorker> worker = LuaWorker::Start(program, generation, error);
        if (!worker) {
            Forget();
            ReportStartFailure(program, generation, error);
        }
        return worker;
    }

    void Release(std::unique_ptr<LuaWorker> worker) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(worker));
        returned_.notify_one();
    }

    // A worker that was destroyed (or never started) frees its place.
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        --live_;
        returned_.notify_one();
    }

private:
    LuaWorkerPool() : max_(std::max(4u, std::thread::hardware_concurrency())) {}

    // Every format script fails while no worker can start (a broken installation):
    // said once per worker program on standard error, where the cause can be found.
    void ReportStartFailure(const std::string& program, unsigned generation, const std::string& error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (reportedGeneration_ == generation) {
                return;
            }
            reportedGeneration_ = generation;
        }
        std::fprintf(stderr, "Lua format worker %s cannot be started: %s\n", program.c_str(), error.c_str());
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<LuaWorker>> idle_;
    size_t live_ = 0;
    const size_t max_;
    std::optional<unsigned> reportedGeneration_;
};

// Sends one request to a worker; false when there is no reply in time or the
// reply is not one.
bool CallWorker(LuaWorkerKind kind, const LuaLimits& limits, const std::string& script,
                const Json::Value& record, bool& ok, std::string& text) {
    std::string frame;
    if (!AppendLuaWorkerRequest(kind, limits, script, record, frame)) {
        return false;  // nested deeper than the engine takes, or too large to send
    }
    LuaWorkerPool& pool = LuaWorkerPool::Instance();
    // A worker that died while idle (killed from outside) fails on the send before any
    // script has run: that one request goes to a new worker.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<LuaWorker> worker = pool.Acquire();
        if (!worker) {
            return false;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(limits.maxMilliseconds);
        std::string body;
        const LuaWorker::Outcome outcome = worker->Call(frame, deadline, body);
        if (outcome == LuaWorker::Outcome::Replied && ParseLuaWorkerReply(body, ok, text)) {
            pool.Release(std::move(worker));
            return true;
        }
        worker.reset();  // killed and reaped: the next call starts a new one
        pool.Forget();
        if (outcome != LuaWorker::Outcome::NotSent || Clock::now() >= deadline) {
            return false;
        }
    }
    return false;
}

}  // namespace

LuaLimits DefaultLuaLimits() {
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    return gDefaultLimits;
}

void SetDefaultLuaLimits(const LuaLimits& limits) {
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gDefaultLimits = limits;
}

void SetLuaWorkerProgram(const std::string& path) {
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gProgramOverride = path;
    ++gProgramGeneration;
}

bool RunLuaFormatScript(const std::string& script, const Json::Value& record, std::string& out,
                        const LuaLimits& limits) {
    out.clear();
    bool ok = false;
    if (!CallWorker(LuaWorkerKind::Run, limits, script, record, ok, out) || !ok) {
        out.clear();
        return false;
    }
    return true;
}

bool CheckLuaFormatScript(const std::string& script, const LuaLimits& limits) {
    bool ok = false;
    std::string text;
    return CallWorker(LuaWorkerKind::Check, limits, script, Json::Value(), ok, text) && ok;
}

}  // namespace tarnok
