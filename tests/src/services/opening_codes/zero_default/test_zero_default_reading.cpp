// Offline codes read whole: the dates from the clock's year, the cell from the database, the handler's checks.

#include "src/services/opening_codes/opening_codes.h"
#include "src/utils/secret_mask.h"

#include "src/config/database.h"
#include "src/utils/duration.h"
#include "src/utils/clock.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/local_zone.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>
#include <ctime>
#include <random>

using kelta::DateTime;
using kelta::DbValue;
using kelta::EnvironmentError;
using kelta::Lockersystem;
using kelta::ZeroDefaultAcceptabilityException;
using kelta::ZeroDefaultAnyBooking;
using kelta::ZeroDefaultBooking;
using kelta::ZeroDefaultBookingV2;
using kelta::ZeroDefaultCompatibilityException;
using kelta::ZeroDefaultInvalidOpeningCodeException;
using kelta::ZeroDefaultOpeningCodeHandler;
using kelta::ZeroDefaultOpeningCodeReader;
using kelta::ZeroDefaultOpeningCodeReaderV2;
using kelta::test::expect_error;
using kelta::test::OfflineConfig;
using kelta::test::OfflineEncoder;
using kelta::test::OfflineTables;
using kelta::test::thrown_by;
using kelta::test::V1;
using kelta::test::v1_data;
using kelta::test::V2;
using kelta::test::v2_data;

namespace
{

// The key takes 42 bits, so it fits inside both the 50-bit word of version 1 and the 60-bit word
// of version 2. The encoder moves only that many bits, so a higher key bit would drop out of a
// version 1 code.
constexpr qint64 KEY = 0x3C0FFEE1234LL;

DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::from_parts(y, mo, d, h, mi);
}

// 1 January of the year plus the minutes, counted by Qt's calendar in UTC (no daylight saving).
DateTime expected_time(int year, qint64 minutes)
{
    // The calendar is counted apart from the readers' own date code, so the two can disagree. For
    // 2025 and 132000 minutes (2200 hours, or 91 days and 16 hours) this gives 2 April 16:00.
    const QDateTime t = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).addSecs(minutes * 60);
    return DateTime::from_parts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute());
}

// Fixture for whole reads: a database with a full set of cells, a clock the test sets, and an
// encoder whose tables the readers find through the configuration file. Members are built in
// declaration order, so the tables must stay first, and the configuration must be in place before
// the readers are made.
class ZeroDefaultReading : public kelta::test::RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // Cells 0 to 255 in one statement, cell number n with key 1000 + n.
        QStringList values;
        // The cell field of a code has 8 bits, so 256 rows give a cell to each number a code can
        // carry. The key differs from the number by 1000, so a test can tell the two apart.
        for (int n = 0; n < 256; ++n) {
            values << QStringLiteral("(%1, 1, %2, 'AVAILABLE', NULL, NULL, NULL, 0)").arg(1000 + n).arg(n);
        }
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell (tablekey, lockersystem, cellnumber, state, "
                                    "bookingid, inside, insideconfirmation, insideconfirmationchecked) VALUES ")
            + values.join(QStringLiteral(", ")));
    }

    void set_now(const DateTime& now)
    {
        // The lambda holds a copy of the time, so the clock stands still until a test sets it
        // again.
        kelta::clock::set_source([now] { return now; });
    }

    // The salt must lie in 0 to 7: the encoder ORs it into the three bits below the data, and a
    // larger one would change the cell number.
    QString code_v1(quint64 data, int salt = 3) const { return encoder.encode(V1, data, salt, quint64(KEY)); }
    QString code_v2(quint64 data, int salt = 6) const { return encoder.encode(V2, data, salt, quint64(KEY)); }

    // Stores a use of a code with a chosen status and time. Reference, safety level and
    // lockersystem are fixed, so tests can vary only the code, the status and the date.
    void insert_code_activity(const QString& code, const char* status, const DateTime& when)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                    "safety_level, lockersystem) VALUES ('ref', ?, ?, ?, 100, 1)"),
            { code, QString::fromLatin1(status), when });
    }

    const OfflineTables tables = OfflineTables::drawn(99);
    // The drawn tables must be handed over. The default argument draws from another seed, and the
    // readers would then decode with tables the encoder did not use.
    const OfflineConfig config { tables.json() };
    const OfflineEncoder encoder { tables };
    const ZeroDefaultOpeningCodeReader v1 { KEY };
    const ZeroDefaultOpeningCodeReaderV2 v2 { KEY };
};

