#include "ui/shared_components/qr_code_worker.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/ui/journey_test_support.h"
#include "tests/ui/shared_components/scanner_stand_in.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace kelta
{
namespace
{

using namespace std::chrono_literals;
using test::CodeReceiver;
using test::ScannerStandIn;

// Holds what the tests share: the environment, the scripted scanner and the captured log. Workers
// are locals of the test bodies, so they are gone before TearDown ends the capture.
class QrCodeWorkerTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // The time-out test counts on this value: 60 gives a read time-out of 90000. The two
        // variables below are unset so that the settings of the machine running the tests cannot
        // switch the service off or choose a scanner.
        m_env.set("IDLE_TIME", "60");
        m_env.unset("QRCODE");
        m_env.unset("SCANNER_MODEL");
        capture.emplace();
    }
    void TearDown() override { capture.reset(); }

    // The worker's lines, "LEVEL - message".
    QStringList worker_lines()
    {
        // Taking the records removes them from the capture, so a test that calls this more than
        // once has to add up the results.
        QStringList lines;
        for (const QString& record : capture->take()) {
            if (record.startsWith(QStringLiteral("QRCODE_WORKER - "))) {
                // The prefix "QRCODE_WORKER - " is 16 characters long, so "QRCODE_WORKER - INFO -
                // x" becomes "INFO - x".
                lines << record.mid(16);
            }
        }
        return lines;
    }

    // Shared with the worker's read function, because a read can outlast the worker that started
    // it.
    std::shared_ptr<ScannerStandIn> scanner = std::make_shared<ScannerStandIn>();
    // Optional, so that capturing starts in SetUp and ends in TearDown rather than with the
    // fixture's own lifetime.
    std::optional<test::RecordCapture> capture;
};

TEST(BackOffPause, DoublesFromTheFirstUpToTheLongest)
{
    struct Case
    {
        const char* name;
        int failures;
        std::chrono::milliseconds expected;
    };
    // The pause is 250 ms doubled once for each failure after the first: the sixth gives 250 × 32
    // = 8000 ms, and the seventh would give 16000 but is held at 8000. The count of 1000 checks
    // that the doubling does not overflow before the limit applies.
    for (const Case& c : { Case { "first failure", 1, 250ms }, Case { "second", 2, 500ms }, Case { "third", 3, 1000ms },
             Case { "sixth", 6, 8000ms }, Case { "capped", 7, 8000ms }, Case { "many", 1000, 8000ms } }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(back_off_pause(c.failures, 250ms, 8000ms), c.expected);
    }
}

TEST_F(QrCodeWorkerTest, OneCodePerRunOnTheReadTimeOutOfIdleTimeTimes1500)
{
    Worker worker(test::reading_from(scanner));
    CodeReceiver receiver(worker);
    EXPECT_EQ(worker.idle_time(), 90000);
    scanner->script(QStringLiteral("12ABC3"));

    worker.start_worker();
    ASSERT_TRUE(receiver.wait_for_codes(1));
    // The code can arrive before the run has ended, so the log is read after the wait.
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(receiver.codes, QStringList { QStringLiteral("12ABC3") });
    EXPECT_EQ(scanner->timeouts(), std::vector<int> { 90000 });
    // The start line is written on the GUI thread while the run writes its own: their order is open.
    QStringList lines = worker_lines();
    // The constructor writes this line before any run exists, so it is sure to be first. The start
    // line is then removed wherever it stands, and the run's own lines must be left in their
    // order.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("INFO - QR code service initialisé avec succès"));
    EXPECT_EQ(lines.removeAll(QStringLiteral("INFO - QRCODE worker started...")), 1);
    // The service built by the constructor is reused by the run. The code is logged masked:
    // "12ABC3" shows as its last two characters and its length.
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("INFO - QR code service déjà initialisé"),
            QStringLiteral("INFO - Starting qrcode thread..."),
            QStringLiteral("INFO - Code QR lu avec succès: ****C3 (6)") }));
}

// An empty read is no failure: it is logged and followed by the next read, without an emission and
// without the long pause that a failed read brings. Two empty reads and one code make three reads
// and two "Aucun code lu..." lines.
TEST_F(QrCodeWorkerTest, EmptyReadsGoOnUntilACode)
{
    Worker worker(test::reading_from(scanner));
    CodeReceiver receiver(worker);
    scanner->script(QString());
    scanner->script(QString());
    scanner->script(QStringLiteral("CODE42"));
    worker.start_worker();
    ASSERT_TRUE(receiver.wait_for_codes(1));
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(scanner->reads(), 3);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("Aucun code lu...")).size(), 2);
}

TEST_F(QrCodeWorkerTest, FailingScannerWaitsBetweenReadsAndStopEndsTheWait)
{
    scanner->fail_always();
    Worker worker(test::reading_from(scanner));
    worker.start_worker();
    // A read is counted when it begins, so stop() may come just before the pause or during it. The
    // run has to end in both cases.
    ASSERT_TRUE(scanner->wait_for_reads(1));

    // The pause after the failure is an hour long: a loop without it would have read thousands of times.
    worker.stop();
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(scanner->reads(), 1);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("ERROR")),
        QStringList {
            QStringLiteral("ERROR - Erreur lors de la lecture QR (tentative du No connected scanner was found.)") });
}

