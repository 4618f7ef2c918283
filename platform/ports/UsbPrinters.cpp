#include "platform/ports/UsbPrinters.h"

#include <dirent.h>
#include <errno.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ports {

namespace {

std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return s.substr(b, e - b + 1);
}

// Small sysfs attributes only; a description never needs more.
std::string ReadAttribute(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return Trim(text);
}

std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

}  // namespace

std::string DescriptionFromDeviceId(const std::string& deviceId) {
    std::string maker, model;
    std::stringstream ss(deviceId);
    std::string field;
    while (std::getline(ss, field, ';')) {
        size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        std::string key = Trim(field.substr(0, colon));
        std::string value = Trim(field.substr(colon + 1));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        if ((key == "MFG" || key == "MANUFACTURER") && maker.empty()) maker = value;
        if ((key == "MDL" || key == "MODEL") && model.empty()) model = value;
    }
    return Join(maker, model);
}

bool ListUsbPrinters(const std::string& classDir, const std::string& devDir,
                     std::vector<UsbPrinterInfo>& out) {
    DIR* dir = opendir(classDir.c_str());
    if (!dir) return errno == ENOENT;
    std::vector<std::string> names;
    errno = 0;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 2 && name.compare(0, 2, "lp") == 0) names.push_back(name);
    }
    bool readOk = errno == 0;
    closedir(dir);
    if (!readOk) return false;
    // Numeric order: lp2 before lp10.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& name : names) {
        std::string node = classDir + "/" + name + "/device";
        UsbPrinterInfo info;
        info.devicePath = devDir + "/" + name;
        info.description = DescriptionFromDeviceId(ReadAttribute(node + "/ieee1284_id"));
        if (info.description.empty())
            info.description =
                Join(ReadAttribute(node + "/../manufacturer"), ReadAttribute(node + "/../product"));
        out.push_back(std::move(info));
    }
    return true;
}

}  // namespace ports
