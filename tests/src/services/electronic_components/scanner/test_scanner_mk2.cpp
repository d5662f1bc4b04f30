/*
 * Runs the MK2 scanner class, and the code scanner service above it, against a built library while
 * a preloaded stub stands in for the hidraw nodes. Results and exceptions are collected with
 * outcome_of and compared along with the frames the fake scanner received, the lines logged and
 * whether the node is still open. When a code has to arrive during a read, the read runs on a
 * second thread while the test thread sends as the scanner. Other tests hand bytes straight to the
 * data callback. The stub outlives the fixture, so it is reset both before and after a test.
 */
#include "src/services/electronic_components/scanner/scanner_mk2.h"

#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/code_scanner_service.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "tests/libtarvex/fake_scanner.h"
#include "tests/libtarvex/hidraw_interposer.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/electronic_components/scanner/scanner_outcome.h"
#include "tests/src/services/electronic_components/scanner/serial_peer.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace kelta
{
namespace
{

using tarvex_test::Bytes;
using tarvex_test::FakeScanner;
using tarvex_test::Frame;
using tarvex_test::host_frame;
using tarvex_test::short_frame;
using test::DeviceListing;
using test::listing_line;
using test::MK2_NAME;
using test::Outcome;
using test::outcome_of;

constexpr uint16_t scanner_vendor = 0xAF99;
constexpr uint16_t scanner_product = 0x8004;

// Puts the byte 0x03 ahead of the code and leaves the framing to short_frame: for the code AB the
// data is 03 41 42.
Bytes code_frame(const Bytes& code)
{
    Bytes data { 0x03 };
    data.insert(data.end(), code.begin(), code.end());
    return short_frame(0xF3, data);
}

// The scanner's two interfaces on hidraw0 and hidraw1, a fake scanner behind hidraw1, the scanner
// listed, and the built libtarvex.so as the library to load.
class ScannerMK2Test : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body. TearDown still runs, with
        // m_scanner empty, which reset() accepts.
        ASSERT_TRUE(hidraw_stub_active()) << "the hidraw interposer is not preloaded";
        hidraw_stub_reset();
        hidraw_stub_plug(0, scanner_vendor, scanner_product);
        hidraw_stub_plug(1, scanner_vendor, scanner_product);
        m_scanner = std::make_unique<FakeScanner>(1);
        m_listing.list({ listing_line(QStringLiteral("/dev/hidraw1"), MK2_NAME) });
        m_env.set("SCANNER_LIBRARY_PATH", TARVEX_LIBRARY_PATH);
        m_env.unset("SCANNER_DEVICE_NAME");
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse, so the fake scanner is gone before the node it answers on is
        // reset.
        m_scanner.reset();
        hidraw_stub_reset();
    }

    // Runs call on another thread and sends the code once the library has switched decoding on.
    Outcome read_while_scanning(
        const std::function<QString()>& call, const Bytes& frame, const std::vector<size_t>& cuts = {})
    {
        // Counted before the read starts: a decode start from an earlier read is then skipped, and
        // one sent at once by this read is not missed.
        const size_t from = m_scanner->frame_count();
        // The async policy is needed, since a deferred call would not begin before get() and there
        // would be no decode start to wait for. Capturing by reference is fine because get() joins
        // the call before this function returns.
        auto read = std::async(std::launch::async, [&] { return outcome_of(call); });
        EXPECT_TRUE(wait_for_decode_start(from));
        m_scanner->send(frame, cuts);
        return read.get();
    }

    // Looks at the frames one by one from index from until one has opcode 0xE4, waiting for those
    // that have not arrived. With from = 4 it waits for a total of 5 frames and tests frames()[4],
    // then for 6 and tests frames()[5]. It gives up with false as soon as the next frame does not
    // come.
    bool wait_for_decode_start(size_t from)
    {
        for (size_t seen = from;; seen++) {
            if (!m_scanner->wait_for_frames(seen + 1)) {
                return false;
            }
            if (m_scanner->frames()[seen].opcode == 0xE4) {
                return true;
            }
        }
    }

    std::vector<Bytes> frame_bytes() const
    {
        std::vector<Bytes> all;
        for (const Frame& frame : m_scanner->frames()) {
            all.push_back(frame.bytes);
        }
        return all;
    }

    test::LogCapture m_log;
    DeviceListing m_listing;
    std::unique_ptr<FakeScanner> m_scanner;
};

