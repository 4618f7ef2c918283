#pragma once
// The printers a label's size and resolution can be imported from, behind a
// narrow interface: the spooler (CUPS) in the program, a fake in tests.
// Printers are only read: nothing here needs administrator rights.

#include <memory>
#include <string>
#include <vector>

namespace editors {

struct PrinterParams {
    bool hasSize = false;
    int width = 0;   // 0.01 mm
    int height = 0;  // 0.01 mm
    bool hasDpi = false;
    int dpi = 0;
};

class PrinterInfoSource {
public:
    virtual ~PrinterInfoSource() = default;
    // Local and connected printers in the spooler's order; false when the
    // spooler cannot be asked.
    virtual bool ListPrinters(std::vector<std::u16string>& names) = 0;
    // The printer's default page size and resolution; false when the printer
    // cannot be read at all.
    virtual bool ReadParams(const std::u16string& name, PrinterParams& out) = 0;
};

// Over the CUPS spooler; server "host:port", or empty for the system's default.
std::unique_ptr<PrinterInfoSource> CreateSpoolerPrinterInfo(const std::string& server = std::string());

}  // namespace editors
