/*
 * Pins down which start and end pairs each of the two booking records accepts, and the exact
 * entries a refused pair produces. The rule tests are tables: check builds a record for a row
 * through refusal, which turns the outcome into an optional list of entries, and that list must
 * equal the expected one in content and order. The other tests cover the error's text and type,
 * the started and expired questions, and the defaults of the binary field struct. Only the started
 * and expired test replaces the process-wide clock, and it puts it back before it ends.
 */
#include "src/services/opening_codes/zero_default/zero_default.h"

#include "src/utils/clock.h"
#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

#include <type_traits>

using kelta::DateTime;
using kelta::Lockercell;
using kelta::RecordValidationEntry;
using kelta::RecordValidationError;
using kelta::ValueError;
using kelta::ZeroDefaultBinaryBookingInformation;
using kelta::ZeroDefaultBooking;
using kelta::ZeroDefaultBookingV2;
using kelta::test::expect_error;

namespace
{

// The date rules under test do not look at the cell, so one value serves throughout; it only has
// to come back unchanged from lockercell().
const Lockercell CELL { 21, 1, 7, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt, std::nullopt, 0 };

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return DateTime::from_parts(y, mo, d, h, mi, s, us);
}

// Entries are compared by equality, so these texts must match the records' messages to the letter.
// Which date was refused is told by the entry's field name, since one grid text serves both dates.
const QString V1_GRID = QStringLiteral("Remnant minutes, seconds, or microseconds found in startDate");
const QString V2_MINUTES = QStringLiteral("Minutes not multiple of five.");
const QString V2_SECONDS = QStringLiteral("Remnant seconds or microseconds found in startDate");
const QString PRECEDE = QStringLiteral("endDate cannot precede startDate.");
const QString TOO_LONG = QStringLiteral("Booking duration is longer than a year");

using Entries = std::vector<RecordValidationEntry>;

// The entries of the refusal, or none when the record was built.
template <typename Record> std::optional<Entries> refusal(const DateTime& start, const DateTime& end)
{
    // A record that is built must also hand back what it was given. These checks do not stop the
    // function, so an accepted pair still yields no entries. Only RecordValidationError is turned
    // into a result; another exception leaves the function and fails the test.
    try {
        const Record record(start, end, CELL);
        EXPECT_EQ(record.startdate(), start);
        EXPECT_EQ(record.enddate(), end);
        EXPECT_EQ(record.lockercell(), CELL);
        return std::nullopt;
    } catch (const RecordValidationError& e) {
        return e.entries();
    }
}

struct Case
{
    const char* name;
    DateTime start;
    DateTime end;
    // No value means the record must be built. An empty list would mean something else and would
    // not compare equal to it.
    std::optional<Entries> expected;
};

void check(const std::vector<Case>& cases, bool version_2)
{
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The record type is a template argument, fixed at compile time, so the run-time flag has
        // to choose between two calls.
        const auto entries = version_2 ? refusal<ZeroDefaultBookingV2>(row.start, row.end)
                                       : refusal<ZeroDefaultBooking>(row.start, row.end);
        EXPECT_EQ(entries, row.expected);
    }
}

// An entry for one date carries that field's name.
Entries field(const char* name, const QString& message)
{
    return { { QString::fromLatin1(name), message } };
}

// An entry about the pair as a whole has no field name, as with a reversed or too long booking.
Entries record(const QString& message)
{
    return { { std::nullopt, message } };
}

} // namespace

// Both dates must lie on a whole hour, and both are reported when both fail. Order and length are
// judged only after that: 12:05 to 10:00:07 gives two grid entries and no word about the reversal.
// The limit is 365 days, or 366 when a 29 February lies in the span, first and last day included:
// 28 February 2023 to 29 February 2024 passes, 1 March 2022 to 2 March 2023 does not.
TEST(ZeroDefaultBooking, Version1Rules)
{
    check(
        {
            { "two hours the same day", at(2024, 5, 1, 10), at(2024, 5, 1, 12), std::nullopt },
            { "start at half past", at(2024, 5, 1, 10, 30), at(2024, 5, 1, 12), field("startdate", V1_GRID) },
            { "end one second past", at(2024, 5, 1, 10), at(2024, 5, 1, 12, 0, 1), field("enddate", V1_GRID) },
            { "end one microsecond past", at(2024, 5, 1, 10), at(2024, 5, 1, 12, 0, 0, 1), field("enddate", V1_GRID) },
            { "both off the grid and reversed", at(2024, 5, 1, 12, 5), at(2024, 5, 1, 10, 0, 7),
                Entries { { QStringLiteral("startdate"), V1_GRID }, { QStringLiteral("enddate"), V1_GRID } } },
            { "no length", at(2024, 5, 1, 10), at(2024, 5, 1, 10), std::nullopt },
            { "end an hour before", at(2024, 5, 1, 10), at(2024, 5, 1, 9), record(PRECEDE) },
            { "exactly 365 days", at(2022, 3, 1), at(2023, 3, 1), std::nullopt },
            { "365 days and an hour", at(2022, 3, 1), at(2023, 3, 1, 1), record(TOO_LONG) },
            { "366 days without 29 February", at(2022, 3, 1), at(2023, 3, 2), record(TOO_LONG) },
            { "366 days to 29 February", at(2023, 2, 28), at(2024, 2, 29), std::nullopt },
            { "366 days from 29 February", at(2024, 2, 29, 10), at(2025, 3, 1, 10), std::nullopt },
            { "366 days over 29 February", at(2023, 6, 1), at(2024, 6, 1), std::nullopt },
            { "366 days and an hour over 29 February", at(2023, 6, 1), at(2024, 6, 1, 1), record(TOO_LONG) },
        },
        false);
}

