#pragma once

#include "src/utils/clock.h"
#include "src/utils/date_time.h"

namespace kelta::test
{

// The instant of a UTC date and time.
inline clock::Instant utc_instant(
    int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0)
{
    return clock::Instant { DateTime::from_parts(year, month, day, hour, minute, second, microsecond).micros() };
}

// The kiosk clock stands where the test puts it, for the life of the object: at a local time, or at an instant
// whose local time the zone's rules give.
class ClockScope
{
public:
    explicit ClockScope(const DateTime& start) { set(start); }
    explicit ClockScope(clock::Instant start) { set(start); }
    ~ClockScope() { clock::reset_source(); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

    void set(const DateTime& now)
    {
        m_now = now;
        clock::set_source([this] { return m_now; });
    }
    void set(clock::Instant now)
    {
        m_instant = now;
        clock::set_instant_source([this] { return m_instant; });
    }
    DateTime now() const { return clock::now(); }
    clock::Instant instant() const { return clock::instant(); }

private:
    DateTime m_now;
    clock::Instant m_instant;
};

} // namespace kelta::test
