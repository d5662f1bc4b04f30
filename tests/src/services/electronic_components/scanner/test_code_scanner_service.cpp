/*
 * Checks how the code scanner service picks its model from SCANNER_MODEL when it is built, and how
 * it hands on the model's results and errors when it is read. Tests of the choice build a service
 * and compare the error thrown; the dummy and disabled settings must also leave the listing
 * script's run count at 0. Tests of a real read put the pseudo-terminal in the listing and go
 * through read_with(), which runs the blocking read on a second thread while the test plays the
 * scanner.
 */
#include "src/services/electronic_components/scanner/code_scanner_service.h"

#include "src/services/electronic_components/scanner/dummy_scanner.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/utils/system_utils.h"
#include "tests/src/services/electronic_components/scanner/scanner_outcome.h"
#include "tests/src/services/electronic_components/scanner/serial_peer.h"
#include "tests/support/env_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace kelta
{
namespace
{

using test::DeviceListing;
using test::listing_line;
using test::MK1_NAME;
using test::MK2_NAME;
using test::Outcome;
using test::outcome_of;
using test::PtyScanner;

static_assert(std::is_base_of_v<ScannerError, ScannerUnreachableError>);
static_assert(std::is_base_of_v<ScannerError, ScannerTimeoutError>);
// A handler for ScannerError therefore sees an absent scanner and a time-out, but lets this error
// through.
static_assert(!std::is_base_of_v<ScannerError, BurstTimeoutError>);

// Builds and destroys a service without reading from it, so an error in the outcome comes from the
// choice of model or its first connection.
Outcome construction_outcome()
{
    return outcome_of([] {
        CodeScannerService service;
        return QStringLiteral("constructed");
    });
}

class CodeScannerServiceTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // Clears settings that the surrounding environment may carry, so that a test starts from
        // an unset model and sets only what it needs.
        m_env.unset("SCANNER_MODEL");
        m_env.unset("SCANNER_DEVICE_NAME");
        m_env.unset("DUMMY_SCANNER_CODE");
        m_env.unset("ENV");
    }

    // A read through the service once the serial model has opened its port and the scanner sent.
    Outcome read_with(CodeScannerService& service, std::optional<int> timeout, const QByteArray& sent)
    {
        // Building the service has already opened the port once. If that opening were not
        // forgotten, the wait below would end on it, and the code could be sent before the read
        // opens the port and discards waiting input.
        m_pty.forget_openings();
        // The async policy is required: a deferred call would not start until get(), and the wait
        // for the opening would run out. Capturing the service by reference is sound because get()
        // ends the read before this function returns.
        auto read = std::async(
            std::launch::async, [&service, timeout] { return outcome_of([&] { return service.read(timeout); }); });
        EXPECT_TRUE(m_pty.wait_for_opening());
        m_pty.send(sent);
        return read.get();
    }

    PtyScanner m_pty;
    DeviceListing m_listing;
};

TEST_F(CodeScannerServiceTest, UnsetModelGivesADisabledServiceThatTouchesNoDevice)
{
    CodeScannerService service;
    for (const std::optional<int> timeout : { std::optional<int>(), std::optional<int>(5), std::optional<int>(0) }) {
        // -100 only marks the missing time-out in a failure's trace; the service itself is given
        // the empty optional.
        SCOPED_TRACE(timeout.value_or(-100));
        const Outcome outcome = outcome_of([&] { return service.read(timeout); });
        EXPECT_EQ(outcome.error,
            test::thrown<EnvironmentError>(
                QStringLiteral("Cannot call read function on Code Scanner Service: service is disabled.")));
    }
    m_env.set("SCANNER_MODEL", "disabled");
    CodeScannerService disabled;
    EXPECT_EQ(outcome_of([&] { return disabled.read(); }).error,
        test::thrown<EnvironmentError>(
            QStringLiteral("Cannot call read function on Code Scanner Service: service is disabled.")));
    // Covers both services and their four reads: none of them ran the listing script.
    EXPECT_EQ(m_listing.runs(), 0);
}

