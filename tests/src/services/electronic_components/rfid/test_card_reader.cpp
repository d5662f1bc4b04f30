/*
 * Checks CardReader and RFIDService against a real pcscd with a virtual card, comparing the UID
 * text or the exact error, and often the log lines and the commands the card received. The fixture
 * points the client library at a private socket directory; a test then starts a daemon, lays a
 * card and chooses its answers before reading. Reads that must be disturbed midway run on a second
 * thread, while the test waits for commands to arrive at the card. Tests of a failing service
 * start no daemon at all.
 */
#include "src/services/electronic_components/rfid/card_reader.h"

#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "src/services/electronic_components/rfid/rfid_service.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/electronic_components/rfid/pcsc_peer.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

namespace kelta
{
namespace
{

using test::PcscDaemon;
using test::VirtualCard;

const QByteArray GET_UID = QByteArray::fromHex("FFCA000000");
const QByteArray UID4 = QByteArray::fromHex("04A23B1C");

// The outcome of a read: the UID, or the error it threw (its exact kind and text).
struct ReadOutcome
{
    QString uid;
    std::optional<test::Thrown> error;
};

// Serves CardReader and RFIDService alike, as it needs only read_card_uid. When the read throws,
// the assignment does not happen and uid stays empty.
template <typename Reader> ReadOutcome outcome_of(Reader& reader, std::optional<double> timeout)
{
    ReadOutcome outcome;
    outcome.error = test::thrown_by([&] { outcome.uid = reader.read_card_uid(timeout); });
    return outcome;
}

// Runs the read on a thread of its own.
template <typename Reader>
std::future<ReadOutcome> read_async(Reader& reader, std::optional<double> timeout = std::nullopt)
{
    // launch::async forces a real thread; a deferred read would not start before get(). The reader
    // is captured by reference and must outlive the future, whose destructor waits for the read to
    // end.
    return std::async(std::launch::async, [&reader, timeout] { return outcome_of(reader, timeout); });
}

class CardReaderTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    // With ENV unset a read goes to PC/SC and not to the development shortcut; tests of that
    // shortcut set it themselves.
    void SetUp() override
    {
        PcscDaemon::use_private_socket();
        m_env.unset("ENV");
        m_env.unset("RFID_DEV_UID");
    }

    // The card goes first, because its thread is connected to a port of the daemon. Both resets do
    // nothing when the test made neither.
    void TearDown() override
    {
        m_card.reset();
        m_daemon.reset();
    }

    void start_daemon(PcscDaemon::Readers readers = PcscDaemon::Readers::Virtual)
    {
        m_daemon = std::make_unique<PcscDaemon>(readers);
    }

    // A card on the first reader, already seen by pcscd.
    VirtualCard& lay_card(int port = test::VPCD_PORT)
    {
        // Needs a running daemon. Until a test chooses otherwise, the card answers with the status
        // 6A 82.
        m_card = std::make_unique<VirtualCard>(*m_daemon, port);
        // Ports and readers count up together: 35963 gives index 0 and 35964 gives index 1.
        const QString reader = m_daemon->readers().value(port - test::VPCD_PORT);
        // Reading before pcscd has seen the card would make the number of attempts depend on
        // timing. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(m_daemon->wait_card_state(reader, true));
        return *m_card;
    }

    QStringList lines_of(const QString& logger) const
    {
        QStringList selected;
        for (const QString& line : m_log.lines()) {
            // The separator belongs to the prefix, so a logger whose name merely begins with the
            // same letters is left out.
            if (line.startsWith(logger + QStringLiteral(" - "))) {
                selected << line;
            }
        }
        return selected;
    }

    test::LogCapture m_log;
    std::unique_ptr<PcscDaemon> m_daemon;
    std::unique_ptr<VirtualCard> m_card;
};

// Exactly one command shows that no retry took place. The log hides the UID except for its last
// two characters and gives its length: four pairs and three blanks make 11.
TEST_F(CardReaderTest, BadgeOnTheReaderIsReadAtTheFirstAttempt)
{
    start_daemon();
    VirtualCard& card = lay_card();
    card.answer_uid(UID4);
    CardReader reader;

    EXPECT_EQ(reader.read_card_uid(), QStringLiteral("04 A2 3B 1C"));

    ASSERT_EQ(card.commands().size(), 1u);
    EXPECT_EQ(card.commands().front(), GET_UID);
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")),
        QStringList { QStringLiteral("CARD_READER - INFO - Lecture réussie: ****1C (11)") });
}

// One reader object serves all cases in turn. The second and third UIDs hold hex letters and a
// leading zero, which the text must show as capitals and keep.
TEST_F(CardReaderTest, UidTextIsUpperCaseHexPairsJoinedByOneBlank)
{
    struct Case
    {
        const char* name;
        QByteArray uid;
        QString text;
    };
    const std::vector<Case> cases {
        { "four bytes", UID4, QStringLiteral("04 A2 3B 1C") },
        { "seven bytes", QByteArray::fromHex("04ab12cd34ef56"), QStringLiteral("04 AB 12 CD 34 EF 56") },
        { "one byte", QByteArray::fromHex("0f"), QStringLiteral("0F") },
    };
    start_daemon();
    VirtualCard& card = lay_card();
    CardReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card.answer_uid(c.uid);
        EXPECT_EQ(reader.read_card_uid(1.0), c.text);
    }
}

