// The logging set-up in processes of its own: real standard output, standard error and exit status,
// the starting directory, and a user without the right to create the log directory.

#include "tests/log/log_lines.h"
#include "tests/log/startup_probe_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kelta::test::copy_probe;
using kelta::test::open_to_all;
using kelta::test::ProbeRun;
using kelta::test::read_lines;
using kelta::test::run_probe;
using kelta::test::split_lines;

namespace
{

// Date and time with milliseconds after a comma. It carries no anchors, because tests put it in
// front of a longer pattern that matches() anchors as a whole.
const QString STAMP = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3}");

// The pattern must cover the whole text, so stray characters before or after it fail. Literal
// brackets and full stops in a pattern have to be escaped by the caller.
bool matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Gives each test a fresh tree: "app" holds a copy of the probe and "start" is the directory it is
// started in. Tests pass the probe a list of steps and then examine its output, its exit status
// and the files left in the tree.
class LoggingStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // QTemporaryDir makes a directory that only its owner can enter; without this the user
        // nobody could not reach the probe inside it.
        open_to_all(m_tmp.path());
        m_probe = copy_probe(path(QStringLiteral("app")));
        QDir().mkpath(path(QStringLiteral("start")));
        // The user nobody writes here when a test drops to it.
        open_to_all(path(QStringLiteral("start")), 0777);
    }

    QString path(const QString& name) const { return m_tmp.filePath(name); }

    // Puts a system-env argument in front of the steps, naming a file that no test creates, so the
    // tests using this need not pass one.
    ProbeRun run(const QStringList& args, const std::map<QString, QString>& env)
    {
        return run_probe(m_probe,
            QStringList { QStringLiteral("system-env=") + path(QStringLiteral("none.env")) } + args,
            path(QStringLiteral("start")), env);
    }

    // Runs as the user nobody when the tests run as root; skips when that is impossible.
    ProbeRun run_unprivileged(const QStringList& args, const std::map<QString, QString>& env)
    {
        // Unlike run(), this adds no system-env argument, so the caller must pass one; the test of
        // the unreadable file needs to name its own.
        ProbeRun result = run_probe(
            m_probe, QStringList { QStringLiteral("--as-nobody") } + args, path(QStringLiteral("start")), env);
        // GTEST_SKIP returns from the function it stands in and cannot be used in one that returns
        // a value, so the outcome is kept in a flag. Callers have to look at the flag before
        // checking anything else in the result.
        if (result.exit_code == kelta::test::PROBE_CANNOT_DROP) {
            m_skipped = true;
        }
        return result;
    }

    // A directory in which nobody may create anything.
    QString locked_dir()
    {
        const QString dir = path(QStringLiteral("locked"));
        QDir().mkpath(dir);
        // Read and search rights stay, so the directory can be entered and listed but nothing can
        // be added. Root is not bound by these bits, hence the runs as nobody.
        open_to_all(dir, 0555);
        return dir;
    }

    QTemporaryDir m_tmp;
    QString m_probe;
    bool m_skipped = false;
};

} // namespace

TEST_F(LoggingStartupTest, ProductionStandardOutputHasInfoAndAboveInTheSimpleFormat)
{
    // Each log step reads level:logger:message. The DEBUG record must appear nowhere, which leaves
    // two lines of output for three records.
    const ProbeRun result = run({ "setup", "log=DEBUG:main:hidden", "log=INFO:main:Fermeture de l'application",
                                    "log=ERROR:Config Database:Invalid database config." },
        { { "LOG_PATH", path(QStringLiteral("logs")) } });
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    const QStringList out = split_lines(result.out);
    ASSERT_EQ(out.size(), 2) << result.out.toStdString();
    EXPECT_TRUE(matches(STAMP + " - main - INFO - Fermeture de l'application", out.at(0))) << out.at(0).toStdString();
    EXPECT_TRUE(matches(STAMP + " - Config Database - ERROR - Invalid database config\\.", out.at(1)));
    // The whole lines are compared, time stamps included, so both outputs must show the same time
    // for a record.
    EXPECT_EQ(read_lines(path(QStringLiteral("logs/main.log"))), out);
    const QStringList errors = read_lines(path(QStringLiteral("logs/errors.log")));
    // The INFO record stays out of the error file, and the ERROR record gains its source file,
    // line and function there.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(matches(STAMP
            + " - Config Database - ERROR - \\[startup_probe\\.cpp:\\d+\\] - run_step\\(\\) - "
              "Invalid database config\\.",
        errors.at(0)))
        << errors.at(0).toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("logs/debug.log"))));
}

