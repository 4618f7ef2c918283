/*
 * Builds the cloud store's requests and reads its replies. LoadCloudSettings fills CloudSettings
 * from the settings file and makes the machine id once. The form-body and upload-record builders
 * turn those settings into request bodies. Each Run*Worker posts one body through http::Perform or
 * http::DownloadToFile and hands the outcome to its window with UiThreadQueue::Send, passing a
 * pointer to a local that lives only for that send. On the UI thread, ReadCloudReply turns the
 * reply bytes into a ReplyVerdict; the helpers in the unnamed namespace keep no state.
 */
#include "app/cloud/CloudStore.h"

#include <json/reader.h>
#include <json/value.h>

#include <exception>
#include <memory>

#include "core/TextHelpers.h"
#include "platform/win/System.h"
#include "printing/CIniFile.h"

namespace tarnok::cloud {

namespace {

constexpr const char16_t* kSection = u"CloudStore";

std::string Utf8(const std::u16string& s) { return WideStringToUtf8(s); }

// 16 bytes of the kernel's random source in the layout of a GUID text.
bool NewMachineId(std::string& out) {
    unsigned char b[16];
    // On failure `out` is left as it was, and the caller stores nothing.
    if (!win::RandomBytes(b, sizeof b)) return false;
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping: 32 hex digits plus 4
        // dashes, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        // High nibble first, upper case: the byte 0xA5 becomes "A5".
        out.push_back(kHex[b[i] >> 4]);
        out.push_back(kHex[b[i] & 0x0F]);
    }
    return true;
}

// The window gets a pointer to the caller's string. Send delivers during the call, so the string
// must outlive only this call.
void Show(framework::WindowId owner, const std::u16string& text) {
    framework::UiThreadQueue::Instance().Send(owner, kWorkerMessage, reinterpret_cast<uintptr_t>(&text), 0);
}

// Every store call is a POST carrying exactly one header line; the host name goes out as UTF-8.
http::HttpRequest MakeRequest(const CloudSettings& settings, const char* path, std::string header,
                              std::string body) {
    http::HttpRequest request;
    request.host = Utf8(settings.host);
    request.port = settings.port;
    request.method = "POST";
    request.pathAndQuery = path;
    request.headers.push_back(std::move(header));
    request.body = std::move(body);
    return request;
}

// Reals such as 0.0 or 12.5, strings and bools all count as non-integers here, so callers handle
// them separately.
bool IsJsonInteger(const Json::Value& v) { return v.type() == Json::intValue || v.type() == Json::uintValue; }

// Unsigned values print through asLargestUInt, so 18446744073709551615 stays exact; signed ones
// print through asLargestInt, so -3 gives "-3".
std::u16string JsonIntegerText(const Json::Value& v) {
    return Utf8StringToWide(v.type() == Json::uintValue ? std::to_string(v.asLargestUInt())
                                                        : std::to_string(v.asLargestInt()));
}

// Clears `out` first, so a missing or malformed list yields no labels rather than stale ones.
// Items that are not objects, or whose FID or FName is not a string, are skipped one by one; the
// rest keep their order.
void ReadLabels(const Json::Value& data, std::vector<CBackupInfo>& out) {
    out.clear();
    if (!data.isObject()) return;  // null data: an empty list
    const Json::Value& labels = data["Labels"];
    if (!labels.isArray()) return;
    for (const Json::Value& item : labels) {
        if (!item.isObject() || !item["FID"].isString() || !item["FName"].isString()) continue;
        CBackupInfo info;
        info.FID = Utf8StringToWide(item["FID"].asString());
        info.FName = Utf8StringToWide(item["FName"].asString());
        const Json::Value& size = item["FSize"];
        // FSize: an integer becomes its decimal text, true/false become "1"/"0", and anything else
        // (12.5, missing) becomes "--".
        if (IsJsonInteger(size))
            info.FSize = JsonIntegerText(size);
        else if (size.isBool())
            info.FSize = size.asBool() ? u"1" : u"0";
        else
            info.FSize = u"--";
        const Json::Value& time = item["FUploadTime"];
        // A time that is not a string, such as 5, becomes "--".
        info.FUploadTime = time.isString() ? Utf8StringToWide(time.asString()) : u"--";
        out.push_back(std::move(info));
    }
}

}  // namespace

// Only the HTTP version is changed from the HttpOptions defaults.
http::HttpOptions CloudSettings::DefaultTransport() {
    http::HttpOptions o;
    o.version = http::HttpVersion::Http1_0;
    return o;
}