TEST_F(QrCodeWorkerTest, FailuresAfterShortPausesAreEachLogged)
{
    scanner->script(std::nullopt);
    scanner->script(std::nullopt);
    scanner->script(QStringLiteral("AFTER2"));
    // With a first pause of 1 ms the run gets past both failures by itself. An empty optional in
    // the script stands for a failed read.
    Worker worker(test::reading_from(scanner, 1ms));
    CodeReceiver receiver(worker);
    worker.start_worker();
    ASSERT_TRUE(receiver.wait_for_codes(1));
    EXPECT_EQ(receiver.codes, QStringList { QStringLiteral("AFTER2") });
    EXPECT_EQ(scanner->reads(), 3);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("ERROR")).size(), 2);
}

// No read function is handed over here, so the worker builds its own service from the environment.
// A disabled service is still built; it is the read that fails.
TEST_F(QrCodeWorkerTest, SwitchedOffServiceFailsEachReadWithItsMessage)
{
    m_env.set("SCANNER_MODEL", "disabled");
    Worker::Options options;
    // An hour's pause keeps the run from failing a second time, which is why exactly one error
    // line is expected at the end.
    options.first_pause = 1h;
    Worker worker(options);
    worker.start_worker();
    const QString line
        = QStringLiteral("ERROR - Erreur lors de la lecture QR (tentative du Cannot call read function on "
                         "Code Scanner Service: service is disabled.)");
    QStringList lines;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Each poll removes the lines it reads, so they are gathered here. The last call after the
        // run has ended adds those written in between.
        lines << worker_lines();
        return lines.contains(line);
    }));
    worker.stop();
    ASSERT_TRUE(test::wait_until_idle(worker));
    lines << worker_lines();
    EXPECT_EQ(lines.filter(QStringLiteral("ERROR")), QStringList { line });
}

// Switched off, the worker can still be started, and started again without a stop() in between.
// Each run ends without touching the scanner, and the two runs leave two "désactivé" lines.
TEST_F(QrCodeWorkerTest, QrcodeZeroBuildsNoServiceAndEveryRunEndsAtOnce)
{
    m_env.set("QRCODE", "0");
    Worker worker(test::reading_from(scanner));
    worker.start_worker();
    ASSERT_TRUE(test::wait_until_idle(worker));
    worker.start_worker();
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(scanner->reads(), 0);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("désactivé")).size(), 2);
}

TEST_F(QrCodeWorkerTest, RestartAskedWhileTheRunEndsGivesANewRun)
{
    scanner->script(QStringLiteral("FIRST1"));
    scanner->script(QStringLiteral("SECOND"));
    Worker worker(test::reading_from(scanner));
    CodeReceiver receiver(worker);
    int restarts = 0;
    // Called on the worker thread during the emission: the run has made its last pass and has not ended yet.
    QObject::connect(
        &worker, &Worker::qr_code_signal, &worker,
        [&] {
            // Just the first code asks for a restart. Without the counter the second code would
            // start a third run, which would wait for a code that the script does not have.
            if (restarts++ == 0) {
                worker.stop();
                worker.start_worker();
            }
        },
        Qt::DirectConnection);

    worker.start_worker();
    // One run gives one code, so the second code can come only from the new run.
    ASSERT_TRUE(receiver.wait_for_codes(2));
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(receiver.codes, (QStringList { QStringLiteral("FIRST1"), QStringLiteral("SECOND") }));
    EXPECT_EQ(scanner->reads(), 2);
}

// The last call wins: a start asked for during the emission and taken back at once must not lead
// to a new run. Such a run would show as a second read, and with nothing left in the script it
// would not become idle.
TEST_F(QrCodeWorkerTest, StopAfterALateRestartWithdrawsIt)
{
    scanner->script(QStringLiteral("FIRST1"));
    Worker worker(test::reading_from(scanner));
    QObject::connect(
        &worker, &Worker::qr_code_signal, &worker,
        [&] {
            worker.start_worker();
            worker.stop();
        },
        Qt::DirectConnection);

    worker.start_worker();
    ASSERT_TRUE(scanner->wait_for_reads(1));
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(scanner->reads(), 1);
    EXPECT_FALSE(worker.is_running());
}

// stop() does not break off a read in progress. The read waits until the script gets its code, and
// that code still goes out although the worker was stopped before it came; no second read follows.
TEST_F(QrCodeWorkerTest, CodeReadAfterStopIsStillEmittedThenTheRunEnds)
{
    Worker worker(test::reading_from(scanner));
    CodeReceiver receiver(worker);
    worker.start_worker();
    ASSERT_TRUE(scanner->wait_for_reads(1));
    worker.stop();
    scanner->script(QStringLiteral("LATE01"));
    ASSERT_TRUE(receiver.wait_for_codes(1));
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(receiver.codes, QStringList { QStringLiteral("LATE01") });
    EXPECT_EQ(scanner->reads(), 1);
}