TEST_F(LoggingStartupTest, DevelopmentStandardOutputShowsTheSystemBlockThenDebugLines)
{
    // LOG_PATH is not given, so the set-up has to choose the directory itself, which the last
    // check looks for.
    const ProbeRun result = run({ "setup", "log=DEBUG:IDLE_MANAGER:tick" }, { { "ENV", "dev" } });
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    const QStringList out = split_lines(result.out);
    ASSERT_EQ(out.size(), 8) << result.out.toStdString();
    EXPECT_TRUE(matches(STAMP + " - SystemInfo - INFO - === INFORMATIONS SYSTÈME ===", out.at(0)));
    EXPECT_TRUE(matches(STAMP + " - SystemInfo - INFO -   COMPANY: NON_DÉFINI", out.at(5)));
    EXPECT_TRUE(matches(STAMP + " - IDLE_MANAGER - DEBUG - tick", out.at(7)));
    // "log" under the starting directory.
    EXPECT_EQ(read_lines(path(QStringLiteral("start/log/debug.log"))).size(), 8);
}

TEST_F(LoggingStartupTest, RecordsBeforeTheSetUpGoToStandardErrorFromWarningUp)
{
    // There is no setup step here, so the records meet a logger that has not been configured.
    const ProbeRun result
        = run({ "log=INFO:main:not shown", "log=WARNING:main:Avant la configuration", "log=ERROR:main:Erreur précoce" },
            { { "LOG_PATH", path(QStringLiteral("logs")) } });
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, QString());
    // The bare messages are expected, without time stamp, name or level, and the INFO record is
    // dropped.
    EXPECT_EQ(result.err, QStringLiteral("Avant la configuration\nErreur précoce\n"));
    // Logging without the set-up must not create the directory, even though LOG_PATH names one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("logs"))));
}

