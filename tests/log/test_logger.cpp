/*
 * Runs the logging set-up inside the test process and compares what reaches the log files and the
 * console, line by line, with text built by simple() and detailed(). The fixture gives a test its
 * own directory, a temporary stream as console, a fixed clock and an environment without the
 * logging settings; set_up() then points LOG_PATH at logs/ and starts logging, the test writes
 * records and reads them back. Logging is state of the whole process and a second set-up does
 * nothing, so reset_logging_for_tests() has to come before another one, and before the console
 * stream is closed. The default limits and the filling of placeholders are checked without the
 * fixture.
 */
#include "log/logger.h"

#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "tests/log/log_lines.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/logging_reset.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using kelta::log::FileLimits;
using kelta::log::Level;
using kelta::log::Logger;
using kelta::log::SetupOptions;
using kelta::test::read_lines;

namespace
{

// Writes one record and gives the line of the log call, for the detailed format.
int write_record(const Logger& logger, Level level, const QString& text)
{
    // The return must stay on the line directly after this call: __LINE__ - 1 is the line of the
    // call, which the detailed format prints. Anything put between the two, even a comment, makes
    // the detailed expectations fail.
    KLOG_AT(logger, level, "%s", text);
    return __LINE__ - 1;
}

// Every test starts with no logging set-up, none of the settings, a fixed clock and its own directory.
class LoggingTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // Values from the shell that runs the tests would otherwise choose the mode or the
        // directory.
        for (const char* name : { "ENV", "LOG_PATH", "COMPANY" }) {
            m_env.unset(name);
        }
        // The stream is open for reading and writing, so the test can read back what logging wrote
        // to it.
        m_console = std::tmpfile();
        ASSERT_NE(m_console, nullptr);
        m_options.console = m_console;
        // This file is never created. Without the override the set-up would use the default path,
        // /etc/ihm_kelta/.env, and depend on the machine.
        m_options.system_env_file = path(QStringLiteral("no-system.env"));
        // The last number is microseconds: 42987 is 42.987 ms, which STAMP shows as 042, cut and
        // not rounded to 043.
        kelta::clock::set_source([] { return kelta::DateTime::from_parts(2024, 3, 9, 7, 5, 3, 42987); });
    }

    void TearDown() override
    {
        // Logging lets go of the console before the stream is closed; the other order would leave
        // it holding a closed FILE.
        kelta::log::reset_logging_for_tests();
        kelta::clock::reset_source();
        std::fclose(m_console);
    }

    QString path(const QString& name) const { return m_tmp.filePath(name); }
    QString log_file(const QString& name) const { return path(QStringLiteral("logs/") + name); }

    // A null env leaves ENV as it is, which is unset after SetUp, while "" sets it to an empty
    // value. LOG_PATH is set in either case, so a test of the default directory has to call
    // setup_logging itself.
    void set_up(const char* env)
    {
        if (env) {
            m_env.set("ENV", env);
        }
        m_env.set("LOG_PATH", QFile::encodeName(path(QStringLiteral("logs"))));
        kelta::log::setup_logging(m_options);
    }

    // Reading starts at the beginning of the stream each time, so the result holds everything
    // since the stream was made, not just the lines since the last call.
    QStringList console_lines() { return kelta::test::read_lines(m_console); }

    QTemporaryDir m_tmp;
    std::FILE* m_console = nullptr;
    SetupOptions m_options;
};

// The fixed time of SetUp as the log prints it; a test that changes the clock cannot use simple()
// or detailed().
const QString STAMP = QStringLiteral("2024-03-09 07:05:03,042");

QString simple(const char* name, const char* level, const QString& message)
{
    // The texts are filled in with a single arg() call, so a "%1" inside a message would not be
    // replaced again.
    return STAMP + QStringLiteral(" - %1 - %2 - %3").arg(QLatin1String(name), QLatin1String(level), message);
}

// Adds the source file, line and function of the log call to the simple form. The file name is
// fixed, so this fits only records written from this file.
QString detailed(const char* name, const char* level, int line, const char* func, const QString& message)
{
    return STAMP
        + QStringLiteral(" - %1 - %2 - [test_logger.cpp:%3] - %4() - %5")
              .arg(QLatin1String(name), QLatin1String(level), QString::number(line), QLatin1String(func), message);
}

// The source line of the record at each level, to be passed to detailed().
struct LevelLines
{
    int debug, info, warning, error, critical;
};

