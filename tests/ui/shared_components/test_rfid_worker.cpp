// The badge worker with the real controller on the test database; the badge reader is development mode or a
// stand-in that the test scripts.

#include "ui/shared_components/rfid_worker.h"

#include "src/errors/lockersystem_errors.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "tests/src/process/process_test_support.h"
#include "tests/support/env_scope.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kelta
{
namespace
{

// A badge reader that waits until the test releases it, then reads `uid`; or fails as told.
class BadgeStandIn
{
public:
    // Runs on the worker's thread. The read is counted and announced before it waits or throws, so
    // wait_for_reads() can tell the test that the worker is inside a read.
    QString read()
    {
        std::unique_lock lock(m_mutex);
        ++m_reads;
        m_changed.notify_all();
        // Checked before the wait, so that in this mode a read ends at once instead of blocking
        // until a release.
        if (m_slice_ends) {
            throw ReadingTimeout(QStringLiteral("Reading timed out"));
        }
        // The flag is not reset after a release, so later reads return the same badge at once.
        m_changed.wait(lock, [this] { return m_released; });
        return m_uid;
    }
    void release(const QString& uid)
    {
        std::lock_guard lock(m_mutex);
        // The badge and the flag change under one lock, so a woken read cannot see the flag
        // without its badge.
        m_uid = uid;
        m_released = true;
        m_changed.notify_all();
    }
    // Every read is a wait slice that ends without a badge.
    void end_every_slice()
    {
        std::lock_guard lock(m_mutex);
        // This affects reads that begin afterwards; one that is already waiting is not woken.
        // Tests therefore call it before they start the worker.
        m_slice_ends = true;
    }
    // Returns true as soon as at least count reads have begun, and false if that takes more than
    // ten seconds, so a worker that does not read fails the test instead of hanging it.
    bool wait_for_reads(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_reads >= count; });
    }

private:
    // Guards the fields below, which the test and the worker's thread both use. The one condition
    // variable serves both directions, the test waiting for reads and a read waiting for its
    // release, hence notify_all.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_uid;
    bool m_released = false;
    bool m_slice_ends = false;
    int m_reads = 0;
};

class RFIDWorkerTest : public test::ProcessTest
{
public:
    void SetUp() override
    {
        // The base comes first, as the settings below are made on top of what it prepares.
        ProcessTest::SetUp();
        m_env.set("IDLE_TIME", "30");
        // Points the PC/SC client library at a socket that does not exist, so the tests cannot
        // reach a smart card daemon on the machine that runs them.
        m_env.set("PCSCLITE_CSOCK_NAME", "/nonexistent/kelta-test/pcscd.comm");
        m_env.unset("RFID");
        m_env.unset("ENV");
    }
    void TearDown() override
    {
        // Frees a read that may still be waiting, which would otherwise keep its thread blocked.
        // This comes before the base takes down what it set up.
        badge->release(QString());
        ProcessTest::TearDown();
    }

    RFIDWorker::ReadFunction from_stand_in()
    {
        return [badge = badge] { return badge->read(); };
    }

    // Records the maps emitted, as a receiver on the GUI thread gets them.
    void receive(RFIDWorker& worker)
    {
        // With the worker as context the emissions are queued to the thread it was created on. The
        // list is therefore touched by the test's thread alone, but it fills only while events are
        // processed. The connection ends with the worker.
        QObject::connect(
            &worker, &RFIDWorker::rfid_signal, &worker, [this](const UidDatas& data) { received.push_back(data); });
    }
    bool wait_for_maps(std::size_t count)
    {
        // qWaitFor processes events while it waits, which is what delivers the queued maps.
        return QTest::qWaitFor([&] { return received.size() >= count; }, 10000);
    }
    static QString text(const UidDatas& map, const char* key)
    {
        // A missing key or a value that is no QString throws here, which fails the test rather
        // than giving an empty text.
        return std::get<QString>(map.at(QString::fromLatin1(key)));
    }

    std::shared_ptr<BadgeStandIn> badge = std::make_shared<BadgeStandIn>();
    std::vector<UidDatas> received;
};

TEST_F(RFIDWorkerTest, BadgeNotOnRecordGivesOneLookUpAnswerThenTheRunEnds)
{
    // No read function is passed, so the worker picks its own reader; in this mode it reads the
    // badge "rfid-001", which has no record.
    m_env.set("ENV", "dev");
    RFIDWorker worker;
    receive(worker);
    worker.start_worker();
    ASSERT_TRUE(wait_for_maps(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.isRunning(); }, 10000));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(text(received[0], "status_code"), QStringLiteral("A406"));
    EXPECT_EQ(text(received[0], "rfid"), QStringLiteral("rfid-001"));
    // isRunning() tells whether the thread runs, is_running() whether the worker is still wanted.
    // The second stays true here because the run ended by itself, without a stop().
    EXPECT_TRUE(worker.is_running());
    // The start line is written on the caller's thread while the run writes its own: their order is open.
    QStringList lines = lines_of(QStringLiteral("RFID_WORKER"));
    EXPECT_EQ(lines.removeAll(QStringLiteral("INFO - RFID worker started...")), 1);
    EXPECT_EQ(lines, QStringList { QStringLiteral("INFO - Starting RFID thread...") });
}

