/*
 * Plays the two outside parties of the serial scanner tests: the scanner's port, as a
 * pseudo-terminal pair, and the program that lists devices, as a generated shell script. A port
 * opening reaches the test as a flush report on the master side, so the order is to forget old
 * openings, start the read, wait for the opening and only then send. The script and the test share
 * state through small files in a temporary directory, which the script looks at on each run.
 */
#include "tests/src/services/electronic_components/scanner/serial_peer.h"
#include "tests/support/env_scope.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelta::test
{

namespace
{

void write_file(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

} // namespace

PtyScanner::PtyScanner()
{
    // O_CLOEXEC keeps child processes, such as the listing script, from inheriting the master; an
    // inherited copy would keep the line up after unplug().
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        throw std::runtime_error("cannot create a pseudo-terminal pair");
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof(name)) != 0) {
        throw std::runtime_error("cannot name the pseudo-terminal slave");
    }
    m_slave_path = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int on = 1;
    if (m_slave < 0 || ioctl(m_master, TIOCPKT, &on) != 0) {
        throw std::runtime_error("cannot set the pseudo-terminal up");
    }
}

PtyScanner::~PtyScanner()
{
    unplug();
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

void PtyScanner::forget_openings()
{
    char packet[256];
    pollfd ready { m_master, POLLIN | POLLPRI, 0 };
    // The zero time-out takes only what is already queued. Packet mode hands over one packet per
    // read, hence the loop; POLLPRI announces status packets.
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLPRI))) {
        if (::read(m_master, packet, sizeof(packet)) <= 0) {
            return;
        }
    }
}

bool PtyScanner::wait_for_opening(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Worked out anew on each turn, so that other packets and interrupted polls use up the
        // same time-out instead of restarting it.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready { m_master, POLLIN | POLLPRI, 0 };
        const int count = ::poll(&ready, 1, int(left.count()));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        char packet[256];
        const ssize_t size = ::read(m_master, packet, sizeof(packet));
        if (size <= 0) {
            return false;
        }
        // In packet mode a first byte other than 0 is a status report.
        if (packet[0] & TIOCPKT_FLUSHREAD) {
            // Tested as a bit because one status byte can carry several flags. Data packets start
            // with 0 and so never count as an opening.
            return true;
        }
    }
}

void PtyScanner::send(const QByteArray& bytes)
{
    if (::write(m_master, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        throw std::runtime_error("cannot write to the pseudo-terminal");
    }
}

int PtyScanner::waiting_input() const
{
    // The slave side's input queue is the port's, whoever holds it open.
    int count = 0;
    if (m_slave < 0 || ioctl(m_slave, FIONREAD, &count) != 0) {
        return 0;
    }
    return count;
}

void PtyScanner::unplug()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Makes a second call, such as the destructor's after a test's own unplug(), do nothing.
        // poll() ignores a negative descriptor, so a later wait_for_opening() simply times out.
        m_master = -1;
    }
}

DeviceListing::DeviceListing()
{
    // The run is recorded first, so failing runs count too, and a set status wins over any
    // listing. With the first-run-only file present, run 1 finds one line in "runs" and prints the
    // devices; run 2 finds two lines and exits with 0 and no output.
    const QByteArray script = "#!/bin/sh\n"
                              "dir='"
        + QFile::encodeName(m_dir.path())
        + "'\n"
          "echo run >> \"$dir/runs\"\n"
          "if [ -f \"$dir/status\" ]; then exit \"$(cat \"$dir/status\")\"; fi\n"
          "if [ -f \"$dir/first-run-only\" ] && [ \"$(wc -l < \"$dir/runs\")\" -gt 1 ]; then exit 0; fi\n"
          "cat \"$dir/devices\"\n";
    write_file(path("list.sh"), script);
    QFile::setPermissions(path("list.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Lets the script's cat succeed before list() is called: no devices, status 0.
    write_file(path("devices"), {});
    m_env.set("LIST_DEVICE_PORTS_SCRIPT", QFile::encodeName(path("list.sh")));
}

// m_env is declared after m_dir and so destroyed before it: the variable's scope ends before the
// script is deleted.
DeviceListing::~DeviceListing() = default;

void DeviceListing::list(const QStringList& lines, bool first_run_only)
{
    write_file(
        path("devices"), lines.isEmpty() ? QByteArray() : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    QFile::remove(path("first-run-only"));
    // Restarts the count, so runs() tells the runs since the last list() and "first run" means the
    // first one after it.
    QFile::remove(path("runs"));
    if (first_run_only) {
        write_file(path("first-run-only"), {});
    }
}

void DeviceListing::fail_with(int status)
{
    // Stays in force for the object's lifetime, as list() does not remove the status file.
    write_file(path("status"), QByteArray::number(status));
}

int DeviceListing::runs() const
{
    QFile file(path("runs"));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return int(file.readAll().count('\n'));
}

QString DeviceListing::path(const char* name) const
{
    return m_dir.filePath(QString::fromLatin1(name));
}

} // namespace kelta::test
