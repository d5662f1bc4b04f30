#pragma once

// Reading back what the logging outputs wrote, one entry per line.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace kelta::test
{

inline QStringList split_lines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The lines of a file as UTF-8; none when the file cannot be read.
inline QStringList read_lines(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? split_lines(QString::fromUtf8(file.readAll())) : QStringList();
}

// Everything written so far to a stream opened for update (a std::tmpfile standing for standard output).
inline QStringList read_lines(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray text;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), stream)) > 0) {
        text.append(buffer, qsizetype(n));
    }
    return split_lines(QString::fromUtf8(text));
}

} // namespace kelta::test
