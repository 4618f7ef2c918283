/*
 * Adapts a spooler created for a given server to the editor's PrinterInfoSource interface. Queue
 * names come from the spooler as UTF-8 and are converted to UTF-16 for the editor, and a name from
 * the editor is converted back before the lookup. The adapter owns its spooler for its whole
 * lifetime, and the factory at the end of the file is how other code creates one.
 */
#include "core/TextHelpers.h"
#include "editors/PrinterInfo.h"
#include "platform/spool/Spooler.h"

namespace editors {

namespace {

class SpoolerPrinterInfo : public PrinterInfoSource {
public:
    explicit SpoolerPrinterInfo(const std::string& server) : spooler_(spool::CreateCupsSpooler(server)) {}

    bool ListPrinters(std::vector<std::u16string>& names) override {
        std::vector<spool::PrinterInfo> printers;
        // If the spooler fails, false is returned and names is left untouched; on success the
        // names are appended, so anything already in the vector stays in front.
        if (!spooler_->ListPrinters(printers)) return false;
        for (const auto& p : printers) names.push_back(tarnok::Utf8StringToWide(p.name));
        return true;
    }

    bool ReadParams(const std::u16string& name, PrinterParams& out) override {
        std::string queue = tarnok::WideStringToUtf8(name);
        int error = 0;
        if (!spooler_->PrinterExists(queue, error)) return false;
        // out is reset only after the queue is known to exist, so a missing printer leaves the
        // caller's params as they were. hasSize and hasDpi stay false when the spooler has no
        // default, and a resolution of 0 or less is treated as no default.
        out = PrinterParams();
        spool::MediaSize media;
        if (spooler_->DefaultMedia(queue, media)) {
            out.hasSize = true;
            out.width = media.width;
            out.height = media.length;
        }
        int dpi = 0;
        if (spooler_->DefaultResolution(queue, dpi) && dpi > 0) {
            out.hasDpi = true;
            out.dpi = dpi;
        }
        return true;
    }

private:
    std::unique_ptr<spool::Spooler> spooler_;
};

}  // namespace

std::unique_ptr<PrinterInfoSource> CreateSpoolerPrinterInfo(const std::string& server) {
    return std::make_unique<SpoolerPrinterInfo>(server);
}

}  // namespace editors
