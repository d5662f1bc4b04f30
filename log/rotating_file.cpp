/*
 * Appends log lines to one file through a raw descriptor and renames the file aside when the next
 * line would reach its limit. write_line() holds the lock while it reopens a lost descriptor,
 * rolls over and writes, so roll_over() and write_all() must not take it themselves. Only the
 * constructor throws; later failures go to standard error.
 */
#include "log/rotating_file.h"

#include "src/errors/os_error.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kelta::log
{

namespace
{

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Runs with the file's lock held, so it must not log: a record coming back to the same file would
// wait for that lock forever.
void report(const QString& text)
{
    std::fprintf(stderr, "Logging error: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

RotatingFile::RotatingFile(QString path, FileLimits limits)
    : m_path(std::move(path))
    , m_limits(limits)
{
    m_fd = open_file();
    if (m_fd < 0) {
        throw os_error(errno, m_path);
    }
}

RotatingFile::~RotatingFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int RotatingFile::open_file() const
{
    // Owner and group only: the lines name pages, cells and masked codes that are nobody else's business.
    return ::open(native(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
}

void RotatingFile::write_line(const QByteArray& line)
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) {
        m_fd = open_file();
        if (m_fd < 0) {
            report(os_error(errno, m_path).message());
            return;
        }
    }
    if (m_limits.max_bytes > 0 && m_limits.backup_count > 0) {
        // With a limit of 100, 90 bytes on disk and a 10-byte line roll over; a 9-byte line is
        // still appended.
        const off_t size = ::lseek(m_fd, 0, SEEK_END);
        // An empty file is never rolled over: that would only push an empty copy in and drop the oldest one.
        if (size > 0 && size + line.size() >= m_limits.max_bytes) {
            roll_over();
            if (m_fd < 0) {
                return;
            }
        }
    }
    write_all(line);
}

void RotatingFile::roll_over()
{
    ::close(m_fd);
    m_fd = -1;
    const auto copy = [this](int suffix) { return native(m_path + QLatin1Char('.') + QString::number(suffix)); };
    // Goes from the highest suffix down because rename() replaces its target: upwards, name.1
    // would overwrite name.2 before that had moved.
    for (int i = m_limits.backup_count - 1; i >= 1; --i) {
        const QByteArray from = copy(i);
        if (::access(from.constData(), F_OK) == 0 && ::rename(from.constData(), copy(i + 1).constData()) != 0) {
            report(os_error(errno, QFile::decodeName(from)).message());
        }
    }
    // If this fails, reopening in append mode carries on in the same file, and a later line tries
    // again.
    if (::rename(native(m_path).constData(), copy(1).constData()) != 0) {
        report(os_error(errno, m_path).message());
    }
    m_fd = open_file();
    if (m_fd < 0) {
        report(os_error(errno, m_path).message());
    }
}

void RotatingFile::write_all(const QByteArray& line)
{
    qsizetype done = 0;
    // write() may take only part of the line, so the next turn starts after the bytes already
    // written.
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            report(os_error(errno, m_path).message());
            return;
        }
        done += n;
    }
}

} // namespace kelta::log
