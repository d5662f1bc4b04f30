#pragma once

#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/scanner_interface.h"

#include <QByteArray>

namespace kelta
{

// A failure of the serial port while a read runs, such as an adapter pulled out. Not a scanner
// error: the reader catches and logs it like any other failure.
class SerialPortError : public Error
{
public:
    using Error::Error;
};

// The first-generation scanner: a USB serial port (9600 8N1, raw) that sends one line per code.
// The port is open only during a read (and from construction to the first read); every read looks
// the scanner up in the device listing again.
class ScannerMK1 : public ScannerInterface
{
public:
    static constexpr auto _DEVICE_NAME = "USBKey_Chip_USBKey_Module_202730041341";

    // Connects; throws what _connect_scanner throws.
    ScannerMK1();
    ~ScannerMK1() override;

    // timeout_in_seconds: -1 waits without limit. Throws ScannerTimeoutError, what _connect_scanner
    // throws, SerialPortError when the port fails, ValueError when the line is not UTF-8.
    QString read(int timeout_in_seconds = DEFAULT_READ_TIMEOUT) override;
    void _connect_scanner() override;
    void _is_plugged() override;

private:
    QByteArray read_line();
    void close_port();

    int _scanner = -1; // the open port's descriptor
};

} // namespace kelta
