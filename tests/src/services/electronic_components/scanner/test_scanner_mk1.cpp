/*
 * Exercises the serial scanner model against a pseudo-terminal and a listing script that names it.
 * Building the model already looks the device up and opens its port, and each read connects again,
 * which discards whatever input was waiting. That is why the helpers start a read on a second
 * thread, wait for its opening and only then send. The tests cover how a line is cut and decoded,
 * what becomes of codes sent too early or together, and which failures are scanner errors.
 */
#include "src/services/electronic_components/scanner/scanner_mk1.h"

#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/utils/system_utils.h"
#include "tests/src/services/electronic_components/scanner/scanner_outcome.h"
#include "tests/src/services/electronic_components/scanner/serial_peer.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>

namespace kelta
{
namespace
{

using test::DeviceListing;
using test::listing_line;
using test::MK1_NAME;
using test::PtyScanner;

// The port's own failures are not scanner errors: the reader logs them like any other failure.
static_assert(!std::is_base_of_v<ScannerError, SerialPortError>);

using ReadOutcome = test::Outcome;
using test::outcome_of;

class ScannerMK1Test : public ::testing::Test
{
protected:
    // list() also sets the run count back to 0, from which the tests count the listing runs.
    void SetUp() override { m_listing.list({ listing_line(m_pty.slave_path(), MK1_NAME) }); }

    std::unique_ptr<ScannerMK1> connect_scanner()
    {
        auto scanner = std::make_unique<ScannerMK1>();
        // Drops the opening made by the constructor, so that the next wait_for_opening() reports
        // the one made by the read.
        m_pty.forget_openings();
        return scanner;
    }

    // Starts a read, waits until it has opened the port, then lets the scanner send.
    std::future<ReadOutcome> read_async(ScannerMK1& scanner, int timeout)
    {
        // The scanner is captured by reference and must outlive the read. A future from std::async
        // waits in its destructor, so a test that returns early still ends the read before the
        // scanner goes.
        auto read = std::async(
            std::launch::async, [&scanner, timeout] { return outcome_of([&] { return scanner.read(timeout); }); });
        EXPECT_TRUE(m_pty.wait_for_opening());
        return read;
    }

    ReadOutcome read_with(ScannerMK1& scanner, int timeout, const QByteArray& sent)
    {
        auto read = read_async(scanner, timeout);
        m_pty.send(sent);
        return read.get();
    }

