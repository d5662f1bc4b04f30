#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelta
{

// What every scanner model offers the code scanner service.
class ScannerInterface
{
public:
    static constexpr int DEFAULT_READ_TIMEOUT = 60;

    virtual ~ScannerInterface() = default;
    ScannerInterface(const ScannerInterface&) = delete;
    ScannerInterface& operator=(const ScannerInterface&) = delete;

    // Waits for one code and returns its text; throws ScannerTimeoutError when none came in time.
    virtual QString read(int timeout_in_seconds = DEFAULT_READ_TIMEOUT) = 0;
    // Opens the connection to the device; throws ScannerUnreachableError when that is impossible.
    virtual void _connect_scanner() = 0;
    // Returns when the device is present; throws ScannerUnreachableError when it is not.
    virtual void _is_plugged() = 0;

protected:
    ScannerInterface() = default;
};

// The text of a code as a scanner sent it: the bytes decoded as UTF-8, strictly, with white space
// (Unicode, carriage return and line feed included) removed at both ends. None when the bytes are
// not valid UTF-8.
std::optional<QString> decode_scanned_text(const QByteArray& bytes);

} // namespace kelta
