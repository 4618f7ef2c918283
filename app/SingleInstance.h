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

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

    // Takes over a stale socket of ours; OtherRunning when an instance answers there.
    ListenResult Listen(const std::string& path, std::string& error);
    // Waits up to timeoutMs (0: not at all) for a connection, then serves it and
    // every other one already waiting, handing each accepted request to handle;
    // returns how many connections handed requests over. Refused peers get 'X'
    // and hand nothing over.
    int Poll(int timeoutMs, const std::function<void(const InstanceRequest&)>& handle);
    int fd() const { return fd_; }
    // The only user whose connections are taken (this process's by default).
    uid_t allowedUid;

    // Client side: sends the requests to the instance at path. False with a
    // reason when the socket is not this user's own with mode 0600, nobody
    // listens, or the instance refuses.
    static bool HandOver(const std::string& path, const std::vector<InstanceRequest>& requests, std::string& error);

private:
    bool Serve(int conn, const std::function<void(const InstanceRequest&)>& handle);
    int fd_ = -1;
    std::string path_;
};
