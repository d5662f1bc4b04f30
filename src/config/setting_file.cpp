#include "src/config/setting_file.h"

#include "src/config/settings.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace kelta
{

QString setting_file_path(const char* setting)
{
    return settings::required(setting);
}

SmallFile read_secret_file(const QString& path, qint64 max_bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return { std::nullopt, QStringLiteral("cannot be read (%1)").arg(file.errorString()) };
    }
    // The mode of the file opened, not of whatever the path names a moment later.
    struct stat status
    {
    };
    if (::fstat(file.handle(), &status) != 0) {
        return { std::nullopt, QStringLiteral("cannot be read (%1)").arg(qt_error_string(errno)) };
    }
    if ((status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
        return { std::nullopt,
            QStringLiteral("mode %1 lets group or others read or write it; 0600 expected")
                .arg(uint(status.st_mode & 07777), 4, 8, QLatin1Char('0')) };
    }
    // One byte more than allowed tells a file that is too large without reading it all.
    QByteArray content = file.read(max_bytes + 1);
    if (content.size() > max_bytes) {
        return { std::nullopt, QStringLiteral("file too large") };
    }
    return { std::move(content), QString() };
}

} // namespace kelta
