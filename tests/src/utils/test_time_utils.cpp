/*
 * Checks the arithmetic of Duration and DateTime, then the hour rounding and leap-day search of
 * TimeUtils. Most checks are tables whose rows carry a name, the input and the expected result,
 * with the name traced so that a failure shows its row. The cases sit on the boundaries: a
 * microsecond either side of an hour, negative intervals, the last hour of a day and periods that
 * begin or end at February 29.
 */
#include "src/utils/time_utils.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

using kelta::DateTime;
using kelta::Duration;
using kelta::TimeUtils;

namespace
{

// The date is fixed, so the rounding tables vary only the time of day and expect results on that
// same date.
DateTime at(int hour, int minute = 0, int second = 0, int microsecond = 0)
{
    return DateTime::from_parts(2024, 3, 9, hour, minute, second, microsecond);
}

} // namespace

TEST(Duration, NormalisedParts)
{
    // Only the days go negative; the smaller parts stay non-negative. One microsecond below zero
    // is -1 day plus 86399 seconds plus 999999 microseconds.
    const Duration d = Duration::from_micros(-1);
    EXPECT_EQ(d.days(), -1);
    EXPECT_EQ(d.seconds(), 86399);
    EXPECT_EQ(d.microseconds(), 999999);
    const Duration e = DateTime::from_parts(2024, 3, 10, 1) - DateTime::from_parts(2024, 3, 9, 23, 30);
    EXPECT_EQ(e, Duration::from_parts(0, 1, 30));
    EXPECT_EQ(DateTime::from_parts(2024, 3, 9, 23, 30) + e, DateTime::from_parts(2024, 3, 10, 1));
}

TEST(TimeUtils, TotalHoursRoundTowardMinusInfinity)
{
    struct Row
    {
        const char* name;
        Duration interval;
        qint64 hours;
    };
    // The negative rows tell flooring from truncation: minus thirty minutes is -0.5 hours, which
    // gives -1 where truncation would give 0. Days count in full, so 2 days 5:59 gives 48 + 5 =
    // 53.
    const Row rows[] = {
        { "zero", Duration(), 0 },
        { "just under an hour", Duration::from_parts(0, 0, 59, 59, 999999), 0 },
        { "one hour", Duration::from_parts(0, 1), 1 },
        { "ninety minutes", Duration::from_parts(0, 0, 90), 1 },
        { "two days five hours 59 minutes", Duration::from_parts(2, 5, 59), 53 },
        { "minus one microsecond", Duration::from_micros(-1), -1 },
        { "minus thirty minutes", Duration::from_parts(0, 0, -30), -1 },
        { "minus two hours", Duration::from_parts(0, -2), -2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TimeUtils::get_total_hours(row.interval), row.hours);
    }
}

TEST(TimeUtils, FloorAndCeilHours)
{
    struct Row
    {
        const char* name;
        DateTime value;
        DateTime floor;
        DateTime ceil;
    };
    const Row rows[] = {
        { "last microsecond of the hour", at(10, 59, 59, 999999), at(10), at(11) },
        { "on the hour", at(10), at(10), at(10) },
        { "one microsecond after", at(10, 0, 0, 1), at(10), at(11) },
        { "half past ten at night", at(22, 30), at(22), at(23) },
        { "midnight", at(0), at(0), at(0) },
        { "on the last hour", at(23), at(23), at(23) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TimeUtils::floor_hours(row.value), row.floor);
        EXPECT_EQ(TimeUtils::ceil_hours(row.value), row.ceil);
    }
}

TEST(TimeUtils, CeilHoursAfterElevenAtNightFails)
{
    // Rounding up from here would need hour 24, which is refused rather than carried into the next
    // day. Exactly 23:00 needs no rounding and is accepted in the table above.
    for (const DateTime& value : { at(23, 0, 0, 1), at(23, 59, 59, 999999) }) {
        SCOPED_TRACE(value.to_text().toStdString());
        kelta::test::expect_error<kelta::ValueError>(
            [&] { TimeUtils::ceil_hours(value); }, QStringLiteral("hour must be in 0..23"));
    }
    EXPECT_EQ(TimeUtils::floor_hours(at(23, 59, 59, 999999)), at(23));
}

TEST(TimeUtils, PeriodContainsLeapDay)
{
    struct Row
    {
        const char* name;
        QDate start;
        QDate end;
        bool expected;
    };
    // Both ends belong to the period, so February 29 counts as its first, last or only day. A
    // reversed period contains nothing, even when one of its ends is the leap day. 1900 is
    // divisible by 100 but not by 400, so it has no February 29, while 2000 has one.
    const Row rows[] = {
        { "the leap day alone", QDate(2024, 2, 29), QDate(2024, 2, 29), true },
        { "a year after it", QDate(2024, 3, 1), QDate(2025, 2, 28), false },
        { "ending just after it", QDate(2023, 2, 28), QDate(2024, 3, 1), true },
        { "ending the day before it", QDate(2023, 3, 1), QDate(2024, 2, 28), false },
        { "ending on it", QDate(2023, 3, 1), QDate(2024, 2, 29), true },
        { "starting on it", QDate(2024, 2, 29), QDate(2024, 12, 31), true },
        { "end one day before the start", QDate(2024, 3, 1), QDate(2024, 2, 29), false },
        { "end before a leap-day start", QDate(2024, 2, 29), QDate(2024, 2, 28), false },
        { "no leap year in 1900", QDate(1900, 1, 1), QDate(1900, 12, 31), false },
        { "leap year 2000", QDate(2000, 1, 1), QDate(2000, 12, 31), true },
        { "several years", QDate(2021, 1, 1), QDate(2029, 1, 1), true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TimeUtils::period_contains_leap_day(row.start, row.end), row.expected);
    }
}
