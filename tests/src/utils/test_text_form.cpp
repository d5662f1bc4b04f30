/*
 * Fixes the exact text that to_text, repr and json_dumps produce for numbers, durations, strings
 * and nested values. to_text and repr follow Python's notation (True, None, quoted keys), while
 * json_dumps writes JSON with optional ASCII escaping. One sample value goes through both forms so
 * that their differences show side by side. The comparisons are exact, so a changed blank, quote
 * or exponent digit fails.
 */
#include "src/utils/text_form.h"

#include <gtest/gtest.h>

#include <limits>

using kelta::Duration;
using kelta::json_dumps;
using kelta::JsonValue;
using kelta::to_text;

namespace
{

// Converted to UTF-8 std::string so that a failed comparison prints readable text.
std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Expected texts are those of the original's repr() and str().
TEST(TextForm, DoublesInTheOriginalLayout)
{
    struct Row
    {
        const char* name;
        double value;
        const char* text;
    };
    // A double gets the shortest digits that read back to the same value, and ".0" if it would
    // otherwise look like an integer. Powers from 1e-4 to 1e15 are written out; 1e16 and 1e-5
    // switch to an exponent, which has a sign and at least two digits.
    const Row rows[] = {
        { "whole number", 1.0, "1.0" },
        { "zero", 0.0, "0.0" },
        { "negative zero", -0.0, "-0.0" },
        { "tenth", 0.1, "0.1" },
        { "last positional power", 1e15, "1000000000000000.0" },
        { "first exponent power", 1e16, "1e+16" },
        { "long mantissa", 123456789012345678.0, "1.2345678901234568e+17" },
        { "smallest positional", 1e-4, "0.0001" },
        { "two-digit negative exponent", 1e-5, "1e-05" },
        { "three-digit exponent", 1.5e300, "1.5e+300" },
        { "hundred", 100.0, "100.0" },
        { "negative fraction", -3.75, "-3.75" },
        { "third", 1.0 / 3, "0.3333333333333333" },
        { "denormal", 5e-324, "5e-324" },
        { "largest", std::numeric_limits<double>::max(), "1.7976931348623157e+308" },
        { "fraction", 12345.678, "12345.678" },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), "nan" },
        { "negative infinity", -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(to_text(row.value)), row.text);
    }
}

TEST(TextForm, DurationsWithDaysAndMicroseconds)
{
    struct Row
    {
        const char* name;
        Duration value;
        const char* text;
    };
    // from_parts takes days, hours, minutes, seconds and microseconds. Just the day count can be
    // negative: -1 microsecond is one day back plus 23:59:59.999999. Parts carry over, so 25 hours
    // become "1 day, 1:00:00". A fraction shows six digits or is left out when zero, and hours are
    // not padded.
    const Row rows[] = {
        { "zero", Duration(), "0:00:00" },
        { "hours minutes seconds", Duration::from_parts(0, 1, 2, 3), "1:02:03" },
        { "one day with microseconds", Duration::from_parts(1, 2, 3, 4, 5), "1 day, 2:03:04.000005" },
        { "minus one microsecond", Duration::from_micros(-1), "-1 day, 23:59:59.999999" },
        { "minus two days plus ten seconds", Duration::from_parts(-2, 0, 0, 10), "-2 days, 0:00:10" },
        { "three days", Duration::from_parts(3), "3 days, 0:00:00" },
        { "quarter second", Duration::from_parts(0, 0, 4, 59, 250000), "0:04:59.250000" },
        { "twenty-five hours", Duration::from_parts(0, 25), "1 day, 1:00:00" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(to_text(row.value)), row.text);
    }
}

TEST(TextForm, Uint128InDecimal)
{
    EXPECT_EQ(s(to_text(kelta::uint128(0))), "0");
    // Inverting zero sets all 128 bits, giving the largest value, 2^128 - 1, which is beyond any
    // 64-bit conversion.
    EXPECT_EQ(s(to_text(~kelta::uint128(0))), "340282366920938463463374607431768211455");
}

