#include "printer/Ports.h"

#include <algorithm>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/ports/UsbPrinters.h"
#include "platform/spool/Spooler.h"

namespace tarnok {

namespace {

spool::Spooler& SpoolerOf(const TransportEnv& env) {
    return env.spooler ? *env.spooler : spool::DefaultSpooler();
}

}  // namespace

bool PortDeviceList::EnumUsbDevices(const TransportEnv& env) {
    entries.clear();
    std::vector<ports::UsbPrinterInfo> current, legacy;
    if (!ports::ListUsbPrinters(env.usbClassDir, env.usbDeviceDir, current)) return false;
    bool legacyOk = ports::ListUsbPrinters(env.usbLegacyClassDir, env.usbDeviceDir, legacy);
    for (const auto& d : current)
        entries.emplace_back(Utf8StringToWide(d.devicePath), Utf8StringToWide(d.description));
    for (const auto& d : legacy) {
        bool listed = std::any_of(current.begin(), current.end(), [&](const ports::UsbPrinterInfo& c) {
            return c.devicePath == d.devicePath;
        });
        if (!listed) entries.emplace_back(Utf8StringToWide(d.devicePath), Utf8StringToWide(d.description));
    }
    return legacyOk;
}

bool PortDeviceList::EnumPrinters(const TransportEnv& env) {
    entries.clear();
    std::vector<spool::PrinterInfo> printers;
    SpoolerOf(env).ListPrinters(printers);
    for (const spool::PrinterInfo& p : printers)
        entries.emplace_back(Utf8StringToWide(p.name), Utf8StringToWide(p.deviceUri));
    return !entries.empty();
}

bool EnumPaperNames(const std::u16string& printerName, const std::u16string& portName,
                    std::list<std::u16string>& names, const TransportEnv& env) {
    std::vector<std::string> found;
    SpoolerOf(env).PaperNames(WideStringToUtf8(printerName), found);
    for (const std::string& n : found) names.push_back(Utf8StringToWide(n));
    return !names.empty();
}

}  // namespace tarnok
