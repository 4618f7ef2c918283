#pragma once
// One designer per user: the first start listens on a Unix socket in
// $XDG_RUNTIME_DIR; a later start hands its label files (or quick-input print
// rows) to it and ends. The socket is the user's alone (mode 0600) and every
// connection's peer credentials must name the same user, so no other account
// can make the designer open files or print.
//
// Wire format, client to server: messages of one kind byte ('O' open a label
// file, 'R' print rows), a 4-byte big-endian length and that many UTF-8 bytes,
// then the client shuts its side down; the server answers one byte, 'A' taken
// or 'X' refused.
//
// The first instance serves the socket on a thread of its own from the moment
// it listens, so a later start gets its answer at once whatever the designer's
// window is busy with (a splash, a message box); the requests wait in a queue
// until the user-interface thread polls them.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnok {

struct InstanceRequest {
    enum Kind : char { kOpen = 'O', kRows = 'R' };
    Kind kind = kOpen;
    std::string payload;
};

class SingleInstance {
public:
    static constexpr uint32_t kMaxPayload = 16u << 20;
    static constexpr int kPeerTimeoutMs = 2000;

    enum class ListenResult { Listening, OtherRunning, Failed };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // $XDG_RUNTIME_DIR/tarnok.sock; "" when the variable is unset or relative.
    static std::string DefaultSocketPath(const std::function<const char*(const char*)>& getenv);

    // Takes over a stale socket of ours; OtherRunning when an instance answers
    // there. Once listening, connections are served on the serving thread.
    ListenResult Listen(const std::string& path, std::string& error);
    // Waits up to timeoutMs (0: not at all) for a served connection, then
    // hands every accepted request served so far to handle (on the calling
    // thread); returns how many connections handed requests over. Refused
    // peers got 'X' and hand nothing over; the requests of this user's
    // connections that check refused go to refused (when given), so the
    // user can be told.
    int Poll(int timeoutMs, const std::function<void(const InstanceRequest&)>& handle,
             const std::function<void(const InstanceRequest&)>& refused = {});
    int fd() const { return fd_; }
    // The only user whose connections are taken (this process's by default).
    std::atomic<uid_t> allowedUid;
    // Whether the complete requests of one connection are taken; runs on the
    // serving thread before the peer gets its answer. Set before Listen; every
    // well-formed request is taken when empty.
    std::function<bool(const std::vector<InstanceRequest>&)> check;
    // Runs on the serving thread after requests were queued (wakes a loop); may be empty.
    std::function<void()> notify;

    // Client side: sends the requests to the instance at path. False with a
    // reason when the socket is not this user's own with mode 0600, nobody
    // listens, or the instance refuses; refused (when given) says the last.
    static bool HandOver(const std::string& path, const std::vector<InstanceRequest>& requests,
                         std::string& error, bool* refused = nullptr);

private:
    struct Served {
        bool taken = false;
        bool refusedByCheck = false;
        std::vector<InstanceRequest> requests;
    };
    void ServeLoop();
    Served Serve(int conn);
    int fd_ = -1;
    int stop_[2] = {-1, -1};  // the serving thread's stop pipe
    std::string path_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Served> served_;
};

}  // namespace tarnok
