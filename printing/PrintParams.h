#pragma once
// Print sinks: outputs of a print run that are not printer command streams. The
// base can hand a record to the cloud print service and then to its own local
// output; ParamFile (FILE targets) collects page images for one PDF.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarnok {

// One rendered page: 24-bit RGB rows, or a JPEG of the page handed in as it is.
struct RenderedPage {
    int width = 0;   // dots
    int height = 0;  // dots
    size_t stride = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> jpeg;  // when not empty, used unchanged
};

// What the sinks need of a print context: a page rendered from a record (an array page renders
// its whole sheet), the label's dpi and the message of the last failure.
class PageRenderer {
public:
    virtual ~PageRenderer() = default;
    // 0 on success; otherwise a code with GetMessage() set.
    virtual int RenderPage(bool printDefaultValues, const std::string& recordJson, RenderedPage& out) = 0;
    virtual int GetDpi() const = 0;
    virtual std::u16string GetMessage() const = 0;
};

// The cloud print call of the web data service, as the sinks use it.
class CloudPrintService {
public:
    virtual ~CloudPrintService() = default;
    // 0 on success with the reply's data text; otherwise a code with GetLastError() set.
    virtual int PrintLabel(const std::u16string& labelId, int copies, const std::u16string& primaryKey,
                           int uniqueKey, const std::string& serialData, const std::string& recordJson,
                           std::string& replyData) = 0;
    virtual std::u16string GetLastError() const = 0;
};

// The web data service layer installs this at start-up; null until then.
void SetCloudPrintServiceProvider(std::function<CloudPrintService*()> provider);

struct CloudPrintStatus {
    int code = 0;
    std::string data;
    std::u16string message;
};

class PrintParams {
public:
    PrintParams(int printDefaultValues, int uniqueKey)
        : printDefaultValues_(printDefaultValues), uniqueKey_(uniqueKey) {}
    virtual ~PrintParams() = default;

    // 1 after the service printed the record and the local output took it; 0 with status.message.
    virtual int PrintToCloud(PageRenderer* context, const std::u16string& labelId,
                             const std::u16string& primaryKey, const char* serialData, int serialLength,
                             const char* recordJson, int recordLength, int copies, CloudPrintStatus& status);
    // The sink's own output of one record; the base has none and succeeds.
    virtual int OutputLocal(PageRenderer* context, const std::string& recordJson);
    // The message of the last failed OutputLocal: the context's unless the sink has its own.
    virtual std::u16string OutputMessage(PageRenderer* context) const;

    int CopiesFactor() const { return copiesFactor_; }
    int PrintDefaultValues() const { return printDefaultValues_; }
    int UniqueKey() const { return uniqueKey_; }

protected:
    int copiesFactor_ = 1;
    int printDefaultValues_;
    int uniqueKey_;
};

}  // namespace tarnok
