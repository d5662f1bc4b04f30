#pragma once

#include "tests/support/env_scope.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace kelta::test
{

// A USB-serial scanner stand-in: a pseudo-terminal pair. The scanner model opens the slave side; the
// test writes the scanner's lines on the master side, in packet mode so that it sees when the model
// has opened the port (opening discards waiting input, which the master is told about).
class PtyScanner
{
public:
    PtyScanner();
    ~PtyScanner();
    PtyScanner(const PtyScanner&) = delete;
    PtyScanner& operator=(const PtyScanner&) = delete;

    QString slave_path() const { return m_slave_path; }
    // Forgets the openings seen so far.
    void forget_openings();
    // Waits until the model opens the port (again).
    bool wait_for_opening(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void send(const QByteArray& bytes);
    // Bytes sent that the port's reader has neither read nor discarded yet.
    int waiting_input() const;
    // The adapter is pulled out: the port fails for whoever holds it.
    void unplug();

private:
    int m_master = -1;
    // Held so that the slave side never closes completely between two openings by the model.
    int m_slave = -1;
    QString m_slave_path;
};

// The device listing program of a test, named by LIST_DEVICE_PORTS_SCRIPT: prints the lines it is
// given and counts its runs.
class DeviceListing
{
public:
    DeviceListing();
    ~DeviceListing();
    DeviceListing(const DeviceListing&) = delete;
    DeviceListing& operator=(const DeviceListing&) = delete;

    // Listed at every run from now on; "first_run_only" lists them at the first run only.
    void list(const QStringList& lines, bool first_run_only = false);
    void fail_with(int status);
    int runs() const;
    // The listing program itself, as failures name it.
    QString script_path() const { return path("list.sh"); }

private:
    QString path(const char* name) const;

    QTemporaryDir m_dir;
    EnvScope m_env;
};

inline constexpr auto MK1_NAME = "USBKey_Chip_USBKey_Module_202730041341";
inline constexpr auto MK2_NAME = "Quenmar_QNM2D_PRODUCT_DEFHID+KBW_APP-000000000";

// "<bus> - <name>", a listing line.
inline QString listing_line(const QString& bus, const char* name)
{
    return bus + QStringLiteral(" - ") + QString::fromLatin1(name);
}

} // namespace kelta::test
