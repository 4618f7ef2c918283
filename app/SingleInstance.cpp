/*
 * Runs the per-user single-instance socket. The server side binds a mode-0600 Unix socket, serves
 * connections one at a time on a background thread and queues each result in served_ for Poll on
 * the user-interface thread. The client side, HandOver, frames its requests, half-closes and waits
 * for a one-byte answer. served_ is shared under mutex_ with cv_ waking Poll, and the stop pipe is
 * how the destructor ends the thread. Poll returns nothing until Listen has succeeded.
 */
#include "app/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace tarnok {

namespace {

// Rejects an empty path and one too long to leave a terminating zero in sun_path; zeroing first
// supplies that terminator.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

int ConnectTo(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // connect's errno is kept across close for the caller.
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer an EPIPE failure instead of a SIGPIPE that would end
        // the process; a zero-byte send counts as failure so the loop cannot spin.
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// 1 read, 0 clean end before the first byte, -1 failure or end inside.
int ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        ssize_t n = recv(fd, p + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // n == 0 is the peer's end: clean if nothing of this block was read, otherwise a truncated
        // message.
        if (n == 0) return got == 0 ? 0 : -1;
        if (n < 0) return -1;
        got += static_cast<size_t>(n);
    }
    return 1;
}

void SetTimeouts(int fd, int ms) {
    // Example: 2000 ms becomes 2 s and 0 microseconds, the client's 10000 ms becomes 10 s; a recv
    // or send that runs past it fails, which ReadAll and WriteAll report as failure.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The socket file must be ours alone: a socket, owned by this user, no
// permission for anyone else.
bool IsPrivateSocket(const std::string& path, std::string& error) {
    struct stat st {};
    // lstat does not follow symbolic links, so a link at the path is judged as itself and fails
    // S_ISSOCK.
    if (lstat(path.c_str(), &st) != 0) {
        error = "no running instance";
        return false;
    }
    // Mask 0077 covers every group and other bit: mode 0600 passes, 0660 fails.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
        error = "the instance socket is not this user's private socket";
        return false;
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance() : allowedUid(getuid()) {}

SingleInstance::~SingleInstance() {
    if (thread_.joinable()) {
        // A byte on the stop pipe makes ServeLoop's poll see the pipe readable and return, so join
        // does not wait forever for a connection.
        const char stop = 1;
        (void)!write(stop_[1], &stop, 1);
        thread_.join();
    }
    for (int& p : stop_)
        if (p >= 0) close(p);
    // fd_ is set only after a successful Listen, so an object whose Listen found OtherRunning does
    // not unlink the running instance's socket.
    if (fd_ >= 0) {
        close(fd_);
        unlink(path_.c_str());
    }
}

std::string SingleInstance::DefaultSocketPath(const std::function<const char*(const char*)>& getenv) {
    const char* dir = getenv ? getenv("XDG_RUNTIME_DIR") : nullptr;
    if (!dir || dir[0] != '/') return std::string();
    return std::string(dir) + "/tarnok.sock";
}

SingleInstance::ListenResult SingleInstance::Listen(const std::string& path, std::string& error) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) {
        error = "bad socket path";
        return ListenResult::Failed;
    }
    struct stat st {};
    // An existing path is probed first: a successful connect means a live instance listens there.
    if (lstat(path.c_str(), &st) == 0) {
        int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            return ListenResult::OtherRunning;
        }
        // A stale socket of ours is replaced; anything else is left alone.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid() || unlink(path.c_str()) != 0) {
            error = "the socket path is taken";
            return ListenResult::Failed;
        }
    }
    // Nonblocking so accept4 after poll returns at once if the pending connection has already
    // gone.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return ListenResult::Failed;
    }
    // Connecting needs write permission on the file: without group and other
    // write bits from the start, and 0600 right after, no one else gets in.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 8) != 0) {
        error = std::strerror(errno);
        close(fd);
        return ListenResult::Failed;
    }
    // The pipe comes after bind, so its failure must also unlink the bound socket file.
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return ListenResult::Failed;
    }
    // fd_ and path_ are set before the thread starts, since ServeLoop reads fd_ and the destructor
    // uses both.
    fd_ = fd;
    path_ = path;
    thread_ = std::thread([this] { ServeLoop(); });
    return ListenResult::Listening;
}

void SingleInstance::ServeLoop() {
    for (;;) {
        // Blocks with no timeout on both the listening socket and the stop pipe; any event on the
        // pipe, or a poll error other than EINTR, ends the thread.
        pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || p[1].revents != 0) return;
        int conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept just goes back to polling.
        if (conn < 0) continue;
        // The accepted socket must block (with timeouts): a peer that hangs is cut off.
        fcntl(conn, F_SETFL, fcntl(conn, F_GETFL) & ~O_NONBLOCK);
        SetTimeouts(conn, kPeerTimeoutMs);
        // Serving runs inline, so one connection at a time; other starts wait in the listen
        // backlog of 8 meanwhile.
        Served served = Serve(conn);
        close(conn);
        // A connection without requests is a later start probing whether we run.
        if (served.taken && served.requests.empty()) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            served_.push_back(std::move(served));
        }
        cv_.notify_all();
        if (notify) notify();
    }
}