using kelta::test::LocalZone;

} // namespace

// Encodes random fields, reads the text back and compares the result with dates counted
// separately. The fixed seed and the plain remainders repeat the same 150 codes on each run, so a
// failing index can be reproduced.
TEST_F(ZeroDefaultReading, RandomBookingsOfVersion1)
{
    set_now(at(2025, 6, 15, 12));
    std::mt19937_64 random(11);
    // A code carries only the year modulo 4, so the years stay within one of the clock's 2025,
    // where the remainders 1, 0 and 2 each name one year.
    const int years[] = { 2025, 2024, 2026 };
    for (int i = 0; i < 150; ++i) {
        const int year = years[random() % 3];
        // The hour field has 14 bits, so starts reach up to 16383 hours and may fall in the year
        // after the reference year.
        const quint64 hours = random() % 16384;
        const quint64 duration = random() % 8761; // up to 365 days
        const quint64 cell = random() % 256;
        SCOPED_TRACE(i);
        const ZeroDefaultBooking booking
            = v1.read(code_v1(v1_data(quint64(year % 4), hours, duration, cell), int(random() % 8)));
        EXPECT_EQ(booking.startdate(), expected_time(year, qint64(hours) * 60));
        EXPECT_EQ(booking.enddate(), expected_time(year, qint64(hours + duration) * 60));
        EXPECT_EQ(booking.lockercell().cellnumber, qint64(cell));
        EXPECT_EQ(booking.lockercell().tablekey, 1000 + qint64(cell));
    }
}

TEST_F(ZeroDefaultReading, RandomBookingsOfVersion2)
{
    set_now(at(2025, 6, 15, 12));
    std::mt19937_64 random(12);
    const int years[] = { 2025, 2024, 2026 };
    for (int i = 0; i < 150; ++i) {
        const int year = years[random() % 3];
        const quint64 hours = random() % 16384;
        const quint64 five_start = random() % 16;
        // Durations run from 2 to 8758 hours because the five-minute fields shift the length by up
        // to 75 minutes either way. The shortest booking still lasts 45 minutes, and the longest,
        // 8759 hours and 15 minutes, stays under 365 days. A wider range would draw codes that the
        // reader refuses.
        const quint64 duration = 2 + random() % 8757;
        const quint64 five_end = random() % 16;
        const quint64 cell = random() % 256;
        SCOPED_TRACE(i);
        // The text is lowered first, so each pass also checks that letter case does not matter.
        const ZeroDefaultBookingV2 booking
            = v2.read(code_v2(v2_data(quint64(year % 4), hours, five_start, duration, five_end, cell)).toLower());
        EXPECT_EQ(booking.startdate(), expected_time(year, qint64(hours) * 60 + qint64(five_start) * 5));
        EXPECT_EQ(booking.enddate(), expected_time(year, qint64(hours + duration) * 60 + qint64(five_end) * 5));
        EXPECT_EQ(booking.lockercell().cellnumber, qint64(cell));
    }
}