// Both the listing and the library path are made to fail, so the error that comes out tells which
// is looked at first. The unreachable scanner wins.
TEST_F(ScannerMK2Test, UnlistedScannerFailsBeforeTheLibraryIsLoaded)
{
    m_listing.list({});
    m_env.set("SCANNER_LIBRARY_PATH", "/nonexistent/libtarvex.so");
    const Outcome outcome = outcome_of([] {
        ScannerMK2 scanner;
        return QString();
    });
    EXPECT_EQ(outcome.error,
        test::thrown<ScannerUnreachableError>(QStringLiteral("The MK2 Scanner device is not connected.")));
    // A load attempt would have logged its failure.
    EXPECT_TRUE(m_log.lines().isEmpty()) << m_log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(hidraw_stub_open_attempts("hidraw"), 0);
}

TEST_F(ScannerMK2Test, LibraryThatCannotBeLoaded)
{
    m_env.set("SCANNER_LIBRARY_PATH", "/nonexistent/libtarvex.so");
    const Outcome outcome = outcome_of([] {
        ScannerMK2 scanner;
        return QString();
    });
    // This is the dynamic loader's own message, expected word for word in both the exception and
    // the log line, so the test depends on the C library's wording.
    const QString loader_text
        = QStringLiteral("/nonexistent/libtarvex.so: cannot open shared object file: No such file or directory");
    EXPECT_EQ(outcome.error,
        test::thrown<EnvironmentError>(QStringLiteral("The MK2 Scanner library could not be loaded: ") + loader_text));
    EXPECT_EQ(m_log.lines(),
        QStringList { QStringLiteral("scanner_mk2 - ERROR - ❌ Erreur chargement libtarvex.so : ") + loader_text });
}

// Loading succeeds and is logged as such. The failure comes afterwards, when the entry point is
// looked up, and reaches the caller only as an exception, with no error line in the log.
TEST_F(ScannerMK2Test, LibraryWithoutAnEntryPoint)
{
    m_env.set("SCANNER_LIBRARY_PATH", TARVEX_WITHOUT_DECODE_START_PATH);
    const Outcome outcome = outcome_of([] {
        ScannerMK2 scanner;
        return QString();
    });
    EXPECT_EQ(outcome.error,
        test::thrown<EnvironmentError>(
            QStringLiteral("The MK2 Scanner library %1 has no entry point ts_scan_decode_start.")
                .arg(QString::fromLatin1(TARVEX_WITHOUT_DECODE_START_PATH))));
    EXPECT_EQ(m_log.lines(), QStringList { QStringLiteral("scanner_mk2 - INFO - ✅ libtarvex.so chargée avec succès") });
}

TEST_F(ScannerMK2Test, ConnectionSetsTheScanTimeAndLeavesTheLibraryStopped)
{
    ScannerMK2 scanner;
    EXPECT_EQ(m_log.lines(), QStringList { QStringLiteral("scanner_mk2 - INFO - ✅ libtarvex.so chargée avec succès") });
    // Start (parameters, product information), 255 set permanently, stop (parameters restored).
    EXPECT_EQ(frame_bytes(),
        (std::vector<Bytes> { host_frame(0xC6, { 0xFF, 0xEE, 0x01, 0xF2, 0xCD, 0x02 }),
            host_frame(0xC7, { 0xF4, 0x07 }), { 0x07, 0xC6, 0x04, 0x08, 0x00, 0x88, 0xFF, 0xFD, 0xA0 },
            host_frame(0xC6, { 0xFF, 0xEE, 0x00, 0xF2, 0xCD, 0x00 }) }));
    EXPECT_EQ(hidraw_stub_is_open(1), 0);
}

