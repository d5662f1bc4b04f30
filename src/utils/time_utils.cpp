/*
 * Works out whole hours of a duration, hour boundaries of a moment and leap days in a date range,
 * keeping no state.
 */
#include "src/utils/time_utils.h"

#include "src/errors/base_errors.h"

namespace kelta
{

qint64 TimeUtils::get_total_hours(Duration interval)
{
    // A duration of "-1 day, 23:59:59" gives -24 + 23 = -1.
    return interval.days() * HOURS_BY_DAY + interval.seconds() / 3600;
}

DateTime TimeUtils::floor_hours(const DateTime& value)
{
    return DateTime::from_parts(value.year(), value.month(), value.day(), value.hour());
}

DateTime TimeUtils::ceil_hours(const DateTime& value)
{
    if (value.minute() == 0 && value.second() == 0 && value.microsecond() == 0) {
        return value;
    }
    // Exactly 23:00 has already returned above, so only later moments throw.
    if (value.hour() == 23) {
        throw ValueError(QStringLiteral("hour must be in 0..23"));
    }
    return DateTime::from_parts(value.year(), value.month(), value.day(), value.hour() + 1);
}

bool TimeUtils::period_contains_leap_day(const QDate& period_start, const QDate& period_end)
{
    // Same answer as walking the days one by one, a year at a time.
    if (period_end < period_start) {
        return false;
    }
    for (int year = period_start.year(); year <= period_end.year(); ++year) {
        // QDate has no year 0, yet a range from BC to AD counts through it.
        if (year == 0 || !QDate::isLeapYear(year)) {
            continue;
        }
        const QDate leap_day(year, 2, 29);
        // The end years may be partial: 2024-03-01 to 2025-01-01 visits 2024 but misses its leap
        // day.
        if (period_start <= leap_day && leap_day <= period_end) {
            return true;
        }
    }
    return false;
}

} // namespace kelta
