#pragma once
// One HTTP request over libcurl, in place of the Windows internet API. HTTPS is
// the default and checks the peer's certificate and host name against the
// system's CA store (or a CA file the caller names); plain HTTP is refused
// unless the caller allows it and the host is this machine. Every request has a
// connect timeout, a low-speed timeout and an overall timeout, and a reply is
// capped at a size whatever its Content-Length says. Redirects are not followed.
//
// Thread-safe: each call owns its handle; the library is initialised once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarnok::http {

enum class HttpVersion { Default, Http1_0, Http1_1, Http2 };

struct HttpOptions {
    bool useTls = true;
    // Plain HTTP (useTls false) is allowed only with this set and a loopback host.
    bool allowPlainLoopback = false;
    // PEM file of the CAs to trust instead of the system store (tests trust their own).
    std::string caFile;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 120000;
    // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is abandoned.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 30;
    size_t maxReplyBytes = 32u * 1024u * 1024u;
    HttpVersion version = HttpVersion::Http1_1;
    std::string userAgent = "tarnok";
};

struct HttpRequest {
    std::string host;
    uint16_t port = 443;
    std::string method = "POST";  // "POST" or "GET"
    std::string pathAndQuery = "/";
    std::vector<std::string> headers;  // complete lines, "Name: value"
    std::string body;                  // bytes
};

// Result codes of Perform.
enum HttpResult : int {
    kHttpOk = 0,
    kHttpBadRequest = -1,     // empty host, bad path or header, plain HTTP not allowed
    kHttpInitFailed = -2,     // the library could not make a handle
    kHttpConnectFailed = -3,  // name, connection or proxy failure
    kHttpTlsFailed = -4,      // handshake or certificate check failed
    kHttpSendFailed = -5,     // the request could not be sent
    kHttpBadReply = -6,       // no readable status line or a broken reply
    kHttpTimeout = -7,        // connect, low-speed or overall timeout
    kHttpTooLarge = -8,       // the reply outgrew maxReplyBytes
    kHttpTruncated = -9,      // the peer closed before the announced body was complete
    kHttpSinkRefused = -10,   // the body sink returned false
    kHttpFileFailed = -11,    // the download's file could not be made, written or put in place
};

struct HttpResponse {
    long status = 0;          // 0 when no status line was read
    std::string body;         // the reply body (unless a sink took it)
    std::string contentType;  // the Content-Type header, if any
};

// Receives the reply body piece by piece instead of HttpResponse::body; false stops the transfer.
using BodySink = std::function<bool(const char* data, size_t size)>;

// Sends the request and reads the whole reply (any status). kHttpOk means a status line was
// read and the body was received completely; the caller judges the status. detail, when
// given, receives a short English description of a failure for logs.
int Perform(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
            std::string* detail = nullptr, const BodySink& sink = {});

// Sends the request and streams the body of a 200 reply into path: it is written to a temporary
// file beside path, which is renamed over path only once the whole body has arrived, so path is
// either the old file or the complete new one. A reply of any other status writes nothing; its
// body (capped as usual) is left in response.body. kHttpOk means the exchange completed (the file
// is in place when response.status is 200); kHttpFileFailed that the file could not be written or
// moved into place; any other code a failed transfer, after which no file was touched.
int DownloadToFile(const HttpRequest& request, const HttpOptions& options, const std::string& path,
                   HttpResponse& response, std::string* detail = nullptr);

// A form value as application/x-www-form-urlencoded carries it: every byte except the unreserved
// ASCII letters, digits and "-._~" as %XX (upper-case hex), so a GUID text goes out unchanged.
std::string FormValueEncode(const std::string& utf8);

// Whether host names this machine (localhost, 127.x.x.x, ::1).
bool IsLoopbackHost(const std::string& host);

// A multipart/form-data body: the first part opens with "--boundary", the others with
// "\r\n--boundary"; each carries a Content-Disposition line (and a Content-Type for files),
// a blank line and its bytes; Finish closes with "\r\n--boundary--\r\n".
class MultipartBody {
public:
    explicit MultipartBody(std::string boundary) : boundary_(std::move(boundary)) {}
    void AddField(const std::string& name, const std::string& value);
    void AddFile(const std::string& name, const std::string& fileName, const std::string& contentType,
                 const std::string& bytes);
    // The body; no part may be added afterwards.
    std::string Finish();
    const std::string& Boundary() const { return boundary_; }
    std::string ContentTypeHeader() const {
        return "Content-Type: multipart/form-data; boundary=" + boundary_;
    }

private:
    void OpenPart();
    std::string boundary_;
    std::string body_;
    bool first_ = true;
};

}  // namespace tarnok::http