// Writes the levels from lowest to highest, each with its initial as text. They all go through the
// one call in write_record, so the five numbers are equal and the function in the detailed lines
// is write_record, not the test.
LevelLines write_each_level(const Logger& logger)
{
    LevelLines lines {};
    lines.debug = write_record(logger, Level::Debug, QStringLiteral("d"));
    lines.info = write_record(logger, Level::Info, QStringLiteral("i"));
    lines.warning = write_record(logger, Level::Warning, QStringLiteral("w"));
    lines.error = write_record(logger, Level::Error, QStringLiteral("e"));
    lines.critical = write_record(logger, Level::Critical, QStringLiteral("c"));
    return lines;
}

} // namespace

TEST(LoggingDefaults, AreTheWrittenOnes)
{
    // The limits are 10, 5 and 20 times 1024 * 1024 bytes; writing out the products makes a change
    // of the constants show up here.
    EXPECT_EQ(kelta::log::MAIN_LOG_LIMITS.max_bytes, 10485760);
    EXPECT_EQ(kelta::log::MAIN_LOG_LIMITS.backup_count, 5);
    EXPECT_EQ(kelta::log::ERROR_LOG_LIMITS.max_bytes, 5242880);
    EXPECT_EQ(kelta::log::ERROR_LOG_LIMITS.backup_count, 3);
    EXPECT_EQ(kelta::log::DEBUG_LOG_LIMITS.max_bytes, 20971520);
    EXPECT_EQ(kelta::log::DEBUG_LOG_LIMITS.backup_count, 2);
    EXPECT_STREQ(kelta::log::DEV_LOG_PATH, "log");
    EXPECT_STREQ(kelta::log::PRODUCTION_LOG_PATH, "/var/log/ihm-kelta");

    // The options are only built, not used for a set-up, so the real system paths are not touched.
    const SetupOptions options;
    EXPECT_EQ(options.system_env_file.toStdString(), "/etc/ihm_kelta/.env");
    EXPECT_EQ(options.main_file.max_bytes, 10485760);
    EXPECT_EQ(options.main_file.backup_count, 5);
    EXPECT_EQ(options.error_file.max_bytes, 5242880);
    EXPECT_EQ(options.error_file.backup_count, 3);
    EXPECT_EQ(options.debug_file.max_bytes, 20971520);
    EXPECT_EQ(options.debug_file.backup_count, 2);
    EXPECT_EQ(options.console, stdout);
}