bool LoadCloudSettings(CIniFile& ini, CloudSettings& out) {
    // Starting from a default CloudSettings means keys absent from the file keep their defaults
    // and nothing from an earlier load survives.
    out = CloudSettings{};
    std::u16string text;
    if (ini.GetString(kSection, u"Host", text) > 0) out.host = text;
    // GetInt falls back to the default port. Values outside 1..65535, such as 0 or 70000, are
    // ignored and the default stays.
    const int port = ini.GetInt(kSection, u"Port", out.port);
    if (port > 0 && port < 65536) out.port = static_cast<uint16_t>(port);
    if (ini.GetString(kSection, u"CAFile", text) > 0) out.transport.caFile = Utf8(text);
    // A stored id ends the load at once; no folder is made and nothing is written.
    if (ini.GetString(kSection, u"MachineId", text) > 0) {
        out.machineId = Utf8(text);
        return true;
    }
    // A fresh data root may not exist yet; the settings file is made in it.
    const std::u16string& path = ini.GetPath();
    const size_t slash = path.rfind(u'/');
    // The folder is the text before the last '/': ".../new/root/tarnok.ini" gives ".../new/root".
    // When the path has no slash, or its only slash is at position 0, no folder is made.
    if (slash != std::u16string::npos && slash > 0) CreateDirectoryPath(path.substr(0, slash).c_str());
    std::string id;
    // If the random source or the write fails, machineId stays empty and false is returned.
    if (!NewMachineId(id) || !ini.WriteString(kSection, u"MachineId", Utf8StringToWide(id))) return false;
    // Only an id that reads back is used: the store knows the labels by it.
    if (ini.GetString(kSection, u"MachineId", text) == 0 || Utf8(text) != id) return false;
    out.machineId = id;
    return true;
}

// Both values are form-encoded, so an '&' or '=' inside them cannot start a new field.
std::string ListFormBody(const CloudSettings& settings) {
    return "MachineId=" + http::FormValueEncode(settings.machineId) +
           "&ProductType=" + http::FormValueEncode(settings.productType);
}

std::string LabelFormBody(const CloudSettings& settings, const std::u16string& labelId) {
    // The label id comes from the store's listing and goes back encoded: "a&b=c 中" becomes
    // "a%26b%3Dc%20%E4%B8%AD".
    return ListFormBody(settings) + "&LabelId=" + http::FormValueEncode(Utf8(labelId));
}

std::string UploadBoundary(uint32_t tickMs, const std::string& content) {
    // The tick is cast to int32_t first, so 0xFFFFFFFE is written as "-2".
    std::string boundary = kBoundaryStem + std::to_string(static_cast<int32_t>(tickMs));
    std::string extra;
    while (content.find(boundary) != std::string::npos && MakeRandomToken(extra)) boundary += extra;
    return boundary;
}

WebCallRecord MakeUploadRecord(const CloudSettings& settings, framework::WindowId replyTo, uint32_t tickMs,
                               const std::u16string& labelId, const std::u16string& labelName,
                               const std::vector<uint8_t>& labelBytes) {
    const std::string id = Utf8(labelId), name = Utf8(labelName);
    const std::string bytes(labelBytes.begin(), labelBytes.end());
    // The boundary is checked against all field values and the file bytes together, so it cannot
    // appear inside any of the parts.
    http::MultipartBody body(UploadBoundary(tickMs, settings.machineId + id + name + bytes));
    body.AddField("MachineId", settings.machineId);
    body.AddField("LabelId", id);
    body.AddField("LabelName", name);
    body.AddField("ProductType", settings.productType);
    // The file name sent is fixed; only the bytes vary.
    body.AddFile("File", "C:\\1.vmq", "application/octet-stream", bytes);
    WebCallRecord record;
    // The reply window's id travels in `code` so the worker can address it. `text` carries the
    // Content-Type header line, and `bytes` the finished body.
    record.code = static_cast<int>(replyTo);
    record.text = Utf8StringToWide(body.ContentTypeHeader());
    record.bytes = body.Finish();
    return record;
}

std::u16string SanitiseCacheName(const std::u16string& name) {
    std::u16string out;
    for (char16_t c : name) {
        const bool bad = c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' ||
                         c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        out.push_back(bad ? u'_' : c);
    }
    const size_t first = out.find_first_not_of(u". ");
    // Leading dots and spaces are then dropped: ".._.._etc_passwd" becomes "_.._etc_passwd", and a
    // name made only of dots and spaces becomes empty.
    out = first == std::u16string::npos ? std::u16string() : out.substr(first);
    // The limit counts UTF-16 units, so 100 CJK characters become 80.
    if (out.size() > 80) {
        out.resize(80);
        // Never cut a surrogate pair in half.
        if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    }
    while (!out.empty() && (out.back() == u' ' || out.back() == u'.')) out.pop_back();
    return out;
}

// Falls back from name to id to a fixed name, so the file part is never empty. "../x" gives
// "<filesFolder>/SrvLabels/_x.vmq".
std::u16string CacheFilePath(const std::u16string& filesFolder, const CBackupInfo& info) {
    std::u16string name = SanitiseCacheName(info.FName);
    if (name.empty()) name = SanitiseCacheName(info.FID);
    if (name.empty()) name = u"cloud-label";
    return filesFolder + u"/SrvLabels/" + name + u".vmq";
}

