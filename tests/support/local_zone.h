#pragma once

#include "tests/support/env_scope.h"

#include <ctime>
#include <optional>

namespace kelta::test
{

// POSIX rules, so that no zone database is needed. Central Europe: UTC+1, summer time UTC+2 from the last Sunday
// of March at 02:00 to the last Sunday of October at 03:00 (in 2025: March 30 and October 26, both at 01:00 UTC).
inline constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";
// US East: UTC-5, summer time UTC-4 from the second Sunday of March to the first Sunday of November, at 02:00
// local (in 2025: March 9 at 07:00 UTC and November 2 at 06:00 UTC).
inline constexpr const char* US_EAST = "EST5EDT,M3.2.0,M11.1.0";

// The process's time zone (TZ, a zone name or a POSIX rule) for the life of the object.
class LocalZone
{
public:
    explicit LocalZone(const char* zone)
    {
        m_env.emplace();
        m_env->set("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        // The zone goes back before the C library reads it again.
        m_env.reset();
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<EnvScope> m_env;
};

} // namespace kelta::test
