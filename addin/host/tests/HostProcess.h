#pragma once
// The real tarnok-addin-host as a child process: a job written whole on its
// standard input, its answer read from its standard output, its exit status.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace hostprocess {

// Polls until done() or the deadline (a guard against a hang, not a timing).
inline bool WaitFor(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

struct Options {
    bool unattended = false;                 // TARNOK_ADDIN_UNATTENDED=1
    bool display = true;                     // false: no DISPLAY
    std::vector<std::string> args;           // after the program's name
    std::map<std::string, std::string> env;  // set in the child; an empty value removes one
};

class HostProcess {
public:
    HostProcess(const std::string& root, const std::string& request, bool unattended = false)
        : HostProcess(root, request, Options{.unattended = unattended}) {}
    HostProcess(const std::string& root, const std::string& request, const Options& options) {
        int in[2], out[2];
        EXPECT_EQ(0, pipe(in));
        EXPECT_EQ(0, pipe(out));
        std::vector<char*> argv{const_cast<char*>(TARNOK_ADDIN_HOST)};
        for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            setenv("TARNOK_ADDIN_DATA_ROOT", root.c_str(), 1);
            if (options.unattended) setenv("TARNOK_ADDIN_UNATTENDED", "1", 1);
            if (!options.display) unsetenv("DISPLAY");
            for (const auto& [name, value] : options.env) {
                if (value.empty())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), value.c_str(), 1);
            }
            execv(TARNOK_ADDIN_HOST, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        out_ = out[0];
        // The whole job, then end of input.
        signal(SIGPIPE, SIG_IGN);
        size_t done = 0;
        while (done < request.size()) {
            const ssize_t n = write(in[1], request.data() + done, request.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(in[1]);
    }
    ~HostProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    pid_t pid() const { return pid_; }
    // Waits for the exit (bounded); its standard output and exit status (-1 when it died of a signal).
    bool Wait(std::string& output, int& status, int seconds) {
        const bool ended = WaitFor(
            [&] {
                int s = 0;
                if (waitpid(pid_, &s, WNOHANG) != pid_) return false;
                status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
                return true;
            },
            seconds);
        if (!ended) return false;
        exited_ = true;
        char buf[65536];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
        return true;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
};

}  // namespace hostprocess
