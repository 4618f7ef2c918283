#pragma once
// Client of the web data service: the account-based mode's data-field
// catalogue, serial-number definitions, print services and cloud printing.
// Each request is signed with the session's access token and secret (MD5 over
// the secret, the query values and the body, as the server's contract defines)
// and posted over HTTPS with certificate checks; plain HTTP is possible only
// through an explicit loopback setting for tests.
//
// One object per process (GetInstance). Calls may come from several threads:
// the object's lock guards its state but is never held while the network is
// used, so a slow server never blocks another thread's call. Every reply is
// parsed and its "ret" checked: a call succeeds only when the server says so.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/http/HttpClient.h"

namespace Json {
class Value;
}

namespace tarnok {

// What a data-service worker hands back to its window: a code, a text and the reply bytes.
struct WebCallRecord {
    int code = 0;
    std::u16string text;
    std::string bytes;
};

// A logged-in session. Texts of the token, secret and API path are UTF-8.
struct DataServiceSession {
    std::string accessToken;
    std::string secret;
    std::string apiPath = "/";
    std::u16string lastError;
    std::u16string host;
    uint16_t port = 443;
    // Transport settings: TLS on by default; tests name their CA file or allow plain loopback.
    http::HttpOptions transport;

    // apiPath?access_token=..&method=..&nonce=..&timestamp=..&signature=.. with a fresh nonce
    // and the current time. False when no nonce could be made.
    bool BuildSignedUrl(const std::string& apiPath, const std::string& method, const std::string& body,
                        std::u16string& url) const;
    // Posts body to url (path with query) on the session's host; keeps the error text of a
    // failure in lastError. Returns 0 or one of the HttpPost codes.
    int Post(const std::u16string& url, const std::string& headerLine, const std::string& body,
             std::string& reply);
};

// The signature of one request: MD5 over secret, "access_token", token, "method", method,
// "nonce", nonce, "timestamp", timestamp, body and secret again, as 32 upper-case hex digits.
std::string DataServiceSignature(const std::string& secret, const std::string& accessToken,
                                 const std::string& method, const std::string& nonce,
                                 const std::string& timestamp, const std::string& body);

// HttpPost results.
enum : int {
    kPostOk = 0,
    kPostOpenFailed = -501,
    kPostConnectFailed = -502,
    kPostRequestFailed = -503,
    kPostHeaderFailed = -504,
    kPostSendFailed = -506,
    kPostStatusFailed = -507,  // status other than 200, or none
    kPostTlsFailed = -508,     // certificate or handshake refused
    kPostTimeout = -509,       // the server did not answer in time
    kPostTooLarge = -510,      // the reply outgrew its cap
    kPostTruncated = -511,     // the reply ended before its announced length
};

// One POST of body to pathWithQuery on host:port; reply receives the body of a 200 reply.
int HttpPost(const std::u16string& host, uint16_t port, const std::u16string& pathWithQuery,
             const std::string& headerLine, const std::string& body, std::string& reply,
             const http::HttpOptions& options);
// The message of an HttpPost result ("" for 0).
std::u16string HttpPostErrorText(int code);

// A member's text when the member exists and is a string (UTF-8 to UTF-16); otherwise an
// empty text and false.
bool GetJsonStringMember(const Json::Value& value, const char* name, std::u16string& out);

class DataService {
public:
    // The process's one object, made on first use; never null.
    static DataService* GetInstance();

    DataService() = default;
    virtual ~DataService() = default;
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    // Logging in is the caller's affair: it hands over the session it obtained.
    void SetSession(std::unique_ptr<DataServiceSession> session);
    bool HasSession() const;
    void SetOwner(const std::u16string& owner);

    int GetDataFields(std::string& reply);
    int GetFlows(std::string& reply);
    int SaveFlow(const std::u16string& id, const std::u16string& name, const std::u16string& prefix,
                 const std::u16string& dateFormat, int dateOffset, int dateOffsetType,
                 const std::u16string& infix, int index, int indexMin, int indexMax, int indexStep,
                 int indexLength, int indexType, const std::u16string& suffix, std::string& reply);
    int DeleteFlow(const std::u16string& id, std::string& reply);
    int GetServiceList(std::string& reply);
    // The two print calls give the reply's "data" as styled JSON text.
    int PrintLabel(const std::u16string& labelId, int count, const std::u16string& primaryKey, bool uniqueKey,
                   const std::string& flowData, const std::string& printData, std::u16string& data);
    int PrintToService(const std::u16string& labelId, const std::u16string& serviceId,
                       const std::u16string& printerName, int count, const std::string& printData,
                       std::u16string& data);

    std::u16string GetLastError() const;
    int GetLastResult() const;
    std::u16string GetDefaultHost() const { return u"data.tarnok.invalid"; }

    struct DataServicePtr {
        DataService* service = nullptr;
        ~DataServicePtr() { delete service; }
    };

private:
    // Runs one form call: copies the session under the lock, posts without it, checks the reply.
    int FormCall(const char* method, const std::u16string& form, std::string& reply);
    int PrintCall(const char* method, const std::string& body, const std::string& header,
                  std::u16string& data);
    bool Snapshot(DataServiceSession& session, std::u16string& owner, const char16_t* noSessionText);
    int Finish(int result, const std::u16string& error);

    mutable std::mutex lock_;
    std::unique_ptr<DataServiceSession> session_;
    std::u16string lastError_;
    std::u16string owner_;
    int lastResult_ = 0;
    static DataServicePtr holder_;
};

}  // namespace tarnok
