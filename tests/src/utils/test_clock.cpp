/*
 * Checks the conversion between UTC instants and local wall-clock times, and where the clock takes
 * its present from. Two tables run the conversions in both directions around the hours that
 * daylight saving skips or repeats, and a third test swaps the source of time. A LocalZone is set
 * up before each conversion because the result depends on the zone in force, while instants are
 * compared as UTC text, free of that zone.
 */
#include "src/utils/clock.h"

#include "tests/support/clock_scope.h"
#include "tests/support/local_zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace kelta::test
{
namespace
{

using clock::Instant;

DateTime local(int year, int month, int day, int hour, int minute, int second = 0, int microsecond = 0)
{
    return DateTime::from_parts(year, month, day, hour, minute, second, microsecond);
}

// Feeds the instant's microseconds since 1970 straight into a DateTime with no zone applied, so
// the text is UTC whatever LocalZone is in force.
std::string utc_text(Instant at)
{
    return DateTime::from_micros(at.micros).to_text().toStdString();
}

TEST(Clock, LocalTimeOfAnInstantFollowsTheZone)
{
    struct Case
    {
        const char* name;
        const char* zone;
        Instant at;
        const char* local;
    };
    // Central Europe changes its offset at 01:00 UTC on both dates. In spring 01:59:59.999999 is
    // followed by 03:00, in autumn 02:59:59.999999 by 02:00. The instant of -500000 microseconds
    // must round down to the previous second, giving 23:59:59.5.
    const std::vector<Case> cases {
        { "winter time", CENTRAL_EUROPE, utc_instant(2025, 1, 15, 11, 0, 0, 123456), "2025-01-15 12:00:00.123456" },
        { "the last microsecond before the spring jump", CENTRAL_EUROPE, utc_instant(2025, 3, 30, 0, 59, 59, 999999),
            "2025-03-30 01:59:59.999999" },
        { "the spring jump", CENTRAL_EUROPE, utc_instant(2025, 3, 30, 1, 0), "2025-03-30 03:00:00" },
        { "the last microsecond of summer time", CENTRAL_EUROPE, utc_instant(2025, 10, 26, 0, 59, 59, 999999),
            "2025-10-26 02:59:59.999999" },
        { "the autumn jump", CENTRAL_EUROPE, utc_instant(2025, 10, 26, 1, 0), "2025-10-26 02:00:00" },
        { "west of Greenwich", US_EAST, utc_instant(2025, 11, 2, 5, 30), "2025-11-02 01:30:00" },
        { "before 1970", "UTC", Instant { -500000 }, "1969-12-31 23:59:59.500000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalZone zone(c.zone);
        EXPECT_EQ(clock::local_time(c.at).to_text().toStdString(), c.local);
    }
}

TEST(Clock, LocalTimeToInstantAtTheEdges)
{
    struct Case
    {
        const char* name;
        const char* zone;
        DateTime local;
        // Picks between the two showings of a repeated time: the second is taken if it is not
        // after this bound, otherwise the first. It is no strict limit, since a bound before both
        // showings still gives the first.
        std::optional<Instant> not_after;
        const char* utc;
        // A time the clock never shows reads back an hour later.
        bool skipped = false;
    };
    // Shown at 00:30:00.000001 and again at 01:30:00.000001 UTC. The single microsecond lets the
    // bound 01:30:00 fall just short of the second showing, so comparing whole seconds would pick
    // the wrong one.
    const DateTime repeated = local(2025, 10, 26, 2, 30, 0, 1);
    const std::vector<Case> cases {
        { "winter time, microseconds kept", CENTRAL_EUROPE, local(2025, 1, 15, 12, 0, 0, 123456), std::nullopt,
            "2025-01-15 11:00:00.123456" },
        { "summer time", CENTRAL_EUROPE, local(2025, 7, 1, 12, 0), std::nullopt, "2025-07-01 10:00:00" },
        { "just before the spring jump", CENTRAL_EUROPE, local(2025, 3, 30, 1, 59, 59, 999999), std::nullopt,
            "2025-03-30 00:59:59.999999" },
        { "the skipped hour takes the offset before the jump", CENTRAL_EUROPE, local(2025, 3, 30, 2, 30, 0, 250000),
            std::nullopt, "2025-03-30 01:30:00.250000", true },
        { "the skipped hour's first microsecond", CENTRAL_EUROPE, local(2025, 3, 30, 2, 0), std::nullopt,
            "2025-03-30 01:00:00", true },
        { "the first time after the jump", CENTRAL_EUROPE, local(2025, 3, 30, 3, 0), std::nullopt,
            "2025-03-30 01:00:00" },
        { "repeated hour without bound: the first showing", CENTRAL_EUROPE, repeated, std::nullopt,
            "2025-10-26 00:30:00.000001" },
        { "repeated hour, bound after both showings: the second", CENTRAL_EUROPE, repeated,
            utc_instant(2025, 10, 26, 2, 0), "2025-10-26 01:30:00.000001" },
        { "repeated hour, bound exactly at the second showing", CENTRAL_EUROPE, repeated,
            utc_instant(2025, 10, 26, 1, 30, 0, 1), "2025-10-26 01:30:00.000001" },
        { "repeated hour, bound a microsecond before the second showing", CENTRAL_EUROPE, repeated,
            utc_instant(2025, 10, 26, 1, 30), "2025-10-26 00:30:00.000001" },
        { "repeated hour, bound before both showings: the first", CENTRAL_EUROPE, repeated,
            utc_instant(2025, 10, 26, 0, 0), "2025-10-26 00:30:00.000001" },
        { "the last microsecond of summer time", CENTRAL_EUROPE, local(2025, 10, 26, 2, 59, 59, 999999),
            utc_instant(2025, 10, 26, 0, 59, 59, 999999), "2025-10-26 00:59:59.999999" },
        { "just after the repeated hour", CENTRAL_EUROPE, local(2025, 10, 26, 3, 0), utc_instant(2025, 10, 27),
            "2025-10-26 02:00:00" },
        { "west of Greenwich, skipped hour", US_EAST, local(2025, 3, 9, 2, 30), std::nullopt, "2025-03-09 07:30:00",
            true },
        { "west of Greenwich, repeated hour, second showing", US_EAST, local(2025, 11, 2, 1, 30),
            utc_instant(2025, 11, 3), "2025-11-02 06:30:00" },
        { "west of Greenwich, repeated hour, first showing", US_EAST, local(2025, 11, 2, 1, 30), std::nullopt,
            "2025-11-02 05:30:00" },
        { "before 1970", "UTC", local(1969, 12, 31, 23, 59, 59, 500000), std::nullopt, "1969-12-31 23:59:59.500000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalZone zone(c.zone);
        const Instant at = clock::to_instant(c.local, c.not_after);
        EXPECT_EQ(utc_text(at), c.utc);
        // The skipped 02:30 is taken at the winter offset as 01:30 UTC, which is already summer
        // time and so shows 03:30, 3600 seconds later.
        EXPECT_EQ(clock::local_time(at), c.local.add_seconds(c.skipped ? 3600 : 0));
    }
}

TEST(Clock, SourcesOfLocalTimesAndOfInstants)
{
    const LocalZone zone(CENTRAL_EUROPE);
    {
        // A local source gives its time unchanged, even one the clock never shows.
        ClockScope clock(local(2025, 3, 30, 2, 30, 0, 7));
        // The variable named clock does not hide the namespace, as lookup before :: ignores
        // variables.
        EXPECT_EQ(clock::now(), local(2025, 3, 30, 2, 30, 0, 7));
        EXPECT_EQ(utc_text(clock::instant()), "2025-03-30 01:30:00.000007");

        // An instant as source says which showing is meant: 02:30 local is ambiguous, yet
        // instant() must return 01:30 UTC and not the first showing at 00:30.
        clock.set(utc_instant(2025, 10, 26, 1, 30, 0, 7));
        EXPECT_EQ(clock::now(), local(2025, 10, 26, 2, 30, 0, 7));
        EXPECT_EQ(utc_text(clock::instant()), "2025-10-26 01:30:00.000007");
    }
    // Without a source: the system's present, and its local time.
    const Instant before { std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                               .count() };
    // The scoped source ended with its block. The three readings must be taken in this order,
    // since the checks below expect none to be earlier than the one before.
    const Instant present = clock::instant();
    const DateTime shown = clock::now();
    EXPECT_LE(before, present);
    EXPECT_LE(clock::local_time(present), shown);
    EXPECT_LT(shown - clock::local_time(present), Duration::from_parts(0, 0, 0, 5));
}

} // namespace
} // namespace kelta::test