TEST_F(CodeScannerServiceTest, UnknownModelIsRefusedAsWritten)
{
    // The comparison is exact: a different case or a leading blank is enough for refusal, and the
    // message repeats the value unchanged.
    for (const char* value : { "MK2", "Auto", " dummy", "", "mk3" }) {
        SCOPED_TRACE(value);
        m_env.set("SCANNER_MODEL", value);
        const Outcome outcome = construction_outcome();
        EXPECT_EQ(outcome.error,
            test::thrown<EnvironmentError>(
                QString::fromLatin1(value) + QStringLiteral(" is not a valid setting for SCANNER_MODEL")));
    }
}

TEST_F(CodeScannerServiceTest, DummyReturnsItsCodeAtOnceInDevelopmentMode)
{
    m_env.set("ENV", "dev");
    m_env.set("SCANNER_MODEL", "dummy");
    CodeScannerService service;
    for (const std::optional<int> timeout : { std::optional<int>(), std::optional<int>(5), std::optional<int>(0) }) {
        SCOPED_TRACE(timeout.value_or(-100));
        EXPECT_EQ(service.read(timeout), QStringLiteral("00KLT0KLT0"));
    }
    // Set after the first service was built, so it is checked on a new one; without it the service
    // uses 00KLT0KLT0.
    m_env.set("DUMMY_SCANNER_CODE", "00DEV0CODE");
    CodeScannerService other;
    EXPECT_EQ(other.read(), QStringLiteral("00DEV0CODE"));
    EXPECT_EQ(m_listing.runs(), 0);
}

TEST_F(CodeScannerServiceTest, DummyIsRefusedOutsideDevelopmentMode)
{
    m_env.set("SCANNER_MODEL", "dummy");
    // "DEV" shows that the mode is compared with its case.
    for (const char* mode : { "prod", "DEV" }) {
        SCOPED_TRACE(mode);
        m_env.set("ENV", mode);
        const Outcome outcome = construction_outcome();
        EXPECT_EQ(outcome.error,
            test::thrown<EnvironmentError>(
                QStringLiteral("dummy is not a valid setting for SCANNER_MODEL unless ENV is dev")));
    }
}

TEST_F(CodeScannerServiceTest, AbsentScannerGivesTheChosenModelsOwnError)
{
    struct Case
    {
        const char* model;
        QString message;
    };
    const std::vector<Case> cases {
        { "mk1", QStringLiteral("The MK1 Scanner device is not connected.") },
        { "mk2", QStringLiteral("The MK2 Scanner device is not connected.") },
        { "auto", QStringLiteral("No connected scanner could be found through automatic discovery.") },
    };
    // The listing works but names a foreign device, so the error means "not found". A listing that
    // fails gives a CalledProcessError instead.
    m_listing.list({ listing_line(QStringLiteral("/dev/ttyUSB3"), "Other_Device_0001") });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        m_env.set("SCANNER_MODEL", c.model);
        const Outcome outcome = construction_outcome();
        EXPECT_EQ(outcome.error, test::thrown<ScannerUnreachableError>(c.message));
    }
}

TEST_F(CodeScannerServiceTest, AutomaticDiscoveryFallsBackToTheSerialScanner)
{
    // No USB-HID scanner is listed, so discovery passes over the MK2 and connects to the MK1 at
    // the pseudo-terminal.
    m_listing.list({ listing_line(m_pty.slave_path(), MK1_NAME) });
    m_env.set("SCANNER_MODEL", "auto");
    CodeScannerService service;

    EXPECT_EQ(read_with(service, 10, "KLT0042\r\n").text, QStringLiteral("KLT0042"));
}

