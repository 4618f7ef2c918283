// USB printer enumeration over a sysfs tree laid out as the kernel lays it out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/ports/UsbPrinters.h"
#include "printer/Ports.h"

namespace tarnok {
namespace {

namespace fs = std::filesystem;

class UsbTree : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/usb-test-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        env_.usbClassDir = root_ + "/class/usbmisc";
        env_.usbLegacyClassDir = root_ + "/class/usb";
        env_.usbDeviceDir = "/dev/usb";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // classDir/lpN/device -> the interface folder inside the USB device folder,
    // which holds manufacturer and product.
    void AddPrinter(const std::string& classDir, const std::string& node, const std::string& deviceId,
                    const std::string& maker, const std::string& product) {
        std::string usbDevice = root_ + "/devices/" + node + "-dev";
        std::string iface = usbDevice + "/1-1:1.0";
        fs::create_directories(iface);
        if (!deviceId.empty()) std::ofstream(iface + "/ieee1284_id") << deviceId << "\n";
        if (!maker.empty()) std::ofstream(usbDevice + "/manufacturer") << maker << "\n";
        if (!product.empty()) std::ofstream(usbDevice + "/product") << product << "\n";
        fs::create_directories(classDir + "/" + node);
        fs::create_directory_symlink(iface, classDir + "/" + node + "/device");
    }
    std::string root_;
    TransportEnv env_;
};

TEST_F(UsbTree, ListsPrinterNodesWithTheirDescriptions) {
    AddPrinter(env_.usbClassDir, "lp10", "", "", "");
    AddPrinter(env_.usbClassDir, "lp2", "", "Acme", "LP 200");
    AddPrinter(env_.usbClassDir, "lp0", "MFG:Acme Labels;CMD:ZPL;MDL:ZT-410;CLS:PRINTER;", "x", "y");
    fs::create_directories(env_.usbClassDir + "/hiddev0");        // not a printer
    AddPrinter(env_.usbLegacyClassDir, "lp0", "", "dup", "dup");  // same node under the older class
    AddPrinter(env_.usbLegacyClassDir, "lp3", "MANUFACTURER:Old;MODEL:P1;", "", "");

    PortDeviceList list;
    list.entries.push_back({u"stale", u""});
    EXPECT_TRUE(list.EnumUsbDevices(env_));
    std::list<PortDeviceList::Entry> expect = {
        {u"/dev/usb/lp0", u"Acme Labels ZT-410"},
        {u"/dev/usb/lp2", u"Acme LP 200"},
        {u"/dev/usb/lp10", u""},
        {u"/dev/usb/lp3", u"Old P1"},
    };
    EXPECT_EQ(expect, list.entries);
}

TEST_F(UsbTree, MissingClassesMeanNoDevicesButAnUnreadableOneFails) {
    PortDeviceList list;
    EXPECT_TRUE(list.EnumUsbDevices(env_)) << "a machine without USB printers";
    EXPECT_TRUE(list.entries.empty());

    // The first class cannot be listed: nothing from the second either.
    AddPrinter(env_.usbLegacyClassDir, "lp1", "", "Old", "P1");
    fs::create_directories(root_ + "/class");
    std::ofstream(env_.usbClassDir) << "not a folder";
    EXPECT_FALSE(list.EnumUsbDevices(env_));
    EXPECT_TRUE(list.entries.empty());
}

}  // namespace
}  // namespace tarnok