TEST_F(ZeroDefaultReading, WorkedValues)
{
    set_now(at(2025, 6, 15, 12));
    // 1 January 2025 00:00 plus 2200 hours is 2 April 2025 16:00.
    const ZeroDefaultBooking april = v1.read(code_v1(v1_data(1, 2200, 0, 7)));
    EXPECT_EQ(april.startdate(), at(2025, 4, 2, 16));
    // A duration of zero is accepted, and the end then equals the start.
    EXPECT_EQ(april.enddate(), at(2025, 4, 2, 16));

    // In 2025: remainder 1 gives 2025, 0 gives 2024, 2 gives 2026.
    EXPECT_EQ(v1.read(code_v1(v1_data(1, 0, 1, 7))).startdate(), at(2025, 1, 1));
    // The remainder picks the year nearest to the clock's: 2024 % 4 is 0 and 2026 % 4 is 2.
    EXPECT_EQ(v1.read(code_v1(v1_data(0, 0, 1, 7))).startdate(), at(2024, 1, 1));
    EXPECT_EQ(v1.read(code_v1(v1_data(2, 0, 1, 7))).startdate(), at(2026, 1, 1));
    // Remainder 3 fits 2023 and 2027, both two years from 2025, so no nearest year exists and the
    // code is refused.
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v1.read(code_v1(v1_data(3, 0, 1, 7))); }, QStringLiteral("Reference year is ambiguous."));

    // 16383 hours: 682 days and 15 hours after the reference, in the year after it.
    const ZeroDefaultBooking far = v1.read(code_v1(v1_data(1, 16383, 0, 7)));
    EXPECT_EQ((far.startdate() - at(2025, 1, 1)).total_micros(), (682LL * 24 + 15) * 3600 * 1000000);
    // The first 365 of the 682 days use up 2025, and the remaining 317 lead from 1 January 2026 to
    // 14 November.
    EXPECT_EQ(far.startdate(), at(2026, 11, 14, 15));

    // Version 2: hour 100 and 13 five-minute steps is 5 January 05:05; an end of hour 100 and two steps, 04:10,
    // precedes it.
    const ZeroDefaultBookingV2 january = v2.read(code_v2(v2_data(1, 100, 13, 0, 14, 7)));
    EXPECT_EQ(january.startdate(), at(2025, 1, 5, 5, 5));
    // The end's steps count from the start's whole hour, not from its minutes: 04:00 plus 0 hours
    // plus 14 steps (70 minutes) is 05:10.
    EXPECT_EQ(january.enddate(), at(2025, 1, 5, 5, 10));
    expect_error<ZeroDefaultInvalidOpeningCodeException>([&] { v2.read(code_v2(v2_data(1, 100, 13, 0, 2, 7))); },
        QStringLiteral("ZeroDefaultBookingV2: endDate cannot precede startDate."));
    // Steps of 12 to 15 carry into the next hour.
    EXPECT_EQ(v2.read(code_v2(v2_data(1, 100, 15, 1, 15, 7))).enddate(), at(2025, 1, 5, 6, 15));
}

TEST_F(ZeroDefaultReading, YearEdges)
{
    // The last hour of the year reads a code of the next year, and the first hour one of the last year.
    set_now(at(2024, 12, 31, 23));
    EXPECT_EQ(v1.read(code_v1(v1_data(1, 0, 1, 9))).startdate(), at(2025, 1, 1));
    // No time zone needs fixing here: whether Paris is still in 2024 or already in 2025, remainder
    // 1 means 2025.
    EXPECT_EQ(v2.read(code_v2(v2_data(1, 0, 1, 1, 0, 9))).startdate(), at(2025, 1, 1, 0, 5));
    set_now(at(2025, 1, 1, 0));
    // 2024 has 8784 hours: its last hour starts at hour 8783.
    EXPECT_EQ(v1.read(code_v1(v1_data(0, 8783, 1, 9))).startdate(), at(2024, 12, 31, 23));
    // One hour after hour 8783 is hour 8784, which is the first hour of 2025, so a booking may end
    // outside its reference year.
    EXPECT_EQ(v1.read(code_v1(v1_data(0, 8783, 1, 9))).enddate(), at(2025, 1, 1));
}

// The longest booking ends on the same date a year later, so its length depends on whether a 29
// February lies between, and a start on that day itself runs to 1 March. A fixed count of 365 or
// 366 days would fail one of the two halves.
TEST_F(ZeroDefaultReading, LeapDayEdges)
{
    set_now(at(2024, 3, 1, 8));
    const QString too_long = QStringLiteral("ZeroDefaultBooking: Booking duration is longer than a year");
    // From 29 February 2024 (hour 1416 of 2024): 366 days pass, one hour more does not.
    const ZeroDefaultBooking leap = v1.read(code_v1(v1_data(0, 1416, 366 * 24, 4)));
    // Hour 1416 is 59 full days after 1 January, which is 29 February in a leap year and 1 March
    // in other years.
    EXPECT_EQ(leap.startdate(), at(2024, 2, 29));
    EXPECT_EQ(leap.enddate(), at(2025, 3, 1));
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v1.read(code_v1(v1_data(0, 1416, 366 * 24 + 1, 4))); }, too_long);
    // From 1 March 2025 (hour 1416 of 2025), no 29 February: 365 days pass, 366 do not.
    EXPECT_EQ(v1.read(code_v1(v1_data(1, 1416, 365 * 24, 4))).enddate(), at(2026, 3, 1));
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v1.read(code_v1(v1_data(1, 1416, 366 * 24, 4))); }, too_long);
    // Version 2: five minutes past the limit fails.
    expect_error<ZeroDefaultInvalidOpeningCodeException>([&] { v2.read(code_v2(v2_data(1, 1416, 0, 365 * 24, 1, 4))); },
        QStringLiteral("ZeroDefaultBookingV2: Booking duration is longer than a year"));
}

