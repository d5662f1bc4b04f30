/*
 * Checks the rule that allows the open-all button only on certain week days and between a start
 * and an end time. The constructor reads four environment variables and throws at the first one it
 * cannot accept, so the fixture's use() must run before a rule is built. The finished rule keeps
 * its window and days, and isAllowedButtonOpenAll compares them with the clock at each call, which
 * lets the tests move a fixed clock around one rule. Switched off, it ignores the other three
 * variables, allows at all hours and writes a warning to standard error.
 */
#include "src/services/security/time_check.h"

#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelta::test
{
namespace
{

// 2024-03-04 is a Monday.
DateTime on(int day, int hour, int minute, int second = 0, int microsecond = 0)
{
    // Only the day of the month varies, so 4 is the Monday, 8 the Friday, 9 the Saturday and 10
    // the Sunday of one week.
    return DateTime::from_parts(2024, 3, day, hour, minute, second, microsecond);
}

// An empty optional means the variable is unset, which differs from one set to empty text; the
// members follow the order used in the case tables.
struct Settings
{
    std::optional<QByteArray> time_check;
    std::optional<QByteArray> start;
    std::optional<QByteArray> end;
    std::optional<QByteArray> week_days;
};

class TimeCheckTest : public ::testing::Test
{
protected:
    // Writes all four variables, also the unset ones, so that no value from a previous case
    // remains.
    void use(const Settings& s)
    {
        env.set("TIME_CHECK", s.time_check);
        env.set("TIME_CHECK_START_TIME", s.start);
        env.set("TIME_CHECK_END_TIME", s.end);
        env.set("TIME_CHECK_ALLOWED_WEEK_DAYS", s.week_days);
    }

    EnvScope env;
};

TEST_F(TimeCheckTest, ConstructionReadsTheSettings)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool activated;
        TimeOfDay start;
        TimeOfDay end;
        std::vector<int> days;
    };
    // Days count from 0 for Monday to 6 for Sunday.
    const std::vector<int> all { 0, 1, 2, 3, 4, 5, 6 };
    // Switched off, the rule takes the whole day and every week day, whatever the other variables
    // hold. An unset or empty day list also means every day. Times need no leading zeros, so "8:5"
    // is 08:05, and blanks and signs around the numbers are accepted. The day list is kept as
    // written: " 5 ,6, 6" gives 5, 6, 6, with the repeated day still in it.
    const std::vector<Case> cases {
        { "off, the others not read", { "0", "x", "y", "9" }, false, { 0, 0, 0, 0 }, { 23, 59, 59, 0 }, all },
        { "window, every day", { "1", "08:00", "18:00", std::nullopt }, true, { 8, 0, 0, 0 }, { 18, 0, 0, 0 }, all },
        { "short form", { "1", "8:5", "18:0", "" }, true, { 8, 5, 0, 0 }, { 18, 0, 0, 0 }, all },
        { "blanks and signs", { "1", " +7 : 05 ", " 18 :-0 ", std::nullopt }, true, { 7, 5, 0, 0 }, { 18, 0, 0, 0 },
            all },
        { "week days", { "1", "0:0", "23:59", "0,1,2,3,4" }, true, { 0, 0, 0, 0 }, { 23, 59, 0, 0 },
            { 0, 1, 2, 3, 4 } },
        { "blanks around days, repeated day", { "1", "10:00", "11:00", " 5 ,6, 6" }, true, { 10, 0, 0, 0 },
            { 11, 0, 0, 0 }, { 5, 6, 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.settings);
        const TimeCheck rule;
        EXPECT_EQ(rule.is_time_check_activated, c.activated);
        EXPECT_EQ(rule.allow_start_time, c.start);
        EXPECT_EQ(rule.allow_end_time, c.end);
        EXPECT_EQ(rule.allow_week_days, c.days);
    }
}

TEST_F(TimeCheckTest, BadSettingsFailWithTheFirstError)
{
    struct Case
    {
        const char* name;
        Settings settings;
        QString error;
    };
    const QString bad_switch = QStringLiteral("invalid TIME_CHECK value");
    const QString bad_start = QStringLiteral("invalid TIME_CHECK_START_TIME env value");
    const QString bad_end = QStringLiteral("invalid TIME_CHECK_END_TIME env value");
    const QString bad_order = QStringLiteral(
        "invalid TIME_CHECK start and end time values, start time cannot be superior or equal to end time");
    // Each case names the one error expected. Start and end are compared as times, not as text, so
    // "08:00" and "8:0" are equal and refused. The start must come before the end, so a window
    // across midnight such as 18:00 to 08:00 is refused too. With both a bad start and bad days,
    // the start is reported.
    const std::vector<Case> cases {
        { "switch unset", { std::nullopt, "08:00", "18:00", std::nullopt }, bad_switch },
        { "switch true", { "true", "08:00", "18:00", std::nullopt }, bad_switch },
        { "start unset", { "1", std::nullopt, "18:00", std::nullopt }, bad_start },
        { "start empty", { "1", "", "18:00", std::nullopt }, bad_start },
        { "start with seconds", { "1", "08:00:00", "18:00", std::nullopt }, bad_start },
        { "start with a letter", { "1", "08:0a", "18:00", std::nullopt }, bad_start },
        { "hour 24", { "1", "24:00", "18:00", std::nullopt }, bad_start },
        { "minute 60", { "1", "08:60", "18:00", std::nullopt }, bad_start },
        { "negative hour", { "1", "-1:00", "18:00", std::nullopt }, bad_start },
        { "end unset", { "1", "08:00", std::nullopt, std::nullopt }, bad_end },
        { "end without colon", { "1", "08:00", "1800", std::nullopt }, bad_end },
        { "start after end", { "1", "18:00", "08:00", std::nullopt }, bad_order },
        { "start equal to end", { "1", "08:00", "8:0", std::nullopt }, bad_order },
        { "bad start and bad days", { "1", "x", "18:00", "9," }, bad_start },
        { "trailing comma", { "1", "08:00", "18:00", "0,1," },
            QStringLiteral("('invalid TIME_CHECK_ALLOWED_WEEK_DAYS env value', "
                           "'empty string is invalid value for day of the week check for trailing coma')") },
        { "day 7", { "1", "08:00", "18:00", "1,7" },
            QStringLiteral(
                "('invalid TIME_CHECK_ALLOWED_WEEK_DAYS env value', '7 is invalid value for day of the week ')") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.settings);
        const Thrown error = thrown_by([] { TimeCheck rule; }).value_or(Thrown {});
        // The day-list errors carry two texts and show them as a bracketed pair, so the opening
        // bracket tells which exception type to expect.
        const bool texts = c.error.startsWith(QLatin1Char('('));
        EXPECT_EQ(error.kind, texts ? typeid(ValueErrorTexts) : typeid(ValueError));
        EXPECT_EQ(error.message, c.error);
    }
}

TEST_F(TimeCheckTest, WeekDayErrorsCarryBothTexts)
{
    // Day 2 is valid and 7 is not, so the second text names 7 alone and not the whole list.
    use({ "1", "08:00", "18:00", "2,7" });
    const auto error = expect_error<ValueErrorTexts>([] { TimeCheck rule; },
        QStringLiteral(
            "('invalid TIME_CHECK_ALLOWED_WEEK_DAYS env value', '7 is invalid value for day of the week ')"));
    // Without the expected exception there is no object to read the texts from, so the test stops
    // here.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts(),
        QStringList({ QStringLiteral("invalid TIME_CHECK_ALLOWED_WEEK_DAYS env value"),
            QStringLiteral("7 is invalid value for day of the week ") }));
}

