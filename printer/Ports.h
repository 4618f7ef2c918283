#pragma once
// The choices the port editors offer: USB printer devices, installed printers
// and a printer's paper names.

#include <list>
#include <string>
#include <utility>

#include "printer/Transport.h"

namespace tarnok {

class PortDeviceList {
public:
    using Entry = std::pair<std::u16string, std::u16string>;  // (name, description)

    // Empties the list, then appends the USB printer nodes of the kernel's USB
    // printer class and, only when that pass succeeded, those of the older class
    // folder not already listed: (device path, "maker model" or empty). True when
    // both passes succeeded.
    bool EnumUsbDevices(const TransportEnv& env = {});

    // Empties the list, then appends (printer name, device URI) for every printer
    // the spooler knows, in its order; true when the list is not empty.
    bool EnumPrinters(const TransportEnv& env = {});

    std::list<Entry> entries;
};

// Appends the printer's paper names (the list is not emptied first); true when
// the list is not empty. portName is accepted for the callers' sake and unused.
bool EnumPaperNames(const std::u16string& printerName, const std::u16string& portName,
                    std::list<std::u16string>& names, const TransportEnv& env = {});

}  // namespace tarnok
