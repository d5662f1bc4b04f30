#pragma once

#include "log/logger.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"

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

// Records "NAME - LEVEL - message" taken from the console as the journeys go.
using RecordCapture = LogCapture;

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
        m_env.set("KELTA_JOURNEYS_DIR", QFile::encodeName(m_path));
    }

    QTemporaryDir m_root;
    QString m_path;
    EnvScope m_env;
};

} // namespace kelta::test