// The grid is five minutes here, and a date gets at most one entry: 10:37:10 fails on its minute,
// so its seconds go unmentioned. Start and end are still judged separately, so 10:01 and 09:05:01
// give a minute entry and a seconds entry. The year limit works as in version 1, with five minutes
// as the smallest excess.
TEST(ZeroDefaultBooking, Version2Rules)
{
    check(
        {
            { "at 10:35", at(2024, 5, 1, 10, 35), at(2024, 5, 1, 12, 5), std::nullopt },
            { "at 10:37", at(2024, 5, 1, 10, 37), at(2024, 5, 1, 12), field("startdate", V2_MINUTES) },
            { "at 10:37:10, minute told first", at(2024, 5, 1, 10, 37, 10), at(2024, 5, 1, 12),
                field("startdate", V2_MINUTES) },
            { "at 10:35:10", at(2024, 5, 1, 10), at(2024, 5, 1, 10, 35, 10), field("enddate", V2_SECONDS) },
            { "microsecond", at(2024, 5, 1, 10, 35, 0, 3), at(2024, 5, 1, 11), field("startdate", V2_SECONDS) },
            { "both refused", at(2024, 5, 1, 10, 1), at(2024, 5, 1, 9, 5, 1),
                Entries { { QStringLiteral("startdate"), V2_MINUTES }, { QStringLiteral("enddate"), V2_SECONDS } } },
            { "reversed", at(2024, 5, 1, 10, 5), at(2024, 5, 1, 10), record(PRECEDE) },
            { "exactly 365 days", at(2022, 3, 1, 0, 5), at(2023, 3, 1, 0, 5), std::nullopt },
            { "365 days and five minutes", at(2022, 3, 1), at(2023, 3, 1, 0, 5), record(TOO_LONG) },
            { "366 days over 29 February", at(2023, 6, 1, 0, 5), at(2024, 6, 1, 0, 5), std::nullopt },
            { "366 days and five minutes over 29 February", at(2023, 6, 1), at(2024, 6, 1, 0, 5), record(TOO_LONG) },
        },
        true);
}

TEST(ZeroDefaultBooking, ErrorTextNamesRecordFieldsAndMessages)
{
    // A refusal is a ValueError to the handlers around it.
    EXPECT_TRUE((std::is_base_of_v<ValueError, RecordValidationError>));
    // The text is the record's name, then the entries joined by semicolons, each led by its field
    // name.
    expect_error<RecordValidationError>(
        [] { ZeroDefaultBooking(at(2024, 5, 1, 10, 30), at(2024, 5, 1, 12, 0, 1), CELL); },
        QStringLiteral("ZeroDefaultBooking: startdate: ") + V1_GRID + QStringLiteral("; enddate: ") + V1_GRID);
    // An entry without a field puts its message straight after the record's name.
    const auto error = expect_error<RecordValidationError>(
        [] { ZeroDefaultBookingV2(at(2024, 5, 1, 10, 5), at(2024, 5, 1, 10), CELL); },
        QStringLiteral("ZeroDefaultBookingV2: ") + PRECEDE);
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->record_name(), QStringLiteral("ZeroDefaultBookingV2"));
}

TEST(ZeroDefaultBooking, StartedAndExpiredAreStrict)
{
    const DateTime start = at(2024, 5, 1, 10);
    const DateTime end = at(2024, 5, 1, 12);
    const ZeroDefaultBooking v1(start, end, CELL);
    const ZeroDefaultBookingV2 v2(start, end, CELL);
    struct Row
    {
        const char* name;
        DateTime now;
        bool started;
        bool expired;
    };
    // Both comparisons are strict: a booking from 10:00 to 12:00 has not started at 10:00 sharp
    // and has not expired at 12:00 sharp. One microsecond more changes the answer.
    const std::vector<Row> rows {
        { "at the start", start, false, false },
        { "a microsecond later", start.add_micros(1), true, false },
        { "at the end", end, true, false },
        { "a microsecond after the end", end.add_micros(1), true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same two records serve all rows, so they must ask the clock at each call and not
        // when built. The time is captured by value, so the source does not depend on the loop
        // variable.
        kelta::clock::set_source([now = row.now] { return now; });
        EXPECT_EQ(v1.has_started(), row.started);
        EXPECT_EQ(v1.is_expired(), row.expired);
        EXPECT_EQ(v2.has_started(), row.started);
        EXPECT_EQ(v2.is_expired(), row.expired);
    }
    // Without this, later tests in the same process would still be told the last row's time.
    kelta::clock::reset_source();
}

TEST(ZeroDefaultBinaryBookingInformation, FiveMinuteFieldsDefaultToZero)
{
    const ZeroDefaultBinaryBookingInformation info {
        .reference_year_mod4 = 1, .hours_since_reference_year = 2, .duration_in_hours = 3, .cell_number = 4
    };
    EXPECT_EQ(info.five_minutes_in_start_date, 0);
    EXPECT_EQ(info.five_minutes_in_end_date, 0);
    // Positional order is year, hours, duration, cell, then the five-minute counts of start and
    // end. The next check differs in the last one alone, which shows that equality takes it into
    // account.
    EXPECT_EQ(info, (ZeroDefaultBinaryBookingInformation { 1, 2, 3, 4, 0, 0 }));
    EXPECT_FALSE(info == (ZeroDefaultBinaryBookingInformation { 1, 2, 3, 4, 0, 1 }));
}