// Two tests spell out the full text of this value, so a change here must be made in their expected
// strings too. The keys are deliberately not in alphabetical order.
JsonValue sample()
{
    return JsonValue::Object {
        { "k", "v" },
        { "n", 1 },
        { "b", true },
        { "none", nullptr },
        { "f", 1.5 },
        { "l", JsonValue::Array { "a", 2, false } },
        { "nested", JsonValue::Object { { QStringLiteral("é"), QStringLiteral("l'été") }, { "q", "say \"hi\"" } } },
    };
}

TEST(TextForm, MapsPrintLikeTheOriginalsDictionaries)
{
    // Single quotes are the default. A text with an apostrophe but no double quote switches to
    // double quotes, so "l'été" changes and 'say "hi"' does not.
    EXPECT_EQ(s(to_text(sample())),
        "{'k': 'v', 'n': 1, 'b': True, 'none': None, 'f': 1.5, 'l': ['a', 2, False], "
        "'nested': {'é': \"l'été\", 'q': 'say \"hi\"'}}");
    const kelta::OrderedMap<QString, int> counts { { "z", 1 }, { "a", 2 } };
    EXPECT_EQ(s(to_text(counts)), "{'z': 1, 'a': 2}");
    EXPECT_EQ(s(to_text(kelta::OrderedMap<QString, int>())), "{}");
    // A text on its own prints bare; inside a container it is quoted.
    EXPECT_EQ(s(to_text(JsonValue("plain"))), "plain");
    EXPECT_EQ(s(kelta::repr(JsonValue("plain"))), "'plain'");
}

TEST(TextForm, JsonDumpsKeepsKeyOrderAndSeparators)
{
    EXPECT_EQ(s(json_dumps(sample())),
        R"({"k": "v", "n": 1, "b": true, "none": null, "f": 1.5, "l": ["a", 2, false], )"
        R"("nested": {"\u00e9": "l'\u00e9t\u00e9", "q": "say \"hi\""}})");
    EXPECT_EQ(s(json_dumps(sample(), false)),
        R"({"k": "v", "n": 1, "b": true, "none": null, "f": 1.5, "l": ["a", 2, false], )"
        R"("nested": {"é": "l'été", "q": "say \"hi\""}})");
}

TEST(TextForm, JsonDumpsEscapes)
{
    // The control characters are appended as QChar values because a zero byte inside the literal
    // would end the text there.
    const QString text = QString::fromUtf8("é€\xF0\x9F\x98\x80") + QChar(0) + QChar(0x1f) + QChar(0x7f)
        + QStringLiteral("\t\n\"\\/") + QChar(0x2028);
    struct Row
    {
        const char* name;
        bool ensure_ascii;
        QString expected;
    };
    const Row rows[] = {
        { "ascii only, lower-case escapes and surrogate pairs", true,
            QStringLiteral(R"("\u00e9\u20ac\ud83d\ude00\u0000\u001f\u007f\t\n\"\\/\u2028")") },
        { "unescaped UTF-8", false,
            QString::fromUtf8("\"é€\xF0\x9F\x98\x80") + QStringLiteral(R"(\u0000\u001f)") + QChar(0x7f)
                + QStringLiteral(R"(\t\n\"\\/)") + QChar(0x2028) + QLatin1Char('"') },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(json_dumps(JsonValue(text), row.ensure_ascii)), s(row.expected));
    }
}

TEST(TextForm, JsonDumpsSpecialNumbersAndEmptyContainers)
{
    // The last number is -(2^53 + 1), which a double cannot hold, so its exact digits show that
    // integers are not converted to floating point on the way.
    const JsonValue v = JsonValue::Array { std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e16, JsonValue::Array {},
        JsonValue::Object {}, qint64(-9007199254740993) };
    // NaN and the infinities are bare words that strict JSON does not allow, so a strict parser
    // will reject such output.
    EXPECT_EQ(s(json_dumps(v)), "[NaN, Infinity, -Infinity, 1e+16, [], {}, -9007199254740993]");
    // An empty optional becomes null, and a filled one prints as the value it holds.
    const JsonValue optionals = JsonValue::Array { std::optional<qint64>(), std::optional<qint64>(5),
        std::optional<QString>(QStringLiteral("x")) };
    EXPECT_EQ(s(json_dumps(optionals)), R"([null, 5, "x"])");
}
