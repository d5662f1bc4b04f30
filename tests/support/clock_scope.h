#pragma once

#include "src/utils/clock.h"
#include "src/utils/date_time.h"

namespace kelta::test
{

// The kiosk clock stands where the test puts it, for the life of the object.
class ClockScope
{
public:
    explicit ClockScope(const DateTime& start)
        : m_now(start)
    {
        clock::set_source([this] { return m_now; });
    }
    ~ClockScope() { clock::reset_source(); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

    void set(const DateTime& now) { m_now = now; }
    const DateTime& now() const { return m_now; }

private:
    DateTime m_now;
};

} // namespace kelta::test
