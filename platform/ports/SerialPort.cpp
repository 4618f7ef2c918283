// Uses the kernel's termios2 names, so <termios.h> must not be included here.
#include "platform/ports/SerialPort.h"

#include <asm/termbits.h>
#include <errno.h>

namespace ports {

namespace {

constexpr uint32_t kLineBits = CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

bool BuildCflag(const SerialSettings& s, uint32_t& bits) {
    switch (s.byteSize) {
        case 5:
            bits = CS5;
            break;
        case 6:
            bits = CS6;
            break;
        case 7:
            bits = CS7;
            break;
        case 8:
            bits = CS8;
            break;
        default:
            return false;
    }
    switch (s.parity) {
        case 0:
            break;
        case 1:
            bits |= PARENB | PARODD;
            break;
        case 2:
            bits |= PARENB;
            break;
        case 3:
            bits |= PARENB | PARODD | CMSPAR;
            break;  // mark
        case 4:
            bits |= PARENB | CMSPAR;
            break;  // space
        default:
            return false;
    }
    switch (s.stopBits) {
        case 0:
            break;
        // One and a half stop bits exist only on 5-bit lines, where the UART
        // sends them for CSTOPB; other byte sizes cannot have them.
        case 1:
            if (s.byteSize != 5) return false;
            bits |= CSTOPB;
            break;
        case 2:
            bits |= CSTOPB;
            break;
        default:
            return false;
    }
    // The standard rates keep their classic codes so that tools reading the
    // port with plain termios (stty) see them; 14400 has none and goes by number.
    switch (s.baudRate) {
        case 1200:
            bits |= B1200;
            break;
        case 2400:
            bits |= B2400;
            break;
        case 4800:
            bits |= B4800;
            break;
        case 9600:
            bits |= B9600;
            break;
        case 19200:
            bits |= B19200;
            break;
        case 38400:
            bits |= B38400;
            break;
        default:
            bits |= BOTHER;
            break;
    }
    return true;
}

}  // namespace

bool IsSupportedBaudRate(int baudRate) {
    switch (baudRate) {
        case 1200:
        case 2400:
        case 4800:
        case 9600:
        case 14400:
        case 19200:
        case 38400:
            return true;
        default:
            return false;
    }
}

SerialResult ConfigureSerial(Device& device, const SerialSettings& settings) {
    SerialResult r;
    Sys& sys = device.sys();
    LineState line;
    if (sys.GetLine(device.fd(), line) != 0) {
        r.error = SerialError::NotATerminal;
        r.sysError = errno;
        return r;
    }
    if (!IsSupportedBaudRate(settings.baudRate)) {
        r.error = SerialError::BadBaudRate;
        return r;
    }
    uint32_t bits = 0;
    if (!BuildCflag(settings, bits)) {
        r.error = SerialError::BadSettings;
        return r;
    }
    line.cflag = (line.cflag & ~(kLineBits | (CIBAUD))) | bits | CLOCAL | CREAD;
    line.ospeed = line.ispeed = static_cast<uint32_t>(settings.baudRate);
    line.oflag &= ~static_cast<uint32_t>(OPOST);
    if (sys.SetLine(device.fd(), line) != 0) {
        r.error = SerialError::Apply;
        r.sysError = errno;
        return r;
    }
    LineState back;
    if (sys.GetLine(device.fd(), back) != 0) {
        r.error = SerialError::Apply;
        r.sysError = errno;
        return r;
    }
    uint32_t want = bits & ~static_cast<uint32_t>(CBAUD);
    uint32_t got = back.cflag & (kLineBits & ~static_cast<uint32_t>(CBAUD));
    if (got != want || back.ospeed != static_cast<uint32_t>(settings.baudRate) || (back.oflag & OPOST)) {
        r.error = SerialError::Mismatch;
        return r;
    }
    return r;
}

}  // namespace ports