TEST_F(ZeroDefaultReading, Version2TakesTheYearOfParis)
{
    // The clock's times name no zone, so the local zone is pinned to UTC. Elsewhere 23:30 could be
    // another instant, and Paris might not be in a different year.
    const LocalZone utc("UTC");
    // 23:30 UTC on 31 December is already 1 January 2025 in Paris: a code of 2026 is the next year for version 2
    // and no year at all for version 1, which still lives in 2024.
    set_now(at(2024, 12, 31, 23, 30));
    // Remainder 2 is 2026. That is one year from 2025, but seen from 2024 it is as far away as
    // 2022, hence the refusals below.
    EXPECT_EQ(v2.read(code_v2(v2_data(2, 0, 0, 1, 0, 3))).startdate(), at(2026, 1, 1));
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v1.read(code_v1(v1_data(2, 0, 1, 3))); }, QStringLiteral("Reference year is ambiguous."));
    // An hour earlier Paris is still in 2024.
    set_now(at(2024, 12, 31, 22, 30));
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v2.read(code_v2(v2_data(2, 0, 0, 1, 0, 3))); }, QStringLiteral("Reference year is ambiguous."));
}

// Pins the order of the checks: the cell is looked up before the dates are judged, so a code with
// both faults reports the cell.
TEST_F(ZeroDefaultReading, MissingCellIsToldBeforeTheDates)
{
    set_now(at(2025, 6, 15, 12));
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockercell WHERE cellnumber = 77"));
    const QString missing = QStringLiteral("Lockercell could not be found");
    expect_error<ZeroDefaultInvalidOpeningCodeException>([&] { v1.read(code_v1(v1_data(1, 10, 2, 77))); }, missing);
    // Dates the record would refuse (end before start) still report the missing cell.
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v2.read(code_v2(v2_data(1, 10, 9, 0, 0, 77))); }, missing);
}

// A lost connection must keep its own error type. Turned into an invalid-code error, it would
// blame the customer's code for a database fault.
TEST_F(ZeroDefaultReading, DatabaseFailurePassesUnchanged)
{
    set_now(at(2025, 6, 15, 12));
    const QString code = code_v1(v1_data(1, 10, 2, 7));
    make_database_unreachable();
    expect_error<EnvironmentError>(
        [&] { v1.read(code); }, QStringLiteral("Cannot connect to database with given configuration."));
}

// Version 1 texts have 10 symbols and version 2 texts 12. The refused code at the end is built
// from a raw word whose low nine bits are 0x155 while data and salt are zero. The checksum of zero
// is zero whatever the shifts, so it cannot match.
TEST_F(ZeroDefaultReading, HandlerHandsEachVersionToItsReader)
{
    set_now(at(2025, 6, 15, 12));
    const ZeroDefaultOpeningCodeHandler handler(KEY);
    const ZeroDefaultAnyBooking first = handler.read(code_v1(v1_data(1, 2200, 3, 12)).toLower());
    // The check must stop the test here, because std::get throws when the variant holds the other
    // booking type.
    ASSERT_TRUE(std::holds_alternative<ZeroDefaultBooking>(first));
    EXPECT_EQ(std::get<ZeroDefaultBooking>(first).startdate(), at(2025, 4, 2, 16));
    EXPECT_EQ(std::get<ZeroDefaultBooking>(first).enddate(), at(2025, 4, 2, 19));
    const ZeroDefaultAnyBooking second = handler.read(code_v2(v2_data(1, 2200, 1, 3, 2, 13)));
    ASSERT_TRUE(std::holds_alternative<ZeroDefaultBookingV2>(second));
    EXPECT_EQ(std::get<ZeroDefaultBookingV2>(second).startdate(), at(2025, 4, 2, 16, 5));
    EXPECT_EQ(std::get<ZeroDefaultBookingV2>(second).enddate(), at(2025, 4, 2, 19, 10));
    EXPECT_EQ(std::get<ZeroDefaultBookingV2>(second).lockercell().cellnumber, 13);
    // A refused code reaches the caller as the reader's error, under the package's name.
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { handler.read(encoder.text_of_signed(V1, 0x155, quint64(KEY))); },
        QStringLiteral("Failed to validate checksum"));
}