TEST_F(LoggingTest, ProductionModesWriteInfoInSimpleFormatAndErrorsInDetailedFormat)
{
    struct Row
    {
        const char* name;
        const char* env; // nullptr: unset
    };
    // None of these values is exactly "dev", so each must give the production behaviour; "Dev"
    // shows that case matters and "" that an empty value does not count as development.
    const Row rows[] = { { "ENV unset", nullptr }, { "production", "production" }, { "staging", "staging" },
        { "empty", "" }, { "capital Dev", "Dev" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The files of the previous row would otherwise add their lines to this one.
        QDir(path(QStringLiteral("logs"))).removeRecursively();
        std::FILE* console = std::tmpfile();
        // After the swap m_console owns the new stream and the local variable the old one, which
        // is closed. Logging was reset at the end of the previous row, so nothing still writes to
        // the old stream, and TearDown has exactly one left to close.
        std::swap(console, m_console);
        m_options.console = m_console;
        std::fclose(console);

        set_up(row.env);
        const auto at = write_each_level(kelta::log::get_logger(QStringLiteral("main")));
        // The debug record is missing here because these modes start at INFO.
        const QStringList main_lines
            = { simple("main", "INFO", QStringLiteral("i")), simple("main", "WARNING", QStringLiteral("w")),
                  simple("main", "ERROR", QStringLiteral("e")), simple("main", "CRITICAL", QStringLiteral("c")) };
        EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log"))), main_lines);
        EXPECT_EQ(console_lines(), main_lines);
        EXPECT_EQ(read_lines(log_file(QStringLiteral("errors.log"))),
            QStringList({ detailed("main", "ERROR", at.error, "write_record", QStringLiteral("e")),
                detailed("main", "CRITICAL", at.critical, "write_record", QStringLiteral("c")) }));
        EXPECT_FALSE(QFile::exists(log_file(QStringLiteral("debug.log"))));
        // Without the reset the next row's set_up would do nothing. ENV is cleared as well because
        // set_up(nullptr) does not unset it.
        kelta::log::reset_logging_for_tests();
        m_env.unset("ENV");
    }
}

TEST_F(LoggingTest, DevelopmentModeWritesEverythingDetailedButStandardOutputStaysSimple)
{
    m_env.set("COMPANY", "brindol");
    set_up("dev");
    const auto at = write_each_level(kelta::log::get_logger(QStringLiteral("Config Database")));

    const char* n = "Config Database";
    const QStringList all = { detailed(n, "DEBUG", at.debug, "write_record", QStringLiteral("d")),
        detailed(n, "INFO", at.info, "write_record", QStringLiteral("i")),
        detailed(n, "WARNING", at.warning, "write_record", QStringLiteral("w")),
        detailed(n, "ERROR", at.error, "write_record", QStringLiteral("e")),
        detailed(n, "CRITICAL", at.critical, "write_record", QStringLiteral("c")) };
    // The set-up itself writes seven lines before the first record of the test, so the test's own
    // lines start at index 7.
    const int info_block = 7;
    const QStringList main_lines = read_lines(log_file(QStringLiteral("main.log")));
    const QStringList debug_lines = read_lines(log_file(QStringLiteral("debug.log")));
    // The size is asserted first because the loop below reads the lines by index.
    ASSERT_EQ(main_lines.size(), info_block + 5);
    EXPECT_EQ(main_lines.mid(info_block), all);
    EXPECT_EQ(debug_lines, main_lines);
    // mid(3) leaves ERROR and CRITICAL. The information block is at INFO and so must not appear in
    // this file either.
    EXPECT_EQ(read_lines(log_file(QStringLiteral("errors.log"))), all.mid(3));

    const QStringList console = console_lines();
    ASSERT_EQ(console.size(), info_block + 5);
    // Development mode lowers the console's level to DEBUG but does not change its format.
    EXPECT_EQ(console.mid(info_block),
        QStringList({ simple(n, "DEBUG", QStringLiteral("d")), simple(n, "INFO", QStringLiteral("i")),
            simple(n, "WARNING", QStringLiteral("w")), simple(n, "ERROR", QStringLiteral("e")),
            simple(n, "CRITICAL", QStringLiteral("c")) }));

    // The system information block, written once by the set-up.
    const QStringList block = { simple("SystemInfo", "INFO", QStringLiteral("=== INFORMATIONS SYSTÈME ===")), QString(),
        simple("SystemInfo", "INFO", QStringLiteral("Plateforme: linux")),
        simple("SystemInfo", "INFO", QStringLiteral("Variables d'environnement critiques:")),
        simple("SystemInfo", "INFO", QStringLiteral("  ENV: dev")),
        simple("SystemInfo", "INFO", QStringLiteral("  COMPANY: brindol")),
        simple("SystemInfo", "INFO", QStringLiteral("=== FIN INFORMATIONS SYSTÈME ===")) };
    for (int i = 0; i < info_block; ++i) {
        SCOPED_TRACE(i);
        if (i == 1) {
            const QRegularExpression build(QRegularExpression::anchoredPattern(QRegularExpression::escape(STAMP)
                + QStringLiteral(" - SystemInfo - INFO - Version: Qt \\d+\\.\\d+\\.\\d+ "
                                 "\\(\\w{3} [ \\d]\\d \\d{4}, \\d\\d:\\d\\d:\\d\\d\\) \\[(GCC|Clang) .+\\]")));
            EXPECT_TRUE(build.match(console.at(i)).hasMatch()) << console.at(i).toStdString();
        } else {
            EXPECT_EQ(console.at(i), block.at(i));
        }
        // The files hold the same block in the detailed format.
        const QRegularExpression in_file(QStringLiteral("^%1 - SystemInfo - INFO - \\[logger\\.cpp:\\d+\\] - "
                                                        "log_system_info\\(\\) - (.*)$")
                                             .arg(QRegularExpression::escape(STAMP)));
        const auto match = in_file.match(main_lines.at(i));
        ASSERT_TRUE(match.hasMatch()) << main_lines.at(i).toStdString();
        // The captured message, put behind the simple prefix, must give the console line again.
        // debug.log needs no check of its own because it was found equal to main.log above.
        EXPECT_EQ(STAMP + QStringLiteral(" - SystemInfo - INFO - ") + match.captured(1), console.at(i));
    }
}

TEST_F(LoggingTest, SystemInformationShowsAnUnsetCompanyAsNonDefini)
{
    set_up("dev");
    const QStringList console = console_lines();
    ASSERT_GE(console.size(), 7);
    // The block is written with the same seven lines whether or not COMPANY is set, so the indexes
    // are those of the previous test.
    EXPECT_EQ(console.at(4), simple("SystemInfo", "INFO", QStringLiteral("  ENV: dev")));
    EXPECT_EQ(console.at(5), simple("SystemInfo", "INFO", QStringLiteral("  COMPANY: NON_DÉFINI")));
}

TEST_F(LoggingTest, DevelopmentModeWithoutLogPathUsesLogUnderTheStartingDirectory)
{
    const QString start = QDir::currentPath();
    // Without LOG_PATH the directory is the relative "log", so the test moves into its own
    // directory first to keep the files out of the real one.
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    m_env.set("ENV", "dev");
    kelta::log::setup_logging(m_options);
    // Going back before the record is written shows that the path was settled at set-up; the
    // record must still reach the temporary directory.
    ASSERT_TRUE(QDir::setCurrent(start));
    KLOG_INFO(kelta::log::get_logger(QStringLiteral("main")), "after the change of directory");

    for (const char* name : { "main.log", "errors.log", "debug.log" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/")) + QLatin1String(name)));
    }
    EXPECT_TRUE(read_lines(path(QStringLiteral("log/main.log")))
                    .last()
                    .endsWith(QLatin1String("after the change of directory")));
}

TEST_F(LoggingTest, RelativeLogPathStaysWithTheStartingDirectory)
{
    const QString start = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    // ENV stays unset, so production mode is covered here, with a relative path given by the
    // setting and not by a default.
    m_env.set("LOG_PATH", "rel/logs");
    kelta::log::setup_logging(m_options);
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("elsewhere"))));
    KLOG_WARNING(kelta::log::get_logger(QStringLiteral("main")), "still there");
    ASSERT_TRUE(QDir::setCurrent(start));

    EXPECT_EQ(read_lines(path(QStringLiteral("rel/logs/main.log"))),
        QStringList({ simple("main", "WARNING", QStringLiteral("still there")) }));
    // A path resolved anew at the time of writing would have made this directory.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/rel"))));
}