TEST_F(CardReaderTest, FailedAttemptsAreRetriedUntilTheBadgeAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void(VirtualCard&)> refuse;
    };
    // Three ways to give no UID: a status other than 90 00, a success status with nothing before
    // it, and a single byte that cannot hold a status.
    const std::vector<Case> cases {
        { "status word 6A 81", [](VirtualCard& c) { c.answer_status(0x6A, 0x81); } },
        { "90 00 without data", [](VirtualCard& c) { c.answer_uid({}); } },
        { "answer shorter than a status word", [](VirtualCard& c) { c.answer_short(); } },
    };
    start_daemon();
    VirtualCard& card = lay_card();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.refuse(card);
        // The card keeps its commands from case to case, so each case counts from here. With 4
        // already received, the wait below is for 7.
        const std::size_t before = card.commands().size();
        CardReader reader;
        std::future<ReadOutcome> read = read_async(reader, 20.0);
        // Three refused commands prove two retries. The answer changes only afterwards, so the
        // read can succeed only on a later attempt.
        ASSERT_TRUE(card.wait_for_commands(before + 3));
        card.answer_uid(UID4);
        const ReadOutcome outcome = read.get();
        EXPECT_EQ(outcome.error, std::nullopt);
        EXPECT_EQ(outcome.uid, QStringLiteral("04 A2 3B 1C"));
    }
    // Refused attempts that end in a success must leave no error in the log.
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")).filter(QStringLiteral(" - ERROR - ")), QStringList());
}

// No card is laid, so every attempt fails until 0.3 seconds are over. However many there were, a
// single line is logged.
TEST_F(CardReaderTest, TimeOutWithoutBadgeLogsOnce)
{
    start_daemon();
    CardReader reader;

    const ReadOutcome outcome = outcome_of(reader, 0.3);

    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")),
        QStringList { QStringLiteral("CARD_READER - ERROR - Reading timed out") });
}

// The time limit is checked after an attempt, not before it: zero still sends one command, and no
// second one follows.
TEST_F(CardReaderTest, ZeroTimeOutEndsAfterTheFirstFailedAttempt)
{
    start_daemon();
    VirtualCard& card = lay_card();
    card.answer_status(0x6A, 0x82);
    CardReader reader;

    const ReadOutcome outcome = outcome_of(reader, 0.0);

    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));
    EXPECT_EQ(card.commands().size(), 1u);
}

TEST_F(CardReaderTest, RemovedBadgeIsNotRead)
{
    start_daemon();
    VirtualCard& card = lay_card();
    card.answer_uid(UID4);
    card.remove();
    // pcscd notices a removal with a delay. Without this wait the reader could still be listed as
    // holding a card.
    ASSERT_TRUE(m_daemon->wait_card_state(m_daemon->readers().value(0), false));
    CardReader reader;

    const ReadOutcome outcome = outcome_of(reader, 0.3);

    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));
    EXPECT_EQ(card.commands().size(), 0u);
}

// The command has arrived but gets no response, so the attempt hangs in the exchange with the
// card. Removing the card breaks the connection and lets the read go on to its time-out; otherwise
// get() would not return.
TEST_F(CardReaderTest, CardThatNeverAnswersHoldsTheAttemptUntilRemoved)
{
    start_daemon();
    VirtualCard& card = lay_card();
    card.answer_nothing();
    CardReader reader;
    std::future<ReadOutcome> read = read_async(reader, 0.5);
    ASSERT_TRUE(card.wait_for_commands(1));

    card.remove();

    const ReadOutcome outcome = read.get();
    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));
}

TEST_F(CardReaderTest, OnlyTheFirstListedReaderIsUsed)
{
    start_daemon();
    ASSERT_EQ(m_daemon->readers().size(), 2);
    // The card lies on the second reader and would answer with a valid UID. A time-out without
    // commands therefore shows that this reader was not tried.
    VirtualCard& card = lay_card(test::VPCD_PORT + 1);
    card.answer_uid(UID4);
    CardReader reader;

    const ReadOutcome outcome = outcome_of(reader, 0.3);

    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));
    EXPECT_EQ(card.commands().size(), 0u);
}

TEST_F(CardReaderTest, StopEndsTheReadAndKeepsTheReaderStoppedUntilStart)
{
    start_daemon();
    VirtualCard& card = lay_card();
    card.answer_status(0x6A, 0x82);
    CardReader reader;
    // Without a time limit and with a refusing card, only stop() can end this read.
    std::future<ReadOutcome> read = read_async(reader);
    ASSERT_TRUE(card.wait_for_commands(1));

    reader.stop();

    ReadOutcome outcome = read.get();
    EXPECT_EQ(outcome.error, test::thrown<ReadingError>(QStringLiteral("Reading stopped")));

    card.answer_uid(UID4);
    // Taken after the first read has ended, so the count no longer grows by itself. An equal count
    // later shows that a stopped reader refuses before it talks to the card.
    const std::size_t attempts = card.commands().size();
    outcome = outcome_of(reader, std::nullopt);
    EXPECT_EQ(outcome.error, test::thrown<ReadingError>(QStringLiteral("Reading stopped")));
    EXPECT_EQ(card.commands().size(), attempts);

    // The stop lasts across reads until this call; the next read then succeeds on the same object.
    reader.start();
    EXPECT_EQ(reader.read_card_uid(), QStringLiteral("04 A2 3B 1C"));
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")).filter(QStringLiteral(" - ERROR - ")), QStringList());
}

