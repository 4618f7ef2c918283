/*
 * Implements the data-service client. Each request copies the session and owner under lock_, signs
 * a URL with that copy, and posts it through HttpPost without holding the lock. It then parses the
 * reply and records the outcome through Finish. FormCall carries url-encoded forms for the
 * catalogue, flow and service-list methods. PrintCall carries multipart bodies for the two print
 * methods and returns the reply's data member as styled text. HttpPost maps the http layer's
 * results onto the kPost codes, and HttpPostErrorText turns those codes into messages.
 */
#include "data/entry/DataService.h"

#include <json/reader.h>
#include <json/value.h>

#include <ctime>
#include <memory>
#include <mutex>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "platform/win/System.h"

namespace tarnok {

// The holder's destructor deletes the instance at static destruction. GetInstance fills it once.
DataService::DataServicePtr DataService::holder_;

namespace {

// Comments in the reply are not kept. The parse error text is dropped.
bool ParseJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

// Percent-encoded UTF-8 of a form value; an empty value stays empty. False for text that is
// not valid UTF-16.
bool Encode(const std::u16string& value, std::u16string& out) {
    // An empty value yields an empty field, so an empty owner is sent as "FOwner=" with nothing
    // after it.
    out.clear();
    if (value.empty()) return true;
    return UrlEncode(value.data(), static_cast<int>(value.size()), out);
}

// Decimal text for integer form fields, e.g. -3 becomes "-3".
std::u16string Decimal(int n) { return Utf8StringToWide(std::to_string(n)); }

// The header line for every FormCall. PrintCall sends the multipart body's own Content-Type
// instead.
constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded";

}  // namespace

// The pieces go into MD5 in exactly this order with no separators, so the server must concatenate
// them the same way. For example, token "t" and method "m" contribute "access_tokentmethodm"
// between the secret and the nonce label.
std::string DataServiceSignature(const std::string& secret, const std::string& accessToken,
                                 const std::string& method, const std::string& nonce,
                                 const std::string& timestamp, const std::string& body) {
    Md5Hash md5;
    const std::string pieces[] = {secret, "access_token", accessToken, "method", method, "nonce",
                                  nonce,  "timestamp",    timestamp,   body,     secret};
    for (const std::string& p : pieces) md5.Update(p.data(), static_cast<unsigned>(p.size()));
    return md5.HexDigest();
}

bool DataServiceSession::BuildSignedUrl(const std::string& path, const std::string& method,
                                        const std::string& body, std::u16string& url) const {
    // Seconds since the epoch in decimal. The same nonce and timestamp go into both the signature
    // and the query, so both must come from this one call.
    const std::string timestamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string nonce;
    if (!MakeRandomToken(nonce)) return false;
    const std::string signature = DataServiceSignature(secret, accessToken, method, nonce, timestamp, body);
    const std::string text = path + "?access_token=" + accessToken + "&method=" + method + "&nonce=" + nonce +
                             "&timestamp=" + timestamp + "&signature=" + signature;
    url = Utf8StringToWide(text);
    return true;
}

int DataServiceSession::Post(const std::u16string& url, const std::string& headerLine,
                             const std::string& body, std::string& reply) {
    // lastError is overwritten on every post and becomes empty on success.
    const int rc = HttpPost(host, port, url, headerLine, body, reply, transport);
    lastError = HttpPostErrorText(rc);
    return rc;
}

// Codes without a case fall to the default text.
std::u16string HttpPostErrorText(int code) {
    switch (code) {
        case kPostOk:
            return u"";
        case kPostOpenFailed:
            return u"HttpPost失败：InternetOpen失败！";
        case kPostConnectFailed:
            return u"HttpPost失败：InternetConnect失败！";
        case kPostRequestFailed:
            return u"HttpPost失败：HttpOpenRequest失败！";
        case kPostHeaderFailed:
        case -505:
            return u"HttpPost失败：HttpAddRequestHeaders失败！";
        case kPostSendFailed:
            return u"HttpPost失败：发送数据失败！";
        case kPostStatusFailed:
            return u"HttpPost失败：请求出错！";
        case kPostTlsFailed:
            return u"HttpPost失败：服务器证书校验失败！";
        case kPostTimeout:
            return u"HttpPost失败：请求超时！";
        case kPostTooLarge:
            return u"HttpPost失败：响应数据过大！";
        case kPostTruncated:
            return u"HttpPost失败：响应数据不完整！";
        default:
            return u"HttpGet失败：网络异常！";
    }
}

int HttpPost(const std::u16string& host, uint16_t port, const std::u16string& pathWithQuery,
             const std::string& headerLine, const std::string& body, std::string& reply,
             const http::HttpOptions& options) {
    // reply is cleared first, so every failure returns with an empty reply.
    reply.clear();
    http::HttpRequest request;
    request.host = WideStringToUtf8(host);
    request.port = port;
    request.pathAndQuery = WideStringToUtf8(pathWithQuery);
    // An empty header line adds no header at all.
    if (!headerLine.empty()) request.headers.push_back(headerLine);
    request.body = body;
    http::HttpResponse response;
    switch (http::Perform(request, options, response)) {
        case http::kHttpOk:
            break;
        case http::kHttpBadRequest:
            // A header line that would break the request is the header's fault; the rest the request's.
            for (const std::string& h : request.headers)
                if (h.find_first_of("\r\n") != std::string::npos || h.find(':') == std::string::npos)
                    return kPostHeaderFailed;
            return kPostRequestFailed;
        case http::kHttpInitFailed:
            return kPostOpenFailed;
        case http::kHttpConnectFailed:
            return kPostConnectFailed;
        case http::kHttpTlsFailed:
            return kPostTlsFailed;
        case http::kHttpSendFailed:
            return kPostSendFailed;
        case http::kHttpTimeout:
            return kPostTimeout;
        case http::kHttpTooLarge:
            return kPostTooLarge;
        case http::kHttpTruncated:
            return kPostTruncated;
        default:
            return kPostStatusFailed;  // no readable status: never taken for success
    }
    // Any status but 200, including other 2xx codes, counts as a failure and leaves reply empty.
    if (response.status != 200) return kPostStatusFailed;
    reply = std::move(response.body);
    return kPostOk;
}

// ---------------------------------------------------------------- service

DataService* DataService::GetInstance() {
    // call_once creates the object once even when several threads make the first call together.
    // The object then lives until holder_ is destroyed.
    static std::once_flag once;
    std::call_once(once, [] { holder_.service = new DataService(); });
    return holder_.service;
}

// Calls already running keep working on the copy Snapshot gave them, so replacing the session does
// not affect them.
void DataService::SetSession(std::unique_ptr<DataServiceSession> session) {
    std::lock_guard<std::mutex> guard(lock_);
    session_ = std::move(session);
}

bool DataService::HasSession() const {
    std::lock_guard<std::mutex> guard(lock_);
    return session_ != nullptr;
}

void DataService::SetOwner(const std::u16string& owner) {
    std::lock_guard<std::mutex> guard(lock_);
    owner_ = owner;
}

std::u16string DataService::GetLastError() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastError_;
}

