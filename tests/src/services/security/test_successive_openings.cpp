/*
 * Checks the rule that makes a new opening wait until a set interval has passed since the last
 * one. A rule reads its switch and its "minutes:seconds" interval from the environment when it is
 * built, so each test sets the variables first and constructs afterwards. registerOpening stores
 * the current time, and status derives the allowed moment from it and compares that with the
 * clock, which the tests replace by a fixed one. Bad settings are logged and make the construction
 * throw; the shared instance is kept only once a construction has succeeded.
 */
#include "src/services/security/successive_openings.h"

#include "src/errors/security_errors.h"
#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelta::test
{
namespace
{

const QString GENERAL = QStringLiteral("Invalid SUCCESSIVE_OPENING_INTERVAL env variable value");
const QString LOGGER = QStringLiteral("SuccessiveOpenings");

QString error_line(const QString& text)
{
    return QStringLiteral("SuccessiveOpenings - ERROR - ") + text;
}

// The date is fixed, so moments differ only in their time of day and can be compared with literal
// values.
DateTime at(int hour, int minute, int second, int microsecond = 0)
{
    return DateTime::from_parts(2024, 3, 4, hour, minute, second, microsecond);
}

class SuccessiveOpeningsTest : public ::testing::Test
{
protected:
    // Empties the logger's lines first, since the tests compare the full list and lines from an
    // earlier test would break them.
    void SetUp() override { debug_log().take(LOGGER); }

    // A rule switched on with this interval.
    SuccessiveOpenings rule_with(const char* interval)
    {
        // Both variables have to be set before the constructor on the return line runs, as it is
        // what reads them.
        env.set("BLOCK_SUCCESSIVE_OPENINGS", QByteArray("1"));
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", QByteArray(interval));
        return SuccessiveOpenings();
    }

    EnvScope env;
};

TEST_F(SuccessiveOpeningsTest, ConstructionReadsTheSwitchAndTheInterval)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> block;
        std::optional<QByteArray> interval;
        bool activated;
        qint64 minutes;
        qint64 seconds;
    };
    // With the switch at "0" even an unreadable interval is accepted and the interval stays zero.
    // Blanks around either number and a sign are allowed: " 5 : 07 " gives 5 minutes 7 seconds,
    // and "-0:+3" gives 0 minutes 3 seconds. Both parts may go up to 59, and "0:0" is a valid
    // interval.
    const std::vector<Case> cases {
        { "off, interval never read", "0", "not an interval", false, 0, 0 },
        { "off, interval unset", "0", std::nullopt, false, 0, 0 },
        { "plain", "1", "2:30", true, 2, 30 },
        { "blanks around the numbers", "1", " 5 : 07 ", true, 5, 7 },
        { "signs", "1", "-0:+3", true, 0, 3 },
        { "upper bounds", "1", "59:59", true, 59, 59 },
        { "zero", "1", "0:0", true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("BLOCK_SUCCESSIVE_OPENINGS", c.block);
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", c.interval);
        const SuccessiveOpenings rule;
        EXPECT_EQ(rule.is_block_successive_openings_activated, c.activated);
        // The setting has only minutes and seconds, so the larger units stay zero even at the
        // upper bound 59:59.
        EXPECT_EQ(rule.opening_interval.days, 0);
        EXPECT_EQ(rule.opening_interval.hours, 0);
        EXPECT_EQ(rule.opening_interval.minutes, c.minutes);
        EXPECT_EQ(rule.opening_interval.seconds, c.seconds);
        EXPECT_EQ(rule.last_opening_date, std::nullopt);
        EXPECT_EQ(debug_log().take(LOGGER), QStringList());
    }
}

TEST_F(SuccessiveOpeningsTest, BadSettingsAreLoggedAndFailTheConstruction)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> block;
        std::optional<QByteArray> interval;
        QString error;
        QStringList lines;
    };
    const QString none_received
        = QStringLiteral("Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, None received");
    const QString true_received
        = QStringLiteral("Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, true received");
    const QString blank_one_received
        = QStringLiteral("Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected,  1 received");
    const QString minutes_line
        = error_line(QStringLiteral("Invalid env value for SUCCESSIVE_OPENINGS_INTERVAL minutes"));
    const QString seconds_line
        = error_line(QStringLiteral("Invalid env value for SUCCESSIVE_OPENINGS_INTERVAL seconds"));
    // A bad switch puts the received value into its message, with "None" for an unset variable and
    // the blank of " 1" kept. A bad interval throws the general text; a number out of range also
    // logs a line naming the part before it. Minutes are range-checked before the seconds are
    // parsed: "60:x" logs the minutes line, while "5:x" gives only the general one.
    const std::vector<Case> cases {
        { "switch unset", std::nullopt, "2:30", none_received, { error_line(none_received) } },
        { "switch true", "true", "2:30", true_received, { error_line(true_received) } },
        { "switch with a blank", " 1", "2:30", blank_one_received, { error_line(blank_one_received) } },
        { "interval unset", "1", std::nullopt, GENERAL, { error_line(GENERAL) } },
        { "interval empty", "1", "", GENERAL, { error_line(GENERAL) } },
        { "no colon", "1", "5", GENERAL, { error_line(GENERAL) } },
        { "three parts", "1", "1:2:3", GENERAL, { error_line(GENERAL) } },
        { "letter", "1", "a:5", GENERAL, { error_line(GENERAL) } },
        { "seconds not a number", "1", "5:x", GENERAL, { error_line(GENERAL) } },
        { "minutes 60", "1", "60:00", GENERAL, { minutes_line, error_line(GENERAL) } },
        { "minutes out of range before a bad second", "1", "60:x", GENERAL, { minutes_line, error_line(GENERAL) } },
        { "seconds 75", "1", "5:75", GENERAL, { seconds_line, error_line(GENERAL) } },
        { "negative seconds", "1", "0:-1", GENERAL, { seconds_line, error_line(GENERAL) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("BLOCK_SUCCESSIVE_OPENINGS", c.block);
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", c.interval);
        // If nothing is thrown, an empty Thrown takes its place, so the comparisons below fail
        // instead of an empty optional being read.
        const Thrown error = thrown_by([] { SuccessiveOpenings rule; }).value_or(Thrown {});
        EXPECT_EQ(error.kind, typeid(ValueError));
        EXPECT_EQ(error.message, c.error);
        EXPECT_EQ(debug_log().take(LOGGER), c.lines);
    }
}

TEST_F(SuccessiveOpeningsTest, StatusAroundTheAllowedMoment)
{
    ClockScope clock(at(10, 0, 0));
    SuccessiveOpenings rule = rule_with("2:30");
    // Without a recorded opening there is nothing to wait for: the rule allows and has no date to
    // give.
    EXPECT_TRUE(rule.status().isAllowed);
    EXPECT_EQ(rule.status().allowed_opening_date, std::nullopt);

    rule.registerOpening();
    EXPECT_EQ(rule.last_opening_date, at(10, 0, 0));
    struct Case
    {
        const char* name;
        DateTime now;
        bool allowed;
    };
    // The opening at 10:00:00 plus 2:30 gives 10:02:30. That moment itself is allowed and
    // 10:02:29.999999 is not. A clock set back to 9:59:00 is also before 10:02:30, so the rule
    // still refuses.
    const std::vector<Case> cases {
        { "right after the opening", at(10, 0, 0), false },
        { "one microsecond before", at(10, 2, 29, 999999), false },
        { "the allowed moment itself", at(10, 2, 30), true },
        { "later", at(11, 0, 0), true },
        { "clock set back before the opening", at(9, 59, 0), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(c.now);
        const SuccessiveOpeningsStatus status = rule.status();
        EXPECT_EQ(status.isAllowed, c.allowed);
        // The date depends on the recorded opening and the interval, not on the current time, so
        // it is the same in each case, allowed or not.
        EXPECT_EQ(status.allowed_opening_date, at(10, 2, 30));
    }
    EXPECT_EQ(debug_log().take(LOGGER), QStringList());
}

TEST_F(SuccessiveOpeningsTest, TheLaterOpeningCounts)
{
    ClockScope clock(at(10, 0, 0));
    SuccessiveOpenings rule = rule_with("1:00");
    rule.registerOpening();
    // This second opening falls inside the interval of the first and is recorded all the same:
    // registerOpening does not check the interval itself.
    clock.set(at(10, 0, 50));
    rule.registerOpening();
    // Counted from the first opening, the wait would have ended at 10:01:00 and this moment would
    // be allowed. Counted from the second, it lasts until 10:00:50 plus 1:00, which is 10:01:50.
    clock.set(at(10, 1, 10));
    EXPECT_FALSE(rule.status().isAllowed);
    EXPECT_EQ(rule.status().allowed_opening_date, at(10, 1, 50));
}

TEST_F(SuccessiveOpeningsTest, ZeroIntervalAllowsAtOnceWithTheOpeningAsDate)
{
    // The microseconds show that the opening's time is stored unrounded: with no interval, the
    // allowed date must equal it exactly. As the allowed moment itself counts as allowed, the rule
    // lets the next opening through without the clock moving.
    ClockScope clock(at(10, 0, 0, 123456));
    SuccessiveOpenings rule = rule_with("0:0");
    rule.registerOpening();
    EXPECT_TRUE(rule.status().isAllowed);
    EXPECT_EQ(rule.status().allowed_opening_date, at(10, 0, 0, 123456));
}

TEST_F(SuccessiveOpeningsTest, RuleOffAllowsAndRefusesToRecord)
{
    ClockScope clock(at(10, 0, 0));
    env.set("BLOCK_SUCCESSIVE_OPENINGS", QByteArray("0"));
    SuccessiveOpenings rule;
    const QString text = QStringLiteral("BLOCK_SUCCESSIVE_OPENING feature not activated in env");
    // Recording with the rule off is an error of the caller, not a silent no-op. The same text is
    // logged and thrown, and no date is stored, so status goes on allowing without one.
    const Thrown error = thrown_by([&] { rule.registerOpening(); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(SecurityError));
    EXPECT_EQ(error.message, text);
    EXPECT_EQ(debug_log().take(LOGGER), QStringList { error_line(text) });
    EXPECT_EQ(rule.last_opening_date, std::nullopt);
    EXPECT_TRUE(rule.status().isAllowed);
    EXPECT_EQ(rule.status().allowed_opening_date, std::nullopt);
}

// The only test of this program that asks for the process's instance.
TEST_F(SuccessiveOpeningsTest, OneInstanceOnceAConstructionSucceeded)
{
    // This first part needs a process in which no instance exists yet: with one already built,
    // instance() would return it and not throw.
    env.set("BLOCK_SUCCESSIVE_OPENINGS", std::nullopt);
    const Thrown error = thrown_by([] { SuccessiveOpenings::instance(); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(ValueError));
    EXPECT_EQ(error.message,
        QStringLiteral("Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, None received"));

    // The failed attempt left nothing behind, so the next call constructs again and sees the
    // corrected variables.
    env.set("BLOCK_SUCCESSIVE_OPENINGS", QByteArray("1"));
    env.set("SUCCESSIVE_OPENINGS_INTERVAL", QByteArray("3:00"));
    const std::shared_ptr<SuccessiveOpenings> first = SuccessiveOpenings::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->opening_interval.minutes, 3);

    // Settings are not read again.
    env.set("BLOCK_SUCCESSIVE_OPENINGS", std::nullopt);
    // Compares the pointers, so it must be the same object. A new construction would have thrown
    // here, because the switch is unset again.
    EXPECT_EQ(SuccessiveOpenings::instance(), first);
    EXPECT_EQ(first->opening_interval.minutes, 3);
}

} // namespace
} // namespace kelta::test