// The reader list is checked before the stop, so a stopped reader reports the missing hardware as
// well. Each of the two reads logs its own line; the logged text lacks the full stop of the
// error's text.
TEST_F(CardReaderTest, NoReaderGivesReaderNotFoundEvenWhenStopped)
{
    start_daemon(PcscDaemon::Readers::None);
    CardReader reader;
    ReadOutcome outcome = outcome_of(reader, std::nullopt);
    EXPECT_EQ(outcome.error, test::thrown<ReaderNotFound>(QStringLiteral("No RFID reader found.")));

    reader.stop();
    outcome = outcome_of(reader, std::nullopt);
    EXPECT_EQ(outcome.error, test::thrown<ReaderNotFound>(QStringLiteral("No RFID reader found.")));

    const QString line = QStringLiteral("CARD_READER - ERROR - No RFID reader found");
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")), (QStringList { line, line }));
}

// No daemon runs, so establishing the context fails. That error keeps its own type instead of
// becoming one of the badge errors.
TEST_F(CardReaderTest, ListingFailureOfTheServicePassesOutUnchanged)
{
    CardReader reader;
    const ReadOutcome outcome = outcome_of(reader, std::nullopt);
    EXPECT_EQ(
        outcome.error, test::thrown<PCSCError>(QStringLiteral("SCardEstablishContext failed: Service not available.")));
}

// The same failure as in the test above, but the service wraps it: the type changes and the
// original text follows the prefix.
TEST_F(CardReaderTest, ServiceTurnsAnUnexpectedFailureIntoReadingError)
{
    RFIDService service;
    const ReadOutcome outcome = outcome_of(service, std::nullopt);
    EXPECT_EQ(outcome.error,
        test::thrown<ReadingError>(
            QStringLiteral("Unexpected error: SCardEstablishContext failed: Service not available.")));
}

// One service object lives through an empty reader, a badge and a new daemon without readers, so
// it must not cling to a connection from an earlier read.
TEST_F(CardReaderTest, ServicePassesBadgeErrorsAndReadsUnchanged)
{
    start_daemon();
    RFIDService service;
    ReadOutcome outcome = outcome_of(service, 0.2);
    EXPECT_EQ(outcome.error, test::thrown<ReadingTimeout>(QStringLiteral("Reading timed out")));

    VirtualCard& card = lay_card();
    card.answer_uid(UID4);
    EXPECT_EQ(service.read_card_uid(), QStringLiteral("04 A2 3B 1C"));

    m_card.reset();
    // Assigning a new daemon would start it before the old one is destroyed, and both would use
    // the same socket directory. The explicit reset ends the old one first.
    m_daemon.reset();
    start_daemon(PcscDaemon::Readers::None);
    outcome = outcome_of(service, std::nullopt);
    EXPECT_EQ(outcome.error, test::thrown<ReaderNotFound>(QStringLiteral("No RFID reader found.")));
}

TEST_F(CardReaderTest, DevelopmentModeGivesTheSettingWithoutAnyReader)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> dev_uid;
        QString expected;
    };
    const std::vector<Case> cases {
        { "default", std::nullopt, QStringLiteral("rfid-001") },
        { "setting", QByteArray("dev-badge-7"), QStringLiteral("dev-badge-7") },
    };
    // A real read would end in ReaderNotFound here, so any UID returned must come from the
    // setting.
    start_daemon(PcscDaemon::Readers::None);
    m_env.set("ENV", "dev");
    RFIDService service;
    // The service is older than these settings, so it has to look them up at each read and not
    // once at construction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dev_uid) {
            m_env.set("RFID_DEV_UID", *c.dev_uid);
        } else {
            m_env.unset("RFID_DEV_UID");
        }
        EXPECT_EQ(service.read_card_uid(), c.expected);
    }
    EXPECT_EQ(lines_of(QStringLiteral("CARD_READER")), QStringList());
}

TEST_F(CardReaderTest, DevelopmentShortcutNeedsTheExactWord)
{
    start_daemon(PcscDaemon::Readers::None);
    RFIDService service;
    // Other case, another word and a leading blank all lead to the real reader, which is missing
    // here.
    for (const char* mode : { "DEV", "prod", " dev" }) {
        SCOPED_TRACE(mode);
        m_env.set("ENV", mode);
        const ReadOutcome outcome = outcome_of(service, std::nullopt);
        EXPECT_EQ(outcome.error, test::thrown<ReaderNotFound>(QStringLiteral("No RFID reader found.")));
    }
}

} // namespace
} // namespace kelta
