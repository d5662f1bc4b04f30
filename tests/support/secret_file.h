#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kelta::test
{

// Writes a file of secrets as a kiosk install lays it down, readable and writable by its owner alone (0600),
// whatever the umask and whatever mode an earlier file at `path` had. False when it cannot be written.
inline bool write_secret_file(const QString& path, const QByteArray& content)
{
    const QFile::Permissions owner_only = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, owner_only) || !file.setPermissions(owner_only)) {
        return false;
    }
    return file.write(content) == content.size() && file.flush();
}

} // namespace kelta::test
