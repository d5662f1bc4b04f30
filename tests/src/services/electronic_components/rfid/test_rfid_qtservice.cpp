/*
 * Drives RFIDQtService in development mode, where a read yields a configured UID, so the tests
 * deal with the worker thread, its start and stop requests and its signals. A typical test builds
 * the service, attaches a BadgeReceiver, requests reads, waits for the reports and calls finish
 * before it compares them. Some tests connect a slot directly, which runs on the worker thread and
 * can hold it, call back into the service or throw. The environment must be set before the service
 * is built, because its constructor checks IDLE_TIME.
 */
#include "src/services/electronic_components/rfid/rfid_qtservice.h"

#include "tests/src/services/electronic_components/rfid/badge_receiver.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace kelta
{
namespace
{

using test::BadgeReceiver;
using test::expect_error;
using test::finish;
using test::uid_map;

// Development mode: the worker, its requests and its reports without any reader.
class RFIDQtServiceTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    // The constructor throws without a valid IDLE_TIME, so every test gets one. A missing
    // RFID_DEV_UID makes reads give "rfid-001".
    void SetUp() override
    {
        // A read that slipped out of development mode must not reach a pcscd of the machine.
        m_env.set("PCSCLITE_CSOCK_NAME", "/nonexistent/kelta-test/pcscd.comm");
        m_env.set("ENV", "dev");
        m_env.set("IDLE_TIME", "30");
        m_env.unset("RFID_DEV_UID");
    }

    test::LogCapture m_log;
};

TEST_F(RFIDQtServiceTest, EachStartGivesOneUidSignalOnTheGuiThread)
{
    RFIDQtService service;
    BadgeReceiver receiver(service);

    service.start_reading();
    // The second start waits for the first report, so that the two requests cannot merge into one.
    ASSERT_TRUE(receiver.wait_for_reports(1));
    service.start_reading();
    ASSERT_TRUE(receiver.wait_for_reports(2));
    finish(service);

    EXPECT_EQ(receiver.reads,
        (std::vector<QVariantMap> { uid_map(QStringLiteral("rfid-001")), uid_map(QStringLiteral("rfid-001")) }));
    EXPECT_EQ(receiver.errors, QStringList());
    EXPECT_TRUE(receiver.on_gui_thread);
    // "rfid-001" has 8 characters, of which the log shows the last two.
    const QString line = QStringLiteral("RFIDQTService - INFO - Lecture réussie: ****01 (8)");
    EXPECT_EQ(m_log.lines().filter(QStringLiteral("RFIDQTService")), (QStringList { line, line }));
}

TEST_F(RFIDQtServiceTest, DevelopmentUidIsASetting)
{
    m_env.set("RFID_DEV_UID", "dev-badge-7");
    RFIDQtService service;
    BadgeReceiver receiver(service);

    service.start_reading();
    ASSERT_TRUE(receiver.wait_for_reports(1));
    finish(service);

    EXPECT_EQ(receiver.reads, std::vector<QVariantMap> { uid_map(QStringLiteral("dev-badge-7")) });
}

// Stops given while nothing runs must not be remembered: the start after them still gives its
// read, and no error is reported.
TEST_F(RFIDQtServiceTest, StopWhileIdleEmitsNothing)
{
    RFIDQtService service;
    BadgeReceiver receiver(service);

    service.stop_reading();
    service.stop_reading();
    service.start_reading();
    ASSERT_TRUE(receiver.wait_for_reports(1));
    finish(service);

    EXPECT_EQ(receiver.reads, std::vector<QVariantMap> { uid_map(QStringLiteral("rfid-001")) });
    EXPECT_EQ(receiver.errors, QStringList());
}

// Each round stops right after a report, when the worker may still be finishing it. A lost start
// shows as a failed wait in its round, a surplus read as a total above 200.
TEST_F(RFIDQtServiceTest, StopAndStartCyclesLoseNoStartAndAddNoRead)
{
    constexpr std::size_t cycles = 200;
    RFIDQtService service;
    BadgeReceiver receiver(service);

    for (std::size_t i = 1; i <= cycles; ++i) {
        service.stop_reading();
        service.start_reading();
        ASSERT_TRUE(receiver.wait_for_reports(i)) << "cycle " << i;
    }
    finish(service);

    EXPECT_EQ(receiver.reads.size(), cycles);
    EXPECT_EQ(receiver.errors, QStringList());
}

// A shutdown is final, unlike a stop. The receiver is declared after the service but outlives it
// here, so the count is taken when the worker is gone.
TEST_F(RFIDQtServiceTest, ShutdownEndsAnIdleWorkerAndLaterStartsDoNothing)
{
    auto service = std::make_unique<RFIDQtService>();
    BadgeReceiver receiver(*service);

    service->shutdown();
    service->start_reading();
    finish(*service);
    service.reset();

    EXPECT_EQ(receiver.reports(), 0u);
}

// Destroys the service at once after a start, in even rounds with a stop in between. The worker
// may have finished the read, been stopped or not yet begun, so zero reports and one report are
// both right.
TEST_F(RFIDQtServiceTest, DestroyingTheServiceJoinsItsWorkerWithoutStrayReports)
{
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto service = std::make_unique<RFIDQtService>();
        BadgeReceiver receiver(*service);
        service->start_reading();
        if (i % 2 == 0) {
            service->stop_reading();
        }
        service.reset();
        // Delivers what was already posted to this thread, so that a report queued before the
        // destruction is counted too.
        QCoreApplication::sendPostedEvents();

        EXPECT_LE(receiver.reports(), 1u);
        for (const QVariantMap& read : receiver.reads) {
            EXPECT_EQ(read, uid_map(QStringLiteral("rfid-001")));
        }
        for (const QString& error : receiver.errors) {
            EXPECT_EQ(error, QStringLiteral("Reading stopped"));
        }
    }
}

