#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelta
{

// The path that the setting `setting` holds, its row's default when it is not set.
QString setting_file_path(const char* setting);

// A small file read whole: `content`, or when it cannot be, `error` says why ("cannot be read (<reason>)" or
// "file too large") for the caller to put after its own words. Neither ever holds any part of the file.
struct SmallFile
{
    std::optional<QByteArray> content;
    QString error;
};

// Reads at most `max_bytes` of the file at `path`; a larger file is refused.
SmallFile read_small_file(const QString& path, qint64 max_bytes);

} // namespace kelta
