#pragma once
// The print spooler (CUPS) behind a narrow interface: the printers, a printer's
// paper names and default page, and one job of ready bytes (printer-language
// bytes sent raw, or a PDF of rendered pages). Tests hand the transports a fake.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace spool {

struct PrinterInfo {
    std::string name;       // queue name
    std::string deviceUri;  // where the queue sends its jobs (the "port")
};

// A page size in hundredths of a millimetre.
struct MediaSize {
    int width = 0;
    int length = 0;
};

// The step of a job that failed; the transports map each to its own code.
enum class JobStage {
    None,
    OpenPrinter,  // no such printer, or the spooler cannot be reached
    CreateJob,
    StartDocument,
    Write,
    FinishDocument,
    Incomplete,  // the spooler took fewer bytes than were given
};

struct JobResult {
    JobStage failedAt = JobStage::None;
    int spoolerError = 0;  // the spooler's own status code, 0 when none
    std::string detail;    // the spooler's own text, for diagnostics
    int jobId = 0;
    bool ok() const { return failedAt == JobStage::None; }
};

inline constexpr const char* kFormatRaw = "application/vnd.cups-raw";
inline constexpr const char* kFormatPdf = "application/pdf";

class Spooler {
public:
    virtual ~Spooler() = default;
    // Local and remote queues the spooler knows, in its order; false when the
    // spooler cannot be asked.
    virtual bool ListPrinters(std::vector<PrinterInfo>& out) = 0;
    virtual bool PrinterExists(const std::string& name, int& spoolerError) = 0;
    // The printer's paper names as the spooler shows them (appended).
    virtual bool PaperNames(const std::string& name, std::vector<std::string>& out) = 0;
    virtual bool DefaultMedia(const std::string& name, MediaSize& out) = 0;
    // The printer's default resolution in dots per inch (the vertical one when
    // they differ); false when the printer gives none.
    virtual bool DefaultResolution(const std::string& name, int& dpi) { return false; }
    // One job with one document; a failed job is cancelled, never left half sent.
    virtual JobResult SubmitJob(const std::string& printer, const std::string& title, const char* format,
                                const uint8_t* data, size_t size) = 0;
};

// The CUPS implementation; server is "host:port" or empty for the system's default.
std::unique_ptr<Spooler> CreateCupsSpooler(const std::string& server = std::string());
// The process's default spooler (CUPS at the default server).
Spooler& DefaultSpooler();

}  // namespace spool
