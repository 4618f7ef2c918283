// tarnok-lua-worker: runs the Lua format scripts of data-bound fields for the
// program, one request at a time, over the socket it gets as descriptor 3.
// Scripts come from label files of any origin. Inside, the engine's limits
// (instructions, memory, step-counted patterns) stop most runaway scripts; the
// program kills this process when a call outlives its wall time. Here the
// process confines itself before it reads a script: no descriptor but its
// socket, no files, no new processes, bounded memory, and (where the kernel
// allows) a system-call filter that leaves little beyond memory and the clock.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/LuaEngine.h"
#include "core/LuaWorkerProtocol.h"

namespace {

using namespace tarnok;

constexpr int kChannel = 3;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers' runtimes need address space and system calls
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Address space of the whole worker: the engine caps a script at far less.
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;

bool ReadAll(int fd, char* data, size_t size, bool& eof) {
    eof = false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = recv(fd, data + done, size - done, 0);
        if (n == 0) {
            eof = done == 0;
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SetLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

void ConfineResources() {
    SetLimit(RLIMIT_NOFILE, kChannel + 1);  // nothing can be opened beside the socket
    SetLimit(RLIMIT_FSIZE, 0);
    SetLimit(RLIMIT_NPROC, 0);
    SetLimit(RLIMIT_CORE, 0);
    if (!kSanitized) {
        SetLimit(RLIMIT_AS, kAddressSpace);
    }
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kAuditArch = 0;  // no filter on other machines; the other limits still hold
#endif

// Allows what the engine, the allocator and the clock need; anything else fails
// with EPERM (a refused call is an error in the script, not a dead worker). A
// call from another architecture's table kills the process.
bool InstallSystemCallFilter() {
    if (kAuditArch == 0 || kSanitized) {
        return false;
    }
    static const int kAllowed[] = {
        SYS_read,       SYS_write,         SYS_recvfrom,     SYS_sendto,         SYS_exit,
        SYS_exit_group, SYS_brk,           SYS_mmap,         SYS_munmap,         SYS_mremap,
        SYS_madvise,    SYS_mprotect,      SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_setitimer,
        SYS_getitimer,  SYS_clock_gettime, SYS_clock_getres, SYS_gettimeofday,   SYS_futex,
        SYS_getpid,     SYS_gettid,        SYS_getrandom,
#ifdef SYS_time
        SYS_time,
#endif
    };
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const int nr : kAllowed) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// A backstop for a worker nobody watches any more (the program died in the
// middle of a call): SIGALRM ends the process some time after the call's own limit.
void ArmBackstop(uint32_t milliseconds) {
    const uint64_t total = static_cast<uint64_t>(milliseconds) + 2000;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(total / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(total % 1000 * 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void DisarmBackstop() {
    const itimerval timer{};
    setitimer(ITIMER_REAL, &timer, nullptr);
}

std::string Serve(const LuaWorkerRequest& request) {
    std::string frame;
    if (request.kind == LuaWorkerKind::Check) {
        AppendLuaWorkerReply(EvaluateLuaFormatCheck(request.script, request.limits), {}, frame);
        return frame;
    }
    std::string text;
    bool ok = EvaluateLuaFormatScript(request.script, request.record, text, request.limits);
    if (text.size() >= kMaxLuaWorkerFrame) {
        ok = false;
        text.clear();
    }
    AppendLuaWorkerReply(ok, text, frame);
    return frame;
}

}  // namespace

int main() {
    struct stat channel {};
    if (fstat(kChannel, &channel) != 0 || !S_ISSOCK(channel.st_mode)) {
        std::fputs(
            "tarnok-lua-worker runs format scripts for the label program; it is not started by hand.\n",
            stderr);
        return 2;
    }
    // Whatever the program had open stays out of reach, also if its spawn could not close it.
    syscall(SYS_close_range, kChannel + 1, ~0U, 0);
    tzset();  // os.date reads the zone file now, before files are out of reach
    ConfineResources();
    InstallSystemCallFilter();

    std::string hello;
    PutLe32(hello, kLuaWorkerHello);
    if (!WriteAll(kChannel, hello.data(), hello.size())) {
        return 1;
    }
    std::string body;
    LuaWorkerRequest request;
    for (;;) {
        char prefix[4];
        bool eof = false;
        if (!ReadAll(kChannel, prefix, sizeof prefix, eof)) {
            return eof ? 0 : 1;  // the program closed the socket: done
        }
        const uint32_t size = GetLe32(prefix);
        if (size > kMaxLuaWorkerFrame) {
            return 1;
        }
        body.resize(size);
        if (!ReadAll(kChannel, body.data(), body.size(), eof) || !ParseLuaWorkerRequest(body, request)) {
            return 1;
        }
        if (body.capacity() > (16u << 20)) {
            std::string().swap(body);  // a large record's buffer is not kept for small ones
        }
        ArmBackstop(request.limits.maxMilliseconds);
        const std::string reply = Serve(request);
        DisarmBackstop();
        request.record = Json::Value();
        if (!WriteAll(kChannel, reply.data(), reply.size())) {
            return 1;
        }
    }
}
