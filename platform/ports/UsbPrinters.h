#pragma once
// USB printer devices from sysfs: each node of the kernel's USB printer class
// (lp0, lp1, ...) with its device path and a description for the port editor.

#include <string>
#include <vector>

namespace ports {

struct UsbPrinterInfo {
    std::string devicePath;   // /dev/usb/lp0
    std::string description;  // "maker model", empty when sysfs says nothing
};

// Appends one entry per "lp*" node of classDir (e.g. /sys/class/usbmisc), in
// name order, with devDir as the folder of the device nodes. A missing classDir
// means no such devices (true); a classDir that cannot be read gives false.
bool ListUsbPrinters(const std::string& classDir, const std::string& devDir,
                     std::vector<UsbPrinterInfo>& out);

// "MFG:Acme;MDL:LP 200;" (an IEEE 1284 device id) -> "Acme LP 200".
std::string DescriptionFromDeviceId(const std::string& deviceId);

}  // namespace ports
