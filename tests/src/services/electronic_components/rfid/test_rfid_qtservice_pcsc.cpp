/*
 * Runs the threaded badge service against a smart-card daemon and a virtual card that the test
 * controls, and checks which reports its starts and stops give. The usual path is start(), which
 * builds daemon, service and receiver in that order, then a card on the reader, then
 * start_reading(). The receiver gathers reads, errors and request numbers; a test waits for the
 * reports it expects and calls finish() before comparing them. To act in the middle of a read, a
 * test has the card refuse, which keeps the service trying.
 */
#include "src/services/electronic_components/rfid/rfid_qtservice.h"

#include "tests/src/services/electronic_components/rfid/badge_receiver.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/electronic_components/rfid/pcsc_peer.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

using test::BadgeReceiver;
using test::finish;
using test::PcscDaemon;
using test::uid_map;
using test::VirtualCard;

const QByteArray UID4 = QByteArray::fromHex("04A23B1C");
const QString UID4_TEXT = QStringLiteral("04 A2 3B 1C");

// The threaded service on the virtual reader of a pcscd of the test's own.
class RFIDQtServicePcscTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // Needed even without start(): one test runs with no daemon and expects
        // SCardEstablishContext to fail.
        PcscDaemon::use_private_socket();
        m_env.unset("ENV");
        // Gives a read time-out of 30 - 2 = 28, so that a read held up by refusals does not time
        // out in the middle of a test.
        m_env.set("IDLE_TIME", "30");
    }
    void TearDown() override
    {
        // The service goes first, while the card and the daemon it may be using still exist. The
        // receiver is left to the fixture's destructor and so outlives the service.
        m_service.reset();
        m_card.reset();
        m_daemon.reset();
    }

    void start(PcscDaemon::Readers readers = PcscDaemon::Readers::Virtual)
    {
        m_daemon = std::make_unique<PcscDaemon>(readers);
        m_service = std::make_unique<RFIDQtService>();
        m_receiver = std::make_unique<BadgeReceiver>(*m_service);
    }

    VirtualCard& lay_card()
    {
        m_card = std::make_unique<VirtualCard>(*m_daemon);
        // EXPECT and not ASSERT, which cannot return from a function that returns a reference.
        EXPECT_TRUE(m_daemon->wait_card_state(m_daemon->readers().value(0), true));
        return *m_card;
    }

    // A read under way: started with the number `request`, with a card that has refused its first attempt.
    VirtualCard& read_under_way(quint64 request = 1)
    {
        VirtualCard& card = lay_card();
        card.answer_status(0x6A, 0x82);
        m_service->start_reading(request);
        // One command seen means that the read has reached the card, so what the test does next
        // falls inside the read and not before it.
        EXPECT_TRUE(card.wait_for_commands(1));
        return card;
    }

    test::LogCapture m_log;
    std::unique_ptr<PcscDaemon> m_daemon;
    std::unique_ptr<VirtualCard> m_card;
    std::unique_ptr<RFIDQtService> m_service;
    std::unique_ptr<BadgeReceiver> m_receiver;
    std::size_t m_refused = 0;
};

TEST_F(RFIDQtServicePcscTest, BadgeGivesOneUidSignalPerStart)
{
    start();
    VirtualCard& card = lay_card();
    card.answer_uid(UID4);

    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    // The badge stays on the reader: nothing more until the next start.
    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(2));
    finish(*m_service);

    EXPECT_EQ(m_receiver->reads, (std::vector<QVariantMap> { uid_map(UID4_TEXT), uid_map(UID4_TEXT) }));
    EXPECT_EQ(m_receiver->errors, QStringList());
    EXPECT_TRUE(m_receiver->on_gui_thread);
    EXPECT_EQ(card.commands().size(), 2u);
    EXPECT_EQ(m_log.lines().filter(QStringLiteral("RFIDQTService")).size(), 2);
}

