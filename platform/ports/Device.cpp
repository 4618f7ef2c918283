#include "platform/ports/Device.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cstring>

namespace ports {

namespace {

IoResult Fail(IoError error, int sysError, size_t written = 0) {
    IoResult r;
    r.error = error;
    r.sysError = sysError;
    r.written = written;
    return r;
}

int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

Device::~Device() {
    if (fd_ >= 0) sys_->Close(fd_);
}

IoResult Device::OpenExisting(const std::string& path, bool readWrite, bool exclusive) {
    if (fd_ >= 0) Close();
    if (path.empty()) return Fail(IoError::Open, ENOENT);
    // No O_CREAT: a mistyped port name must fail, not leave a file behind.
    int flags = (readWrite ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = sys_->Open(path.c_str(), flags, 0);
    if (fd < 0) return Fail(IoError::Open, errno);
    fd_ = fd;
    if (exclusive && sys_->Flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        // Some device nodes take no locks at all; the port is still ours then.
        if (err != EINVAL && err != ENOLCK && err != EOPNOTSUPP) {
            sys_->Close(fd_);
            fd_ = -1;
            return Fail(err == EWOULDBLOCK ? IoError::Busy : IoError::Open, err);
        }
    }
    return {};
}

IoResult Device::CreateFile(const std::string& path) {
    if (fd_ >= 0) Close();
    if (path.empty()) return Fail(IoError::Open, ENOENT);
    int fd = sys_->Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return Fail(IoError::Open, errno);
    fd_ = fd;
    return {};
}

void Device::Adopt(int fd) {
    if (fd_ >= 0) Close();
    fd_ = fd;
}

IoResult Device::WriteAll(const void* data, size_t size, int timeoutMs) {
    if (fd_ < 0) return Fail(IoError::Write, EBADF);
    SigPipeGuard guard;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    int64_t lastProgress = NowMs();
    int zeroWrites = 0;
    bool busyAfterReady = false;
    while (done < size) {
        ssize_t n = sys_->Write(fd_, p + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            lastProgress = NowMs();
            zeroWrites = 0;
            busyAfterReady = false;
            continue;
        }
        if (n == 0) {
            // A device that takes nothing and reports nothing: give it a few
            // chances, then fail rather than spin.
            if (++zeroWrites > 3) return Fail(IoError::NoProgress, 0, done);
            continue;
        }
        int err = errno;
        if (err == EINTR) continue;
        if (err != EAGAIN && err != EWOULDBLOCK) return Fail(IoError::Write, err, done);
        int wait = -1;
        if (timeoutMs >= 0) {
            int64_t left = lastProgress + timeoutMs - NowMs();
            if (left <= 0) return Fail(IoError::Timeout, ETIMEDOUT, done);
            wait = static_cast<int>(left);
        }
        // Some drivers (the parallel port's) cannot poll and always say ready:
        // after such a false "ready", pause briefly instead of spinning.
        if (busyAfterReady) {
            int pause = wait < 0 ? 10 : std::min(wait, 10);
            timespec ts{0, pause * 1000000L};
            nanosleep(&ts, nullptr);
        }
        busyAfterReady = false;
        pollfd pfd{fd_, POLLOUT, 0};
        int pr = sys_->Poll(&pfd, 1, wait);
        if (pr < 0 && errno != EINTR) return Fail(IoError::Write, errno, done);
        if (pr == 0) return Fail(IoError::Timeout, ETIMEDOUT, done);
        if (pr > 0 && (pfd.revents & (POLLERR | POLLNVAL)) && !(pfd.revents & POLLOUT))
            return Fail(IoError::Write, EIO, done);
        busyAfterReady = pr > 0;
    }
    IoResult r;
    r.written = done;
    return r;
}

IoResult Device::Flush() {
    if (fd_ < 0) return Fail(IoError::Flush, EBADF);
    while (sys_->Fsync(fd_) != 0) {
        int err = errno;
        if (err == EINTR) continue;
        if (err == EINVAL || err == EROFS || err == ENOTSUP) return {};  // pipes, ttys, special files
        return Fail(IoError::Flush, err);
    }
    return {};
}

IoResult Device::Close() {
    if (fd_ < 0) return {};
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is
    // never retried; EINTR there means the data went out all the same.
    if (sys_->Close(fd) != 0 && errno != EINTR) return Fail(IoError::Close, errno);
    return {};
}

SigPipeGuard::SigPipeGuard() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    blocked_ = pthread_sigmask(SIG_BLOCK, &block, &oldMask_) == 0;
}

SigPipeGuard::~SigPipeGuard() {
    if (!blocked_) return;
    if (!wasPending_) {
        sigset_t pipeSet;
        sigemptyset(&pipeSet);
        sigaddset(&pipeSet, SIGPIPE);
        timespec zero{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &zero) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

}  // namespace ports
