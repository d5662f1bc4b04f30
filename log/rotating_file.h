#pragma once

#include "log/logger.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace kelta::log
{

// A log file that keeps to a size limit: before a line that would bring it to the limit or past
// it, the file becomes name.1, the older copies move up one suffix (the highest one is dropped)
// and a new file is started. Lines are written whole under the file's own lock.
class RotatingFile
{
public:
    // Opens `path` (absolute) for appending, creating it; throws kelta::EnvironmentError when it cannot.
    RotatingFile(QString path, FileLimits limits);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // `line` ends with its line break. A failure is reported on standard error and the line is lost:
    // logging never stops the program.
    void write_line(const QByteArray& line);

    const QString& path() const { return m_path; }

private:
    int open_file() const;
    void roll_over();
    void write_all(const QByteArray& line);

    QString m_path;
    FileLimits m_limits;
    std::mutex m_mutex;
    int m_fd = -1;
};

} // namespace kelta::log
