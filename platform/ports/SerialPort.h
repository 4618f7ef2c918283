#pragma once
// Line settings of a serial port from the Windows-style codes the print targets
// store (parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one, 1 one
// and a half, 2 two), applied through termios2 and read back.

#include <string>

#include "platform/ports/Device.h"

namespace ports {

struct SerialSettings {
    int baudRate = 9600;
    int byteSize = 8;
    int parity = 0;
    int stopBits = 0;
};

enum class SerialError {
    None,
    NotATerminal,  // the device has no line settings (a FIFO, a file): written as it is
    BadBaudRate,   // not one of the rates the targets offer
    BadSettings,   // byte size, parity or stop bits out of range or not combinable
    Apply,         // the driver refused the settings
    Mismatch,      // the driver took the call but reads back other settings
};

struct SerialResult {
    SerialError error = SerialError::None;
    int sysError = 0;
    bool ok() const { return error == SerialError::None; }
};

// 1200, 2400, 4800, 9600, 14400, 19200, 38400.
bool IsSupportedBaudRate(int baudRate);

// Sets rate, byte size, parity and stop bits, makes the output raw (no newline
// translation: printer data is binary) and ignores modem lines; every other
// setting stays as read. The settings are read back and compared.
SerialResult ConfigureSerial(Device& device, const SerialSettings& settings);

}  // namespace ports
