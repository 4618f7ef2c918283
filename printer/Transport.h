#pragma once
// The transports that carry one finished print job to a printer: a file, a
// parallel port, a serial port, a USB printer node and a TCP print peer. Each
// takes the encoded bytes and reports through the caller's error-code and
// message slots (the print context passes its own), returning the code:
// 0 and "打印成功！" on success, a negative code and its message otherwise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ports/Sys.h"

namespace spool {
class Spooler;
}

namespace tarnok {

// The caller's result slots.
struct TransportStatus {
    int& errorCode;
    std::u16string& message;
    int Set(int code, std::u16string text) {
        errorCode = code;
        message = std::move(text);
        return code;
    }
};

// Where the transports reach the outside world, and how long they wait. The
// defaults are the real system; tests point the pieces elsewhere.
struct TransportEnv {
    ports::Sys* sys = nullptr;          // null: the real system calls
    spool::Spooler* spooler = nullptr;  // null: the system's CUPS
    int connectTimeoutMs = 5000;        // TCP connect
    int sendTimeoutMs = 30000;          // TCP send, without progress
    int replyTimeoutMs = 60000;         // TCP reply, whole
    int deviceTimeoutMs = 60000;        // LPT, COM, USB writes, without progress
    std::string tempFolder;             // empty: $TMPDIR, else /tmp
    // Names the add-in's temporary picture; empty: a new GUID in tempFolder.
    std::function<std::string(const std::string& folder)> makeTempPath;
    // USB printer nodes: sysfs classes listed in order, and their device folder.
    std::string usbClassDir = "/sys/class/usbmisc";
    std::string usbLegacyClassDir = "/sys/class/usb";
    std::string usbDeviceDir = "/dev/usb";
    // Where the port names LPTn and COMn find their nodes lp(n-1) and ttyS(n-1).
    std::string deviceDir = "/dev";
};

// Result codes and the texts that go with them.
namespace transport {
inline constexpr int kOk = 0;
inline constexpr int kFileOpen = -62;
inline constexpr int kFileWrite = -63;
inline constexpr int kPortOpen = -72;
inline constexpr int kLptWrite = -73;
inline constexpr int kComBaudRate = -73;
inline constexpr int kComSettings = -74;
inline constexpr int kComWrite = -75;
inline constexpr int kTcpAddress = -84;
inline constexpr int kTcpConnect = -85;
inline constexpr int kTcpSendHeader = -86;
inline constexpr int kTcpSendData = -87;
inline constexpr int kTcpReply = -88;
inline constexpr int kUsbOpen = -92;
inline constexpr int kUsbWrite = -93;

inline constexpr char16_t kSuccess[] = u"打印成功！";
}  // namespace transport

// Creates or truncates path and writes every byte; write, flush and close are
// all checked (-62 cannot open, -63 cannot write).
int WriteToFile(const void* data, size_t size, const std::string& path, TransportStatus status,
                const TransportEnv& env = {});

// The node of a port name: "LPT1" is deviceDir/lp0 and "COM1" deviceDir/ttyS0 (letters in
// either case); any other name is taken as the path itself.
std::string PortDevicePath(const std::string& portName, const TransportEnv& env = {});

// An existing parallel-port node (/dev/lp0, or by name "LPT1"), held exclusively.
int WriteToLpt(const void* data, size_t size, const std::string& portName, TransportStatus status,
               const TransportEnv& env = {});

// An existing serial port (/dev/ttyS0, /dev/ttyUSB0, or by name "COM1"). Baud rate one of 1200,
// 2400, 4800, 9600, 14400, 19200, 38400; byte size 5..8; parity 0 none, 1 odd,
// 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a half (5-bit bytes
// only), 2 two. The settings are applied and read back before any byte is
// written. A device without line settings (a FIFO) is written as it is.
int WriteToCom(const void* data, size_t size, const std::string& portName, int baudRate, int byteSize,
               int parity, int stopBits, TransportStatus status, const TransportEnv& env = {});

// An existing USB printer node (/dev/usb/lp0); never creates a file.
int WriteToUsb(const void* data, size_t size, const std::string& devicePath, TransportStatus status,
               const TransportEnv& env = {});

// The TCP print peer: an 8-byte header (0x1B, 0, 10000 as u16 LE, the job
// length as u32 LE), the job, then a 104-byte reply (i32 LE result code, then a
// UTF-8 message NUL-terminated within 100 bytes). The peer's code and message
// become the result. Address: an IPv4 literal; every step has a timeout.
int SendTcpJob(const void* data, size_t size, const std::string& address, int port, TransportStatus status,
               const TransportEnv& env = {});

}  // namespace tarnok
