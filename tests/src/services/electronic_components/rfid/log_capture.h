#pragma once

#include "log/logger.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace kelta::test {

// Logging set up in production mode in a directory of its own, with its standard output caught.
class LogCapture
{
public:
    LogCapture()
    {
        qputenv("LOG_PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("logs"))));
        m_console = std::tmpfile();
        log::reset_logging_for_tests();
        log::SetupOptions options;
        options.console = m_console;
        options.system_env_file = m_dir.filePath(QStringLiteral("no-system.env"));
        log::setup_logging(options);
    }
    ~LogCapture()
    {
        log::reset_logging_for_tests();
        qunsetenv("LOG_PATH");
        std::fclose(m_console);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written so far, without their time stamps: "NAME - LEVEL - message".
    QStringList lines() const
    {
        std::fflush(m_console);
        std::rewind(m_console);
        QByteArray data;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_console)) > 0) {
            data.append(buffer, qsizetype(n));
        }
        std::fseek(m_console, 0, SEEK_END);
        QStringList result;
        for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // "YYYY-MM-DD HH:MM:SS,mmm - " comes first.
            result << line.mid(26);
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
    std::FILE* m_console = nullptr;
};

} // namespace kelta::test
