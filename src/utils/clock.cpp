/*
 * Supplies the current time, as local time or as an instant, and converts between the two by the
 * time zone's rules. now() and instant() first look for a replacement source and otherwise read
 * the system clock. Either kind of source serves both functions, through local_time() or
 * to_instant(), so the two stay consistent.
 */
#include "src/utils/clock.h"

#include <QMutex>

#include <chrono>
#include <ctime>

namespace kelta::clock
{

namespace
{

// Guards both sources. At most one is set, since each setter clears the other.
QMutex g_mutex;
std::function<DateTime()> g_local_source;
std::function<Instant()> g_instant_source;

constexpr qint64 SECONDS_PER_DAY = 86400;

// Plain division rounds toward zero; this rounds down, so -1 microsecond belongs to second -1, not
// 0.
qint64 floor_div(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Seconds east of UTC in force at `seconds` since the epoch.
qint64 utc_offset(qint64 seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

Instant system_instant()
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return Instant { std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count() };
}

// Returns copies, so a source runs after the lock is released and may itself use the clock without
// deadlock.
std::pair<std::function<DateTime()>, std::function<Instant()>> sources()
{
    QMutexLocker lock(&g_mutex);
    return { g_local_source, g_instant_source };
}

} // namespace

DateTime now()
{
    const auto [local_source, instant_source] = sources();
    if (local_source) {
        return local_source();
    }
    return local_time(instant_source ? instant_source() : system_instant());
}

Instant instant()
{
    const auto [local_source, instant_source] = sources();
    if (local_source) {
        return to_instant(local_source());
    }
    return instant_source ? instant_source() : system_instant();
}

void set_source(std::function<DateTime()> source)
{
    QMutexLocker lock(&g_mutex);
    g_local_source = std::move(source);
    g_instant_source = {};
}

void set_instant_source(std::function<Instant()> source)
{
    QMutexLocker lock(&g_mutex);
    g_instant_source = std::move(source);
    g_local_source = {};
}

void reset_source()
{
    QMutexLocker lock(&g_mutex);
    g_local_source = {};
    g_instant_source = {};
}

DateTime local_time(Instant at)
{
    const qint64 seconds = floor_div(at.micros, DateTime::USECS_PER_SECOND);
    return DateTime::from_micros(at.micros + utc_offset(seconds) * DateTime::USECS_PER_SECOND);
}

Instant to_instant(const DateTime& local, std::optional<Instant> not_after)
{
    const qint64 seconds = floor_div(local.micros(), DateTime::USECS_PER_SECOND);
    // From 0 to 999999 even before 1970, thanks to floor_div().
    const qint64 fraction = local.micros() - seconds * DateTime::USECS_PER_SECOND;
    // The offsets a day either side; no zone changes its offset twice within a day.
    const qint64 offset_before = utc_offset(seconds - SECONDS_PER_DAY);
    const qint64 offset_after = utc_offset(seconds + SECONDS_PER_DAY);
    // The readings of `local` with either offset that the clock really showed, earliest first.
    std::optional<qint64> earliest;
    std::optional<qint64> latest;
    for (const qint64 offset : { offset_before, offset_after }) {
        const qint64 candidate = seconds - offset;
        // An offset counts only if it is in force at the instant it leads to. When clocks go from
        // +2 h to +1 h at 01:00 UTC, local 02:30 passes with both, giving 00:30 and 01:30 UTC.
        if (utc_offset(candidate) != offset) {
            continue;
        }
        if (!earliest || candidate < *earliest) {
            earliest = candidate;
        }
        if (!latest || candidate > *latest) {
            latest = candidate;
        }
    }
    const auto at = [fraction](qint64 s) { return Instant { s * DateTime::USECS_PER_SECOND + fraction }; };
    // A skipped time: going from +1 h to +2 h at 01:00 UTC, 02:30 fails with both offsets and is
    // read as 01:30 UTC, which the clock shows as 03:30.
    if (!earliest) {
        return at(seconds - offset_before);
    }
    // With showings at 00:30 and 01:30 UTC, a bound of 01:10 rules out the later one.
    if (not_after && at(*latest) <= *not_after) {
        return at(*latest);
    }
    return at(*earliest);
}

} // namespace kelta::clock
