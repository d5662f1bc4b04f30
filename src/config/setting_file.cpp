#include "src/config/setting_file.h"

#include <QFile>
#include <QtGlobal>

#include <utility>

namespace kelta
{

QString setting_file_path(const char* setting, const char* default_path)
{
    return qEnvironmentVariableIsSet(setting) ? qEnvironmentVariable(setting) : QString::fromLatin1(default_path);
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