TEST_F(ScannerMK2Test, CodeFromTheScannerReachesTheCodeScannerServiceOnce)
{
    m_env.set("SCANNER_MODEL", "mk2");
    CodeScannerService service;
    // Split over two reports, ending in CR LF and carrying a zero byte after which nothing counts.
    const Bytes code { 'K', 'L', 'T', '-', '0', '0', '4', '2', '\r', '\n' };
    // Ten bytes of code go out and eight characters come back, since the CR LF is stripped.
    const Outcome outcome = read_while_scanning([&] { return service.read(30); }, code_frame(code), { 7 });
    EXPECT_EQ(outcome.text, QStringLiteral("KLT-0042"));
    EXPECT_EQ(outcome.error, std::nullopt);
    // The burst ended with the library stopped.
    EXPECT_EQ(hidraw_stub_is_open(1), 0);
    EXPECT_EQ(m_scanner->frames().back().bytes, host_frame(0xC6, { 0xFF, 0xEE, 0x00, 0xF2, 0xCD, 0x00 }));

    // Handed over once: the next read finds nothing.
    const Outcome next = outcome_of([&] { return service.read(0); });
    EXPECT_EQ(next.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK2 Scanner.")));
}

// The C behind the zero byte shows that the text really ends there, and that the zero is not
// merely removed from ABC.
TEST_F(ScannerMK2Test, CodeIsCutAtItsFirstZeroByte)
{
    ScannerMK2 scanner;
    const Outcome outcome = read_while_scanning([&] { return scanner.read(30); }, code_frame({ 'A', 'B', 0x00, 'C' }));
    EXPECT_EQ(outcome.text, QStringLiteral("AB"));
}

TEST_F(ScannerMK2Test, WhatTheCallbackStoredBeforeABurstIsReturnedAtItsFirstTest)
{
    // One scanner serves all rows, so a code left over from one burst would show up in the next
    // row.
    ScannerMK2 scanner;
    struct Row
    {
        const char* name;
        std::vector<QByteArray> delivered;
        QString text;
    };
    // White space only gives an empty text without an error, which differs from a burst that got
    // no code and throws. In the row with FF FE, the invalid bytes leave the earlier KEPT in
    // place.
    const std::vector<Row> rows = {
        { "white space around the code", { QByteArray(" \t A1 \r\n") }, QStringLiteral("A1") },
        { "white space only is an empty code", { QByteArray(" \r\n") }, QString() },
        { "the later of two codes", { QByteArray("FIRST"), QByteArray("SECOND") }, QStringLiteral("SECOND") },
        { "text that is not UTF-8 is dropped", { QByteArray("KEPT"), QByteArray("\xff\xfe") }, QStringLiteral("KEPT") },
        { "UTF-8 text", { QByteArray("caf\xc3\xa9") }, QStringLiteral("café") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QByteArray& bytes : row.delivered) {
            EXPECT_EQ(scanner._scan_data_callback(bytes, static_cast<int32_t>(bytes.size())), 0);
        }
        // The -1 stands for no read deadline, so only the burst length of 1 limits the call.
        const Outcome outcome = outcome_of([&] { return scanner._burst_read(-1, 1); });
        EXPECT_EQ(outcome.error, std::nullopt);
        EXPECT_EQ(outcome.text, row.text);
    }
}

TEST_F(ScannerMK2Test, BurstAndReadTimeOuts)
{
    ScannerMK2 scanner;
    // Nothing that is not UTF-8 completes a burst.
    scanner._scan_data_callback(QByteArray("\xc3"), 1);

    // The lone 0xC3 opens a two-byte UTF-8 sequence that is never finished, so it is not stored
    // and the burst runs out.
    Outcome outcome = outcome_of([&] { return scanner._burst_read(-1, 1); });
    EXPECT_EQ(outcome.error, test::thrown<BurstTimeoutError>(QStringLiteral("Burst over without a read value.")));
    EXPECT_EQ(hidraw_stub_is_open(1), 0);

    // Here the deadline, half a second away, comes before the end of the burst of 10, so the
    // read's timeout is thrown and not the burst's.
    outcome = outcome_of([&] { return scanner._burst_read(ScannerMK2::monotonic_seconds() + 0.5, 10); });
    EXPECT_EQ(outcome.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK2 Scanner.")));
    EXPECT_EQ(hidraw_stub_is_open(1), 0);

    for (const int timeout : { 0, 1 }) {
        SCOPED_TRACE(timeout);
        outcome = outcome_of([&] { return scanner.read(timeout); });
        EXPECT_EQ(
            outcome.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK2 Scanner.")));
        EXPECT_EQ(hidraw_stub_is_open(1), 0);
    }
}

} // namespace
} // namespace kelta