int DataService::GetLastResult() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastResult_;
}

// Copies the whole session so the network step runs on the copy. The copy's lastError never
// reaches session_. Without a session the result is recorded here (-1 with the given text),
// because callers return -1 without calling Finish.
bool DataService::Snapshot(DataServiceSession& session, std::u16string& owner,
                           const char16_t* noSessionText) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!session_) {
        lastError_ = noSessionText;
        lastResult_ = -1;
        return false;
    }
    session = *session_;
    owner = owner_;
    return true;
}

// A zero result always clears lastError_, whatever error text is passed.
int DataService::Finish(int result, const std::u16string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    lastResult_ = result;
    lastError_ = result == 0 ? std::u16string() : error;
    return result;
}

// Returns 0, a local negative code, an HttpPost code or the server's non-zero ret. reply is
// cleared first and filled only on success.
int DataService::FormCall(const char* method, const std::u16string& form, std::string& reply) {
    reply.clear();
    DataServiceSession session;
    std::u16string owner;
    if (!Snapshot(session, owner, u"请先登录！")) return -1;
    std::string body;
    WideStringToUtf8Into(form, body);
    std::u16string url;
    // The signature covers the UTF-8 body exactly as it is posted.
    if (!session.BuildSignedUrl(session.apiPath, method, body, url)) return Finish(-1, u"网络异常");
    std::string raw;
    const int rc = session.Post(url, kFormHeader, body, raw);
    if (rc != 0) return Finish(rc, u"网络异常");

    // The server's word decides: "ret" must be the integer 0 (and "msg", when present, a text).
    Json::Value root;
    if (!ParseJson(raw, root) || !root.isObject() || !root.isMember("ret") || !root["ret"].isInt() ||
        (root.isMember("msg") && !root["msg"].isString()))
        return Finish(-22, u"JSON格式不正确！");
    const int ret = root["ret"].asInt();
    if (ret != 0) {
        // A reply such as {"ret":5} without msg gives result 5 with 请求失败！.
        std::u16string msg = root.isMember("msg") ? Utf8StringToWide(root["msg"].asString()) : u"";
        return Finish(ret, msg.empty() ? u"请求失败！" : msg);
    }
    reply = std::move(raw);
    return Finish(0, u"");
}