int SingleInstance::Poll(int timeoutMs, const std::function<void(const InstanceRequest&)>& handle,
                         const std::function<void(const InstanceRequest&)>& refused) {
    // Without a listening socket there is nothing to wait for, and the timeout is ignored.
    if (fd_ < 0) return 0;
    std::deque<Served> ready;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The whole served_ queue is taken under the lock, and handle and refused run after it is
        // released, so the serving thread keeps queuing meanwhile.
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !served_.empty(); });
        ready.swap(served_);
    }
    int taken = 0;
    for (const Served& s : ready) {
        // A check-refused connection reports its requests to refused only; one refused for
        // credentials or bad framing has no requests and taken false, so it is counted nowhere.
        if (s.refusedByCheck && refused)
            for (const auto& req : s.requests) refused(req);
        if (!s.taken) continue;
        for (const auto& req : s.requests) handle(req);
        ++taken;
    }
    return taken;
}

SingleInstance::Served SingleInstance::Serve(int conn) {
    Served served;
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the connecting process's uid; any other user gets 'X' before a byte is
    // read.
    if (getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != allowedUid.load()) {
        WriteAll(conn, "X", 1);
        return served;
    }
    std::vector<InstanceRequest> requests;
    for (;;) {
        unsigned char head[5];
        int r = ReadAll(conn, head, sizeof head);
        // A clean end at a message boundary finishes the connection; with no message at all it is
        // an empty probe.
        if (r == 0) break;
        // Big-endian length: bytes 00 00 01 00 decode to 256.
        uint32_t size = static_cast<uint32_t>(head[1]) << 24 | static_cast<uint32_t>(head[2]) << 16 |
                        static_cast<uint32_t>(head[3]) << 8 | head[4];
        bool kindOk = head[0] == InstanceRequest::kOpen || head[0] == InstanceRequest::kRows;
        // A truncated header, unknown kind or size above 16 MiB is refused before the payload is
        // allocated, so a bogus length cannot force a huge resize.
        if (r < 0 || !kindOk || size > kMaxPayload) {
            WriteAll(conn, "X", 1);
            return served;
        }
        InstanceRequest req;
        req.kind = static_cast<InstanceRequest::Kind>(head[0]);
        req.payload.resize(size);
        // A zero-length message reads nothing more; a short payload is refused.
        if (size > 0 && ReadAll(conn, req.payload.data(), size) != 1) {
            WriteAll(conn, "X", 1);
            return served;
        }
        requests.push_back(std::move(req));
    }
    // Nothing is acted on until the whole message arrived intact and was found acceptable.
    if (!requests.empty() && check && !check(requests)) {
        WriteAll(conn, "X", 1);
        served.refusedByCheck = true;
        served.requests = std::move(requests);
        return served;
    }
    // The answer goes out before ServeLoop queues the requests, so the client can end while they
    // still wait for Poll.
    WriteAll(conn, "A", 1);
    served.taken = true;
    served.requests = std::move(requests);
    return served;
}

bool SingleInstance::HandOver(const std::string& path, const std::vector<InstanceRequest>& requests,
                              std::string& error, bool* refused) {
    if (refused) *refused = false;
    // Owner and mode are checked before connecting, so a socket another account placed at the path
    // is rejected before anything is sent.
    if (!IsPrivateSocket(path, error)) return false;
    int fd = ConnectTo(path);
    if (fd < 0) {
        error = "no running instance";
        return false;
    }
    // 10 s per send or recv, longer than the server's own 2 s.
    SetTimeouts(fd, kPeerTimeoutMs * 5);
    bool ok = true;
    for (const auto& req : requests) {
        // An oversized payload stops the sending, but the connection is still half-closed and its
        // answer read; the call then returns false.
        if (req.payload.size() > kMaxPayload) {
            ok = false;
            break;
        }
        uint32_t n = static_cast<uint32_t>(req.payload.size());
        unsigned char head[5] = {static_cast<unsigned char>(req.kind), static_cast<unsigned char>(n >> 24),
                                 static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                                 static_cast<unsigned char>(n)};
        // Once a write fails, ok short-circuits the rest so nothing more is sent.
        ok = ok && WriteAll(fd, head, sizeof head) && WriteAll(fd, req.payload.data(), req.payload.size());
    }
    // Half-closing lets the server's ReadAll see a clean end at a message boundary, which is what
    // makes it answer.
    shutdown(fd, SHUT_WR);
    char answer = 0;
    bool answered = ReadAll(fd, &answer, 1) == 1;
    close(fd);
    // Example: an 'X' answer sets the refused message and *refused true; no byte within the
    // timeout gives the no-answer message with *refused false.
    if (!ok || !answered || answer != 'A') {
        error = answered ? "the running instance refused the request" : "the running instance did not answer";
        if (refused) *refused = answered;
        return false;
    }
    return true;
}

}  // namespace tarnok
