#pragma once
// The system calls the port layer makes, behind one seam: the real one passes
// straight through to POSIX; tests replace single calls to show what the layer
// does with short writes, interrupted calls, failing closes or line settings
// that a driver will not take.

#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>

namespace ports {

// The line settings of a terminal device in the kernel's own form (termios2),
// so that every baud rate, the standard ones and the others, is one number.
struct LineState {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint8_t line = 0;
    uint8_t cc[19] = {};
    uint32_t ispeed = 0;
    uint32_t ospeed = 0;
};

class Sys {
public:
    virtual ~Sys() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual ssize_t Read(int fd, void* data, size_t size);
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs);
    virtual int Fsync(int fd);
    virtual int Flock(int fd, int operation);
    // Line settings; -1 with errno set when fd is no terminal or the driver refuses.
    virtual int GetLine(int fd, LineState& out);
    virtual int SetLine(int fd, const LineState& in);
    virtual int Socket(int domain, int type, int protocol);
    virtual int Connect(int fd, const sockaddr* address, socklen_t length);
    virtual int GetSocketError(int fd);  // SO_ERROR after a non-blocking connect
    virtual ssize_t Send(int fd, const void* data, size_t size);
    virtual ssize_t Recv(int fd, void* data, size_t size);
};

// The pass-through implementation; also what a null Sys* stands for.
Sys& RealSys();
inline Sys& SysOr(Sys* sys) { return sys ? *sys : RealSys(); }

}  // namespace ports
