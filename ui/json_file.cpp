/*
 * Reads the whole file into memory before parsing it, so that I/O failures and malformed content
 * end in different exceptions.
 */
#include "ui/json_file.h"

#include "src/errors/base_errors.h"

#include <QFile>

namespace kelta
{

nlohmann::ordered_json read_json_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EnvironmentError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray content = file.readAll();
    // readAll reports no failure through its return value; without this check a partial read would
    // be parsed as if it were complete.
    if (file.error() != QFileDevice::NoError) {
        throw EnvironmentError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    try {
        return nlohmann::ordered_json::parse(content.constBegin(), content.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw ValueError(QStringLiteral("Invalid JSON in %1: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

} // namespace kelta
