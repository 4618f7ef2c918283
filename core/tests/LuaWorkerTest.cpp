// The format worker process: wall-time limits whatever a script does, the
// worker dying under a call, many callers at once, and what the operating
// system leaves a worker.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/LuaSandbox.h"
#include "core/LuaWorkerProtocol.h"

using namespace tarnok;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The format workers this process has started, found as real processes; with
// `running`, only those on a processor (idle ones sleep in a read).
std::vector<pid_t> WorkerPids(bool running = false) {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = stat.substr(open + 1, close - open - 1);
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && comm.rfind("tarnok-lua-work", 0) == 0 && state != 'Z' &&
            (!running || state == 'R')) {
            pids.push_back(pid);
        }
    }
    closedir(proc);
    return pids;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const LuaLimits kShortDeadline{.maxMilliseconds = 500};

// Sanitizer runtimes need the address space and system calls the worker
// otherwise gives up, so a sanitized worker runs without those two confinements.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    !(defined(__x86_64__) || defined(__aarch64__))
constexpr bool kWorkerFiltered = false;
#else
constexpr bool kWorkerFiltered = true;
#endif

}  // namespace

TEST(LuaFormatWorker, LongWorkInOneInstructionStopsAtTheDeadline) {
    // Each of these spends its time inside one instruction or one library call, out
    // of the instruction count's sight; left alone each runs for half a minute or more.
    const char* scripts[] = {
        "function format(r) return (string.rep('a', 3e6)):find('^(.-)%1x') end",
        "function format(r) local t = {} for i = 1, 6e5 do t[i] = {} end while true do collectgarbage() end "
        "end",
        "function format(r) local t = {} for i = 1, 6e5 do t[i] = {} end "
        "while true do collectgarbage('step', 1e6) end end",
        "function format(r) local a, b = ('x'):rep(15e6), ('x'):rep(15e6) local n = 0 "
        "while true do if a == b then n = n + 1 end end end",
        "function format(r) local a, b = ('x'):rep(15e6), ('x'):rep(15e6) local n = 0 "
        "while true do if a < b then n = n + 1 end end end",
        "function format(r) return table.concat(setmetatable({}, {__index = table.concat}), '', 1, "
        "math.maxinteger) end",
    };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    std::atomic<int> stopped{0};
    for (const char* script : scripts) {
        threads.emplace_back([script, &stopped] {
            std::string out = "stale";
            if (!RunLuaFormatScript(script, Json::Value(), out, kShortDeadline) && out.empty()) {
                ++stopped;
            }
        });
    }
    // Validation runs top-level code without libraries: it is bounded the same way.
    const bool checked = CheckLuaFormatScript(
        "local s = 'x' for i = 1, 23 do s = s .. s end local a, b = s .. 'y', s .. 'y' "
        "while true do local same = a == b end format = 1",
        kShortDeadline);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(stopped.load(), static_cast<int>(std::size(scripts)));
    EXPECT_FALSE(checked);
    EXPECT_LT(SecondsSince(start), 10.0) << "a script ran far past its deadline";

    // The killed workers are replaced on the next call.
    std::string out;
    EXPECT_TRUE(RunLuaFormatScript("function format(r) return 'after' end", Json::Value(), out));
    EXPECT_EQ(out, "after");
    // The default limits carry a deadline of a couple of seconds.
    EXPECT_GE(DefaultLuaLimits().maxMilliseconds, 1000u);
    EXPECT_LE(DefaultLuaLimits().maxMilliseconds, 5000u);
}

TEST(LuaFormatWorker, PrintWritesNothing) {
    std::fflush(stdout);
    char path[] = "/tmp/tarnok-lua-stdout-XXXXXX";
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    unlink(path);
    const int saved = dup(STDOUT_FILENO);
    dup2(capture, STDOUT_FILENO);
    // A fresh worker, started while standard output is the capture file.
    SetLuaWorkerProgram("");
    std::string out;
    const bool ok =
        RunLuaFormatScript("print('at load') function format(r) print('leak', r.v) return 'ok' end",
                           Json::Value(Json::objectValue), out);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "ok");
    EXPECT_EQ(lseek(capture, 0, SEEK_END), 0) << "a script wrote to the program's standard output";
    close(capture);
}