TEST_F(LoggingStartupTest, EnvOnlyInTheProgramDirectoryIsNotSeenByLogging)
{
    QFile env_file(path(QStringLiteral("app/.env")));
    ASSERT_TRUE(env_file.open(QIODevice::WriteOnly));
    env_file.write("ENV=dev\n");
    env_file.close();

    // The order of the steps matters: setup runs before program-env loads the file. The printed
    // ENV=dev proves that the file was read, while the missing debug.log and the empty main.log
    // prove that logging had already settled on production.
    const ProbeRun result = run({ "setup", "program-env", "print=ENV", "log=DEBUG:main:not in production" },
        { { "LOG_PATH", path(QStringLiteral("logs")) } });
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("ENV=dev\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("logs/debug.log"))));
    EXPECT_TRUE(read_lines(path(QStringLiteral("logs/main.log"))).isEmpty());
}

TEST_F(LoggingStartupTest, PermissionRefusedFallsBackToLogInTheStartingDirectory)
{
    const QString refused = locked_dir() + QStringLiteral("/logs");
    const ProbeRun result
        = run_unprivileged({ "system-env=" + path(QStringLiteral("none.env")), "setup", "log=INFO:main:repli" },
            { { "LOG_PATH", refused } });
    if (m_skipped) {
        GTEST_SKIP() << "cannot drop to the user nobody";
    }
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    const QStringList out = split_lines(result.out);
    // The warning comes first as a bare line, then the formatted record.
    ASSERT_EQ(out.size(), 2) << result.out.toStdString();
    EXPECT_EQ(out.at(0),
        QStringLiteral("Warning: Pas de permission pour créer %1. Utilisation de 'log/' par défaut.").arg(refused));
    EXPECT_TRUE(matches(STAMP + " - main - INFO - repli", out.at(1)));
    // The warning goes to standard output alone, so main.log is compared with everything after the
    // first line.
    EXPECT_EQ(read_lines(path(QStringLiteral("start/log/main.log"))), out.mid(1));
    EXPECT_FALSE(QFileInfo::exists(refused));
}

TEST_F(LoggingStartupTest, ProductionDefaultDirectoryWithoutPermissionFallsBack)
{
    // A directory that already exists need not be created, so the refusal expected below might not
    // occur.
    if (QFileInfo::exists(QStringLiteral("/var/log/ihm-kelta"))) {
        GTEST_SKIP() << "/var/log/ihm-kelta exists on this machine";
    }
    // With neither ENV nor LOG_PATH passed, the set-up falls to production and its default
    // directory.
    const ProbeRun result = run_unprivileged({ "system-env=" + path(QStringLiteral("none.env")), "setup" }, {});
    if (m_skipped) {
        GTEST_SKIP() << "cannot drop to the user nobody";
    }
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(result.out,
        QStringLiteral(
            "Warning: Pas de permission pour créer /var/log/ihm-kelta. Utilisation de 'log/' par défaut.\n"));
    // No record was logged, so the set-up itself must have created both files.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("start/log/main.log"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("start/log/errors.log"))));
}

TEST_F(LoggingStartupTest, FallbackThatCannotBeCreatedEndsStartUpWithStatusOne)
{
    // Neither the configured directory nor "log" in the starting directory can be made.
    open_to_all(path(QStringLiteral("start")), 0555);
    const QString refused = locked_dir() + QStringLiteral("/logs");
    const ProbeRun result
        = run_unprivileged({ "system-env=" + path(QStringLiteral("none.env")), "setup" }, { { "LOG_PATH", refused } });
    if (m_skipped) {
        GTEST_SKIP() << "cannot drop to the user nobody";
    }
    EXPECT_EQ(result.exit_code, 1);
    // The warning is still printed, because the first refusal is handled before the fallback is
    // tried. The error then names the fallback directory and not the configured one.
    EXPECT_EQ(result.out,
        QStringLiteral("Warning: Pas de permission pour créer %1. Utilisation de 'log/' par défaut.\n").arg(refused));
    EXPECT_EQ(result.err,
        QStringLiteral("Error: [Errno 13] Permission denied: '%1'\n").arg(path(QStringLiteral("start/log"))));
}

TEST_F(LoggingStartupTest, UnreadableSystemEnvEndsStartUpWithStatusOne)
{
    const QString system_env = path(QStringLiteral("system.env"));
    QFile file(system_env);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ENV=dev\n");
    file.close();
    // The file exists but nobody has no right to read it, which must be an error, whereas a file
    // that does not exist is accepted in the other tests.
    open_to_all(system_env, 0000);

    const ProbeRun result = run_unprivileged(
        { "system-env=" + system_env, "setup" }, { { "LOG_PATH", path(QStringLiteral("start/logs")) } });
    if (m_skipped) {
        GTEST_SKIP() << "cannot drop to the user nobody";
    }
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QStringLiteral("Error: [Errno 13] Permission denied: '%1'\n").arg(system_env));
    // "start" is writable for everyone, so the missing directory shows that the set-up stopped
    // before it reached the log path.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("start/logs"))));
}

TEST_F(LoggingStartupTest, EmptyLogPathEndsStartUpWithStatusOne)
{
    // The variable is present with an empty value. That must not count as absent: an error is
    // expected, not the default directory.
    const ProbeRun result = run({ "setup" }, { { "LOG_PATH", QString() } });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QStringLiteral("Error: [Errno 2] No such file or directory: ''\n"));
}