int DataService::GetDataFields(std::string& reply) { return FormCall("GetDataFields", u"", reply); }

int DataService::GetServiceList(std::string& reply) { return FormCall("GetServiceList", u"", reply); }

// owner_ is copied under the lock. An encoding failure returns -24 without any network call.
int DataService::GetFlows(std::string& reply) {
    std::u16string owner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner = owner_;
    }
    std::u16string o;
    if (!Encode(owner, o)) return Finish(-24, u"参数编码失败！");
    return FormCall("GetFlows", u"FOwner=" + o, reply);
}

int DataService::DeleteFlow(const std::u16string& id, std::string& reply) {
    std::u16string owner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner = owner_;
    }
    std::u16string i, o;
    if (!Encode(id, i) || !Encode(owner, o)) return Finish(-24, u"参数编码失败！");
    return FormCall("DeleteFlow", u"FID=" + i + u"&FOwner=" + o, reply);
}

int DataService::SaveFlow(const std::u16string& id, const std::u16string& name, const std::u16string& prefix,
                          const std::u16string& dateFormat, int dateOffset, int dateOffsetType,
                          const std::u16string& infix, int index, int indexMin, int indexMax, int indexStep,
                          int indexLength, int indexType, const std::u16string& suffix, std::string& reply) {
    std::u16string owner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner = owner_;
    }
    // e[k] holds the encoding of *texts[k], so the form below must use that same order: e[4] is
    // infix and e[6] the owner. Integers are written with Decimal and need no encoding.
    std::u16string e[7];
    const std::u16string* texts[7] = {&id, &name, &prefix, &dateFormat, &infix, &suffix, &owner};
    for (int k = 0; k < 7; ++k)
        if (!Encode(*texts[k], e[k])) return Finish(-24, u"参数编码失败！");
    const std::u16string form = u"FID=" + e[0] + u"&FName=" + e[1] + u"&FPrefix=" + e[2] + u"&FDateFormat=" +
                                e[3] + u"&FDateOffset=" + Decimal(dateOffset) + u"&FDateOffsetType=" +
                                Decimal(dateOffsetType) + u"&FInfix=" + e[4] + u"&FIndex=" + Decimal(index) +
                                u"&FIndexMin=" + Decimal(indexMin) + u"&FIndexMax=" + Decimal(indexMax) +
                                u"&FIndexStep=" + Decimal(indexStep) + u"&FIndexLength=" +
                                Decimal(indexLength) + u"&FIndexType=" + Decimal(indexType) + u"&FSuffix=" +
                                e[5] + u"&FOwner=" + e[6];
    return FormCall("SaveFlow", form, reply);
}

namespace {

// A boundary that the data does not contain (the data's bytes are sent unchanged).
std::string MakeBoundary(const std::string& data) {
    // The tick count varies the boundary between calls. While data contains it, random tokens are
    // appended until it no longer does, or until MakeRandomToken fails.
    std::string boundary = "----------ot6Ka4Y3Fe8pG8TG2Cz9jj3xb4nm3" +
                           std::to_string(static_cast<unsigned long>(win::GetTickCount()));
    std::string extra;
    while (data.find(boundary) != std::string::npos && MakeRandomToken(extra)) boundary += extra;
    return boundary;
}

}  // namespace

