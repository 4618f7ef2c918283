#include "platform/spool/testing/PrivateCupsd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/spool/Spooler.h"

namespace fs = std::filesystem;

namespace spool::testing {

int FreeLoopbackPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

PrivateCupsd::~PrivateCupsd() { Stop(); }

void PrivateCupsd::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::error_code ec;
    if (!root_.empty() && !keep_) fs::remove_all(root_, ec);
    root_.clear();
}

bool PrivateCupsd::Start(const std::vector<QueueSpec>& queues, std::string& why) {
    if (::access("/usr/sbin/cupsd", X_OK) != 0) {
        why = "cupsd is not installed";
        return false;
    }
    if (queues.empty()) {
        why = "no queue asked for";
        return false;
    }
    char tmpl[] = "/tmp/cups-test-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        why = "no temporary folder";
        return false;
    }
    root_ = tmpl;
    for (const char* d : {"spool", "spool/tmp", "cache", "state", "log", "out", "ppd", "bin/backend"})
        fs::create_directories(root_ + "/" + d);
    fs::permissions(root_ + "/out", fs::perms::all | fs::perms::sticky_bit);
    for (const char* d : {"filter", "daemon", "notifier"})
        fs::create_directory_symlink(std::string("/usr/lib/cups/") + d, root_ + "/bin/" + d);
    // The backend writes each job whole, renaming it into place at the end.
    std::string backend = root_ + "/bin/backend/testout";
    std::ofstream(backend)
        << "#!/bin/sh\n"
        << "if [ $# -eq 0 ]; then echo 'direct testout \"Unknown\" \"Test output\"'; exit 0; fi\n"
        << "out=\"${DEVICE_URI#testout:}\"\n"
        << "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
        << "mv \"$out.part\" \"$out\"\n";
    fs::permissions(backend, fs::perms::owner_all);
    port_ = FreeLoopbackPort();
    std::ofstream(root_ + "/cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\n"
                                         << "ServerName 127.0.0.1\nLogLevel warn\nBrowsing Off\n"
                                         << "DefaultAuthType None\nWebInterface No\n"
                                         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                         << "    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/cups-files.conf")
        << "ServerRoot " << root_ << "\nRequestRoot " << root_ << "/spool\nTempDir " << root_
        << "/spool/tmp\nCacheDir " << root_ << "/cache\nStateDir " << root_ << "/state\nErrorLog " << root_
        << "/log/error_log\nAccessLog " << root_ << "/log/access_log\nPageLog " << root_
        << "/log/page_log\nServerBin " << root_ << "/bin\nDataDir /usr/share/cups\n";
    {
        std::ofstream printers(root_ + "/printers.conf");
        for (const QueueSpec& q : queues) {
            printers << "<Printer " << q.name
                     << ">\nInfo Test queue\nDeviceURI testout:" << OutputPath(q.name)
                     << "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
            if (!q.ppd.empty()) std::ofstream(root_ + "/ppd/" + q.name + ".ppd") << q.ppd;
        }
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        std::string log = root_ + "/log/stdout";
        FILE* f = std::freopen(log.c_str(), "w", stdout);
        if (f) ::dup2(::fileno(stdout), 2);
        std::string conf = root_ + "/cupsd.conf", files = root_ + "/cups-files.conf";
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        ::_exit(127);
    }
    auto spooler = CreateCupsSpooler(Server());
    for (int i = 0; i < 100; ++i) {
        int err = 0;
        if (spooler->PrinterExists(queues.front().name, err)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    why = "a private cupsd could not be started here (see " + root_ + "/log)";
    keep_ = true;
    return false;
}

}  // namespace spool::testing
