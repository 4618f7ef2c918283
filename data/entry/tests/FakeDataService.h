#pragma once
// The web data service as tests need it: a loopback HTTPS server that checks each
// request's signature as the real server does and answers with the reply the test set
// for the method.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "data/entry/DataService.h"
#include "platform/http/tests/TlsTestServer.h"

namespace datatest {

using tarnok::testing::CannedReply;
using tarnok::testing::ReceivedRequest;
using tarnok::testing::TlsTestServer;

constexpr const char* kToken = "tok123";
constexpr const char* kSecret = "s3cr3t";

inline std::map<std::string, std::string> Query(const std::string& target) {
    std::map<std::string, std::string> q;
    size_t pos = target.find('?');
    while (pos != std::string::npos) {
        size_t next = target.find('&', pos + 1);
        std::string pair =
            target.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        size_t eq = pair.find('=');
        q[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        pos = next;
    }
    return q;
}

// The web data service as the tests need it: checks each request's signature as the server
// does, then answers with the reply the test set for the method.
struct FakeService {
    std::mutex mutex;
    std::map<std::string, CannedReply> replies;
    std::atomic<int> badSignatures{0};
    TlsTestServer server{[this](const ReceivedRequest& req) { return Answer(req); }};

    CannedReply Answer(const ReceivedRequest& req) {
        auto q = Query(req.target);
        const std::string expected = tarnok::DataServiceSignature(kSecret, q["access_token"], q["method"],
                                                                  q["nonce"], q["timestamp"], req.body);
        if (q["signature"] != expected || q["access_token"] != kToken) ++badSignatures;
        std::lock_guard<std::mutex> lock(mutex);
        auto it = replies.find(q["method"]);
        return it == replies.end() ? TlsTestServer::Reply(404, "") : it->second;
    }
    void Set(const std::string& method, CannedReply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        replies[method] = std::move(reply);
    }
    std::unique_ptr<tarnok::DataServiceSession> Session() const {
        auto s = std::make_unique<tarnok::DataServiceSession>();
        s->accessToken = kToken;
        s->secret = kSecret;
        s->apiPath = "/api/v1";
        s->host = u"127.0.0.1";
        s->port = server.Port();
        s->transport.caFile = server.CaFile();
        s->transport.connectTimeoutMs = 3000;
        s->transport.totalTimeoutMs = 3000;
        return s;
    }
};

}  // namespace datatest