// Needs no fixture: the function is called without a rule and takes its input as an argument.
TEST(TimeCheckWeekDay, ValidateWeekDay)
{
    struct Case
    {
        const char* name;
        QString digit;
        std::optional<int> day;
        QString error;
    };
    // Empty text has its own message, which hints at a trailing comma. Other bad input is repeated
    // unchanged in front of the general text, so a single blank yields a message starting with two
    // blanks: the input and the separator. Surrounding blanks and a sign are accepted, and "-0" is
    // 0, but "-1" is below the range.
    const std::vector<Case> cases {
        { "monday", QStringLiteral("0"), 0, {} },
        { "sunday", QStringLiteral("6"), 6, {} },
        { "blanks and sign", QStringLiteral(" +3 "), 3, {} },
        { "minus zero", QStringLiteral("-0"), 0, {} },
        { "empty", QString(), std::nullopt,
            QStringLiteral("empty string is invalid value for day of the week check for trailing coma") },
        { "seven", QStringLiteral("7"), std::nullopt, QStringLiteral("7 is invalid value for day of the week ") },
        { "negative", QStringLiteral("-1"), std::nullopt, QStringLiteral("-1 is invalid value for day of the week ") },
        { "blank only", QStringLiteral(" "), std::nullopt, QStringLiteral("  is invalid value for day of the week ") },
        { "word", QStringLiteral("mon"), std::nullopt, QStringLiteral("mon is invalid value for day of the week ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with a day expects a result; one without expects the exception checked below.
        if (c.day) {
            EXPECT_EQ(TimeCheck::validate_week_day(c.digit), *c.day);
            continue;
        }
        const Thrown error = thrown_by([&] { TimeCheck::validate_week_day(c.digit); }).value_or(Thrown {});
        EXPECT_EQ(error.kind, typeid(ValueError));
        EXPECT_EQ(error.message, c.error);
    }
}

TEST_F(TimeCheckTest, OpenAllAllowedInsideTheWindowOnAllowedDays)
{
    struct Case
    {
        const char* name;
        DateTime now;
        bool allowed;
    };
    use({ "1", "08:00", "18:00", "0,1,2,3,4" });
    const TimeCheck weekdays;
    // Both ends belong to the window: Monday 08:00 and Friday 18:00 sharp are allowed, while one
    // microsecond earlier or later is refused. On Saturday and Sunday the day alone refuses, even
    // at times inside the window.
    const std::vector<Case> cases {
        { "monday just before the start", on(4, 7, 59, 59, 999999), false },
        { "monday at the start", on(4, 8, 0), true },
        { "friday midday", on(8, 12, 0), true },
        { "friday at the end", on(8, 18, 0), true },
        { "friday one microsecond after the end", on(8, 18, 0, 0, 1), false },
        { "saturday midday", on(9, 12, 0), false },
        { "sunday at the start", on(10, 8, 0), false },
    };
    ClockScope clock(on(4, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(c.now);
        EXPECT_EQ(weekdays.isAllowedButtonOpenAll(), c.allowed);
    }

    // With the day list unset, the same window also holds on Sunday the 10th, a day the previous
    // rule refused.
    use({ "1", "08:00", "18:00", std::nullopt });
    const TimeCheck every_day;
    clock.set(on(10, 18, 0));
    EXPECT_TRUE(every_day.isAllowedButtonOpenAll());
    clock.set(on(10, 7, 59, 59, 999999));
    EXPECT_FALSE(every_day.isAllowedButtonOpenAll());
}

TEST_F(TimeCheckTest, RuleOffAllowsWithAWarningOnStandardError)
{
    // None of these three texts is a valid setting, yet the construction must succeed because the
    // switch is "0".
    use({ "0", "bad", "bad", "bad" });
    const TimeCheck rule;
    ClockScope clock(on(9, 3, 0));
    // Two calls, each captured on its own, show that the warning is written every time and not
    // just once for a rule.
    for (int call = 0; call < 2; ++call) {
        ::testing::internal::CaptureStderr();
        // The result is stored and checked after the capture has ended, so standard error holds
        // only what the call itself wrote.
        const bool allowed = rule.isAllowedButtonOpenAll();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(allowed);
        EXPECT_EQ(err, "UserWarning: TIME_CHECK feature is not activated in env\n");
    }
}

} // namespace
} // namespace kelta::test