// Unlike FormCall, a network failure reports the session's HttpPost message, and the reply must
// carry both ret and msg. data is left untouched on any failure.
int DataService::PrintCall(const char* method, const std::string& body, const std::string& header,
                           std::u16string& data) {
    DataServiceSession session;
    std::u16string owner;
    if (!Snapshot(session, owner, u"打印失败：请先登录！")) return -1;
    std::u16string url;
    if (!session.BuildSignedUrl(session.apiPath, method, body, url))
        return Finish(-1, u"打印失败：网络异常！");
    std::string raw;
    const int rc = session.Post(url, header, body, raw);
    if (rc != 0) return Finish(rc, session.lastError);
    Json::Value root;
    // An unparsable reply (-21) is reported apart from well-formed JSON of the wrong shape (-22).
    if (!ParseJson(raw, root)) return Finish(-21, u"打印失败：JSON解析失败！");
    if (!root.isObject() || !root.isMember("ret") || !root.isMember("msg") || !root["ret"].isInt() ||
        !root["msg"].isString())
        return Finish(-22, u"打印失败：JSON格式不正确！");
    const int ret = root["ret"].asInt();
    if (ret != 0) return Finish(ret, Utf8StringToWide(root["msg"].asString()));
    // A missing data member fails with -23 even though ret was 0.
    if (!root.isMember("data")) return Finish(-23, u"打印失败：响应格式不正确！");
    data = Utf8StringToWide(StyledJsonText(root["data"]));
    {
        std::lock_guard<std::mutex> guard(lock_);
        // This writes to the live session_, not to the copy used for the request.
        if (session_) session_->lastError = u"打印成功";
    }
    return Finish(0, u"");
}

int DataService::PrintLabel(const std::u16string& labelId, int count, const std::u16string& primaryKey,
                            bool uniqueKey, const std::string& flowData, const std::string& printData,
                            std::u16string& data) {
    std::u16string owner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner = owner_;
    }
    // The boundary is checked against both payloads, since both are sent inside the body. flowData
    // is added only when non-empty.
    http::MultipartBody parts(MakeBoundary(printData + flowData));
    parts.AddField("FLabelID", WideStringToUtf8(labelId));
    parts.AddField("FPrintCount", std::to_string(count));
    parts.AddField("FOwner", WideStringToUtf8(owner));
    parts.AddField("FPrimaryKey", WideStringToUtf8(primaryKey));
    parts.AddField("FUniqueKey", uniqueKey ? "1" : "0");
    if (!flowData.empty()) parts.AddField("FFlowDataSource", flowData);
    parts.AddFile("FPrintData", "C:\\1.json", "application/octet-stream", printData);
    const std::string header = parts.ContentTypeHeader();
    return PrintCall("PrintLabel", parts.Finish(), header, data);
}

int DataService::PrintToService(const std::u16string& labelId, const std::u16string& serviceId,
                                const std::u16string& printerName, int count, const std::string& printData,
                                std::u16string& data) {
    std::u16string owner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner = owner_;
    }
    // Only printData is checked against the boundary here. Print default and unique key are sent
    // as fixed values.
    http::MultipartBody parts(MakeBoundary(printData));
    parts.AddField("FLabelID", WideStringToUtf8(labelId));
    parts.AddField("FServiceID", WideStringToUtf8(serviceId));
    parts.AddField("FPrinterName", WideStringToUtf8(printerName));
    parts.AddField("FPrintCount", std::to_string(count));
    parts.AddField("FOwner", WideStringToUtf8(owner));
    parts.AddField("FPrintDefault", "1");
    parts.AddField("FUniqueKey", "0");
    parts.AddFile("FPrintData", "C:\\1.json", "application/octet-stream", printData);
    const std::string header = parts.ContentTypeHeader();
    return PrintCall("PrintToService", parts.Finish(), header, data);
}

// out is cleared first, so callers get an empty text on false. ReadDataFieldReply relies on this
// for a missing FDesc.
bool GetJsonStringMember(const Json::Value& value, const char* name, std::u16string& out) {
    out.clear();
    if (!value.isObject() || !value.isMember(name) || !value[name].isString()) return false;
    out = Utf8StringToWide(value[name].asString());
    return true;
}

}  // namespace tarnok