TEST_F(LoggingTest, SettingsComeFromTheSystemEnvFileButTheProcessWins)
{
    QFile system_env(path(QStringLiteral("system.env")));
    ASSERT_TRUE(system_env.open(QIODevice::WriteOnly));
    system_env.write(QByteArray("ENV=dev\nLOG_PATH=") + QFile::encodeName(path(QStringLiteral("from-system"))) + "\n");
    system_env.close();
    m_options.system_env_file = system_env.fileName();

    // The file alone: development mode in its directory.
    kelta::log::setup_logging(m_options);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("from-system/debug.log"))));
    kelta::log::reset_logging_for_tests();
    // A set-up puts the values of the file into the process environment, as the LOG_PATH check
    // below shows. Left there, they would count as the process's own in the second set-up.
    m_env.unset("ENV");
    m_env.unset("LOG_PATH");

    // ENV from the process beats the file.
    m_env.set("ENV", "production");
    kelta::log::setup_logging(m_options);
    // The two sources are merged setting by setting: ENV keeps the process's value while LOG_PATH,
    // unset in the process, is taken from the file.
    EXPECT_EQ(qgetenv("ENV"), "production");
    EXPECT_EQ(qgetenv("LOG_PATH"), QFile::encodeName(path(QStringLiteral("from-system"))));
    KLOG_DEBUG(kelta::log::get_logger(QStringLiteral("main")), "hidden");
    // main.log still holds the lines of the first set-up, so the test looks for the one text and
    // does not expect an empty file.
    EXPECT_TRUE(read_lines(path(QStringLiteral("from-system/main.log"))).filter(QStringLiteral("hidden")).isEmpty());
    EXPECT_EQ(console_lines().size(), 7); // the block of the first set-up only
}

TEST_F(LoggingTest, SetUpRunsOnce)
{
    set_up(nullptr);
    m_env.set("LOG_PATH", QFile::encodeName(path(QStringLiteral("second"))));
    kelta::log::setup_logging(m_options);
    // The second call neither fails nor moves the files: logging stays on and the new directory is
    // not even created.
    EXPECT_TRUE(kelta::log::is_logging_set_up());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("second"))));
}

