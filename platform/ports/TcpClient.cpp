#include "platform/ports/TcpClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <time.h>
#include <unistd.h>

namespace ports {

namespace {

int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A negative timeout waits without limit.
int64_t DeadlineAfter(int timeoutMs) { return timeoutMs < 0 ? INT64_MAX : NowMs() + timeoutMs; }

TcpResult Fail(TcpError e, int sysError, size_t done = 0) {
    TcpResult r;
    r.error = e;
    r.sysError = sysError;
    r.transferred = done;
    return r;
}

// Waits for events until the deadline; 1 ready, 0 timed out, -1 error.
int WaitFor(Sys& sys, int fd, short events, int64_t deadline, short& revents) {
    for (;;) {
        int64_t left = deadline - NowMs();
        if (left <= 0) return 0;
        pollfd pfd{fd, events, 0};
        int r = sys.Poll(&pfd, 1, left > INT32_MAX ? -1 : static_cast<int>(left));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return 0;
        revents = pfd.revents;
        return 1;
    }
}

}  // namespace

bool ParseIPv4Endpoint(const std::string& address, int port, sockaddr_in& out) {
    if (port < 1 || port > 65535) return false;
    // inet_pton takes only the dotted-quad form with decimal parts.
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    out.sin_addr = a;
    return true;
}

TcpClient::~TcpClient() { Close(); }

void TcpClient::Close() {
    if (fd_ >= 0) sys_->Close(fd_);
    fd_ = -1;
}

TcpResult TcpClient::Connect(const std::string& address, int port, int timeoutMs) {
    Close();
    sockaddr_in sa{};
    if (!ParseIPv4Endpoint(address, port, sa)) return Fail(TcpError::Address, EINVAL);
    int fd = sys_->Socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return Fail(TcpError::Socket, errno);
    fd_ = fd;
    int64_t deadline = DeadlineAfter(timeoutMs);
    if (sys_->Connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return {};
    if (errno != EINPROGRESS && errno != EINTR) {
        int err = errno;
        Close();
        return Fail(TcpError::Connect, err);
    }
    short revents = 0;
    int w = WaitFor(*sys_, fd_, POLLOUT, deadline, revents);
    if (w <= 0) {
        int err = w == 0 ? ETIMEDOUT : errno;
        Close();
        return Fail(w == 0 ? TcpError::Timeout : TcpError::Connect, err);
    }
    int soError = sys_->GetSocketError(fd_);
    if (soError != 0) {
        Close();
        return Fail(TcpError::Connect, soError);
    }
    return {};
}

TcpResult TcpClient::SendAll(const void* data, size_t size, int timeoutMs) {
    if (fd_ < 0) return Fail(TcpError::Send, EBADF);
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    int64_t deadline = DeadlineAfter(timeoutMs);
    while (done < size) {
        ssize_t n = sys_->Send(fd_, p + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            deadline = DeadlineAfter(timeoutMs);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            int w = WaitFor(*sys_, fd_, POLLOUT, deadline, revents);
            if (w == 0) return Fail(TcpError::Timeout, ETIMEDOUT, done);
            if (w < 0) return Fail(TcpError::Send, errno, done);
            continue;
        }
        return Fail(TcpError::Send, n < 0 ? errno : EPIPE, done);
    }
    TcpResult r;
    r.transferred = done;
    return r;
}

TcpResult TcpClient::ReceiveExact(void* data, size_t size, int timeoutMs) {
    if (fd_ < 0) return Fail(TcpError::Receive, EBADF);
    auto* p = static_cast<uint8_t*>(data);
    size_t done = 0;
    int64_t deadline = DeadlineAfter(timeoutMs);
    while (done < size) {
        ssize_t n = sys_->Recv(fd_, p + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) return Fail(TcpError::Closed, 0, done);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            short revents = 0;
            int w = WaitFor(*sys_, fd_, POLLIN, deadline, revents);
            if (w == 0) return Fail(TcpError::Timeout, ETIMEDOUT, done);
            if (w < 0) return Fail(TcpError::Receive, errno, done);
            continue;
        }
        return Fail(TcpError::Receive, errno, done);
    }
    TcpResult r;
    r.transferred = done;
    return r;
}

}  // namespace ports