TEST_F(RFIDWorkerTest, RfidZeroEndsEveryRunAtOnceWithoutEmitting)
{
    m_env.set("RFID", "0");
    RFIDWorker worker;
    receive(worker);
    worker.start_worker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.isRunning(); }, 10000));
    // Delivers a map that may still be queued, so that the check for none means something. The log
    // below also lacks the "Starting RFID thread..." line: the run ends before that point.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(lines_of(QStringLiteral("RFID_WORKER")), QStringList { QStringLiteral("INFO - RFID worker started...") });
}

TEST_F(RFIDWorkerTest, ReaderFailuresBecomeOneErrorMap)
{
    struct Case
    {
        const char* name;
        std::function<QString()> read;
        QString error;
    };
    // The first two kinds of error pass their message on unchanged, while any other gets
    // "Unexpected error: " in front: "pcscd went away" becomes "Unexpected error: pcscd went
    // away".
    const std::vector<Case> cases {
        { "no reader", []() -> QString { throw ReaderNotFound(QStringLiteral("No RFID reader found.")); },
            QStringLiteral("No RFID reader found.") },
        { "reading error", []() -> QString { throw ReadingError(QStringLiteral("Reading stopped")); },
            QStringLiteral("Reading stopped") },
        { "any other error", []() -> QString { throw Error(QStringLiteral("pcscd went away")); },
            QStringLiteral("Unexpected error: pcscd went away") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would still hold the map of the case before.
        received.clear();
        RFIDWorker worker(nullptr, c.read);
        receive(worker);
        worker.start_worker();
        ASSERT_TRUE(wait_for_maps(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.isRunning(); }, 10000));
        // The reader fails on each call, so a run that tried again would queue a second map.
        // Processing the events after its end brings such a map to light before the count.
        QCoreApplication::processEvents();
        ASSERT_EQ(received.size(), 1u);
        ASSERT_EQ(received[0].size(), 1u);
        EXPECT_EQ(text(received[0], "error"), c.error);
    }
}

TEST_F(RFIDWorkerTest, TwoStartsWhileWaitingMakeOneRunAndStopEndsIt)
{
    badge->end_every_slice();
    RFIDWorker worker(nullptr, from_stand_in());
    receive(worker);
    worker.start_worker();
    worker.start_worker();
    // A second read shows that a wait slice without a badge is not reported as an error: the run
    // just begins the next one.
    ASSERT_TRUE(badge->wait_for_reads(2));
    EXPECT_TRUE(worker.isRunning());
    worker.stop();
    // Checked without waiting: this stop() returns after the thread has ended. The order of the
    // last two log lines below shows the same.
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.is_running());
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    QStringList lines = lines_of(QStringLiteral("RFID_WORKER"));
    // Both starts are logged, but a single "Starting RFID thread..." line remains below, so the
    // second start made no second run.
    EXPECT_EQ(lines.removeAll(QStringLiteral("INFO - RFID worker started...")), 2);
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("INFO - Starting RFID thread..."),
            QStringLiteral("INFO - RFID thread stopped..."), QStringLiteral("INFO - RFID stopped") }));
}

// There is no thread to wait for here. The second stop() finds the worker already stopped and adds
// no second log line.
TEST_F(RFIDWorkerTest, StopOnAWorkerNeverStartedReturnsAtOnce)
{
    RFIDWorker worker(nullptr, from_stand_in());
    worker.stop();
    worker.stop();
    EXPECT_FALSE(worker.is_running());
    EXPECT_EQ(lines_of(QStringLiteral("RFID_WORKER")), QStringList { QStringLiteral("INFO - RFID stopped") });
}

TEST_F(RFIDWorkerTest, DestroyedWhileWaitingForABadgeEndsAndEmitsNothing)
{
    // Without this the read would wait for a release that comes only in TearDown, after the worker
    // is to be destroyed.
    badge->end_every_slice();
    auto worker = std::make_unique<RFIDWorker>(nullptr, from_stand_in());
    receive(*worker);
    worker->start_worker();
    ASSERT_TRUE(badge->wait_for_reads(1));
    worker.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
}

TEST_F(RFIDWorkerTest, ConstructionNeedsTheKiosksRow)
{
    // Empties the whole table, so the constructor finds no row for the kiosk and must throw before
    // any run is started.
    database().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    test::expect_error<LockersystemNotFound>(
        [this] { RFIDWorker worker(nullptr, from_stand_in()); }, QStringLiteral("No lockersystem was found"));
}

} // namespace
} // namespace kelta
