#pragma once

#include "src/errors/base_errors.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace kelta
{

// A serial device as the listing script prints it.
struct Device
{
    QString name;
    QString bus;

    bool operator==(const Device&) const = default;
};

// Failures of the listing script once it has started.
class SubprocessError : public Error
{
public:
    SubprocessError(const QString& message, const QString& command, const QByteArray& output);
    const QString& command() const { return m_command; }
    // What the script printed on its standard output before it ended or was stopped.
    const QByteArray& output() const { return m_output; }

private:
    QString m_command;
    QByteArray m_output;
};

class CalledProcessError : public SubprocessError
{
public:
    // returncode: the exit status, or minus the signal number that ended the script.
    CalledProcessError(const QString& command, int returncode, const QByteArray& output);
    int returncode() const { return m_returncode; }

private:
    int m_returncode;
};

// The script did not end within the time allowed; it has been killed.
class TimeoutExpired : public SubprocessError
{
public:
    TimeoutExpired(const QString& command, std::chrono::milliseconds timeout, const QByteArray& output);
};

// How long one run of the listing script may take before it is killed.
inline constexpr std::chrono::milliseconds DEVICE_LISTING_TIMEOUT { 10000 };

// Runs the script named by LIST_DEVICE_PORTS_SCRIPT (default "./scripts/list_device_ports.sh")
// directly, without a shell or arguments, and returns one Device per line of the form
// "/dev/<bus> - <name>". Throws EnvironmentError when the script cannot start, CalledProcessError
// when it fails, TimeoutExpired when it hangs, ValueError when its output is not UTF-8.
std::vector<Device> list_device_ports(std::chrono::milliseconds timeout = DEVICE_LISTING_TIMEOUT);

// The first listed device whose name equals device_name exactly, or nothing.
std::optional<Device> get_device(
    const QString& device_name, std::chrono::milliseconds timeout = DEVICE_LISTING_TIMEOUT);

} // namespace kelta
