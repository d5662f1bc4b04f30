#pragma once

#include "src/utils/date_time.h"
#include "src/utils/duration.h"

#include <QDate>

namespace kelta
{

class TimeUtils
{
public:
    static constexpr int HOURS_BY_DAY = 24;
    static constexpr int MINUTES_BY_HOUR = 60;
    static constexpr int SECONDS_BY_MINUTE = 60;

    // Whole hours, rounded toward minus infinity; the microseconds are ignored.
    static qint64 get_total_hours(Duration interval);
    // The same date and hour at minute 0.
    static DateTime floor_hours(const DateTime& value);
    // The next whole hour of the same day, or value itself when already on one. Throws ValueError
    // ("hour must be in 0..23") after 23:00, where that hour would be 24.
    static DateTime ceil_hours(const DateTime& value);
    // Whether a 29 February lies between the two dates, both included; false when end < start.
    static bool period_contains_leap_day(const QDate& period_start, const QDate& period_end);
};

} // namespace kelta
