/*
 * Carries a finished job's bytes to a file, a port node or a TCP print peer, and records the
 * outcome in the caller's code and message slots through TransportStatus::Set, whose return value
 * every path passes back. The LPT and USB paths share WriteToDevice and differ only in their codes
 * and texts, while the COM path also sets the line first. LPTn and COMn names go through
 * PortDevicePath, and any other name is used as the path itself. SendTcpJob alone takes its code
 * and message from the peer's reply instead of the fixed tables.
 */
#include "printer/Transport.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/ports/Device.h"
#include "platform/ports/SerialPort.h"
#include "platform/ports/TcpClient.h"

namespace tarnok {

using namespace transport;

namespace {

// Opens an existing port node, writes every byte and closes it, each step
// checked; the codes are the caller's.
int WriteToDevice(const void* data, size_t size, const std::string& path, TransportStatus& status,
                  const TransportEnv& env, int openCode, const char16_t* openText, int writeCode,
                  const char16_t* writeText) {
    ports::Device device(env.sys);
    // Each step returns at its first failure, so a job that cannot open never reaches the write,
    // and the message always names the step that failed.
    if (!device.OpenExisting(path, true, true).ok()) return status.Set(openCode, openText);
    if (!device.WriteAll(data, size, env.deviceTimeoutMs).ok()) return status.Set(writeCode, writeText);
    // A failed close is reported with the write code, since buffered bytes may not have reached
    // the port.
    if (!device.Close().ok()) return status.Set(writeCode, writeText);
    return status.Set(kOk, kSuccess);
}

// Drops a multi-byte character cut off at the end of a fixed-size field.
size_t WholeUtf8Length(const char* text, size_t length) {
    // Walks back over at most three trailing continuation bytes (10xxxxxx) to find the last lead
    // byte.
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80 && length - start < 3)
        --start;
    if (start == 0) return length;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size_t have = length - (start - 1);
    // Example with length 100, a lead 0xE4 at index 98 and one continuation at 99: start is 99,
    // need is 3 and have is 2, so 98 is returned and the half character is dropped; a trailing
    // ASCII byte gives need 1 and the length unchanged.
    return need > have && need > 1 ? start - 1 : length;
}

void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The unsigned value is cast to signed, so a peer's negative result code survives.
int32_t GetLe32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

}  // namespace

std::string PortDevicePath(const std::string& portName, const TransportEnv& env) {
    // The settings name the fixed ports as the first system did; the nodes count from 0.
    auto numbered = [&portName](const char* prefix, int& number) {
        // Only a three-letter prefix followed by one to three digits qualifies; "LPT" alone or
        // "COM1234" falls through as a path.
        if (portName.size() < 4 || portName.size() > 6) return false;
        for (int i = 0; i < 3; ++i)
            if (std::toupper(static_cast<unsigned char>(portName[i])) != prefix[i]) return false;
        number = 0;
        for (size_t i = 3; i < portName.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(portName[i]))) return false;
            number = number * 10 + (portName[i] - '0');
        }
        // Zero is refused, so "COM0" is used as a literal path rather than mapping to ttyS-1.
        return number >= 1;
    };
    int n = 0;
    // Example: "com3" with deviceDir "/dev" gives "/dev/ttyS2".
    if (numbered("LPT", n)) return env.deviceDir + "/lp" + std::to_string(n - 1);
    if (numbered("COM", n)) return env.deviceDir + "/ttyS" + std::to_string(n - 1);
    return portName;
}

int WriteToFile(const void* data, size_t size, const std::string& path, TransportStatus status,
                const TransportEnv& env) {
    ports::Device file(env.sys);
    if (!file.CreateFile(path).ok()) return status.Set(kFileOpen, u"打印失败：无法写入文件！");
    // A full disk or a dropped network share must not pass for a printed job.
    constexpr char16_t kWriteFailed[] = u"打印失败：写入数据到文件失败！";
    if (!file.WriteAll(data, size, -1).ok()) return status.Set(kFileWrite, kWriteFailed);
    // Flushing before close surfaces a write error that the OS would otherwise hold until later.
    if (!file.Flush().ok()) return status.Set(kFileWrite, kWriteFailed);
    if (!file.Close().ok()) return status.Set(kFileWrite, kWriteFailed);
    return status.Set(kOk, kSuccess);
}