TEST(LuaFormatWorker, KilledWorkerFailsTheCallAndTheNextStartsAgain) {
    // Killed in the middle of a call: that call fails at once, not at its deadline.
    const LuaLimits endless{.maxInstructions = UINT64_MAX, .maxMilliseconds = 20'000};
    std::atomic<bool> ok{true};
    std::string out = "stale";
    const auto start = Clock::now();
    std::thread call([&] {
        ok = RunLuaFormatScript("function format(r) while true do end end", Json::Value(), out, endless);
    });
    while (WorkerPids(true).empty() && SecondsSince(start) < 10) {  // the script has started
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const pid_t pid : WorkerPids()) kill(pid, SIGKILL);
    call.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "");
    EXPECT_LT(SecondsSince(start), 10.0);

    const std::string script = "function format(r) return r.v * 2 end";
    Json::Value record;
    record["v"] = 21;
    EXPECT_TRUE(RunLuaFormatScript(script, record, out));
    EXPECT_EQ(out, "42");
    // Killed while idle (once it is gone): the next call does not notice.
    for (const pid_t pid : WorkerPids()) kill(pid, SIGKILL);
    const auto killed = Clock::now();
    while (!WorkerPids().empty() && SecondsSince(killed) < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(RunLuaFormatScript(script, record, out));
    EXPECT_EQ(out, "42");
}

TEST(LuaFormatWorker, ManyCallersAtOnce) {
    // More callers than workers, some of them stuck until their deadline: every
    // caller gets its own record's result.
    constexpr int kThreads = 24;
    constexpr int kCalls = 25;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < kCalls; ++i) {
                std::string out;
                if (t < 2 && i < 2) {
                    if (RunLuaFormatScript("function format(r) return (('a'):rep(3e6)):find('^(.-)%1x') end",
                                           Json::Value(), out, LuaLimits{.maxMilliseconds = 300})) {
                        ++wrong;
                    }
                    continue;
                }
                Json::Value record;
                record["t"] = t;
                record["i"] = i;
                if (!RunLuaFormatScript("function format(r) return r.t .. '/' .. r.i end", record, out) ||
                    out != std::to_string(t) + "/" + std::to_string(i)) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(WorkerPids().size(), std::max(4u, std::thread::hardware_concurrency()));
}

TEST(LuaFormatWorker, WorkerProgramThatCannotServeFailsCleanly) {
    std::string out = "stale";
    for (const char* program : {"/nonexistent/tarnok-lua-worker", "/bin/true", "/bin/cat"}) {
        SetLuaWorkerProgram(program);
        EXPECT_FALSE(
            RunLuaFormatScript("function format(r) return 'x' end", Json::Value(), out, kShortDeadline))
            << program;
        EXPECT_EQ(out, "") << program;
        EXPECT_FALSE(CheckLuaFormatScript("format = 1", kShortDeadline)) << program;
    }
    SetLuaWorkerProgram("");
    EXPECT_TRUE(RunLuaFormatScript("function format(r) return 'x' end", Json::Value(), out));
    EXPECT_EQ(out, "x");
}

TEST(LuaFormatWorker, ConfinedByTheOperatingSystem) {
    // A descriptor of the program that is not close-on-exec stays out of the worker.
    const int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    SetLuaWorkerProgram("");  // the next call starts a fresh worker
    std::string out;
    ASSERT_TRUE(RunLuaFormatScript("function format(r) return 'x' end", Json::Value(), out));
    const std::vector<pid_t> pids = WorkerPids();
    ASSERT_FALSE(pids.empty());
    for (const pid_t pid : pids) {
        const std::string proc = "/proc/" + std::to_string(pid);
        std::set<std::string> fds;
        if (DIR* dir = opendir((proc + "/fd").c_str())) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] != '.') fds.insert(entry->d_name);
            }
            closedir(dir);
        }
        EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2", "3"})) << pid;
        const std::string status = ReadFile(proc + "/status");
        if (kWorkerFiltered) {
            EXPECT_NE(status.find("NoNewPrivs:\t1"), std::string::npos) << status;
            EXPECT_NE(status.find("Seccomp:\t2"), std::string::npos) << status;
        }
        const std::string limits = ReadFile(proc + "/limits");
        EXPECT_NE(limits.find("Max open files            4"), std::string::npos) << limits;
        EXPECT_NE(limits.find("Max processes             0"), std::string::npos) << limits;
        EXPECT_TRUE(ReadFile(proc + "/environ").find("HOME=") == std::string::npos);
    }
    close(leaky);

    // What stays: the clock and calendar, in the program's time zone (read before
    // the worker gave up files).
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    setenv("TZ", "Asia/Shanghai", 1);
    SetLuaWorkerProgram("");
    EXPECT_TRUE(RunLuaFormatScript(
        "function format(r) return os.date('%H', 0) .. type(os.clock()) .. type(os.time()) end",
        Json::Value(), out));
    EXPECT_EQ(out, "08numbernumber");
    if (zone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    SetLuaWorkerProgram("");
}

