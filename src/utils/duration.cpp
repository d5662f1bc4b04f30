/*
 * Splits a signed microsecond count into days rounded down and a non-negative rest.
 */
#include "src/utils/duration.h"

namespace kelta
{

namespace
{

qint64 floor_div(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

qint64 Duration::days() const
{
    return floor_div(m_micros, USECS_PER_DAY);
}

// A duration of -1 microsecond reads as -1 day, 86399 seconds and 999999 microseconds.
qint64 Duration::seconds() const
{
    return (m_micros - days() * USECS_PER_DAY) / USECS_PER_SECOND;
}

qint64 Duration::microseconds() const
{
    return (m_micros - days() * USECS_PER_DAY) % USECS_PER_SECOND;
}

} // namespace kelta
