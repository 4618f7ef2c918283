#include "printing/PrintParams.h"

#include <mutex>

namespace tarnok {
namespace {

std::mutex gProviderMutex;
std::function<CloudPrintService*()> gProvider;

CloudPrintService* CurrentService() {
    std::lock_guard<std::mutex> g(gProviderMutex);
    return gProvider ? gProvider() : nullptr;
}

}  // namespace

void SetCloudPrintServiceProvider(std::function<CloudPrintService*()> provider) {
    std::lock_guard<std::mutex> g(gProviderMutex);
    gProvider = std::move(provider);
}

int PrintParams::OutputLocal(PageRenderer*, const std::string&) { return 0; }

std::u16string PrintParams::OutputMessage(PageRenderer* context) const {
    return context ? context->GetMessage() : std::u16string();
}

int PrintParams::PrintToCloud(PageRenderer* context, const std::u16string& labelId,
                              const std::u16string& primaryKey, const char* serialData, int serialLength,
                              const char* recordJson, int recordLength, int copies,
                              CloudPrintStatus& status) {
    try {
        CloudPrintService* service = CurrentService();
        if (!service) {
            status.message = u"数据接口实例创建失败！";
            return 0;
        }
        const std::string serial =
            serialData && serialLength > 0 ? std::string(serialData, serialLength) : "";
        const std::string record =
            recordJson && recordLength > 0 ? std::string(recordJson, recordLength) : "";
        status.data.clear();
        status.code = service->PrintLabel(labelId, copies * copiesFactor_, primaryKey, uniqueKey_, serial,
                                          record, status.data);
        if (status.code != 0) {
            status.message = service->GetLastError();
            return 0;
        }
        status.code = OutputLocal(context, record);
        if (status.code != 0) {
            status.message = OutputMessage(context);
            return 0;
        }
        status.message.clear();
        return 1;
    } catch (...) {
        status.message = u"网络异常！";
        return 0;
    }
}

}  // namespace tarnok