TEST_F(ZeroDefaultReading, CompatibilityNeedsAKey)
{
    const auto system = [](std::optional<qint64> key) {
        return Lockersystem { 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            key };
    };
    const QString incompatible = QStringLiteral("This lockersystem is not compatible with Zero Default protocol.");
    // What counts is that a key is present, not its value: zero and negative keys pass, and only
    // an empty optional is refused.
    EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler::validate_lockersystem_compatibility(system(0)));
    EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler::validate_lockersystem_compatibility(system(-5)));
    EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler handler(0));
    expect_error<ZeroDefaultCompatibilityException>(
        [&] { ZeroDefaultOpeningCodeHandler::validate_lockersystem_compatibility(system(std::nullopt)); },
        incompatible);
    expect_error<ZeroDefaultCompatibilityException>(
        [&] { ZeroDefaultOpeningCodeReader::validate_lockersystem_compatibility(system(std::nullopt)); }, incompatible);
    expect_error<ZeroDefaultCompatibilityException>(
        [&] { ZeroDefaultOpeningCodeReaderV2::validate_lockersystem_compatibility(system(std::nullopt)); },
        incompatible);
}

// One similar code is stored at a time, and each step changes a single condition: age, status,
// cell or source. The rows build on each other, so the order of the steps matters.
TEST_F(ZeroDefaultReading, AcceptabilityAgainstBookingsAndSuccessfulCodes)
{
    const QString code = QStringLiteral("K7MP2XR9TA");
    // Differs from the code in its last symbol only. The refusal text shows just the last two
    // symbols of the checked code and its length.
    const QString neighbour = QStringLiteral("K7MP2XR9TB");
    const QString refused = QStringLiteral("There is already a used code that is too similar to code ****TA (10).");
    const DateTime window_start = kelta::test::kiosk_now().add_seconds(-156LL * 7 * 86400);
    const auto check = [&](const char* name, bool accepted) {
        SCOPED_TRACE(name);
        // The handler and both readers offer the same check, so each case runs through all three
        // and must give the same answer.
        for (const auto& validate : { &ZeroDefaultOpeningCodeHandler::validate_acceptability,
                 &ZeroDefaultOpeningCodeReader::validate_acceptability,
                 &ZeroDefaultOpeningCodeReaderV2::validate_acceptability }) {
            if (accepted) {
                EXPECT_NO_THROW(validate(code));
            } else {
                expect_error<ZeroDefaultAcceptabilityException>([&] { validate(code); }, refused);
            }
        }
    };
    check("nothing stored", true);
    insert_booking({ .tablekey = 1, .lockercell = 1001, .code = code, .creation = kelta::test::kiosk_now() });
    insert_code_activity(code, "A202", kelta::test::kiosk_now());
    check("the same code booked and used", true);
    insert_booking({ .tablekey = 2, .lockercell = 1001, .code = neighbour, .creation = window_start.add_seconds(-1) });
    check("a neighbour booked before the window", true);
    // Cell keys run from 1000 to 1255, so 4242 matches no cell, and a booking without a cell does
    // not count.
    insert_booking({ .tablekey = 3, .lockercell = 4242, .code = neighbour, .creation = kelta::test::kiosk_now() });
    check("a neighbour booked in a cell that does not exist", true);
    insert_code_activity(neighbour, "A404", kelta::test::kiosk_now());
    check("a neighbour refused", true);
    insert_code_activity(neighbour, "A200", window_start.add_seconds(-1));
    check("a neighbour opened before the window", true);
    // The window includes its first second: this use counts, while the one a second earlier did
    // not.
    insert_code_activity(neighbour, "A202", window_start);
    check("a neighbour opened at the window's start", false);
    // The table is emptied so that the next refusal can come only from the row added after it.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
    insert_code_activity(QStringLiteral("K7MP2XR9UA"), "A200", kelta::test::kiosk_now());
    check("a neighbour opened by booking code", false);
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
    insert_booking({ .tablekey = 4, .lockercell = 1001, .code = neighbour, .creation = window_start });
    check("a neighbour booked at the window's start", false);

    // With a similar booking the activities are not asked: a broken activity table goes unnoticed.
    db().execute(QStringLiteral("DROP TABLE tarnelbkg_code_activity"));
    check("activities unreadable, similar booking", false);
    // With the similar booking gone, the check goes on to the activities and meets the dropped
    // table.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_booking WHERE tablekey = 4"));
    // The database error, not a refusal.
    const auto outcome = thrown_by([&] { ZeroDefaultOpeningCodeHandler::validate_acceptability(code); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(kelta::DatabaseError));
}
