#include "platform/http/tests/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarnok::testing {

namespace {

// Makes a P-256 certificate valid from one hour ago to one day ahead, with the issuer set to the
// subject and signed by its own key. CA:TRUE lets the client load this same file as its CA file.
// The alternative names cover the hosts the client verifies. Version value 2 is X.509 v3, and the
// +1 keeps the serial positive and nonzero.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return false;
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::rand() & 0x7fffffff) + 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_version(cert, 2);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate acts as both issuer and subject when the extensions are built.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    bool ok = true;
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // Once ok is false, later extensions are still built and freed but not added.
        ok = ok && ext && X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    if (ok) {
        FILE* c = std::fopen(certPath.c_str(), "wb");
        FILE* k = std::fopen(keyPath.c_str(), "wb");
        ok = c && k && PEM_write_X509(c, cert) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Reads or writes through TLS or the plain socket.
struct Conn {
    int fd;
    SSL* ssl;
    // A result of zero or less means end of stream or an error.
    int Read(char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::read(fd, buf, n)); }
    // Loops over partial writes and gives up silently on the first error.
    void Write(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            int n = ssl ? SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done))
                        : static_cast<int>(::write(fd, data.data() + done, data.size() - done));
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
};

// Header names are stored in lower case, so tests can look up "content-length" whatever case the
// client sent.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// ok_ is set only after every step succeeds, so any early return leaves Ok() false. In plain mode
// the certificate paths are named but no files are written.
TlsTestServer::TlsTestServer(Handler handler, bool useTls) : handler_(std::move(handler)), useTls_(useTls) {
    char tmpl[] = "/tmp/tarnok-tls-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    caFile_ = dir_ + "/cert.pem";
    keyFile_ = dir_ + "/key.pem";
    if (useTls_) {
        if (!MakeCertificate(caFile_, keyFile_)) return;
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_file(ctx, caFile_.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx);
            return;
        }
        sslCtx_ = ctx;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    int one = 1;
    // The zeroed address asks for port 0, so the kernel picks a free port, and getsockname reads
    // it back.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    port_ = ntohs(addr.sin_port);
    ok_ = true;
    // The thread starts last, after every field it reads has been set.
    acceptor_ = std::thread([this] { Serve(); });
}

TlsTestServer::~TlsTestServer() {
    // The acceptor is joined before the workers, so workers_ no longer grows while it is walked.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::vector<ReceivedRequest> TlsTestServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, because worker threads append concurrently.
    return requests_;
}

// Content-Length is exact, and Connection: close ends the exchange after the reply. The reason
// phrase is only ever "OK" or "Error".
CannedReply TlsTestServer::Reply(int status, const std::string& body, const std::string& contentType) {
    CannedReply r;
    r.raw = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

void TlsTestServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout lets the loop notice stop_ without a connection arriving.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        workers_.emplace_back([this, fd] { HandleConnection(fd); });
    }
}

void TlsTestServer::HandleConnection(int fd) {
    SSL* ssl = nullptr;
    if (useTls_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(sslCtx_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    Conn conn{fd, ssl};
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    ReceivedRequest req;
    bool complete = false;
    while (!stop_) {
        // Bytes already decrypted inside the SSL object do not show up as readable on the socket,
        // so poll is skipped while SSL_pending reports any.
        if (!ssl || SSL_pending(ssl) == 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
        }
        int n = conn.Read(buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        // The head is parsed once, when the blank line first appears. The request line is split at
        // its first and last spaces, and each header line starts two bytes past the previous CRLF.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string head = data.substr(0, headerEnd);
            size_t lineEnd = head.find("\r\n");
            std::string first = head.substr(0, lineEnd);
            size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
            req.method = first.substr(0, sp1);
            req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
            req.version = first.substr(sp2 + 1);
            size_t pos = lineEnd;
            while (pos != std::string::npos && pos < head.size()) {
                size_t next = head.find("\r\n", pos + 2);
                std::string line =
                    head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
                size_t colon = line.find(':');
                if (colon != std::string::npos) {
                    std::string value = line.substr(colon + 1);
                    value.erase(0, value.find_first_not_of(' '));
                    req.headers[Lower(line.substr(0, colon))] = value;
                }
                pos = next;
            }
            // A missing header reads as an empty string, which strtoul turns into 0, so a request
            // without a body completes at the blank line.
            contentLength = std::strtoul(req.headers["content-length"].c_str(), nullptr, 10);
        }
        // A header ending at 100 with Content-Length 17 needs 100 + 4 + 17 = 121 bytes before the
        // body is cut out.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
            req.body = data.substr(headerEnd + 4, contentLength);
            complete = true;
            break;
        }
    }
    if (complete) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The request is recorded before the handler runs, so it counts even when the reply
            // hangs.
            requests_.push_back(req);
        }
        CannedReply reply = handler_(req);
        // A hanging reply keeps the connection open and silent until stop_, so the client has to
        // time out.
        if (reply.hang) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            conn.Write(reply.raw);
        }
    }
    if (ssl) {
        // The TLS session is closed and freed before the descriptor itself is closed.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

}  // namespace tarnok::testing
