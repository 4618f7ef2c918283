#pragma once
// The cloud label store's protocol: where the store is, the per-installation
// identifier, the request bodies, the four workers and the reading of the
// store's replies. Every request is one HTTPS POST (HTTP/1.0, certificate and
// host checked) on a worker thread behind the wait dialog; a worker reaches its
// window only through the UI-thread queue: it sends the reply (or, for a
// download, the path of the saved file) and, on failure, the text to show,
// which the window shows on the user-interface thread.

#include <cstdint>
#include <string>
#include <vector>

#include "data/entry/DataService.h"  // WebCallRecord
#include "platform/framework/UiThreadQueue.h"
#include "platform/http/HttpClient.h"

namespace tarnok {
class CIniFile;
}  // namespace tarnok

namespace tarnok::cloud {

// Reply messages of the workers (wParam points to the data, alive only during the send; lParam 0).
inline constexpr unsigned kWmUser = 0x400;
inline constexpr unsigned kListReply = kWmUser + 103;    // std::string: reply bytes
inline constexpr unsigned kDeleteReply = kWmUser + 107;  // std::string: reply bytes
inline constexpr unsigned kUploadReply = kWmUser + 109;  // std::string: reply bytes
inline constexpr unsigned kDownloaded = kWmUser + 131;   // std::u16string: path of the saved file
// A worker's failure text (std::u16string) for its window to show: workers touch no window.
inline constexpr unsigned kWorkerMessage = kWmUser + 199;

inline constexpr const char* kListPath = "/GetStorageInfo.ashx";
inline constexpr const char* kDownloadPath = "/GetLabelFile.ashx";
inline constexpr const char* kDeletePath = "/RemoveLabel.ashx";
inline constexpr const char* kUploadPath = "/SaveLabel.ashx";
inline constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded";
inline constexpr const char* kBoundaryStem = "----------ot6Ka4Y3Fe8pG8TG2Cz9jj3xb4nm3";

// Texts.
inline constexpr const char16_t* kListWait = u"正在加载云端标签列表...";
inline constexpr const char16_t* kDownloadWait = u"正在下载标签...";
inline constexpr const char16_t* kDeleteWait = u"正在删除云端标签...";
inline constexpr const char16_t* kUploadWait = u"正在同步云端...";
inline constexpr const char16_t* kServerError = u"操作失败：服务器内部错误！";
inline constexpr const char16_t* kListNetworkError = u"获取云端标签列表失败：网络故障！";
inline constexpr const char16_t* kDownloadNetworkError = u"获取标签文件失败：网络故障！";
inline constexpr const char16_t* kUploadNetworkError = u"操作失败：网络故障！";
inline constexpr const char16_t* kDownloadFailed = u"获取标签文件失败：";
inline constexpr const char16_t* kCacheFileFailed = u"获取标签文件失败：创建缓存文件出错！";
inline constexpr const char16_t* kJsonException = u"JSON解析异常！";

// Where the store is and who asks. Kept in the program's settings file, section "CloudStore".
struct CloudSettings {
    std::u16string host = u"cloud.tarnok.invalid";  // "Host"
    uint16_t port = 9843;                           // "Port"
    // "MachineId": 16 random bytes as GUID text, made once per installation. Empty: nothing is sent.
    std::string machineId;
    std::string productType = "QOVPro";
    // HTTPS with HTTP/1.0; "CAFile" names the CAs to trust instead of the system's.
    http::HttpOptions transport = DefaultTransport();

    static http::HttpOptions DefaultTransport();
};

// Reads the settings; a missing machine id is made and stored. False (machine id left empty) when
// no id could be made or stored: an id that changed on every start would lose the user's labels.
bool LoadCloudSettings(CIniFile& ini, CloudSettings& out);

// One stored label as listed.
struct CBackupInfo {
    std::u16string FID;
    std::u16string FName;
    std::u16string FSize;        // decimal, "--" when unknown
    std::u16string FUploadTime;  // as the store sends it, "--" when unknown
    bool operator==(const CBackupInfo&) const = default;
};

// A request of the cloud dialog: the window that takes the reply, the form body and, for a
// download, the file to write.
struct CloudRequest {
    framework::WindowId owner = 0;
    std::string body;
    std::u16string path;
};

// "MachineId=<id>&ProductType=QOVPro", each value percent-encoded.
std::string ListFormBody(const CloudSettings& settings);
// The list body followed by "&LabelId=<id>".
std::string LabelFormBody(const CloudSettings& settings, const std::u16string& labelId);

// The stem followed by the tick count as a signed decimal, lengthened when the content holds it.
std::string UploadBoundary(uint32_t tickMs, const std::string& content);
// The upload request: code = the window that takes the reply, text = the multipart header line,
// bytes = the body (MachineId, LabelId, LabelName, ProductType, then the label bytes as the file
// "C:\1.vmq").
WebCallRecord MakeUploadRecord(const CloudSettings& settings, framework::WindowId replyTo, uint32_t tickMs,
                               const std::u16string& labelId, const std::u16string& labelName,
                               const std::vector<uint8_t>& labelBytes);

// A store-supplied name as a file name of the cache folder: no path separators, control or
// reserved characters, no leading dots, at most 80 characters; "" when nothing is left.
std::u16string SanitiseCacheName(const std::u16string& name);
// <filesFolder>/SrvLabels/<name>.vmq from the label's name, else its id, else "cloud-label".
std::u16string CacheFilePath(const std::u16string& filesFolder, const CBackupInfo& info);

// ---- workers (worker thread). Each posts one request and sends its outcome to the owner.
// The list and delete workers (path kListPath or kDeletePath, reply kListReply or kDeleteReply).
void RunFormWorker(const CloudSettings& settings, const CloudRequest& request, const char* path,
                   unsigned replyMessage);
// Streams the label file into request.path (all or nothing), then sends kDownloaded.
void RunDownloadWorker(const CloudSettings& settings, const CloudRequest& request);
// Posts record.bytes with record.text as its header; sends kUploadReply to record.code.
void RunUploadWorker(const CloudSettings& settings, const WebCallRecord& record);

// ---- replies (user-interface thread)
enum class ReplyKind { List, Delete, Upload };

struct ReplyVerdict {
    bool success = false;  // "ret" was the integer 0
    bool refill = false;   // list and delete: the list is to become `labels`
    std::vector<CBackupInfo> labels;
    std::u16string message;  // shown unless success
};

ReplyVerdict ReadCloudReply(ReplyKind kind, const std::string& bytes);

}  // namespace tarnok::cloud