TEST(LuaFormatWorker, RequestsRoundTripAndDamagedOnesAreRefused) {
    Json::Value record;
    record["i"] = -5;
    record["u"] = Json::UInt64(18446744073709551615ull);
    record["f"] = 2.0;
    record["s"] = std::string("a\0b", 3);
    record["list"].append(true);
    record["list"].append(Json::Value());
    record["list"].append(Json::Value(Json::objectValue));
    const LuaLimits limits{.maxInstructions = 7, .maxMemoryBytes = 9, .maxMilliseconds = 11};
    std::string frame;
    ASSERT_TRUE(AppendLuaWorkerRequest(LuaWorkerKind::Run, limits, "format = 1", record, frame));
    ASSERT_EQ(GetLe32(frame.data()), frame.size() - 4);
    const std::string_view body = std::string_view(frame).substr(4);
    LuaWorkerRequest parsed;
    ASSERT_TRUE(ParseLuaWorkerRequest(body, parsed));
    EXPECT_EQ(parsed.kind, LuaWorkerKind::Run);
    EXPECT_EQ(parsed.script, "format = 1");
    EXPECT_EQ(parsed.limits.maxInstructions, 7u);
    EXPECT_EQ(parsed.limits.maxMemoryBytes, 9u);
    EXPECT_EQ(parsed.limits.maxMilliseconds, 11u);
    EXPECT_EQ(parsed.record, record);
    EXPECT_TRUE(parsed.record["f"].isDouble());
    EXPECT_TRUE(parsed.record["u"].isUInt64() && !parsed.record["u"].isInt64());

    // Every cut short body, and one with a byte too many, is refused.
    for (size_t size = 0; size < body.size(); ++size) {
        EXPECT_FALSE(ParseLuaWorkerRequest(body.substr(0, size), parsed)) << size;
    }
    EXPECT_FALSE(ParseLuaWorkerRequest(std::string(body) + "x", parsed));
    // A count larger than the body holds, an unknown kind or tag.
    std::string lie =
        std::string(1, '\1') + std::string(20, '\0') + std::string(4, '\0') + "\x07\xff\xff\xff\xff";
    EXPECT_FALSE(ParseLuaWorkerRequest(lie, parsed));
    std::string kind(body);
    kind[0] = 9;
    EXPECT_FALSE(ParseLuaWorkerRequest(kind, parsed));
    std::string tag(body);
    tag[1 + 8 + 8 + 4 + 4 + 10] = 42;
    EXPECT_FALSE(ParseLuaWorkerRequest(tag, parsed));
}
