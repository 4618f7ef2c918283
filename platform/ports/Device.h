#pragma once
// Byte output to files and character devices (parallel and USB printer nodes,
// serial ports, FIFOs): open, write every byte with a stall timeout, close, each
// step checked. The printer transports turn the results into their codes.

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ports/Sys.h"

namespace ports {

enum class IoError {
    None,
    Open,        // no such path, no permission, not a device we may open
    Busy,        // another writer holds the port
    Write,       // the device refused bytes
    Timeout,     // no progress for the stall timeout
    NoProgress,  // the device took nothing without saying why
    Flush,       // the data did not reach the disk
    Close,       // the last error surfaced at close
};

struct IoResult {
    IoError error = IoError::None;
    int sysError = 0;    // errno of the failing call, 0 when none
    size_t written = 0;  // bytes the device accepted
    bool ok() const { return error == IoError::None; }
};

// One open descriptor, closed by the destructor unless Close() was called to
// see the result of closing.
class Device {
public:
    explicit Device(Sys* sys = nullptr) : sys_(&SysOr(sys)) {}
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // An existing device or file for writing (reading too when readWrite), never
    // created; exclusive takes an advisory lock so that two jobs of ours never
    // interleave on one port. Non-blocking underneath: writes wait with poll.
    IoResult OpenExisting(const std::string& path, bool readWrite, bool exclusive);
    // A regular output file, created or truncated (mode 0666 before umask).
    IoResult CreateFile(const std::string& path);
    // Takes over a descriptor opened elsewhere (closing any held one).
    void Adopt(int fd);

    // Writes all bytes, going on after short writes and interrupted calls; fails
    // when the device reports an error or accepts nothing for timeoutMs
    // (negative: wait as long as it takes).
    IoResult WriteAll(const void* data, size_t size, int timeoutMs);
    // Flushes a regular file to disk; a no-op for devices that cannot be synced.
    IoResult Flush();
    IoResult Close();

    int fd() const { return fd_; }
    Sys& sys() const { return *sys_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    Sys* sys_;
    int fd_ = -1;
};

// Ignores SIGPIPE on this thread while alive and swallows one that the guarded
// code raised, so that writing to a pipe without reader gives EPIPE instead of
// ending the program.
class SigPipeGuard {
public:
    SigPipeGuard();
    ~SigPipeGuard();
    SigPipeGuard(const SigPipeGuard&) = delete;
    SigPipeGuard& operator=(const SigPipeGuard&) = delete;

private:
    bool wasPending_ = false;
    bool blocked_ = false;
    sigset_t oldMask_{};
};

}  // namespace ports
