/*
 * Checks parse_int on a table of texts: accepted spellings give a 64-bit value and the rest an
 * empty optional, so a refused text cannot be mistaken for a number such as 0.
 */
#include "src/utils/number_parse.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ParseInt, AcceptsWhatIntegerSettingsAllow)
{
    struct Row
    {
        const char* name;
        const char16_t* text;
        std::optional<qint64> value;
    };
    // Leading zeros do not mean octal: 0010 is 10. The smallest value is an edge of its own, since
    // its digits without the sign are one above the largest qint64. Blanks may surround the number
    // but not follow its sign.
    const Row rows[] = {
        { "plain", u"42", 42 },
        { "blanks around", u"  42 \t", 42 },
        { "plus sign", u"+7", 7 },
        { "minus sign", u"-7", -7 },
        { "zero padded", u"0010", 10 },
        { "underscore between digits", u"1_000", 1000 },
        { "largest", u"9223372036854775807", std::numeric_limits<qint64>::max() },
        { "smallest", u"-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "empty", u"", std::nullopt },
        { "blank only", u"   ", std::nullopt },
        { "sign only", u"-", std::nullopt },
        { "blank after sign", u"- 4", std::nullopt },
        { "decimal point", u"4.0", std::nullopt },
        { "letters", u"4a", std::nullopt },
        { "leading underscore", u"_4", std::nullopt },
        { "trailing underscore", u"4_", std::nullopt },
        { "double underscore", u"4__0", std::nullopt },
        { "overflow", u"9223372036854775808", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kelta::parse_int(QStringView(row.text)), row.value);
    }
}
