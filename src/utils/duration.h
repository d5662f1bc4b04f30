#pragma once

#include "src/utils/date_time.h"

#include <QtGlobal>

#include <compare>

namespace kelta
{

// A signed span of time to the microsecond. Read normalised as whole days (any sign), seconds
// within the day (0 to 86399) and microseconds within the second, so that a negative duration has
// negative days and non-negative seconds.
class Duration
{
public:
    static constexpr qint64 USECS_PER_SECOND = DateTime::USECS_PER_SECOND;
    static constexpr qint64 USECS_PER_DAY = DateTime::USECS_PER_DAY;

    constexpr Duration() = default;
    static constexpr Duration from_micros(qint64 micros) { return Duration(micros); }
    static constexpr Duration from_parts(
        qint64 days, qint64 hours = 0, qint64 minutes = 0, qint64 seconds = 0, qint64 microseconds = 0)
    {
        return Duration((((days * 24 + hours) * 60 + minutes) * 60 + seconds) * USECS_PER_SECOND + microseconds);
    }

    constexpr qint64 total_micros() const { return m_micros; }
    qint64 days() const;
    qint64 seconds() const;
    qint64 microseconds() const;

    constexpr Duration operator-() const { return Duration(-m_micros); }
    constexpr Duration operator+(Duration other) const { return Duration(m_micros + other.m_micros); }
    constexpr Duration operator-(Duration other) const { return Duration(m_micros - other.m_micros); }
    constexpr auto operator<=>(const Duration&) const = default;

private:
    constexpr explicit Duration(qint64 micros)
        : m_micros(micros)
    {
    }

    qint64 m_micros = 0;
};

inline Duration operator-(const DateTime& a, const DateTime& b)
{
    return Duration::from_micros(a.micros() - b.micros());
}

inline DateTime operator+(const DateTime& a, Duration d)
{
    return a.add_micros(d.total_micros());
}

inline DateTime operator-(const DateTime& a, Duration d)
{
    return a.add_micros(-d.total_micros());
}

} // namespace kelta
