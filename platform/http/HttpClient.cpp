/*
 * Sends one HTTP GET or POST through a libcurl easy handle and reads the reply into an
 * HttpResponse or into a caller's sink. Perform and DownloadToFile both lead into PerformWith.
 * PerformWith checks the request, builds the URL and header list, sets the TLS, timeout and size
 * options, and runs the transfer with OnBody as the write callback. A per-call Transfer record
 * carries the byte count, the cap and the flags OnBody raises, so PerformWith can tell a size or
 * sink stop apart from other libcurl errors. DownloadToFile routes a 200 body into a PartFile that
 * is renamed over the target only on success.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace tarnok::http {

namespace {

// curl_global_init must run before any easy handle is made and is not itself thread-safe.
// call_once lets concurrent first calls race without running it twice.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives each piece of the body with the reply's status.
using StatusSink = std::function<bool(long status, const char* data, size_t size)>;

// Per-call state shared between PerformWith and OnBody through CURLOPT_WRITEDATA. It lives on
// PerformWith's stack for the whole of curl_easy_perform. handle lets OnBody read the status, and
// received counts the bytes accepted so far, never more than maxBytes.
struct Transfer {
    HttpResponse* response;
    const StatusSink* sink;
    size_t maxBytes;
    CURL* handle = nullptr;
    size_t received = 0;
    bool tooLarge = false;
    bool sinkRefused = false;
};

// Both checks return 0 instead of n, and libcurl then aborts with a write error. The budget test
// subtracts first, so it cannot overflow: with maxBytes 1000, received 900 and n 200, 200 > 100
// sets tooLarge. A non-empty sink gets the bytes with the current status, so response.body stays
// empty; without a sink the bytes are appended.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->maxBytes - t->received) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->received += n;
    if (t->sink && *t->sink) {
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        if (!(*t->sink)(status, data, n)) {
            t->sinkRefused = true;
            return 0;
        }
    } else {
        t->response->body.append(data, n);
    }
    return n;
}

// A CR or LF would let a value start a new header line, so any value containing one is rejected.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Any code not listed falls to kHttpBadReply. The write error raised by OnBody never reaches this
// function, because PerformWith checks its flags first. CURLE_FILESIZE_EXCEEDED comes from
// CURLOPT_MAXFILESIZE_LARGE when an announced length is over the cap.
int MapCurlError(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return kHttpTimeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return kHttpConnectFailed;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
            return kHttpTlsFailed;
        case CURLE_SEND_ERROR:
            return kHttpSendFailed;
        case CURLE_PARTIAL_FILE:
            return kHttpTruncated;
        case CURLE_FILESIZE_EXCEEDED:
            return kHttpTooLarge;
        default:
            return kHttpBadReply;
    }
}

// Declared here so the public Perform can call it before its definition below.
int PerformWith(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
                std::string* detail, const StatusSink& sink);

}  // namespace

// The comparison ignores case. It accepts localhost and ::1, bracketed or not, or a name that
// starts with "127." and holds only digits and dots. "127.0.0.1.example.com" fails the character
// test. Only the characters are checked, not the octet values.
bool IsLoopbackHost(const std::string& host) {
    std::string h = host;
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
    if (h == "localhost" || h == "::1" || h == "[::1]") return true;
    if (h.rfind("127.", 0) != 0) return false;
    return std::all_of(h.begin(), h.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Adapts BodySink to StatusSink by dropping the status. An empty sink stays empty, so OnBody
// appends to response.body instead. The lambda captures sink by reference, which holds because it
// is called only inside PerformWith.
int Perform(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
            std::string* detail, const BodySink& sink) {
    StatusSink withStatus;
    if (sink) withStatus = [&sink](long, const char* data, size_t size) { return sink(data, size); };
    return PerformWith(request, options, response, detail, withStatus);
}

namespace {

int PerformWith(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
                std::string* detail, const StatusSink& sink) {
    // Reset first, so no status, body or content type from an earlier call survives any return
    // path.
    response = HttpResponse{};
    auto fail = [&](int code, const std::string& why) {
        if (detail) *detail = why;
        return code;
    };
    // The host must not hold characters that change how the URL parses. For example, "a@b" would
    // make "a" userinfo, and "/" would end the authority.
    if (request.host.empty() || HasLineBreak(request.host) ||
        request.host.find_first_of("/?#@ ") != std::string::npos)
        return fail(kHttpBadRequest, "bad host");
    // The path must start with '/'. A space, CR or LF would break the request line, and '#' would
    // start a fragment that is never sent.
    if (request.pathAndQuery.empty() || request.pathAndQuery[0] != '/' ||
        request.pathAndQuery.find_first_of("\r\n #") != std::string::npos)
        return fail(kHttpBadRequest, "bad path");
    if (request.method != "POST" && request.method != "GET") return fail(kHttpBadRequest, "bad method");
    for (const std::string& h : request.headers)
        if (HasLineBreak(h) || h.find(':') == std::string::npos) return fail(kHttpBadRequest, "bad header");
    // TLS is required unless both the switch is set and the host is loopback. This is checked
    // before any handle exists, so a refused request never connects.
    if (!options.useTls && !(options.allowPlainLoopback && IsLoopbackHost(request.host)))
        return fail(kHttpBadRequest, "plain HTTP is allowed only to this machine in tests");

    GlobalInit();
    // The unique_ptr runs curl_easy_cleanup on every return path.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return fail(kHttpInitFailed, "curl_easy_init failed");
    CURL* h = curl.get();

    std::string host = request.host;
    // A bare IPv6 literal gets brackets so the port's colon is unambiguous: "::1" on 8443 becomes
    // "[::1]:8443". Already bracketed hosts are left alone.
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    const std::string url = std::string(options.useTls ? "https://" : "http://") + host + ":" +
                            std::to_string(request.port) + request.pathAndQuery;

    curl_slist* headerList = nullptr;
    for (const std::string& line : request.headers) headerList = curl_slist_append(headerList, line.c_str());
    // libcurl would otherwise wait for a 100 reply before a large body.
    headerList = curl_slist_append(headerList, "Expect:");
    // The list must outlive curl_easy_perform; it is freed only when this function returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);

    // Aggregate order: response, sink, cap, handle. The counter and both flags keep their
    // defaults.
    Transfer transfer{&response, &sink, options.maxReplyBytes, h};
    // libcurl writes a specific message here on failure. The zero fill makes an empty first byte
    // mean that nothing was written.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Limits libcurl to the one chosen scheme, so nothing can switch the transfer to another
    // protocol.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, options.useTls ? "https" : "http");
    // Stops libcurl from using signals, which would interfere with other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // A 3xx reply is returned to the caller as its status and is not followed.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // This machine is never reached through a proxy; other hosts follow the environment.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Value 1 verifies the peer's chain, and value 2 requires the certificate to match the host
    // name.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    // Rejects a reply whose Content-Length announces more than the cap, before any body is read.
    // OnBody enforces the same cap on the bytes actually received, which covers chunked or
    // unannounced lengths.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
    // Default lets libcurl choose. Http2 asks for HTTP/2 only over TLS and stays on 1.1 for plain
    // HTTP.
    long version = CURL_HTTP_VERSION_1_1;
    switch (options.version) {
        case HttpVersion::Default:
            version = CURL_HTTP_VERSION_NONE;
            break;
        case HttpVersion::Http1_0:
            version = CURL_HTTP_VERSION_1_0;
            break;
        case HttpVersion::Http1_1:
            version = CURL_HTTP_VERSION_1_1;
            break;
        case HttpVersion::Http2:
            version = CURL_HTTP_VERSION_2TLS;
            break;
    }
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, version);
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // POSTFIELDS is not copied, so request.body must stay alive through curl_easy_perform. The
        // explicit size sends embedded NUL bytes too.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    // The status is read even after a failure; it is 0 when no status line was parsed.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    char* contentType = nullptr;
    // The string belongs to the handle, so it is copied before the handle is cleaned up.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;

    // These flags come before rc, because both stops surface as a libcurl write error that would
    // otherwise be reported as a bad reply.
    if (transfer.tooLarge) return fail(kHttpTooLarge, "reply larger than allowed");
    if (transfer.sinkRefused) return fail(kHttpSinkRefused, "body sink refused the reply");
    if (rc != CURLE_OK) {
        // A partial body is dropped so it is never taken for a complete reply.
        response.body.clear();
        return fail(MapCurlError(rc), errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    }
    // libcurl can finish without a valid status line, for example on "HELLO THERE"; this range
    // test catches that case.
    if (status < 100 || status > 999) {
        response.body.clear();
        return fail(kHttpBadReply, "no status line");
    }
    // Cleared on success so an old message from an earlier call is not left behind.
    if (detail) detail->clear();
    return kHttpOk;
}

// The download's temporary file: made on the first byte, removed unless Commit put it in place.
class PartFile {
public:
    explicit PartFile(std::string path) : path_(std::move(path)) {}
    // Removes the temporary file unless Commit has cleared temp_.
    ~PartFile() { Discard(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Opens the file on the first call. The loop resumes after short writes and EINTR, and a
    // zero-byte write counts as failure so the loop cannot spin.
    bool Write(const char* data, size_t size) {
        if (!Open()) return false;
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    bool Commit() {
        // Open runs here too, so a 200 reply with an empty body still produces an empty file.
        // fsync puts the data on disk before the name points at it.
        if (!Open() || ::fsync(fd_) != 0) return false;
        const int fd = fd_;
        // fd_ is cleared before close so Discard never closes it a second time, even when close
        // fails.
        fd_ = -1;
        if (::close(fd) != 0) return false;
        // rename replaces path in one step within the same directory. If it fails, temp_ stays set
        // and the destructor unlinks the temporary file.
        if (std::rename(temp_.c_str(), path_.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }

private:
    bool Open() {
        if (fd_ >= 0) return true;
        std::string name = path_ + ".part-XXXXXX";
        // mkostemp replaces the XXXXXX suffix and creates the file with mode 0600; fchmod then
        // widens it. Naming the file beside path keeps the later rename on one file system.
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) return false;
        temp_ = name;
        ::fchmod(fd_, 0644);
        return true;
    }
    void Discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }

    std::string path_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace

// The sink decides by status for each piece. A non-200 body goes to otherBody, bounded by the same
// cap in OnBody, and never reaches the file. A failed write sets fileFailed and returns false,
// which stops the transfer.
int DownloadToFile(const HttpRequest& request, const HttpOptions& options, const std::string& path,
                   HttpResponse& response, std::string* detail) {
    if (path.empty()) {
        if (detail) *detail = "no file name";
        return kHttpFileFailed;
    }
    PartFile file(path);
    bool fileFailed = false;
    std::string otherBody;
    const StatusSink sink = [&](long status, const char* data, size_t size) {
        if (status != 200) {
            otherBody.append(data, size);
            return true;
        }
        if (file.Write(data, size)) return true;
        fileFailed = true;
        return false;
    };
    // PerformWith gets a sink here, so response.body stays empty during the transfer.
    const int rc = PerformWith(request, options, response, detail, sink);
    // This is checked before rc, because a write failure makes PerformWith report kHttpSinkRefused
    // instead.
    if (fileFailed) {
        if (detail) *detail = "cannot write the download's file";
        return kHttpFileFailed;
    }
    // On failure the PartFile destructor deletes the temporary file, and path keeps its old
    // contents.
    if (rc != kHttpOk) return rc;
    if (response.status != 200) {
        // The non-200 body is handed over only after PerformWith has returned.
        response.body = std::move(otherBody);
        return kHttpOk;
    }
    if (!file.Commit()) {
        if (detail) *detail = "cannot put the download's file in place";
        return kHttpFileFailed;
    }
    return kHttpOk;
}

// Each byte is read as unsigned char, so c >> 4 and c & 0x0F always index within the 16 digits.
// For '&' (0x26), c >> 4 is 2 and c & 0x0F is 6, which gives "%26". A space becomes "%20", not
// "+".
std::string FormValueEncode(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

void MultipartBody::OpenPart() {
    // The first part has no leading CRLF. Every later part starts with one, and that CRLF also
    // ends the previous part's bytes.
    body_ += first_ ? "--" : "\r\n--";
    body_ += boundary_;
    first_ = false;
}

void MultipartBody::AddField(const std::string& name, const std::string& value) {
    OpenPart();
    body_ += "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    // The value follows the blank line byte for byte. Its part ends only when the next OpenPart or
    // Finish appends CRLF.
    body_ += value;
}

void MultipartBody::AddFile(const std::string& name, const std::string& fileName,
                            const std::string& contentType, const std::string& bytes) {
    OpenPart();
    body_ += "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"\r\n";
    body_ += "Content-Type: " + contentType + "\r\n\r\n";
    // The file bytes are added verbatim, binary or not, after the part's own Content-Type line.
    body_ += bytes;
}

std::string MultipartBody::Finish() {
    body_ += "\r\n--" + boundary_ + "--\r\n";
    // body_ is moved out, which leaves it in a moved-from state; no part may be added after this.
    return std::move(body_);
}

}  // namespace tarnok::http
