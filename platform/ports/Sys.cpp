#include "platform/ports/Sys.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ports {

int Sys::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int Sys::Close(int fd) { return ::close(fd); }
ssize_t Sys::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
ssize_t Sys::Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
int Sys::Poll(pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }
int Sys::Fsync(int fd) { return ::fsync(fd); }
int Sys::Flock(int fd, int operation) { return ::flock(fd, operation); }
int Sys::Socket(int domain, int type, int protocol) { return ::socket(domain, type, protocol); }
int Sys::Connect(int fd, const sockaddr* address, socklen_t length) { return ::connect(fd, address, length); }

int Sys::GetSocketError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

// MSG_NOSIGNAL: a peer that hangs up must give an error, not end the program.
ssize_t Sys::Send(int fd, const void* data, size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }
ssize_t Sys::Recv(int fd, void* data, size_t size) { return ::recv(fd, data, size, 0); }

Sys& RealSys() {
    static Sys real;
    return real;
}

}  // namespace ports
