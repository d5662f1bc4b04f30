/*
 * Stresses the logger from several threads and checks that no record is torn, lost, repeated or
 * put out of order within its thread. The first test logs into a temporary console file and a
 * temporary log directory, joins the writers, shuts logging down and then reads the outputs back.
 * The second drains a capture again and again while one writer is still logging, and compares the
 * joined pieces with the full expected sequence.
 */
#include "log/logger.h"

#include "tests/log/log_lines.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/support/logging_reset.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace
{

// The patterns below read a thread number as a single digit, so this cannot go above 10.
constexpr int THREADS = 8;
constexpr int RECORDS = 400;

using kelta::test::read_lines;

} // namespace

TEST(LoggerThreads, LinesFromManyThreadsNeverMix)
{
    kelta::test::EnvScope env;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    env.set("LOG_PATH", QFile::encodeName(tmp.filePath(QStringLiteral("logs"))));
    env.unset("ENV");
    kelta::log::SetupOptions options;
    options.system_env_file = tmp.filePath(QStringLiteral("none.env"));
    options.console = console;
    // Small enough that the main file rolls over many times while the threads write.
    options.main_file = kelta::log::FileLimits { 64 * 1024, 5 };
    kelta::log::setup_logging(options);

    const QString padding(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // The number is captured by value because the loop goes on changing it; the padding can be
        // shared by reference because the threads are joined before it goes out of scope.
        threads.emplace_back([t, &padding] {
            const auto& logger = kelta::log::get_logger(QStringLiteral("worker-%1").arg(t));
            for (int i = 0; i < RECORDS; ++i) {
                KLOG_ERROR(logger, "%s-%s %s", t, i, padding);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Comes after the joins, so no worker logs during the reset, and before the console is closed,
    // because the set-up was given that stream to write to.
    kelta::log::reset_logging_for_tests();
    env.unset("LOG_PATH");

    // Group 1 is the digit in the logger name, group 2 the thread number in the message, group 3
    // the record index. Anchoring and the exact count of x make a cut line or two joined lines
    // fail.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - worker-(\\d) - ERROR - (\\d)-(\\d+) x{200}")));

    // Standard output and the error file (large enough to keep everything) hold every record, each line whole.
    const QStringList console_lines = read_lines(console);
    std::fclose(console);

    // The function name is operator() because the logging call sits inside a lambda.
    const QRegularExpression detailed(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - worker-(\\d) - ERROR - "
                       "\\[test_logger_threads\\.cpp:\\d+\\] - operator\\(\\)\\(\\) - (\\d)-(\\d+) x{200}")));
    struct Output
    {
        const char* name;
        QStringList lines;
        const QRegularExpression& pattern;
    };
    const Output outputs[] = {
        { "standard output", console_lines, whole },
        { "errors.log", read_lines(tmp.filePath(QStringLiteral("logs/errors.log"))), detailed },
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        ASSERT_EQ(output.lines.size(), THREADS * RECORDS);
        std::set<std::pair<int, int>> seen;
        std::vector<int> next(THREADS, 0);
        for (const QString& line : output.lines) {
            const auto match = output.pattern.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            const int t = match.captured(2).toInt();
            const int i = match.captured(3).toInt();
            // The name and the message carry the same number, so a header joined to another
            // thread's text shows up here.
            EXPECT_EQ(match.captured(1).toInt(), t);
            // One thread's lines keep their order.
            EXPECT_EQ(i, next[t]);
            // Continues from the index just seen, so one gap gives one failure: if 3 is expected
            // and 5 arrives, the next expected index is 6.
            next[t] = i + 1;
            seen.insert({ t, i });
        }
        EXPECT_EQ(seen.size(), size_t(THREADS * RECORDS));
    }

    // The rotated main file: every kept line whole, at most five copies.
    const QStringList files
        = QDir(tmp.filePath(QStringLiteral("logs"))).entryList({ "main.log*" }, QDir::Files, QDir::Name);
    // 3200 lines of about 250 bytes make some 800 kB, roughly twelve files of 64 KiB, so all five
    // copies exist and the earliest records are gone. That is why the loop below checks wholeness
    // and not counts.
    EXPECT_EQ(files, QStringList({ "main.log", "main.log.1", "main.log.2", "main.log.3", "main.log.4", "main.log.5" }));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        for (const QString& line : read_lines(tmp.filePath(QStringLiteral("logs/")) + file)) {
            ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
        }
    }
}

// A test reads the captured console while the code under test logs from a thread of its own.
TEST(LoggerThreads, CaptureReadWhileAnotherThreadLogsGetsEveryRecordOnce)
{
    kelta::test::LogCapture capture(kelta::test::LogCapture::Mode::production);
    const QString name = QStringLiteral("capture-writer");
    QStringList expected;
    for (int i = 0; i < RECORDS; ++i) {
        expected << QStringLiteral("capture-writer - INFO - record %1").arg(i);
    }

    std::atomic<bool> done { false };
    std::thread writer([&name, &done] {
        const auto& logger = kelta::log::get_logger(name);
        for (int i = 0; i < RECORDS; ++i) {
            KLOG_INFO(logger, "record %s", i);
        }
        // Set after the last record, so the reading loop cannot end while records are still to be
        // logged.
        done = true;
    });
    QStringList taken;
    while (!done) {
        taken << capture.take(name);
    }
    writer.join();
    // Picks up what was logged between the last take in the loop and the end of the writer.
    taken << capture.take(name);

    EXPECT_EQ(taken, expected);
}
