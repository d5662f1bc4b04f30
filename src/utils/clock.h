#pragma once

#include "src/utils/date_time.h"
#include "src/utils/duration.h"

#include <compare>
#include <functional>
#include <optional>

namespace kelta::clock
{

// A point in time, microseconds since 1970-01-01 00:00:00 UTC: what real elapsed time is measured on, whatever
// the local clock does at a change of summer time.
struct Instant
{
    qint64 micros = 0;

    auto operator<=>(const Instant&) const = default;
};

inline Duration operator-(Instant a, Instant b)
{
    return Duration::from_micros(a.micros - b.micros);
}

inline Instant operator+(Instant a, Duration d)
{
    return Instant { a.micros + d.total_micros() };
}

inline Instant operator-(Instant a, Duration d)
{
    return Instant { a.micros - d.total_micros() };
}

// The one source of "now" for the whole program: the kiosk's local time (microseconds, no zone) of the present
// instant. Tests replace the source to place themselves on a boundary.
DateTime now();
Instant instant();
// A source of local times; the instant is then the reading of that local time (to_instant without a bound).
void set_source(std::function<DateTime()> source);
void set_instant_source(std::function<Instant()> source);
void reset_source();

// The kiosk's local time at `at`, by the time zone's rules (TZ).
DateTime local_time(Instant at);
// The instant at which the kiosk's clock showed `local`. A time shown twice (the hour repeated when summer time
// ends) is the latest showing not after `not_after`, or the earliest when there is no bound or both come after
// it; a time never shown (the hour skipped when summer time begins) is read with the offset before the jump.
Instant to_instant(const DateTime& local, std::optional<Instant> not_after = std::nullopt);

} // namespace kelta::clock
