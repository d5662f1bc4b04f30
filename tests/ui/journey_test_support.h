#pragma once

#include "log/logger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace kelta::test
{

// Logging set up in production mode (INFO and above) in a directory of its own; the standard
// output is caught and read back as records "NAME - LEVEL - message", a record's further lines
// (an attached report) joined to it with "\n".
class RecordCapture
{
public:
    RecordCapture()
    {
        qputenv("LOG_PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("logs"))));
        m_console = std::tmpfile();
        log::reset_logging_for_tests();
        log::SetupOptions options;
        options.console = m_console;
        options.system_env_file = m_dir.filePath(QStringLiteral("no-system.env"));
        log::setup_logging(options);
    }
    ~RecordCapture()
    {
        log::reset_logging_for_tests();
        qunsetenv("LOG_PATH");
        std::fclose(m_console);
    }
    RecordCapture(const RecordCapture&) = delete;
    RecordCapture& operator=(const RecordCapture&) = delete;

    // The records written since the last call.
    QStringList take()
    {
        std::fflush(m_console);
        std::fseek(m_console, m_read, SEEK_SET);
        QByteArray data;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_console)) > 0) {
            data.append(buffer, qsizetype(n));
        }
        m_read = std::ftell(m_console);
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - "));
        QStringList records;
        QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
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

private:
    QTemporaryDir m_dir;
    std::FILE* m_console = nullptr;
    long m_read = 0;
};

// The journey directory of the test program: one path for the whole run (the program reads it
// once), emptied or replaced by each test.
class JourneysDir
{
public:
    static const JourneysDir& get()
    {
        static const JourneysDir instance;
        return instance;
    }

    const QString& path() const { return m_path; }
    QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // Nothing at the path.
    void remove() const
    {
        QDir(m_path).removeRecursively();
        QFile::remove(m_path);
        ASSERT_FALSE(QFileInfo::exists(m_path));
    }
    // An empty directory at the path.
    void make_empty() const
    {
        remove();
        ASSERT_TRUE(QDir().mkpath(m_path));
    }
    void write(const QString& name, const QByteArray& content) const
    {
        const QString target = file(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
    }

private:
    JourneysDir()
    {
        EXPECT_TRUE(m_root.isValid());
        m_path = QFileInfo(m_root.path()).canonicalFilePath() + QStringLiteral("/journeys");
        qputenv("KELTA_JOURNEYS_DIR", QFile::encodeName(m_path));
    }

    QTemporaryDir m_root;
    QString m_path;
};

} // namespace kelta::test