// The response lives on this worker's stack, so the pointer sent is valid only while Send runs.
// Transport errors, then statuses other than 200, are reported first; a 200 body is passed on
// unread and judged later by ReadCloudReply on the UI thread.
void RunFormWorker(const CloudSettings& settings, const CloudRequest& request, const char* path,
                   unsigned replyMessage) {
    http::HttpResponse response;
    const int rc =
        http::Perform(MakeRequest(settings, path, kFormHeader, request.body), settings.transport, response);
    if (rc != http::kHttpOk) return Show(request.owner, kListNetworkError);
    if (response.status != 200) return Show(request.owner, kServerError);
    framework::UiThreadQueue::Instance().Send(request.owner, replyMessage,
                                              reinterpret_cast<uintptr_t>(&response.body), 0);
}

void RunDownloadWorker(const CloudSettings& settings, const CloudRequest& request) {
    http::HttpResponse response;
    const int rc = http::DownloadToFile(MakeRequest(settings, kDownloadPath, kFormHeader, request.body),
                                        settings.transport, Utf8(request.path), response);
    // A failed cache file is tested before the other codes so that it gets its own message.
    if (rc == http::kHttpFileFailed) return Show(request.owner, kCacheFileFailed);
    if (rc != http::kHttpOk) return Show(request.owner, kDownloadNetworkError);
    // The text shown is the fixed prefix followed by the body the store sent with its status.
    if (response.status != 200) return Show(request.owner, kDownloadFailed + Utf8StringToWide(response.body));
    // The window receives a pointer to this local copy, valid only during the send.
    const std::u16string path = request.path;
    framework::UiThreadQueue::Instance().Send(request.owner, kDownloaded, reinterpret_cast<uintptr_t>(&path),
                                              0);
}

void RunUploadWorker(const CloudSettings& settings, const WebCallRecord& record) {
    // The owner id comes back from `code`, where MakeUploadRecord put it, and the header line in
    // `text` is turned back into UTF-8.
    const auto owner = static_cast<framework::WindowId>(record.code);
    http::HttpResponse response;
    const int rc = http::Perform(MakeRequest(settings, kUploadPath, Utf8(record.text), record.bytes),
                                 settings.transport, response);
    if (rc != http::kHttpOk) return Show(owner, kUploadNetworkError);
    if (response.status != 200) return Show(owner, kServerError);
    framework::UiThreadQueue::Instance().Send(owner, kUploadReply,
                                              reinterpret_cast<uintptr_t>(&response.body), 0);
}

ReplyVerdict ReadCloudReply(ReplyKind kind, const std::string& bytes) {
    // Both tables are indexed by the ReplyKind value (List 0, Delete 1, Upload 2), so their order
    // must follow the enum.
    static const char16_t* const kParse[] = {u"获取云端标签列表失败：JSON解析出错！",
                                             u"删除云端标签失败：JSON解析出错！",
                                             u"标签同步云端失败：JSON解析出错！"};
    static const char16_t* const kShape[] = {u"获取云端标签列表失败：响应格式不正确！",
                                             u"删除云端标签失败：响应格式不正确！",
                                             u"标签同步云端失败：响应格式不正确！"};
    const int k = static_cast<int>(kind);
    ReplyVerdict verdict;
    // Any std::exception thrown while reading resets the verdict to its defaults and reports the
    // fixed exception text instead.
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) {
            verdict.message = kParse[k];
            return verdict;
        }
        // "ret" must be an integer as sent: the text "0" or the number 0.0 is no answer.
        if (!root.isObject() || !root.isMember("ret") || !IsJsonInteger(root["ret"]) ||
            !root.isMember("msg") || !root["msg"].isString()) {
            verdict.message = kShape[k];
            return verdict;
        }
        const Json::Value& ret = root["ret"];
        // Zero is tested in the value's own type, so both the signed and the unsigned integer 0
        // count as success.
        const bool zero = ret.type() == Json::uintValue ? ret.asLargestUInt() == 0 : ret.asLargestInt() == 0;
        if (!zero) {
            // A nonzero ret shows the store's own msg text, as with ret 12.
            verdict.message = Utf8StringToWide(root["msg"].asString());
            return verdict;
        }
        verdict.success = true;
        // Upload never refills. For list and delete, data that is an object or null replaces the
        // list, and null empties it. Data of another type, such as [], or no data at all, keeps
        // the list as it was.
        if (kind != ReplyKind::Upload && root.isMember("data") &&
            (root["data"].isObject() || root["data"].isNull())) {
            verdict.refill = true;
            ReadLabels(root["data"], verdict.labels);
        }
    } catch (const std::exception&) {
        // Drops labels and flags already set before the throw.
        verdict = ReplyVerdict{};
        verdict.message = kJsonException;
    }
    return verdict;
}

}  // namespace tarnok::cloud
