#pragma once
// A small HTTP(S) server on 127.0.0.1 for tests of the HTTP clients. It makes a
// fresh self-signed certificate (for 127.0.0.1 and localhost) that only the
// test trusts, through the CA file it writes, and answers each request with
// whatever bytes the test's handler returns, so tests can forge statuses, cut
// replies short or never answer.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnok::testing {

struct ReceivedRequest {
    std::string method;
    std::string target;                          // path and query as sent
    std::string version;                         // "HTTP/1.0", "HTTP/1.1"
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct CannedReply {
    std::string raw;    // bytes written back as they are
    bool hang = false;  // read the request, then never answer
};

class TlsTestServer {
public:
    using Handler = std::function<CannedReply(const ReceivedRequest&)>;

    // useTls false serves plain HTTP.
    explicit TlsTestServer(Handler handler, bool useTls = true);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool Ok() const { return ok_; }
    uint16_t Port() const { return port_; }
    // The PEM file of the server's certificate, to be trusted by the client under test.
    const std::string& CaFile() const { return caFile_; }
    std::vector<ReceivedRequest> Requests() const;

    // A whole HTTP/1.1 reply with the given status and body.
    static CannedReply Reply(int status, const std::string& body,
                             const std::string& contentType = "application/json");

private:
    void Serve();
    void HandleConnection(int fd);

    Handler handler_;
    bool useTls_;
    bool ok_ = false;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::string dir_;
    std::string caFile_;
    std::string keyFile_;
    void* sslCtx_ = nullptr;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace tarnok::testing
