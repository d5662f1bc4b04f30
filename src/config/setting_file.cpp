#include "src/config/setting_file.h"

#include "src/config/settings.h"

#include <QFile>

#include <utility>

namespace kelta
{

QString setting_file_path(const char* setting)
{
    return settings::required(setting);
}

SmallFile read_small_file(const QString& path, qint64 max_bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return { std::nullopt, QStringLiteral("cannot be read (%1)").arg(file.errorString()) };
    }
    // One byte more than allowed tells a file that is too large without reading it all.
    QByteArray content = file.read(max_bytes + 1);
    if (content.size() > max_bytes) {
        return { std::nullopt, QStringLiteral("file too large") };
    }
    return { std::move(content), QString() };
}

} // namespace kelta
