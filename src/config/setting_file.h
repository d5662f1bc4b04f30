#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelta
{

// The path that the setting `setting` holds, its row's default when it is not set.
QString setting_file_path(const char* setting);

// A file of secrets read whole: `content`, or when it cannot be, `error` says why ("cannot be read (<reason>)",
// "mode 0644 lets group or others read or write it; 0600 expected" or "file too large") for the caller to put
// after its own words. Neither ever holds any part of the file.
struct SmallFile
{
    std::optional<QByteArray> content;
    QString error;
};

// Reads at most `max_bytes` of the file at `path`; a larger file is refused, and so is a file that group or
// others may read or write, as ssh refuses such a key: only its owner (root on a kiosk) may.
SmallFile read_secret_file(const QString& path, qint64 max_bytes);

} // namespace kelta