TEST_F(CodeScannerServiceTest, ListedHidScannerIsTriedFirstAndNeverFallsBack)
{
    // A listed USB-HID scanner whose driver library cannot be loaded: choosing it fails, and discovery
    // does not go on.
    m_listing.list(
        { listing_line(QStringLiteral("/dev/hidraw0"), MK2_NAME), listing_line(m_pty.slave_path(), MK1_NAME) });
    m_env.set("SCANNER_LIBRARY_PATH", "/nonexistent/libtarvex.so");
    for (const char* model : { "auto", "mk2" }) {
        SCOPED_TRACE(model);
        m_env.set("SCANNER_MODEL", model);
        // The pseudo-terminal is listed and usable, so if discovery went on after the MK2's
        // failure, "auto" would succeed here. Only an MK2 that is not listed lets it move on.
        const Outcome outcome = construction_outcome();
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, typeid(EnvironmentError));
        // Only the start is compared, because the rest depends on the dynamic loader's wording.
        EXPECT_TRUE(outcome.error->message.startsWith(QStringLiteral("The MK2 Scanner library could not be loaded: ")))
            << outcome.error->message.toStdString();
    }
    m_env.unset("SCANNER_LIBRARY_PATH");
}

TEST_F(CodeScannerServiceTest, ReadPassesTheTimeOutAndTheModelsErrorsUnchanged)
{
    m_listing.list({ listing_line(m_pty.slave_path(), MK1_NAME) });
    m_env.set("SCANNER_MODEL", "mk1");
    CodeScannerService service;

    // 0 reaches the model, which drops even a code of its first line.
    const Outcome timed_out = read_with(service, 0, "KLT0042\n");
    // The line arrives in time and is still dropped, which shows that 0 is not taken for "no
    // time-out given".
    EXPECT_EQ(timed_out.error, test::thrown<ScannerTimeoutError>(QStringLiteral("No value read by the MK1 Scanner.")));

    // The service keeps its model after a failure.
    EXPECT_EQ(read_with(service, std::nullopt, "KLT0043\n").text, QStringLiteral("KLT0043"));

    // The service was built while the scanner was listed; the error below shows that a read looks
    // the device up again.
    m_listing.list({});
    test::expect_error<ScannerUnreachableError>(
        [&] { service.read(1); }, QStringLiteral("The MK1 Scanner device is not connected."));
    EXPECT_TRUE((std::is_base_of_v<ScannerError, ScannerUnreachableError>));
}

TEST_F(CodeScannerServiceTest, ScannerErrorDoesNotCatchTheServicesOwnErrors)
{
    // No model is set, so the service is disabled and its read throws the service's own error.
    CodeScannerService service;
    const std::optional<test::Thrown> outcome = test::thrown_by([&] { service.read(); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(EnvironmentError));
    EXPECT_FALSE((std::is_base_of_v<ScannerError, EnvironmentError>));
}

TEST_F(CodeScannerServiceTest, ListingFailurePassesUnchanged)
{
    // The listing fails before any name can be compared, so the three settings give the same
    // error, with the script's exit status and not a ScannerError.
    m_listing.fail_with(4);
    for (const char* model : { "mk1", "mk2", "auto" }) {
        SCOPED_TRACE(model);
        m_env.set("SCANNER_MODEL", model);
        const auto error = test::expect_error<CalledProcessError>([] { CodeScannerService service; },
            QStringLiteral("Command '%1' returned non-zero exit status 4.").arg(m_listing.script_path()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->returncode(), 4);
    }
}

TEST(DummyScanner, ReturnsItsTextWhateverTheTimeOut)
{
    DummyScanner default_dummy;
    EXPECT_EQ(default_dummy.read(), QStringLiteral("dummy"));
    DummyScanner dummy(QStringLiteral("00KLT0KLT0"));
    // The dummy does not wait, so even 0, which makes the MK1 drop a code, returns the text.
    for (const int timeout : { 60, 0, -1 }) {
        SCOPED_TRACE(timeout);
        EXPECT_EQ(dummy.read(timeout), QStringLiteral("00KLT0KLT0"));
    }
}

TEST(DummyScanner, IsAlwaysPresentAndCannotConnect)
{
    DummyScanner dummy;
    EXPECT_NO_THROW(dummy._is_plugged());
    const Outcome outcome = outcome_of([&] {
        // Throws, so the return after it is not reached; the expected error has an empty message.
        dummy._connect_scanner();
        return QString();
    });
    EXPECT_EQ(outcome.error, test::thrown<NotImplementedError>(QString()));
}

} // namespace
} // namespace kelta