TEST_F(RFIDQtServicePcscTest, StopDuringAReadReportsTheStopOnce)
{
    start();
    // 7 differs from the helper's default of 1, so the number checked below can only come from
    // this start.
    read_under_way(7);

    m_service->stop_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    finish(*m_service);

    EXPECT_EQ(m_receiver->errors, QStringList { QStringLiteral("Reading stopped") });
    EXPECT_TRUE(m_receiver->reads.empty());
    // The end of the reading carries the number of the start it ends.
    EXPECT_EQ(m_receiver->requests, std::vector<quint64> { 7 });
}

TEST_F(RFIDQtServicePcscTest, StartRightAfterStopGetsAFreshReadAndNotTheStoppedOne)
{
    start();
    VirtualCard& card = read_under_way();

    // A page change: the old page stops reading, the new one starts at once.
    m_service->stop_reading();
    m_service->start_reading(2);
    // Set only after the stop, so the first read cannot have succeeded before it was stopped.
    card.answer_uid(UID4);
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    finish(*m_service);

    EXPECT_EQ(m_receiver->reads, std::vector<QVariantMap> { uid_map(UID4_TEXT) });
    // Unlike a stop on its own, a stop followed at once by a start leaves no "Reading stopped"
    // report.
    EXPECT_EQ(m_receiver->errors, QStringList());
    EXPECT_EQ(m_receiver->requests, std::vector<quint64> { 2 });
}

TEST_F(RFIDQtServicePcscTest, StartsDuringAReadShareIt)
{
    start();
    VirtualCard& card = read_under_way();

    m_service->start_reading(2);
    m_service->start_reading(3);
    // Counted before the card's answer changes, because an attempt can still be refused between
    // these two lines. With a count of 1 here, the final count may be 2 or 3.
    m_refused = card.commands().size();
    card.answer_uid(UID4);
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    finish(*m_service);

    EXPECT_EQ(m_receiver->reads, std::vector<QVariantMap> { uid_map(UID4_TEXT) });
    EXPECT_EQ(m_receiver->errors, QStringList());
    // One report answers all three starts, with the newest number.
    EXPECT_EQ(m_receiver->requests, std::vector<quint64> { 3 });
    // The card may have refused one more attempt before it answered; it answered one read only.
    EXPECT_LE(card.commands().size(), m_refused + 2);
    EXPECT_GE(card.commands().size(), m_refused + 1);
}

TEST_F(RFIDQtServicePcscTest, NoReaderGivesOneErrorPerStart)
{
    start(PcscDaemon::Readers::None);

    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(2));
    finish(*m_service);

    const QString error = QStringLiteral("No RFID reader found.");
    EXPECT_EQ(m_receiver->errors, (QStringList { error, error }));
    EXPECT_TRUE(m_receiver->reads.empty());
}

TEST_F(RFIDQtServicePcscTest, ReadTimeOutIsIdleTimeMinusTwo)
{
    // IDLE_TIME 2: a time-out of 0, so the first refused attempt ends the read.
    m_env.set("IDLE_TIME", "2");
    start();
    VirtualCard& card = lay_card();
    card.answer_status(0x6A, 0x82);

    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    finish(*m_service);

    EXPECT_EQ(m_receiver->errors, QStringList { QStringLiteral("Reading timed out") });
    // The attempt comes before the time-out takes effect, so even 0 gives the card one command.
    EXPECT_EQ(card.commands().size(), 1u);
}

TEST_F(RFIDQtServicePcscTest, FailureOfTheSmartCardServiceIsUnexpected)
{
    // Built without start(), so no daemon runs. The failure is reported with a prefix, which the
    // error for a missing reader does not have.
    m_service = std::make_unique<RFIDQtService>();
    m_receiver = std::make_unique<BadgeReceiver>(*m_service);

    m_service->start_reading();
    ASSERT_TRUE(m_receiver->wait_for_reports(1));
    finish(*m_service);

    EXPECT_EQ(m_receiver->errors,
        QStringList { QStringLiteral("Unexpected error: SCardEstablishContext failed: Service not available.") });
}

TEST_F(RFIDQtServicePcscTest, DestroyingTheServiceWhileItWaitsForABadgeEndsAtOnce)
{
    start();
    read_under_way();

    m_service.reset();
    // Delivers what is still queued for this thread, so that a report sent during the shutdown
    // would be counted below.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(m_receiver->reports(), 0u);
}

} // namespace
} // namespace kelta