// Stopping and starting again during one read leaves the run in place, as it finds itself wanted
// again when the read returns. The failed read then leads to a second read after a 1 ms pause, and
// that read shows that the run went on.
TEST_F(QrCodeWorkerTest, RearmedWhileReadingTheSameRunGoesOn)
{
    Worker worker(test::reading_from(scanner, 1ms));
    CodeReceiver receiver(worker);
    worker.start_worker();
    ASSERT_TRUE(scanner->wait_for_reads(1));
    worker.stop();
    worker.start_worker();
    // A failed read does not end the re-armed run.
    scanner->script(std::nullopt);
    ASSERT_TRUE(scanner->wait_for_reads(2));
    EXPECT_TRUE(worker.isRunning());
    worker.stop();
    scanner->release();
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_TRUE(receiver.codes.isEmpty());
    const QStringList lines = worker_lines();
    // Both calls of start_worker() are logged, though they served a single run.
    EXPECT_EQ(lines.filter(QStringLiteral("QRCODE worker started...")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("QRCODE stopped")).size(), 2);
}

// start() alone begins the thread without marking the worker as wanted, which start_worker() does,
// so the run ends before its first read. Two stop() calls and this run together leave one "QRCODE
// stopped" line.
TEST_F(QrCodeWorkerTest, StartWithoutTheFlagEndsAtTheFirstPass)
{
    Worker worker(test::reading_from(scanner));
    worker.stop();
    worker.stop();
    worker.start();
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_EQ(scanner->reads(), 0);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("QRCODE stopped")).size(), 1);
}

TEST_F(QrCodeWorkerTest, DestroyingTheWorkerEndsAtOnceWhetherIdleOrInARead)
{
    {
        Worker idle(test::reading_from(scanner));
    }
    auto worker = std::make_unique<Worker>(test::reading_from(scanner));
    CodeReceiver receiver(*worker);
    worker->start_worker();
    ASSERT_TRUE(scanner->wait_for_reads(1));
    worker.reset();
    // The read left behind ends afterwards and emits nothing.
    scanner->script(QStringLiteral("GONE01"));
    // An emission queued for the GUI thread would be delivered by these two calls, so the empty
    // list is not just due to events that nobody processed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.codes.isEmpty());
}

TEST_F(QrCodeWorkerTest, ServiceThatCannotBeBuiltIsTriedAgainByTheNextRun)
{
    int attempts = 0;
    Worker::Options options;
    options.make_service = [&]() -> Worker::ReadFunction {
        // The constructor makes the first attempt and the first run the second; both fail and each
        // logs an error. The second run makes the third attempt, gets a read function and emits
        // its code. The counter is captured by reference and therefore declared before the worker.
        if (++attempts < 3) {
            throw ScannerUnreachableError(QStringLiteral("No connected scanner could be found through automatic "
                                                         "discovery."));
        }
        return [](int) { return QStringLiteral("FOUND1"); };
    };
    Worker worker(options);
    CodeReceiver receiver(worker);
    worker.start_worker();
    ASSERT_TRUE(test::wait_until_idle(worker));
    EXPECT_TRUE(receiver.codes.isEmpty());
    worker.start_worker();
    ASSERT_TRUE(receiver.wait_for_codes(1));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(worker_lines().filter(QStringLiteral("ERROR")).size(), 2);
}

TEST_F(QrCodeWorkerTest, ReadThatThrowsWhatIsNoStdExceptionEndsItsRunLoggedAndTheThreadReadsAgain)
{
    Worker::Options options = test::reading_from(scanner);
    auto thrown = std::make_shared<std::atomic<bool>>(false);
    options.make_service = [stand_in = scanner, thrown] {
        return Worker::ReadFunction([stand_in, thrown](int timeout) {
            if (!thrown->exchange(true)) {
                throw 42;
            }
            return stand_in->read(timeout);
        });
    };
    Worker worker(std::move(options));
    CodeReceiver receiver(worker);
    worker.start_worker();
    ASSERT_TRUE(test::wait_until_idle(worker));
    // This line is written under "RunThread" and not under the worker's own name, so
    // worker_lines() would drop it.
    EXPECT_TRUE(
        capture->lines().contains(QStringLiteral("RunThread - ERROR - Unexpected error: exception of unknown type")));

    scanner->script(QStringLiteral("CODE42"));
    worker.start_worker();
    ASSERT_TRUE(receiver.wait_for_codes(1));
    EXPECT_EQ(receiver.codes, QStringList { QStringLiteral("CODE42") });
}

TEST_F(QrCodeWorkerTest, IdleTimeMustBeAWholeNumber)
{
    // An empty value is refused like a wrong one and does not fall back to a default; "1.5" is not
    // rounded. The error comes from the constructor, before any thread is started.
    for (const char* value : { "", "abc", "1.5" }) {
        SCOPED_TRACE(value);
        m_env.set("IDLE_TIME", value);
        test::expect_error<EnvironmentError>([&] { Worker worker(test::reading_from(scanner)); },
            QStringLiteral("IDLE_TIME must be a whole number of seconds, got '%1'").arg(QString::fromLatin1(value)));
    }
}

} // namespace
} // namespace kelta
