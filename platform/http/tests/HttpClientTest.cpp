/*
 * Runs the HTTP client against TlsTestServer, a loopback server on a kernel-chosen port. The
 * server records each request it receives and answers with raw canned bytes, so every test sees
 * exactly what the client sent and controls what it gets back. To and Trusting build a request to
 * that port and options that trust the server's own certificate with short timeouts. The tests
 * cover verified POST and sink streaming, refusals before any connection, plain loopback HTTP,
 * broken and oversized replies, multipart layout, all-or-nothing downloads and form encoding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/http/HttpClient.h"
#include "platform/http/tests/TlsTestServer.h"

using namespace tarnok::http;
using tarnok::testing::CannedReply;
using tarnok::testing::ReceivedRequest;
using tarnok::testing::TlsTestServer;

namespace {

HttpRequest To(const TlsTestServer& server, const std::string& path = "/api?x=1") {
    HttpRequest r;
    r.host = "127.0.0.1";
    r.port = server.Port();
    r.pathAndQuery = path;
    return r;
}

// The server's self-signed certificate doubles as the CA file. The 5-second timeouts stop a
// failure from hanging the run.
HttpOptions Trusting(const TlsTestServer& server) {
    HttpOptions o;
    o.caFile = server.CaFile();
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 5000;
    return o;
}

}  // namespace

TEST(HttpClient, PostsOverVerifiedTls) {
    TlsTestServer server(
        [](const ReceivedRequest& req) { return TlsTestServer::Reply(200, "echo:" + req.body); });
    ASSERT_TRUE(server.Ok());
    HttpRequest req = To(server);
    req.headers = {"Content-Type: application/x-www-form-urlencoded"};
    // 15 characters, one NUL and "z" make 17 bytes. The echo and the received Content-Length of 17
    // show that the NUL went out.
    req.body = std::string("a=1&b=%E4%B8%AD\0z", 17);
    HttpResponse resp;
    std::string detail;
    ASSERT_EQ(Perform(req, Trusting(server), resp, &detail), kHttpOk) << detail;
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, "echo:" + req.body);
    EXPECT_EQ(resp.contentType, "application/json");
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/api?x=1");
    EXPECT_EQ(got[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(got[0].headers["content-length"], "17");

    // The body can be streamed to a sink instead.
    std::string streamed;
    ASSERT_EQ(Perform(req, Trusting(server), resp, nullptr,
                      [&](const char* d, size_t n) { return streamed.append(d, n), true; }),
              kHttpOk);
    EXPECT_EQ(streamed, "echo:" + req.body);
    // Perform resets response first and the sink takes every byte, so body stays empty.
    EXPECT_TRUE(resp.body.empty());
}

TEST(HttpClient, RefusesWhatItCannotTrust) {
    TlsTestServer server([](const ReceivedRequest&) { return TlsTestServer::Reply(200, "{}"); });
    ASSERT_TRUE(server.Ok());
    HttpResponse resp;
    // The system store does not hold the test's certificate.
    HttpOptions system = Trusting(server);
    // With no CA file libcurl uses the system store, which does not hold the test certificate.
    system.caFile.clear();
    EXPECT_EQ(Perform(To(server), system, resp), kHttpTlsFailed);
    // Plain HTTP to a TLS server, and plain HTTP without the loopback switch.
    HttpOptions plain = Trusting(server);
    plain.useTls = false;
    // useTls is off but allowPlainLoopback is still false, so the request is refused before any
    // connection.
    EXPECT_EQ(Perform(To(server), plain, resp), kHttpBadRequest);
    plain.allowPlainLoopback = true;
    HttpRequest remote = To(server);
    remote.host = "example.com";
    EXPECT_EQ(Perform(remote, plain, resp), kHttpBadRequest);
    // Header and path injection.
    HttpRequest bad = To(server);
    bad.headers = {"X-A: 1\r\nX-B: 2"};
    EXPECT_EQ(Perform(bad, Trusting(server), resp), kHttpBadRequest);
    // A space in the path is rejected before anything is sent.
    bad = To(server, "/a b");
    EXPECT_EQ(Perform(bad, Trusting(server), resp), kHttpBadRequest);
    // None of the calls above got a full request to the server: the bad-request cases never
    // connect, and the TLS case fails in the handshake.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClient, PlainHttpOnlyToThisMachineWhenAllowed) {
    // The second argument, false, makes the server speak plain HTTP on its socket.
    TlsTestServer server([](const ReceivedRequest&) { return TlsTestServer::Reply(200, "plain"); }, false);
    ASSERT_TRUE(server.Ok());
    HttpOptions o;
    o.useTls = false;
    o.allowPlainLoopback = true;
    HttpResponse resp;
    ASSERT_EQ(Perform(To(server), o, resp), kHttpOk);
    EXPECT_EQ(resp.body, "plain");
    EXPECT_TRUE(IsLoopbackHost("localhost"));
    EXPECT_TRUE(IsLoopbackHost("127.1.2.3"));
    EXPECT_FALSE(IsLoopbackHost("127.0.0.1.example.com"));
    EXPECT_FALSE(IsLoopbackHost("10.0.0.1"));
}

// The cap is 1000 against a 4000-byte body, and the total timeout of 700 ms ends the silent peer.
// Content-Length 100 with 10 bytes sent, then close, gives truncation. A declared length of 4000
// is refused before the body arrives. The chunked reply announces no total, and its single chunk
// of hex fa0 = 4000 bytes is caught by the byte count in OnBody.
TEST(HttpClient, BrokenAndHostilePeers) {
    const std::string big(4000, 'x');
    struct Case {
        const char* why;
        CannedReply reply;
        int expected;
    } cases[] = {
        {"status other than 200 is read and left to the caller", TlsTestServer::Reply(404, "nf"), kHttpOk},
        {"reply cut short of its Content-Length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly-ten!!"},
         kHttpTruncated},
        {"no status line at all", {"HELLO THERE\r\n\r\n"}, kHttpBadReply},
        {"oversized reply that admits its size", TlsTestServer::Reply(200, big), kHttpTooLarge},
        {"oversized reply without a length",
         {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big},
         kHttpTooLarge},
        {"oversized reply that claims to be small, then keeps going",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\nfa0\r\n" + big +
          "\r\n0\r\n\r\n"},
         kHttpTooLarge},
        {"a peer that never answers", {"", true}, kHttpTimeout},
    };
    for (Case& c : cases) {
        // c is captured by reference, and the server lives only for this iteration.
        TlsTestServer server([&](const ReceivedRequest&) { return c.reply; });
        ASSERT_TRUE(server.Ok());
        HttpOptions o = Trusting(server);
        o.maxReplyBytes = 1000;
        o.totalTimeoutMs = 700;
        HttpResponse resp;
        EXPECT_EQ(Perform(To(server), o, resp), c.expected) << c.why;
        // Any failure must leave no partial body in the response.
        if (c.expected != kHttpOk) EXPECT_TRUE(resp.body.empty()) << c.why;
    }
}

TEST(HttpClient, MultipartBodyLayout) {
    MultipartBody body("BOUND");
    body.AddField("FLabelID", "L1");
    body.AddField("FCount", "2");
    // The backslash in the file name passes through unchanged inside the quotes.
    body.AddFile("FPrintData", "C:\\1.json", "application/octet-stream", "{\"a\":1}");
    EXPECT_EQ(body.ContentTypeHeader(), "Content-Type: multipart/form-data; boundary=BOUND");
    EXPECT_EQ(
        body.Finish(),
        "--BOUND\r\nContent-Disposition: form-data; name=\"FLabelID\"\r\n\r\nL1"
        "\r\n--BOUND\r\nContent-Disposition: form-data; name=\"FCount\"\r\n\r\n2"
        "\r\n--BOUND\r\nContent-Disposition: form-data; name=\"FPrintData\"; filename=\"C:\\1.json\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n{\"a\":1}"
        "\r\n--BOUND--\r\n");
}

// Each case starts from a file holding "old" in a fresh directory. files() counting exactly one
// regular file proves that no temporary file is left. The body is 6 + 9000 = 9006 bytes, so twice
// that (18012) is over the 12000 cap. The truncated case announces 9000 bytes and sends 5000.
TEST(HttpClient, DownloadIsAllOrNothing) {
    char tmpl[] = "/tmp/tarnok-dl-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, path = dir + "/label.vmq";
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<none>");
    };
    auto files = [&] {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
        return n;
    };
    const std::string body = std::string("VMQ\0\x01\x02", 6) + std::string(9000, 'z');
    struct Case {
        const char* why;
        CannedReply reply;
        int expected;
        long status;
        std::string file;   // what path holds afterwards
        std::string other;  // response.body
    } cases[] = {
        {"a 200 reply replaces the old file", TlsTestServer::Reply(200, body), kHttpOk, 200, body, ""},
        {"an empty 200 reply is an empty file", TlsTestServer::Reply(200, ""), kHttpOk, 200, "", ""},
        {"another status writes nothing and keeps its body", TlsTestServer::Reply(500, "坏了"), kHttpOk, 500,
         "old", "坏了"},
        {"a reply cut short leaves the old file",
         {"HTTP/1.1 200 OK\r\nContent-Length: 9000\r\nConnection: close\r\n\r\n" + body.substr(0, 5000)},
         kHttpTruncated,
         200,
         "old",
         ""},
        {"a reply over the cap leaves the old file", TlsTestServer::Reply(200, body + body), kHttpTooLarge,
         200, "old", ""},
    };
    for (Case& c : cases) {
        { std::ofstream(path, std::ios::binary) << "old"; }
        TlsTestServer server([&](const ReceivedRequest&) { return c.reply; });
        ASSERT_TRUE(server.Ok());
        HttpOptions o = Trusting(server);
        o.maxReplyBytes = 12000;
        HttpResponse resp;
        EXPECT_EQ(DownloadToFile(To(server), o, path, resp), c.expected) << c.why;
        EXPECT_EQ(resp.status, c.status) << c.why;
        EXPECT_EQ(read(path), c.file) << c.why;
        EXPECT_EQ(resp.body, c.other) << c.why;
        EXPECT_EQ(files(), 1u) << c.why << ": no temporary file is left behind";
    }
    // A folder that cannot take the file.
    TlsTestServer server([&](const ReceivedRequest&) { return TlsTestServer::Reply(200, "x"); });
    HttpResponse resp;
    EXPECT_EQ(DownloadToFile(To(server), Trusting(server), dir + "/missing/a.vmq", resp), kHttpFileFailed);
    std::filesystem::remove_all(dir);
}

// Rows cover unreserved characters kept as they are, reserved ASCII turned into upper-case
// escapes, multi-byte UTF-8 escaped byte by byte, and empty input.
TEST(HttpClient, FormValueEncoding) {
    const std::pair<std::string, std::string> rows[] = {
        {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},  // GUID unchanged
        {"a.b_c~d", "a.b_c~d"},
        {"a&b=c d+e/%", "a%26b%3Dc%20d%2Be%2F%25"},
        {"标签", "%E6%A0%87%E7%AD%BE"},
        {"", ""},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(FormValueEncode(in), out) << in;
}
