/*
 * Checks DateTime's text forms, its arithmetic and its refusal of impossible dates. The ISO form
 * is also parsed back to the same value, and the error cases separate from_parts, which throws,
 * from parse, which returns an empty optional.
 */
#include "src/utils/date_time.h"

#include "src/errors/base_errors.h"

#include <gtest/gtest.h>

using kelta::DateTime;

TEST(DateTime, IsoformatShowsMicrosecondsOnlyWhenNotZero)
{
    struct Row
    {
        const char* name;
        DateTime value;
        const char* iso;
    };
    const Row rows[] = {
        { "whole second", DateTime::from_parts(2024, 3, 9, 7, 5, 3), "2024-03-09T07:05:03" },
        { "microseconds", DateTime::from_parts(2024, 3, 9, 7, 5, 3, 42), "2024-03-09T07:05:03.000042" },
        { "before epoch", DateTime::from_parts(1969, 12, 31, 23, 59, 59, 999999), "1969-12-31T23:59:59.999999" },
        { "leap day", DateTime::from_parts(2024, 2, 29), "2024-02-29T00:00:00" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.isoformat().toStdString(), row.iso);
        const auto back = DateTime::parse(QString::fromLatin1(row.iso));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, row.value);
    }
}

TEST(DateTime, ArithmeticCrossesDaysAndKeepsMicroseconds)
{
    // The last microsecond of 2024, so one more has to carry all the way up to the year, while
    // taking off 86400 seconds must leave the fraction alone.
    const auto t = DateTime::from_parts(2024, 12, 31, 23, 59, 59, 999999);
    EXPECT_EQ(t.add_micros(1).to_text().toStdString(), "2025-01-01 00:00:00");
    EXPECT_EQ(t.add_seconds(-86400).to_text().toStdString(), "2024-12-30 23:59:59.999999");
    EXPECT_LT(t, t.add_micros(1));
}

TEST(DateTime, RejectsImpossibleValues)
{
    EXPECT_THROW(DateTime::from_parts(2023, 2, 29), kelta::ValueError);
    EXPECT_THROW(DateTime::from_parts(2023, 1, 1, 24), kelta::ValueError);
    EXPECT_FALSE(DateTime::parse(u"2023-02-29 10:00:00").has_value());
    // The whole text has to match: a trailing newline is enough to refuse it.
    EXPECT_FALSE(DateTime::parse(u"2023-01-01 10:00:00\n").has_value());
    // A short fraction is filled with zeros on the right: .5 is 500000 microseconds, not 5.
    EXPECT_EQ(DateTime::parse(u"2023-01-01 10:00:00.5")->microsecond(), 500000);
}