    PtyScanner m_pty;
    DeviceListing m_listing;
};

TEST_F(ScannerMK1Test, ReturnsOneLineWithoutTheWhiteSpaceAroundIt)
{
    struct Case
    {
        const char* name;
        QByteArray sent;
        QString text;
    };
    // Only the ends are trimmed: the blank inside "KLT 0042" stays. A line of nothing but white
    // space is a result with empty text, not a time-out. The two bytes c3 a9 become the one
    // character "é".
    const std::vector<Case> cases {
        { "line feed", "KLT0042\n", QStringLiteral("KLT0042") },
        { "carriage return and line feed", "KLT0042\r\n", QStringLiteral("KLT0042") },
        { "blanks around", " \tKLT 0042 \r\n", QStringLiteral("KLT 0042") },
        { "only white space", "\r\n", QString() },
        { "UTF-8", "Cl\xc3\xa9-42\n", QStringLiteral("Clé-42") },
    };
    // Shared by the cases, so anything left over from one line would show up in the next.
    auto scanner = connect_scanner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome outcome = read_with(*scanner, 10, c.sent);
        EXPECT_EQ(outcome.error, std::nullopt);
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST_F(ScannerMK1Test, EachConnectionRunsTheListingTwice)
{
    auto scanner = connect_scanner();
    // A connection looks the device up twice: the constructor brings the count to 2, and the read,
    // which connects again, to 4.
    EXPECT_EQ(m_listing.runs(), 2);

    read_with(*scanner, 10, "KLT0042\n");
    EXPECT_EQ(m_listing.runs(), 4);
}

TEST_F(ScannerMK1Test, ZeroTimeOutDropsEvenACodeInTheFirstLine)
{
    auto scanner = connect_scanner();
    const ReadOutcome outcome = read_with(*scanner, 0, "KLT0042\n");
    // The code was sent as soon as the port was open; with a time-out of 0 it is dropped all the
    // same.
    EXPECT_EQ(outcome.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK1 Scanner.")));
}

TEST_F(ScannerMK1Test, TimeOutWithoutCode)
{
    auto scanner = connect_scanner();
    // Runs on the test's own thread, since nothing has to be sent while it waits.
    const ReadOutcome outcome = outcome_of([&] { return scanner->read(1); });
    EXPECT_EQ(outcome.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK1 Scanner.")));
}

TEST_F(ScannerMK1Test, NoTimeOutWaitsForACode)
{
    auto scanner = connect_scanner();
    // A negative time-out means no limit, in contrast to 0, which drops the first line.
    const ReadOutcome outcome = read_with(*scanner, -1, "KLT0042\n");
    EXPECT_EQ(outcome.text, QStringLiteral("KLT0042"));
}

TEST_F(ScannerMK1Test, CodeScannedBeforeTheReadIsNeverReturned)
{
    auto scanner = connect_scanner();
    // Sent after the constructor's opening and before the read's, so it sits in the input queue
    // until the read opens the port and discards it.
    m_pty.send("OLD0001\n");
    EXPECT_EQ(read_with(*scanner, 10, "NEW0002\n").text, QStringLiteral("NEW0002"));
}

TEST_F(ScannerMK1Test, SecondOfTwoCodesSentTogetherIsLost)
{
    auto scanner = connect_scanner();
    // Both lines go out in one write, so the second is already on its way when the first is
    // returned.
    EXPECT_EQ(read_with(*scanner, 10, "FIRST01\nSECOND2\n").text, QStringLiteral("FIRST01"));
    // Would give SECOND2 if the rest of the earlier input were kept for the next read.
    EXPECT_EQ(read_with(*scanner, 10, "THIRD03\n").text, QStringLiteral("THIRD03"));
}

TEST_F(ScannerMK1Test, EndlessLineIsCutToWhatACodeMayHoldPlusOneCharacter)
{
    auto scanner = connect_scanner();
    // 4100 bytes: four for each of the 1025 characters, one more than the code column holds.
    const ReadOutcome cut = read_with(*scanner, 10, QByteArray(20000, 'x') + "\n");
    EXPECT_EQ(cut.error, std::nullopt);
    // 1025 * 4 = 4100 characters come back out of 20000; the cut is a normal result, without an
    // error.
    EXPECT_EQ(cut.text, QString(4100, QLatin1Char('x')));
    // The longest line kept whole.
    const ReadOutcome whole = read_with(*scanner, 10, QByteArray(4100, 'y') + "\n");
    // The line feed does not count towards the 4100. The other letter would expose any of the
    // 15900 left over from the line before.
    EXPECT_EQ(whole.text, QString(4100, QLatin1Char('y')));
}

TEST_F(ScannerMK1Test, LineThatIsNotUtf8FailsOutsideTheScannerErrors)
{
    auto scanner = connect_scanner();
    // The bytes ff and fe never occur in UTF-8. The whole line is refused; the valid "KLT" in
    // front of them is not returned.
    const ReadOutcome outcome = read_with(*scanner, 10, "KLT\xff\xfe\n");
    EXPECT_EQ(outcome.error,
        test::thrown<ValueError>(QStringLiteral("The line read from the MK1 Scanner is not valid UTF-8.")));
}

TEST_F(ScannerMK1Test, AdapterPulledOutDuringAReadFailsOutsideTheScannerErrors)
{
    auto scanner = connect_scanner();
    auto read = read_async(*scanner, 10);

    // Closing the master hangs up the slave side while the read is waiting on it.
    m_pty.unplug();

    const ReadOutcome outcome = read.get();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, typeid(SerialPortError));
    // A hang-up can show as a failing read or as a port that is ready but gives no data, so either
    // message is accepted.
    EXPECT_TRUE(outcome.error->message.startsWith(QStringLiteral("read failed: "))
        || outcome.error->message.startsWith(QStringLiteral("device reports readiness to read but returned no data")))
        << outcome.error->message.toStdString();
}

TEST_F(ScannerMK1Test, ScannerUnpluggedBetweenReadsIsMissedAtOnceAndFoundAgainElsewhere)
{
    auto scanner = connect_scanner();
    m_listing.list({});
    ReadOutcome outcome = outcome_of([&] { return scanner->read(10); });
    EXPECT_EQ(outcome.error,
        test::thrown<ScannerUnreachableError>(QStringLiteral("The MK1 Scanner device is not connected.")));
    // One run since list() reset the count: the first look-up finds nothing, so there is no
    // second, and the time-out of 10 is not waited for.
    EXPECT_EQ(m_listing.runs(), 1);

    PtyScanner other_port;
    m_listing.list({ listing_line(other_port.slave_path(), MK1_NAME) });
    // The scanner built on the first port finds the new one, because a read takes the path from
    // the current listing. No opening has to be forgotten here, as the model has not opened this
    // port before.
    auto read = std::async(std::launch::async, [&] { return outcome_of([&] { return scanner->read(10); }); });
    ASSERT_TRUE(other_port.wait_for_opening());
    other_port.send("KLT0042\n");
    EXPECT_EQ(read.get().text, QStringLiteral("KLT0042"));
}

TEST_F(ScannerMK1Test, ConnectionFailuresGiveTheirOwnMessages)
{
    struct Case
    {
        const char* name;
        QStringList listed;
        // Makes the first look-up succeed and the second find nothing, which gives "unreachable"
        // instead of "not connected".
        bool first_run_only;
        QString message;
    };
    const std::vector<Case> cases {
        { "not listed", { listing_line(QStringLiteral("/dev/ttyACM0"), "Other_Device_0001") }, false,
            QStringLiteral("The MK1 Scanner device is not connected.") },
        { "name differs in case",
            { listing_line(QStringLiteral("/dev/ttyACM0"), "usbkey_chip_usbkey_module_202730041341") }, false,
            QStringLiteral("The MK1 Scanner device is not connected.") },
        { "gone at the second look-up", { listing_line(m_pty.slave_path(), MK1_NAME) }, true,
            QStringLiteral("The MK1 Scanner device is unreachable.") },
        { "port that cannot be opened", { listing_line(QStringLiteral("/dev/kelta-no-such-port"), MK1_NAME) }, false,
            QStringLiteral("The MK1 Scanner device is unreachable: could not open port /dev/kelta-no-such-port: "
                           "No such file or directory.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also restarts the run count; without that, a first-run-only case would find its first
        // run already used up by the cases before it.
        m_listing.list(c.listed, c.first_run_only);
        const ReadOutcome outcome = outcome_of([] {
            ScannerMK1 scanner;
            return QStringLiteral("constructed");
        });
        EXPECT_EQ(outcome.error, test::thrown<ScannerUnreachableError>(c.message));
    }
}

TEST_F(ScannerMK1Test, ListingFailurePassesUnchanged)
{
    // The script's own failure comes through as CalledProcessError and is not turned into "not
    // connected" or "unreachable".
    m_listing.fail_with(3);
    const auto error = test::expect_error<CalledProcessError>([] { ScannerMK1 scanner; },
        QStringLiteral("Command '%1' returned non-zero exit status 3.").arg(m_listing.script_path()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->returncode(), 3);
}

} // namespace
} // namespace kelta
