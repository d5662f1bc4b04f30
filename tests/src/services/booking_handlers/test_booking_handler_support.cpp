/*
 * Checks the helpers that read handler settings from the environment and move dates. Each settings
 * test puts one variable in place, runs the reader and turns its result or its exception into
 * text, so that good and refused values share one table of cases. The date tests need no
 * environment and compare moments directly, including those at the edge of the calendar.
 */
#include "src/services/booking_handlers/booking_handler_support.h"

#include "src/errors/base_errors.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using kelta::Actions;
using kelta::DateTime;
using kelta::test::kind_name;
using kelta::test::Thrown;
using kelta::test::thrown_by;
namespace handlers = kelta::booking_handlers;

namespace
{

// "<value>" of what the call returns, or "<kind>: <message>" of what it throws.
std::string outcome(const std::function<std::string()>& call)
{
    std::string value;
    // When the call throws, the assignment to value does not happen and the text is built from the
    // error instead. The kind is part of it, so an error of another type with the same message
    // still fails the comparison.
    const std::optional<Thrown> error = thrown_by([&] { value = call(); });
    return error ? kind_name(error->kind) + ": " + error->message.toStdString() : value;
}

class HandlerSettings : public ::testing::Test
{
protected:
    // The setting `name` as `value` (unset when null), read by `read`.
    std::string read_as(const char* name, const char* value, const std::function<std::string()>& read)
    {
        // A null pointer stands for an unset variable. Unsetting it explicitly also removes what
        // the previous case of the loop left behind.
        if (value) {
            m_env.set(name, value);
        } else {
            m_env.unset(name);
        }
        return outcome(read);
    }

    kelta::test::EnvScope m_env;
};

struct Case
{
    const char* name;
    const char* value; // null: unset
    std::string expected;
};

TEST_F(HandlerSettings, Switch)
{
    // SINGLE_USE: "False" when unset.
    const auto read = [] { return std::string(handlers::read_switch("SINGLE_USE") ? "on" : "off"); };
    // The refusal quotes the value as given, blanks included. A line feed appears as a backslash
    // and an n, so the case for 1 and a line feed expects those two characters.
    const std::string refused = "kelta::EnvironmentError: SINGLE_USE must be True, False or an integer, not ";
    const Case cases[] = {
        { "unset", nullptr, "off" },
        { "True", "True", "on" },
        { "False", "False", "off" },
        { "blanks and tabs around", " \tTrue\t ", "on" },
        { "one", "1", "on" },
        { "any non-zero integer", "-3", "on" },
        { "zero", "0", "off" },
        { "signed zero with blanks", " +0 ", "off" },
        { "lower case", "true", refused + "'true'" },
        { "empty", "", refused + "''" },
        { "only blanks", "  ", refused + "'  '" },
        { "decimal point", "1.0", refused + "'1.0'" },
        { "line feed is no blank", "1\n", refused + "'1\\n'" },
        { "word", "yes", refused + "'yes'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_as("SINGLE_USE", c.value, read), c.expected);
    }
}

TEST_F(HandlerSettings, Integer)
{
    // OMT_MARGIN: 15 when unset.
    const auto read = [] { return std::to_string(handlers::read_integer("OMT_MARGIN")); };
    const std::string refused = "kelta::EnvironmentError: OMT_MARGIN must be an integer, not ";
    // Blanks, tabs, a sign and leading zeros are accepted, so 007 reads as 7. The value of twenty
    // nines exceeds the 64-bit maximum of 9223372036854775807 and is refused, not cut down to fit.
    const Case cases[] = {
        { "unset", nullptr, "15" },
        { "plain", "120", "120" },
        { "blanks, tabs and sign", "\t -5 ", "-5" },
        { "leading zeros", "007", "7" },
        { "zero", "0", "0" },
        { "empty", "", refused + "''" },
        { "decimal point", "7.0", refused + "'7.0'" },
        { "word", "seven", refused + "'seven'" },
        { "switch word", "True", refused + "'True'" },
        { "beyond 64 bits", "99999999999999999999", refused + "'99999999999999999999'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_as("OMT_MARGIN", c.value, read), c.expected);
    }
}

TEST_F(HandlerSettings, Action)
{
    const auto read = [] {
        // The empty optional means that the variable is unset. An unknown action throws instead,
        // so a misspelt setting is not mistaken for a missing one.
        const std::optional<Actions> action = handlers::read_action("OMT_DEFAULT_ACTION");
        return action ? action->value().toStdString() : std::string("none");
    };
    // Unlike the switch and integer messages, this one does not quote the refused value, so the
    // three refused cases expect the same text.
    const std::string refused = "kelta::EnvironmentError: OMT_DEFAULT_ACTION must be a valid action";
    const Case cases[] = {
        { "unset", nullptr, "none" },
        { "checkout", "checkout", "checkout" },
        { "dropoff", "dropoff", "dropoff" },
        { "capital", "Dropoff", refused },
        { "blanks are not trimmed", " dropoff", refused },
        { "empty", "", refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_as("OMT_DEFAULT_ACTION", c.value, read), c.expected);
    }
}

TEST(HandlerDates, MovesByMinutesAndDays)
{
    // 2024 is a leap year: 15 minutes after 23:50 on 28 February is 00:05 on the 29th, and 365
    // days later is 27 February 2025, not the 28th. The 7 microseconds must survive each move.
    const DateTime from = DateTime::from_parts(2024, 2, 28, 23, 50, 0, 7);
    EXPECT_EQ(handlers::add_minutes(from, 15), DateTime::from_parts(2024, 2, 29, 0, 5, 0, 7));
    EXPECT_EQ(handlers::add_minutes(from, -50), DateTime::from_parts(2024, 2, 28, 23, 0, 0, 7));
    EXPECT_EQ(handlers::add_days(from, 365), DateTime::from_parts(2025, 2, 27, 23, 50, 0, 7));
    EXPECT_EQ(handlers::add_days(from, 0), from);
}

TEST(HandlerDates, RefusesDatesOutsideTheCalendar)
{
    const DateTime from = DateTime::from_parts(2024, 3, 1);
    const std::string refused = "kelta::ValueError: date value out of range";
    // 3000000 days is over 8200 years, which leads past year 9999, and 800000 days back leads
    // before year 1.
    EXPECT_EQ(outcome([&] { return handlers::add_days(from, 3000000).to_text().toStdString(); }), refused);
    EXPECT_EQ(outcome([&] { return handlers::add_days(from, -800000).to_text().toStdString(); }), refused);
    // So many minutes overflow 64 bits once converted to a smaller unit; the expected result is
    // the same refusal, not a wrapped date.
    EXPECT_EQ(outcome([&] { return handlers::add_minutes(from, INT64_MAX).to_text().toStdString(); }), refused);
    // The upper limit is inclusive: 31 December 9999 can still be reached.
    EXPECT_EQ(handlers::add_days(DateTime::from_parts(9999, 12, 30), 1), DateTime::from_parts(9999, 12, 31));
}

} // namespace
