#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "platform/spool/Spooler.h"

namespace spool {

namespace {

// Points this thread's default spooler connection at the chosen server for
// one operation. The library's own job calls then build the queue's address the
// way its command-line tools do, whatever name the queue gives itself.
class ServerScope {
public:
    explicit ServerScope(const std::string& server) : set_(!server.empty()) {
        if (set_) cupsSetServer(server.c_str());
    }
    ~ServerScope() {
        if (set_) cupsSetServer(nullptr);
    }
    ServerScope(const ServerScope&) = delete;
    ServerScope& operator=(const ServerScope&) = delete;

private:
    bool set_;
};

struct DestFree {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

struct InfoFree {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoFree>;

class CupsSpooler : public Spooler {
public:
    explicit CupsSpooler(std::string server) : server_(std::move(server)) {}

    bool ListPrinters(std::vector<PrinterInfo>& out) override {
        ServerScope scope(server_);
        cups_dest_t* dests = nullptr;
        int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        if (n <= 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return false;
        for (int i = 0; i < n; ++i) {
            if (dests[i].instance) continue;  // instances share their queue's device
            PrinterInfo p;
            p.name = dests[i].name;
            const char* uri = cupsGetOption("device-uri", dests[i].num_options, dests[i].options);
            if (uri) p.deviceUri = uri;
            out.push_back(std::move(p));
        }
        cupsFreeDests(n, dests);
        return true;
    }

    bool PrinterExists(const std::string& name, int& spoolerError) override {
        spoolerError = 0;
        ServerScope scope(server_);
        DestPtr dest(Named(name));
        if (!dest) spoolerError = static_cast<int>(cupsLastError());
        return dest != nullptr;
    }

    bool PaperNames(const std::string& name, std::vector<std::string>& out) override {
        ServerScope scope(server_);
        DestPtr dest(Named(name));
        if (!dest) return false;
        InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (!info) return false;
        int count =
            cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            cups_size_t size{};
            if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest.get(), info.get(), i,
                                         CUPS_MEDIA_FLAGS_DEFAULT, &size))
                continue;
            const char* shown = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest.get(), info.get(),
                                                      CUPS_MEDIA_FLAGS_DEFAULT, &size);
            out.push_back(shown && *shown ? shown : size.media);
        }
        return true;
    }

    bool DefaultMedia(const std::string& name, MediaSize& out) override {
        ServerScope scope(server_);
        DestPtr dest(Named(name));
        if (!dest) return false;
        InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (!info) return false;
        // The printer's own default first: the library's default-media pick
        // prefers a borderless size when the queue's sizes have no margins,
        // which can be a different paper altogether.
        if (DefaultMediaCol(dest.get(), info.get(), out)) return true;
        cups_size_t size{};
        ipp_attribute_t* media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media");
        const char* mediaName = media ? ippGetString(media, 0, nullptr) : nullptr;
        bool found = mediaName && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest.get(), info.get(), mediaName,
                                                         CUPS_MEDIA_FLAGS_DEFAULT, &size);
        if (!found && !cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(),
                                               CUPS_MEDIA_FLAGS_DEFAULT, &size))
            return false;
        if (size.width <= 0 || size.length <= 0) return false;
        out.width = size.width;
        out.length = size.length;
        return true;
    }

    bool DefaultResolution(const std::string& name, int& dpi) override {
        ServerScope scope(server_);
        DestPtr dest(Named(name));
        if (!dest) return false;
        InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (!info) return false;
        ipp_attribute_t* attr =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
        if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION) return false;
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        int xres = ippGetResolution(attr, 0, &yres, &units);
        int res = yres > 0 ? yres : xres;
        if (res <= 0) return false;
        if (units == IPP_RES_PER_CM) res = (res * 254 + 50) / 100;
        dpi = res;
        return true;
    }

    JobResult SubmitJob(const std::string& printer, const std::string& title, const char* format,
                        const uint8_t* data, size_t size) override {
        JobResult r;
        ServerScope scope(server_);
        DestPtr dest(Named(printer));
        if (!dest) return Failed(r, JobStage::OpenPrinter);
        const char* queue = dest->name;
        int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, title.c_str(), 0, nullptr);
        if (jobId <= 0) return Failed(r, JobStage::CreateJob);
        r.jobId = jobId;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, jobId, title.c_str(), format, 1) !=
            HTTP_STATUS_CONTINUE) {
            Failed(r, JobStage::StartDocument);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, jobId, 0);
            return r;
        }
        // In slices, so that a large job reports a broken connection where it breaks.
        constexpr size_t kSlice = 64 * 1024;
        size_t sent = 0;
        while (sent < size) {
            size_t n = std::min(kSlice, size - sent);
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data + sent), n) !=
                HTTP_STATUS_CONTINUE)
                break;
            sent += n;
        }
        if (sent < size) {
            Failed(r, JobStage::Write);
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, jobId, 0);
            return r;
        }
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            Failed(r, JobStage::FinishDocument);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, jobId, 0);
            return r;
        }
        return r;
    }

private:
    static cups_dest_t* Named(const std::string& name) {
        if (name.empty()) return nullptr;  // an empty name would mean "the default printer"
        return cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    }

    // The size in the printer's default "media-col", when it gives one.
    static bool DefaultMediaCol(cups_dest_t* dest, cups_dinfo_t* info, MediaSize& out) {
        ipp_attribute_t* col = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col");
        if (!col || ippGetValueTag(col) != IPP_TAG_BEGIN_COLLECTION) return false;
        ipp_t* media = ippGetCollection(col, 0);
        ipp_attribute_t* size =
            media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
        ipp_t* dims = size ? ippGetCollection(size, 0) : nullptr;
        ipp_attribute_t* x = dims ? ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER) : nullptr;
        ipp_attribute_t* y = dims ? ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER) : nullptr;
        if (!x || !y || ippGetInteger(x, 0) <= 0 || ippGetInteger(y, 0) <= 0) return false;
        out.width = ippGetInteger(x, 0);
        out.length = ippGetInteger(y, 0);
        return true;
    }

    static JobResult& Failed(JobResult& r, JobStage stage) {
        r.failedAt = stage;
        r.spoolerError = static_cast<int>(cupsLastError());
        const char* text = cupsLastErrorString();
        r.detail = text ? text : "";
        return r;
    }

    std::string server_;
};

}  // namespace

std::unique_ptr<Spooler> CreateCupsSpooler(const std::string& server) {
    return std::make_unique<CupsSpooler>(server);
}

Spooler& DefaultSpooler() {
    static std::unique_ptr<Spooler> spooler = CreateCupsSpooler();
    return *spooler;
}

}  // namespace spool
