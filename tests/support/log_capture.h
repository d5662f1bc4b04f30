#pragma once

// The program's logging set up in a directory of its own, its console output caught in a file and read back.

#include "log/logger.h"
#include "tests/support/env_scope.h"
#include "tests/support/logging_reset.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <optional>
#include <string>

namespace kelta::test
{

// The records of console output, "NAME - LEVEL - message", a record's further lines (an attached report)
// joined to it with "\n". A last line that does not end yet is left out.
inline QStringList log_records(const QString& output)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - "));
    QStringList records;
    QStringList lines = output.split(QLatin1Char('\n'));
    lines.removeLast();
    for (const QString& line : lines) {
        const auto match = stamp.match(line);
        if (match.hasMatch() || records.isEmpty()) {
            records << line.mid(match.capturedLength());
        } else {
            records.last() += QLatin1Char('\n') + line;
        }
    }
    return records;
}

class LogCapture
{
public:
    // The mode that the ENV setting chooses: production logs INFO and above on the console, development
    // debug lines too. `from_environment` takes ENV as it stands.
    enum class Mode
    {
        from_environment,
        production,
        development,
    };

    explicit LogCapture(Mode mode = Mode::from_environment)
    {
        m_env.set("LOG_PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("logs"))));
        m_console = std::tmpfile();
        // Read through a stream of its own: seeking the one the logger writes to would move where a line written
        // meanwhile by another thread lands.
        m_reader = std::fopen(("/proc/self/fd/" + std::to_string(fileno(m_console))).c_str(), "rb");
        // ENV is read at set-up only; it is put back as it was afterwards.
        EnvScope mode_env;
        if (mode == Mode::development) {
            mode_env.set("ENV", "dev");
        } else if (mode == Mode::production) {
            mode_env.unset("ENV");
        }
        log::reset_logging_for_tests();
        log::SetupOptions options;
        options.console = m_console;
        options.system_env_file = m_dir.filePath(QStringLiteral("no-system.env"));
        log::setup_logging(options);
    }
    ~LogCapture()
    {
        log::reset_logging_for_tests();
        std::fclose(m_reader);
        std::fclose(m_console);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The console file, for readers that keep their own place in it.
    std::FILE* console() const { return m_console; }

    // The lines written so far as they stand, time stamps included.
    QStringList raw_lines() const
    {
        return QString::fromUtf8(read_from(0)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The lines written so far, without their time stamps: "NAME - LEVEL - message".
    QStringList lines() const
    {
        QStringList result;
        for (const QString& line : raw_lines()) {
            // "YYYY-MM-DD HH:MM:SS,mmm - " comes first.
            result << line.mid(26);
        }
        return result;
    }

    // The lines of one logger written so far, "LEVEL - message".
    QStringList lines_of(const QString& logger) const
    {
        QStringList result;
        const QString prefix = logger + QStringLiteral(" - ");
        for (const QString& line : lines()) {
            if (line.startsWith(prefix)) {
                result << line.mid(prefix.size());
            }
        }
        return result;
    }

    // The lines of one of the log files ("main.log", "errors.log") as they stand, time stamps included.
    QStringList file_lines(const QString& name) const
    {
        QFile file(m_dir.filePath(QStringLiteral("logs/") + name));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The records written since the last call, "NAME - LEVEL - message", a record's further lines (an attached
    // report) joined to it with "\n". A line still being written is left for the next call.
    QStringList take()
    {
        const QByteArray data = read_from(m_read);
        const qsizetype whole = data.lastIndexOf('\n') + 1;
        m_read += long(whole);
        return log_records(QString::fromUtf8(data.left(whole)));
    }

    // The records of one logger written since the last take, "NAME - LEVEL - message"; the other loggers'
    // records of that stretch are passed over.
    QStringList take(const QString& logger)
    {
        return take().filter(QRegularExpression(
            QStringLiteral("^%1 - ").arg(QRegularExpression::escape(logger)), QRegularExpression::NoPatternOption));
    }

private:
    // Everything from `offset` on.
    QByteArray read_from(long offset) const
    {
        std::fflush(m_console);
        std::fseek(m_reader, offset, SEEK_SET);
        QByteArray data;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_reader)) > 0) {
            data.append(buffer, qsizetype(n));
        }
        return data;
    }

    QTemporaryDir m_dir;
    EnvScope m_env;
    std::FILE* m_console = nullptr;
    std::FILE* m_reader = nullptr;
    long m_read = 0;
};

} // namespace kelta::test