int WriteToLpt(const void* data, size_t size, const std::string& portName, TransportStatus status,
               const TransportEnv& env) {
    return WriteToDevice(data, size, PortDevicePath(portName, env), status, env, kPortOpen,
                         u"打印失败：无法打开LPT端口！", kLptWrite, u"打印失败：写入数据到LPT端口失败！");
}

int WriteToUsb(const void* data, size_t size, const std::string& devicePath, TransportStatus status,
               const TransportEnv& env) {
    return WriteToDevice(data, size, devicePath, status, env, kUsbOpen, u"打印失败：无法打开USB端口！",
                         kUsbWrite, u"打印失败：写入数据到USB端口失败！");
}

int WriteToCom(const void* data, size_t size, const std::string& portName, int baudRate, int byteSize,
               int parity, int stopBits, TransportStatus status, const TransportEnv& env) {
    ports::Device port(env.sys);
    if (!port.OpenExisting(PortDevicePath(portName, env), true, true).ok())
        return status.Set(kPortOpen, u"打印失败：无法打开COM端口！");
    // The port is already open here, so a bad baud rate returns with the node opened but not
    // configured.
    if (!ports::IsSupportedBaudRate(baudRate)) return status.Set(kComBaudRate, u"打印失败：波特率无效！");
    // A NotATerminal error is let through, so a FIFO or plain node is written without line
    // settings.
    ports::SerialResult line = ports::ConfigureSerial(port, {baudRate, byteSize, parity, stopBits});
    // A port that took other settings than asked would print garbage: refuse it.
    if (!line.ok() && line.error != ports::SerialError::NotATerminal)
        return status.Set(kComSettings, u"打印失败：串口参数设置失败！");
    constexpr char16_t kWriteFailed[] = u"打印失败：写入数据到COM端口失败！";
    if (!port.WriteAll(data, size, env.deviceTimeoutMs).ok()) return status.Set(kComWrite, kWriteFailed);
    if (!port.Close().ok()) return status.Set(kComWrite, kWriteFailed);
    return status.Set(kOk, kSuccess);
}

int SendTcpJob(const void* data, size_t size, const std::string& address, int port, TransportStatus status,
               const TransportEnv& env) {
    sockaddr_in endpoint{};
    if (!ports::ParseIPv4Endpoint(address, port, endpoint))
        return status.Set(kTcpAddress, u"IP地址格式不正确！");
    constexpr char16_t kSendFailed[] = u"打印数据传输失败！";
    // The header carries the length in 32 bits, so a larger job is refused before any connection
    // is made.
    if (size > UINT32_MAX) return status.Set(kTcpSendHeader, kSendFailed);

    ports::TcpClient client(env.sys);
    if (!client.Connect(address, port, env.connectTimeoutMs).ok())
        return status.Set(kTcpConnect, u"无法连接目标打印机！");

    // The header and the job leave in one send: a header on its own is a segment of its own that
    // the peer must wake for and acknowledge before the job follows.
    constexpr size_t kHeader = 8;
    // The vector is zero-filled, so byte 1 of the header stays 0 without its own write.
    std::vector<uint8_t> framed(kHeader + size);
    framed[0] = 0x1B;
    PutLe16(framed.data() + 2, 10000);
    PutLe32(framed.data() + 4, static_cast<uint32_t>(size));
    if (size > 0) std::memcpy(framed.data() + kHeader, data, size);
    // Fewer than 8 bytes sent means the peer never got a complete header, which selects the header
    // code over the data code.
    if (const ports::TcpResult sent = client.SendAll(framed.data(), framed.size(), env.sendTimeoutMs);
        !sent.ok())
        return status.Set(sent.transferred < kHeader ? kTcpSendHeader : kTcpSendData, kSendFailed);

    // The reply may come in pieces; only all 104 bytes make a result.
    uint8_t reply[104] = {};
    // A short or late reply is an error even though the job itself was sent.
    if (!client.ReceiveExact(reply, sizeof reply, env.replyTimeoutMs).ok())
        return status.Set(kTcpReply, u"获取打印结果异常！");
    client.Close();

    const char* text = reinterpret_cast<const char*>(reply + 4);
    // The message occupies bytes 4 to 103; without a NUL, all 100 are used, less any multi-byte
    // character split at the end.
    const void* nul = std::memchr(text, 0, 100);
    size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : WholeUtf8Length(text, 100);
    std::u16string message;
    Utf8ToWide(text, static_cast<int>(length), message);
    // The peer's own code and text become the result, so a peer-side failure returns its code
    // rather than a transport constant.
    return status.Set(GetLe32(reply), std::move(message));
}

}  // namespace tarnok