TEST_F(LoggingTest, FilesAreOpenedAtSetUpAndWrittenInUtf8)
{
    set_up(nullptr);
    // No record has been written yet, so the files must come from the set-up alone.
    EXPECT_TRUE(QFile::exists(log_file(QStringLiteral("main.log"))));
    EXPECT_TRUE(QFile::exists(log_file(QStringLiteral("errors.log"))));
    KLOG_INFO(kelta::log::get_logger(QStringLiteral("TRANSLATION")), "Démarrage %s", QStringLiteral("thème ☕"));
    QFile file(log_file(QStringLiteral("main.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so a byte order mark, another encoding or a different line
    // ending would fail.
    EXPECT_EQ(file.readAll(), simple("TRANSLATION", "INFO", QStringLiteral("Démarrage thème ☕")).toUtf8() + '\n');
}

TEST_F(LoggingTest, FilesAreCreatedForTheirOwnerAndGroupOnly)
{
    // The usual umask would leave 0644.
    const mode_t saved_umask = ::umask(022);
    // Development mode is used because it also opens debug.log, so that the three files can be
    // checked.
    set_up("dev");
    ::umask(saved_umask);
    for (const char* name : { "main.log", "errors.log", "debug.log" }) {
        SCOPED_TRACE(name);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(log_file(QString::fromLatin1(name))).constData(), &status), 0);
        // The mask removes the file type from st_mode and keeps the permission bits, including
        // setuid, setgid and sticky.
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

TEST_F(LoggingTest, AsctimeHasACommaAndThreeMillisecondDigits)
{
    struct Row
    {
        const char* name;
        kelta::DateTime time;
        const char* stamp;
    };
    // Rounding would turn 42987 into 043, and 999999 into the next second; the whole second shows
    // that the zeros are still printed.
    const Row rows[] = {
        { "milliseconds truncated", kelta::DateTime::from_parts(2024, 3, 9, 7, 5, 3, 42987),
            "2024-03-09 07:05:03,042" },
        { "whole second", kelta::DateTime::from_parts(2025, 12, 31, 23, 59, 59), "2025-12-31 23:59:59,000" },
        { "last millisecond", kelta::DateTime::from_parts(2025, 1, 2, 0, 0, 0, 999999), "2025-01-02 00:00:00,999" },
    };
    set_up(nullptr);
    for (const auto& row : rows) {
        kelta::clock::set_source([&] { return row.time; });
        KLOG_INFO(kelta::log::get_logger(QStringLiteral("main")), "%s", row.name);
    }
    const QStringList lines = read_lines(log_file(QStringLiteral("main.log")));
    // ENV is unset, so no information block comes first and line i belongs to row i.
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(lines.at(i),
            QString::fromLatin1(rows[i].stamp) + QStringLiteral(" - main - INFO - ") + QLatin1String(rows[i].name));
    }
}

TEST_F(LoggingTest, LoggersAreSharedAndHaveNoLevelUnlessGiven)
{
    Logger& first = kelta::log::get_logger(QStringLiteral("shared-logger"));
    EXPECT_EQ(&first, &kelta::log::get_logger(QStringLiteral("shared-logger")));
    EXPECT_EQ(first.name().toStdString(), "shared-logger");
    EXPECT_FALSE(first.level().has_value());

    // Asking for a logger with a level changes the shared one, which is why first sees it; asking
    // without a level, as below, leaves the level alone.
    kelta::log::get_logger(QStringLiteral("shared-logger"), Level::Warning);
    EXPECT_EQ(first.level(), Level::Warning);
    kelta::log::get_logger(QStringLiteral("shared-logger"));
    EXPECT_EQ(first.level(), Level::Warning);

    set_up(nullptr);
    // Production mode would write this INFO record, so only the logger's own WARNING level can
    // hold it back.
    KLOG_INFO(first, "filtered by the logger's own level");
    KLOG_WARNING(first, "kept");
    EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log"))),
        QStringList({ simple("shared-logger", "WARNING", QStringLiteral("kept")) }));
    // The logger outlives the fixture, so its level is removed again for whatever uses the same
    // name later.
    first.set_level(std::nullopt);
}

TEST_F(LoggingTest, TheEnvReaderLoggerKeepsOnlyErrors)
{
    set_up("dev");
    // Development mode lets other loggers write from DEBUG up, so the limit seen here is set on
    // this logger by name.
    EXPECT_EQ(kelta::log::get_logger(QStringLiteral("dotenv")).level(), Level::Error);
    EXPECT_FALSE(kelta::log::get_logger(QStringLiteral("dotenv")).is_enabled_for(Level::Warning));
}

TEST_F(LoggingTest, WarningInProductionSkipsTheErrorFile)
{
    set_up(nullptr);
    KLOG_WARNING(kelta::log::get_logger(QStringLiteral("main")), "careful");
    // One line each means that production mode wrote no information block; the error file takes
    // records from ERROR up only.
    EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log"))).size(), 1);
    EXPECT_EQ(console_lines().size(), 1);
    EXPECT_TRUE(read_lines(log_file(QStringLiteral("errors.log"))).isEmpty());
}

TEST_F(LoggingTest, SetUpFailuresName)
{
    QFile plain(path(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A directory with the log file's name lets the directory step succeed and makes the opening
    // of the file fail, unlike the other rows.
    QDir().mkpath(path(QStringLiteral("taken/main.log")));

    struct Row
    {
        const char* name;
        QString log_path;
        QString message;
    };
    // An empty LOG_PATH is an error and does not fall back to the default directory. The messages
    // have the form "[Errno number] text: 'path'", with the log directory as path, or the file
    // when the opening fails.
    const Row rows[] = {
        { "empty LOG_PATH", QString(), QStringLiteral("[Errno 2] No such file or directory: ''") },
        { "a file in place of the directory", path(QStringLiteral("plain")),
            QStringLiteral("[Errno 17] File exists: '%1'").arg(path(QStringLiteral("plain"))) },
        { "a file in the way", path(QStringLiteral("plain/sub")),
            QStringLiteral("[Errno 20] Not a directory: '%1'").arg(path(QStringLiteral("plain/sub"))) },
        { "a log file that cannot be opened", path(QStringLiteral("taken")),
            QStringLiteral("[Errno 21] Is a directory: '%1'").arg(path(QStringLiteral("taken/main.log"))) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_env.set("LOG_PATH", QFile::encodeName(row.log_path));
        kelta::test::expect_error<kelta::EnvironmentError>([&] { kelta::log::setup_logging(m_options); }, row.message);
        // A failed set-up must not count as done. The rows rely on this, since they call
        // setup_logging again without a reset.
        EXPECT_FALSE(kelta::log::is_logging_set_up());
    }
    EXPECT_TRUE(console_lines().isEmpty());
}

TEST_F(LoggingTest, RotationRollsOverWhenTheNextLineWouldReachTheLimit)
{
    // Every line of this test has the same length.
    const qsizetype line_length = simple("rot", "INFO", QStringLiteral("m00")).toUtf8().size() + 1;
    struct Row
    {
        const char* name;
        qint64 max_bytes;
        int lines_per_file;
    };
    // A line is moved to a new file when it would make the size equal to the limit or larger. With
    // a limit of three lines the third would reach it, so two fit; with one byte more the third
    // still fits and the fourth does not.
    const Row rows[] = {
        { "limit reached exactly", 3 * line_length, 2 },
        { "one byte more", 3 * line_length + 1, 3 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(path(QStringLiteral("logs"))).removeRecursively();
        m_options.main_file = FileLimits { row.max_bytes, 5 };
        set_up(nullptr);
        // Eight full files and one line more: 17 or 25 lines. Only five copies are kept, so the
        // three oldest files must be gone.
        const int total = row.lines_per_file * 8 + 1;
        for (int i = 1; i <= total; ++i) {
            // The two-digit number keeps the lines equally long, on which the limits above depend.
            KLOG_INFO(kelta::log::get_logger(QStringLiteral("rot")), "m%s", QString::asprintf("%02d", i));
        }
        kelta::log::reset_logging_for_tests();

        const QStringList files = QDir(path(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
        // The list is complete, so a main.log.6 would fail here too; errors.log exists but
        // received nothing.
        EXPECT_EQ(files,
            QStringList(
                { "errors.log", "main.log", "main.log.1", "main.log.2", "main.log.3", "main.log.4", "main.log.5" }));
        // The newest line is alone in main.log; each copy holds a full file, the higher suffix the older.
        EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log"))),
            QStringList({ simple("rot", "INFO", QStringLiteral("m%1").arg(total, 2, 10, QLatin1Char('0'))) }));
        int last = total - 1;
        for (int copy = 1; copy <= 5; ++copy) {
            SCOPED_TRACE(copy);
            QStringList expected;
            for (int i = last - row.lines_per_file + 1; i <= last; ++i) {
                expected << simple("rot", "INFO", QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
            }
            EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log.%1").arg(copy))), expected);
            last -= row.lines_per_file;
        }
    }
}

TEST_F(LoggingTest, EachFileKeepsItsOwnNumberOfCopies)
{
    const qint64 small = 400; // about two detailed lines
    m_options.main_file = FileLimits { small, 5 };
    m_options.error_file = FileLimits { small, 3 };
    m_options.debug_file = FileLimits { small, 2 };
    set_up("dev");
    // An ERROR record in development mode goes to the three files alike, so they differ only in
    // the number of copies. Sixty records are more than even main.log and its five copies can hold
    // at this size.
    for (int i = 0; i < 60; ++i) {
        KLOG_ERROR(kelta::log::get_logger(QStringLiteral("main")), "record %s", i);
    }
    const QStringList files = QDir(path(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files,
        QStringList({ "debug.log", "debug.log.1", "debug.log.2", "errors.log", "errors.log.1", "errors.log.2",
            "errors.log.3", "main.log", "main.log.1", "main.log.2", "main.log.3", "main.log.4", "main.log.5" }));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Strictly less, because a file is rolled over before a line would bring it to the limit.
        EXPECT_LT(QFileInfo(log_file(file)).size(), small);
        EXPECT_FALSE(read_lines(log_file(file)).isEmpty());
    }
    EXPECT_TRUE(read_lines(log_file(QStringLiteral("errors.log"))).last().endsWith(QLatin1String("record 59")));
}

TEST_F(LoggingTest, ALineLongerThanTheLimitNeverPushesAnEmptyCopy)
{
    // No line fits in 10 bytes, so each one exceeds the limit even in an empty file.
    m_options.main_file = FileLimits { 10, 5 };
    set_up(nullptr);
    for (const char* text : { "first", "second", "third" }) {
        KLOG_INFO(kelta::log::get_logger(QStringLiteral("main")), text);
    }
    EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log"))),
        QStringList({ simple("main", "INFO", QStringLiteral("third")) }));
    EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log.1"))),
        QStringList({ simple("main", "INFO", QStringLiteral("second")) }));
    EXPECT_EQ(read_lines(log_file(QStringLiteral("main.log.2"))),
        QStringList({ simple("main", "INFO", QStringLiteral("first")) }));
    // The first line goes into the empty file without a rollover. Had the empty file been rolled
    // over as well, its copy would have been pushed up to main.log.3 by now.
    EXPECT_FALSE(QFile::exists(log_file(QStringLiteral("main.log.3"))));
}

TEST(FillPlaceholders, FillsInOrder)
{
    struct Row
    {
        const char* name;
        QString format;
        QStringList args;
        QString expected;
    };
    // Arguments are used from left to right. "%%" and an unknown letter such as "%x" use none, a
    // placeholder without an argument stays as written, and an argument left over is dropped, as
    // in the last row.
    const Row rows[] = {
        { "two texts", "Démarrage de l'application pour la compagnie %s (thème: %s)", { "brindol", "default" },
            "Démarrage de l'application pour la compagnie brindol (thème: default)" },
        { "a number", "%d record(s) updated.", { "3" }, "3 record(s) updated." },
        { "a per cent sign", "100%% of %s", { "x" }, "100% of x" },
        { "missing argument stays", "%s and %s", { "a" }, "a and %s" },
        { "no placeholder", "plain", {}, "plain" },
        { "other letters stay", "%x %s", { "a" }, "%x a" },
        { "trailing per cent", "end %", { "a" }, "end %" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kelta::log::fill_placeholders(row.format, row.args), row.expected);
    }
    // Without arguments the text is taken as it is.
    EXPECT_EQ(kelta::log::format_message(QStringLiteral("100%%")), QStringLiteral("100%%"));
    // Values are turned into text first: a bool becomes True or False with a capital and an empty
    // optional becomes None.
    EXPECT_EQ(kelta::log::format_message(QStringLiteral("%s, %s, %s"), 7, true, std::nullopt),
        QStringLiteral("7, True, None"));
}
