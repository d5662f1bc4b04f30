#include "src/services/booking_handlers/booking_handler_support.h"

#include "src/errors/base_errors.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using kelta::Actions;
using kelta::DateTime;
using kelta::EnvironmentError;
using kelta::ValueError;
namespace handlers = kelta::booking_handlers;

namespace
{

constexpr const char* NAME = "KELTA_TEST_HANDLER_SETTING";

// "<value>" of what the call returns, or "<kind>: <message>" of what it throws.
std::string outcome(const std::function<std::string()>& call)
{
    try {
        return call();
    } catch (const EnvironmentError& e) {
        return "EnvironmentError: " + e.message().toStdString();
    } catch (const ValueError& e) {
        return "ValueError: " + e.message().toStdString();
    }
}

class HandlerSettings : public ::testing::Test
{
protected:
    void SetUp() override { qunsetenv(NAME); }
    void TearDown() override { qunsetenv(NAME); }

    // The setting as `value` (unset when null), read by `read`.
    std::string read_as(const char* value, const std::function<std::string()>& read)
    {
        if (value) {
            qputenv(NAME, QByteArray(value));
        } else {
            qunsetenv(NAME);
        }
        return outcome(read);
    }
};

struct Case
{
    const char* name;
    const char* value; // null: unset
    std::string expected;
};

TEST_F(HandlerSettings, Switch)
{
    const auto read = [] { return std::string(handlers::read_switch(NAME, false) ? "on" : "off"); };
    const std::string refused = "EnvironmentError: KELTA_TEST_HANDLER_SETTING must be True, False or an integer, not ";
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
        EXPECT_EQ(read_as(c.value, read), c.expected);
    }
    EXPECT_EQ(read_as(nullptr, [] { return std::string(handlers::read_switch(NAME, true) ? "on" : "off"); }), "on");
}

TEST_F(HandlerSettings, Integer)
{
    const auto read = [] { return std::to_string(handlers::read_integer(NAME, 15)); };
    const std::string refused = "EnvironmentError: KELTA_TEST_HANDLER_SETTING must be an integer, not ";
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
        EXPECT_EQ(read_as(c.value, read), c.expected);
    }
}

TEST_F(HandlerSettings, Action)
{
    const auto read = [] {
        const std::optional<Actions> action = handlers::read_action(NAME);
        return action ? action->value().toStdString() : std::string("none");
    };
    const std::string refused = "EnvironmentError: KELTA_TEST_HANDLER_SETTING must be a valid action";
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
        EXPECT_EQ(read_as(c.value, read), c.expected);
    }
}

TEST(HandlerDates, MovesByMinutesAndDays)
{
    const DateTime from = DateTime::from_parts(2024, 2, 28, 23, 50, 0, 7);
    EXPECT_EQ(handlers::add_minutes(from, 15), DateTime::from_parts(2024, 2, 29, 0, 5, 0, 7));
    EXPECT_EQ(handlers::add_minutes(from, -50), DateTime::from_parts(2024, 2, 28, 23, 0, 0, 7));
    EXPECT_EQ(handlers::add_days(from, 365), DateTime::from_parts(2025, 2, 27, 23, 50, 0, 7));
    EXPECT_EQ(handlers::add_days(from, 0), from);
}

TEST(HandlerDates, RefusesDatesOutsideTheCalendar)
{
    const DateTime from = DateTime::from_parts(2024, 3, 1);
    const std::string refused = "ValueError: date value out of range";
    EXPECT_EQ(outcome([&] { return handlers::add_days(from, 3000000).to_text().toStdString(); }), refused);
    EXPECT_EQ(outcome([&] { return handlers::add_days(from, -800000).to_text().toStdString(); }), refused);
    EXPECT_EQ(outcome([&] { return handlers::add_minutes(from, INT64_MAX).to_text().toStdString(); }), refused);
    EXPECT_EQ(handlers::add_days(DateTime::from_parts(9999, 12, 30), 1), DateTime::from_parts(9999, 12, 31));
}

} // namespace