// A page switch while the old page's report is being emitted: that report may leave after the stop, but it
// carries the old page's number, and the new page's read carries the new one, so that a receiver waiting for the
// new start (the code manager) gets nothing of the stopped page.
TEST_F(RFIDQtServiceTest, PageSwitchDuringAReportKeepsEachResultWithItsOwnRequest)
{
    m_env.set("RFID_DEV_UID", "badge-old");
    RFIDQtService service;

    // Holds the worker inside its first report while the switch is made.
    std::mutex gate_mutex;
    std::condition_variable gate_changed;
    // Has two uses under gate_mutex: it tells the test that the worker has entered its report, and
    // it lets later reports pass without waiting.
    bool held = false;
    bool switched = false;
    bool timed_out = false;
    QObject::connect(
        &service, &RFIDQtService::rfid_signal, &service,
        [&](const QVariantMap&, quint64) {
            std::unique_lock lock(gate_mutex);
            if (held) {
                return;
            }
            held = true;
            gate_changed.notify_all();
            // The wait releases the mutex, so the test can take it and set switched. The limit
            // keeps a failed test from hanging the worker for good, and the flag makes that
            // visible at the end.
            timed_out = !gate_changed.wait_for(lock, std::chrono::seconds(10), [&] { return switched; });
        },
        Qt::DirectConnection);
    // Connected after the gate on purpose: Qt calls slots in the order of connection, so the
    // receiver is handed the first report only after the switch has been made.
    BadgeReceiver receiver(service);

    service.start_reading(1);
    {
        std::unique_lock lock(gate_mutex);
        // The stop below must meet a report that is already under way, not a read that has yet to
        // begin.
        ASSERT_TRUE(gate_changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    // The switch as the code manager makes it; neither call waits for the report under way.
    service.stop_reading();
    // The first UID has been read by now, so only the second request can see the new value. Value
    // and request number together show which read a report belongs to.
    m_env.set("RFID_DEV_UID", "badge-new");
    service.start_reading(2);
    {
        std::unique_lock lock(gate_mutex);
        switched = true;
        gate_changed.notify_all();
    }
    ASSERT_TRUE(receiver.wait_for_reports(2));
    finish(service);

    // timed_out was written on the worker thread under this mutex.
    std::unique_lock lock(gate_mutex);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(receiver.reads,
        (std::vector<QVariantMap> { uid_map(QStringLiteral("badge-old")), uid_map(QStringLiteral("badge-new")) }));
    EXPECT_EQ(receiver.requests, (std::vector<quint64> { 1, 2 }));
    EXPECT_EQ(receiver.errors, QStringList());
}

// The first report asks for one more read and the second shuts the service down, so exactly two
// must arrive. A service that kept a non-recursive lock while emitting would block on itself here.
TEST_F(RFIDQtServiceTest, DirectReceiverMayCallBackIntoTheService)
{
    RFIDQtService service;
    BadgeReceiver receiver(service);
    // A plain int is enough: only the worker touches it until finish has returned.
    int direct_reports = 0;
    // Runs on the worker thread while it reports: stopping and starting again asks for one more read.
    QObject::connect(
        &service, &RFIDQtService::rfid_signal, &service,
        [&](const QVariantMap&, quint64) {
            if (++direct_reports == 1) {
                service.stop_reading();
                service.start_reading();
            } else {
                service.shutdown();
            }
        },
        Qt::DirectConnection);

    service.start_reading();
    ASSERT_TRUE(receiver.wait_for_reports(2));
    finish(service);

    EXPECT_EQ(direct_reports, 2);
    EXPECT_EQ(receiver.reads,
        (std::vector<QVariantMap> { uid_map(QStringLiteral("rfid-001")), uid_map(QStringLiteral("rfid-001")) }));
}

TEST_F(RFIDQtServiceTest, DirectReceiverThatThrowsWhatIsNoStdExceptionIsLoggedAndTheWorkerReadsAgain)
{
    RFIDQtService service;
    BadgeReceiver receiver(service);
    // Atomic, because the test thread polls it while the worker counts.
    std::atomic<int> direct_reports { 0 };
    QObject::connect(
        &service, &RFIDQtService::rfid_signal, &service,
        [&](const QVariantMap&) {
            if (++direct_reports == 1) {
                // An int does not derive from std::exception, so only a catch-all handler can stop
                // it from leaving the worker thread and ending the program.
                throw 42;
            }
        },
        Qt::DirectConnection);

    service.start_reading();
    // Waits on the slot's own counter, because the throwing slot may disturb the delivery to other
    // receivers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return direct_reports >= 1; }, 10000));
    service.start_reading();
    // A second report proves that the worker survived the exception and still takes requests.
    ASSERT_TRUE(QTest::qWaitFor([&] { return direct_reports >= 2; }, 10000));
    finish(service);

    EXPECT_TRUE(m_log.lines().contains(
        QStringLiteral("RFIDQTService - ERROR - Badge report failed: exception of unknown type")));
}

// The constructor itself must throw, before any read is asked for. An unset variable and an empty
// one give the same message, with nothing between the quotes.
TEST_F(RFIDQtServiceTest, IdleTimeMustBeAWholeNumberOfSeconds)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> value;
        QString message;
    };
    const std::vector<Case> cases {
        { "unset", std::nullopt, QStringLiteral("IDLE_TIME must be a whole number of seconds, got ''") },
        { "empty", QByteArray(""), QStringLiteral("IDLE_TIME must be a whole number of seconds, got ''") },
        { "word", QByteArray("abc"), QStringLiteral("IDLE_TIME must be a whole number of seconds, got 'abc'") },
        { "fraction", QByteArray("12.5"), QStringLiteral("IDLE_TIME must be a whole number of seconds, got '12.5'") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            m_env.set("IDLE_TIME", *c.value);
        } else {
            m_env.unset("IDLE_TIME");
        }
        expect_error<EnvironmentError>([] { RFIDQtService service; }, c.message);
    }
}

// A blank and a tab before the number and a blank after it are accepted. The read shows that the
// service works with such a value and was not merely constructed.
TEST_F(RFIDQtServiceTest, IdleTimeAcceptsBlanksAround)
{
    m_env.set("IDLE_TIME", " \t30 ");
    RFIDQtService service;
    BadgeReceiver receiver(service);
    service.start_reading();
    ASSERT_TRUE(receiver.wait_for_reports(1));
    finish(service);
    EXPECT_EQ(receiver.reads.size(), 1u);
}

} // namespace
} // namespace kelta
